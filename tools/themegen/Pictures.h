// The two pictures beside the tile sheets: the side panel and the about screen.
#pragma once
#include "Raster.h"

const int PANEL_PICTURE_WIDTH = 140;
const int PANEL_PICTURE_HEIGHT = 600;
const int ABOUT_WIDTH = 320;
const int ABOUT_HEIGHT = 240;

CImage RenderPanel();
CImage RenderAbout();

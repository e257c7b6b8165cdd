// The two pictures beside the tile sheets: the side panel and the about screen.
#pragma once
#include "Raster.h"
#include "haulix/PanelLayout.h"

const int ABOUT_WIDTH = 320;
const int ABOUT_HEIGHT = 240;

CImage RenderPanel();
CImage RenderAbout();

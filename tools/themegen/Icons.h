// The application icon: the keeper pushing a crate on a rounded floor plate, drawn from the
// theme's own tiles.
#pragma once
#include "Raster.h"

#include <string>

// The icon's sizes in pixels, written as haulix-<size>.png.
extern const int ICON_SIZES[];
extern const int ICON_SIZE_COUNT;

CImage RenderIcon(int size);
// Writes every size into folder (which must exist). False, with a message, on the first failure.
bool WriteIcons(const std::string& folder);

// PNG output for the icons: 8-bit RGBA, compressed with fixed-code deflate. Whole-number
// arithmetic only, so the same picture always gives the same bytes.
#pragma once
#include "Raster.h"

#include <string>

// Writes image as an RGBA PNG; transparent pixels get alpha 0, all others alpha 255. False when
// the file cannot be written.
bool WritePng(const std::string& path, const CImage& image);

// A small pixel font of our own (5 by 9 cells: 7 rows above the baseline, 2 below) for the texts
// of the generated pictures.
#pragma once
#include "Raster.h"

const int GLYPH_WIDTH = 5;
const int GLYPH_HEIGHT = 9;
const int GLYPH_ADVANCE = 6;

// Rows of the glyph, top first, '#' for ink; null for characters the font lacks.
const char* const* GlyphRows(char c);
int TextWidth(const char* text);
// Draws text with its top-left at (x, y), each ink pixel scale by scale pixels, with a one-pixel
// shadow to the bottom right when shadow is set.
void DrawText(CImage& image, int x, int y, const char* text, Rgb ink, int scale, bool shadow,
              Rgb shadowColour);

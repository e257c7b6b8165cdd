// The tile pictures of the theme: sprite sheets (48 cells, 8 across and 6 down) and border sheets
// (N wide, 3N high) for one tile size N.
#pragma once
#include "Raster.h"
#include "haulix/Sprites.h"

// The sheets' cells: haulix/Sprites.h, shared with the game's drawing.

CImage RenderSprites(int size);
CImage RenderBorders(int size);

// Draws sprite cell `cell` of tile size `size` into image with its top-left at (x, y). Transparent
// parts leave the image as it is.
void RenderCell(CImage& image, int cell, int size, int x, int y);

// A frame piece of the border sheet as a function: (x, y) relative to the board's top-left corner,
// for a board of width by height pixels and a frame thickness; false outside the frame.
bool FrameColour(float x, float y, float width, float height, float thickness, Rgb* colour);

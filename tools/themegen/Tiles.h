// The tile pictures of the theme: sprite sheets (48 cells, 8 across and 6 down) and border sheets
// (N wide, 3N high) for one tile size N.
#pragma once
#include "Raster.h"

const int SHEET_COLUMNS = 8;
const int SHEET_CELLS = 48;

// Sprite cells that the game draws (the other cells stay transparent).
const int CELL_PIC_FLOOR = 1;    // + shadow mask 0..6
const int CELL_PIC_GOAL = 9;     // + shadow mask 0..6
const int CELL_PIC_WALL = 16;    // + neighbour mask (1 up, 2 right, 4 down, 8 left)
const int CELL_PIC_KEEPER = 32;  // + facing (0 none, 1 up, 2 right, 3 down, 4 left)
const int CELL_PIC_WALL_DECO = 37;
const int CELL_PIC_CRATE = 39;
const int CELL_PIC_PUSHING = 40;  // + facing
const int CELL_PIC_CRATE_ON_GOAL = 47;

CImage RenderSprites(int size);
CImage RenderBorders(int size);

// Draws sprite cell `cell` of tile size `size` into image with its top-left at (x, y). Transparent
// parts leave the image as it is.
void RenderCell(CImage& image, int cell, int size, int x, int y);

// A frame piece of the border sheet as a function: (x, y) relative to the board's top-left corner,
// for a board of width by height pixels and a frame thickness; false outside the frame.
bool FrameColour(float x, float y, float width, float height, float thickness, Rgb* colour);

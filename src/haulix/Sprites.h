// The cells of the theme's sheets: which picture of a sprite sheet or a border sheet shows what.
// Shared by the drawing and by the theme generator (tools/themegen), which paints the sheets; plain
// numbers, no SDL.
#pragma once

// A sprite sheet is 8 cells across and 6 down, each N by N for tile size N.
const int SPRITE_SHEET_COLUMNS = 8;
const int SPRITE_SHEET_CELLS = 48;

// Sprite cells; cells not named here stay transparent.
const int SPRITE_FLOOR = 1;       // + shadow mask 0..6 (1 above, 2 above-left, 4 left)
const int SPRITE_GOAL = 9;        // + shadow mask 0..6
const int SPRITE_WALL = 16;       // + neighbour mask (1 up, 2 right, 4 down, 8 left)
const int SPRITE_KEEPER = 32;     // + facing (0 none, 1 up, 2 right, 3 down, 4 left)
const int SPRITE_WALL_DECO = 37;  // the decorated straight vertical wall
const int SPRITE_CRATE = 39;
const int SPRITE_PUSHING = 40;  // + facing; 40 alone is the keeper of a solved level
const int SPRITE_CRATE_ON_GOAL = 47;

// A border sheet for tile size N is N wide and 3N high, with H = N / 2. Its pieces are numbered as
// cells of a grid of the piece's own size, row by row:
const int BORDER_TOP_LEFT = 0;      // H by H
const int BORDER_TOP_RIGHT = 1;     // H by H
const int BORDER_BOTTOM_LEFT = 4;   // H by H
const int BORDER_BOTTOM_RIGHT = 5;  // H by H
const int BORDER_TOP = 1;           // N by H
const int BORDER_BOTTOM = 3;        // N by H
const int BORDER_LEFT = 4;          // H by N
const int BORDER_RIGHT = 5;         // H by N

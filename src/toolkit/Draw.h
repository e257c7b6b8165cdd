// The drawing primitives: every blit and fill of the program goes through these.
#pragma once
#include <SDL.h>

// -1 when either surface is null, otherwise the blit's result.
int DrawImage(SDL_Surface* destination, SDL_Surface* image, int x, int y);
int DrawImagePart(SDL_Surface* destination, SDL_Surface* image, int x, int y, int sourceX,
                  int sourceY, int width, int height);
// Copies image to (x, y) row by row with memcpy. For an opaque image of the destination's pixel
// format that lies wholly inside the destination's clip rectangle; false, and nothing drawn,
// otherwise. The screen stays in the cache: SDL's own copy writes past it (non-temporal stores),
// which makes every later blit of the frame slower.
bool CopyImage(SDL_Surface* destination, SDL_Surface* image, int x, int y);
// Cell index of a sheet of equal cells in reading order. -1 for a null surface, 0 when skipped.
int DrawCell(int index, SDL_Surface* destination, SDL_Surface* sheet, int x, int y, int cellWidth,
             int cellHeight);
// One-pixel outline inside (x, y, width, height).
void DrawFrame(SDL_Surface* destination, int x, int y, int width, int height, Uint32 colour);
void FillBox(SDL_Surface* destination, int x, int y, int width, int height, Uint32 colour);
// Halves the brightness of every pixel of (x, y, width, height) within the clip rectangle: what is
// drawn there reads as greyed out. Surfaces of 16 bits a pixel and more; others are left alone.
void DimBox(SDL_Surface* destination, int x, int y, int width, int height);

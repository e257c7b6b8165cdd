// CBoardPicture: the board as last drawn (frame and cells with their shadows) kept off screen, so
// that a frame copies it in one blit instead of one blit per cell. CHaulix::DrawBoard keeps it up
// to date: made again when what it depends on changes (tile set, board size or place, shadows, the
// surface's format or clip), and cell by cell where the board changed since it was drawn.
#pragma once
#include "core/Cells.h"

#include <SDL.h>

class CTileSet;

class CBoardPicture {
public:
    CBoardPicture();
    ~CBoardPicture();  // Free()
    CBoardPicture(const CBoardPicture&) = delete;
    CBoardPicture& operator=(const CBoardPicture&) = delete;

    // Releases the picture; the next draw makes it again.
    void Free();

    SDL_Surface* m_pPicture;  // owned; null until drawn, or when the surface cannot be matched
    // What the picture was drawn from and for; any difference makes it again.
    const CTileSet* m_pTileSet;  // not owned
    SDL_Surface* m_pSprites;     // the tile set's sheets at the time, not owned
    SDL_Surface* m_pBorders;
    int m_nTile;
    int m_nColumns;
    int m_nRows;
    int m_nLeft;  // the board's top-left on the surface
    int m_nTop;
    bool m_bShadows;
    SDL_Rect
        m_Area;  // the part of the surface the picture covers: the framed board within its clip
    Uint8 m_nBitsPerPixel;
    Uint32 m_nRedMask;
    Uint32 m_nGreenMask;
    Uint32 m_nBlueMask;
    unsigned char m_Board[BOARD_SIZE][BOARD_SIZE];  // [column][row], the cells as drawn
};

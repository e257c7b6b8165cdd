// CBoardPicture: the board as last drawn (frame and cells with their shadows) kept off screen, so
// that a frame copies it in one blit instead of one blit per cell. CBoardView::DrawBoard keeps it up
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

// CPanelPicture: the side panel as CHaulix draws it each frame (the panel picture, the line along
// its left edge and the help text over it) kept off screen, so that a frame copies it instead of
// blitting about 150 glyphs. Made again when the panel picture, the fonts, the item's size or the
// surface's format change (pictures and font are told apart by address: one freed and another made
// in its place needs Free). Drawing it: BoardView.cpp.
class CPanelPicture {
public:
    CPanelPicture();
    ~CPanelPicture();  // Free()
    CPanelPicture(const CPanelPicture&) = delete;
    CPanelPicture& operator=(const CPanelPicture&) = delete;

    // Releases the picture; the next draw makes it again.
    void Free();

    SDL_Surface* m_pPicture;  // owned; PANEL_WIDTH by the item's height, null until drawn
    // What it was drawn from and for; any difference makes it again.
    const SDL_Surface* m_pImage;  // the panel picture, not owned
    const void* m_pFont;          // the bold font, not owned
    const void* m_pSmallFont;     // the small font, not owned
    int m_nHeight;
    Uint8 m_nBitsPerPixel;
    Uint32 m_nRedMask;
    Uint32 m_nGreenMask;
    Uint32 m_nBlueMask;
};

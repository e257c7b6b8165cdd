// CTileSet: one tile size of a theme, a sprite sheet and a border sheet.
#pragma once
#include <SDL.h>

const int MAX_TILE_SIZE = 127;

class CTileSet {
public:
    CTileSet();
    ~CTileSet();  // Free()
    CTileSet(const CTileSet&) = delete;
    CTileSet& operator=(const CTileSet&) = delete;

    // Loads "data/haulix/themes/<theme>/sprites<N>.bmp" and "borders<N>.bmp". False, with
    // everything released, when either sheet cannot be loaded or holds no whole cell.
    bool Load(const char* theme, int size);
    void Free();

    SDL_Surface* m_pSprites;  // owned, display format, pure green transparent
    SDL_Surface* m_pBorders;  // owned, display format, opaque
    int m_nTileWidth;
    int m_nTileHeight;
};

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

    // Reads "data/haulix/themes/<theme>/sprites<N>.bmp" and "borders<N>.bmp" as they are in their
    // files and keeps them unconverted. False, with everything released, when either sheet cannot
    // be read or holds no whole cell: everything that can make a size unusable but running out of
    // memory is known here, so a theme's damaged sizes are found at start without paying for the
    // conversion of sizes that are never drawn.
    bool Open(const char* theme, int size);
    // Converts the opened sheets to the display format (m_pSprites, m_pBorders). True when that is
    // done or there is nothing to convert (the sheets were converted before, or set by hand);
    // false, with both sheets released, when the conversion fails.
    bool Prepare();
    // Open, then Prepare.
    bool Load(const char* theme, int size);
    void Free();

    SDL_Surface* m_pSprites;  // owned, display format, pure green transparent; null until prepared
    SDL_Surface* m_pBorders;  // owned, display format, opaque; null until prepared
    int m_nTileWidth;
    int m_nTileHeight;

private:
    SDL_Surface* m_pSpriteSheet;  // owned, as read, between Open and Prepare
    SDL_Surface* m_pBorderSheet;
};

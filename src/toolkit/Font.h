// CmzFont: fixed-pitch bitmap font, one glyph cell per byte value, magenta transparent.
#pragma once
#include <SDL.h>

class CmzFont {
public:
    CmzFont();
    virtual ~CmzFont();
    CmzFont(const CmzFont&) = delete;
    CmzFont& operator=(const CmzFont&) = delete;

    void Free();
    // Frees the old sheet; a file that cannot be read leaves the font empty (cell size still set).
    void Load(const char* path, int cellWidth, int cellHeight);
    // 0 after drawing; -1 when nothing can be drawn (no destination, no sheet, no cell size).
    int DrawText(SDL_Surface* destination, int x, int y, const char* text);
    int GetTextWidth(const char* text) const;
    int GetHeight() const;

    SDL_Surface* m_pSurface;  // owned, display format; null while empty
    int m_nCellWidth;
    int m_nCellHeight;
};

// A real 800 by 600 by 32 software display (SDL's dummy video driver) for drawing tests,
// and reading pixels back from any surface.
#pragma once
#include "base/Settings.h"
#include <SDL.h>
#include <cstdlib>
#include <sys/stat.h>
#include <gtest/gtest.h>

// The pixel value at (x, y); the caller keeps x, y inside the surface.
inline Uint32 ReadPixel(SDL_Surface* surface, int x, int y)
{
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    const Uint8* at = row + x * surface->format->BytesPerPixel;
    Uint32 value = 0;
    switch (surface->format->BytesPerPixel) {
    case 1: value = *at; break;
    case 2: value = *reinterpret_cast<const Uint16*>(at); break;
    case 3:
        value = SDL_BYTEORDER == SDL_LIL_ENDIAN ? at[0] | at[1] << 8 | at[2] << 16
                                                : at[2] | at[1] << 8 | at[0] << 16;
        break;
    default: value = *reinterpret_cast<const Uint32*>(at); break;
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return value;
}

// Test glyph and tile sheets: every cell one solid colour, unique to its number n (reading order)
// and to the sheet's tint, with its bottom-right pixel magenta (transparent). Never black, never
// grey.
inline void CellColour(int n, Uint8 tint, Uint8* r, Uint8* g, Uint8* b)
{
    *r = static_cast<Uint8>(n);
    *g = static_cast<Uint8>(255 - n);
    *b = tint;
}

// A new 32-bit sheet of columns by rows cells; the caller frees it.
inline SDL_Surface* MakeCellSheet(int columns, int rows, int cellWidth, int cellHeight, Uint8 tint)
{
    SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, columns * cellWidth, rows * cellHeight,
                                              32, 0xFF0000, 0xFF00, 0xFF, 0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            Uint8 r, g, b;
            CellColour(row * columns + column, tint, &r, &g, &b);
            SDL_Rect cell = {static_cast<Sint16>(column * cellWidth),
                             static_cast<Sint16>(row * cellHeight), static_cast<Uint16>(cellWidth),
                             static_cast<Uint16>(cellHeight)};
            SDL_FillRect(sheet, &cell, SDL_MapRGB(sheet->format, r, g, b));
            SDL_Rect corner = {static_cast<Sint16>(cell.x + cellWidth - 1),
                               static_cast<Sint16>(cell.y + cellHeight - 1), 1, 1};
            SDL_FillRect(sheet, &corner, SDL_MapRGB(sheet->format, 255, 0, 255));
        }
    }
    return sheet;
}

inline bool SaveCellSheet(const char* path, int columns, int rows, int cellWidth, int cellHeight,
                          Uint8 tint)
{
    SDL_Surface* sheet = MakeCellSheet(columns, rows, cellWidth, cellHeight, tint);
    const bool saved = SDL_SaveBMP(sheet, path) == 0;
    SDL_FreeSurface(sheet);
    return saved;
}

// Tints of the toolkit's two font sheets as WriteToolkitData makes them.
const Uint8 FONT_TINT = 60;
const Uint8 BOLD_FONT_TINT = 120;

// Writes data/font.bmp (8 by 8, FONT_TINT), data/font8x13bold.bmp (8 by 13, BOLD_FONT_TINT), 16 by
// 16 cells each, and, if asked, data/cursor.bmp (4 by 4 white with a magenta bottom-right pixel)
// into the working directory.
inline void WriteToolkitData(bool withCursor)
{
    mkdir("data", 0755);
    ASSERT_TRUE(SaveCellSheet("data/font.bmp", 16, 16, 8, 8, FONT_TINT));
    ASSERT_TRUE(SaveCellSheet("data/font8x13bold.bmp", 16, 16, 8, 13, BOLD_FONT_TINT));
    if (withCursor) {
        SDL_Surface* cursor =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        SDL_FillRect(cursor, nullptr, SDL_MapRGB(cursor->format, 255, 255, 255));
        SDL_Rect corner = {3, 3, 1, 1};
        SDL_FillRect(cursor, &corner, SDL_MapRGB(cursor->format, 255, 0, 255));
        ASSERT_EQ(SDL_SaveBMP(cursor, "data/cursor.bmp"), 0);
        SDL_FreeSurface(cursor);
    }
}

// Opens the display before each test and shuts SDL down after it.
class SdlFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_pScreen = SDL_SetVideoMode(800, 600, 32, 0);
        ASSERT_NE(m_pScreen, nullptr) << SDL_GetError();
    }
    // The settings too: a level solved by a test writes its record there.
    void TearDown() override
    {
        SDL_Quit();
        g_Settings.Clear();
    }

    Uint32 Rgb(Uint8 r, Uint8 g, Uint8 b) const { return SDL_MapRGB(m_pScreen->format, r, g, b); }
    Uint32 Pixel(int x, int y) const { return ReadPixel(m_pScreen, x, y); }
    Uint32 Cell(int n, Uint8 tint) const
    {
        Uint8 r, g, b;
        CellColour(n, tint, &r, &g, &b);
        return Rgb(r, g, b);
    }
    // Pixels in (x, y, width, height), clipped to the screen, that are not black.
    int CountLit(int x, int y, int width, int height) const
    {
        int lit = 0;
        for (int py = y; py < y + height; ++py)
            for (int px = x; px < x + width; ++px)
                if (px >= 0 && py >= 0 && px < m_pScreen->w && py < m_pScreen->h &&
                    Pixel(px, py) != Rgb(0, 0, 0))
                    ++lit;
        return lit;
    }

    SDL_Surface* m_pScreen = nullptr;
};

// The shipped theme "default", read from its folder: which tile sizes exist, whether every level
// size gets a tile size close to the largest that fits, and the geometry and content of each sheet.
#include "support/SdlFixture.h"

#include <SDL.h>
#include <cstdio>
#include <dirent.h>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string THEME = std::string(HAULIX_SOURCE_DIR) + "/data/haulix/themes/default/";

// Sizes N for which the folder holds both spritesN.bmp and bordersN.bmp (N written without
// leading zeros, as the game forms the names), smallest first.
std::vector<int> ThemeSizes()
{
    std::map<int, int> seen;  // size -> 1 sprites, 2 borders
    DIR* dir = opendir(THEME.c_str());
    if (!dir)
        return {};
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        for (const char* prefix : {"sprites", "borders"}) {
            const std::string p = prefix;
            if (name.compare(0, p.size(), p) != 0)
                continue;
            int size = 0;
            char tail[8] = {};
            if (sscanf(name.c_str() + p.size(), "%d%7s", &size, tail) == 2 &&
                std::string(tail) == ".bmp" && name == p + std::to_string(size) + ".bmp" &&
                size >= 1 && size <= 127)
                seen[size] |= p == "sprites" ? 1 : 2;
        }
    }
    closedir(dir);
    std::vector<int> sizes;
    for (const auto& [size, kinds] : seen)
        if (kinds == 3)
            sizes.push_back(size);
    return sizes;
}

SDL_Surface* LoadSheet(const char* kind, int size)
{
    return SDL_LoadBMP((THEME + kind + std::to_string(size) + ".bmp").c_str());
}

struct Colour {
    int r, g, b;
};

Colour At(SDL_Surface* sheet, int x, int y)
{
    Uint8 r, g, b;
    SDL_GetRGB(ReadPixel(sheet, x, y), sheet->format, &r, &g, &b);
    return {r, g, b};
}

bool IsKey(Colour c) { return c.r == 0 && c.g == 255 && c.b == 0; }

// Counts the transparent pixels of sprite cell n and averages the others; inset > 0 looks only at
// the middle of the cell, leaving out inset pixels on each side.
struct CellStats {
    int transparent = 0;
    int opaque = 0;
    double r = 0, g = 0, b = 0;
    double Luma() const { return 0.3 * r + 0.59 * g + 0.11 * b; }
};

CellStats Stats(SDL_Surface* sheet, int size, int n, int inset = 0)
{
    const int columns = sheet->w / size;
    const int x0 = (n % columns) * size, y0 = (n / columns) * size;
    CellStats s;
    for (int y = y0 + inset; y < y0 + size - inset; ++y)
        for (int x = x0 + inset; x < x0 + size - inset; ++x) {
            Colour c = At(sheet, x, y);
            if (IsKey(c)) {
                ++s.transparent;
                continue;
            }
            ++s.opaque;
            s.r += c.r;
            s.g += c.g;
            s.b += c.b;
        }
    if (s.opaque) {
        s.r /= s.opaque;
        s.g /= s.opaque;
        s.b /= s.opaque;
    }
    return s;
}

class ThemeSheets : public ::testing::Test {
protected:
    std::vector<int> m_Sizes = ThemeSizes();
};

}  // namespace

TEST_F(ThemeSheets, EveryLevelUpTo128By128FitsWithItsFrameInATileNearTheLimit)
{
    ASSERT_FALSE(m_Sizes.empty()) << "no tile sets in " << THEME;
    EXPECT_LE(m_Sizes.front(), 4);
    EXPECT_GE(m_Sizes.back(), 96);
    // Zoomed out to the smallest size, a level of 128 by 128 shows whole in the first window.
    const int least = m_Sizes.front();
    EXPECT_LE(128 * least + 2 * (least / 2), 600 - 23);
    // The game's choice on the 800 by 600 screen: the largest size T whose board and frame fit
    // left of the panel and above the status bar, or the smallest size when none fits.
    auto fits = [](int t, int w, int h) {
        return w * t + 2 * (t / 2) <= 800 - 140 && h * t + 2 * (t / 2) <= 600 - 23;
    };
    int failures = 0;
    for (int w = 1; w <= 128; ++w)
        for (int h = 1; h <= 128; ++h) {
            int limit = 0;
            while (fits(limit + 1, w, h))
                ++limit;
            int chosen = 0;
            for (int size : m_Sizes)
                if (fits(size, w, h))
                    chosen = size;
            if (chosen == 0) {
                if (failures++ < 10)
                    ADD_FAILURE() << w << " by " << h << " cells: no size fits with the frame";
                continue;
            }
            // From 6 by 6 on, the chosen size is within 12% of the limit.
            if (w >= 6 && h >= 6 && chosen * 100 < limit * 88 && failures++ < 10)
                ADD_FAILURE() << w << " by " << h << " cells: limit " << limit << ", chosen "
                              << chosen;
        }
    EXPECT_EQ(failures, 0);
}

TEST_F(ThemeSheets, SheetsHoldAllCellsAndTheBorderPiecesOfTheNWideLayout)
{
    ASSERT_FALSE(m_Sizes.empty());
    long long bytes = 0;
    for (int n : m_Sizes) {
        SCOPED_TRACE("tile size " + std::to_string(n));
        SDL_Surface* sprites = LoadSheet("sprites", n);
        SDL_Surface* borders = LoadSheet("borders", n);
        ASSERT_NE(sprites, nullptr) << SDL_GetError();
        ASSERT_NE(borders, nullptr) << SDL_GetError();
        EXPECT_EQ(sprites->w % n, 0);
        EXPECT_EQ(sprites->h % n, 0);
        EXPECT_GE((sprites->w / n) * (sprites->h / n), 48);
        // N wide and 3N high: with H = N / 2 the corners (cells of an H grid, two a row), the edges
        // of an N by H grid (one a row) and of an H by N grid (two a row) lie where they belong.
        EXPECT_EQ(borders->w, n);
        EXPECT_GE(borders->h, 3 * n);
        EXPECT_EQ(borders->w / (n / 2), 2);
        // Each piece of the frame holds no key colour and lies inside the sheet.
        const int h = n / 2;
        const SDL_Rect pieces[8] = {{0, 0, Uint16(h), Uint16(h)},
                                    {Sint16(h), 0, Uint16(h), Uint16(h)},
                                    {0, Sint16(2 * h), Uint16(h), Uint16(h)},
                                    {Sint16(h), Sint16(2 * h), Uint16(h), Uint16(h)},
                                    {0, Sint16(h), Uint16(n), Uint16(h)},
                                    {0, Sint16(3 * h), Uint16(n), Uint16(h)},
                                    {0, Sint16(2 * n), Uint16(h), Uint16(n)},
                                    {Sint16(h), Sint16(2 * n), Uint16(h), Uint16(n)}};
        for (const SDL_Rect& piece : pieces) {
            ASSERT_LE(piece.y + piece.h, borders->h);
            int black = 0;
            for (int y = piece.y; y < piece.y + piece.h; ++y)
                for (int x = piece.x; x < piece.x + piece.w; ++x) {
                    Colour c = At(borders, x, y);
                    black += c.r + c.g + c.b == 0;
                }
            EXPECT_LT(black, piece.w * piece.h / 4) << "piece at " << piece.x << "," << piece.y;
        }
        // Every size loaded at once in a 32-bit display format.
        bytes += 4LL * (sprites->w * sprites->h + borders->w * borders->h);
        SDL_FreeSurface(sprites);
        SDL_FreeSurface(borders);
    }
    EXPECT_LT(bytes, 40LL * 1024 * 1024);
}

TEST_F(ThemeSheets, BoardCellsAreOpaqueAndTheKeeperStandsOnWhatLiesBelow)
{
    for (int n : m_Sizes) {
        SCOPED_TRACE("tile size " + std::to_string(n));
        SDL_Surface* sprites = LoadSheet("sprites", n);
        ASSERT_NE(sprites, nullptr);
        // The board draws each cell once over black: these cells must cover all of it.
        std::vector<int> opaque = {37, 39, 47};
        for (int c = 1; c <= 31; ++c)
            if (c != 8)
                opaque.push_back(c);
        for (int c : opaque)
            EXPECT_EQ(Stats(sprites, n, c).transparent, 0) << "cell " << c;
        for (int c : {32, 33, 34, 35, 36, 40, 41, 42, 43, 44}) {
            CellStats s = Stats(sprites, n, c);
            EXPECT_GT(s.transparent, 0) << "cell " << c;
            EXPECT_GT(s.opaque, n * n / 5) << "cell " << c;
        }
        SDL_FreeSurface(sprites);
    }
}

TEST_F(ThemeSheets, CratesOnGoalsAndShadowsAreToldApartAtEverySize)
{
    for (int n : m_Sizes) {
        SCOPED_TRACE("tile size " + std::to_string(n));
        SDL_Surface* sprites = LoadSheet("sprites", n);
        ASSERT_NE(sprites, nullptr);
        // Crate and crate on goal: clearly different colours in the middle of the cell.
        CellStats crate = Stats(sprites, n, 39, n / 4), done = Stats(sprites, n, 47, n / 4);
        const double distance =
            std::abs(crate.r - done.r) + std::abs(crate.g - done.g) + std::abs(crate.b - done.b);
        EXPECT_GT(distance, 120) << "crate " << crate.r << "," << crate.g << "," << crate.b
                                 << " on goal " << done.r << "," << done.g << "," << done.b;
        // Each shadow shape darkens its plain cell, and the six shapes differ from one another.
        for (int base : {1, 9}) {
            const CellStats plain = Stats(sprites, n, base);
            std::vector<double> lumas;
            for (int mask = 1; mask <= 6; ++mask) {
                const CellStats shaded = Stats(sprites, n, base + mask);
                EXPECT_LT(shaded.Luma(), plain.Luma() - 1.0) << "cell " << base + mask;
                lumas.push_back(shaded.Luma());
            }
            // More neighbours, more shadow: above and left together (5) darken most; the diagonal
            // alone (2) least.
            EXPECT_LT(lumas[4], lumas[0]);
            EXPECT_LT(lumas[4], lumas[3]);
            EXPECT_GT(lumas[1], lumas[0]);
            EXPECT_GT(lumas[1], lumas[3]);
            EXPECT_LT(lumas[2], lumas[0]);  // the diagonal completes the band above
            EXPECT_LT(lumas[5], lumas[3]);  // and the band on the left
        }
        SDL_FreeSurface(sprites);
    }
}

// The side panel (title, a small scene, a dark plate behind the game's help text) and the about
// screen (title, version, credits, licence).
#include "Pictures.h"

#include "Glyphs.h"
#include "Shade.h"
#include "Tiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const Rgb TITLE_WOOD = MakeRgb(214, 150, 72);
const Rgb TEXT_LIGHT = MakeRgb(232, 226, 210);
const Rgb TEXT_GOLD = MakeRgb(240, 200, 110);
const Rgb TEXT_SHADOW = MakeRgb(10, 10, 14);

// Columns of a glyph that hold ink, so that block titles are spaced by their shapes.
void InkColumns(const char* const* rows, int* first, int* last)
{
    *first = GLYPH_WIDTH;
    *last = -1;
    for (int r = 0; r < GLYPH_HEIGHT; r++)
        for (int c = 0; c < GLYPH_WIDTH; c++)
            if (rows[r][c] == '#') {
                if (c < *first)
                    *first = c;
                if (c > *last)
                    *last = c;
            }
}

int BlockTitleWidth(const char* text, int block)
{
    int columns = 0;
    for (int i = 0; text[i]; i++) {
        int first, last;
        InkColumns(GlyphRows(text[i]), &first, &last);
        columns += (last - first + 1) + (text[i + 1] ? 1 : 0);
    }
    return columns * block;
}

// A title spelled in wooden blocks, one per ink pixel of the font. Blocks that touch join, as walls
// do: only the outer edges of a letter are bevelled and outlined.
void DrawBlockTitle(CImage& image, int x, int y, const char* text, int block)
{
    const int k = 4;
    // A soft drop shadow first, towards the bottom right, so the letters stand off the background.
    const int drop = std::max(2, block / 2);
    for (int i = 0, sx = x; text[i]; i++) {
        const char* const* rows = GlyphRows(text[i]);
        int first, last;
        InkColumns(rows, &first, &last);
        for (int r = 0; r < 7; r++)
            for (int c = first; c <= last; c++) {
                if (rows[r][c] != '#')
                    continue;
                for (int py = 0; py < block; py++)
                    for (int px = 0; px < block; px++) {
                        int tx = sx + (c - first) * block + px + drop,
                            ty = y + r * block + py + drop;
                        if (tx < image.Width() && ty < image.Height())
                            image.Set(tx, ty, Scale(image.Get(tx, ty), 0.45f));
                    }
            }
        sx += (last - first + 2) * block;
    }
    for (int i = 0; text[i]; i++) {
        const char* const* rows = GlyphRows(text[i]);
        int first, last;
        InkColumns(rows, &first, &last);
        auto ink = [&](int c, int r) {
            return c >= first && c <= last && r >= 0 && r < 7 && rows[r][c] == '#';
        };
        for (int r = 0; r < 7; r++)
            for (int c = first; c <= last; c++) {
                if (!ink(c, r))
                    continue;
                const bool up = ink(c, r - 1), down = ink(c, r + 1), left = ink(c - 1, r),
                           right = ink(c + 1, r);
                int bx = x + (c - first) * block, by = y + r * block;
                const float bevel = std::fmax(1.0f, block * 0.3f);
                for (int py = 0; py < block; py++)
                    for (int px = 0; px < block; px++) {
                        Rgb sum;
                        for (int sy = 0; sy < k; sy++)
                            for (int sx = 0; sx < k; sx++) {
                                float fx = px + (sx + 0.5f) / k, fy = py + (sy + 0.5f) / k;
                                // Distance to the nearest open edge and the slope facing it.
                                float d = 1e6f, nx = 0, ny = 0;
                                if (!left && fx < d)
                                    d = fx, nx = -1, ny = 0;
                                if (!up && fy < d)
                                    d = fy, nx = 0, ny = -1;
                                if (!right && block - fx < d)
                                    d = block - fx, nx = 1, ny = 0;
                                if (!down && block - fy < d)
                                    d = block - fy, nx = 0, ny = 1;
                                float slope = d < bevel ? 1.0f - d / bevel : 0.0f;
                                float grain = Noise((bx + fx) * 0.4f, (by + fy) * 3.0f, 41);
                                Rgb c2 = Lit(Scale(TITLE_WOOD, 0.9f + 0.16f * grain),
                                             Light(nx * slope, ny * slope, 1.0f));
                                if (d < 0.6f)
                                    c2 = MakeRgb(60, 36, 20);
                                sum = Add(sum, c2);
                            }
                        image.Set(bx + px, by + py, Scale(sum, 1.0f / (k * k)));
                    }
            }
        x += (last - first + 2) * block;
    }
}

// A dark stone background of large bricks, fading towards the bottom.
void BrickBackground(CImage& image, float brightness)
{
    const float rowHeight = 12, length = 26;
    for (int y = 0; y < image.Height(); y++)
        for (int x = 0; x < image.Width(); x++) {
            float fx = x + 0.5f, fy = y + 0.5f;
            int row = int(fy / rowHeight);
            float bx = fx + ((row & 1) ? length / 2 : 0);
            int column = int(bx / length);
            float lx = bx - column * length, ly = fy - row * rowHeight;
            float mortar = std::fmin(std::fmin(lx, length - lx), std::fmin(ly, rowHeight - ly));
            Rgb c = Scale(MakeRgb(70, 78, 100), 0.85f + 0.25f * Hash(column, row, 5));
            c = Scale(c, 0.9f + 0.15f * Noise(fx / 5, fy / 5, 6));
            // Joints: dark, with a lit lower edge and a dark upper edge on each brick.
            if (mortar < 1.0f)
                c = Scale(c, 0.45f);
            else if (ly < 2.0f || lx < 2.0f)
                c = Lit(c, 1.2f);
            else if (rowHeight - ly < 2.0f || length - lx < 2.0f)
                c = Scale(c, 0.8f);
            float fade = 1.0f - 0.45f * fy / image.Height();
            image.Set(x, y, Scale(c, brightness * fade));
        }
}

// A sunken plate with a bevelled rim (light from the top left, so the upper and left inner sides
// are in shade).
void SunkenPlate(CImage& image, int x0, int y0, int w, int h, Rgb colour)
{
    const int rim = PANEL_BOX_RIM;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++) {
            int l = x - x0, t = y - y0, r = x0 + w - 1 - x, b = y0 + h - 1 - y;
            int d = std::min(std::min(l, t), std::min(r, b));
            Rgb c = colour;
            if (d < rim) {
                bool darkSide = (l == d || t == d);
                c = darkSide ? Scale(colour, 0.55f) : Lit(colour, 2.2f);
                if (d == 0)
                    c = darkSide ? MakeRgb(8, 8, 10) : MakeRgb(120, 124, 140);
            }
            image.Set(x, y, c);
        }
}

// A little board drawn with the tile pictures: '#' wall, ' ' floor, '.' goal, '$' crate,
// '*' crate on goal, and a keeper given separately.
void DrawScene(CImage& image, int x0, int y0, int tile, const char* const* rows, int count,
               int keeperX, int keeperY, int keeperCell, int frame)
{
    const int width = int(strlen(rows[0]));
    auto at = [&](int c, int r) -> char {
        if (c < 0 || r < 0 || r >= count || c >= width)
            return ' ';
        return rows[r][c];
    };
    auto taken = [&](int c, int r) {
        char ch = at(c, r);
        return ch == '#' || ch == '$' || ch == '*';
    };
    // The frame, drawn around the board at the frame thickness.
    const int bw = width * tile, bh = count * tile;
    for (int y = -frame; y < bh + frame; y++)
        for (int x = -frame; x < bw + frame; x++) {
            Rgb sum;
            int n = 0;
            for (int s = 0; s < 16; s++) {
                Rgb c;
                if (FrameColour(x + (s % 4 + 0.5f) / 4, y + (s / 4 + 0.5f) / 4, float(bw),
                                float(bh), float(frame), &c)) {
                    sum = Add(sum, c);
                    n++;
                }
            }
            if (n)
                image.Set(x0 + x, y0 + y, Scale(sum, 1.0f / n));
        }
    for (int r = 0; r < count; r++)
        for (int c = 0; c < width; c++) {
            char ch = at(c, r);
            int cell;
            if (ch == '#') {
                int mask = (at(c, r - 1) == '#' ? 1 : 0) | (at(c + 1, r) == '#' ? 2 : 0) |
                           (at(c, r + 1) == '#' ? 4 : 0) | (at(c - 1, r) == '#' ? 8 : 0);
                cell = SPRITE_WALL + mask;
            } else if (ch == '$') {
                cell = SPRITE_CRATE;
            } else if (ch == '*') {
                cell = SPRITE_CRATE_ON_GOAL;
            } else {
                int s = (taken(c, r - 1) ? 1 : 0) + (taken(c - 1, r) ? 4 : 0);
                if (s != 5 && taken(c - 1, r - 1))
                    s += 2;
                cell = (ch == '.' ? SPRITE_GOAL : SPRITE_FLOOR) + s;
            }
            RenderCell(image, cell, tile, x0 + c * tile, y0 + r * tile);
        }
    RenderCell(image, keeperCell, tile, x0 + keeperX * tile, y0 + keeperY * tile);
}

void DrawCentred(CImage& image, int y, const char* text, Rgb ink)
{
    DrawText(image, (image.Width() - TextWidth(text)) / 2, y, text, ink, 1, true, TEXT_SHADOW);
}

}  // namespace

CImage RenderPanel()
{
    CImage image(PANEL_PICTURE_WIDTH, PANEL_PICTURE_HEIGHT);
    BrickBackground(image, 0.8f);
    const char* title = "HAULIX";
    const int block = 4;
    DrawBlockTitle(image, (PANEL_PICTURE_WIDTH - BlockTitleWidth(title, block)) / 2, 14, title,
                   block);
    DrawCentred(image, 48, "push the crates", TEXT_LIGHT);
    DrawCentred(image, 59, "onto the goals", TEXT_LIGHT);

    static const char* const scene[] = {
        "####", "#.*#", "#$ #", "#  #", "#$.#", "####",
    };
    // Keeper below the upper crate, pushing it up onto the goal.
    const int tile = 30, frame = 6;
    const int sceneX = (PANEL_PICTURE_WIDTH - 4 * tile) / 2 + 1, sceneY = 92;
    DrawScene(image, sceneX, sceneY, tile, scene, 6, 1, 3, SPRITE_PUSHING + 1, frame);

    // The box behind the game's key list, from just below the scene to just above the status bar.
    SunkenPlate(image, PANEL_BOX_LEFT, PANEL_BOX_TOP, PANEL_BOX_WIDTH,
                PANEL_BOX_BOTTOM - PANEL_BOX_TOP, MakeRgb(24, 26, 34));
    return image;
}

CImage RenderAbout()
{
    CImage image(ABOUT_WIDTH, ABOUT_HEIGHT);
    const int frame = 8;
    for (int y = 0; y < ABOUT_HEIGHT; y++)
        for (int x = 0; x < ABOUT_WIDTH; x++) {
            float t = float(y) / ABOUT_HEIGHT;
            Rgb c = Mix(MakeRgb(38, 42, 58), MakeRgb(16, 17, 24), t);
            Rgb f;
            if (FrameColour(x + 0.5f - frame, y + 0.5f - frame, float(ABOUT_WIDTH - 2 * frame),
                            float(ABOUT_HEIGHT - 2 * frame), float(frame), &f))
                c = f;
            image.Set(x, y, c);
        }
    const char* title = "HAULIX";
    const int block = 6;
    DrawBlockTitle(image, (ABOUT_WIDTH - BlockTitleWidth(title, block)) / 2, 16, title, block);
    DrawCentred(image, 66, "Version 1.00", TEXT_GOLD);
    DrawCentred(image, 81, "Push every crate onto a goal.", TEXT_LIGHT);

    const char* credits[] = {
        "Pictures: drawn for Haulix by its own",     "generator; CC0 1.0, no rights reserved.",
        "Fonts: X.Org misc fonts, Schumacher Clean", "(c) 1989 Dale Schumacher (permissive",
        "licence) and Misc Fixed (public domain).",  "See data/FONTS.txt, data/haulix/ART.txt",
    };
    int y = 98;
    for (const char* line : credits) {
        DrawCentred(image, y, line, TEXT_LIGHT);
        y += 11;
    }
    // A row of tiles: keeper pushing a crate towards a goal.
    const int tile = 24;
    const int rowX = (ABOUT_WIDTH - 6 * tile) / 2, rowY = 178;
    static const char* const strip[] = {"  $ .*"};
    DrawScene(image, rowX, rowY, tile, strip, 1, 1, 0, SPRITE_PUSHING + 2, 4);
    DrawCentred(image, 214, "A, SPACE or a click to return", TEXT_GOLD);
    return image;
}

// The application icon, drawn from the theme's tiles so that it looks like the game.
#include "Icons.h"

#include "Png.h"
#include "Tiles.h"

#include <cstdio>

const int ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
const int ICON_SIZE_COUNT = sizeof ICON_SIZES / sizeof ICON_SIZES[0];

namespace {

// Outside the plate's rounded corners (radius r) of a size by size square.
bool OutsideCorner(int x, int y, int size, int r)
{
    const int cx = x < r ? r : (x >= size - r ? size - r - 1 : x);
    const int cy = y < r ? r : (y >= size - r ? size - r - 1 : y);
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy > r * r;
}

}  // namespace

CImage RenderIcon(int size)
{
    CImage icon(size, size);
    // The floor plate: one floor tile of the whole size, its corners cut round.
    RenderCell(icon, SPRITE_FLOOR, size, 0, 0);
    // The keeper on the left pushes the crate on the right, each half the plate, a little below
    // the middle, as on a board.
    const int half = size / 2;
    const int top = (size - half) / 2 + size / 16;
    RenderCell(icon, SPRITE_CRATE, half, size - half - size / 16, top);
    RenderCell(icon, SPRITE_PUSHING + 2, half, size / 16, top);  // facing right
    const int radius = size / 6;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            if (OutsideCorner(x, y, size, radius))
                icon.SetTransparent(x, y);
    return icon;
}

bool WriteIcons(const std::string& folder)
{
    for (int i = 0; i < ICON_SIZE_COUNT; i++) {
        const int size = ICON_SIZES[i];
        const std::string path = folder + "/haulix-" + std::to_string(size) + ".png";
        if (!WritePng(path, RenderIcon(size))) {
            fprintf(stderr, "haulix-themegen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// haulix-themegen: draws the default theme (sprite and border sheets in every tile size, the side
// panel picture) and the about picture into a data folder.
//
// Usage: haulix-themegen DATA_FOLDER
// Writes DATA_FOLDER/haulix/themes/default/sprites<N>.bmp, borders<N>.bmp, haulix.bmp and
// DATA_FOLDER/haulix/about.bmp. The output depends on nothing but this program.
// Usage: haulix-themegen --icons FOLDER
// Writes the application icon, FOLDER/haulix-<size>.png, in every size.
#include "Icons.h"
#include "Pictures.h"
#include "Raster.h"
#include "Tiles.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Tile sizes. On the 800 by 600 screen a level of W by H cells with its frame (T / 2 on each side)
// allows tiles of T pixels where W * T + 2 * (T / 2) <= 660 and H * T + 2 * (T / 2) <= 577; for
// every level from 6 by 6 to 128 by 128 the largest size within that limit is at least 88% of it,
// and 4 lets every level up to 128 by 128 fit. 96 is there for larger screens.
const int TILE_SIZES[] = {4,  5,  6,  7,  8,  9,  11, 13, 15, 17, 19, 22,
                          25, 28, 32, 37, 42, 47, 53, 63, 71, 80, 92, 96};

bool Write(const std::string& path, const CImage& image)
{
    if (!WriteBmp8(path, image)) {
        fprintf(stderr, "haulix-themegen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--icons") {
        std::error_code failed;
        std::filesystem::create_directories(argv[2], failed);
        return !failed && WriteIcons(argv[2]) ? 0 : 1;
    }
    if (argc != 2) {
        fprintf(stderr, "usage: haulix-themegen DATA_FOLDER | --icons FOLDER\n");
        return 2;
    }
    const std::string data = argv[1];
    const std::string theme = data + "/haulix/themes/default/";
    std::error_code error;
    std::filesystem::create_directories(theme, error);
    if (error) {
        fprintf(stderr, "haulix-themegen: cannot create %s\n", theme.c_str());
        return 1;
    }
    for (int size : TILE_SIZES) {
        if (!Write(theme + "sprites" + std::to_string(size) + ".bmp", RenderSprites(size)))
            return 1;
        if (!Write(theme + "borders" + std::to_string(size) + ".bmp", RenderBorders(size)))
            return 1;
    }
    if (!Write(theme + "haulix.bmp", RenderPanel()))
        return 1;
    if (!Write(data + "/haulix/about.bmp", RenderAbout()))
        return 1;
    return 0;
}

// A theme whose sheets hold any bytes: a tile set and a font loaded from them, then every sprite
// cell, every border piece and every glyph drawn on the display, and the sheet drawn whole as the
// side-panel and about pictures are. Loading may fail; nothing may read or write out of bounds.
//
// Input: the tile size (first byte, 1 to 127), the font's cell width and height (second and third
// bytes, 1 to 16 each), then the bytes of the picture, used for the sprite sheet, the border
// sheet and the glyph sheet alike.
#include "toolkit/Draw.h"
#include "toolkit/Font.h"
#include "FuzzSupport.h"
#include "haulix/TileSet.h"

#include <SDL.h>
#include <string>
#include <sys/stat.h>

namespace {

SDL_Surface* g_pScreen = nullptr;
MemoryFile* g_pPicture = nullptr;
std::string g_PicturePath;

// A working folder whose theme "fuzz" names the in-memory picture for every tile size.
void MakeTheme()
{
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string folder = std::string(base) + "/haulix-fuzz-theme-XXXXXX";
    FUZZ_CHECK(mkdtemp(&folder[0]));
    FUZZ_CHECK(chdir(folder.c_str()) == 0);
    for (const char* dir : {"data", "data/haulix", "data/haulix/themes", "data/haulix/themes/fuzz"})
        FUZZ_CHECK(mkdir(dir, 0755) == 0);
    g_pPicture = new MemoryFile;
    g_PicturePath = g_pPicture->Fill(nullptr, 0);
    for (int size = 1; size <= MAX_TILE_SIZE; ++size)
        for (const char* kind : {"sprites", "borders"}) {
            const std::string link =
                "data/haulix/themes/fuzz/" + std::string(kind) + std::to_string(size) + ".bmp";
            FUZZ_CHECK(symlink(g_PicturePath.c_str(), link.c_str()) == 0);
        }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    FUZZ_CHECK(SDL_Init(SDL_INIT_VIDEO) == 0);
    g_pScreen = SDL_SetVideoMode(800, 600, 32, 0);
    FUZZ_CHECK(g_pScreen);
    MakeTheme();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int tile = data[0] % MAX_TILE_SIZE + 1;
    const int glyphWidth = data[1] % 16 + 1;
    const int glyphHeight = data[2] % 16 + 1;
    g_pPicture->Fill(data + 3, size - 3);

    CTileSet set;
    if (set.Load("fuzz", tile)) {
        FUZZ_CHECK(set.m_pSprites && set.m_pBorders);
        FUZZ_CHECK(set.m_nTileWidth == tile && set.m_nTileHeight == tile);
        for (int cell = 0; cell < 64; ++cell)
            DrawCell(cell, g_pScreen, set.m_pSprites, (cell % 16) * tile - tile / 2,
                     (cell / 16) * tile, tile, tile);
        const int half = tile / 2;
        // The border pieces: corners on a half by half grid, edges on tile by half and half by
        // tile.
        for (int cell : {0, 1, 4, 5})
            DrawCell(cell, g_pScreen, set.m_pBorders, 700, 10 * cell, half, half);
        for (int cell : {1, 3})
            DrawCell(cell, g_pScreen, set.m_pBorders, 700, 300 + 10 * cell, tile, half);
        for (int cell : {4, 5})
            DrawCell(cell, g_pScreen, set.m_pBorders, 600 + 10 * cell, 500, half, tile);
        DrawImage(g_pScreen, set.m_pSprites, 0, 0);
    } else {
        FUZZ_CHECK(!set.m_pSprites && !set.m_pBorders);
    }

    CmzFont font;
    font.Load(g_PicturePath.c_str(), glyphWidth, glyphHeight);
    char text[256];
    for (int i = 0; i < 255; ++i)
        text[i] = static_cast<char>(i + 1);
    text[255] = 0;
    const int drawn = font.DrawText(g_pScreen, -3, 590, text);
    FUZZ_CHECK(drawn == (font.m_pSurface ? 0 : -1));
    FUZZ_CHECK(font.GetTextWidth(text) == 255 * glyphWidth);
    DrawImagePart(g_pScreen, font.m_pSurface, 10, 10, 0, 0, 64, 64);
    return 0;
}

// Hostile data: pictures of any depth and shape, files that are cut short or lie in their header,
// and start-ups of the whole program with each of its data files missing or damaged.
#include "shell/App.h"
#include "toolkit/Desktop.h"
#include "toolkit/Draw.h"
#include "toolkit/Font.h"
#include "shell/GameRegistry.h"
#include "haulix/Haulix.h"
#include "core/Level.h"
#include "toolkit/Picture.h"
#include "support/SdlFixture.h"
#include "base/Settings.h"
#include "support/TestSupport.h"
#include "haulix/TileSet.h"

#include <SDL.h>
#include <dirent.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Rgb8 {
    Uint8 r, g, b;
};

void Put16(std::string* out, unsigned value)
{
    out->push_back(static_cast<char>(value & 0xff));
    out->push_back(static_cast<char>(value >> 8 & 0xff));
}

void Put32(std::string* out, Uint32 value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

// The bytes of a BMP file. pixel(x, y) gives the stored value: a palette index up to 8 bits, a
// packed 16-bit value, or 0xRRGGBB for 24 and 32 bits. Rows are stored bottom-up unless topDown.
struct BmpSpec {
    int width = 1;
    int height = 1;
    int bits = 24;
    std::vector<Rgb8> palette;
    std::function<Uint32(int, int)> pixel = [](int, int) { return 0u; };
    bool topDown = false;
    bool bitFields565 = false;  // 16 bits with red 5, green 6, blue 5 bit fields
};

std::string MakeBmp(const BmpSpec& shape)
{
    const int stride = (shape.width * shape.bits + 31) / 32 * 4;
    std::string pixels;
    for (int i = 0; i < shape.height; ++i) {
        const int y = shape.topDown ? i : shape.height - 1 - i;
        std::string row(stride, '\0');
        for (int x = 0; x < shape.width; ++x) {
            const Uint32 v = shape.pixel(x, y);
            if (shape.bits < 8) {
                const int bit = x * shape.bits;
                row[bit / 8] = static_cast<char>(row[bit / 8] | v << (8 - shape.bits - bit % 8));
            } else {
                for (int b = 0; b < shape.bits / 8; ++b)
                    row[x * shape.bits / 8 + b] = static_cast<char>(v >> (8 * b) & 0xff);
            }
        }
        pixels += row;
    }
    std::string palette;
    for (const Rgb8& c : shape.palette) {
        palette.push_back(static_cast<char>(c.b));
        palette.push_back(static_cast<char>(c.g));
        palette.push_back(static_cast<char>(c.r));
        palette.push_back('\0');
    }
    std::string masks;
    if (shape.bitFields565) {
        Put32(&masks, 0xf800);
        Put32(&masks, 0x07e0);
        Put32(&masks, 0x001f);
    }
    const Uint32 offset = static_cast<Uint32>(14 + 40 + masks.size() + palette.size());
    std::string out = "BM";
    Put32(&out, static_cast<Uint32>(offset + pixels.size()));
    Put32(&out, 0);
    Put32(&out, offset);
    Put32(&out, 40);
    Put32(&out, static_cast<Uint32>(shape.width));
    Put32(&out, static_cast<Uint32>(shape.topDown ? -shape.height : shape.height));
    Put16(&out, 1);
    Put16(&out, static_cast<unsigned>(shape.bits));
    Put32(&out, shape.bitFields565 ? 3 : 0);
    Put32(&out, static_cast<Uint32>(pixels.size()));
    Put32(&out, 2835);
    Put32(&out, 2835);
    Put32(&out, static_cast<Uint32>(shape.palette.size()));
    Put32(&out, 0);
    return out + masks + palette + pixels;
}

// A 24-bit picture of columns by rows cells of size by size pixels, cell n filled with a colour
// of its own (CellColour with tint 7).
std::string CellSheetBmp(int columns, int rows, int size)
{
    BmpSpec shape;
    shape.width = columns * size;
    shape.height = rows * size;
    shape.pixel = [columns, size](int x, int y) {
        Uint8 r, g, b;
        CellColour(y / size * columns + x / size, 7, &r, &g, &b);
        return static_cast<Uint32>(r << 16 | g << 8 | b);
    };
    return MakeBmp(shape);
}

// Overwrites the 16-bit or 32-bit little-endian field at offset of a BMP.
std::string Patch(std::string bmp, size_t offset, Uint32 value, int bytes)
{
    std::string field;
    for (int b = 0; b < bytes; ++b)
        field.push_back(static_cast<char>(value >> (8 * b) & 0xff));
    return bmp.replace(offset, field.size(), field);
}

const size_t WIDTH_FIELD = 18, HEIGHT_FIELD = 22, BITS_FIELD = 28, COMPRESSION_FIELD = 30;
const size_t PIXEL_OFFSET_FIELD = 10;

class HostilePictures : public SdlFixture {
protected:
    void SetUp() override
    {
        SdlFixture::SetUp();
        MakeDirs(m_Dir.File("data/haulix/themes/t"));
        SDL_FillRect(m_pScreen, nullptr, 0);
    }

    // Writes the picture as both sheets of tile size size of theme "t".
    void WriteTileSet(int size, const std::string& sprites, const std::string& borders)
    {
        WriteFile(m_Dir.File("data/haulix/themes/t/sprites" + std::to_string(size) + ".bmp"),
                  sprites);
        WriteFile(m_Dir.File("data/haulix/themes/t/borders" + std::to_string(size) + ".bmp"),
                  borders);
    }

    TempDir m_Dir;
};

TEST_F(HostilePictures, EveryDepthLoadsAndDrawsItsCells)
{
    // Two cells of 4 by 4 pixels side by side: cell 0 red, cell 1 blue (colours every depth holds
    // exactly).
    const Rgb8 red = {248, 0, 0}, blue = {0, 0, 248};
    auto half = [](int x, int) { return static_cast<Uint32>(x / 4); };
    struct Case {
        const char* name;
        BmpSpec shape;
    } cases[] = {
        {"1 bit", {8, 4, 1, {red, blue}, half}},
        {"4 bits", {8, 4, 4, {{1, 2, 3}, red, blue}, [](int x, int) { return x / 4 + 1u; }}},
        {"8 bits",
         {8, 4, 8, {{1, 2, 3}, {4, 5, 6}, red, blue}, [](int x, int) { return x / 4 + 2u; }}},
        {"16 bits, 5-5-5", {8, 4, 16, {}, [](int x, int) { return x < 4 ? 0x7c00u : 0x001fu; }}},
        {"16 bits, 5-6-5 fields",
         {8, 4, 16, {}, [](int x, int) { return x < 4 ? 0xf800u : 0x001fu; }, false, true}},
        {"24 bits", {8, 4, 24, {}, [](int x, int) { return x < 4 ? 0xf80000u : 0x0000f8u; }}},
        {"32 bits", {8, 4, 32, {}, [](int x, int) { return x < 4 ? 0xf80000u : 0x0000f8u; }}},
        {"24 bits, rows top-down",
         {8, 4, 24, {}, [](int x, int) { return x < 4 ? 0xf80000u : 0x0000f8u; }, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bmp = MakeBmp(c.shape);
        WriteTileSet(4, bmp, bmp);
        CTileSet set;
        ASSERT_TRUE(set.Load("t", 4));
        EXPECT_EQ(set.m_pSprites->w, 8);
        EXPECT_EQ(set.m_pSprites->h, 4);
        // Colours are read on the border sheet: on a paletted sprite sheet without pure green, SDL
        // makes the palette colour nearest to green transparent.
        EXPECT_EQ(DrawCell(0, m_pScreen, set.m_pBorders, 10, 10, 4, 4), 0);
        EXPECT_EQ(DrawCell(1, m_pScreen, set.m_pBorders, 20, 10, 4, 4), 0);
        EXPECT_EQ(Pixel(10, 10), Rgb(red.r, red.g, red.b));
        EXPECT_EQ(Pixel(23, 13), Rgb(blue.r, blue.g, blue.b));
        EXPECT_EQ(Pixel(14, 10), Rgb(0, 0, 0)) << "nothing between the cells";
    }
}

// A sheet short of cells draws the cells it has; a sheet without one whole cell would draw an
// invisible board, so its size counts as damaged and is left out.
TEST_F(HostilePictures, SheetsWithFewOrNoWholeCellsDrawOnlyTheCellsTheyHave)
{
    struct Case {
        const char* name;
        std::string sprites;
        std::string borders;
        int tile;
        int cells;  // whole sprite cells the sheet holds; 0: the size is left out
    } cases[] = {
        {"fewer than 48 cells", CellSheetBmp(4, 2, 8), CellSheetBmp(4, 2, 8), 8, 8},
        {"one pixel", CellSheetBmp(1, 1, 1), CellSheetBmp(1, 1, 1), 1, 1},
        {"borders of one corner", CellSheetBmp(4, 2, 8), CellSheetBmp(1, 1, 4), 8, 8},
        {"sprites narrower than one cell", CellSheetBmp(1, 5, 8), CellSheetBmp(2, 2, 16), 16, 0},
        {"sprites lower than one cell", CellSheetBmp(5, 1, 8), CellSheetBmp(2, 2, 16), 16, 0},
        {"one pixel, larger tile", CellSheetBmp(1, 1, 1), CellSheetBmp(2, 2, 32), 32, 0},
        {"borders smaller than a corner", CellSheetBmp(4, 2, 8), CellSheetBmp(1, 1, 3), 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTileSet(c.tile, c.sprites, c.borders);
        CTileSet set;
        ASSERT_EQ(set.Load("t", c.tile), c.cells > 0);
        if (c.cells == 0) {
            EXPECT_EQ(set.m_pSprites, nullptr);
            EXPECT_EQ(set.m_pBorders, nullptr);
            continue;
        }
        // Every sprite cell the game can ask for, and every border piece.
        for (int cell = 0; cell < 256; ++cell) {
            SDL_FillRect(m_pScreen, nullptr, 0);
            const int result = DrawCell(cell, m_pScreen, set.m_pSprites, 100, 100, c.tile, c.tile);
            const int lit = CountLit(100, 100, c.tile, c.tile);
            if (cell < c.cells) {
                EXPECT_EQ(result, 0);
                EXPECT_GT(lit, 0) << "cell " << cell;
            } else {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(lit, 0) << "cell " << cell << " lies outside the sheet";
            }
        }
        const int half = c.tile / 2;
        for (int cell : {0, 1, 3, 4, 5}) {
            DrawCell(cell, m_pScreen, set.m_pBorders, 10, 10, half, half);
            DrawCell(cell, m_pScreen, set.m_pBorders, 10, 10, c.tile, half);
            DrawCell(cell, m_pScreen, set.m_pBorders, 10, 10, half, c.tile);
        }
    }
}

TEST_F(HostilePictures, FontOnASheetWithoutItsGlyphsDrawsNothingButKeepsItsPitch)
{
    struct Case {
        const char* name;
        std::string picture;
        int cellWidth, cellHeight;
        int litGlyphs;  // glyphs of "AB" that the sheet holds
    } cases[] = {
        {"one pixel", CellSheetBmp(1, 1, 1), 8, 8, 0},
        {"narrower than one glyph", CellSheetBmp(1, 16, 4), 8, 8, 0},
        {"glyphs up to B", CellSheetBmp(67, 1, 8), 8, 8, 2},
        {"glyphs up to A", CellSheetBmp(66, 1, 8), 8, 8, 1},
        {"glyphs below A", CellSheetBmp(65, 1, 8), 8, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(m_Dir.File("font.bmp"), c.picture);
        CmzFont font;
        font.Load(m_Dir.File("font.bmp").c_str(), c.cellWidth, c.cellHeight);
        ASSERT_NE(font.m_pSurface, nullptr);
        SDL_FillRect(m_pScreen, nullptr, 0);
        EXPECT_EQ(font.DrawText(m_pScreen, 0, 0, "AB"), 0);
        EXPECT_EQ(CountLit(0, 0, 8, 8) > 0, c.litGlyphs >= 1);
        EXPECT_EQ(CountLit(8, 0, 8, 8) > 0, c.litGlyphs >= 2);
        EXPECT_EQ(font.GetTextWidth("AB"), 16);
    }
}

// Damaged or lying files load as nothing: the tile size, the font or the cursor is left out,
// just as when the file is missing.
TEST_F(HostilePictures, RefusedFilesCountAsMissing)
{
    const std::string good = CellSheetBmp(8, 6, 4);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"not a picture", "this is text, not a picture\n"},
        {"file header only", good.substr(0, 14)},
        {"headers without pixels", good.substr(0, 54)},
        {"cut in the middle of the pixels", good.substr(0, good.size() / 2)},
        {"one byte short", good.substr(0, good.size() - 1)},
        // SDL reads 256 as 0 bits per pixel and would build an enormous picture from a few bytes.
        {"256 bits per pixel", Patch(Patch(good, BITS_FIELD, 256, 2), WIDTH_FIELD, 11584, 4)},
        {"0 bits per pixel", Patch(good, BITS_FIELD, 0, 2)},
        {"2 bits per pixel", Patch(good, BITS_FIELD, 2, 2)},
        {"run-length compressed", Patch(good, COMPRESSION_FIELD, 1, 4)},
        {"width 0", Patch(good, WIDTH_FIELD, 0, 4)},
        {"negative width", Patch(good, WIDTH_FIELD, static_cast<Uint32>(-32), 4)},
        {"height 0", Patch(good, HEIGHT_FIELD, 0, 4)},
        {"larger than its file", Patch(Patch(good, WIDTH_FIELD, 8000, 4), HEIGHT_FIELD, 8000, 4)},
        {"wider than any picture", Patch(Patch(good, WIDTH_FIELD, 100000, 4), HEIGHT_FIELD, 1, 4)},
        {"pixels start past the end", Patch(good, PIXEL_OFFSET_FIELD, 0x7fffffff, 4)},
        {"pixels start inside the header", Patch(good, PIXEL_OFFSET_FIELD, 20, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTileSet(4, c.bytes, good);
        WriteTileSet(5, good, c.bytes);
        WriteFile(m_Dir.File("picture.bmp"), c.bytes);

        EXPECT_EQ(LoadPicture(m_Dir.File("picture.bmp").c_str()), nullptr);
        CTileSet set;
        EXPECT_FALSE(set.Load("t", 4)) << "damaged sprite sheet";
        EXPECT_FALSE(set.Load("t", 5)) << "damaged border sheet";
        EXPECT_EQ(set.m_pSprites, nullptr);
        CmzFont font;
        font.Load(m_Dir.File("picture.bmp").c_str(), 8, 8);
        EXPECT_EQ(font.m_pSurface, nullptr);
        EXPECT_EQ(font.DrawText(m_pScreen, 0, 0, "A"), -1);
    }
    // The same file whole loads.
    WriteTileSet(4, good, good);
    CTileSet set;
    EXPECT_TRUE(set.Load("t", 4));
}

// The tile sizes the view holds, smallest first.
std::vector<int> HeldTileSizes(const CBoardView& view)
{
    std::vector<int> sizes;
    for (const CTileSet* set : view.GetTileSets())
        sizes.push_back(set->m_nTileWidth);
    return sizes;
}

// A theme whose sheets are short of cells: the game still picks the largest size that fits, draws
// what the sheets hold, leaves out the rest, and plays on.
TEST_F(HostilePictures, GameWithShortSheetsPlaysOn)
{
    // Size 24: only the first 8 cells (floor, plain and shaded); size 16: no whole cell, left
    // out; size 8 complete. The level fits size 24.
    WriteTileSet(24, CellSheetBmp(4, 2, 24), CellSheetBmp(2, 2, 12));
    WriteTileSet(16, CellSheetBmp(1, 60, 8), CellSheetBmp(1, 1, 8));
    WriteTileSet(8, CellSheetBmp(8, 6, 8), CellSheetBmp(2, 2, 8));

    CHaulix* game = new CHaulix;
    game->SetRect(0, 0, 800, 600);
    game->LoadTheme("t");
    ASSERT_EQ(HeldTileSizes(game->View()), (std::vector<int>{8, 24}));
    char level[] = "1\n@ $ .\n~\n";
    FILE* stream = fmemopen(level, sizeof(level) - 1, "r");
    game->AdoptLevelList(ReadLevelStream(stream, nullptr));
    fclose(stream);
    game->View().SetShadows(false);
    game->StartLevel(0);
    ASSERT_EQ(game->View().GetTileSet()->m_nTileWidth, 24);

    const BoardPlace place = game->GetBoardPlace();
    const int ox = place.m_nLeft, oy = place.m_nTop;
    for (int frame = 0; frame < 3; ++frame) {
        SDL_FillRect(m_pScreen, nullptr, 0);
        game->OnUpdate(0.02f);
        game->OnDraw(m_pScreen, 0, 0);
        // Floor (cell 1) is drawn; the crate (cell 39), the goal (cell 9) and the keeper (cells 32
        // and up) are not in the sheet and are left out.
        EXPECT_EQ(Pixel(ox + 1 * 24 + 2, oy + 2), Cell(1, 7)) << "floor";
        EXPECT_EQ(Pixel(ox + 4 * 24 + 2, oy + 2), Rgb(0, 0, 0)) << "goal";
        const int crateX = frame < 2 ? 2 : 3;
        EXPECT_EQ(Pixel(ox + crateX * 24 + 2, oy + 2), Rgb(0, 0, 0)) << "crate";
        game->Move(1, 0);
    }
    EXPECT_EQ(game->Session().Moves(), 3);
    EXPECT_EQ(game->Session().Pushes(), 2);
    EXPECT_TRUE(game->IsLevelFinished());

    game->Destroy();
    delete game;
}

const std::string DATA = std::string(HAULIX_SOURCE_DIR) + "/data";

// Every file under the shipped data folder, as paths relative to it.
void ListFiles(const std::string& root, const std::string& relative, std::vector<std::string>* out)
{
    DIR* dir = opendir((root + "/" + relative).c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = relative.empty() ? name : relative + "/" + name;
        struct stat info;
        if (stat((root + "/" + path).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            ListFiles(root, path, out);
        else
            out->push_back(path);
    }
    closedir(dir);
}

// The working directory's data folder: links to the shipped files, so each case can take one
// away or put a damaged copy in its place.
void LinkShippedData()
{
    std::vector<std::string> files;
    ListFiles(DATA, "", &files);
    for (const std::string& file : files) {
        const std::string target = "data/" + file;
        MakeDirs(target.substr(0, target.rfind('/')));
        ASSERT_EQ(symlink((DATA + "/" + file).c_str(), target.c_str()), 0) << target;
    }
}

enum EDamage { MISSING, TRUNCATED, NOT_A_PICTURE, EMPTY, ONE_PIXEL };

void Damage(const std::string& file, EDamage damage)
{
    const std::string path = "data/" + file;
    const std::string content = ReadFile(DATA + "/" + file);
    ASSERT_FALSE(content.empty()) << file;
    unlink(path.c_str());
    if (damage == TRUNCATED)
        WriteFile(path, content.substr(0, content.size() / 2));
    else if (damage == NOT_A_PICTURE)
        WriteFile(path, "\x89PNG\r\n\x1a\n not what it says");
    else if (damage == EMPTY)
        WriteFile(path, "");
    else if (damage == ONE_PIXEL)
        WriteFile(path, CellSheetBmp(1, 1, 1));
}

// What the player sees after two frames, told by the game item itself on standard output.
class ObservedGame : public CHaulix {
public:
    bool OnUpdate(float seconds) override
    {
        ++m_nFrame;
        if (m_nFrame == 3) {
            Report();
            g_pDesktop->m_bRunning = false;
        }
        return CHaulix::OnUpdate(seconds);
    }

private:
    // The screen still holds the last frame's picture when the next frame's update runs.
    void Report()
    {
        SDL_Surface* screen = g_pDesktop->GetScreen();
        auto lit = [screen](int x0, int y0, int w, int h) {
            int count = 0;
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                    count += ReadPixel(screen, x, y) != SDL_MapRGB(screen->format, 0, 0, 0);
            return count;
        };
        auto uniform = [screen](int x0, int y0, int w, int h) {
            const Uint32 first = ReadPixel(screen, x0, y0);
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                    if (ReadPixel(screen, x, y) != first)
                        return false;
            return true;
        };
        const int tile = View().GetTile();
        // The board's middle; the status bar's text line; the panel's top, right of where the frame
        // of the largest board reaches; the top-left corner, right of the cursor, where the
        // no-tile-set message stands.
        printf("tile sizes %d, tile %d, levels %d, board %s, status text %s, panel picture %s, "
               "message %s",
               static_cast<int>(HeldTileSizes(View()).size()), tile, GetLevelCount(),
               lit(300, 280, 40, 40) ? "drawn" : "black",
               uniform(400, 580, 400, 16) ? "none" : "shown",
               lit(700, 4, 96, 100) ? "shown" : "none", lit(24, 0, 100, 13) ? "shown" : "none");
        const int moves = Session().Moves();
        SDL_Event key = {};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_RIGHT;
        OnEvent(&key, 0);
        key.key.keysym.sym = SDLK_a;
        OnEvent(&key, 0);
        printf(", plays %s, about %s\n", Session().Moves() > moves ? "on" : "not",
               View().IsAboutShown() ? "shown" : "not shown");
    }

    int m_nFrame = 0;
};

CmzItem* CreateObservedGame() { return new ObservedGame; }
void RegisterObservedGame()
{
    g_GameRegistry.Register("CHaulix", "Haulix", "1.00", "Haulix", CreateObservedGame);
}
void UnregisterObservedGame() { g_GameRegistry.Unregister("CHaulix"); }

// One line of what ObservedGame reports.
std::string Seen(int sizes, int tile, int levels, const char* board, const char* status,
                 const char* panel, const char* message, const char* plays, const char* about)
{
    char text[512];
    snprintf(text, sizeof text,
             "tile sizes %d, tile %d, levels %d, board %s, status text %s, panel picture %s, "
             "message %s, plays %s, "
             "about %s\nstatus 0",
             sizes, tile, levels, board, status, panel, message, plays, about);
    return text;
}

class DamagedStartUp : public ::testing::Test {
protected:
    // Runs the program in a child in a fresh working directory with the shipped data, after
    // damaging files; returns what it printed, with its exit status after "status ".
    std::string Run(const std::vector<std::pair<std::string, EDamage>>& damages)
    {
        TempDir dir;
        ResetLog();
        LinkShippedData();
        for (const auto& [file, damage] : damages)
            Damage(file, damage);
        MakeDirs(dir.File("home"));
        setenv("HOME", dir.File("home").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        WriteFile(dir.File("home/.zuphaulix1.00"), "kept=1\n");
        ChildResult result = RunInChild([] {
            g_Settings.Clear();  // what earlier tests left in this process
            return RunApp(RegisterObservedGame, UnregisterObservedGame);
        });
        std::string out = result.output + "status " + std::to_string(result.exitStatus);
        // A run that fails at start-up leaves the settings file as it was.
        if (result.exitStatus != 0) {
            EXPECT_EQ(ReadFile(dir.File("home/.zuphaulix1.00")), "kept=1\n");
        }
        ResetLog();
        return out;
    }
};

TEST_F(DamagedStartUp, EachDataFileMissingOrDamaged)
{
    // Undamaged: the first level of the shipped set gets the largest tile size that fits.
    const std::string normal = Run({});
    int sizes = 0, tile = 0, levels = 0;
    ASSERT_EQ(sscanf(normal.c_str(), "tile sizes %d, tile %d, levels %d", &sizes, &tile, &levels),
              3)
        << normal;
    ASSERT_GT(tile, 0);
    ASSERT_GT(levels, 0);
    ASSERT_EQ(normal, Seen(sizes, tile, levels, "drawn", "shown", "shown", "none", "on", "shown"));
    // Without that size the level gets the next smaller one.
    int smaller = 0;
    std::vector<std::string> files;
    ListFiles(DATA + "/haulix/themes/default", "", &files);
    for (const std::string& file : files) {
        int size = 0;
        if (sscanf(file.c_str(), "sprites%d.bmp", &size) == 1 && size < tile && size > smaller)
            smaller = size;
    }
    ASSERT_GT(smaller, 0);
    const std::string chosenSprites =
        "haulix/themes/default/sprites" + std::to_string(tile) + ".bmp";
    const std::string chosenBorders =
        "haulix/themes/default/borders" + std::to_string(tile) + ".bmp";

    const std::string noFont =
        Seen(sizes, tile, levels, "drawn", "none", "shown", "none", "on", "shown");
    const std::string noPanel =
        Seen(sizes, tile, levels, "drawn", "shown", "none", "none", "on", "shown");
    const std::string noAbout =
        Seen(sizes, tile, levels, "drawn", "shown", "shown", "none", "on", "not shown");
    // Without levels the panel and the status bar stand as ever, and the board's middle holds the
    // line that says why; the top-left corner, under the cursor, stays black.
    const std::string noLevels =
        Seen(sizes, 0, 0, "drawn", "none", "shown", "none", "not", "shown");
    const std::string noChosenSize =
        Seen(sizes - 1, smaller, levels, "drawn", "shown", "shown", "none", "on", "shown");
    const std::string noCursor = "Cannot load the cursor picture data/cursor.bmp (";
    struct Case {
        std::string file;
        EDamage damage;
        std::string seen;  // what the player sees; a prefix for a one-line failure
    } cases[] = {
        {"font8x13bold.bmp", MISSING, noFont},
        {"font8x13bold.bmp", TRUNCATED, noFont},
        // The 8 by 8 font shows only in the debug overlay; the game does not use it.
        {"font.bmp", NOT_A_PICTURE, normal},
        {"cursor.bmp", MISSING, noCursor},
        {"cursor.bmp", TRUNCATED, noCursor},
        {"haulix/themes/default/haulix.bmp", MISSING, noPanel},
        {"haulix/themes/default/haulix.bmp", TRUNCATED, noPanel},
        {"haulix/about.bmp", MISSING, noAbout},
        {"haulix/about.bmp", NOT_A_PICTURE, noAbout},
        {"haulix/levels/default.txt", MISSING, noLevels},
        {"haulix/levels/default.txt", EMPTY, noLevels},
        {chosenSprites, TRUNCATED, noChosenSize},
        {chosenBorders, MISSING, noChosenSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " damage " + std::to_string(c.damage));
        const std::string seen = Run({{c.file, c.damage}});
        if (c.seen.back() == '(')
            EXPECT_EQ(seen.rfind(c.seen, 0), 0u) << seen;
        else
            EXPECT_EQ(seen, c.seen);
    }
}

// Without any sheet the game cannot start: the program ends with -1 and keeps the settings. Sheets
// that load but hold no whole cell (one pixel each) count as damaged.
TEST_F(DamagedStartUp, NoSheetAtAllEndsTheProgram)
{
    for (EDamage damage : {TRUNCATED, ONE_PIXEL}) {
        SCOPED_TRACE(damage);
        std::vector<std::pair<std::string, EDamage>> damages;
        std::vector<std::string> files;
        ListFiles(DATA, "", &files);
        for (const std::string& file : files)
            if (file.rfind("haulix/themes/default/sprites", 0) == 0)
                damages.push_back({file, damage});
        EXPECT_EQ(Run(damages), "status 255");
    }
}

// Every sheet of the shipped theme, missing or damaged, leaves out its own tile size and nothing
// else.
TEST_F(HostilePictures, ShippedThemeWithADamagedSheetLeavesOutOnlyThatSize)
{
    LinkShippedData();
    CHaulix game;
    game.LoadTheme("default");
    const std::vector<int> sizes = HeldTileSizes(game.View());
    ASSERT_GE(sizes.size(), 10u);

    int n = 0;
    for (int size : sizes) {
        for (const char* kind : {"sprites", "borders"}) {
            const std::string file =
                "haulix/themes/default/" + std::string(kind) + std::to_string(size) + ".bmp";
            const EDamage damage = static_cast<EDamage>(n++ % 4);
            SCOPED_TRACE(file + " damage " + std::to_string(damage));
            Damage(file, damage);
            CTileSet set;
            EXPECT_FALSE(set.Load("default", size));
            unlink(("data/" + file).c_str());
            ASSERT_EQ(symlink((DATA + "/" + file).c_str(), ("data/" + file).c_str()), 0);
            EXPECT_TRUE(set.Load("default", size));
        }
    }

    // The smallest size without its borders, the largest without its sprites.
    Damage("haulix/themes/default/borders" + std::to_string(sizes.front()) + ".bmp", TRUNCATED);
    Damage("haulix/themes/default/sprites" + std::to_string(sizes.back()) + ".bmp", MISSING);
    game.LoadTheme("default");
    EXPECT_EQ(HeldTileSizes(game.View()), std::vector<int>(sizes.begin() + 1, sizes.end() - 1));
    game.Destroy();
}

}  // namespace

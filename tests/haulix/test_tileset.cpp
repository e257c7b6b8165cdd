// Tile sets: loading a theme's sheets, choosing the size for a level; and the game's creation and
// release, which load the theme, the panel picture and the level file.
#include "support/BoardFixture.h"
#include "haulix/Haulix.h"
#include "core/Level.h"
#include "support/SdlFixture.h"
#include "support/TestSupport.h"
#include "haulix/TileSet.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Collects the tile width of each loaded set in the view's own order, so a test can compare the
// whole list, order included, with one vector.
std::vector<int> Sizes(const CHaulix& game)
{
    std::vector<int> sizes;
    for (const CTileSet* set : game.View().GetTileSets())
        sizes.push_back(set->m_nTileWidth);
    return sizes;
}

}  // namespace

// ---- Choosing the size: needs no pictures ----

TEST(ChooseTileSet, LargestThatFitsOrElseSmallest)
{
    // Each case is one level file and one item size. For example, ThirtyByTwenty has a row of 30
    // walls and 19 empty lines, so 20 rows; 30 * 24 + 24 = 744 is over 660, while 30 * 16 + 16 =
    // 496 and 20 * 16 + 16 = 336 fit, so 16.
    struct Case {
        const char* name;
        std::string file;
        int itemWidth, itemHeight;
        int size;  // 0: none chosen
    } cases[] = {
        // On 800 by 600 the board and its frame, T / 2 thick, must fit 660 by 577 pixels:
        // W * T + 2 * (T / 2) <= 660 and R * T + 2 * (T / 2) <= 577.
        {"ThirtyByTwenty", "1\n" + std::string(30, '#') + "\n" + std::string(19, '\n') + "~\n", 800,
         600, 16},
        {"TwentyBySixteen", "1\n" + std::string(20, '#') + "\n" + std::string(15, '\n') + "~\n",
         800, 600, 24},
        {"NineteenBySixteenWithFrameFits",
         "1\n" + std::string(19, '#') + "\n" + std::string(15, '\n') + "~\n", 800, 600, 32},
        // 26 * 24 + 24 = 648 and 17 * 32 + 32 = 576: the frame ends on the area's last pixel.
        {"WidthWithFrameEqualToTheAreaFits", "1\n" + std::string(26, '#') + "\n~\n", 788, 600, 24},
        {"OnePixelTooWideForTheFrame", "1\n" + std::string(26, '#') + "\n~\n", 787, 600, 16},
        {"HeightWithFrameEqualToTheAreaFits", "1\n" + std::string(17, '\n') + "~\n", 800, 599, 32},
        {"OnePixelTooTallForTheFrame", "1\n" + std::string(17, '\n') + "~\n", 800, 598, 24},
        {"HundredColumnsGetSmallest", "1\n" + std::string(100, '#') + "\n~\n", 800, 600, 16},
        {"TooTallGetsSmallest", "1\n" + std::string(40, '\n') + "~\n", 800, 600, 16},
        {"NoRowsCountsAsOneByOne", "1\n~\n", 800, 600, 32},
        {"OnlyEmptyRowsUseTheirHeight", "1\n" + std::string(24, '\n') + "~\n", 800, 600, 16},
        {"ItemNarrowerThanPanel", "1\n#\n~\n", 100, 600, 16},
    };
    // With sizes 16, 24 and 32 offered, the largest fitting one wins. When none fits, as with 100
    // columns (100 * 16 + 16 = 1616) or an item only 100 pixels wide, the smallest, 16, is taken
    // rather than none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(LevelFileText{c.file});
        ASSERT_EQ(game->GetLevelCount(), 1);
        // The rectangle is set before the sizes and the choice, since the fit is measured against
        // the area it leaves.
        game->SetRect(0, 0, c.itemWidth, c.itemHeight);
        game.UseTileSize(16);
        game.UseTileSize(24);
        game.UseTileSize(32);
        game->ChooseTileSet();
        // Asserted rather than expected, so a null choice ends the case before the next line
        // dereferences it.
        ASSERT_NE(game->View().GetTileSet(), nullptr);
        EXPECT_EQ(game->View().GetTileSet()->m_nTileWidth, c.size);
    }
}

TEST(ChooseTileSet, NoTileSetsChoosesNone)
{
    TestGame game("#@#\n");
    game.UseTileSize(16);
    // Freeing the sets empties the list and also clears the chosen set.
    game->FreeTileSets();
    EXPECT_TRUE(game->View().GetTileSets().empty());
    EXPECT_EQ(game->View().GetTileSet(), nullptr);
    // An empty list is valid input: the choice leaves null rather than failing.
    game->ChooseTileSet();
    EXPECT_EQ(game->View().GetTileSet(), nullptr);
}

TEST(ChooseTileSet, StartLevelChoosesAgain)
{
    // Level 0 is three columns wide, so 3 * 64 + 64 = 256 fits at 64. Level 1 has 100 columns and
    // needs 808 pixels even at 8, so it falls to the smallest.
    TestGame game(LevelFileText{"1\n#@#\n~\n2\n" + std::string(100, '#') + "\n~\n"});
    game.UseTileSize(8);
    game.UseTileSize(64);
    // StartLevel makes the choice itself; ChooseTileSet is not called here.
    game->StartLevel(0);
    EXPECT_EQ(game->View().GetTileSet()->m_nTileWidth, 64);
    game->StartLevel(1);
    EXPECT_EQ(game->View().GetTileSet()->m_nTileWidth, 8);
}

// ---- Sheets on disk: a real display for SDL_DisplayFormat ----

class ThemeFiles : public SdlFixture {
protected:
    ThemeFiles() { m_Data.Set(m_Dir.Path().c_str()); }  // a progress store of the test's own

    // A 24-bit sheet of the given size, filled with one colour.
    static void WriteSheet(const std::string& path, int w, int h, Uint8 r = 200, Uint8 g = 100,
                           Uint8 b = 50)
    {
        // The sheet's folders are made first, as SDL_SaveBMP only creates the file itself.
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos)
            MakeDirs(path.substr(0, slash));
        // A software surface of 24 bits a pixel, with red in the lowest byte, then green, then
        // blue, and no alpha mask.
        SDL_Surface* sheet =
            SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xff, 0xff00, 0xff0000, 0);
        // An ASSERT in this void helper ends only the helper; the calling test goes on with the
        // failure recorded.
        ASSERT_NE(sheet, nullptr);
        SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, r, g, b));
        ASSERT_EQ(SDL_SaveBMP(sheet, path.c_str()), 0);
        SDL_FreeSurface(sheet);
    }

    // A size needs both sheets: sprites of 8 by 6 tiles and borders of 2 by 2. For example, size
    // 16 writes 128 by 96 and 32 by 32 pixels.
    static void WriteTileSet(const std::string& theme, int size)
    {
        const std::string folder = "data/haulix/themes/" + theme + "/";
        WriteSheet(folder + "sprites" + std::to_string(size) + ".bmp", size * 8, size * 6);
        WriteSheet(folder + "borders" + std::to_string(size) + ".bmp", size * 2, size * 2);
    }

    TempDir m_Dir;
    ScopedEnv m_Data{"XDG_DATA_HOME"};
};

TEST_F(ThemeFiles, EverySizeFromOneTo127IsTried)
{
    // 128 is written but not loaded, which marks 127 as the largest size tried.
    for (int size : {1, 16, 32, 127, 128})
        WriteTileSet("t", size);
    // Size 24 has its sprite sheet but no border sheet; size 40 a border sheet that is no picture.
    WriteSheet("data/haulix/themes/t/sprites24.bmp", 24 * 8, 24 * 6);
    WriteSheet("data/haulix/themes/t/sprites40.bmp", 40 * 8, 40 * 6);
    WriteFile("data/haulix/themes/t/borders40.bmp", "not a picture");

    TestGame game("#@#\n");
    game->LoadTheme("t");
    // Sizes come back ascending. A size whose sheet is missing or unreadable is left out without
    // failing the load.
    EXPECT_EQ(Sizes(*game), (std::vector<int>{1, 16, 32, 127}));

    // Loading again replaces the sets; a folder name ending in "/" works alike.
    game->LoadTheme("t/");
    // A second load gives the same four sets, not eight.
    EXPECT_EQ(Sizes(*game), (std::vector<int>{1, 16, 32, 127}));
    // Loading leaves no set chosen; the choice comes with ChooseTileSet or a level start.
    EXPECT_EQ(game->View().GetTileSet(), nullptr);
    // A missing theme folder leaves the list empty rather than keeping the old sets.
    game->LoadTheme("missing");
    EXPECT_TRUE(game->View().GetTileSets().empty());
}

TEST_F(ThemeFiles, SheetsAreInDisplayFormatWithGreenTransparentOnSpritesOnly)
{
    WriteTileSet("t", 16);
    // A set loaded on its own, outside a game, converts its sheets at once, unlike the theme
    // loading in the next test.
    CTileSet set;
    ASSERT_TRUE(set.Load("t", 16));
    EXPECT_EQ(set.m_nTileWidth, 16);
    EXPECT_EQ(set.m_nTileHeight, 16);
    ASSERT_NE(set.m_pSprites, nullptr);
    ASSERT_NE(set.m_pBorders, nullptr);
    // A depth equal to the screen's shows that each sheet was converted to the display format.
    EXPECT_EQ(set.m_pSprites->format->BitsPerPixel, m_pScreen->format->BitsPerPixel);
    EXPECT_EQ(set.m_pBorders->format->BitsPerPixel, m_pScreen->format->BitsPerPixel);
    EXPECT_TRUE(set.m_pSprites->flags & SDL_SRCCOLORKEY);
    // The key is compared as green mapped in the converted format, that is, as a pixel value.
    EXPECT_EQ(set.m_pSprites->format->colorkey, SDL_MapRGB(set.m_pSprites->format, 0, 255, 0));
    EXPECT_FALSE(set.m_pBorders->flags & SDL_SRCCOLORKEY);
    // Free releases both sheets and zeroes the width.
    set.Free();
    EXPECT_EQ(set.m_pSprites, nullptr);
    EXPECT_EQ(set.m_pBorders, nullptr);
    EXPECT_EQ(set.m_nTileWidth, 0);

    // No size-17 sheets exist, so Load fails and leaves the set empty, not half-filled.
    EXPECT_FALSE(set.Load("t", 17));
    EXPECT_EQ(set.m_pSprites, nullptr);
    EXPECT_EQ(set.m_nTileWidth, 0);
}

// A theme's sizes are read and checked at start and converted to the display format when first
// chosen; the size the level gets shows its sheet's own colours.
TEST_F(ThemeFiles, ASizeIsConvertedWhenFirstChosen)
{
    WriteTileSet("t", 16);
    const std::string folder = "data/haulix/themes/t/";
    // The size-32 sprites get a colour of their own, so the pixel read below shows which sheet was
    // converted.
    WriteSheet(folder + "sprites32.bmp", 32 * 8, 32 * 6, 10, 20, 30);
    WriteSheet(folder + "borders32.bmp", 32 * 2, 32 * 2);

    TestGame game(LevelFileText{"1\n#@$.#\n~\n2\n" + std::string(30, '#') + "\n~\n"});
    game->SetRect(0, 0, 800, 600);
    game->LoadTheme("t");
    ASSERT_EQ(Sizes(*game), (std::vector<int>{16, 32}));
    for (const CTileSet* set : game->View().GetTileSets())
        EXPECT_EQ(set->m_pSprites, nullptr) << set->m_nTileWidth;

    // Five columns fit at 32 (5 * 32 + 32 = 192), so the second set is chosen and converted.
    game->StartLevel(0);
    ASSERT_EQ(game->View().GetTileSet(), game->View().GetTileSets()[1]);
    const CTileSet& large = *game->View().GetTileSets()[1];
    ASSERT_NE(large.m_pSprites, nullptr);
    ASSERT_NE(large.m_pBorders, nullptr);
    EXPECT_EQ(large.m_pSprites->format->BitsPerPixel, m_pScreen->format->BitsPerPixel);
    EXPECT_TRUE(large.m_pSprites->flags & SDL_SRCCOLORKEY);
    Uint8 r, g, b;
    // Pixel (31, 31) is the last of the first tile; conversion keeps the sheet's colours.
    SDL_GetRGB(ReadPixel(large.m_pSprites, 31, 31), large.m_pSprites->format, &r, &g, &b);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({10, 20, 30}));
    EXPECT_EQ(game->View().GetTileSets()[0]->m_pSprites, nullptr);

    // 30 * 32 + 32 = 992 is over 660, so size 16 is chosen and converted now.
    game->StartLevel(1);  // 30 columns: size 16
    ASSERT_EQ(game->View().GetTileSet(), game->View().GetTileSets()[0]);
    EXPECT_NE(game->View().GetTileSets()[0]->m_pSprites, nullptr);
    // Moving to size 16 leaves size 32's surface pointer unchanged.
    EXPECT_EQ(game->View().GetTileSets()[1]->m_pSprites, large.m_pSprites) << "kept once converted";
}

// ---- Creation and release of the game ----

TEST_F(ThemeFiles, CreateLoadsThemePanelAndLevels)
{
    WriteTileSet("default", 16);
    WriteTileSet("default", 32);
    WriteSheet("data/haulix/themes/default/haulix.bmp", 140, 200);
    MakeDirs("data/haulix/levels");
    WriteFile("data/haulix/levels/default.txt",
              "1\n#@$.#\n~\n2\n" + std::string(60, '#') + "\n~\n");
    g_Settings.SetString("Haulix1.00-LevelsCompleted", "0.1.");

    // Made with new so that Destroy can be called and its results checked before the object is
    // deleted.
    CHaulix* game = new CHaulix;
    // The rectangle is set before OnCreate, since OnCreate chooses the tile set for the starting
    // level.
    game->SetRect(0, 0, 800, 600);
    ASSERT_TRUE(game->OnCreate());
    EXPECT_STREQ(game->GetName(), "Haulix");
    EXPECT_EQ(Sizes(*game), (std::vector<int>{16, 32}));
    EXPECT_NE(game->View().GetPanelImage(), nullptr);
    ASSERT_EQ(game->GetLevelCount(), 2);
    EXPECT_EQ(game->GetLevel(), 1) << "level 0 is in the record";
    ASSERT_NE(game->View().GetTileSet(), nullptr);
    EXPECT_EQ(game->View().GetTileSet()->m_nTileWidth, 16) << "60 columns leave 10 pixels a tile";
    ASSERT_NE(game->Levels().Manager(), nullptr);
    ASSERT_EQ(game->Levels().Manager()->m_Sets.size(), 1u);
    const CLevelSetInfo& set = game->Levels().Manager()->m_Sets[0];
    EXPECT_EQ(set.m_Name, "Default");
    EXPECT_EQ(set.m_LevelFile, "data/haulix/levels/default.txt");
    // The description path is the level file's path with its extension changed to .desc.
    EXPECT_EQ(set.m_DescFile, "data/haulix/levels/default.desc");
    int delay = 0, interval = 0;
    // OnCreate sets key repeat to a 250 ms delay and a 25 ms interval.
    SDL_GetKeyRepeat(&delay, &interval);
    EXPECT_EQ(delay, 250);
    EXPECT_EQ(interval, 25);

    EXPECT_TRUE(game->Destroy());
    // After Destroy the level list, manager, panel picture and all sets are gone, yet the object
    // can still be queried until it is deleted.
    EXPECT_EQ(game->Levels().List(), nullptr);
    EXPECT_EQ(game->Levels().Manager(), nullptr);
    EXPECT_EQ(game->View().GetPanelImage(), nullptr);
    EXPECT_TRUE(game->View().GetTileSets().empty());
    EXPECT_EQ(game->View().GetTileSet(), nullptr);
    delete game;
}

TEST_F(ThemeFiles, CreateWithoutLevelFileRunsWithNoLevel)
{
    WriteTileSet("default", 16);
    CHaulix* game = new CHaulix;
    game->SetRect(0, 0, 800, 600);
    ASSERT_TRUE(game->OnCreate());
    EXPECT_EQ(game->Levels().List(), nullptr);
    // With no level file there is no level to start, so the index is -1 and no set is chosen.
    EXPECT_EQ(game->GetLevel(), -1);
    EXPECT_EQ(game->View().GetTileSet(), nullptr);
    EXPECT_EQ(game->View().GetPanelImage(), nullptr) << "a missing panel picture is no error";
    // The manager is still made; only the level list is absent.
    EXPECT_NE(game->Levels().Manager(), nullptr);
    EXPECT_FALSE(game->OnUpdate(0.01f));
    game->Destroy();
    delete game;
}

TEST_F(ThemeFiles, CreateWithoutAnyTileSetFails)
{
    MakeDirs("data/haulix/levels");
    WriteFile("data/haulix/levels/default.txt", "1\n#@$.#\n~\n");
    CHaulix* game = new CHaulix;
    // No theme sheets exist here, so OnCreate fails. The checks below show it stops before making
    // the manager or reading the level file written above.
    EXPECT_FALSE(game->OnCreate());
    EXPECT_EQ(game->Levels().Manager(), nullptr) << "nothing else is done";
    EXPECT_EQ(game->Levels().List(), nullptr);
    // Destroy is still called after a failed OnCreate and has to cope with what was never made.
    game->Destroy();
    delete game;
}

// The board drawn from its off-screen picture (CBoardView::DrawBoard) against the board drawn cell
// by cell (DrawBoardDirectly): the same pixels on the shipped levels with the shipped theme, and on
// generated boards at every tile size from 4 to 96, with shadows on and off, after moves, pushes
// and undos, after a display-mode change and with the item moved.
#include "support/BoardFixture.h"
#include "support/SdlFixture.h"
#include "support/TestSupport.h"
#include "haulix/Sprites.h"
#include "toolkit/Desktop.h"
#include "toolkit/Font.h"
#include "toolkit/Picture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string DATA = std::string(HAULIX_SOURCE_DIR) + "/data";

// A sheet of columns by rows cells of width by height whose every pixel has a colour of its own
// position, except for pure-green pixels that the colour key makes transparent (each cell's
// top-left corner and some pixels down its middle column); keyed and run-length encoded like the
// theme's sprite sheets, in the display format. The caller frees it.
SDL_Surface* KeyedSheet(int columns, int rows, int width, int height, int seed)
{
    SDL_Surface* raw = SDL_CreateRGBSurface(SDL_SWSURFACE, columns * width, rows * height, 32,
                                            0xFF0000, 0xFF00, 0xFF, 0);
    const Uint32 green = SDL_MapRGB(raw->format, 0, 255, 0);
    SDL_LockSurface(raw);
    for (int y = 0; y < raw->h; ++y)
        for (int x = 0; x < raw->w; ++x) {
            const int cell = (y / height) * columns + x / width;
            Uint32* pixel = static_cast<Uint32*>(raw->pixels) + y * raw->pitch / 4 + x;
            const int cx = x % width, cy = y % height;
            if (cx + cy < width / 3 || (cx == width / 2 && (cy + cell + seed) % 3 == 0))
                *pixel = green;
            else
                *pixel = SDL_MapRGB(raw->format, static_cast<Uint8>(cell * 5 + x * 3 + seed),
                                    static_cast<Uint8>(y * 7 + cell),
                                    static_cast<Uint8>(x * y + cell * 11 + 1));
        }
    SDL_UnlockSurface(raw);
    SDL_SetColorKey(raw, SDL_SRCCOLORKEY | SDL_RLEACCEL, green);
    SDL_Surface* sheet = SDL_DisplayFormat(raw);
    SDL_FreeSurface(raw);
    return sheet;
}

// A tile set of size tile with generated sheets, owned by the caller.
std::unique_ptr<CTileSet> GeneratedTileSet(int tile)
{
    auto set = std::make_unique<CTileSet>();
    set->m_nTileWidth = tile;
    set->m_nTileHeight = tile;
    set->m_pSprites = KeyedSheet(SPRITE_SHEET_COLUMNS, 6, tile, tile, tile);
    set->m_pBorders = KeyedSheet(1, 3, tile, tile, tile + 1);
    return set;
}

// The one level of rows (level-file rows) read as the game reads a level file; owned by the caller.
CLevelList* ReadOneLevel(const std::string& rows)
{
    std::string text = "1\n" + rows + "~\n";
    FILE* stream = fmemopen(&text[0], text.size(), "r");
    CLevelList* list = ReadLevelStream(stream, nullptr);
    fclose(stream);
    return list;
}

// The same level with every crate on a goal, and goals only under crates: the first move attempt
// solves it.
std::string WithCratesOnGoals(std::string rows)
{
    for (char& c : rows)
        c = c == '$' ? '*' : (c == '.' ? ' ' : c);
    return rows;
}

// A level of width by height cells in the level-file format: walls around, walls and crates
// scattered inside, as many goals as crates, the keeper somewhere free.
std::string GeneratedLevel(std::mt19937& rng, int width, int height)
{
    std::vector<std::string> rows(height, std::string(width, ' '));
    rows[height / 2][width / 2] = '@';
    int crates = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (rows[y][x] == '@')
                continue;
            const unsigned roll = rng() % 100;
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1 || roll < 12)
                rows[y][x] = '#';
            else if (roll < 30)
                rows[y][x] = '$', ++crates;
        }
    for (int y = 1; y < height - 1 && crates > 0; ++y)
        for (int x = 1; x < width - 1 && crates > 0; ++x)
            if (rows[y][x] == ' ' && rng() % 3 == 0)
                rows[y][x] = '.', --crates;
    // Crates left without a goal become crates on goals.
    for (int y = 1; y < height - 1 && crates > 0; ++y)
        for (int x = 1; x < width - 1 && crates > 0; ++x)
            if (rows[y][x] == '$')
                rows[y][x] = '*', --crates;
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

class BoardPictureTest : public SdlFixture {
protected:
    // The board drawn both ways at (x, y) on the screen: true when every pixel agrees, otherwise a
    // failure naming the first pixel that differs.
    bool SameBoth(CHaulix& game, const std::string& what, int x = 0, int y = 0)
    {
        EXPECT_EQ(m_pScreen->format->BytesPerPixel, 4);
        SDL_FillRect(m_pScreen, nullptr, Rgb(0, 0, 0));
        game.View().DrawBoard(game, m_pScreen, x, y);
        std::vector<Uint32> picture = Pixels();
        SDL_FillRect(m_pScreen, nullptr, Rgb(0, 0, 0));
        game.View().DrawBoardDirectly(game, m_pScreen, x, y);
        std::vector<Uint32> direct = Pixels();
        if (picture == direct)
            return true;
        for (size_t i = 0; i < direct.size(); ++i)
            if (picture[i] != direct[i]) {
                ADD_FAILURE() << what << ": pixel (" << i % m_pScreen->w << ", " << i / m_pScreen->w
                              << ") is " << std::hex << picture[i] << " from the picture, "
                              << direct[i] << " drawn directly";
                return false;
            }
        return true;
    }

    // The screen's pixels, row by row (32 bits each).
    std::vector<Uint32> Pixels() const
    {
        const int width = m_pScreen->w, height = m_pScreen->h;
        std::vector<Uint32> pixels(static_cast<size_t>(width) * height);
        SDL_LockSurface(m_pScreen);
        for (int y = 0; y < height; ++y)
            memcpy(&pixels[static_cast<size_t>(y) * width],
                   static_cast<const Uint8*>(m_pScreen->pixels) + y * m_pScreen->pitch,
                   static_cast<size_t>(width) * 4);
        SDL_UnlockSurface(m_pScreen);
        return pixels;
    }

    // Random moves with an undo now and then, the two drawings compared every few moves (so
    // that the picture takes up one change or several at once). False at the first difference.
    bool PlayAndCompare(CHaulix& game, std::mt19937& rng, int moves, const std::string& what)
    {
        static const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (int i = 0; i < moves && !game.IsLevelFinished(); ++i) {
            if (rng() % 6 == 0) {
                game.Undo();
            } else {
                const int* step = steps[rng() % 4];
                game.Move(step[0], step[1]);
            }
            if (i % 3 == 2 && !SameBoth(game, what + ", move " + std::to_string(i)))
                return false;
        }
        return true;
    }
};

}  // namespace

TEST_F(BoardPictureTest, GeneratedBoardsAtEveryTileSizeDrawAsCellByCell)
{
    std::mt19937 rng(17);
    int pushes = 0;
    for (int tile = 4; tile <= 96; ++tile) {
        std::unique_ptr<CTileSet> set = GeneratedTileSet(tile);
        // Mostly boards that fit beside the panel; every fourth is too large, so that the frame's
        // top and left lie off the item and the cells run past the screen's edge.
        const bool large = tile % 4 == 0;
        const int fitColumns = std::min(BOARD_SIZE, std::max(5, (800 - PANEL_WIDTH - 16) / tile));
        const int fitRows = std::min(BOARD_SIZE, std::max(5, (600 - 32) / tile));
        const int columns =
            large ? std::min(BOARD_SIZE, fitColumns + 3 + static_cast<int>(rng() % 20))
                  : 4 + static_cast<int>(rng() % (fitColumns - 3));
        const int rows = large ? std::min(BOARD_SIZE, fitRows + 2 + static_cast<int>(rng() % 20))
                               : 4 + static_cast<int>(rng() % (fitRows - 3));
        TestGame game(GeneratedLevel(rng, columns, rows));
        game->View().UseTileSet(set.get());
        const std::string what = "tile " + std::to_string(tile) + ", " + std::to_string(columns) +
                                 " by " + std::to_string(rows);
        bool same = SameBoth(*game, what + ", at the start");
        same = same && PlayAndCompare(*game, rng, 18, what + ", shadows on");
        game->View().SetShadows(false);
        same = same && PlayAndCompare(*game, rng, 9, what + ", shadows off");
        game->View().SetShadows(true);
        same = same && SameBoth(*game, what + ", shadows on again");
        pushes += game->Session().Pushes();
        if (!same)
            break;
    }
    if (!HasFailure()) {
        EXPECT_GT(pushes, 40) << "the boards were played with pushes";
    }
}

TEST_F(BoardPictureTest, ShippedLevelsWithTheShippedThemeDrawAsCellByCell)
{
    TempDir dir;
    MakeDirs("data/haulix/themes");
    ASSERT_EQ(symlink((DATA + "/haulix/themes/default").c_str(), "data/haulix/themes/default"), 0);
    TestGame game(LevelFileText{ReadFile(DATA + "/haulix/levels/default.txt")});
    game->LoadTheme("default");
    ASSERT_TRUE(game->View().HasTileSets());
    ASSERT_GT(game->GetLevelCount(), 0);
    std::mt19937 rng(5);
    std::vector<int> sizes;
    for (int n = 0; n < game->GetLevelCount(); ++n) {
        game->StartLevel(n);
        ASSERT_NE(game->View().GetTileSet(), nullptr);
        sizes.push_back(game->View().GetTileSet()->m_nTileWidth);
        const std::string what = "level " + std::to_string(n + 1) + " at tile " +
                                 std::to_string(game->View().GetTileSet()->m_nTileWidth);
        game->View().SetShadows(n % 2 == 0);
        if (!SameBoth(*game, what) || !PlayAndCompare(*game, rng, 15, what))
            break;
    }
    std::sort(sizes.begin(), sizes.end());
    if (!HasFailure()) {
        EXPECT_GT(std::unique(sizes.begin(), sizes.end()) - sizes.begin(), 2)
            << "the levels come in several tile sizes";
    }
}

// What the picture depends on besides the board: the display (Alt+Enter opens a new screen
// surface, the picture stays the game's), the item's place, the tile set and a level restarted.
TEST_F(BoardPictureTest, PictureFollowsTheDisplayThePlaceTheTileSetAndARestart)
{
    std::mt19937 rng(3);
    TestGame game(GeneratedLevel(rng, 12, 9));
    std::unique_ptr<CTileSet> small = GeneratedTileSet(16), large = GeneratedTileSet(32);
    game->View().UseTileSet(small.get());
    ASSERT_TRUE(SameBoth(*game, "first drawing"));
    const SDL_Surface* made = game->View().GetBoardPicture().m_pPicture;
    ASSERT_NE(made, nullptr);

    m_pScreen = SDL_SetVideoMode(800, 600, 32, 0);
    ASSERT_NE(m_pScreen, nullptr);
    game->Move(1, 0);
    game->Move(0, 1);
    EXPECT_TRUE(SameBoth(*game, "after a display-mode change"));
    EXPECT_EQ(game->View().GetBoardPicture().m_pPicture, made) << "kept across the mode change";

    EXPECT_TRUE(SameBoth(*game, "the item moved", 23, 11));
    game->View().UseTileSet(large.get());
    EXPECT_TRUE(SameBoth(*game, "another tile set", 23, 11));
    game->Move(-1, 0);
    game->StartLevel(0);
    game->View().UseTileSet(small.get());
    EXPECT_TRUE(SameBoth(*game, "the level restarted"));
    game->View().UseTileSet(nullptr);  // the sets go before the game
}

// The game is opaque: the desktop leaves the screen uncleared under it, and the game paints every
// pixel itself. A frame drawn over whatever the last frame and the cursor left equals the frame
// drawn over the desktop's clearing, in every state the game draws: boards of every size (some
// too large for the screen), shadows off, a finished level with its prompt, no level, the about
// screen, no tile set, and panel pictures that do not cover their column.
TEST_F(BoardPictureTest, OpaqueGameFrameEqualsTheFrameOverAClearedScreen)
{
    TempDir dir;
    WriteToolkitData(true);
    g_pDesktop = new CmzDesktop;
    g_pDesktop->m_pScreen = m_pScreen;
    g_pDesktop->SetSize(800, 600);
    g_pDesktop->m_pBoldFont = new CmzFont;
    g_pDesktop->m_pBoldFont->Load("data/font8x13bold.bmp", 8, 13);
    ASSERT_NE(g_pDesktop->m_pBoldFont->m_pSurface, nullptr);

    SDL_Surface* panel = LoadDisplayPicture((DATA + "/haulix/themes/default/haulix.bmp").c_str(),
                                            PICTURE_OPAQUE, false);
    ASSERT_NE(panel, nullptr);
    SDL_Surface* keyedPanel = SDL_DisplayFormat(panel);
    SDL_SetColorKey(keyedPanel, SDL_SRCCOLORKEY, ReadPixel(keyedPanel, 5, 5));
    SDL_Surface* shortPanel =
        SDL_CreateRGBSurface(SDL_SWSURFACE, PANEL_WIDTH - 20, 300, 32, m_pScreen->format->Rmask,
                             m_pScreen->format->Gmask, m_pScreen->format->Bmask, 0);
    SDL_FillRect(shortPanel, nullptr, Rgb(200, 30, 90));
    // The game owns the panel picture it is given: each game gets a copy.
    auto copy = [](SDL_Surface* picture) {
        return SDL_ConvertSurface(picture, picture->format, picture->flags);
    };

    std::mt19937 rng(29);
    // The screen as a frame leaves it drawn over noise (the game opaque) and over the desktop's
    // clearing (the game taken as not opaque); false, with a failure naming the first pixel that
    // differs, unless they agree.
    auto sameAsCleared = [&](CHaulix& game, const std::string& what) {
        std::vector<Uint32> frames[2];
        for (int cleared = 0; cleared < 2; ++cleared) {
            SDL_LockSurface(m_pScreen);
            std::mt19937 noise(3);
            for (int y = 0; y < m_pScreen->h; ++y)
                for (int x = 0; x < m_pScreen->w; ++x)
                    static_cast<Uint32*>(m_pScreen->pixels)[y * m_pScreen->pitch / 4 + x] =
                        noise() | 0x808080;
            SDL_UnlockSurface(m_pScreen);
            game.m_bOpaque = cleared == 0;
            g_pDesktop->Render();
            frames[cleared] = Pixels();
        }
        game.m_bOpaque = true;
        for (size_t i = 0; i < frames[0].size(); ++i)
            if (frames[0][i] != frames[1][i]) {
                ADD_FAILURE() << what << ": pixel (" << i % m_pScreen->w << ", " << i / m_pScreen->w
                              << ") is " << std::hex << frames[0][i] << " uncleared, "
                              << frames[1][i] << " over the clearing";
                return false;
            }
        return true;
    };

    // The frame with the panel copied from the game's panel picture against the frame with the
    // panel drawn directly: a clip rectangle one column short of the screen keeps the picture
    // from standing in. Every pixel but that column's agrees.
    auto samePanel = [&](CHaulix& game, const std::string& what) {
        std::vector<Uint32> frames[2];
        for (int direct = 0; direct < 2; ++direct) {
            SDL_Rect clip = {0, 0, static_cast<Uint16>(m_pScreen->w - direct), 600};
            SDL_SetClipRect(m_pScreen, &clip);
            SDL_FillRect(m_pScreen, nullptr, Rgb(0, 0, 0));
            g_pDesktop->Render();
            frames[direct] = Pixels();
        }
        SDL_SetClipRect(m_pScreen, nullptr);
        EXPECT_NE(game.View().GetPanelPicture().m_pPicture, nullptr) << what;
        for (size_t i = 0; i < frames[0].size(); ++i)
            if (static_cast<int>(i % m_pScreen->w) != m_pScreen->w - 1 &&
                frames[0][i] != frames[1][i]) {
                ADD_FAILURE() << what << ": pixel (" << i % m_pScreen->w << ", " << i / m_pScreen->w
                              << ") is " << std::hex << frames[0][i] << " from the panel picture, "
                              << frames[1][i] << " drawn directly";
                return;
            }
    };

    for (int tile = 4; tile <= 96 && !HasFailure(); tile += 7) {
        std::unique_ptr<CTileSet> set = GeneratedTileSet(tile);
        const int fitColumns = std::min(BOARD_SIZE, std::max(5, (800 - PANEL_WIDTH - 16) / tile));
        const int fitRows = std::min(BOARD_SIZE, std::max(5, (600 - 32) / tile));
        const bool large = tile % 3 == 0;
        const int columns = large ? std::min(BOARD_SIZE, fitColumns + 4) : fitColumns / 2 + 2;
        const int rows = large ? std::min(BOARD_SIZE, fitRows + 3) : fitRows / 2 + 2;
        const std::string level = GeneratedLevel(rng, columns, rows);
        TestGame game(level);
        ASSERT_TRUE(game->m_bOpaque);
        game->View().UseTileSet(set.get());
        game->View().AdoptPanelImage(copy(panel));
        g_pDesktop->AddChild(game.Get());
        const std::string what = "tile " + std::to_string(tile) + ", " + std::to_string(columns) +
                                 " by " + std::to_string(rows);
        game->Move(1, 0);
        game->Move(0, 1);
        sameAsCleared(*game, what);
        samePanel(*game, what);
        game->View().SetShadows(false);
        sameAsCleared(*game, what + ", shadows off");
        game->View().SetShadows(true);
        if (tile == 4 || tile == 53) {
            game->View().AdoptPanelImage(copy(keyedPanel));
            sameAsCleared(*game, what + ", a keyed panel picture");
            game->View().AdoptPanelImage(copy(shortPanel));
            sameAsCleared(*game, what + ", a short panel picture");
            game->View().AdoptPanelImage(nullptr);
            sameAsCleared(*game, what + ", no panel picture");
            game->View().AdoptPanelImage(copy(panel));
            // A level list given, no level started yet.
            game->AdoptLevelList(ReadOneLevel(level));
            ASSERT_EQ(game->GetLevel(), -1);
            sameAsCleared(*game, what + ", no level");
            // The same walls with the crates on their goals, solved by a move; waiting for SPACE.
            game->AdoptLevelList(ReadOneLevel(WithCratesOnGoals(level)));
            game->StartLevel(0);
            game->View().UseTileSet(set.get());
            game->Move(1, 0);
            ASSERT_TRUE(game->IsLevelFinished() && !game->IsAdvancing()) << what;
            sameAsCleared(*game, what + ", finished");
            game->View().AdoptAboutImage(KeyedSheet(1, 1, 320, 240, 7));
            sameAsCleared(*game, what + ", about");
            game->ShowAbout(false);
            game->StartLevel(0);
            game->View().UseTileSet(nullptr);
            sameAsCleared(*game, what + ", no tile set");
        }
        g_pDesktop->m_Children.clear();
    }

    SDL_FreeSurface(shortPanel);
    SDL_FreeSurface(keyedPanel);
    SDL_FreeSurface(panel);
    delete g_pDesktop;  // with its font; the screen stays SDL's
    g_pDesktop = nullptr;
}

// The board's view at any item size: the tile of a level's first view, zoom between the theme's
// sizes, a board larger than its view scrolled with the keeper, and the pointer on a scrolled
// board. No pictures: tile sets of bare sizes, as the pointer tests use.
#include "support/BoardFixture.h"
#include "support/PointerFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// An open room of width by height cells, walls around, the keeper at (x, y); a crate right of the
// keeper with crate, else in the top-right corner; its goal in the bottom-left corner.
std::string Room(int width, int height, int x, int y, bool crate = false)
{
    std::vector<std::string> rows(height, "#" + std::string(width - 2, ' ') + "#");
    rows.front() = rows.back() = std::string(width, '#');
    rows[y][x] = '@';
    rows[crate ? y : 1][crate ? x + 1 : width - 2] = '$';
    rows[height - 2][1] = '.';
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

// The theme's sizes 4, 8, 15, 32 and 64 (15 the readable one), the first level started with them.
void UseSizes(TestGame& game)
{
    for (int size : {4, 8, 15, 32, 64})
        game.UseTileSize(size);
    game->StartLevel(0);
}

// Where the keeper's cell lies in the item.
void KeeperAt(const CHaulix& game, int* x, int* y)
{
    const BoardPlace place = game.GetBoardPlace();
    *x = place.m_nLeft + game.Session().PlayerX() * place.m_nTile;
    *y = place.m_nTop + game.Session().PlayerY() * place.m_nTile;
}

}  // namespace

TEST(BoardPlace, ScrollMovesTheBoardOnlyWhereItDoesNotFitAndHoldsItsEnds)
{
    struct Case {
        const char* name;
        int columns, rows, tile, scrollX, scrollY;
        int left, top;
    } cases[] = {
        // 800 by 600: a view of 660 by 577 pixels.
        {"FitsScrollIgnored", 5, 4, 32, 100, -100, 250, 224},
        {"WiderThanTheViewUnscrolled", 30, 4, 32, 0, 0, 0, 224},
        {"ScrolledAlong", 30, 4, 32, 100, 0, -100, 224},
        // No more than the frame's 16 pixels empty before the first cell or after the last.
        {"HeldAtTheFirstCellsFrame", 30, 4, 32, -50, 0, 16, 224},
        {"HeldAtTheLastCellsFrame", 30, 4, 32, 1000, 0, 660 - 960 - 16, 224},
        {"TallerThanTheView", 5, 40, 32, 0, 300, 250, -300},
        // Fits without its frame only: the frame's width of play either way.
        {"BoardFitsFrameDoesNot", 20, 4, 33, 5, 0, -5, 222},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardPlace place =
            CBoardView::PlaceBoard(c.tile, c.columns, c.rows, 800, 600, c.scrollX, c.scrollY);
        EXPECT_EQ(place.m_nLeft, c.left);
        EXPECT_EQ(place.m_nTop, c.top);
        EXPECT_EQ(place.m_nViewWidth, 660);
        EXPECT_EQ(place.m_nViewHeight, 577);
    }
}

TEST(BoardView, FirstViewIsTheFittedTileOrTheReadableOneCentredOnTheKeeper)
{
    struct Case {
        const char* name;
        int columns, rows, keeperX, keeperY;
        int tile;
        bool scrolls;
    } cases[] = {
        {"SmallLevelFitted", 8, 5, 2, 2, 64, false},
        {"FittedAtTheReadableSize", 40, 20, 20, 10, 15, false},
        {"FittedBelowItGetsTheReadableSize", 60, 30, 30, 15, 15, true},
        {"HundredBySixtyAtTheReadableSize", 100, 60, 50, 30, 15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(Room(c.columns, c.rows, c.keeperX, c.keeperY));
        UseSizes(game);
        EXPECT_EQ(game->View().GetTile(), c.tile);
        EXPECT_FALSE(game->View().IsZoomed());
        const BoardPlace place = game->GetBoardPlace();
        EXPECT_EQ(c.columns * c.tile + c.tile / 2 * 2 > 660, c.scrolls);
        if (c.scrolls) {
            // The keeper's cell in the middle of the 660 pixels of the view's width.
            int x, y;
            KeeperAt(*game, &x, &y);
            EXPECT_EQ(x, 330 - c.tile / 2);
        }
        EXPECT_EQ(place.m_nTile, c.tile);
    }
    // A theme of sizes all above the readable one: its smallest is the readable one.
    TestGame game(Room(100, 60, 50, 30));
    for (int size : {20, 40})
        game.UseTileSize(size);
    game->StartLevel(0);
    EXPECT_EQ(game->View().GetTile(), 20);
}

// The keeper walks to the right end of a 100-column room and back, a frame after each step: his
// cell stays three cells inside the view while the board can scroll, and the board's frame ends
// at the view's edge when it cannot.
TEST(BoardView, TheViewKeepsTheKeeperThreeCellsInside)
{
    TestGame game(Room(100, 60, 1, 30));
    UseSizes(game);
    ASSERT_EQ(game->View().GetTile(), 15);
    const int margin = FOLLOW_MARGIN * 15;
    for (int dx : {1, -1})
        for (int step = 0; step < 98; ++step) {
            game->Move(dx, 0);
            game->OnUpdate(0.01f);
            int x, y;
            KeeperAt(*game, &x, &y);
            const BoardPlace place = game->GetBoardPlace();
            const int keeper = game->Session().PlayerX();
            SCOPED_TRACE("keeper at column " + std::to_string(keeper));
            const bool boardStart = place.m_nLeft == 7, boardEnd = place.m_nLeft == 660 - 1500 - 7;
            EXPECT_TRUE(x >= margin || boardStart) << x;
            EXPECT_TRUE(x + 15 <= 660 - margin || boardEnd) << x;
            EXPECT_GE(place.m_nLeft, 660 - 1500 - 7);
            EXPECT_LE(place.m_nLeft, 7);
        }
    EXPECT_EQ(game->Session().PlayerX(), 1);
    EXPECT_EQ(game->GetBoardPlace().m_nLeft, 7);
}

TEST(BoardView, ZoomStepsThroughTheThemesSizesAndKeepsTheKeeperInPlace)
{
    TestGame game(Room(100, 60, 50, 30));
    UseSizes(game);
    ASSERT_EQ(game->View().GetTile(), 15);
    int x0, y0;
    KeeperAt(*game, &x0, &y0);
    struct Step {
        SDLKey key;
        int tile;
    } steps[] = {{SDLK_EQUALS, 32},   {SDLK_PLUS, 64},  {SDLK_KP_PLUS, 64}, {SDLK_MINUS, 32},
                 {SDLK_KP_MINUS, 15}, {SDLK_MINUS, 8},  {SDLK_MINUS, 4},    {SDLK_MINUS, 4}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tile);
        EXPECT_TRUE(game.PressKey(step.key));
        EXPECT_EQ(game->View().GetTile(), step.tile);
        EXPECT_TRUE(game->View().IsZoomed());
        if (step.tile >= 15) {
            // The point at the keeper's cell centre stays in his cell, the board being large
            // enough.
            int x, y;
            KeeperAt(*game, &x, &y);
            EXPECT_TRUE(x <= x0 + 7 && x0 + 7 < x + step.tile) << x;
            EXPECT_TRUE(y <= y0 + 7 && y0 + 7 < y + step.tile) << y;
        }
    }
    // Zoomed all the way out, the whole level with its frame is in view.
    const BoardPlace place = game->GetBoardPlace();
    EXPECT_GE(place.m_nLeft - 2, 0);
    EXPECT_GE(place.m_nTop - 2, 0);
    EXPECT_LE(place.m_nLeft + 100 * 4 + 2, 660);
    EXPECT_LE(place.m_nTop + 60 * 4 + 2, 577);
}

TEST(BoardView, ResizeChoosesTheTileAgainUnlessZoomedAndANewLevelDropsTheZoom)
{
    TestGame game(LevelFileText{"1\n" + Room(8, 5, 2, 2) + "~\n2\n" + Room(8, 5, 3, 2) + "~\n"});
    for (int size : {8, 15, 32, 64, 96})
        game.UseTileSize(size);
    game->StartLevel(0);
    ASSERT_EQ(game->View().GetTile(), 64);
    game->Resize(1920, 1080);
    EXPECT_EQ(game->View().GetTile(), 96);
    game->Resize(640, 480);
    EXPECT_EQ(game->View().GetTile(), 32);
    EXPECT_TRUE(game.PressKey(SDLK_PLUS));
    EXPECT_EQ(game->View().GetTile(), 64);
    game->Resize(800, 600);
    EXPECT_EQ(game->View().GetTile(), 64) << "the zoom holds through a resize";
    game->Resize(1920, 1080);
    EXPECT_EQ(game->View().GetTile(), 64);
    game->StartLevel(1);
    EXPECT_FALSE(game->View().IsZoomed());
    EXPECT_EQ(game->View().GetTile(), 96);
}

class ScrolledPointerTest : public PointerFixture {
protected:
    // Points at the middle of cell (x, y) as the board lies now.
    static void PointAtCell(TestGame& game, int x, int y)
    {
        const BoardPlace place = game->GetBoardPlace();
        game->OnMouseMove(place.m_nLeft + x * place.m_nTile + place.m_nTile / 2,
                          place.m_nTop + y * place.m_nTile + place.m_nTile / 2, 0, 0);
    }
};

// On a scrolled board the hovered cell is the one drawn under the pointer; a click there walks to
// it; the board lying on under the panel and the status bar is not under the pointer there.
TEST_F(ScrolledPointerTest, AClickOnAScrolledBoardWalksToTheClickedCell)
{
    TestGame game(Room(100, 60, 50, 30));
    UseSizes(game);
    game.SetPointerInside(true);
    ASSERT_LT(game->GetBoardPlace().m_nLeft, 0);
    ASSERT_LT(game->GetBoardPlace().m_nTop, 0);
    PointAtCell(game, 40, 25);
    Frame(game, 0, false);
    EXPECT_EQ(game->Pointer().HoverX(), 40);
    EXPECT_EQ(game->Pointer().HoverY(), 25);
    Frame(game, 0, true);
    for (int frame = 0; frame < 100 && game->Pointer().IsWalking(); ++frame)
        Frame(game, WALK_STEP_SECONDS, false);
    EXPECT_EQ(game->Session().PlayerX(), 40);
    EXPECT_EQ(game->Session().PlayerY(), 25);

    // Cells of the board lie under the panel and the status bar, but are not pointed at there.
    const BoardPlace place = game->GetBoardPlace();
    ASSERT_GT(place.m_nLeft + 100 * place.m_nTile, 800);
    for (const auto& at : {std::make_pair(700, 300), std::make_pair(300, 590)}) {
        game->OnMouseMove(at.first, at.second, 0, 0);
        Frame(game, 0, false);
        EXPECT_EQ(game->Pointer().HoverX(), -1) << at.first << ", " << at.second;
    }
}

TEST_F(ScrolledPointerTest, CtrlWheelZoomsAboutThePointer)
{
    TestGame game(Room(100, 60, 50, 30));
    UseSizes(game);
    game.SetPointerInside(true);
    PointAtCell(game, 45, 28);
    const SDLMod before = SDL_GetModState();
    SDL_SetModState(KMOD_NONE);
    EXPECT_TRUE(game->OnMouseDown(SDL_BUTTON_WHEELUP));
    EXPECT_EQ(game->View().GetTile(), 15) << "the wheel alone does not zoom";
    SDL_SetModState(KMOD_LCTRL);
    EXPECT_TRUE(game->OnMouseDown(SDL_BUTTON_WHEELUP));
    EXPECT_EQ(game->View().GetTile(), 32);
    Frame(game, 0, false);
    EXPECT_EQ(game->Pointer().HoverX(), 45) << "the cell under the pointer stays under it";
    EXPECT_EQ(game->Pointer().HoverY(), 28);
    EXPECT_TRUE(game->OnMouseDown(SDL_BUTTON_WHEELDOWN));
    EXPECT_EQ(game->View().GetTile(), 15);
    SDL_SetModState(before);
}

// A crate dragged to the view's edge goes on as the view follows it, at walking pace: the board
// moving under the held pointer brings the next cell under it one step time after the other.
TEST_F(ScrolledPointerTest, ADraggedCrateLeadsTheViewAtWalkingPace)
{
    TestGame game(Room(100, 5, 40, 2, true));
    UseSizes(game);
    ASSERT_EQ(game->View().GetTile(), 15);
    game.SetPointerInside(true);
    PointAtCell(game, 41, 2);
    Frame(game, 0, true);
    ASSERT_TRUE(game->Pointer().IsGrabbing());
    // To the last cell wholly in the view's width.
    const BoardPlace place = game->GetBoardPlace();
    const int edge = (660 - place.m_nLeft) / 15 - 1;
    PointAtCell(game, edge, 2);
    Frame(game, 0, true);
    EXPECT_EQ(game->Pointer().GrabX(), edge);
    const int pushes = game->Session().Pushes();
    // Held there for twenty step times: at most one cell's scroll, and so one push, each.
    for (int frame = 0; frame < 20; ++frame) {
        const int scroll = game->View().ScrollX();
        Frame(game, WALK_STEP_SECONDS, true);
        EXPECT_LE(game->View().ScrollX() - scroll, 15);
    }
    EXPECT_GT(game->Session().Pushes(), pushes + 10);
    EXPECT_LE(game->Session().Pushes(), pushes + 21);
}

// The pointer work: the hovered cell, the distance search and the path built from it, walking,
// grabbing and dragging a crate.
#include "support/BoardFixture.h"
#include "support/PointerFixture.h"
#include "toolkit/Desktop.h"
#include "haulix/Haulix.h"
#include "base/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <random>
#include <string>
#include <vector>

namespace {

const int TILE = POINTER_TILE;

// A walk along row 1 from (1, 1); the crate off its goal keeps the level unsolved.
const char* const CORRIDOR = "#########\n"
                             "#@      #\n"
                             "###$.####\n"
                             "#########\n";

std::string PathText(const CHaulix& game)
{
    std::string text;
    for (const PathStep& step : game.Pointer().Path()) {
        if (step.m_nDX == -1 && step.m_nDY == 0)
            text += 'l';
        else if (step.m_nDX == 1 && step.m_nDY == 0)
            text += 'r';
        else if (step.m_nDX == 0 && step.m_nDY == -1)
            text += 'u';
        else if (step.m_nDX == 0 && step.m_nDY == 1)
            text += 'd';
        else
            text += '?';
    }
    return text;
}

// Makes the moves of a string of l, u, r, d.
void Play(CHaulix& game, const std::string& moves)
{
    for (char c : moves)
        game.Move(c == 'l' ? -1 : (c == 'r' ? 1 : 0), c == 'u' ? -1 : (c == 'd' ? 1 : 0));
}

// The distance map as the plain recursive relaxation computes it: a cell takes d when it is on the
// level, floor or goal, and holds more than d; the player's cell is not searched beyond.
void RelaxDepthFirst(const CHaulix& game, std::vector<int>& map, int x, int y, int d)
{
    if (x < 0 || y < 0 || x >= game.Session().Width() || y >= game.Session().Height())
        return;
    const unsigned char code = game.Session().Cell(x, y);
    if (code != CELL_FLOOR && code != CELL_GOAL)
        return;
    int& stored = map[x * BOARD_SIZE + y];
    if (stored <= d)
        return;
    stored = d;
    if (x == game.Session().PlayerX() && y == game.Session().PlayerY())
        return;
    RelaxDepthFirst(game, map, x - 1, y, d + 1);
    RelaxDepthFirst(game, map, x + 1, y, d + 1);
    RelaxDepthFirst(game, map, x, y - 1, d + 1);
    RelaxDepthFirst(game, map, x, y + 1, d + 1);
}

struct ReferenceJob {
    const CHaulix* game;
    int x, y;
    std::vector<int> map;
};

void* RunReference(void* arg)
{
    ReferenceJob* job = static_cast<ReferenceJob*>(arg);
    RelaxDepthFirst(*job->game, job->map, job->x, job->y, 0);
    return nullptr;
}

// The recursion nests as deep as the longest walk on the board (thousands of cells on a large
// open one), so it runs on a thread with a stack far larger than the default.
std::vector<int> ReferenceDistances(const CHaulix& game, int x, int y)
{
    ReferenceJob job{&game, x, y, std::vector<int>(BOARD_SIZE * BOARD_SIZE, DISTANCE_UNREACHED)};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 512u << 20);
    pthread_t thread;
    const int created = pthread_create(&thread, &attributes, RunReference, &job);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(created, 0);
    if (created == 0)
        pthread_join(thread, nullptr);
    return job.map;
}

// A board of width by height cells with walls at random (wallPercent of them), a few crates on
// floor with as many goals, and the player on a free cell; the middle cell stays floor, for the
// search to start there. The same seed gives the same board.
std::string RandomRows(unsigned seed, int width, int height, int wallPercent)
{
    std::mt19937 random(seed);
    std::vector<std::string> rows(static_cast<size_t>(height),
                                  std::string(static_cast<size_t>(width), ' '));
    for (std::string& row : rows)
        for (char& c : row)
            if (static_cast<int>(random() % 100) < wallPercent)
                c = '#';
    char& middle = rows[static_cast<size_t>(height / 2)][static_cast<size_t>(width / 2)];
    middle = ' ';
    auto freeCell = [&]() -> char& {
        for (;;) {
            char& c = rows[random() % height][random() % width];
            if (c == ' ' && &c != &middle)
                return c;
        }
    };
    for (int i = 0; i < 5; ++i) {
        freeCell() = '$';
        freeCell() = '.';
    }
    freeCell() = '@';
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

std::string OpenRows(int width, int height, int playerX, int playerY)
{
    std::string text;
    for (int y = 0; y < height; ++y) {
        std::string row(static_cast<size_t>(width), ' ');
        if (y == playerY)
            row[static_cast<size_t>(playerX)] = '@';
        text += row + "\n";
    }
    return text;
}

// The pointer fixture, with a grab.
class PointerTest : public PointerFixture {
protected:
    // Grabs the crate at (x, y), which must be next to the player.
    static void Grab(TestGame& game, int x, int y)
    {
        PointAt(game, x, y);
        Frame(game, 0, false);
        Frame(game, 0, true);
        EXPECT_EQ(game->Pointer().GrabX(), x);
        EXPECT_EQ(game->Pointer().GrabY(), y);
    }
};

}  // namespace

// ---- The board's origin and the hovered cell ----

TEST(PointerOrigin, CentresTheBoardLeftOfThePanel)
{
    struct Case {
        const char* name;
        int itemWidth, itemHeight, boardWidth, boardHeight, tile;
        int ox, oy;
    } cases[] = {
        // Centred in the area left of the 140-pixel panel and above the 23-pixel status bar.
        {"Centred", 800, 600, 5, 4, 32, 250, 224},
        {"HalvesTruncate", 801, 601, 3, 3, 5, 323, 281},
        {"FillsTheWidthExactly", 800, 600, 20, 10, 33, 0, 123},
        {"FillsTheHeightExactly", 800, 600, 10, 577, 1, 325, 0},
        {"TooLargeClampsToZero", 800, 600, 30, 20, 32, 0, 0},
        {"ItemNarrowerThanThePanel", 100, 600, 2, 2, 16, 0, 272},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardPlace place =
            CBoardView::PlaceBoard(c.tile, c.boardWidth, c.boardHeight, c.itemWidth, c.itemHeight);
        EXPECT_EQ(place.m_nLeft, c.ox);
        EXPECT_EQ(place.m_nTop, c.oy);
        EXPECT_EQ(place.m_nTile, c.tile);
    }
}

TEST_F(PointerTest, HoveredCellFromPointerAtTheBoardsEdges)
{
    // 5 by 4 cells of 32 pixels on the 800 by 600 item: the board covers (250, 224) to (409, 351).
    const char* rows = "#####\n"
                       "#@  #\n"
                       "#   #\n"
                       "#####\n";
    struct Case {
        const char* name;
        int x, y;
        bool inside, finished;
        int hoverX, hoverY;
    } cases[] = {
        {"Origin", 250, 224, true, false, 0, 0},
        {"LastPixelOfFirstCell", 281, 255, true, false, 0, 0},
        {"FirstPixelOfSecondColumn", 282, 224, true, false, 1, 0},
        {"FirstPixelOfSecondRow", 250, 256, true, false, 0, 1},
        {"BottomRightPixel", 409, 351, true, false, 4, 3},
        {"LeftOfTheBoard", 249, 300, true, false, -1, -1},
        {"RightOfTheBoard", 410, 300, true, false, -1, -1},
        {"AboveTheBoard", 300, 223, true, false, -1, -1},
        {"BelowTheBoard", 300, 352, true, false, -1, -1},
        {"OverThePanel", 700, 300, true, false, -1, -1},
        {"PointerNotOverTheItem", 300, 300, false, false, -1, -1},
        {"LevelFinished", 300, 300, true, true, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(rows);
        Ready(game);
        if (c.finished)
            game->Move(1, 0);  // no crate off a goal: solved at the first move
        ASSERT_EQ(game->IsLevelFinished(), c.finished);
        PointAt(game, 3, 2);  // a cell hovered before, to see it dropped
        Frame(game, 0, false);
        game.SetPointerInside(c.inside);
        game->OnMouseMove(c.x, c.y, 0, 0);
        Frame(game, 0, false);
        EXPECT_EQ(game->Pointer().HoverX(), c.hoverX);
        EXPECT_EQ(game->Pointer().HoverY(), c.hoverY);
    }
}

TEST_F(PointerTest, LeavingTheBoardDropsThePath)
{
    TestGame game("#####\n"
                  "#@  #\n"
                  "#####\n");
    Ready(game);
    PointAt(game, 3, 1);
    Frame(game, 0, false);
    ASSERT_EQ(PathText(*game), "rr");
    game->OnMouseMove(700, 10, 0, 0);
    Frame(game, 0, false);
    EXPECT_EQ(PathText(*game), "");
    EXPECT_EQ(game->Pointer().GetDistance(3, 1), DISTANCE_UNREACHED);
}

// ---- Path search ----

TEST_F(PointerTest, PathAvoidsCratesAndWalls)
{
    struct Case {
        const char* name;
        const char* rows;
        int x, y;  // the hovered cell
        const char* path;
    } cases[] = {
        {"OnlyThroughACrate", "#######\n#@.$  #\n#######\n", 5, 1, ""},
        {"OnAWall", "#####\n#@  #\n#####\n", 4, 1, ""},
        {"OnACrate", "#####\n#@$.#\n#####\n", 2, 1, ""},
        {"OnAnUnknownCode", "#####\n#@ x#\n#####\n", 3, 1, ""},
        {"PastAnUnknownCode", "######\n#@x  #\n######\n", 4, 1, ""},
        {"PlayersOwnCell", "#####\n#@  #\n#####\n", 1, 1, ""},
        {"AroundACrate", "#####\n#@$ #\n#  .#\n#####\n", 3, 1, "drru"},
        {"OverAGoal", "######\n#@. $#\n######\n", 3, 1, "rr"},
        {"PastTheEndOfAShortRow", "####\n#@ #\n#\n####\n", 2, 2, "rd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(c.rows);
        Ready(game);
        const int x = game->Session().PlayerX(), y = game->Session().PlayerY();
        PointAt(game, c.x, c.y);
        Frame(game, 0, false);
        EXPECT_EQ(PathText(*game), c.path);
        // Holding the button walks the path, or with none only turns the player to face nowhere.
        // Refused by the wall, the keeper faces left; only where a crate keeps the level in play
        // (a level with no crate off a goal is solved at its first move attempt).
        const bool turned = strchr(c.rows, '$') != nullptr;
        if (turned) {
            game->Move(-1, 0);
            ASSERT_EQ(game->Session().Facing(), FACING_LEFT);
        }
        Frame(game, 0, true);
        Frame(game, 1, true);
        EXPECT_EQ(game->Session().Moves(), static_cast<int>(strlen(c.path)));
        if (c.path[0] == '\0') {
            if (turned) {
                EXPECT_EQ(game->Session().Facing(), FACING_NONE);
            }
            EXPECT_EQ(game->Session().PlayerX(), x);
            EXPECT_EQ(game->Session().PlayerY(), y);
        }
    }
}

TEST_F(PointerTest, ShortestWalkPrefersLeftRightUpDownFromThePlayersSide)
{
    struct Case {
        const char* name;
        const char* rows;
        int x, y;
        const char* path;
    } cases[] = {
        {"RightBeforeDown", "#######\n#@    #\n#     #\n#     #\n#######\n", 3, 3, "rrdd"},
        {"LeftBeforeUp", "#######\n#     #\n#     #\n#    @#\n#######\n", 2, 1, "llluu"},
        {"RightBeforeUp", "#######\n#     #\n#     #\n#@    #\n#######\n", 3, 1, "rruu"},
        {"LeftBeforeDown", "#######\n#    @#\n#     #\n#     #\n#######\n", 2, 3, "llldd"},
        {"LeftBeforeRightAroundAPillar", "#####\n#   #\n# # #\n# @ #\n#####\n", 2, 1, "luur"},
        {"UpBeforeDownAroundAPillar", "#####\n#   #\n#@# #\n#   #\n#####\n", 3, 2, "urrd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(c.rows);
        Ready(game);
        PointAt(game, c.x, c.y);
        Frame(game, 0, false);
        EXPECT_EQ(PathText(*game), c.path);
    }
}

TEST(PointerDistances, SameMapAsDepthFirstRelaxation)
{
    struct Case {
        std::string name;
        std::string rows;
        int x, y;
    };
    std::vector<Case> cases = {
        {"RoomWithCrates", "########\n#  .   #\n# $$ @ #\n# .  $ #\n#   .  #\n########\n", 1, 1},
        {"PlayerSplitsACorridor", "#########\n#   @   #\n#########\n", 1, 1},
        {"PlayerInALoop", "#######\n#     #\n# ### #\n#  @  #\n#######\n", 1, 1},
        {"FromThePlayersCell", "######\n#    #\n# @  #\n######\n", 2, 2},
        {"FromAWall", "#####\n#@  #\n#####\n", 0, 0},
        {"FromACrate", "#####\n#@$.#\n#####\n", 2, 1},
        {"RowsOfDifferentLengths", "####\n#@ #\n#\n#\n# #######\n", 2, 1},
        {"NoWallsAround", "    \n @  \n    \n", 3, 2},
        {"OpenSixtyFour", OpenRows(64, 64, 10, 50), 63, 0},
        {"OpenSixtyFourPlayerInTheMiddle", OpenRows(64, 64, 32, 32), 0, 0},
    };
    for (unsigned seed = 1; seed <= 6; ++seed)
        cases.push_back(
            {"RandomMaze" + std::to_string(seed), RandomRows(seed, 48, 40, 30), 24, 20});
    cases.push_back({"RandomMazeLarge", RandomRows(99, 96, 96, 30), 48, 48});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(c.rows);
        ASSERT_GE(game->GetLevel(), 0);
        game->Pointer().ClearPath();
        game->Pointer().FloodDistances(game->Session(), c.x, c.y, 0);
        const std::vector<int> expected = ReferenceDistances(*game, c.x, c.y);
        int wrong = 0;
        for (int x = 0; x < BOARD_SIZE; ++x) {
            for (int y = 0; y < BOARD_SIZE; ++y) {
                if (game->Pointer().GetDistance(x, y) != expected[x * BOARD_SIZE + y] && wrong++ < 5)
                    ADD_FAILURE() << "cell (" << x << ", " << y << "): " << game->Pointer().GetDistance(x, y)
                                  << ", expected " << expected[x * BOARD_SIZE + y];
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PointerDistances, OpenBoardOf128By128)
{
    // No walls at all: every cell's distance is its Manhattan distance from the hovered cell; the
    // player in a corner is reached but lies on no other cell's shortest walk.
    TestGame game(OpenRows(128, 128, 127, 127));
    ASSERT_EQ(game->Session().Width(), 128);
    ASSERT_EQ(game->Session().Height(), 128);
    game->Pointer().ClearPath();
    game->Pointer().FloodDistances(game->Session(), 5, 70, 0);
    int wrong = 0;
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y)
            if (game->Pointer().GetDistance(x, y) != std::abs(x - 5) + std::abs(y - 70))
                ++wrong;
    EXPECT_EQ(wrong, 0);

    game->Pointer().BuildPath(game->Session());
    EXPECT_EQ(PathText(*game), std::string(122, 'l') + std::string(57, 'u'));
}

TEST(PointerDistances, StartDistanceOffsetsTheMap)
{
    TestGame game("######\n#@   #\n######\n");
    game->Pointer().ClearPath();
    game->Pointer().FloodDistances(game->Session(), 4, 1, 7);
    EXPECT_EQ(game->Pointer().GetDistance(4, 1), 7);
    EXPECT_EQ(game->Pointer().GetDistance(1, 1), 10);
    EXPECT_EQ(game->Pointer().GetDistance(0, 1), DISTANCE_UNREACHED);
}

TEST(PointerPath, BrokenMapFailsTheAssertion)
{
    TempDir dir;
    ResetLog();
    ChildResult result = RunInChild([] {
        // A map searched on one board, read with the keeper of another, who stands where the
        // search never came: no neighbour of his holds a distance one less than his.
        TestGame searched("######\n#@ # #\n######\n");
        TestGame other("######\n#  #@#\n######\n");
        CGamePointer& pointer = searched->Pointer();
        pointer.ClearPath();
        pointer.FloodDistances(searched->Session(), 2, 1, 0);
        pointer.BuildPath(other->Session());
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_NE(result.output.find("Assertion failed (0)"), std::string::npos) << result.output;
    ResetLog();
}

// ---- Walking ----

TEST_F(PointerTest, WalkStepsFallDueEveryStepTime)
{
    TestGame game(CORRIDOR);
    Ready(game);
    ClickAt(game, 7, 1);
    ASSERT_TRUE(game->Pointer().IsWalking());
    Frame(game, 0.02f, false);
    EXPECT_EQ(game->Session().Moves(), 0);
    Frame(game, 0.01f, false);
    EXPECT_EQ(game->Session().Moves(), 1);
    // A long frame makes the steps that fell due during it.
    Frame(game, 0.1f, false);
    EXPECT_EQ(game->Session().Moves(), 4);
    EXPECT_EQ(game->Session().PlayerX(), 5);
}

TEST_F(PointerTest, WalkContinuesAfterTheButtonIsReleased)
{
    TestGame game("########\n#@     #\n#  #   #\n#$.    #\n########\n");
    Ready(game);
    ClickAt(game, 6, 3);
    ASSERT_EQ(PathText(*game), "rrrrrdd");
    ASSERT_TRUE(game->Pointer().IsWalking());
    for (int frame = 0; frame < 20 && game->Pointer().IsWalking(); ++frame)
        Frame(game, 0.03f, false);
    EXPECT_FALSE(game->Pointer().IsWalking());
    EXPECT_EQ(game->Session().PlayerX(), 6);
    EXPECT_EQ(game->Session().PlayerY(), 3);
    EXPECT_EQ(game->Session().Moves(), 7);
    EXPECT_EQ(game->Session().Records().size(), 7u);
    EXPECT_TRUE(game->Pointer().Path().empty());
    EXPECT_EQ(game->Session().Facing(), 0);
    // With the pointer still on the same cell, no new walk starts.
    Frame(game, 0.03f, true);
    Frame(game, 0.03f, true);
    EXPECT_EQ(game->Session().Moves(), 7);
}

TEST_F(PointerTest, UndoDuringAWalkEndsItAndTheNextUpdateSearchesAgain)
{
    TestGame game(CORRIDOR);
    Ready(game);
    ClickAt(game, 6, 1);
    Frame(game, 0.03f, false);
    Frame(game, 0.03f, false);
    ASSERT_EQ(game->Session().PlayerX(), 3);
    EXPECT_TRUE(game.PressKey(SDLK_u));
    EXPECT_EQ(game->Session().PlayerX(), 2);
    EXPECT_EQ(game->Session().Moves(), 1);
    EXPECT_FALSE(game->Pointer().IsWalking()) << "the rest of the walk was found for the other position";
    EXPECT_TRUE(game->Pointer().Path().empty());
    Frame(game, 0.03f, false);
    EXPECT_EQ(game->Session().Moves(), 1);
    EXPECT_EQ(PathText(*game), "rrrr") << "searched again from the restored position";
    Frame(game, 0, true);
    for (int frame = 0; frame < 20 && game->Pointer().IsWalking(); ++frame)
        Frame(game, 0.03f, false);
    EXPECT_EQ(game->Session().PlayerX(), 6);
    EXPECT_EQ(game->Session().Moves(), 5);
}

TEST_F(PointerTest, AfterUndoRestartAndLevelChangesThePathStartsAtTheKeeper)
{
    // Two levels of one shape with the keeper at either end of row 1; the crate off its goal keeps
    // each in play. The pointer stays on (3, 1) throughout.
    const std::string left = "#######\n#@    #\n#$.   #\n#######\n";
    const std::string right = "#######\n#    @#\n#$.   #\n#######\n";
    const LevelFileText file{"1\n" + left + "~\n2\n" + right + "~\n"};
    struct Case {
        const char* name;
        int level;
        const char* moves;   // made before the pointer comes
        const char* before;  // the path shown before the key
        SDLKey key;
        const char* after;  // the path one update after the key
    } cases[] = {
        {"Undo", 0, "r", "r", SDLK_u, "rr"},
        {"Restart", 0, "r", "r", SDLK_r, "rr"},
        {"PreviousLevel", 1, "", "ll", SDLK_n, "rr"},
        {"NextLevel", 0, "", "rr", SDLK_m, "ll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(file);
        Ready(game);
        game->StartLevel(c.level);
        Play(*game, c.moves);
        PointAt(game, 3, 1);
        Frame(game, 0, false);
        ASSERT_EQ(PathText(*game), c.before);
        EXPECT_TRUE(game.PressKey(c.key));
        Frame(game, 0, false);
        Frame(game, 0, false);
        EXPECT_EQ(PathText(*game), c.after);
        EXPECT_EQ(game->Pointer().HoverX(), 3);
        // A click walks the fresh path to the pointer's cell and pushes nothing.
        Frame(game, 0, true);
        for (int frame = 0; frame < 20 && game->Pointer().IsWalking(); ++frame)
            Frame(game, 0.03f, false);
        EXPECT_EQ(game->Session().PlayerX(), 3);
        EXPECT_EQ(game->Session().PlayerY(), 1);
        EXPECT_EQ(game->Session().Pushes(), 0);
    }
}

TEST_F(PointerTest, APressReleasedWithinOneFrameWalks)
{
    TestGame game(CORRIDOR);
    Ready(game);
    PointAt(game, 7, 1);
    Frame(game, 0, false);
    ASSERT_EQ(PathText(*game), "rrrrrr");
    // A tap: press and release both before the next update, which sees the button up.
    EXPECT_TRUE(game->OnMouseDown(SDL_BUTTON_LEFT));
    Frame(game, 0, false);
    EXPECT_TRUE(game->Pointer().IsWalking());
    for (int frame = 0; frame < 20 && game->Pointer().IsWalking(); ++frame)
        Frame(game, 0.03f, false);
    EXPECT_EQ(game->Session().PlayerX(), 7);
    EXPECT_EQ(game->Session().Moves(), 6);
    // The press was seen once: the next update starts nothing more.
    PointAt(game, 2, 1);
    Frame(game, 0, false);
    Frame(game, 0, false);
    EXPECT_FALSE(game->Pointer().IsWalking());
    // Other buttons do not walk.
    EXPECT_TRUE(game->OnMouseDown(SDL_BUTTON_RIGHT));
    Frame(game, 0, false);
    EXPECT_FALSE(game->Pointer().IsWalking());
}

TEST_F(PointerTest, APressActsOnTheCellUnderItWhateverMotionCameWithIt)
{
    // The pointer hovered (2, 1) last frame; the press comes at (6, 1) before the next frame,
    // with its motion (a quick hand) or with none seen at all (a tap, a pointer that jumps).
    for (bool motionSeen : {true, false}) {
        SCOPED_TRACE(motionSeen ? "motion and press in one frame" : "a press without motion");
        TestGame game(CORRIDOR);
        Ready(game);
        g_pDesktop->AddChild(game.Get());
        PointAt(game, 2, 1);
        Frame(game, 0, false);
        ASSERT_EQ(PathText(*game), "r");
        const BoardPlace place = game->GetBoardPlace();
        SDL_Event event = {};
        event.button.x = static_cast<Uint16>(place.m_nLeft + 6 * POINTER_TILE + 3);
        event.button.y = static_cast<Uint16>(place.m_nTop + 1 * POINTER_TILE + 3);
        if (motionSeen) {
            g_pDesktop->SetMousePosition(event.button.x, event.button.y);
            g_pDesktop->TrackMouse(0, 0);
        }
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        g_pDesktop->DispatchEvent(&event, 0);
        event.type = SDL_MOUSEBUTTONUP;
        g_pDesktop->DispatchEvent(&event, 0);
        for (int frame = 0; frame < 20 && (frame == 0 || game->Pointer().IsWalking()); ++frame)
            Frame(game, 0.03f, false);
        EXPECT_EQ(game->Session().PlayerX(), 6);
        EXPECT_EQ(game->Session().Moves(), 5);
        g_pDesktop->m_Children.clear();  // the game belongs to the fixture
    }
}

TEST_F(PointerTest, TheClickThatClosesTheAboutScreenOrGoesOnDoesOnlyThat)
{
    // Level 0 is solved by one push right; level 1, of the same size, has a free row 1 for a walk.
    const LevelFileText file{"1\n#######\n#@$.  #\n#     #\n#######\n~\n"
                             "2\n#######\n#@   .#\n#$    #\n#######\n~\n"};
    struct Case {
        const char* name;
        bool about;  // else: the level is solved
    } cases[] = {{"AboutScreen", true}, {"SolvedLevel", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(file);
        Ready(game);
        if (c.about) {
            game->StartLevel(1);
            PointAt(game, 4, 1);
            Frame(game, 0, false);
            ASSERT_EQ(PathText(*game), "rrr");
            game->View().AdoptAboutImage(
                SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0, 0, 0, 0));
        } else {
            Play(*game, "r");
            ASSERT_TRUE(game->IsLevelFinished());
            PointAt(game, 4, 1);
        }
        g_pDesktop->m_nMouseButtons = 1;
        EXPECT_TRUE(game->OnMouseDown(SDL_BUTTON_LEFT));
        EXPECT_FALSE(game->View().IsAboutShown());
        for (int frame = 0; frame < 10; ++frame)
            Frame(game, 0.03f, true);
        EXPECT_EQ(game->GetLevel(), 1);
        EXPECT_EQ(game->Session().Moves(), 0) << "the held button did not walk";
        EXPECT_FALSE(game->Pointer().IsWalking());
        EXPECT_EQ(PathText(*game), "rrr") << "the path is shown";
        // Released and pressed again, the button walks as ever.
        Frame(game, 0, false);
        EXPECT_TRUE(game->OnMouseDown(SDL_BUTTON_LEFT));
        Frame(game, 0, true);
        EXPECT_TRUE(game->Pointer().IsWalking());
    }
}

TEST_F(PointerTest, WalkStandsStillWhileTheAboutScreenIsShown)
{
    TestGame game(CORRIDOR);
    Ready(game);
    ClickAt(game, 6, 1);
    Frame(game, 0.03f, false);
    ASSERT_EQ(game->Session().Moves(), 1);
    const float timer = game->Pointer().WalkTimer();

    game->View().AdoptAboutImage(SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0, 0, 0, 0));
    ASSERT_TRUE(game->View().IsAboutShown());
    Frame(game, 1.0f, true);
    Frame(game, 1.0f, false);
    EXPECT_EQ(game->Session().Moves(), 1);
    EXPECT_TRUE(game->Pointer().IsWalking());
    EXPECT_EQ(game->Pointer().WalkTimer(), timer);

    EXPECT_TRUE(game.PressKey(SDLK_SPACE));  // hides the about screen
    ASSERT_FALSE(game->View().IsAboutShown());
    for (int frame = 0; frame < 20 && game->Pointer().IsWalking(); ++frame)
        Frame(game, 0.03f, false);
    EXPECT_EQ(game->Session().PlayerX(), 6);
    EXPECT_EQ(game->Session().Moves(), 5);
}

// ---- Grabbing and dragging ----

TEST_F(PointerTest, GrabOnlyACrateNextToThePlayerWithTheButtonHeld)
{
    // The player at (4, 3); crates above (4, 2) and left (3, 3) of it, two cells right (6, 3) and
    // diagonally below (5, 4).
    const char* rows = "#########\n"
                       "#   .   #\n"
                       "#   $   #\n"
                       "#  $@ $ #\n"
                       "#    $  #\n"
                       "# ...   #\n"
                       "#########\n";
    struct Case {
        const char* name;
        int x, y;
        bool held;
        bool grabbed;
    } cases[] = {
        {"Above", 4, 2, true, true},
        {"Left", 3, 3, true, true},
        {"LeftButtonNotHeld", 3, 3, false, false},
        {"TwoCellsAway", 6, 3, true, false},
        {"Diagonal", 5, 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(rows);
        Ready(game);
        PointAt(game, c.x, c.y);
        Frame(game, 0, false);
        Frame(game, 0, c.held);
        EXPECT_EQ(game->Pointer().GrabX(), c.grabbed ? c.x : -1);
        EXPECT_EQ(game->Pointer().GrabY(), c.grabbed ? c.y : -1);
        // A crate under the pointer shows no path, so the held button starts no walk.
        EXPECT_TRUE(game->Pointer().Path().empty());
        EXPECT_EQ(game->Session().Moves(), 0);
    }
}

TEST_F(PointerTest, NoGrabWhileWalking)
{
    // The walk passes over (4, 1), next to the crate at (4, 2); the pointer on that crate with the
    // button held neither grabs it nor stops the walk.
    TestGame game("#######\n#@    #\n#   $ #\n#   . #\n#######\n");
    Ready(game);
    ClickAt(game, 5, 1);
    for (int frame = 0; frame < 3; ++frame)
        Frame(game, 0.03f, false);
    ASSERT_EQ(game->Session().PlayerX(), 4);
    PointAt(game, 4, 2);
    Frame(game, 0.001f, true);
    EXPECT_EQ(game->Pointer().GrabX(), -1);
    EXPECT_TRUE(game->Pointer().IsWalking());
    for (int frame = 0; frame < 20 && game->Pointer().IsWalking(); ++frame)
        Frame(game, 0.03f, false);
    EXPECT_EQ(game->Session().PlayerX(), 5);
    EXPECT_EQ(game->Session().Pushes(), 0);
}

TEST_F(PointerTest, DragTowardThePlayerOrOffTheLineDoesNothing)
{
    // Floor all around the player at (2, 2) and the crate at (3, 2), so a wrong move would show.
    const char* rows = "########\n"
                       "#      #\n"
                       "# @$  .#\n"
                       "#      #\n"
                       "########\n";
    struct Case {
        const char* name;
        int x, y;
    } cases[] = {
        {"OntoThePlayer", 2, 2},  {"BehindThePlayer", 1, 2},   {"DiagonallyAway", 4, 1},
        {"DiagonallyBack", 2, 3}, {"UpTheCratesColumn", 3, 1}, {"DownTheCratesColumn", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(rows);
        Ready(game);
        Grab(game, 3, 2);
        const std::string before = game.Board();
        PointAt(game, c.x, c.y);
        Frame(game, 0, true);
        EXPECT_EQ(game.Board(), before);
        EXPECT_EQ(game->Session().Moves(), 0);
        EXPECT_EQ(game->Pointer().GrabX(), 3);
        EXPECT_EQ(game->Pointer().GrabY(), 2);
    }
}

TEST_F(PointerTest, DragOfThreeCellsIsThreeUndoablePushes)
{
    TestGame game("########\n"
                  "#      #\n"
                  "#@$   .#\n"
                  "#      #\n"
                  "########\n");
    Ready(game);
    Grab(game, 2, 2);
    PointAt(game, 5, 2);
    Frame(game, 0, true);
    EXPECT_EQ(game.Board(), "########\n"
                            "#      #\n"
                            "#   @$.#\n"
                            "#      #\n"
                            "########\n");
    EXPECT_EQ(game->Session().Moves(), 3);
    EXPECT_EQ(game->Session().Pushes(), 3);
    ASSERT_EQ(game->Session().Records().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const UndoRecord& record = game->Session().Records()[static_cast<size_t>(i)];
        EXPECT_TRUE(record.m_bPush);
        EXPECT_EQ(record.m_nPlayerX, 1 + i);
        EXPECT_EQ(record.m_nCrateFromX, 2 + i);
        EXPECT_EQ(record.m_nCrateToX, 3 + i);
    }
    EXPECT_EQ(game->Pointer().GrabX(), 5);
    EXPECT_EQ(game->Pointer().GrabY(), 2);

    // One cell further puts the crate on the goal and solves the level.
    PointAt(game, 6, 2);
    Frame(game, 0, true);
    EXPECT_EQ(game->Session().Pushes(), 4);
    EXPECT_TRUE(game->IsLevelFinished());

    // Releasing the button drops the grab.
    Frame(game, 0, false);
    EXPECT_EQ(game->Pointer().GrabX(), -1);
    EXPECT_EQ(game->Pointer().GrabY(), -1);
}

TEST_F(PointerTest, DragStopsAtTheFirstRefusedPush)
{
    struct Case {
        const char* name;
        const char* rows;
        int x;  // the pointer's column, in the player's row
        const char* after;
        int pushes;
    } cases[] = {
        {"AnotherCrate", "##########\n#@$  $ ..#\n##########\n", 7,
         "##########\n#  @$$ ..#\n##########\n", 2},
        {"AWall", "#######\n#@$ #.#\n#######\n", 5, "#######\n# @$#.#\n#######\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(c.rows);
        Ready(game);
        const int row = game->Session().PlayerY();
        Grab(game, game->Session().PlayerX() + 1, row);
        PointAt(game, c.x, row);
        Frame(game, 0, true);
        EXPECT_EQ(game.Board(), c.after);
        EXPECT_EQ(game->Session().Pushes(), c.pushes);
        EXPECT_EQ(game->Session().Moves(), c.pushes);
    }
}

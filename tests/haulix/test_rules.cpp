// The board at level start (wall shaping, floor outside the level) and the rules of play: steps,
// pushes, the solved test, undo and the counters.
#include "core/Lurd.h"
#include "support/BoardFixture.h"
#include "haulix/Haulix.h"
#include "core/Level.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Plays a string of move attempts in LURD letters (the case is not looked at).
void Play(CHaulix* game, const std::string& moves)
{
    for (char m : moves) {
        LurdStep step;
        ASSERT_TRUE(ReadLurdLetter(m, &step)) << "bad move " << m;
        game->Move(step.m_nDX, step.m_nDY);
    }
}

std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

}  // namespace

// ---- The board at level start ----

TEST(Board, WallShapingMasks)
{
    struct Case {
        const char* name;
        const char* rows;
        int x, y;
        unsigned char code;
    } cases[] = {
        {"LoneWall", "   \n # \n   \n", 1, 1, 0x10},
        {"Surrounded", " # \n###\n # \n", 1, 1, 0x1f},
        {"WallBelowOnly", " # \n###\n # \n", 1, 0, 0x14},
        {"WallRightOnly", " # \n###\n # \n", 0, 1, 0x12},
        {"WallLeftOnly", " # \n###\n # \n", 2, 1, 0x18},
        {"WallAboveOnly", " # \n###\n # \n", 1, 2, 0x11},
        {"Horizontal", "###\n", 1, 0, 0x1a},
        {"Corner", "##\n#\n", 0, 0, 0x16},
        {"DiagonalIsNoNeighbour", "# \n #\n", 0, 0, 0x10},
        {"CrateIsNoNeighbour", "#$.\n", 0, 0, 0x10},
        {"UnknownCodeIsNoNeighbourAndStays", "#x\n", 1, 0, 'x'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(c.rows);
        EXPECT_EQ(game.Cell(c.x, c.y), c.code);
    }
}

TEST(Board, WallsAtTheBoardEdgeLookOnlyInside)
{
    // A 128 by 128 level framed by walls: the frame's corners and edges get no mask bit for the
    // outside, and nothing is read past the board.
    std::string rows = std::string(128, '#') + "\n";
    for (int i = 0; i < 126; ++i)
        rows += "#" + Spaces(126) + "#\n";
    rows += std::string(128, '#') + "\n";
    TestGame game(rows);
    ASSERT_EQ(game->m_nBoardWidth, 128);
    ASSERT_EQ(game->m_nBoardHeight, 128);
    EXPECT_EQ(game.Cell(0, 0), 0x16);
    EXPECT_EQ(game.Cell(127, 0), 0x1c);
    EXPECT_EQ(game.Cell(0, 127), 0x13);
    EXPECT_EQ(game.Cell(127, 127), 0x19);
    EXPECT_EQ(game.Cell(64, 0), 0x1a);
    EXPECT_EQ(game.Cell(127, 64) == 0x15 || game.Cell(127, 64) == CELL_WALL_ALT, true);
}

TEST(Board, OnlyStraightVerticalPiecesGetDecorated)
{
    // Shaped codes of every wall of this level; 0x15 may show as the decorated piece instead.
    const char* rows = "#####\n"
                       "#   #\n"
                       "# # #\n"
                       "# # #\n"
                       "#   #\n"
                       "#####\n";
    TestGame game(rows);
    unsigned char shaped[5][6];
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 6; ++y)
            shaped[x][y] = game.Cell(x, y) == CELL_WALL_ALT ? 0x15 : game.Cell(x, y);
    EXPECT_EQ(shaped[0][2], 0x15);
    EXPECT_EQ(shaped[2][2], 0x14);

    int decorated = 0;
    for (int restart = 0; restart < 2000; ++restart) {
        game->StartLevel(0);
        for (int x = 0; x < 5; ++x) {
            for (int y = 0; y < 6; ++y) {
                const unsigned char code = game.Cell(x, y);
                if (code == CELL_WALL_ALT) {
                    EXPECT_EQ(shaped[x][y], 0x15) << x << "," << y;
                    ++decorated;
                } else {
                    EXPECT_EQ(code, shaped[x][y]) << x << "," << y;
                }
            }
        }
    }
    // Eight straight pieces, each decorated one time in 35.
    EXPECT_GT(decorated, 0);
    EXPECT_LT(decorated, 2000 * 8 / 4);
}

TEST(Board, OutsideTheLevelNothingMovesAndShorterRowsLeaveFloor)
{
    // A large level first, so that a smaller one has to clear what it left behind.
    std::string big = "1\n";
    for (int i = 0; i < 100; ++i)
        big += std::string(100, '#') + "\n";
    big += "~\n2\n#####\n#@$.\n##\n~\n";
    TestGame game(LevelFileText{big});
    ASSERT_EQ(game->GetLevelCount(), 2);
    game->StartLevel(1);
    EXPECT_EQ(game->m_nBoardWidth, 5);
    EXPECT_EQ(game->m_nBoardHeight, 3);
    EXPECT_EQ(game.Board(), "#####\n"
                            "#@$. \n"
                            "##   \n");
    int notOutside = 0;
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y)
            if ((x >= 5 || y >= 3) && game.Cell(x, y) != CELL_OUTSIDE)
                ++notOutside;
    EXPECT_EQ(notOutside, 0);
    EXPECT_EQ(game.Cell(4, 1), CELL_FLOOR);
    EXPECT_EQ(game.Cell(2, 2), CELL_FLOOR);
}

TEST(Board, StartLevelResetsTheLevelState)
{
    TestGame game("#@$ .#\n");
    Play(game.Get(), "rr");
    game->m_nHoverX = 3;
    game->m_nHoverY = 0;
    game->m_bAboutShown = true;
    game->m_bShadows = false;
    game->m_bLevelFinished = true;
    game->m_bAdvanceLevel = true;
    game->m_nGrabX = 2;
    game->m_Path.push_back({1, 0});
    game->m_bWalking = true;
    game->StartLevel(0);
    EXPECT_EQ(game.Board(), "#@$ .#\n");
    EXPECT_EQ(game->m_nMoves, 0);
    EXPECT_EQ(game->m_nPushes, 0);
    EXPECT_TRUE(game->m_UndoStack.empty());
    EXPECT_EQ(game->m_nFacing, 0);
    EXPECT_EQ(game->m_fPushPoseTimer, 0);
    EXPECT_FALSE(game->m_bLevelFinished);
    EXPECT_FALSE(game->m_bAdvanceLevel);
    EXPECT_TRUE(game->m_Path.empty());
    EXPECT_FALSE(game->m_bWalking);
    EXPECT_EQ(game->m_nGrabX, -1);
    EXPECT_TRUE(game->m_bGrabArmed);
    EXPECT_EQ(game->m_nHoverX, -1) << "the next update searches a path on the new board";
    EXPECT_EQ(game->m_nHoverY, -1);
    // Left as they were.
    EXPECT_TRUE(game->m_bAboutShown);
    EXPECT_FALSE(game->m_bShadows);
}

TEST(Board, DeletingWithoutDestroyEndsTheProgram)
{
    ChildResult result = RunInChild([] {
        CHaulix* game = new CHaulix;
        game->m_pLevelManager = new CLevelManager;
        delete game;
        return 0;
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_NE(result.output.find("!m_pLevelManager"), std::string::npos) << result.output;
}

// ---- Moves and pushes ----

TEST(Rules, OneMoveAttempt)
{
    struct Case {
        const char* name;
        std::string rows;
        const char* moves;
        std::string after;
        int moveCount, pushCount, facing;
        bool pose, finished;
    } cases[] = {
        {"Step", "#@ $.#\n", "r", "# @$.#\n", 1, 0, 2, false, false},
        {"StepOntoGoal", "#@.$#\n", "r", "# +$#\n", 1, 0, 2, false, false},
        {"Push", "#@$ .#\n", "r", "# @$.#\n", 1, 1, 2, true, false},
        {"PushOntoGoal", "#@$.$ .#\n", "r", "# @*$ .#\n", 1, 1, 2, true, false},
        {"PushOffGoal", "#@* $.#\n", "r", "# +$$.#\n", 1, 1, 2, true, false},
        {"PushUp", "#.#\n# #\n#$#\n#@#\n", "u", "#.#\n#$#\n#@#\n# #\n", 1, 1, 1, true, false},
        {"TwoCratesInARow", "#@$$ ..#\n", "r", "#@$$ ..#\n", 0, 0, 2, true, false},
        {"CrateAgainstWall", "#.@$#\n", "r", "#.@$#\n", 0, 0, 2, true, false},
        {"CrateAgainstUnknownCode", "#@$x.#\n", "r", "#@$?.#\n", 0, 0, 2, true, false},
        {"Wall", "#@$.#\n", "l", "#@$.#\n", 0, 0, 4, true, false},
        {"UnknownCode", "#@x$.#\n", "r", "#@?$.#\n", 0, 0, 2, true, false},
        {"CrateAtBoardEdge", "." + Spaces(125) + "@$\n", "r", "." + Spaces(125) + "@$\n", 0, 0, 2,
         true, false},
        {"LastCrateSolves", "#@$.#\n", "r", "# @*#\n", 1, 1, 2, true, true},
        {"SolvedAtFirstAttemptEvenIntoWall", "#@*#\n", "l", "#@*#\n", 0, 0, 4, true, true},
        {"NoCratesSolvedAtFirstAttempt", "#@ #\n", "r", "# @#\n", 1, 0, 2, false, true},
        // Outside the level's rectangle acts as wall: an open level keeps keeper and crates in.
        {"KeeperAtTheRectanglesEdge", "#.@\n#$ \n", "r", "#.@\n#$ \n", 0, 0, 2, true, false},
        {"KeeperBelowTheLastRow", "#.$\n#@ \n", "d", "#.$\n#@ \n", 0, 0, 3, true, false},
        {"CrateAtTheRectanglesEdge", "#.@$\n", "r", "#.@$\n", 0, 0, 2, true, false},
        {"ShorterRowLeavesFloorInside", "#.$@\n# \n", "dl", "#.$ \n# @ \n", 2, 0, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(c.rows);
        ASSERT_EQ(game->GetLevelCount(), 1);
        EXPECT_FALSE(game->m_bLevelFinished);
        Play(game.Get(), c.moves);
        EXPECT_EQ(game.Board(), c.after);
        EXPECT_EQ(game->m_nMoves, c.moveCount);
        EXPECT_EQ(game->m_nPushes, c.pushCount);
        EXPECT_EQ(game->m_nFacing, c.facing);
        EXPECT_EQ(game->m_fPushPoseTimer > 0, c.pose);
        EXPECT_EQ(game->m_bLevelFinished, c.finished);
        EXPECT_EQ(game->m_UndoStack.size(), static_cast<size_t>(c.moveCount));
    }
}

TEST(Rules, StepOverTheBoardEdgeOnlyTurns)
{
    // Levels without crates: any attempt that passes the edge test would solve them.
    struct Case {
        const char* name;
        std::string rows;
        const char* moves;
        int facing;
    } cases[] = {
        {"Left", "@\n", "l", 4},
        {"Up", "@\n", "u", 1},
        {"Right", Spaces(127) + "@\n", "r", 2},
        {"Down", std::string(127, '\n') + "@\n", "d", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(c.rows);
        ASSERT_EQ(game->GetLevelCount(), 1);
        Play(game.Get(), c.moves);
        EXPECT_EQ(game->m_nFacing, c.facing);
        EXPECT_EQ(game->m_nMoves, 0);
        EXPECT_EQ(game->m_fPushPoseTimer, 0);
        EXPECT_FALSE(game->m_bLevelFinished);
    }
}

TEST(Rules, LevelWithoutStartRefusesEveryMove)
{
    TestGame game("# #\n");
    ASSERT_EQ(game->m_nPlayerX, -1);
    Play(game.Get(), "lurd");
    EXPECT_EQ(game->m_nPlayerX, -1);
    EXPECT_EQ(game->m_nPlayerY, -1);
    EXPECT_EQ(game->m_nMoves, 0);
    EXPECT_FALSE(game->m_bLevelFinished);
}

TEST(Rules, AfterSolvingThePlayerWalksButCannotPush)
{
    TestGame game("#@$.  #\n");
    Play(game.Get(), "r");
    ASSERT_TRUE(game->m_bLevelFinished);
    game->m_bAdvanceLevel = true;
    Play(game.Get(), "l");
    EXPECT_FALSE(game->m_bAdvanceLevel)
        << "the solved test runs again and clears a pending advance";
    Play(game.Get(), "rr");
    EXPECT_EQ(game.Board(), "# @*  #\n");
    EXPECT_EQ(game->m_nMoves, 3);
    EXPECT_EQ(game->m_nPushes, 1);
    EXPECT_GT(game->m_fPushPoseTimer, 0);
    EXPECT_TRUE(game->m_bLevelFinished);

    game->Undo();
    game->Undo();
    EXPECT_TRUE(game->m_bLevelFinished) << "undoing steps leaves the board solved";
    game->Undo();
    EXPECT_EQ(game.Board(), "#@$.  #\n");
    EXPECT_EQ(game->m_nMoves, 0);
    EXPECT_EQ(game->m_nPushes, 0);
}

TEST(Rules, UndoThatUnsolvesTheBoardPutsTheLevelBackInPlay)
{
    struct Case {
        const char* name;
        bool advanceAsked;
        bool finishedAfter;
    } cases[] = {
        {"SolvedAndWaiting", false, false},
        {"AdvanceAlreadyAsked", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game("#@$ .#\n");
        Play(game.Get(), "rr");
        ASSERT_TRUE(game->m_bLevelFinished);
        const std::string record = g_Settings.GetString("Haulix1.00-LevelsCompleted");
        game->m_bAdvanceLevel = c.advanceAsked;
        game->Undo();
        EXPECT_EQ(game.Board(), "# @$.#\n");
        EXPECT_EQ(game->m_bLevelFinished, c.finishedAfter);
        EXPECT_EQ(game->m_bAdvanceLevel, c.advanceAsked);
        EXPECT_EQ(g_Settings.GetString("Haulix1.00-LevelsCompleted"), record)
            << "the record keeps the solution";
        if (c.finishedAfter)
            continue;
        // In play again: the crate can be pushed and the level solved anew.
        Play(game.Get(), "r");
        EXPECT_EQ(game.Board(), "#  @*#\n");
        EXPECT_TRUE(game->m_bLevelFinished);
    }
}

TEST(Rules, StepOutsideWalkClearsHoverAndPath)
{
    TestGame game("#@  #\n");
    game->m_nHoverX = 3;
    game->m_nHoverY = 0;
    game->m_Path.push_back({1, 0});
    game->FloodDistances(3, 0, 0);
    ASSERT_EQ(game->m_Distance[3][0], 0);
    Play(game.Get(), "r");
    EXPECT_EQ(game->m_nHoverX, -1);
    EXPECT_EQ(game->m_nHoverY, -1);
    EXPECT_TRUE(game->m_Path.empty());
    EXPECT_EQ(game->m_Distance[3][0], DISTANCE_UNREACHED);

    game->m_bWalking = true;
    game->m_nHoverX = 3;
    game->m_Path.push_back({1, 0});
    Play(game.Get(), "r");
    EXPECT_EQ(game->m_nHoverX, 3) << "a walk keeps its path";
    EXPECT_EQ(game->m_Path.size(), 1u);
}

// ---- Undo ----

TEST(Rules, UndoTakesBackStepsAndPushes)
{
    struct Case {
        const char* name;
        const char* rows;
        const char* moves;  // the last one is taken back
        int facingAfterUndo;
    } cases[] = {
        {"Step", "#@  $.#\n", "r", 2},
        {"Push", "#@$ .#\n", "r", 2},
        {"PushOntoGoal", "#@$.#\n", "r", 2},
        {"PushOffGoal", "#@* $.#\n", "r", 2},
        {"PushAfterTurning", "#.#\n#$#\n#@#\n", "lu", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(c.rows);
        const std::string moves = c.moves;
        Play(game.Get(), moves.substr(0, moves.size() - 1));
        const std::string before = game.Board();
        const int movesBefore = game->m_nMoves;
        const int pushesBefore = game->m_nPushes;
        Play(game.Get(), moves.substr(moves.size() - 1));
        ASSERT_NE(game.Board(), before);
        game->Move(0, 1);  // a refused or counted move that is not taken back first
        game->Undo();
        game->Undo();
        EXPECT_EQ(game.Board(), before);
        EXPECT_EQ(game->m_nMoves, movesBefore);
        EXPECT_EQ(game->m_nPushes, pushesBefore);
        EXPECT_EQ(game->m_nFacing, c.facingAfterUndo);
    }
}

TEST(Rules, UndoFacesTheMoveTakenBackAndEndsThePose)
{
    TestGame game("######\n#@$ .#\n######\n");
    Play(game.Get(), "r");
    Play(game.Get(), "u");  // refused: faces up, pose continues
    ASSERT_EQ(game->m_nFacing, 1);
    ASSERT_GT(game->m_fPushPoseTimer, 0);
    game->Undo();
    EXPECT_EQ(game->m_nFacing, 2);
    EXPECT_EQ(game->m_fPushPoseTimer, 0);
    EXPECT_EQ(game.Board(), "######\n#@$ .#\n######\n");
}

TEST(Rules, UndoOnEmptyHistoryDoesNothing)
{
    TestGame game("#@$.#\n");
    Play(game.Get(), "l");
    game->Undo();
    EXPECT_EQ(game->m_nMoves, 0);
    EXPECT_EQ(game->m_nFacing, 4);
    EXPECT_EQ(game.Board(), "#@$.#\n");
}

TEST(Rules, CountersMatchTheHistoryAndUndoAllRestoresTheStart)
{
    const char* rows = "#######\n"
                       "#  .  #\n"
                       "# $$$ #\n"
                       "#.$@$.#\n"
                       "# $$$ #\n"
                       "#. . .#\n"
                       "#.   .#\n"
                       "#######\n";
    TestGame game(rows);
    ASSERT_EQ(game->GetLevelCount(), 1);
    const std::string start = game.Board();
    std::mt19937 random(12345);
    const int dirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int i = 0; i < 3000; ++i) {
        if (random() % 4 == 0) {
            game->Undo();
        } else {
            const int* d = dirs[random() % 4];
            game->Move(d[0], d[1]);
        }
        ASSERT_LE(0, game->m_nPushes);
        ASSERT_LE(game->m_nPushes, game->m_nMoves);
        ASSERT_EQ(static_cast<size_t>(game->m_nMoves), game->m_UndoStack.size());
    }
    EXPECT_GT(game->m_nPushes, 0);
    while (!game->m_UndoStack.empty())
        game->Undo();
    EXPECT_EQ(game.Board(), start);
    EXPECT_EQ(game->m_nMoves, 0);
    EXPECT_EQ(game->m_nPushes, 0);
}

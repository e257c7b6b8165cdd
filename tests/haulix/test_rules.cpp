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
    // Each letter is read by ReadLurdLetter into a step of dx and dy. A letter it rejects fails
    // the test there, and because ASSERT returns only from this helper, the rest of the string is
    // left unplayed.
    for (char m : moves) {
        LurdStep step;
        ASSERT_TRUE(ReadLurdLetter(m, &step)) << "bad move " << m;
        game->Move(step.m_nDX, step.m_nDY);
    }
}

// Runs of blanks build rows that reach column 127, the last column the edge tests below play
// against.
std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

}  // namespace

// ---- The board at level start ----

TEST(Board, WallShapingMasks)
{
    // The expected codes follow from the single-neighbour cases. The bare wall is 0x10, and a wall
    // above adds 0x01, right 0x02, below 0x04 and left 0x08. So Horizontal's middle wall, with
    // walls left and right, is 0x10|0x02|0x08 = 0x1a, and Corner's top-left wall, with walls right
    // and below, is 0x16.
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
    // Each case builds a fresh one-level game from its rows and reads the shaped code of one cell.
    // A crate, a diagonal wall or an unknown character adds no bit, and the unknown 'x' keeps its
    // own code.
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
    ASSERT_EQ(game->Session().Width(), 128);
    ASSERT_EQ(game->Session().Height(), 128);
    // By the neighbour bits, the top-left corner has walls right and below (0x16), top-right below
    // and left (0x1c), bottom-left above and right (0x13), and bottom-right above and left (0x19).
    // None gets a bit for the side past the board.
    EXPECT_EQ(game.Cell(0, 0), 0x16);
    EXPECT_EQ(game.Cell(127, 0), 0x1c);
    EXPECT_EQ(game.Cell(0, 127), 0x13);
    EXPECT_EQ(game.Cell(127, 127), 0x19);
    EXPECT_EQ(game.Cell(64, 0), 0x1a);
    // A wall on the right edge has walls above and below, 0x15, and that piece may be drawn
    // decorated instead, so either code passes.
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
    // Indexed [x][y] over 5 columns and 6 rows. Decorated cells are mapped back to 0x15, so later
    // starts can be compared with the plain shape.
    unsigned char shaped[5][6];
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 6; ++y)
            shaped[x][y] = game.Cell(x, y) == CELL_WALL_ALT ? 0x15 : game.Cell(x, y);
    EXPECT_EQ(shaped[0][2], 0x15);
    // The top of the inner pillar at (2,2) has a wall only below, so it is not a straight piece
    // and is never decorated.
    EXPECT_EQ(shaped[2][2], 0x14);

    int decorated = 0;
    // Each StartLevel shapes the walls again and may decorate afresh. A decorated cell must be one
    // whose plain shape is 0x15, and every other cell must match its shape exactly.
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
    // The bound is a quarter of the 16000 chances (2000 starts times the eight straight pieces on
    // the left and right sides). Together with the check above, this catches decoration that
    // happens never or every time, not the exact odds.
    EXPECT_LT(decorated, 2000 * 8 / 4);
}

TEST(Board, OutsideTheLevelNothingMovesAndShorterRowsLeaveFloor)
{
    // A large level first, so that a smaller one has to clear what it left behind.
    std::string big = "1\n";
    // A 100 by 100 block of walls as level 1 fills much of the board before the small level 2 is
    // started.
    for (int i = 0; i < 100; ++i)
        big += std::string(100, '#') + "\n";
    big += "~\n2\n#####\n#@$.\n##\n~\n";
    TestGame game(LevelFileText{big});
    ASSERT_EQ(game->GetLevelCount(), 2);
    game->StartLevel(1);
    EXPECT_EQ(game->Session().Width(), 5);
    EXPECT_EQ(game->Session().Height(), 3);
    // Rows shorter than the widest are padded with floor inside the 5 by 3 rectangle, as Cell(4,1)
    // and Cell(2,2) check below.
    EXPECT_EQ(game.Board(), "#####\n"
                            "#@$. \n"
                            "##   \n");
    // Every cell past the rectangle, including those level 1 filled with wall, must read as
    // outside.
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
    // Solving with "rr" and then asking for the advance sets the finished and advancing flags that
    // StartLevel must clear.
    TestGame game("#@$ .#\n");
    Play(game.Get(), "rr");
    ASSERT_TRUE(game->IsLevelFinished());
    game->AdvanceLevel();
    // The about image and the shadow setting belong to the view. The last checks expect StartLevel
    // to leave them as set here.
    game->View().AdoptAboutImage(SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0, 0, 0, 0));
    game->View().SetShadows(false);
    // A pending walk gives the pointer a path and a walking state for StartLevel to reset.
    game->Pointer().WalkAlong({{1, 0}});
    game->StartLevel(0);
    EXPECT_EQ(game.Board(), "#@$ .#\n");
    EXPECT_EQ(game->Session().Moves(), 0);
    EXPECT_EQ(game->Session().Pushes(), 0);
    EXPECT_TRUE(game->Session().Records().empty());
    EXPECT_EQ(game->Session().Facing(), 0);
    EXPECT_EQ(game->GetPushPoseTimer(), 0);
    EXPECT_FALSE(game->IsLevelFinished());
    EXPECT_FALSE(game->IsAdvancing());
    EXPECT_TRUE(game->Pointer().Path().empty());
    EXPECT_FALSE(game->Pointer().IsWalking());
    EXPECT_EQ(game->Pointer().GrabX(), -1);
    EXPECT_TRUE(game->Pointer().IsGrabArmed());
    EXPECT_EQ(game->Pointer().HoverX(), -1) << "the next update searches a path on the new board";
    EXPECT_EQ(game->Pointer().HoverY(), -1);
    // Left as they were.
    EXPECT_TRUE(game->View().IsAboutShown());
    EXPECT_FALSE(game->View().Shadows());
}

TEST(Board, DeletingWithoutDestroyEndsTheProgram)
{
    // This runs in a child process because the deletion ends the program. A level manager that is
    // adopted but never destroyed must make the destructor exit with status 255 and print the
    // failing condition.
    ChildResult result = RunInChild([] {
        CHaulix* game = new CHaulix;
        game->Levels().AdoptLevelManager(new CLevelManager);
        delete game;
        return 0;
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_NE(result.output.find("!m_Levels.Manager()"), std::string::npos) << result.output;
}

// ---- Moves and pushes ----

TEST(Rules, OneMoveAttempt)
{
    // Each case plays its moves on a fresh game, then checks the board, the counters, the facing
    // (1 up, 2 right, 3 down, 4 left), whether the push pose runs and whether the level counts as
    // solved. Refused attempts against a wall, a crate, an unknown code or the rectangle's side
    // still turn the keeper and start the pose. An unknown code prints as '?'.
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
        EXPECT_FALSE(game->IsLevelFinished());
        Play(game.Get(), c.moves);
        EXPECT_EQ(game.Board(), c.after);
        EXPECT_EQ(game->Session().Moves(), c.moveCount);
        EXPECT_EQ(game->Session().Pushes(), c.pushCount);
        EXPECT_EQ(game->Session().Facing(), c.facing);
        EXPECT_EQ(game->GetPushPoseTimer() > 0, c.pose);
        EXPECT_EQ(game->IsLevelFinished(), c.finished);
        // There is one record per counted move, so a refused attempt adds none.
        EXPECT_EQ(game->Session().Records().size(), static_cast<size_t>(c.moveCount));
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
    // The keeper stands on the first or last column or row, so each attempt points past the board.
    // It must only turn the keeper: no move is counted and no pose starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(c.rows);
        ASSERT_EQ(game->GetLevelCount(), 1);
        Play(game.Get(), c.moves);
        EXPECT_EQ(game->Session().Facing(), c.facing);
        EXPECT_EQ(game->Session().Moves(), 0);
        EXPECT_EQ(game->GetPushPoseTimer(), 0);
        EXPECT_FALSE(game->IsLevelFinished());
    }
}

TEST(Rules, LevelWithoutStartRefusesEveryMove)
{
    TestGame game("# #\n");
    // Without '@' there is no keeper, and its position reads -1. That must stay unchanged through
    // all four directions.
    ASSERT_EQ(game->Session().PlayerX(), -1);
    Play(game.Get(), "lurd");
    EXPECT_EQ(game->Session().PlayerX(), -1);
    EXPECT_EQ(game->Session().PlayerY(), -1);
    EXPECT_EQ(game->Session().Moves(), 0);
    EXPECT_FALSE(game->IsLevelFinished());
}

TEST(Rules, AfterSolvingThePlayerWalksButCannotPush)
{
    // The keeper is at 1, the crate at 2 and the goal at 3, so "r" pushes the only crate home and
    // solves the level.
    TestGame game("#@$.  #\n");
    Play(game.Get(), "r");
    ASSERT_TRUE(game->IsLevelFinished());
    game->AdvanceLevel();
    Play(game.Get(), "l");
    EXPECT_FALSE(game->IsAdvancing())
        << "the solved test runs again and clears a pending advance";
    // The first r steps back beside the crate. The second would push it off the goal, so it is
    // refused but still starts the pose. That gives three counted moves and one push.
    Play(game.Get(), "rr");
    EXPECT_EQ(game.Board(), "# @*  #\n");
    EXPECT_EQ(game->Session().Moves(), 3);
    EXPECT_EQ(game->Session().Pushes(), 1);
    EXPECT_GT(game->GetPushPoseTimer(), 0);
    EXPECT_TRUE(game->IsLevelFinished());

    // The first two undos take back the steps r and l. Only the third reaches the push.
    game->Undo();
    game->Undo();
    EXPECT_TRUE(game->IsLevelFinished()) << "undoing steps leaves the board solved";
    game->Undo();
    EXPECT_EQ(game.Board(), "#@$.  #\n");
    EXPECT_EQ(game->Session().Moves(), 0);
    EXPECT_EQ(game->Session().Pushes(), 0);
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
        ASSERT_TRUE(game->IsLevelFinished());
        // The completion record in the settings is read before the undo, so it can be compared
        // after it.
        const std::string record = g_Settings.GetString("Haulix1.00-LevelsCompleted");
        // Once the advance has been asked, the undo leaves the level finished. Otherwise the level
        // goes back into play.
        if (c.advanceAsked)
            game->AdvanceLevel();
        game->Undo();
        EXPECT_EQ(game.Board(), "# @$.#\n");
        EXPECT_EQ(game->IsLevelFinished(), c.finishedAfter);
        EXPECT_EQ(game->IsAdvancing(), c.advanceAsked);
        EXPECT_EQ(g_Settings.GetString("Haulix1.00-LevelsCompleted"), record)
            << "the record keeps the solution";
        if (c.finishedAfter)
            continue;
        // In play again: the crate can be pushed and the level solved anew.
        Play(game.Get(), "r");
        EXPECT_EQ(game.Board(), "#  @*#\n");
        EXPECT_TRUE(game->IsLevelFinished());
    }
}

TEST(Rules, StepOutsideWalkClearsHoverAndPath)
{
    TestGame game("#@  #\n");
    // Distances are flooded from (3,0), where the distance reads 0. The path built to it from the
    // keeper at (1,0) has two steps.
    game->Pointer().FloodDistances(game->Session(), 3, 0, 0);
    game->Pointer().BuildPath(game->Session());
    ASSERT_EQ(game->Pointer().GetDistance(3, 0), 0);
    ASSERT_EQ(game->Pointer().Path().size(), 2u);
    // A step taken outside a walk drops the hover, the path and the flood, so distances read
    // DISTANCE_UNREACHED again.
    Play(game.Get(), "r");
    EXPECT_EQ(game->Pointer().HoverX(), -1);
    EXPECT_TRUE(game->Pointer().Path().empty());
    EXPECT_EQ(game->Pointer().GetDistance(3, 0), DISTANCE_UNREACHED);

    // During a walk, the same kind of step leaves the walk and its one-step path in place.
    game->Pointer().WalkAlong({{1, 0}});
    Play(game.Get(), "l");
    EXPECT_TRUE(game->Pointer().IsWalking());
    EXPECT_EQ(game->Pointer().Path().size(), 1u) << "a walk keeps its path";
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
        // All but the last letter are played first. In these cases that prefix leaves no counted
        // move; in PushAfterTurning, "l" goes into a wall.
        Play(game.Get(), moves.substr(0, moves.size() - 1));
        const std::string before = game.Board();
        const int movesBefore = game->Session().Moves();
        const int pushesBefore = game->Session().Pushes();
        Play(game.Get(), moves.substr(moves.size() - 1));
        ASSERT_NE(game.Board(), before);
        // Down is refused in the one-row levels. In PushAfterTurning the cell under the keeper is
        // floor after the push, so there it counts. Two undos cover both cases, and in the refused
        // cases the second meets an empty history.
        game->Move(0, 1);  // a refused or counted move that is not taken back first
        game->Undo();
        game->Undo();
        EXPECT_EQ(game.Board(), before);
        EXPECT_EQ(game->Session().Moves(), movesBefore);
        EXPECT_EQ(game->Session().Pushes(), pushesBefore);
        // Undo turns the keeper to face the direction of the move it takes back.
        EXPECT_EQ(game->Session().Facing(), c.facingAfterUndo);
    }
}

TEST(Rules, UndoFacesTheMoveTakenBackAndEndsThePose)
{
    // The "u" below is refused by the wall above the keeper and only turns it up. The pose from
    // the push goes on until the undo ends it.
    TestGame game("######\n#@$ .#\n######\n");
    Play(game.Get(), "r");
    Play(game.Get(), "u");  // refused: faces up, pose continues
    ASSERT_EQ(game->Session().Facing(), 1);
    ASSERT_GT(game->GetPushPoseTimer(), 0);
    game->Undo();
    EXPECT_EQ(game->Session().Facing(), 2);
    EXPECT_EQ(game->GetPushPoseTimer(), 0);
    EXPECT_EQ(game.Board(), "######\n#@$ .#\n######\n");
}

TEST(Rules, UndoOnEmptyHistoryDoesNothing)
{
    TestGame game("#@$.#\n");
    // "l" walks into the wall and nothing is recorded. The undo finds nothing to take back, and
    // the left facing (4) stays.
    Play(game.Get(), "l");
    game->Undo();
    EXPECT_EQ(game->Session().Moves(), 0);
    EXPECT_EQ(game->Session().Facing(), 4);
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
    // The fixed seed makes the 3000 random steps the same on every run. About one step in four is
    // an undo.
    std::mt19937 random(12345);
    const int dirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int i = 0; i < 3000; ++i) {
        if (random() % 4 == 0) {
            game->Undo();
        } else {
            const int* d = dirs[random() % 4];
            game->Move(d[0], d[1]);
        }
        // After every step, pushes stay between 0 and the move count, and the move count equals
        // the number of records.
        ASSERT_LE(0, game->Session().Pushes());
        ASSERT_LE(game->Session().Pushes(), game->Session().Moves());
        ASSERT_EQ(static_cast<size_t>(game->Session().Moves()), game->Session().Records().size());
    }
    EXPECT_GT(game->Session().Pushes(), 0);
    // Undoing until no record is left must rebuild the start position exactly.
    while (!game->Session().Records().empty())
        game->Undo();
    EXPECT_EQ(game.Board(), start);
    EXPECT_EQ(game->Session().Moves(), 0);
    EXPECT_EQ(game->Session().Pushes(), 0);
}

// The game's help: dead crates pointed out after a move (and never on the way of a shipped
// solution), hints from the solver, redo, and undo of a whole walk or drag.
#include "support/BoardFixture.h"
#include "support/PointerFixture.h"
#include "toolkit/Desktop.h"
#include "haulix/Haulix.h"
#include "core/Lurd.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <sstream>
#include <string>

namespace {

// While a test sets it, allocations through new of this many bytes or more are refused, as a
// system out of memory refuses them.
std::size_t g_nRefusedFrom = SIZE_MAX;

}  // namespace

// Every form of new and delete but the aligned ones goes through malloc and free, so that any
// allocation meets its own kind of release (the standard library's temporary buffers take the
// nothrow form, and a sanitizer tells the kinds apart).
void* operator new(std::size_t bytes)
{
    if (bytes >= g_nRefusedFrom)
        throw std::bad_alloc();
    if (void* memory = std::malloc(bytes ? bytes : 1))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t bytes) { return operator new(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept
{
    return bytes >= g_nRefusedFrom ? nullptr : std::malloc(bytes ? bytes : 1);
}
void* operator new[](std::size_t bytes, const std::nothrow_t& nothrow) noexcept
{
    return operator new(bytes, nothrow);
}

// The memory came from malloc above, which the compiler cannot see.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

std::string Status(TestGame& game)
{
    const char* text = game->GetHelpStatus();
    return text ? text : "";
}

// Runs the hint search a frame's slice at a time until it ends.
void Think(TestGame& game)
{
    for (int frame = 0; frame < 10000 && game->Help().State() == HINT_THINKING; ++frame)
        game->UpdateHelp();
}

class HelpTest : public PointerFixture {
protected:
    // Clicks (x, y) and lets the walk there run to its end.
    static void WalkTo(TestGame& game, int x, int y)
    {
        game->OnMouseMove(0, 0, 0, 0);  // off the board first, so that the cell is new
        Frame(game, 0, false);
        ClickAt(game, x, y);
        for (int i = 0; i < 100 && game->Pointer().IsWalking(); ++i)
            Frame(game, WALK_STEP_SECONDS, false);
        ASSERT_FALSE(game->Pointer().IsWalking());
        ASSERT_EQ(game->Session().PlayerX(), x);
        ASSERT_EQ(game->Session().PlayerY(), y);
    }
};

}  // namespace

TEST(HelpDead, ShippedSolutionsNeverPassADeadPosition)
{
    const std::string levels = std::string(HAULIX_SOURCE_DIR) + "/data/haulix/levels/default.txt";
    const std::string lurd = std::string(HAULIX_SOURCE_DIR) + "/data/haulix/levels/default.lurd";
    TestGame game(LevelFileText{ReadFile(levels)});
    std::istringstream in(ReadFile(lurd));
    std::string line;
    int played = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int index = 0, moves = 0, pushes = 0;
        std::string solution;
        ASSERT_TRUE(fields >> index >> moves >> pushes >> solution) << line;
        SCOPED_TRACE("level index " + std::to_string(index));
        game->StartLevel(index);
        ASSERT_TRUE(game->Help().IsPrepared());
        for (size_t k = 0; k < solution.size(); ++k) {
            LurdStep step;
            ASSERT_TRUE(ReadLurdLetter(solution[k], &step));
            game->Move(step.m_nDX, step.m_nDY);
            game->RefreshDeadCrates();
            ASSERT_FALSE(game->IsDeadPosition()) << "after letter " << k;
        }
        EXPECT_TRUE(game->IsLevelFinished());
        ++played;
    }
    EXPECT_EQ(played, game->GetLevelCount());
}

TEST(HelpDead, APushOntoADeadSquareOrIntoAFreezeIsPointedOutAndUndoClearsIt)
{
    struct Case {
        const char* name;
        const char* rows;
        int dx, dy;
        int deadX, deadY;  // the crate found dead after the push
        int alsoX, alsoY;  // a second one, or -1
    } cases[] = {
        {"against a wall without a goal", "#####\n#   #\n#@$ #\n#.  #\n#####\n", 1, 0, 3, 2, -1,
         -1},
        {"beside another against a wall", "########\n#.$@   #\n#.  $  #\n#      #\n########\n", 0,
         0, -1, -1, -1, -1},
        {"up beside a crate against the wall", "#######\n#.$  .#\n#  $  #\n#  @  #\n#######\n", 0,
         -1, 2, 1, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(c.rows);
        game->UpdateHelp();
        EXPECT_FALSE(game->IsDeadPosition());
        EXPECT_EQ(Status(game), "");
        if (c.dx == 0 && c.dy == 0)
            continue;  // a position that is not dead yet, only a push away
        game->Move(c.dx, c.dy);
        game->UpdateHelp();
        ASSERT_TRUE(game->IsDeadPosition());
        std::vector<int> expected = {c.deadX * BOARD_SIZE + c.deadY};
        if (c.alsoX >= 0)
            expected.push_back(c.alsoX * BOARD_SIZE + c.alsoY);
        std::vector<int> found = game->Help().DeadCrates();
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
        EXPECT_EQ(Status(game), "Dead position: U to undo");
        game.PressKey(SDLK_u);
        game->UpdateHelp();
        EXPECT_FALSE(game->IsDeadPosition());
        EXPECT_EQ(Status(game), "");
    }
}

TEST(HelpRedo, RedoAfterThreeUndosRestoresPositionAndCountersAndANewMoveDropsIt)
{
    TestGame game("##########\n"
                  "#@  $   .#\n"
                  "##########\n");
    for (int i = 0; i < 5; ++i)
        game->Move(1, 0);  // two steps, three pushes
    const std::string board = game.Board();
    ASSERT_EQ(game->Session().Moves(), 5);
    ASSERT_EQ(game->Session().Pushes(), 3);
    game.PressKey(SDLK_u);
    game.PressKey(SDLK_u);
    game.PressKey(SDLK_u);
    EXPECT_EQ(game->Session().Moves(), 2);
    EXPECT_EQ(game->Session().Pushes(), 0);
    EXPECT_TRUE(game.PressKey(SDLK_y));
    EXPECT_TRUE(game.PressKey(SDLK_y, KMOD_LCTRL));
    EXPECT_TRUE(game.PressKey(SDLK_y));
    EXPECT_EQ(game.Board(), board);
    EXPECT_EQ(game->Session().Moves(), 5);
    EXPECT_EQ(game->Session().Pushes(), 3);
    EXPECT_EQ(game->Session().Facing(), FACING_RIGHT);
    EXPECT_EQ(game->Session().Records().size(), 5u);
    game.PressKey(SDLK_y);  // nothing left to redo
    EXPECT_EQ(game->Session().Moves(), 5);

    // A new move after undo drops what was taken back.
    game.PressKey(SDLK_u);
    game.PressKey(SDLK_u);
    game->Move(-1, 0);
    const std::string moved = game.Board();
    game.PressKey(SDLK_y);
    EXPECT_EQ(game.Board(), moved);
    EXPECT_EQ(game->Session().Moves(), 4);

    // A level start drops it too.
    game.PressKey(SDLK_u);
    game.PressKey(SDLK_r);
    game.PressKey(SDLK_y);
    EXPECT_EQ(game->Session().Moves(), 0);
}

TEST(HelpRedo, TheLastRedoSolvesAndRecordsTheLevel)
{
    TestGame game("#######\n"
                  "#@ $ .#\n"
                  "#######\n");
    game->Move(1, 0);
    game->Move(1, 0);
    game.PressKey(SDLK_u);
    game.PressKey(SDLK_u);
    game.PressKey(SDLK_y);
    game.PressKey(SDLK_y);
    game->Move(1, 0);
    EXPECT_TRUE(game->IsLevelFinished());
    EXPECT_EQ(game->GetRecordedMoves(0), 3);
}

TEST_F(HelpTest, BackspaceOrShiftUTakesBackAWholeWalkOrDragAndUOneStep)
{
    TestGame game("#########\n"
                  "#@   $ .#\n"
                  "#  #    #\n"
                  "#########\n");
    Ready(game);
    WalkTo(game, 4, 1);  // three steps
    game->Move(0, 1);    // one key step
    game->Move(0, -1);   // and back
    ASSERT_EQ(game->Session().Moves(), 5);
    EXPECT_TRUE(game.PressKey(SDLK_BACKSPACE));
    EXPECT_EQ(game->Session().Moves(), 4) << "a key move is a group of its own";
    game->Move(0, 1);  // refused: a wall; nothing to group
    EXPECT_TRUE(game.PressKey(SDLK_u, KMOD_LSHIFT));
    EXPECT_EQ(game->Session().Moves(), 3);
    game.PressKey(SDLK_BACKSPACE);
    EXPECT_EQ(game->Session().Moves(), 0);
    EXPECT_EQ(game->Session().PlayerX(), 1);

    // Two walks one after the other stay two groups; U takes back one step.
    WalkTo(game, 2, 1);
    WalkTo(game, 4, 1);
    game.PressKey(SDLK_u);
    EXPECT_EQ(game->Session().Moves(), 2);
    game.PressKey(SDLK_BACKSPACE);
    EXPECT_EQ(game->Session().Moves(), 1);
    EXPECT_EQ(game->Session().PlayerX(), 2);
    game.PressKey(SDLK_BACKSPACE);
    EXPECT_EQ(game->Session().Moves(), 0);

    // A drag of two pushes is one group; Y then redoes it step by step.
    WalkTo(game, 4, 1);
    PointAt(game, 5, 1);
    Frame(game, 0, false);
    Frame(game, 0, true);
    ASSERT_EQ(game->Pointer().GrabX(), 5);
    PointAt(game, 7, 1);
    Frame(game, 0, true);
    Frame(game, 0, false);
    ASSERT_EQ(game->Session().Pushes(), 2);
    ASSERT_TRUE(game->IsLevelFinished());
    game.PressKey(SDLK_BACKSPACE);
    EXPECT_EQ(game->Session().Pushes(), 0);
    EXPECT_EQ(game->Session().Moves(), 3);
    EXPECT_EQ(game->Session().PlayerX(), 4);
}

TEST(HelpHint, FollowingHintsAloneSolvesALevel)
{
    TestGame game("########\n"
                  "#  .   #\n"
                  "# $$#  #\n"
                  "#  @ . #\n"
                  "########\n");
    int presses = 0;
    while (!game->IsLevelFinished() && presses < 40) {
        EXPECT_TRUE(game.PressKey(SDLK_h));
        ++presses;
        if (game->Help().State() == HINT_THINKING) {
            EXPECT_EQ(Status(game), "Thinking... any key cancels");
            Think(game);
        }
        if (game->IsLevelFinished())
            break;
        ASSERT_EQ(game->Help().State(), HINT_SHOWN);
        EXPECT_EQ(Status(game), "Hint: H makes the push");
        const int cx = game->Help().HintCrateX(), cy = game->Help().HintCrateY();
        EXPECT_TRUE(CHaulix::IsCrate(game->Session().Cell(cx, cy)));
        // A frame changes nothing: the hint stays for H to make.
        game->UpdateHelp();
        ASSERT_EQ(game->Help().State(), HINT_SHOWN);
    }
    EXPECT_TRUE(game->IsLevelFinished());
    EXPECT_LE(game->Session().Pushes(), 6);
    // The whole hinted push, walk included, is one group.
    const int pushes = game->Session().Pushes();
    game.PressKey(SDLK_BACKSPACE);
    EXPECT_EQ(game->Session().Pushes(), pushes - 1);
}

TEST(HelpHint, AnyKeyOrClickCancelsTheSearchAndAMoveDropsTheHint)
{
    TestGame game("#######\n"
                  "#@ $ .#\n"
                  "#######\n");
    game.PressKey(SDLK_h);
    ASSERT_EQ(game->Help().State(), HINT_THINKING);
    EXPECT_TRUE(game.PressKey(SDLK_RIGHT));
    EXPECT_EQ(game->Help().State(), HINT_NONE);
    EXPECT_EQ(game->Session().Moves(), 1) << "the key acts as well";

    game.PressKey(SDLK_h);
    game.PressKey(SDLK_h);  // H while thinking only stops it
    EXPECT_EQ(game->Help().State(), HINT_NONE);
    EXPECT_EQ(game->Session().Moves(), 1);

    game.PressKey(SDLK_h);
    game->OnMouseDown(SDL_BUTTON_RIGHT);
    EXPECT_EQ(game->Help().State(), HINT_NONE);

    game.PressKey(SDLK_h);
    Think(game);
    ASSERT_EQ(game->Help().State(), HINT_SHOWN);
    game->Move(-1, 0);
    game->UpdateHelp();
    EXPECT_EQ(game->Help().State(), HINT_NONE);
    EXPECT_EQ(game->Session().Pushes(), 0);
}

// The system refuses the search the table of its push distances (the first of its allocations of
// a few kilobytes): the status line says so, and the game goes on; once memory is there again, H
// finds the hint.
TEST(HelpHint, SaysSoWhenTheSystemRefusesTheSearchMemoryAndGoesOn)
{
    // Fourteen crates in a row, each above its goal.
    const std::string wall(32, '#'), floor = "#@" + std::string(29, ' ') + "#";
    std::string crates = "#", goals = "#";
    for (int pair = 0; pair < 15; ++pair) {
        crates += pair ? "$ " : "  ";
        goals += pair ? ". " : "  ";
    }
    TestGame game(wall + "\n" + floor + "\n" + crates + "#\n" + goals + "#\n" + wall + "\n");
    game.PressKey(SDLK_h);
    ASSERT_EQ(game->Help().State(), HINT_THINKING);
    g_nRefusedFrom = 4096;
    Think(game);
    g_nRefusedFrom = SIZE_MAX;
    EXPECT_EQ(game->Help().State(), HINT_NO_MEMORY);
    EXPECT_EQ(Status(game), "No hint: out of memory");

    game->Move(1, 0);
    game->UpdateHelp();
    EXPECT_EQ(game->Session().PlayerX(), 2);
    EXPECT_EQ(Status(game), "");
    game.PressKey(SDLK_h);
    Think(game);
    EXPECT_EQ(game->Help().State(), HINT_SHOWN);
}

TEST(HelpHint, SaysSoOnADeadPositionAndWhenNoSolutionIsLeft)
{
    TestGame dead("#####\n#@$ #\n#  .#\n#####\n");
    dead->Move(1, 0);
    dead.PressKey(SDLK_h);
    EXPECT_EQ(dead->Help().State(), HINT_DEAD);
    EXPECT_EQ(Status(dead), "Dead position: U to undo");

    // The crate is free to move and on no dead square, but the keeper can never get behind it.
    TestGame stuck("#######\n#  $@.#\n#######\n");
    stuck.PressKey(SDLK_h);
    Think(stuck);
    EXPECT_EQ(stuck->Help().State(), HINT_UNSOLVABLE);
    EXPECT_EQ(Status(stuck), "No solution from here: U to undo");
}

// The checks of a level being edited: a table of small boards and their first fault, the status
// line, the dead squares, and the solver's puzzle of the level.
#include "core/CommonLevels.h"
#include "core/Level.h"
#include "solver/LevelChecks.h"
#include "solver/Solver.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// One row of the table: a name for failure messages, the rows drawn into the editor, the first
// fault the checks must report with its square, and the status line expected when one is given.
struct CheckCase {
    const char* m_pName;
    std::vector<std::string> m_Rows;
    ELevelFault m_eFault;
    // Column and row of the fault's square, counted from the top left of the drawn rows; the table
    // uses -1, -1 for every fault that has no square, LEVEL_FINE included.
    int m_nFaultX, m_nFaultY;
    const char* m_pStatus;  // the status line; null: not looked at
};

TEST(LevelChecks, FirstFaultOfEachBoard)
{
    // Squares come from the drawing: in "open at the edge" the row "#@$.-" puts the open floor at
    // column 4 of row 1, the expected 4, 1. The case with a missing corner is fine because the
    // keeper's reach is followed only straight across, never diagonally.
    const CheckCase cases[] = {
        {"fine",
         {"#####", "#@$.#", "#####"},
         LEVEL_FINE,
         -1,
         -1,
         "1 crate, 1 goal, keeper, closed by walls: ready to play"},
        {"fine with the keeper on a goal and a crate on one",
         {" ####", "##-.#", "#+$$#", "#-*-#", "#####"},
         LEVEL_FINE,
         -1,
         -1,
         "3 crates, 3 goals, keeper, closed by walls: ready to play"},
        {"fine with a room of floor the keeper cannot reach",
         {"#######", "#@$.#-#", "#######"},
         LEVEL_FINE,
         -1,
         -1,
         nullptr},
        {"nothing at all",
         {},
         LEVEL_EMPTY,
         -1,
         -1,
         "0 crates, 0 goals, no keeper, not closed: nothing drawn yet"},
        {"no keeper",
         {"#####", "#-$.#", "#####"},
         LEVEL_NO_KEEPER,
         -1,
         -1,
         "1 crate, 1 goal, no keeper, not closed: no keeper"},
        {"more crates than goals",
         {"######", "#@$$.#", "######"},
         LEVEL_CRATES_GOALS,
         -1,
         -1,
         "2 crates, 1 goal, keeper, closed by walls: 2 crates but 1 goal"},
        {"more goals than crates",
         {"######", "#@$..#", "######"},
         LEVEL_CRATES_GOALS,
         -1,
         -1,
         nullptr},
        {"no crates", {"####", "#@-#", "####"}, LEVEL_NO_CRATES, -1, -1, nullptr},
        {"open at the edge",
         {"#####", "#@$.-", "#####"},
         LEVEL_OPEN,
         4,
         1,
         "1 crate, 1 goal, keeper, not closed: the keeper can walk out: close the level with "
         "walls"},
        {"open through a gap in the wall",
         {"######", "#@$.-#", "#### #", "   ###"},
         LEVEL_OPEN,
         4,
         1,
         nullptr},
        {"open through a missing wall",
         {"####", "#@$#", "#.-#", "## #"},
         LEVEL_OPEN,
         2,
         2,
         nullptr},
        {"closed with a corner missing: the keeper walks no diagonal",
         {"####", "#@$#", "#.-#", "### "},
         LEVEL_FINE,
         -1,
         -1,
         nullptr},
        {"floor outside the walls",
         {"#####", "#@$.#", "#####", "  -"},
         LEVEL_OUTSIDE_WALLS,
         2,
         3,
         "1 crate, 1 goal, keeper, closed by walls: 1 square outside the walls: wall them "
         "in or erase them"},
        {"a goal and a crate outside the walls",
         {" #####", ".#@$.#$", " #####"},
         LEVEL_OUTSIDE_WALLS,
         0,
         1,
         nullptr},
        {"an empty row parts the level",
         {"#####", "#@$.#", "#####", "", "#####"},
         LEVEL_EMPTY_ROW,
         0,
         3,
         nullptr},
    };
    // A new editor for each case, so no board is left over from the one before.
    for (const CheckCase& c : cases) {
        CLevelEditor editor;
        DrawLevel(&editor, c.m_Rows);
        const CLevelCheck check = CheckLevel(editor);
        // On failure, the whole status line is printed beside the name to show what the checks
        // made of the board.
        EXPECT_EQ(check.m_eFault, c.m_eFault) << c.m_pName << ": " << check.StatusLine();
        EXPECT_EQ(check.m_nFaultX, c.m_nFaultX) << c.m_pName;
        EXPECT_EQ(check.m_nFaultY, c.m_nFaultY) << c.m_pName;
        // Fine() and an empty FaultText() must both agree with the fault being LEVEL_FINE.
        EXPECT_EQ(check.Fine(), c.m_eFault == LEVEL_FINE) << c.m_pName;
        EXPECT_EQ(check.FaultText().empty(), c.m_eFault == LEVEL_FINE) << c.m_pName;
        if (c.m_pStatus) {
            EXPECT_EQ(check.StatusLine(), c.m_pStatus) << c.m_pName;
        }
    }
}

// A level the checks call fine reads back as one level, kept; one with a fault that the reader
// would leave out or read as another board does not come back the same.
TEST(LevelChecks, FineLevelsReadBackAndFaultyOnesDoNot)
{
    // Only the first board is fine; the others have no keeper, more crates than goals, an empty
    // row, floor outside the walls, or a goal and a crate outside them.
    const std::vector<std::vector<std::string>> boards = {
        {"#####", "#@$.#", "#####"},        {"#####", "#-$.#", "#####"},
        {"######", "#@$$.#", "######"},     {"#####", "#@$.#", "#####", "", "#####"},
        {"#####", "#@$.#", "#####", "  -"}, {" #####", ".#@$.#$", " #####"},
    };
    for (const auto& rows : boards) {
        CLevelEditor editor;
        DrawLevel(&editor, rows);
        // The level's text is written, read back into a list, and loaded into a second editor.
        const std::string text = editor.CommonText();
        std::unique_ptr<CLevelList> list(ReadCommonLevels(text, nullptr, nullptr));
        // The round trip counts as the same only when exactly one level comes back and its
        // reloaded text matches the first text character for character.
        bool same = list->m_Levels.size() == 1;
        if (same) {
            CLevelEditor back;
            back.LoadLevel(*list->m_Levels[0]);
            same = back.CommonText() == text;
        }
        // Coming back the same must coincide exactly with the checks calling the level fine.
        EXPECT_EQ(same, CheckLevel(editor).Fine()) << text;
    }
}

TEST(LevelChecks, DeadSquaresAreTheKeepersSquaresNoCrateLeavesForAGoal)
{
    CLevelEditor editor;
    // Keeper at 1, 1, in a corner; the last row puts one floor square at 2, 5, outside the walls.
    DrawLevel(&editor, {"#######", "#@-$-.#", "#-----#", "#######", "   ", "  -"});
    const std::vector<unsigned char> dead = DeadSquares(editor);
    // One byte per cell, row after row across the editor's full size: here 7 by 6, so 42.
    ASSERT_EQ(dead.size(), size_t(editor.Width() * editor.Height()));
    std::string shown;
    // Draws the bytes as 'x' for dead and '.' for not dead, with '|' closing each row, so one
    // string compares the whole map.
    for (int y = 0; y < editor.Height(); ++y) {
        for (int x = 0; x < editor.Width(); ++x)
            shown += dead[y * editor.Width() + x] ? 'x' : '.';
        shown += '|';
    }
    // The corner, the row along the bottom wall; the floor outside is not the keeper's.
    EXPECT_EQ(shown, ".......|.x.....|.xxxxx.|.......|.......|.......|");

    CLevelEditor noKeeper;
    DrawLevel(&noKeeper, {"#####", "#-$.#", "#####"});
    // Without a keeper there is no area of his, and the result is empty rather than a map of
    // zeros.
    EXPECT_TRUE(DeadSquares(noKeeper).empty());
}

TEST(LevelChecks, PuzzleOfTheLevelIsSolved)
{
    CLevelEditor editor;
    // Width 6, keeper at column 1 of row 2, so his puzzle cell is 2 * 6 + 1 = 13.
    DrawLevel(&editor, {"  ####", "###-.#", "#@-$-#", "#----#", "######"});
    SolverPuzzle puzzle;
    ASSERT_TRUE(MakeEditorPuzzle(editor, &puzzle));
    EXPECT_EQ(puzzle.m_nWidth, 6);
    EXPECT_EQ(puzzle.m_nStart, 2 * 6 + 1);
    SolverLimits limits;
    limits.m_fCpuSeconds = 0;
    limits.m_nPositions = 10000;
    const SolverResult result = SolvePuzzle(puzzle, limits);
    EXPECT_EQ(result.m_eOutcome, SOLVE_OPTIMAL);
    // Lowercase letters are steps, uppercase are pushes: r to 2, 2; R pushes the crate from 3, 2
    // to 4, 2; d and r bring the keeper to 4, 3; U pushes the crate onto the goal at 4, 1.
    EXPECT_EQ(result.m_Solution, "rRdrU");

    CLevelEditor noKeeper;
    DrawLevel(&noKeeper, {"#####", "#-$.#", "#####"});
    // A level with no keeper yields no puzzle.
    EXPECT_FALSE(MakeEditorPuzzle(noKeeper, &puzzle));
}

}  // namespace

// Dead crates as the game shows them: a crate off a goal on a dead square or frozen off a goal, on
// a table of small positions; and the board-to-puzzle conversion shared by the game and the tool.
#include "core/Board.h"
#include "solver/BoardPuzzle.h"
#include "solver/DeadPositions.h"
#include "support/AsciiPuzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Puzzles as text (support/AsciiPuzzle.h), with 'D', a crate on floor that must be found dead.
AsciiPuzzle Parse(const std::vector<std::string>& rows) { return ParseAsciiPuzzle(rows, 'D'); }

}  // namespace

TEST(DeadPositions, FindsCratesOnDeadSquaresAndFrozenOffGoals)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
    } cases[] = {
        {"corner", {"######", "#D   #", "#  @ #", "#   .#", "######"}},
        {"along a wall without a goal", {"######", "#  D #", "#  @ #", "#.   #", "######"}},
        {"crate on a goal in a corner", {"######", "#*   #", "#  @ #", "#  $.#", "######"}},
        {"two side by side against a wall with goals on it",
         {"########", "#. DD .#", "#  @   #", "#.    .#", "########"}},
        {"side by side against a wall, one on a goal",
         {"########", "#  D*  #", "#  @   #", "#.    .#", "########"}},
        {"a square of four, one on a goal",
         {"#######", "#     #", "# D*  #", "# DD @#", "#   ..#", "#    .#", "#######"}},
        {"a square of four on goals", {"#######", "#     #", "# **  #", "# ** @#", "#######"}},
        {"against a wall, free to slide along it",
         {"########", "#. $   #", "#  $@ .#", "#      #", "########"}},
        {"open room", {"#######", "#     #", "# $ . #", "#  @  #", "#######"}},
        {"a chain: the upper crate held by a wall, the lower by it and a dead square beside it",
         {"#######", "#  D  #", "#  D# #", "#.  @.#", "#######"}},
        {"two crates over a dead pocket: dead together, but neither frozen, and the keeper may "
         "stand anywhere",
         {"##########", "#        #", "#        #", "#  @$$   #", "#   # #  #", "#   ###  #",
          "# .    . #", "##########"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AsciiPuzzle made = Parse(c.rows);
        const SolverPuzzle& puzzle = made.m_Puzzle;
        std::vector<int> expected = made.m_Marked, found;
        CDeadPositions dead;
        ASSERT_TRUE(dead.Prepare(puzzle));
        dead.FindDeadCrates(puzzle.m_Crates, &found);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
        // Asked again with the same crates: the same answer (nothing is left over from the first).
        dead.FindDeadCrates(puzzle.m_Crates, &found);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
        // In pieces of one crate, after a look at the crates without the first one was dropped
        // half way: the same answer again.
        dead.BeginDeadCrates(std::vector<int>(puzzle.m_Crates.begin() + 1, puzzle.m_Crates.end()));
        dead.ContinueDeadCrates(1, &found);
        dead.BeginDeadCrates(puzzle.m_Crates);
        int pieces = 1;
        while (!dead.ContinueDeadCrates(1, &found))
            pieces++;
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
        EXPECT_LE(pieces, int(puzzle.m_Crates.size()));
    }
}

TEST(DeadPositions, DeadSquaresAreThoseNoPushLeadsFromToAGoal)
{
    // Row 1 has no goal and a wall above it; column 5 is a dead end beside the wall.
    SolverPuzzle puzzle = Parse({"#######", "#     #", "#  .  #", "#  @  #", "#######"}).m_Puzzle;
    CDeadPositions dead;
    ASSERT_TRUE(dead.Prepare(puzzle));
    std::string map;
    for (int y = 1; y <= 3; y++) {
        for (int x = 1; x <= 5; x++)
            map += dead.IsDeadSquare(y * 7 + x) ? 'x' : '-';
        map += '/';
    }
    EXPECT_EQ(map, "xxxxx/x---x/xxxxx/");
    EXPECT_FALSE(dead.IsDeadSquare(-1));
    EXPECT_FALSE(dead.IsDeadSquare(7 * 5));

    // A puzzle that cannot be laid finds nothing dead.
    SolverPuzzle broken = puzzle;
    broken.m_nStart = -1;
    EXPECT_FALSE(dead.Prepare(broken));
    std::vector<int> found;
    dead.FindDeadCrates({8}, &found);
    EXPECT_TRUE(found.empty());
}

TEST(BoardPuzzle, MakesTheLevelRectangleOrRefusesAnOpenOrKeeperlessBoard)
{
    BoardCells board;
    memset(board, CELL_FLOOR, sizeof(board));
    const char* rows[] = {"#####", "#@$.#", "#####"};
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            board[x][y] = rows[y][x] == '#'   ? CELL_WALL_VERTICAL
                          : rows[y][x] == '$' ? CELL_CRATE
                          : rows[y][x] == '.' ? CELL_GOAL
                                              : CELL_FLOOR;
    SolverPuzzle puzzle;
    ASSERT_EQ(MakeBoardPuzzle(board, 5, 3, 1, 1, &puzzle), PUZZLE_MADE);
    EXPECT_EQ(puzzle.m_nWidth, 5);
    EXPECT_EQ(puzzle.m_nHeight, 3);
    EXPECT_EQ(puzzle.m_nStart, 6);
    EXPECT_EQ(puzzle.m_Crates, std::vector<int>{7});
    EXPECT_EQ(puzzle.m_Cells[7], SOLVER_FLOOR);
    EXPECT_EQ(puzzle.m_Cells[8], SOLVER_GOAL);
    EXPECT_EQ(puzzle.m_Cells[0], SOLVER_WALL);

    EXPECT_EQ(MakeBoardPuzzle(board, 5, 3, -1, 1, &puzzle), PUZZLE_NO_START);
    // A gap in the right wall: the rectangle's edge holds the keeper as the game's does, so the
    // level is searched like any other; only a keeper outside the rectangle is refused.
    board[4][1] = CELL_FLOOR;
    board[3][1] = CELL_FLOOR;
    EXPECT_EQ(MakeBoardPuzzle(board, 5, 3, 1, 1, &puzzle), PUZZLE_MADE);
    EXPECT_EQ(puzzle.m_Cells[9], SOLVER_FLOOR);
    EXPECT_EQ(MakeBoardPuzzle(board, 5, 3, 5, 1, &puzzle), PUZZLE_OPEN);
}

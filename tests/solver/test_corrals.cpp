// PI-corrals on small boards: the corrals whose crates alone need pushing, and the corrals that
// must leave every push to the search.
#include "solver/Corrals.h"
#include "solver/Grid.h"
#include "support/AsciiPuzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Rows of '#' wall, ' ' floor, '.' goal, '$' crate, '*' crate on a goal, '@' keeper; 'X' (on
// floor) and 'Y' (on a goal) are crates that the PI-corral found must hold, and only they.
struct PiCase {
    const char* m_pName;
    std::vector<std::string> m_Rows;
};

// The crates of the PI-corral that Find reports on the board (as grid squares), empty when it
// finds none.
std::vector<int> FindPiCorral(const SolverGrid& grid, CPiCorrals* corrals)
{
    std::vector<unsigned char> occupied(grid.m_nCells, 0);
    for (uint16_t crate : grid.m_Crates)
        occupied[crate] = 1;
    const uint32_t stamp = 7;
    std::vector<uint32_t> area(grid.m_nCells, 0);
    std::vector<int> queue{grid.m_nStart};
    area[grid.m_nStart] = stamp;
    for (size_t head = 0; head < queue.size(); head++) {
        for (int d : grid.m_Dirs) {
            const int next = queue[head] + d;
            if (!grid.m_Wall[next] && !occupied[next] && area[next] != stamp) {
                area[next] = stamp;
                queue.push_back(next);
            }
        }
    }
    std::vector<int> chosen;
    if (corrals->Find(occupied.data(), area.data(), stamp, grid.m_Crates.data(),
                      int(grid.m_Crates.size()))) {
        for (uint16_t crate : grid.m_Crates) {
            if (corrals->Chosen(crate))
                chosen.push_back(crate);
        }
        EXPECT_FALSE(chosen.empty());
    }
    return chosen;
}

TEST(PiCorrals, RestrictThePushesToTheCorralsCratesOnlyWhereThatLosesNoSolution)
{
    const std::vector<PiCase> cases = {
        {"a crate in a doorway, pushable only into the room beyond",
         {"########", "#   #  #", "# $ X .#", "#.@ #  #", "########"}},
        {"the smaller of two PI-corrals",
         {"##########", "#  #   # #", "#. $ @ X #", "#  $   #.#", "#. #   # #", "##########"}},
        {"a corral closed by two crates, each pushable only into it",
         {"#######", "#.   .#", "#  @  #", "##X#X##", "#  .  #", "#######"}},
        {"two corrals that are a PI-corral together, beside one that is not",
         {"#########", "##  @   #", "# X   $ #", "## ###.##", "##.######", "#########"}},
        {"a crate in the way of a corral's crate, beside another corral, joins with it",
         {"#######", "# #.###", "# #X###", "#  X.##", "#  @###", "#######"}},
        {"a crate on its goal that must let a crate into the room's goal",
         {"########", "#   #  #", "# $ Y .#", "# @ #  #", "########"}},
        {"a crate pushed into a dead corner of the corral needs no open square behind",
         {"#######", "#.   .#", "#  @ .#", "##$ ###", "##XXX##", "## . ##", "#######"}},
        {"the keeper can reach everything", {"#######", "#.    #", "# $ @ #", "#######"}},
        {"the keeper cannot get behind the crate to push it in",
         {"#########", "#   #   #", "#. $$  .#", "# @ #   #", "#########"}},
        {"a crate of the corral can be pushed out along its side",
         {"#######", "#@   .#", "#  $  #", "### ###", "###.###", "#######"}},
        {"a crate that stops a corral's crate going out may move away",
         {"#######", "#@   .#", "## $$ #", "###.###", "#######"}},
        {"every crate of the corral home and no empty goal in it",
         {"########", "#   #  #", "# $ * ##", "#.@ #  #", "########"}},
        {"the corral's goal may stay empty: there are more goals than crates",
         {"########", "#   #  #", "# $ * .#", "#.@ #  #", "########"}},
    };
    for (const PiCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        const AsciiPuzzle board = ParseAsciiPuzzle(c.m_Rows);
        CSolverBudget budget;
        budget.Start(0, 0, SIZE_MAX);
        SolverGrid grid;
        ASSERT_EQ(BuildGrid(board.m_Puzzle, &budget, &grid), GRID_MADE);
        std::vector<int> expected;
        for (int cell : board.m_Marked)
            expected.push_back(grid.FromPuzzle(cell, board.m_Puzzle.m_nWidth));
        std::sort(expected.begin(), expected.end());
        CPiCorrals corrals(grid);
        EXPECT_EQ(FindPiCorral(grid, &corrals), expected);
        // Found again on the same board, with the labels of the first call still in place.
        EXPECT_EQ(FindPiCorral(grid, &corrals), expected);
    }
}

}  // namespace

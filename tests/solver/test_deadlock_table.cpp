// The deadlock windows: the proof of single windows, the level positions they prune and keep
// beside the freeze and corral tests, and random rooms where every position they prune is checked
// unsolvable by a search over all positions.
#include "solver/Deadlock.h"
#include "solver/DeadlockTable.h"
#include "solver/Grid.h"
#include "support/AsciiPuzzle.h"
#include "support/Solvable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Three rows of three: '#' wall, ' ' floor, 'd' dead floor, '.' goal, '$' crate, '*' crate on a
// goal; 'X' (on floor) or 'Y' (on a goal) is the crate just pushed.
struct WindowCase {
    const char* m_pName;
    std::vector<std::string> m_Rows;
    bool m_bDead;
};

TEST(DeadlockWindows, ProveWindowsDeadOnlyWhenNoPlayClearsThem)
{
    const std::vector<WindowCase> cases = {
        {"two crates over a dead pocket", {"X$ ", "#d#", "###"}, true},
        {"the same, the crate just pushed on a goal", {"Y$ ", "#d#", "###"}, true},
        {"the same, both crates on goals", {"Y* ", "#d#", "###"}, false},
        {"the pocket is a goal: a crate goes in", {"X$ ", "#.#", "###"}, false},
        {"the pocket is floor open below: a crate goes through", {"X$ ", "# #", "# #"}, false},
        {"side by side against a wall", {"   ", "X$ ", "###"}, true},
        {"apart along a wall", {"   ", "X $", "###"}, false},
        {"a closed square beside the crate: the keeper may stand in it",
         {"#$#", "$ $", "#X#"},
         false},
        {"a crate in a corner under another", {"#X ", "#$ ", "###"}, true},
        {"a lone crate in a dead end", {"#d#", "#X#", "   "}, false},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        uint32_t window = 0, goals = 0;
        int pushed = -1;
        for (int k = 0; k < CDeadlockWindows::CELLS; k++) {
            const char ch = c.m_Rows[k / CDeadlockWindows::SIDE][k % CDeadlockWindows::SIDE];
            const uint32_t code = ch == '#'   ? WINDOW_WALL
                                  : ch == 'd' ? WINDOW_DEAD_FLOOR
                                  : (ch == '$' || ch == '*' || ch == 'X' || ch == 'Y')
                                      ? WINDOW_CRATE
                                      : WINDOW_FLOOR;
            window |= code << (2 * k);
            if (ch == '.' || ch == '*' || ch == 'Y')
                goals |= 1u << k;
            if (ch == 'X' || ch == 'Y')
                pushed = k;
        }
        ASSERT_GE(pushed, 0);
        const uint16_t dead = CDeadlockWindows::Prove(window, goals);
        EXPECT_EQ((dead >> pushed) & 1, c.m_bDead ? 1 : 0);
        // Only crates are ever named dead.
        for (int k = 0; k < CDeadlockWindows::CELLS; k++) {
            if ((dead >> k) & 1) {
                EXPECT_EQ((window >> (2 * k)) & 3, uint32_t(WINDOW_CRATE)) << k;
            }
        }
    }
}

struct LevelCase {
    const char* m_pName;
    std::vector<std::string> m_Rows;
    bool m_bDead;  // WindowDeadlock and CorralDeadlock must say so; FreezeDeadlock never does
};

TEST(DeadlockWindows, PruneWhatTheFreezeTestAndTheCorralsMissAndKeepTheRest)
{
    const std::vector<LevelCase> cases = {
        {"two crates over a dead pocket",
         {"##########", "#        #", "#        #", "#  @X$   #", "#   # #  #", "#   ###  #",
          "# .    . #", "##########"},
         true},
        {"the pocket is a goal",
         {"##########", "#        #", "#        #", "#  @X$   #", "#   #.#  #", "#   ###  #",
          "#      . #", "##########"},
         false},
        {"the pocket opens below",
         {"##########", "#        #", "#        #", "#  @X$   #", "#   # #  #", "#   # #  #",
          "# .    . #", "##########"},
         false},
        {"the crates apart over the pocket",
         {"##########", "#        #", "#        #", "#  @X $  #", "#   # #  #", "#   ###  #",
          "# .    . #", "##########"},
         false},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        const AsciiPuzzle made = ParseAsciiPuzzle(c.m_Rows);
        ASSERT_EQ(made.m_Marked.size(), 1u);
        const SolverPuzzle& puzzle = made.m_Puzzle;
        const int pushedCell = made.m_Marked[0];
        CSolverBudget budget;
        budget.Start(0, 0, SIZE_MAX);
        SolverGrid grid;
        ASSERT_EQ(BuildGrid(puzzle, &budget, &grid), GRID_MADE);
        std::vector<unsigned char> occupied(grid.m_nCells, 0);
        for (uint16_t crate : grid.m_Crates)
            occupied[crate] = 1;
        const int pushed = grid.FromPuzzle(pushedCell, puzzle.m_nWidth);
        CDeadlocks deadlocks(grid);
        EXPECT_FALSE(deadlocks.FreezeDeadlock(occupied.data(), pushed));
        EXPECT_EQ(deadlocks.WindowDeadlock(occupied.data(), pushed), c.m_bDead);
        if (c.m_bDead) {
            std::vector<int> named = deadlocks.FrozenCrates();
            std::sort(named.begin(), named.end());
            EXPECT_EQ(named, std::vector<int>({pushed, pushed + 1}));
        }
        // The search asks when it takes the position, through the corral test, which alone finds
        // nothing here: no corral lies beside the crate just pushed.
        EXPECT_EQ(deadlocks.CorralDeadlock(occupied.data(), grid.m_nStart, pushed, &budget),
                  c.m_bDead);
        EXPECT_EQ(deadlocks.m_nCorralSearches, 0u);
    }
}

// Random walled rooms with crates thrown on their floor and goals, many times over: for every crate
// and every free square beside it as the keeper's, a window that prunes the position must be right.
TEST(DeadlockWindows, NeverPruneASolvablePosition)
{
    std::mt19937 random(4321);
    int pruned = 0, tried = 0;
    for (int round = 0; round < 300; round++) {
        const int w = 7, h = 7, crates = 4;
        std::vector<int> free;
        std::vector<std::string> rows = RandomRoom(random, w, h, &free);
        if (int(free.size()) < 2 * crates + 1)
            continue;
        std::shuffle(free.begin(), free.end(), random);
        for (int i = 0; i < crates; i++) {
            rows[free[i] / w][free[i] % w] = '.';
            rows[free[crates + i] / w][free[crates + i] % w] = '$';
        }
        rows[free[2 * crates] / w][free[2 * crates] % w] = '@';
        const SolverPuzzle puzzle = ParseAsciiPuzzle(rows).m_Puzzle;
        CSolverBudget budget;
        budget.Start(0, 0, SIZE_MAX);
        SolverGrid grid;
        if (BuildGrid(puzzle, &budget, &grid) != GRID_MADE)
            continue;
        CDeadlocks deadlocks(grid);
        std::vector<unsigned char> occupied(grid.m_nCells, 0);
        for (int trial = 0; trial < 40; trial++) {
            // The crates anywhere off dead squares, goals included.
            std::shuffle(free.begin(), free.end(), random);
            std::vector<int> squares;
            for (int cell : free) {
                const int q = grid.FromPuzzle(cell, w);
                if (int(squares.size()) < crates && !grid.m_Dead[q])
                    squares.push_back(q);
            }
            for (int q : squares)
                occupied[q] = 1;
            for (int p : squares) {
                if (deadlocks.FreezeDeadlock(occupied.data(), p))
                    continue;
                tried++;
                if (!deadlocks.WindowDeadlock(occupied.data(), p))
                    continue;
                for (int d : grid.m_Dirs) {
                    if (grid.m_Wall[p + d] || occupied[p + d])
                        continue;
                    pruned++;
                    std::string shown;
                    for (const std::string& row : rows)
                        shown += row + "\n";
                    ASSERT_FALSE(Solvable(grid, squares, p + d)) << shown << "keeper beside " << p;
                }
            }
            for (int q : squares)
                occupied[q] = 0;
        }
    }
    // The windows had work to do.
    EXPECT_GT(pruned, 100) << tried;
}

}  // namespace

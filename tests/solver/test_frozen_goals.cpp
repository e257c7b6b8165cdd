// Crates frozen on goals: which crates freeze, the positions they make dead though every crate in
// them may still move, and random rooms where every position called dead is checked unsolvable.
#include "solver/FrozenGoals.h"
#include "solver/Grid.h"
#include "support/AsciiPuzzle.h"
#include "support/Solvable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct FrozenCase {
    const char* m_pName;
    std::vector<std::string> m_Rows;
    int m_nFrozen;  // crates frozen on goals
    bool m_bDead;
};

TEST(FrozenGoals, FreezeCratesOnGoalsAndFindTheGoalsTheyCutOff)
{
    const std::vector<FrozenCase> cases = {
        {"a goal that the empty grid reaches, sealed by a row frozen one from another",
         {"########", "#.**####", "##     #", "#  $   #", "#     @#", "########"},
         2,
         true},
        {"a frozen crate beside a goal that the crate below it can still fill",
         {"######", "#.*###", "#*   #", "#  $ #", "#  @ #", "######"},
         1,
         false},
        {"a row frozen one from another, the goal beside it still in reach",
         {"#######", "#**.  #", "#   $ #", "#  @  #", "#######"},
         2,
         false},
        {"two crates side by side along a wall, frozen together",
         {"########", "#  **  #", "#   .  #", "#  $  @#", "#      #", "########"},
         2,
         false},
        {"the same pair sealing a goal",
         {"########", "#.**   #", "##     #", "#  $   #", "#     @#", "########"},
         2,
         true},
        {"crates on goals in the open: nothing frozen",
         {"#######", "#     #", "# *.* #", "#  $  #", "#    @#", "#######"},
         0,
         false},
    };
    for (const FrozenCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        const SolverPuzzle puzzle = ParseAsciiPuzzle(c.m_Rows).m_Puzzle;
        const SolverGrid grid = MakeGrid(puzzle);
        CFrozenGoals frozen(grid);
        uint64_t filled = 0;
        for (size_t g = 0; g < grid.m_Goals.size(); g++) {
            if (std::count(grid.m_Crates.begin(), grid.m_Crates.end(), grid.m_Goals[g]))
                filled |= uint64_t(1) << g;
        }
        EXPECT_EQ(__builtin_popcountll(frozen.Frozen(filled)), c.m_nFrozen);
        EXPECT_EQ(frozen.Dead(grid.m_Crates.data(), int(grid.m_Crates.size())), c.m_bDead);
        EXPECT_EQ(Solvable(grid, std::vector<int>(grid.m_Crates.begin(), grid.m_Crates.end()),
                           grid.m_nStart),
                  !c.m_bDead);
    }
}

// Random walled rooms with crates thrown mostly onto goals, many times over: every position the
// test calls dead must be unsolvable, with the keeper anywhere.
TEST(FrozenGoals, NeverCallASolvablePositionDead)
{
    std::mt19937 random(2718);
    int dead = 0, tried = 0;
    for (int round = 0; round < 200; round++) {
        const int w = 7, h = 7, crates = 4;
        std::vector<int> free;
        std::vector<std::string> rows = RandomRoom(random, w, h, &free);
        if (int(free.size()) < crates + 2)
            continue;
        // Goals in a clump along the walls, where crates freeze: the first free squares by row.
        for (int i = 0; i < crates; i++)
            rows[free[i] / w][free[i] % w] = '.';
        rows[free.back() / w][free.back() % w] = '@';
        const SolverPuzzle puzzle = ParseAsciiPuzzle(rows).m_Puzzle;
        CSolverBudget budget;
        budget.Start(0, 0, SIZE_MAX);
        SolverGrid grid;
        if (BuildGrid(puzzle, &budget, &grid) != GRID_MADE)
            continue;
        CFrozenGoals frozen(grid);
        std::vector<int> squares;
        for (int cell : free)
            squares.push_back(grid.FromPuzzle(cell, w));
        for (int trial = 0; trial < 30; trial++) {
            // Some goals filled, the other crates on live squares.
            std::vector<int> goals = grid.m_Goals, floor;
            std::shuffle(goals.begin(), goals.end(), random);
            const int onGoals = 1 + int(random() % (crates - 1));
            std::vector<uint16_t> placed(goals.begin(), goals.begin() + onGoals);
            std::vector<int> shuffled = squares;
            std::shuffle(shuffled.begin(), shuffled.end(), random);
            for (int q : shuffled) {
                if (int(placed.size()) < crates && !grid.m_Dead[q] && !grid.m_Goal[q])
                    placed.push_back(uint16_t(q));
            }
            if (int(placed.size()) < crates)
                continue;
            tried++;
            if (!frozen.Dead(placed.data(), crates))
                continue;
            int keeper = -1;
            for (int q : shuffled) {
                if (std::find(placed.begin(), placed.end(), q) == placed.end())
                    keeper = q;
            }
            dead++;
            std::string shown;
            for (const std::string& row : rows)
                shown += row + "\n";
            ASSERT_FALSE(Solvable(grid, std::vector<int>(placed.begin(), placed.end()), keeper))
                << shown;
        }
    }
    // The test had work to do.
    EXPECT_GT(dead, 50) << tried;
}

}  // namespace

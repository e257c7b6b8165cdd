// Tunnel macros on small boards: where a crate pushed by the keeper comes to rest.
#include "solver/Grid.h"
#include "solver/Macros.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Rows of '#' wall, ' ' floor, '.' goal, '$' crate, '@' keeper beside the crate he pushes; 'E'
// (floor) or 'G' (goal) marks the square where the crate must come to rest.
struct TunnelCase {
    const char* m_pName;
    std::vector<std::string> m_Rows;
};

TEST(TunnelMacros, PushACrateOnThroughATunnelOnlyWhileThatLosesNothing)
{
    const std::vector<TunnelCase> cases = {
        {"along a corridor onto the goal at its end", {"##########", "#@$    G##", "##########"}},
        {"stops on a goal inside the tunnel", {"##########", "#@$ G   .#", "##########"}},
        {"stops where the tunnel opens into a room",
         {"########", "#@$ E .#", "#####  #", "#      #", "########"}},
        {"one push only when the keeper stands outside the tunnel",
         {"#####", "# @ #", "# $ #", "##E##", "## ##", "##.##", "#####"}},
        {"one push only when the crate enters a room",
         {"#######", "##@####", "##$####", "# E . #", "#     #", "#######"}},
        {"stops behind another crate", {"##########", "#@$ E$..##", "##########"}},
        {"stops before a dead square", {"#######", "#.@$E #", "#######"}},
        {"up a vertical tunnel", {"#####", "##G##", "## ##", "## ##", "##$##", "##@##", "#####"}},
    };
    for (const TunnelCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        SolverPuzzle p;
        p.m_nHeight = int(c.m_Rows.size());
        p.m_nWidth = int(c.m_Rows[0].size());
        int end = -1;
        for (int y = 0; y < p.m_nHeight; y++) {
            for (int x = 0; x < p.m_nWidth; x++) {
                const char ch = c.m_Rows[y][x];
                const int cell = y * p.m_nWidth + x;
                p.m_Cells.push_back(ch == '#'                  ? SOLVER_WALL
                                    : (ch == '.' || ch == 'G') ? SOLVER_GOAL
                                                               : SOLVER_FLOOR);
                if (ch == '$')
                    p.m_Crates.push_back(cell);
                if (ch == '@')
                    p.m_nStart = cell;
                if (ch == 'E' || ch == 'G')
                    end = cell;
            }
        }
        ASSERT_GE(end, 0);
        CSolverBudget budget;
        budget.Start(0, 0, SIZE_MAX);
        SolverGrid grid;
        ASSERT_EQ(BuildGrid(p, &budget, &grid), GRID_MADE);
        std::vector<unsigned char> blocked(grid.m_Wall);
        for (uint16_t crate : grid.m_Crates)
            blocked[crate] = 1;
        // The crate beside the keeper, and the direction from him to it.
        int pushed = -1, dir = -1;
        for (int k = 0; k < 4; k++) {
            const int next = grid.m_nStart + grid.m_Dirs[k];
            if (blocked[next] && !grid.m_Wall[next]) {
                pushed = next;
                dir = k;
            }
        }
        ASSERT_GE(dir, 0);
        CTunnelMacros tunnels(grid);
        EXPECT_EQ(tunnels.End(blocked.data(), pushed, dir), grid.FromPuzzle(end, p.m_nWidth));
    }
}

}  // namespace

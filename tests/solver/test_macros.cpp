// Tunnel and goal macros on small boards: where a crate pushed by the keeper comes to rest, and
// the goal rooms with their packing orders.
#include "solver/Grid.h"
#include "solver/Macros.h"
#include "support/AsciiPuzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Boards drawn as rows of '#' wall, ' ' floor, '.' goal, '$' crate, '@' keeper (beside the crate
// he pushes, in the tests of a push), and: digits 1 to 9 are goals in their packing order; 'E'
// (floor) marks a room's entrance; 'G' (a goal) or 'F' (floor) the square where the pushed crate
// must come to rest.
struct MacroBoard {
    SolverPuzzle m_Puzzle;
    std::vector<int> m_Order;  // puzzle cells of the digits, in their order
    int m_nEntrance = -1;      // puzzle cell of 'E'
    int m_nEnd = -1;           // puzzle cell of 'G' or 'F'
};

MacroBoard DrawMacroBoard(const std::vector<std::string>& rows)
{
    MacroBoard made;
    std::vector<std::string> plain(rows);
    std::vector<std::pair<int, int>> ranked;
    int w = 0;
    for (const std::string& row : rows)
        w = std::max(w, int(row.size()));
    for (int y = 0; y < int(rows.size()); y++) {
        for (int x = 0; x < int(rows[y].size()); x++) {
            char& c = plain[y][x];
            const int cell = y * w + x;
            if (c >= '1' && c <= '9') {
                ranked.emplace_back(c - '0', cell);
                c = '.';
            } else if (c == 'E' || c == 'F' || c == 'G') {
                (c == 'E' ? made.m_nEntrance : made.m_nEnd) = cell;
                c = c == 'G' ? '.' : ' ';
            }
        }
    }
    std::sort(ranked.begin(), ranked.end());
    for (const auto& r : ranked)
        made.m_Order.push_back(r.second);
    made.m_Puzzle = ParseAsciiPuzzle(plain).m_Puzzle;
    return made;
}

// A board with an end square drawn, its grid, its walls and crates, and the one push its keeper can
// make: the crate beside him and the direction (of the grid's m_Dirs) from him to it.
struct PushSetUp {
    MacroBoard m_Board;
    CSolverBudget m_Budget;
    SolverGrid m_Grid;
    std::vector<unsigned char> m_Blocked;
    int m_nPushed = -1;
    int m_nDir = -1;
};

void SetUpPush(const std::vector<std::string>& rows, PushSetUp* made)
{
    made->m_Board = DrawMacroBoard(rows);
    ASSERT_GE(made->m_Board.m_nEnd, 0);
    made->m_Budget.Start(0, 0, SIZE_MAX);
    ASSERT_EQ(BuildGrid(made->m_Board.m_Puzzle, &made->m_Budget, &made->m_Grid), GRID_MADE);
    const SolverGrid& grid = made->m_Grid;
    made->m_Blocked = grid.m_Wall;
    for (uint16_t crate : grid.m_Crates)
        made->m_Blocked[crate] = 1;
    for (int k = 0; k < 4; k++) {
        const int next = grid.m_nStart + grid.m_Dirs[k];
        if (made->m_Blocked[next] && !grid.m_Wall[next]) {
            ASSERT_LT(made->m_nPushed, 0) << "two crates beside the keeper";
            made->m_nPushed = next;
            made->m_nDir = k;
        }
    }
    ASSERT_GE(made->m_nDir, 0);
}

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
         {"########", "#@$ F .#", "#####  #", "#      #", "########"}},
        {"one push only when the keeper stands outside the tunnel",
         {"#####", "# @ #", "# $ #", "##F##", "## ##", "##.##", "#####"}},
        {"one push only when the crate enters a room",
         {"#######", "##@####", "##$####", "# F . #", "#     #", "#######"}},
        {"stops behind another crate", {"##########", "#@$ F$..##", "##########"}},
        {"stops before a dead square", {"#######", "#.@$F #", "#######"}},
        {"up a vertical tunnel", {"#####", "##G##", "## ##", "## ##", "##$##", "##@##", "#####"}},
    };
    for (const TunnelCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        PushSetUp push;
        SetUpPush(c.m_Rows, &push);
        if (HasFatalFailure())
            return;
        const MacroBoard& board = push.m_Board;
        const SolverGrid& grid = push.m_Grid;
        CTunnelMacros tunnels(grid);
        EXPECT_EQ(tunnels.End(push.m_Blocked.data(), push.m_nPushed, push.m_nDir),
                  grid.FromPuzzle(board.m_nEnd, board.m_Puzzle.m_nWidth));
    }
}

struct RoomCase {
    const char* m_pName;
    std::vector<std::string> m_Rows;
    int m_nRooms;   // rooms found, with an order or not, one of them at 'E'
    bool m_bOrder;  // the one at 'E' has a packing order, the digits' when they are drawn
};

TEST(GoalMacros, FindRoomsBehindOneEntranceAndTheirPackingOrders)
{
    const std::vector<RoomCase> cases = {
        {"a dead end of three goals: the deepest first",
         {"#########", "#  $$$  #", "#   @   #", "####E####", "####3####", "####2####", "####1####",
          "#########"},
         1,
         true},
        {"a room behind a door: the goal below the door last, as it closes the way to the others"
         " (the entrance nearest the goals)",
         {"#########", "#  $$$  #", "#   @   #", "#### ####", "#   E   #", "# 2 3 1 #",
          "#########"},
         1,
         true},
        {"a room with two doors is no room",
         {"#########", "#  $$   #", "#   @   #", "### ## ##", "#       #", "#  ..   #",
          "#########"},
         0,
         false},
        {"goals in the open", {"#########", "#  $$ ..#", "#   @   #", "#########"}, 0, false},
        {"a room whose first crate sticks against its far wall: no order",
         {"#########", "#  $ $  #", "#   @   #", "####E####", "#.     .#", "#########"},
         3,  // and each end goal a room of its own, behind the square beside it
         false},
        {"the level less the keeper's pocket is no room",
         {"#########", "#.$   $.#", "#   #   #", "#### ####", "####@####", "#########"},
         0,
         false},
        {"more goals than crates: no rooms looked for",
         {"#########", "#  $$   #", "#   @   #", "####E####", "####.####", "####.####", "####.####",
          "#########"},
         0,
         false},
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        const MacroBoard board = DrawMacroBoard(c.m_Rows);
        CSolverBudget budget;
        budget.Start(0, 0, SIZE_MAX);
        SolverGrid grid;
        ASSERT_EQ(BuildGrid(board.m_Puzzle, &budget, &grid), GRID_MADE);
        const CGoalMacros macros(grid);
        ASSERT_EQ(int(macros.Rooms().size()), c.m_nRooms);
        if (c.m_nRooms == 0) {
            EXPECT_FALSE(macros.Any());
            continue;
        }
        const int w = board.m_Puzzle.m_nWidth;
        const CGoalMacros::Room* at = nullptr;
        for (const CGoalMacros::Room& room : macros.Rooms()) {
            if (room.m_nEntrance == grid.FromPuzzle(board.m_nEntrance, w))
                at = &room;
        }
        ASSERT_TRUE(at);
        const CGoalMacros::Room& room = *at;
        if (c.m_nRooms == 1) {
            EXPECT_EQ(macros.Any(), c.m_bOrder);
        }
        EXPECT_EQ(room.m_Order.empty(), !c.m_bOrder);
        if (!c.m_bOrder || board.m_Order.empty())
            continue;
        std::vector<int> expected;
        for (int cell : board.m_Order)
            expected.push_back(grid.FromPuzzle(cell, w));
        EXPECT_EQ(room.m_Order, expected);
    }
}

// The keeper '@' pushes the crate beside him.
struct GoalMacroCase {
    const char* m_pName;
    std::vector<std::string> m_Rows;
    bool m_bFires;
};

TEST(GoalMacros, TakeACrateOnToTheNextGoalOnlyWhenTheRoomHoldsAPrefixOfItsOrder)
{
    // Most boards: one room of three goals below a door, filled from the deepest.
    const std::vector<GoalMacroCase> cases = {
        {"an empty room: the deepest goal",
         {"#########", "#$$     #", "#   @   #", "####$####", "#### ####", "####.####", "####.####",
          "####G####", "#########"},
         true},
        {"the deepest goal filled: the next",
         {"#########", "#$      #", "#   @   #", "####$####", "#### ####", "####.####", "####G####",
          "####*####", "#########"},
         true},
        {"the second goal filled and not the first: no macro, the tunnel's end",
         {"#########", "#$      #", "#   @   #", "####$####", "#### ####", "####G####", "####*####",
          "####.####", "#########"},
         false},
        {"a crate in the room off its goals: no macro, the push's end",
         {"#########", "#$      #", "#   @   #", "####$####", "####F####", "####. $##", "####.####",
          "####.####", "#########"},
         false},
        {"along a tunnel over the entrance: the goal macro takes over from the tunnel macro",
         {"#############", "#   #########", "#$$ @$  E..G#", "#   #########", "#############"},
         true},
        {"onto the entrance, but not towards the room: no macro",
         {"##########", "#   ### ##", "# $$ @$F##", "#   ###.##", "#######.##", "#######.##",
          "##########"},
         false},
        {"a crate on the entrance pushed into the room: one push",
         {"##########", "#   ###@##", "# $$   $##", "#   ###G##", "#######.##", "#######.##",
          "##########"},
         false},
    };
    for (const GoalMacroCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        PushSetUp push;
        SetUpPush(c.m_Rows, &push);
        if (HasFatalFailure())
            return;
        const MacroBoard& board = push.m_Board;
        const SolverGrid& grid = push.m_Grid;
        const std::vector<unsigned char>& blocked = push.m_Blocked;
        const int pushed = push.m_nPushed, dir = push.m_nDir;
        const CTunnelMacros tunnels(grid);
        const CGoalMacros macros(grid);
        ASSERT_TRUE(macros.Any());
        const int line = tunnels.End(blocked.data(), pushed, dir);
        const CGoalMacros::Macro* macro = macros.Find(blocked.data(), pushed, dir, line);
        EXPECT_EQ(macro != nullptr, c.m_bFires);
        EXPECT_EQ(macro ? macro->m_nGoal : line,
                  grid.FromPuzzle(board.m_nEnd, board.m_Puzzle.m_nWidth));
        if (!macro)
            continue;
        // Its moves, played from the keeper behind the entrance with the crate on it, are legal
        // and bring the crate to the goal and the keeper to his square.
        const int d = grid.m_Dirs[dir];
        std::vector<unsigned char> occupied(blocked);
        occupied[pushed] = 0;
        occupied[macro->m_nEntrance] = 1;
        int keeper = macro->m_nEntrance - d, pushes = 0;
        for (char letter : macro->m_Moves) {
            const size_t k = std::string("lurdLURD").find(letter);
            ASSERT_NE(k, std::string::npos);
            const int step = grid.m_Dirs[k % 4];
            ASSERT_FALSE(grid.m_Wall[keeper + step]);
            ASSERT_EQ(bool(occupied[keeper + step]), k >= 4) << macro->m_Moves;
            if (k >= 4) {
                ASSERT_FALSE(occupied[keeper + 2 * step]);
                occupied[keeper + step] = 0;
                occupied[keeper + 2 * step] = 1;
                pushes++;
            }
            keeper += step;
        }
        EXPECT_TRUE(occupied[macro->m_nGoal]);
        EXPECT_EQ(keeper, macro->m_nKeeper);
        EXPECT_EQ(pushes, macro->m_nPushes);
    }
}

}  // namespace

// One crate's reach by pushes checked against plain floods on random rooms: every state and its
// keeper's area, the areas the crate cuts the floor into, and the work the floods would count.
#include "solver/CrateReach.h"
#include "support/AsciiPuzzle.h"
#include "support/Solvable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A room of 9 by 8 with three to five crates, as many goals and the keeper on its floor; false
// when it has too little floor or no grid.
bool FurnishedRoom(std::mt19937& random, SolverGrid* grid)
{
    // floor receives the room's floor squares as row * 9 + column, which is how the placing loop
    // below turns them back into a row and a column.
    std::vector<int> floor;
    std::vector<std::string> rows = RandomRoom(random, 9, 8, &floor);
    const int crates = 3 + int(random() % 3);
    // Crates, goals and keeper each need a square of their own: four crates need nine floor
    // squares.
    if (int(floor.size()) < 2 * crates + 1)
        return false;
    std::shuffle(floor.begin(), floor.end(), random);
    for (int i = 0; i <= 2 * crates; i++) {
        // After the shuffle the first crates squares get '$', the next crates get '.', and the one
        // after that gets '@'; with three crates, squares 0 to 2 are crates, 3 to 5 goals and 6
        // the keeper.
        const char c = i < crates ? '$' : i < 2 * crates ? '.' : '@';
        rows[size_t(floor[size_t(i)] / 9)][size_t(floor[size_t(i)] % 9)] = c;
    }
    *grid = MakeGrid(ParseAsciiPuzzle(rows).m_Puzzle);
    // An empty m_Dead counts as no grid, and the caller draws another room.
    return !grid->m_Dead.empty();
}

// m_In marks the reached squares, m_nSquares counts them, and m_nLowest is the smallest square
// index reached, which names the area whatever square the flood started from.
struct FloodResult {
    std::vector<unsigned char> m_In;
    int m_nSquares = 0;
    int m_nLowest = 0;
};

// The squares reachable from from over those free in blocked, square off taken off as well.
FloodResult FloodFrom(const SolverGrid& grid, const std::vector<unsigned char>& blocked, int from,
                      int off)
{
    FloodResult r;
    r.m_In.assign(size_t(grid.m_nCells), 0);
    std::vector<int> queue(1, from);
    r.m_In[size_t(from)] = 1;
    r.m_nLowest = from;
    for (size_t head = 0; head < queue.size(); head++) {
        r.m_nLowest = std::min(r.m_nLowest, queue[head]);
        for (int d : grid.m_Dirs) {
            const int q = queue[head] + d;
            // off is treated as a wall, so the crate's own square stays out of the keeper's area;
            // -1 matches no square.
            if (blocked[size_t(q)] || q == off || r.m_In[size_t(q)])
                continue;
            r.m_In[size_t(q)] = 1;
            queue.push_back(q);
        }
    }
    // Each reached square enters the queue exactly once, so its size is the area's size.
    r.m_nSquares = int(queue.size());
    return r;
}

int SidesIn(const SolverGrid& grid, const FloodResult& area, int crate)
{
    int sides = 0;
    // Bit k is set when the square on side k of the crate is in the area: areas on sides 0 and 2
    // give 5.
    for (int k = 0; k < 4; k++)
        sides |= area.m_In[size_t(crate + grid.m_Dirs[k])] << k;
    return sides;
}

// Every room and every crate of it: the walls and the other crates in blocked.
template <class Check> void ForEachCrate(int rooms, Check check)
{
    // A fixed seed gives the same rooms on every run.
    std::mt19937 random(1187);
    int tried = 0;
    while (tried < rooms) {
        SolverGrid grid;
        // Rooms that fail do not count, so the loop runs until that many usable rooms have been
        // checked.
        if (!FurnishedRoom(random, &grid))
            continue;
        tried++;
        for (uint16_t crate : grid.m_Crates) {
            std::vector<unsigned char> blocked = grid.m_Wall;
            for (uint16_t other : grid.m_Crates)
                blocked[other] = other != crate;
            check(grid, blocked, int(crate));
        }
    }
}

void RunOut(CCrateReach* reach)
{
    // Step runs until it returns false; States and Work are read only after that.
    while (reach->Step()) {
    }
}

TEST(CrateReach, PushStatesAreTheKeepersAreasFoundByFloodsAndCountAsTheirFloods)
{
    ForEachCrate(150, [](const SolverGrid& grid, const std::vector<unsigned char>& blocked,
                         int crate) {
        CCrateReach reach(grid);
        reach.StartPushes(blocked.data(), crate, grid.m_nStart);
        RunOut(&reach);
        const std::vector<CCrateReach::State>& states = reach.States();
        // Each state by the fewest pushes, by a breadth first search over (crate, area) of its own.
        std::map<std::pair<int, int>, int> expected;
        std::vector<std::pair<int, int>> queue;  // (crate, keeper's square)
        std::vector<int> moves;
        const FloodResult floor = FloodFrom(grid, blocked, crate, -1);
        uint64_t work = 0;
        bool floorCounted = false;
        const FloodResult first = FloodFrom(grid, blocked, grid.m_nStart, crate);
        expected[{crate, first.m_nLowest}] = 0;
        queue.push_back({crate, grid.m_nStart});
        moves.push_back(0);
        for (size_t head = 0; head < queue.size(); head++) {
            const int at = queue[head].first;
            const FloodResult area = FloodFrom(grid, blocked, queue[head].second, at);
            int reps[4];
            // The first state, and any crate square whose neighbours do not form exactly one
            // group, costs a flood of the keeper's area: 4 per square plus 8, so 10 squares cost
            // 48. Otherwise the whole floor's flood is paid once (4 per square plus 16) and 8 each
            // time after.
            if (head == 0 || grid.NeighbourGroups(blocked.data(), at, reps) != 1) {
                work += uint64_t(area.m_nSquares) * 4 + 8;
            } else {
                work += floorCounted ? 8 : uint64_t(floor.m_nSquares) * 4 + 16;
                floorCounted = true;
            }
            for (int k = 0; k < 4; k++) {
                const int d = grid.m_Dirs[k];
                const int to = at + d;
                // A push along d needs the keeper's area to hold the square behind the crate and
                // the target to be free; a dead target is allowed only on a goal.
                if (!area.m_In[size_t(at - d)] || blocked[size_t(to)] ||
                    (grid.m_Dead[size_t(to)] && !grid.m_Goal[size_t(to)]))
                    continue;
                // After the push the keeper stands where the crate was, and the crate's new square
                // is blocked for the flood.
                const FloodResult next = FloodFrom(grid, blocked, at, to);
                // Breadth-first order means the first time a state is found it has its fewest
                // pushes, so later finds are dropped.
                if (expected.emplace(std::make_pair(to, next.m_nLowest), moves[head] + 1).second) {
                    queue.push_back({to, at});
                    moves.push_back(moves[head] + 1);
                }
            }
        }
        std::map<std::pair<int, int>, int> found;
        for (const CCrateReach::State& state : states) {
            // Each reported state must name the area a flood from its keeper finds and tell which
            // sides of the crate lie in it.
            const FloodResult area = FloodFrom(grid, blocked, state.m_nKeeper, state.m_nCrate);
            ASSERT_EQ(state.m_nLowest, area.m_nLowest) << "crate on " << state.m_nCrate;
            ASSERT_EQ(state.m_nSides, SidesIn(grid, area, state.m_nCrate))
                << "crate on " << state.m_nCrate;
            found[{state.m_nCrate, state.m_nLowest}] = state.m_nMoves;
        }
        // Equal sizes mean no two reported states share a crate square and area.
        EXPECT_EQ(found.size(), states.size());
        EXPECT_EQ(found, expected);
        EXPECT_EQ(reach.Work(), work);
    });
}

TEST(CrateReach, PushesFromAKnownStartFindTheSameStatesAndWork)
{
    ForEachCrate(60,
                 [](const SolverGrid& grid, const std::vector<unsigned char>& blocked, int crate) {
                     CCrateReach flooded(grid), known(grid);
                     flooded.StartPushes(blocked.data(), crate, grid.m_nStart);
                     // The second search starts from the first state of the flooded one and its
                     // area's size, so it skips the opening flood; both must then agree state by
                     // state, including previous state, direction and work.
                     const CCrateReach::State start = flooded.States()[0];
                     const int squares = FloodFrom(grid, blocked, grid.m_nStart, crate).m_nSquares;
                     known.StartPushes(blocked.data(), start, squares);
                     RunOut(&flooded);
                     RunOut(&known);
                     ASSERT_EQ(flooded.States().size(), known.States().size());
                     for (size_t s = 0; s < known.States().size(); s++) {
                         const CCrateReach::State& a = flooded.States()[s];
                         const CCrateReach::State& b = known.States()[s];
                         EXPECT_EQ(std::make_tuple(a.m_nCrate, a.m_nKeeper, a.m_nLowest, a.m_nSides,
                                                   a.m_nMoves, a.m_nPrevious, a.m_nDir),
                                   std::make_tuple(b.m_nCrate, b.m_nKeeper, b.m_nLowest, b.m_nSides,
                                                   b.m_nMoves, b.m_nPrevious, b.m_nDir));
                     }
                     EXPECT_EQ(flooded.Work(), known.Work());
                 });
}

TEST(CrateReach, AreasOfTheFloorCutByTheCrateAreThoseOfFloods)
{
    ForEachCrate(
        60, [](const SolverGrid& grid, const std::vector<unsigned char>& blocked, int crate) {
            CCrateReach reach(grid);
            reach.StartPushes(blocked.data(), crate, grid.m_nStart);
            const FloodResult floor = FloodFrom(grid, blocked, crate, -1);
            // Each floor square in turn holds the crate, and every other floor square is asked for
            // its area.
            for (int at = 0; at < grid.m_nCells; at++) {
                if (!floor.m_In[size_t(at)])
                    continue;
                std::map<int, int> idOfLowest;
                for (int q = 0; q < grid.m_nCells; q++) {
                    if (!floor.m_In[size_t(q)] || q == at)
                        continue;
                    const FloodResult area = FloodFrom(grid, blocked, q, at);
                    const CCrateReach::Area got = reach.AreaOf(at, q);
                    ASSERT_EQ(got.m_nSquares, area.m_nSquares) << "at " << at << ", square " << q;
                    ASSERT_EQ(got.m_nLowest, area.m_nLowest) << "at " << at << ", square " << q;
                    // One id per area: the same for the squares of an area, another for each area.
                    const auto named = idOfLowest.emplace(area.m_nLowest, got.m_nId).first;
                    ASSERT_EQ(named->second, got.m_nId) << "at " << at << ", square " << q;
                }
                std::vector<int> ids;
                for (const auto& named : idOfLowest)
                    ids.push_back(named.second);
                std::sort(ids.begin(), ids.end());
                // After sorting, unique removes nothing only when the areas around this crate
                // square all have different ids.
                EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "at " << at;
            }
        });
}

}  // namespace

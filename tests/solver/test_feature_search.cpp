// The feature search and the packing order: orders on boards where the right one is plain, the
// search checked against the exhaustive search on random rooms (its pruning never loses a
// solution, its solutions play), slices, its deadlock hook, and the solve that runs it in turns.
#include "solver/FeatureSearch.h"
#include "solver/PackingOrder.h"
#include "solver/Solver.h"
#include "support/AsciiPuzzle.h"
#include "support/Solvable.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The grid square of column x, row y of the rows a puzzle was parsed from.
int Square(const SolverGrid& grid, int x, int y) { return (y + 1) * grid.m_nWidth + x + 1; }

struct OrderCase {
    const char* m_pName;
    std::vector<std::string> m_Rows;
    std::vector<std::pair<int, int>> m_Order;  // the goals (x, y) in the order expected
    int m_nPlanned;
};

TEST(PackingOrder, FillsTheGoalsFarthestFromTheWayInFirst)
{
    const std::vector<OrderCase> cases = {
        {"a dead-end corridor of goals: the innermost first",
         {"########", "#@ $$..#", "########"},
         {{6, 1}, {5, 1}},
         2},
        {"a bent dead end of goals: the deepest first",
         {"#####", "#.###", "#.###", "#. @#", "#$$$#", "#   #", "#####"},
         {{1, 1}, {1, 2}, {1, 3}},
         3},
        {"a room that no order fills (either side goal needs the keeper on the other): one goal "
         "planned, the others first",
         {"#######", "##...##", "##. .##", "### ###", "#  $$ #", "#@$$$ #", "#######"},
         {},
         1},
        {"goals in the open: any order, all planned",
         {"#######", "#     #", "# . . #", "#  $$ #", "#@    #", "#######"},
         {},
         2},
        {"a goal in a pocket that no crate can be pulled out of: first, unplanned",
         {"######", "##.###", "#@ $.#", "######"},
         {{2, 1}, {4, 2}},
         1},
    };
    for (const OrderCase& c : cases) {
        const SolverGrid grid = MakeGrid(ParseAsciiPuzzle(c.m_Rows).m_Puzzle);
        CPackingOrder order(grid);
        ASSERT_TRUE(order.Prepare(nullptr)) << c.m_pName;
        EXPECT_EQ(order.Planned(), c.m_nPlanned) << c.m_pName;
        std::vector<int> sorted = order.Order();
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, grid.m_Goals) << c.m_pName;
        for (size_t k = 0; k < order.Order().size(); k++)
            EXPECT_EQ(order.Rank(order.Order()[k]), int(k)) << c.m_pName;
        for (size_t k = 0; k < c.m_Order.size(); k++) {
            ASSERT_LT(k, order.Order().size()) << c.m_pName;
            EXPECT_EQ(order.Order()[k], Square(grid, c.m_Order[k].first, c.m_Order[k].second))
                << c.m_pName << ", goal " << k;
        }
    }
}

// A small room with two crates (three in one of four), as many goals and the keeper on its floor.
bool FurnishedRoom(std::mt19937& random, std::vector<std::string>* rows)
{
    std::vector<int> floor;
    *rows = RandomRoom(random, 7, 6, &floor);
    const int crates = 2 + int(random() % 4 == 0);
    if (int(floor.size()) < 2 * crates + 1)
        return false;
    std::shuffle(floor.begin(), floor.end(), random);
    for (int i = 0; i <= 2 * crates; i++) {
        const char c = i < crates ? '$' : i < 2 * crates ? '.' : '@';
        (*rows)[size_t(floor[size_t(i)] / 7)][size_t(floor[size_t(i)] % 7)] = c;
    }
    return true;
}

ESearchStatus RunToTheEnd(CFeatureSearch* search, uint64_t slice)
{
    CSolverBudget budget;
    budget.Start(0, 0, SIZE_MAX);
    ESearchStatus status = SEARCH_RUNNING;
    while (status == SEARCH_RUNNING) {
        budget.StartSlice(slice * SOLVER_WORK_PER_POSITION);
        status = search->Run(&budget, slice);
    }
    return status;
}

// Given every move, the search solves each room that has a solution and exhausts the others: none
// of its deadlock tests cuts off a solution, and each solution it writes plays.
struct SplitCase {
    const char* m_pName;
    std::vector<std::string> m_Rows;
    int m_nX, m_nY;  // the square taken out of the floor
    int m_nGroups;
};

// The feature search counts regions, and the crate reach names the keeper's area, without a flood
// where the squares beside a crate are joined around it: a wrong answer would misrank moves or
// merge positions that differ.
TEST(NeighbourGroups, TheSquaresBesideASquareAreJoinedThroughFreeCornersOnly)
{
    const std::vector<SplitCase> cases = {
        {"open room", {"#####", "#   #", "# @ #", "#  *#", "#####"}, 2, 2, 1},
        {"corridor", {"#######", "# @ *##", "#######"}, 2, 1, 2},
        {"loop closed far away",
         {"######", "#@   #", "# ## #", "#    #", "#   *#", "######"},
         2,
         1,
         2},
        {"junction of three", {"#######", "#@    #", "### ###", "###*###", "#######"}, 3, 1, 3},
        {"dead end", {"#####", "#@  #", "### #", "#  *#", "#####"}, 1, 1, 1},
        {"walled in", {"#####", "#@#*#", "#####"}, 1, 1, 0},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        const SolverGrid grid = MakeGrid(ParseAsciiPuzzle(c.m_Rows).m_Puzzle);
        std::vector<unsigned char> blocked = grid.m_Wall;
        for (uint16_t crate : grid.m_Crates)
            blocked[crate] = 1;
        int reps[4];
        const int p = Square(grid, c.m_nX, c.m_nY);
        ASSERT_EQ(grid.NeighbourGroups(blocked.data(), p, reps), c.m_nGroups);
        for (int g = 0; g < c.m_nGroups; g++) {
            const int d = reps[g] - p;
            EXPECT_TRUE(d == grid.m_Dirs[0] || d == grid.m_Dirs[1] || d == grid.m_Dirs[2] ||
                        d == grid.m_Dirs[3]);
            EXPECT_FALSE(blocked[reps[g]]);
        }
    }
}

TEST(FeatureSearch, SolvesEveryRoomWithASolutionAndItsSolutionsPlay)
{
    std::mt19937 random(4711);
    int solved = 0, unsolvable = 0;
    for (int round = 0; round < 1500; round++) {
        std::vector<std::string> rows;
        if (!FurnishedRoom(random, &rows))
            continue;
        const AsciiPuzzle parsed = ParseAsciiPuzzle(rows);
        const SolverGrid grid = MakeGrid(parsed.m_Puzzle);
        if (grid.m_Dead.empty())
            continue;
        const std::vector<int> crates(grid.m_Crates.begin(), grid.m_Crates.end());
        const bool solvable = Solvable(grid, crates, grid.m_nStart);
        CFeatureSearch search(grid);
        const ESearchStatus status = RunToTheEnd(&search, 1000);
        std::string room;
        for (const std::string& row : rows)
            room += row + "|";
        if (!solvable) {
            EXPECT_EQ(status, SEARCH_EXHAUSTED) << room;
            unsolvable++;
            continue;
        }
        ASSERT_EQ(status, SEARCH_SOLVED) << room;
        std::string lurd;
        ASSERT_TRUE(search.Solution(&lurd)) << room;
        int moves = 0, pushes = 0;
        bool done = false;
        EXPECT_EQ(ReplayOnPuzzle(parsed.m_Puzzle, lurd, &moves, &pushes, &done), 0) << room;
        EXPECT_TRUE(done) << room;
        solved++;
    }
    EXPECT_GT(solved, 40) << unsolvable;
    EXPECT_GT(unsolvable, 50) << solved;
}

TEST(FeatureSearch, SlicesOfOnePositionGiveTheSameSearch)
{
    const SolverPuzzle puzzle = ParseAsciiPuzzle({"########", "#  .   #", "# $$ # #", "#  @ . #",
                                                  "##   $.#", " #     #", " #######"})
                                    .m_Puzzle;
    const SolverGrid grid = MakeGrid(puzzle);
    CFeatureSearch whole(grid), sliced(grid);
    ASSERT_EQ(RunToTheEnd(&whole, 1 << 20), SEARCH_SOLVED);
    ASSERT_EQ(RunToTheEnd(&sliced, 1), SEARCH_SOLVED);
    EXPECT_EQ(sliced.Positions(), whole.Positions());
    std::string a, b;
    ASSERT_TRUE(whole.Solution(&a));
    ASSERT_TRUE(sliced.Solution(&b));
    EXPECT_EQ(a, b);
    EXPECT_GT(whole.Cells(), 1u);
}

// The caller's deadlock test is asked about every position but the first, and what it calls dead
// is never searched.
TEST(FeatureSearch, ConsultsTheCallersDeadlockTest)
{
    const SolverPuzzle puzzle =
        ParseAsciiPuzzle({"#######", "#     #", "# $@ .#", "#     #", "#######"}).m_Puzzle;
    const SolverGrid grid = MakeGrid(puzzle);
    CFeatureSearch open(grid);
    ASSERT_EQ(RunToTheEnd(&open, 100), SEARCH_SOLVED);
    int asked = 0;
    CFeatureSearch closed(grid);
    closed.SetDeadlockTest([&](const uint16_t* crates, int count, int keeper) {
        EXPECT_EQ(count, 1);
        EXPECT_FALSE(grid.m_Wall[size_t(keeper)]);
        asked++;
        return crates[0] != grid.m_Crates[0];  // dead once the crate has moved
    });
    EXPECT_EQ(RunToTheEnd(&closed, 100), SEARCH_EXHAUSTED);
    EXPECT_EQ(closed.Positions(), 1u);
    EXPECT_GT(asked, 1);
}

// The fast solve with the feature search in turns: the same answer in slices of one position as
// in one call, solutions that play, and "no solution" from the fast search alone.
TEST(FeatureSearch, TurnsWithTheFastSearchGiveOneAnswerInAnySlices)
{
    const std::vector<std::vector<std::string>> levels = {
        {"########", "#  .   #", "# $$ # #", "#  @ . #", "##   $.#", " #     #", " #######"},
        {"######", "#.$  #", "#$   #", "#  @.#", "######"},
        {"#######", "#. $$.#", "#     #", "#  @  #", "#######"},
    };
    int byFeatures = 0;
    for (double share : {0.5, 0.9}) {
        for (const std::vector<std::string>& rows : levels) {
            const SolverPuzzle puzzle = ParseAsciiPuzzle(rows).m_Puzzle;
            SolverLimits limits;
            limits.m_fCpuSeconds = 0;
            limits.m_eMode = SOLVE_FAST_ONLY;
            limits.m_fFeatureShare = share;
            limits.m_nFeatureAfter = 0;
            const SolverResult whole = SolvePuzzle(puzzle, limits);
            CSolver solver;
            solver.Start(puzzle, limits);
            while (!solver.Step(1)) {
            }
            EXPECT_EQ(solver.Result().m_eOutcome, whole.m_eOutcome) << rows[1];
            EXPECT_EQ(solver.Result().m_Solution, whole.m_Solution) << rows[1];
            EXPECT_EQ(solver.Result().m_nPositions, whole.m_nPositions) << rows[1];
            byFeatures += whole.m_bByFeatures;
            if (whole.m_eOutcome == SOLVE_FOUND) {
                int moves = 0, pushes = 0;
                bool done = false;
                EXPECT_EQ(ReplayOnPuzzle(puzzle, whole.m_Solution, &moves, &pushes, &done), 0);
                EXPECT_TRUE(done) << rows[1];
            } else {
                EXPECT_EQ(whole.m_eOutcome, SOLVE_UNSOLVABLE) << rows[1];
            }
        }
    }
    EXPECT_GT(byFeatures, 0);
}

}  // namespace

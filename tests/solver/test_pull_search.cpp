// The pull search: boards it must solve through the solver's measuring mode, its pruning checked
// against the exhaustive search on random rooms, slices that do not change its course, alone or
// in the fast solve's turns.
#include "solver/PullSearch.h"
#include "solver/Solver.h"
#include "support/AsciiPuzzle.h"
#include "support/Solvable.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

ESearchStatus RunToTheEnd(CPullSearch* search, uint64_t slice, std::size_t bytes = 64 << 20)
{
    CSolverBudget budget;
    budget.Start(0, 0, bytes);
    ESearchStatus status = SEARCH_RUNNING;
    while (status == SEARCH_RUNNING) {
        budget.StartSlice(slice * SOLVER_WORK_PER_POSITION);
        status = search->Run(&budget, slice);
    }
    return status;
}

std::string Joined(const std::vector<std::string>& rows)
{
    std::string joined;
    for (const std::string& row : rows)
        joined += row + "|";
    return joined;
}

struct PullCase {
    const char* m_pName;
    std::vector<std::string> m_Rows;
    ESolveOutcome m_eOutcome;
};

TEST(PullSearch, SolvesBoardsThroughTheMeasuringModeAndItsSolutionsPlay)
{
    const std::vector<PullCase> cases = {
        {"one push", {"#####", "#@$.#", "#####"}, SOLVE_FOUND},
        {"already solved", {"#####", "#@ *#", "#####"}, SOLVE_FOUND},
        {"a goal room in a corner",
         {"#######", "#..   #", "#.. $ #", "### $ #", "  #$$@#", "  #   #", "  #####"},
         SOLVE_FOUND},
        {"crates in a corner: no solution", {"######", "#$  .#", "#  @.#", "#$   #", "######"},
         SOLVE_UNSOLVABLE},
        {"two crates in a corridor of one goal square each way: no solution",
         {"#######", "#.$$. #", "###@###", "#######"},
         SOLVE_UNSOLVABLE},
        {"more goals than crates: not for this search",
         {"######", "#@$..#", "######"},
         SOLVE_BAD_PUZZLE},
    };
    for (const PullCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        const SolverPuzzle puzzle = ParseAsciiPuzzle(c.m_Rows).m_Puzzle;
        SolverLimits limits;
        limits.m_fCpuSeconds = 0;
        limits.m_eMode = SOLVE_PULL_ONLY;
        const SolverResult result = SolvePuzzle(puzzle, limits);
        ASSERT_EQ(result.m_eOutcome, c.m_eOutcome);
        if (result.m_eOutcome != SOLVE_FOUND)
            continue;
        int moves = 0, pushes = 0;
        bool done = false;
        EXPECT_EQ(ReplayOnPuzzle(puzzle, result.m_Solution, &moves, &pushes, &done), 0);
        EXPECT_TRUE(done);
        EXPECT_EQ(pushes, result.m_nPushes);
    }
}

// A small room with two or three crates, as many goals (a crate may start on one) and the keeper.
bool FurnishedRoom(std::mt19937& random, std::vector<std::string>* rows)
{
    std::vector<int> floor;
    *rows = RandomRoom(random, 7, 6, &floor);
    const int crates = 2 + int(random() % 3 == 0);
    if (int(floor.size()) < crates + 2)
        return false;
    std::shuffle(floor.begin(), floor.end(), random);
    auto at = [&](int i) -> char& {
        return (*rows)[size_t(floor[size_t(i)] / 7)][size_t(floor[size_t(i)] % 7)];
    };
    at(0) = '@';
    for (int i = 1; i <= crates; i++)
        at(i) = '$';
    // The goals among the squares after the keeper's: on a crate now and then.
    std::vector<int> goals;
    for (int i = 1; i < int(floor.size()); i++)
        goals.push_back(i);
    std::shuffle(goals.begin(), goals.end(), random);
    for (int k = 0; k < crates; k++)
        at(goals[size_t(k)]) = at(goals[size_t(k)]) == '$' ? '*' : '.';
    return true;
}

// Given every position, the search solves each room that has a solution and exhausts the others:
// its pruning by dead squares and matching never cuts a solution off, and each solution plays.
TEST(PullSearch, SolvesEveryRoomWithASolutionAndExhaustsTheOthers)
{
    std::mt19937 random(90210);
    int solved = 0, unsolvable = 0;
    for (int round = 0; round < 3000; round++) {
        std::vector<std::string> rows;
        if (!FurnishedRoom(random, &rows))
            continue;
        const AsciiPuzzle parsed = ParseAsciiPuzzle(rows);
        const SolverGrid grid = MakeGrid(parsed.m_Puzzle);
        if (grid.m_Dead.empty() || !CPullSearch::Suits(grid))
            continue;
        const std::vector<int> crates(grid.m_Crates.begin(), grid.m_Crates.end());
        const bool solvable = Solvable(grid, crates, grid.m_nStart);
        CPullSearch search(grid);
        const ESearchStatus status = RunToTheEnd(&search, 1000);
        if (!solvable) {
            EXPECT_EQ(status, SEARCH_EXHAUSTED) << Joined(rows);
            unsolvable++;
            continue;
        }
        ASSERT_EQ(status, SEARCH_SOLVED) << Joined(rows);
        std::string lurd;
        ASSERT_TRUE(search.Solution(&lurd)) << Joined(rows);
        int moves = 0, pushes = 0;
        bool done = false;
        EXPECT_EQ(ReplayOnPuzzle(parsed.m_Puzzle, lurd, &moves, &pushes, &done), 0) << Joined(rows);
        EXPECT_TRUE(done) << Joined(rows);
        solved++;
    }
    EXPECT_GT(solved, 150) << unsolvable;
    EXPECT_GT(unsolvable, 150) << solved;
}

TEST(PullSearch, SlicesOfOnePositionGiveTheSameSearchWithinItsMemory)
{
    const SolverPuzzle puzzle =
        ParseAsciiPuzzle({"#######", "#..   #", "#.. $ #", "### $ #", "  #$$@#", "  #   #", "  #####"})
            .m_Puzzle;
    const SolverGrid grid = MakeGrid(puzzle);
    CPullSearch whole(grid), sliced(grid);
    ASSERT_EQ(RunToTheEnd(&whole, 1 << 20), SEARCH_SOLVED);
    ASSERT_EQ(RunToTheEnd(&sliced, 1), SEARCH_SOLVED);
    EXPECT_EQ(sliced.Positions(), whole.Positions());
    EXPECT_EQ(sliced.Work(), whole.Work());
    std::string a, b;
    ASSERT_TRUE(whole.Solution(&a));
    ASSERT_TRUE(sliced.Solution(&b));
    EXPECT_EQ(a, b);

    // The memory budget stops it with an answer, and without a solution.
    CPullSearch tight(grid);
    EXPECT_EQ(RunToTheEnd(&tight, 1, whole.Bytes() / 2), SEARCH_OUT_OF_MEMORY);
    EXPECT_FALSE(tight.Solution(&a));
}

}  // namespace

// The fast solve with the feature and pull searches in turns: the same answer in slices of one
// position as in one call, solutions that play, and "no solution" from the fast search alone.
TEST(PullSearch, TurnsInTheFastSolveGiveOneAnswerInAnySlices)
{
    const std::vector<std::vector<std::string>> levels = {
        {"#######", "#..   #", "#.. $ #", "### $ #", "  #$$@#", "  #   #", "  #####"},
        {"########", "#  .   #", "# $$ # #", "#  @ . #", "##   $.#", " #     #", " #######"},
        {"######", "#$  .#", "#  @.#", "#$   #", "######"},
    };
    int byPulls = 0;
    for (double feature : {0.0, 0.4}) {
        for (const std::vector<std::string>& rows : levels) {
            SCOPED_TRACE(Joined(rows));
            const SolverPuzzle puzzle = ParseAsciiPuzzle(rows).m_Puzzle;
            SolverLimits limits;
            limits.m_fCpuSeconds = 0;
            limits.m_eMode = SOLVE_FAST_ONLY;
            limits.m_fFeatureShare = feature;
            limits.m_fPullShare = 0.4;
            limits.m_nFeatureAfter = 0;
            limits.m_nPullAfter = 0;
            const SolverResult whole = SolvePuzzle(puzzle, limits);
            CSolver solver;
            solver.Start(puzzle, limits);
            while (!solver.Step(1)) {
            }
            EXPECT_EQ(solver.Result().m_eOutcome, whole.m_eOutcome);
            EXPECT_EQ(solver.Result().m_Solution, whole.m_Solution);
            EXPECT_EQ(solver.Result().m_nPositions, whole.m_nPositions);
            byPulls += whole.m_bByPulls;
            if (whole.m_eOutcome == SOLVE_FOUND) {
                int moves = 0, pushes = 0;
                bool done = false;
                EXPECT_EQ(ReplayOnPuzzle(puzzle, whole.m_Solution, &moves, &pushes, &done), 0);
                EXPECT_TRUE(done);
            } else {
                EXPECT_EQ(whole.m_eOutcome, SOLVE_UNSOLVABLE);
            }
        }
    }
    EXPECT_GT(byPulls, 0);
}

// Deadlock patterns learned by sub-searches: boards they must prune or keep, random positions
// where every one called dead is checked unsolvable, and random rooms searched with and without
// them (the fewest moves of the proof, the fast search's answer).
#include "solver/PatternDeadlocks.h"
#include "solver/Search.h"
#include "support/AsciiPuzzle.h"
#include "support/Solvable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// The grid of a puzzle that must be searchable.
SolverGrid GridOf(const SolverPuzzle& puzzle)
{
    SolverGrid grid = MakeGrid(puzzle);
    EXPECT_FALSE(grid.m_Dead.empty());
    return grid;
}

// Shuffles the floor squares free (puzzle cells of rows), lays goals on the first crates of them
// and the keeper on the next; false when fewer than spare squares would be left over.
bool LayGoalsAndKeeper(std::mt19937& random, int crates, int spare, std::vector<int>* free,
                       std::vector<std::string>* rows)
{
    const int w = int((*rows)[0].size());
    if (int(free->size()) < crates + 1 + spare)
        return false;
    std::shuffle(free->begin(), free->end(), random);
    for (int i = 0; i < crates; i++)
        (*rows)[(*free)[i] / w][(*free)[i] % w] = '.';
    (*rows)[(*free)[crates] / w][(*free)[crates] % w] = '@';
    return true;
}

// A study of the position with the crate 'X' (or 'Y' on a goal) just pushed and the keeper at
// '@'; then the same crates with the keeper moved to '+' (a floor square): the pattern holds for
// his area only.
struct PatternCase {
    const char* m_pName;
    std::vector<std::string> m_Rows;
    bool m_bDead;           // the study finds a pattern
    bool m_bDeadElsewhere;  // the pattern found matches with the keeper on '+'
};

TEST(PatternDeadlocks, PruneThePositionsWithoutSolutionAndKeepTheOthers)
{
    const std::vector<PatternCase> cases = {
        {"two crates in a corridor one wide, the keeper on one side, a goal past each end",
         {"##########", "#@  $X  .#", "#.########", "#+ #", "####"},
         true,
         true},
        {"a crate pair in the open, which the keeper can part by going round",
         {"#########", "#.      #", "#@  $X .#", "#   +   #", "#########"},
         false,
         false},
        {"a pair in a doorway: from outside the bay no push is left, from inside it clears",
         {"#########", "#.  #   #", "#.  $X+ #", "#@  #   #", "#   #   #", "#########"},
         true,
         false},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        std::vector<std::string> rows = c.m_Rows;
        int elsewhere = -1;
        for (int y = 0; y < int(rows.size()); y++) {
            const size_t x = rows[y].find('+');
            if (x != std::string::npos) {
                rows[y][x] = ' ';
                elsewhere = y * int(rows[0].size()) + int(x);
            }
        }
        const AsciiPuzzle made = ParseAsciiPuzzle(rows);
        ASSERT_FALSE(made.m_Marked.empty());
        ASSERT_GE(elsewhere, 0);
        const SolverGrid grid = GridOf(made.m_Puzzle);
        const int width = made.m_Puzzle.m_nWidth;
        const int moved = grid.FromPuzzle(made.m_Marked.back(), width);
        const int other = grid.FromPuzzle(elsewhere, width);
        std::vector<unsigned char> occupied(grid.m_nCells, 0);
        for (uint16_t crate : grid.m_Crates)
            occupied[crate] = 1;
        const std::vector<int> crates(grid.m_Crates.begin(), grid.m_Crates.end());
        const int n = int(crates.size());
        EXPECT_EQ(Solvable(grid, crates, grid.m_nStart), !c.m_bDead);
        EXPECT_EQ(Solvable(grid, crates, other), !c.m_bDeadElsewhere);

        CPatternDeadlocks patterns(grid);
        CSolverBudget budget;
        budget.Start(0, 0, SIZE_MAX);
        const CPatternDeadlocks::EStudy study = patterns.Study(
            1, occupied.data(), grid.m_Crates.data(), n, grid.m_nStart, moved, &budget);
        EXPECT_EQ(study, c.m_bDead ? CPatternDeadlocks::STUDY_DEAD : CPatternDeadlocks::STUDY_LIVE);
        EXPECT_EQ(patterns.m_nFound, c.m_bDead ? 1u : 0u);
        EXPECT_EQ(patterns.Dead(occupied.data(), grid.m_Crates.data(), n, grid.m_nStart),
                  c.m_bDead);
        EXPECT_EQ(patterns.DeadAfterPush(occupied.data(), moved, grid.m_nStart), c.m_bDead);
        EXPECT_EQ(patterns.Dead(occupied.data(), grid.m_Crates.data(), n, other),
                  c.m_bDead && c.m_bDeadElsewhere);
    }
}

// Two crates in a line before two goals in the same line: each must go straight on, but the keeper
// cannot get between them, so one leaves the line and comes back, two pushes at least beyond the
// assignment's six (ten do it). A position holding the pair with the keeper in the room is given
// that penalty; without them, or with the pair elsewhere, none.
TEST(PatternDeadlocks, APairThatGetsInItsOwnWayCostsMorePushesThanItsAssignment)
{
    const AsciiPuzzle made = ParseAsciiPuzzle({"#########", "#       #", "#       #", "#@$X  ..#",
                                               "#       #", "#       #", "#########"});
    const SolverGrid grid = GridOf(made.m_Puzzle);
    const int moved = grid.FromPuzzle(made.m_Marked.back(), made.m_Puzzle.m_nWidth);
    std::vector<unsigned char> occupied(grid.m_nCells, 0);
    for (uint16_t crate : grid.m_Crates)
        occupied[crate] = 1;
    const int n = int(grid.m_Crates.size());
    CPatternDeadlocks patterns(grid);
    CSolverBudget budget;
    budget.Start(0, 0, SIZE_MAX);
    EXPECT_EQ(
        patterns.Study(1, occupied.data(), grid.m_Crates.data(), n, grid.m_nStart, moved, &budget),
        CPatternDeadlocks::STUDY_LIVE);
    EXPECT_EQ(patterns.m_nFound, 0u);
    const int penalty = patterns.Penalty(occupied.data(), grid.m_Crates.data(), n, grid.m_nStart);
    EXPECT_GE(penalty, 2);
    EXPECT_LE(penalty, 4);
    EXPECT_FALSE(patterns.Dead(occupied.data(), grid.m_Crates.data(), n, grid.m_nStart));
    // The pair one square down: another set of squares, no penalty known.
    std::vector<uint16_t> lower(grid.m_Crates.begin(), grid.m_Crates.end());
    std::vector<unsigned char> moved2(grid.m_nCells, 0);
    for (uint16_t& crate : lower)
        moved2[crate += uint16_t(grid.m_nWidth)] = 1;
    EXPECT_EQ(patterns.Penalty(moved2.data(), lower.data(), n, grid.m_nStart), 0);
}

// Random rooms with crates in a clump: every position a study calls dead, and every later
// position that a pattern found so matches, has no solution.
TEST(PatternDeadlocks, NeverCallASolvablePositionDead)
{
    std::mt19937 random(4242);
    int studied = 0, found = 0, matched = 0;
    for (int round = 0; round < 120; round++) {
        const int w = 7, h = 7, crates = 3 + int(random() % 2);
        std::vector<int> free;
        std::vector<std::string> rows = RandomRoom(random, w, h, &free);
        if (!LayGoalsAndKeeper(random, crates, crates + 1, &free, &rows))
            continue;
        const SolverGrid grid = GridOf(ParseAsciiPuzzle(rows).m_Puzzle);
        std::vector<int> squares;
        for (int cell : free)
            squares.push_back(grid.FromPuzzle(cell, w));
        CPatternDeadlocks patterns(grid);
        CSolverBudget budget;
        budget.Start(0, 0, SIZE_MAX);
        for (int trial = 0; trial < 40; trial++) {
            // A clump: squares near the first one taken, on live floor.
            std::vector<int> shuffled = squares;
            std::shuffle(shuffled.begin(), shuffled.end(), random);
            const int centre = shuffled[0];
            std::stable_sort(shuffled.begin(), shuffled.end(), [&](int a, int b) {
                auto far = [&](int q) {
                    return std::max(std::abs(q % grid.m_nWidth - centre % grid.m_nWidth),
                                    std::abs(q / grid.m_nWidth - centre / grid.m_nWidth));
                };
                return far(a) < far(b);
            });
            std::vector<uint16_t> placed;
            std::vector<unsigned char> occupied(grid.m_nCells, 0);
            for (int q : shuffled) {
                if (int(placed.size()) < crates && (!grid.m_Dead[q] || grid.m_Goal[q])) {
                    placed.push_back(uint16_t(q));
                    occupied[q] = 1;
                }
            }
            int keeper = -1;
            for (auto q = shuffled.rbegin(); q != shuffled.rend() && keeper < 0; ++q) {
                if (!occupied[*q])
                    keeper = *q;
            }
            if (int(placed.size()) < crates || keeper < 0)
                continue;
            const int moved = placed[0];
            std::sort(placed.begin(), placed.end());
            std::string shown;
            for (const std::string& row : rows)
                shown += row + "\n";
            const bool known = patterns.Dead(occupied.data(), placed.data(), crates, keeper);
            const CPatternDeadlocks::EStudy study = patterns.Study(
                uint64_t(trial), occupied.data(), placed.data(), crates, keeper, moved, &budget);
            ASSERT_NE(study, CPatternDeadlocks::STUDY_RUNNING);
            studied++;
            if (!known && study != CPatternDeadlocks::STUDY_DEAD)
                continue;
            found += study == CPatternDeadlocks::STUDY_DEAD;
            matched += known;
            ASSERT_FALSE(Solvable(grid, std::vector<int>(placed.begin(), placed.end()), keeper))
                << shown << "keeper " << keeper << " moved " << moved;
        }
    }
    // The studies had work to do, and patterns found earlier matched later positions.
    EXPECT_GT(found, 100) << studied;
    EXPECT_GT(matched, 20) << studied;
}

// Random small rooms of several crates searched with and without the patterns: the move-optimal
// search keeps its fewest moves, the fast search its answer; both in slices of one position.
TEST(PatternDeadlocks, NeverChangeTheFewestMovesNorTheAnswer)
{
    std::mt19937 random(5150);
    int solved = 0, unsolvable = 0, pruned = 0;
    for (int round = 0; round < 100; round++) {
        const int w = 7, h = 7, crates = 3;
        std::vector<std::string> rows(h, std::string(w, '#'));
        std::vector<int> free;
        for (int y = 1; y < h - 1; y++) {
            for (int x = 1; x < w - 1; x++) {
                if (random() % 9 != 0) {
                    rows[y][x] = ' ';
                    free.push_back(y * w + x);
                }
            }
        }
        if (!LayGoalsAndKeeper(random, crates, crates, &free, &rows))
            continue;
        // Crates on squares from which a goal can be reached: the dead ones are no test.
        const SolverGrid empty = GridOf(ParseAsciiPuzzle(rows).m_Puzzle);
        int laid = 0;
        for (size_t i = crates + 1; i < free.size() && laid < crates; i++) {
            if (!empty.m_Dead[empty.FromPuzzle(free[i], w)]) {
                rows[free[i] / w][free[i] % w] = '$';
                laid++;
            }
        }
        if (laid < crates)
            continue;
        const SolverPuzzle puzzle = ParseAsciiPuzzle(rows).m_Puzzle;
        const SolverGrid grid = GridOf(puzzle);
        std::string shown;
        for (const std::string& row : rows)
            shown += row + "\n";
        for (const bool exact : {true, false}) {
            SearchKind kind;
            kind.m_bExactKeeper = exact;
            kind.m_nWeight = exact ? 1 : 3;
            kind.m_bPiCorrals = !exact;
            kind.m_nGreedyTurn = exact ? 0 : 4;
            kind.m_bPenalties = !exact;
            CSolverBudget budget;
            budget.Start(0, 200000, SIZE_MAX);
            CSearch plain(grid, kind), learning(grid, kind);
            CPatternDeadlocks patterns(grid);
            learning.UsePatterns(&patterns);
            const ESearchStatus a = plain.Run(&budget, UINT64_MAX / 2);
            ESearchStatus b = SEARCH_RUNNING;
            while (b == SEARCH_RUNNING) {
                budget.StartSlice(1);
                b = learning.Run(&budget, 1);
            }
            ASSERT_EQ(a, b) << shown;
            ASSERT_TRUE(a == SEARCH_SOLVED || a == SEARCH_EXHAUSTED) << shown;
            if (a == SEARCH_SOLVED) {
                std::string la, lb;
                ASSERT_TRUE(plain.Solution(&la));
                ASSERT_TRUE(learning.Solution(&lb));
                if (exact) {
                    EXPECT_EQ(la.size(), lb.size()) << shown;
                }
                int moves = 0, pushes = 0;
                bool done = false;
                EXPECT_EQ(ReplayOnPuzzle(puzzle, lb, &moves, &pushes, &done), 0) << shown;
                EXPECT_TRUE(done) << shown;
            }
            if (exact) {
                solved += a == SEARCH_SOLVED;
                unsolvable += a == SEARCH_EXHAUSTED;
            }
            pruned += patterns.m_nPruned > 0;
        }
    }
    EXPECT_GT(solved, 40) << unsolvable << " " << pruned;
    EXPECT_GT(unsolvable, 25) << solved << " " << pruned;
    EXPECT_GT(pruned, 15) << solved << " " << unsolvable;
}

}  // namespace

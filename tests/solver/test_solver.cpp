// The solver on small ASCII puzzles: optimal move counts known by hand, every solution played
// through the core's ApplyMove, the deadlock tests on positions they must prune or keep, the
// corral test checked against the search without it, budgets and slices.
#include "core/Board.h"
#include "solver/Deadlock.h"
#include "solver/Search.h"
#include "solver/Solver.h"
#include "support/AsciiPuzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Puzzles as text (support/AsciiPuzzle.h); of the crates drawn 'X' (on floor) or 'Y' (on a goal),
// the last is the one that the deadlock tables name as just pushed.

// Plays lurd on the puzzle through the core's rules. Empty when the level ends solved with every
// letter's case matching what the move did, else what went wrong.
std::string PlayThroughTheRules(const SolverPuzzle& p, const std::string& lurd)
{
    BoardCells board;
    for (int x = 0; x < BOARD_SIZE; x++) {
        for (int y = 0; y < BOARD_SIZE; y++)
            board[x][y] = CELL_WALL;
    }
    for (int y = 0; y < p.m_nHeight; y++) {
        for (int x = 0; x < p.m_nWidth; x++) {
            const unsigned char c = p.m_Cells[y * p.m_nWidth + x];
            board[x][y] = c == SOLVER_WALL ? CELL_WALL : c == SOLVER_GOAL ? CELL_GOAL : CELL_FLOOR;
        }
    }
    for (int cell : p.m_Crates) {
        unsigned char& code = board[cell % p.m_nWidth][cell / p.m_nWidth];
        code = code == CELL_GOAL ? CELL_CRATE_ON_GOAL : CELL_CRATE;
    }
    int px = p.m_nStart % p.m_nWidth, py = p.m_nStart / p.m_nWidth;
    for (size_t i = 0; i < lurd.size(); i++) {
        const std::string letters = "lurdLURD";
        const size_t k = letters.find(lurd[i]);
        if (k == std::string::npos)
            return "bad letter at " + std::to_string(i);
        const int dx[] = {-1, 0, 1, 0}, dy[] = {0, -1, 0, 1};
        UndoRecord record;
        EMoveResult moved = ApplyMove(board, px, py, dx[k % 4], dy[k % 4], true, &record);
        if (moved != MOVE_STEP && moved != MOVE_PUSH)
            return "step " + std::to_string(i + 1) + " refused";
        if ((moved == MOVE_PUSH) != (k >= 4))
            return "step " + std::to_string(i + 1) + " has the wrong case";
        px += dx[k % 4];
        py += dy[k % 4];
    }
    return IsBoardSolved(board, p.m_nWidth, p.m_nHeight) ? "" : "not solved at the end";
}

int Pushes(const std::string& lurd)
{
    int n = 0;
    for (char c : lurd)
        n += c >= 'A' && c <= 'Z';
    return n;
}

struct KnownCase {
    const char* m_pName;
    std::vector<std::string> m_Rows;
    int m_nMoves;  // the fewest; -1 when there is no solution
    int m_nPushes;
};

const std::vector<KnownCase>& KnownCases()
{
    static const std::vector<KnownCase> cases = {
        {"one push", {"#####", "#@$.#", "#####"}, 1, 1},
        {"walk around the crate first",
         {"#######", "#     #", "# $@ .#", "#     #", "#######"},
         7,
         3},
        {"order of crates matters", {"########", "#@$ .  #", "#  $ . #", "########"}, 6, 4},
        {"crate already home, another to place", {"######", "#@$.*#", "######"}, 1, 1},
        {"already solved", {"#####", "#@ *#", "#####"}, 0, 0},
        {"push into a corner off the goal", {"#######", "# $@ .#", "#######"}, -1, 0},
        {"a corral that cannot be opened",
         {"######", "#.$  #", "#$   #", "#  @.#", "######"},
         -1,
         0},
        {"two crates along a wall", {"#######", "#. $$.#", "#     #", "#  @  #", "#######"}, -1, 0},
        {"a longer level",
         {"########", "#  .   #", "# $$ # #", "#  @ . #", "##   $.#", " #     #", " #######"},
         -1,
         -1},
    };
    return cases;
}

TEST(Solver, FindsTheFewestMovesAndEverySolutionPlaysThroughTheRules)
{
    const ESolveMode modes[] = {SOLVE_ANYTIME, SOLVE_OPTIMAL_ONLY, SOLVE_FAST_ONLY};
    for (const KnownCase& c : KnownCases()) {
        SCOPED_TRACE(c.m_pName);
        const SolverPuzzle puzzle = ParseAsciiPuzzle(c.m_Rows).m_Puzzle;
        int optimum = -1;
        for (ESolveMode mode : modes) {
            SCOPED_TRACE(int(mode));
            SolverLimits limits;
            limits.m_eMode = mode;
            limits.m_nPositions = 200000;
            limits.m_fCpuSeconds = 0;
            SolverResult result = SolvePuzzle(puzzle, limits);
            if (c.m_nMoves < 0 && c.m_nPushes == 0) {
                EXPECT_EQ(result.m_eOutcome, SOLVE_UNSOLVABLE);
                continue;
            }
            ASSERT_TRUE(result.m_eOutcome == SOLVE_OPTIMAL || result.m_eOutcome == SOLVE_FOUND)
                << DescribeOutcome(result.m_eOutcome);
            EXPECT_EQ(PlayThroughTheRules(puzzle, result.m_Solution), "");
            EXPECT_EQ(result.m_nMoves, int(result.m_Solution.size()));
            EXPECT_EQ(result.m_nPushes, Pushes(result.m_Solution));
            if (mode == SOLVE_FAST_ONLY)
                continue;
            EXPECT_EQ(result.m_eOutcome, SOLVE_OPTIMAL);
            if (c.m_nMoves >= 0) {
                EXPECT_EQ(result.m_nMoves, c.m_nMoves);
                EXPECT_EQ(result.m_nPushes, c.m_nPushes);
            }
            // Anytime and proof alone agree on the fewest moves.
            if (optimum >= 0) {
                EXPECT_EQ(result.m_nMoves, optimum);
            }
            optimum = result.m_nMoves;
        }
    }
}

// A start that is already dead is answered before any search, so it costs nothing however large
// the level; a start whose frozen crates all stand on goals, or whose crates only look stuck, is
// searched and solved as ever.
TEST(Solver, ADeadStartIsUnsolvableAtOnceAndOnlyADeadOne)
{
    // A room large enough that a search of it runs out of its positions budget.
    auto room = [](const std::string& top, const std::string& second) {
        std::vector<std::string> rows = {"####################", top, second};
        for (const char* row :
             {"#  $    $   $    . #", "#                  #", "#   $     .     .  #",
              "#        .         #", "#                  #", "####################"})
            rows.push_back(row);
        return rows;
    };
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool dead;
    } cases[] = {
        // Each can reach a goal of its own, but neither can ever move.
        {"two crates side by side against the wall, off the goals",
         room("#@$$            .. #", "#                  #"), true},
        {"a crate in a corner", room("#$@              . #", "#                  #"), true},
        {"the pair frozen on goals", room("#@**               #", "#                  #"), false},
        {"a crate beside a goal against the wall",
         room("#@ $.              #", "#                  #"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SolverPuzzle puzzle = ParseAsciiPuzzle(c.rows).m_Puzzle;
        SolverLimits limits;
        limits.m_nPositions = 100000;
        limits.m_fCpuSeconds = 0;
        limits.m_eMode = SOLVE_FAST_ONLY;
        const SolverResult result = SolvePuzzle(puzzle, limits);
        if (c.dead) {
            EXPECT_EQ(result.m_eOutcome, SOLVE_UNSOLVABLE) << DescribeOutcome(result.m_eOutcome);
            EXPECT_EQ(result.m_nPositions, 0u);
        } else {
            ASSERT_TRUE(result.m_eOutcome == SOLVE_OPTIMAL || result.m_eOutcome == SOLVE_FOUND)
                << DescribeOutcome(result.m_eOutcome);
            EXPECT_EQ(PlayThroughTheRules(puzzle, result.m_Solution), "");
        }
    }
}

// The deadlock tests on a position: the crate 'X' was just pushed, the keeper stands at '@'.
struct DeadlockCase {
    const char* m_pName;
    std::vector<std::string> m_Rows;
    bool m_bFrozen;  // FreezeDeadlock must say so
    bool m_bCorral;  // CorralDeadlock must say so
};

TEST(Deadlocks, PruneThePositionsWithoutSolutionAndKeepTheOthers)
{
    const std::vector<DeadlockCase> cases = {
        {"two crates along a wall, off goals",
         {"#######", "#. X$.#", "#     #", "#  @  #", "#######"},
         true,
         false},
        {"two crates along a wall, both home",
         {"#######", "#.Y*  #", "#     #", "#  @  #", "#######"},
         false,
         false},
        {"two crates apart along a wall",
         {"#######", "#.X $.#", "#     #", "#  @  #", "#######"},
         false,
         false},
        {"a square of four crates",
         {"#######", "#.    #", "# XX  #", "# XX @#", "#.... #", "#######"},
         true,
         false},
        {"a corral the keeper can never open",
         {"######", "#.X  #", "#$   #", "#  @.#", "######"},
         false,
         true},
        {"a corral whose crate goes home",
         {"######", "#.X  #", "##   #", "# @  #", "######"},
         false,
         false},
        {"a corral opened by pushing its crate in twice",
         {"########", "#   #  #", "#.  X  #", "#####@ #", "########"},
         false,
         false},
    };
    for (const DeadlockCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        const AsciiPuzzle made = ParseAsciiPuzzle(c.m_Rows);
        ASSERT_FALSE(made.m_Marked.empty());
        CSolverBudget budget;
        budget.Start(0, 0, SIZE_MAX);
        SolverGrid grid;
        ASSERT_EQ(BuildGrid(made.m_Puzzle, &budget, &grid), GRID_MADE);
        std::vector<unsigned char> occupied(grid.m_nCells, 0);
        for (uint16_t crate : grid.m_Crates)
            occupied[crate] = 1;
        const int pushed = grid.FromPuzzle(made.m_Marked.back(), made.m_Puzzle.m_nWidth);
        CDeadlocks deadlocks(grid);
        EXPECT_EQ(deadlocks.FreezeDeadlock(occupied.data(), pushed), c.m_bFrozen);
        EXPECT_EQ(deadlocks.CorralDeadlock(occupied.data(), grid.m_nStart, pushed, &budget),
                  c.m_bCorral);
    }
}

// Lays on distinct cells of free (flat indices into rows), shuffled first, minCrates plus
// random() % spread crates, as many goals and the keeper; false when the cells are too few.
bool FurnishRoom(std::mt19937& random, std::vector<int>* free, int minCrates, int spread,
                 std::vector<std::string>* rows)
{
    const int w = int((*rows)[0].size());
    std::shuffle(free->begin(), free->end(), random);
    const int crates = minCrates + int(random() % spread);
    if (int(free->size()) < 2 * crates + 1)
        return false;
    auto lay = [&](int i, char c) { (*rows)[(*free)[i] / w][(*free)[i] % w] = c; };
    for (int i = 0; i < crates; i++) {
        lay(i, '$');
        lay(crates + i, '.');
    }
    lay(2 * crates, '@');
    return true;
}

// A walled w by h room whose inner cells are floor but for one in wallOdds, with two or three
// crates (two to four with moreCrates), as many goals and the keeper on distinct floor cells;
// false when the floor is too small.
bool RandomRoom(std::mt19937& random, int wallOdds, std::vector<std::string>* rows, int w = 7,
                int h = 6, bool moreCrates = false)
{
    rows->assign(h, std::string(w, '#'));
    std::vector<int> free;
    for (int y = 1; y < h - 1; y++) {
        for (int x = 1; x < w - 1; x++) {
            if (random() % wallOdds != 0) {
                (*rows)[y][x] = ' ';
                free.push_back(y * w + x);
            }
        }
    }
    return FurnishRoom(random, &free, 2, moreCrates ? 3 : 2, rows);
}

// Random small rooms solved with and without the corral test: it may only remove work, never a
// solution or a move.
TEST(Deadlocks, CorralPruningNeverChangesTheAnswer)
{
    std::mt19937 random(1234);
    int unsolvable = 0, solved = 0, pruned = 0;
    for (int round = 0; round < 1000; round++) {
        std::vector<std::string> rows;
        if (!RandomRoom(random, 6, &rows))
            continue;
        const SolverPuzzle puzzle = ParseAsciiPuzzle(rows).m_Puzzle;
        SolverGrid grid;
        CSolverBudget budget;
        budget.Start(0, 0, SIZE_MAX);
        ASSERT_EQ(BuildGrid(puzzle, &budget, &grid), GRID_MADE);
        SearchKind with, without;
        without.m_bCorrals = false;
        CSearch a(grid, with), b(grid, without);
        const ESearchStatus sa = a.Run(&budget, UINT64_MAX / 2);
        const ESearchStatus sb = b.Run(&budget, UINT64_MAX / 2);
        ASSERT_EQ(sa, sb) << rows[1] << "\n" << rows[2] << "\n" << rows[3] << "\n" << rows[4];
        if (sa == SEARCH_SOLVED) {
            std::string la, lb;
            ASSERT_TRUE(a.Solution(&la));
            ASSERT_TRUE(b.Solution(&lb));
            EXPECT_EQ(la.size(), lb.size());
            EXPECT_EQ(PlayThroughTheRules(puzzle, la), "");
            solved++;
        } else {
            unsolvable++;
        }
        pruned += a.Deadlocks().m_nCorralDeadlocks > 0;
    }
    // The rooms mix both answers, and the corral test had work to do.
    EXPECT_GT(solved, 50) << unsolvable << " " << pruned;
    EXPECT_GT(unsolvable, 50) << solved << " " << pruned;
    EXPECT_GT(pruned, 10) << solved << " " << unsolvable;
}

// Random small rooms searched in pushes, by the keeper's area, with and without the PI-corral
// cut: it may only remove work, never a solution nor a push from the fewest.
TEST(PiCorrals, PruningNeverChangesTheAnswerNorTheFewestPushes)
{
    std::mt19937 random(4321);
    int unsolvable = 0, solved = 0, cut = 0;
    for (int round = 0; round < 1500; round++) {
        std::vector<std::string> rows;
        if (!RandomRoom(random, 12, &rows, 8, 7, true))
            continue;
        const SolverPuzzle puzzle = ParseAsciiPuzzle(rows).m_Puzzle;
        SolverGrid grid;
        CSolverBudget budget;
        budget.Start(0, 0, SIZE_MAX);
        ASSERT_EQ(BuildGrid(puzzle, &budget, &grid), GRID_MADE);
        SearchKind with, without;
        with.m_bExactKeeper = without.m_bExactKeeper = false;
        with.m_bPiCorrals = true;
        CSearch a(grid, with), b(grid, without);
        const ESearchStatus sa = a.Run(&budget, UINT64_MAX / 2);
        const ESearchStatus sb = b.Run(&budget, UINT64_MAX / 2);
        std::string room;
        for (const std::string& row : rows)
            room += row + "|";
        ASSERT_EQ(sa, sb) << room;
        if (sa == SEARCH_SOLVED) {
            std::string la, lb;
            ASSERT_TRUE(a.Solution(&la));
            ASSERT_TRUE(b.Solution(&lb));
            EXPECT_EQ(Pushes(la), Pushes(lb)) << room;
            EXPECT_EQ(PlayThroughTheRules(puzzle, la), "") << room;
            solved++;
        } else {
            unsolvable++;
        }
        cut += a.PiCorrals().m_nFound > 0;
    }
    // The rooms mix both answers, and the cut had work to do.
    EXPECT_GT(solved, 100) << unsolvable << " " << cut;
    EXPECT_GT(unsolvable, 100) << solved << " " << cut;
    EXPECT_GT(cut, 40) << solved << " " << unsolvable;
}

// Two walled rooms of 3 by 4 cells, floor but for one cell in ten, joined by a tunnel of two to
// six cells; one or two crates, as many goals and the keeper anywhere on the floor.
bool RandomRoomsAndTunnel(std::mt19937& random, std::vector<std::string>* rows)
{
    const int length = 2 + int(random() % 5), w = 8 + length, h = 6;
    rows->assign(h, std::string(w, '#'));
    for (int y = 1; y < h - 1; y++) {
        for (int x = 1; x < w - 1; x++) {
            if ((x < 4 || x >= 4 + length) && random() % 10 != 0)
                (*rows)[y][x] = ' ';
        }
    }
    const int row = 1 + int(random() % (h - 2));
    for (int x = 4; x < 4 + length; x++)
        (*rows)[row][x] = ' ';
    std::vector<int> free;
    for (int y = 1; y < h - 1; y++) {
        for (int x = 1; x < w - 1; x++) {
            if ((*rows)[y][x] == ' ')
                free.push_back(y * w + x);
        }
    }
    return FurnishRoom(random, &free, 1, 2, rows);
}

// Random small rooms with tunnels, searched with and without tunnel macros: in moves (A*) the
// fewest moves stay, in pushes by the keeper's area the fewest pushes.
TEST(TunnelMacros, NeverChangeTheFewestMovesNorTheFewestPushes)
{
    std::mt19937 random(777);
    int unsolvable = 0, solved = 0, used = 0;
    for (int round = 0; round < 1500; round++) {
        std::vector<std::string> rows;
        if (!RandomRoomsAndTunnel(random, &rows))
            continue;
        const SolverPuzzle puzzle = ParseAsciiPuzzle(rows).m_Puzzle;
        SolverGrid grid;
        CSolverBudget budget;
        budget.Start(0, 0, SIZE_MAX);
        ASSERT_EQ(BuildGrid(puzzle, &budget, &grid), GRID_MADE);
        std::string room;
        for (const std::string& row : rows)
            room += row + "|";
        for (bool exact : {true, false}) {
            SearchKind with, without;
            with.m_bExactKeeper = without.m_bExactKeeper = exact;
            with.m_bTunnelMacros = true;
            CSearch a(grid, with), b(grid, without);
            const ESearchStatus sa = a.Run(&budget, UINT64_MAX / 2);
            const ESearchStatus sb = b.Run(&budget, UINT64_MAX / 2);
            ASSERT_EQ(sa, sb) << room;
            used += a.MacroPushes() > 0;
            if (sa != SEARCH_SOLVED) {
                unsolvable++;
                continue;
            }
            std::string la, lb;
            ASSERT_TRUE(a.Solution(&la));
            ASSERT_TRUE(b.Solution(&lb));
            if (exact)
                EXPECT_EQ(la.size(), lb.size()) << room;
            else
                EXPECT_EQ(Pushes(la), Pushes(lb)) << room;
            EXPECT_EQ(PlayThroughTheRules(puzzle, la), "") << room;
            solved++;
        }
    }
    EXPECT_GT(solved, 200) << unsolvable << " " << used;
    EXPECT_GT(unsolvable, 1000) << solved << " " << used;
    EXPECT_GT(used, 100) << solved << " " << unsolvable;
}

// The fast search's kind: the keeper's area, PI-corrals, tunnel macros, weight 3; and greedy turns.
SearchKind FastKind(int greedyTurn)
{
    SearchKind kind;
    kind.m_bExactKeeper = false;
    kind.m_nWeight = 3;
    kind.m_bPiCorrals = kind.m_bTunnelMacros = true;
    kind.m_nGreedyTurn = greedyTurn;
    kind.m_bPenalties = true;  // with patterns, when given them
    return kind;
}

// A room where the bound alone leads the long way: a queue by bound alone (turn 1) pushes more
// than the weighted order, and one turn in four still finds a solution that plays.
TEST(GreedyTurns, TakePositionsByBoundAloneOnTheirTurn)
{
    const SolverPuzzle puzzle = ParseAsciiPuzzle({"########", "#      #", "# ..@ ##", "# $    #",
                                                  "#  $$  #", "#  .   #", "########"})
                                    .m_Puzzle;
    SolverGrid grid;
    CSolverBudget budget;
    budget.Start(0, 0, SIZE_MAX);
    ASSERT_EQ(BuildGrid(puzzle, &budget, &grid), GRID_MADE);
    std::map<int, int> pushes;
    for (int turn : {0, 1, 4}) {
        SCOPED_TRACE(turn);
        CSearch search(grid, FastKind(turn));
        ASSERT_EQ(search.Run(&budget, UINT64_MAX / 2), SEARCH_SOLVED);
        std::string lurd;
        ASSERT_TRUE(search.Solution(&lurd));
        EXPECT_EQ(PlayThroughTheRules(puzzle, lurd), "");
        pushes[turn] = Pushes(lurd);
    }
    EXPECT_GT(pushes[1], pushes[0]);
}

// Random small rooms searched as the fast search does, with one queue and with greedy turns
// (every position by bound alone at turn 1, every other at turn 2): the answer never changes and
// the solutions play. In slices of one position and the least work (each Run a piece: a child
// made or weighed, a piece of the set-up or of the deadlock windows), the turns take the same
// positions as in one call.
TEST(GreedyTurns, NeverChangeTheAnswerNorDependOnSlices)
{
    std::mt19937 random(2468);
    int unsolvable = 0, solved = 0;
    for (int round = 0; round < 400; round++) {
        std::vector<std::string> rows;
        if (!RandomRoom(random, 12, &rows, 8, 7, true))
            continue;
        const SolverPuzzle puzzle = ParseAsciiPuzzle(rows).m_Puzzle;
        SolverGrid grid;
        CSolverBudget budget;
        budget.Start(0, 0, SIZE_MAX);
        ASSERT_EQ(BuildGrid(puzzle, &budget, &grid), GRID_MADE);
        std::string room;
        for (const std::string& row : rows)
            room += row + "|";
        CSearch plain(grid, FastKind(0));
        const ESearchStatus answer = plain.Run(&budget, UINT64_MAX / 2);
        for (int turn : {1, 2}) {
            SCOPED_TRACE(turn);
            CSearch whole(grid, FastKind(turn));
            ASSERT_EQ(whole.Run(&budget, UINT64_MAX / 2), answer) << room;
            std::string lurd;
            if (answer == SEARCH_SOLVED) {
                ASSERT_TRUE(whole.Solution(&lurd));
                EXPECT_EQ(PlayThroughTheRules(puzzle, lurd), "") << room;
            }
            if (turn == 1)
                continue;
            CSearch sliced(grid, FastKind(turn));
            ESearchStatus status;
            int runs = 0;
            do {
                budget.StartSlice(1);
                runs++;
            } while ((status = sliced.Run(&budget, 1)) == SEARCH_RUNNING);
            budget.StartSlice(UINT64_MAX);
            EXPECT_GT(runs, int(whole.Positions())) << room;
            ASSERT_EQ(status, answer) << room;
            EXPECT_EQ(sliced.Positions(), whole.Positions()) << room;
            std::string slicedLurd;
            if (answer == SEARCH_SOLVED) {
                ASSERT_TRUE(sliced.Solution(&slicedLurd));
                EXPECT_EQ(slicedLurd, lurd) << room;
            }
        }
        (answer == SEARCH_SOLVED ? solved : unsolvable)++;
    }
    EXPECT_GT(solved, 40) << unsolvable;
    EXPECT_GT(unsolvable, 40) << solved;
}

// A walled room of 7 by 4 cells (floor but for one cell in ten) above a goal room of 7 by 3
// (floor but for one cell in six), joined by a door in the wall between them, which the floor
// beside it turns into a short corridor now and then; two or three crates off the upper room's
// walls, the keeper anywhere in it, the goals in the lower room, but for one in the upper room in
// a quarter of them.
bool RandomRoomAboveGoalRoom(std::mt19937& random, std::vector<std::string>* rows)
{
    const int w = 9, h = 10;
    rows->assign(h, std::string(w, '#'));
    std::vector<int> upper, rim, lower;
    for (int y = 1; y < h - 1; y++) {
        for (int x = 1; x < w - 1; x++) {
            if (y == 5 || random() % (y < 5 ? 10 : 6) == 0)
                continue;
            (*rows)[y][x] = ' ';
            // Crates start off the walls, where most squares are dead.
            const bool inner = y >= 2 && y <= 3 && x >= 2 && x <= w - 3;
            (y > 5 ? lower : inner ? upper : rim).push_back(y * w + x);
        }
    }
    const int door = 2 + int(random() % (w - 4));
    (*rows)[5][door] = ' ';
    if (random() % 3 == 0 && door > 1)
        (*rows)[5][door - 1] = ' ';
    const int crates = 2 + int(random() % 2);
    const int outside = random() % 4 == 0 ? 1 : 0;
    if (int(lower.size()) < crates || int(upper.size()) < crates)
        return false;
    std::shuffle(upper.begin(), upper.end(), random);
    std::shuffle(lower.begin(), lower.end(), random);
    auto lay = [&](int cell, char c) { (*rows)[cell / w][cell % w] = c; };
    for (int i = 0; i < crates; i++)
        lay(upper[i], '$');
    upper.erase(upper.begin(), upper.begin() + crates);
    upper.insert(upper.end(), rim.begin(), rim.end());
    std::shuffle(upper.begin(), upper.end(), random);
    if (int(upper.size()) < 2)
        return false;
    lay(upper[0], '@');
    if (outside)
        lay(upper[1], '.');
    for (int i = 0; i < crates - outside; i++)
        lay(lower[i], '.');
    return true;
}

// The crate pushed up onto the room's entrance must not go on to the room's goal: it is parked
// beside the entrance, the keeper walks round it through the room and pushes it out to the goal
// on the right, and the other crate fills the room. The search with goal macros loses that
// solution; the solver's fast search, which then searches again without them, finds it.
TEST(GoalMacros, ASolutionThatParksACrateInTheRoomIsStillFound)
{
    const SolverPuzzle puzzle = ParseAsciiPuzzle({"#######", "#  .###", "#    .#", "###$  #",
                                                  "#  $  #", "#  @###", "#######"})
                                    .m_Puzzle;
    SolverGrid grid;
    CSolverBudget budget;
    budget.Start(0, 0, SIZE_MAX);
    ASSERT_EQ(BuildGrid(puzzle, &budget, &grid), GRID_MADE);
    const SearchKind fast = FastKind(4);
    SearchKind macros = fast;
    macros.m_bGoalMacros = true;
    CSearch with(grid, macros), without(grid, fast);
    EXPECT_EQ(with.Run(&budget, UINT64_MAX / 2), SEARCH_EXHAUSTED);
    EXPECT_GT(with.GoalMacros(), 0u);
    EXPECT_EQ(without.Run(&budget, UINT64_MAX / 2), SEARCH_SOLVED);
    for (ESolveMode mode : {SOLVE_FAST_ONLY, SOLVE_ANYTIME}) {
        SolverLimits limits;
        limits.m_eMode = mode;
        limits.m_fCpuSeconds = 0;
        const SolverResult result = SolvePuzzle(puzzle, limits);
        ASSERT_EQ(result.m_eOutcome, mode == SOLVE_FAST_ONLY ? SOLVE_FOUND : SOLVE_OPTIMAL);
        EXPECT_EQ(PlayThroughTheRules(puzzle, result.m_Solution), "");
    }
}

// Random rooms with a goal room, searched fast with and without goal macros: a solution found with
// them plays through the rules, and the solver, which searches again without them when a search
// with them found nothing after one fired, answers as the search without them.
TEST(GoalMacros, NeverMakeASolvableRoomUnsolvableAndTheirSolutionsPlay)
{
    std::mt19937 random(4321);
    int solved = 0, unsolvable = 0, fired = 0, again = 0, lost = 0;
    for (int round = 0; round < 300; round++) {
        std::vector<std::string> rows;
        if (!RandomRoomAboveGoalRoom(random, &rows))
            continue;
        const SolverPuzzle puzzle = ParseAsciiPuzzle(rows).m_Puzzle;
        SolverGrid grid;
        CSolverBudget budget;
        budget.Start(0, 0, SIZE_MAX);
        ASSERT_EQ(BuildGrid(puzzle, &budget, &grid), GRID_MADE);
        std::string room;
        for (const std::string& row : rows)
            room += row + "|";
        // The solver's fast search: greedy turns every fourth position.
        SearchKind with = FastKind(4), without = FastKind(4);
        with.m_bGoalMacros = true;
        CSearch a(grid, with), b(grid, without);
        // The solver's searches learn deadlock patterns, and the one after takes them on.
        CPatternDeadlocks patterns(grid);
        a.UsePatterns(&patterns);
        const ESearchStatus sa = a.Run(&budget, UINT64_MAX / 2);
        const ESearchStatus sb = b.Run(&budget, UINT64_MAX / 2);
        ASSERT_TRUE(sa == SEARCH_SOLVED || sa == SEARCH_EXHAUSTED) << room;
        ASSERT_TRUE(sb == SEARCH_SOLVED || sb == SEARCH_EXHAUSTED) << room;
        fired += a.GoalMacros() > 0;
        if (sa == SEARCH_SOLVED) {
            std::string la;
            ASSERT_TRUE(a.Solution(&la));
            EXPECT_EQ(PlayThroughTheRules(puzzle, la), "") << room;
        } else {
            // With no goal macro fired, the search was the one without them.
            EXPECT_TRUE(a.GoalMacros() > 0 || sb == SEARCH_EXHAUSTED) << room;
        }
        lost += sa != SEARCH_SOLVED && sb == SEARCH_SOLVED;
        SolverLimits limits;
        limits.m_eMode = SOLVE_FAST_ONLY;
        limits.m_fCpuSeconds = 0;
        // The fast search alone, whose positions are counted here.
        limits.m_fFeatureShare = 0;
        limits.m_fPullShare = 0;
        const SolverResult result = SolvePuzzle(puzzle, limits);
        // The solver's fast search is the one with goal macros, then the one without them when
        // that found nothing after a macro fired.
        const bool rerun = sa == SEARCH_EXHAUSTED && a.GoalMacros() > 0;
        again += rerun;
        // A start that is already dead is answered before any search (none stores a position).
        const bool deadStart = result.m_nPositions == 0 && sb == SEARCH_EXHAUSTED;
        if (!deadStart) {
            CSearch after(grid, without);
            after.UsePatterns(&patterns);
            if (rerun)
                after.Run(&budget, UINT64_MAX / 2);
            EXPECT_EQ(result.m_nPositions, a.Positions() + after.Positions()) << room;
        }
        if (sb == SEARCH_SOLVED) {
            ASSERT_EQ(result.m_eOutcome, SOLVE_FOUND) << room;
            EXPECT_EQ(PlayThroughTheRules(puzzle, result.m_Solution), "") << room;
            solved++;
        } else {
            EXPECT_EQ(result.m_eOutcome, SOLVE_UNSOLVABLE) << room;
            unsolvable++;
        }
    }
    // The rooms mix both answers, and the macros had work to do, not least in rooms without a
    // solution, where the solver searched again (in fewer of them since the deadlock patterns
    // prune many such rooms before a macro fires). (None of these rooms loses its solution to the
    // macros: lost counts them for the record.)
    const std::string counts = std::to_string(solved) + " solved, " + std::to_string(unsolvable) +
                               " not, " + std::to_string(fired) + " fired, " +
                               std::to_string(again) + " again, " + std::to_string(lost) + " lost";
    EXPECT_GT(solved, 50) << counts;
    EXPECT_GT(unsolvable, 50) << counts;
    EXPECT_GT(fired, 40) << counts;
    EXPECT_GT(again, 1) << counts;
}

// The fewest moves by breadth first search over every (keeper, crates) position, with no bound
// and no pruning at all; -1 when there is no solution.
int FewestMovesByBruteForce(const SolverPuzzle& p)
{
    const int w = p.m_nWidth;
    const int dirs[4] = {-1, -w, 1, w};
    auto inside = [&](int cell, int d) {
        const int x = cell % w + (d == -1 ? -1 : d == 1 ? 1 : 0);
        const int y = cell / w + (d == -w ? -1 : d == w ? 1 : 0);
        return x >= 0 && x < w && y >= 0 && y < p.m_nHeight && p.m_Cells[y * w + x] != SOLVER_WALL;
    };
    std::vector<int> start(p.m_Crates);
    std::sort(start.begin(), start.end());
    start.push_back(p.m_nStart);
    std::map<std::vector<int>, int> seen{{start, 0}};
    std::vector<std::vector<int>> frontier{start};
    for (int depth = 0; !frontier.empty(); depth++) {
        std::vector<std::vector<int>> next;
        for (const std::vector<int>& pos : frontier) {
            const int n = int(pos.size()) - 1;
            bool solved = true;
            for (int i = 0; i < n; i++)
                solved = solved && p.m_Cells[pos[i]] == SOLVER_GOAL;
            if (solved)
                return depth;
            for (int d : dirs) {
                const int keeper = pos[n];
                if (!inside(keeper, d))
                    continue;
                std::vector<int> moved(pos);
                moved[n] = keeper + d;
                auto crate = std::find(moved.begin(), moved.begin() + n, keeper + d);
                if (crate != moved.begin() + n) {
                    if (!inside(keeper + d, d) ||
                        std::count(moved.begin(), moved.begin() + n, keeper + 2 * d))
                        continue;
                    *crate = keeper + 2 * d;
                    std::sort(moved.begin(), moved.begin() + n);
                }
                if (seen.emplace(moved, depth + 1).second)
                    next.push_back(moved);
            }
        }
        frontier.swap(next);
    }
    return -1;
}

// Random small rooms: the anytime solve (every pruning, the bounds worked out from the parents'
// and kept in caches) agrees with a search that trusts nothing, and its solutions play.
TEST(Solver, AgreesWithABruteForceSearchOnRandomRooms)
{
    std::mt19937 random(99);
    int solved = 0, unsolvable = 0;
    for (int round = 0; round < 800; round++) {
        std::vector<std::string> rows;
        if (!RandomRoom(random, 7, &rows))
            continue;
        const SolverPuzzle puzzle = ParseAsciiPuzzle(rows).m_Puzzle;
        SolverLimits limits;
        limits.m_fCpuSeconds = 0;
        const SolverResult result = SolvePuzzle(puzzle, limits);
        const int fewest = FewestMovesByBruteForce(puzzle);
        const std::string room = rows[1] + "|" + rows[2] + "|" + rows[3] + "|" + rows[4];
        if (fewest < 0) {
            EXPECT_EQ(result.m_eOutcome, SOLVE_UNSOLVABLE) << room;
            unsolvable++;
            continue;
        }
        EXPECT_EQ(result.m_eOutcome, SOLVE_OPTIMAL) << room;
        EXPECT_EQ(result.m_nMoves, fewest) << room;
        EXPECT_EQ(PlayThroughTheRules(puzzle, result.m_Solution), "") << room;
        solved++;
    }
    EXPECT_GT(solved, 40) << unsolvable;
    EXPECT_GT(unsolvable, 40) << solved;
}

TEST(Solver, SlicesGiveTheSameAnswerAsOneCall)
{
    const SolverPuzzle puzzle = ParseAsciiPuzzle({"########", "#  .   #", "# $$ # #", "#  @ . #",
                                                  "##   $.#", " #     #", " #######"})
                                    .m_Puzzle;
    SolverLimits limits;
    limits.m_fCpuSeconds = 0;
    limits.m_nPositions = 100000;
    const SolverResult whole = SolvePuzzle(puzzle, limits);
    ASSERT_EQ(whole.m_eOutcome, SOLVE_OPTIMAL);
    CSolver solver;
    solver.Start(puzzle, limits);
    int steps = 0;
    while (!solver.Step(7))
        steps++;
    EXPECT_GT(steps, 10);
    EXPECT_EQ(solver.Result().m_eOutcome, SOLVE_OPTIMAL);
    EXPECT_EQ(solver.Result().m_Solution, whole.m_Solution);
    EXPECT_EQ(solver.Result().m_nPositions, whole.m_nPositions);
}

// A 128 by 128 room with a pillar every tenth square both ways and 1,500 crates, each above its
// goal, solved a position at a time: no Step counts more work than its share and one piece of the
// largest kind (the search's work arrays, some squares of the grid each), though the set-up's
// table of push distances alone is goals times squares; and the answer is SolvePuzzle's.
TEST(Solver, EveryStepOfAHugeLevelDoesABoundedPieceOfWork)
{
    std::vector<std::string> rows(128, "#" + std::string(126, ' ') + "#");
    rows.front() = rows.back() = std::string(128, '#');
    for (int y = 5; y < 127; y += 10)
        for (int x = 5; x < 127; x += 10)
            rows[y][x] = '#';
    int placed = 0;
    for (int y = 2; y < 125 && placed < 1500; y += 3) {
        for (int x = 2; x < 126 && placed < 1500; x += 2) {
            if (rows[y][x] != ' ' || rows[y + 1][x] != ' ')
                continue;
            rows[y][x] = '$';
            rows[y + 1][x] = '.';
            placed++;
        }
    }
    rows[1][1] = '@';
    const SolverPuzzle big = ParseAsciiPuzzle(rows).m_Puzzle;
    ASSERT_EQ(big.m_Crates.size(), 1500u);
    SolverLimits limits;
    limits.m_fCpuSeconds = 0;
    limits.m_nPositions = 1000;
    limits.m_eMode = SOLVE_FAST_ONLY;
    const SolverResult whole = SolvePuzzle(big, limits);
    ASSERT_EQ(whole.m_eOutcome, SOLVE_OUT_OF_POSITIONS);

    CSolver solver;
    solver.Start(big, limits);
    const uint64_t cells = 130 * 130, piece = 16 * cells;
    uint64_t steps = 0, work = 0, most = 0;
    while (!solver.Step(1)) {
        steps++;
        work += solver.StepWork();
        most = std::max(most, solver.StepWork());
    }
    EXPECT_LE(most, SOLVER_WORK_PER_POSITION + piece);
    EXPECT_GT(work, 1500 * cells);
    EXPECT_GT(steps, 1500u);
    EXPECT_EQ(solver.Result().m_eOutcome, whole.m_eOutcome);
    EXPECT_EQ(solver.Result().m_nPositions, whole.m_nPositions);
    EXPECT_EQ(solver.Result().m_nPeakBytes, whole.m_nPeakBytes);
}

// A room too large to prove anything in.
SolverPuzzle WideRoom()
{
    std::vector<std::string> room(12, "#" + std::string(20, ' ') + "#");
    room.front() = room.back() = std::string(22, '#');
    for (int x = 3; x < 19; x += 4) {
        room[3][x] = '$';
        room[6][x] = '$';
    }
    room[10] = "#........ @          #";
    return ParseAsciiPuzzle(room).m_Puzzle;
}

// A room too large to prove anything in, and a level of 128 by 128 cells with 2,000 crates.
TEST(Solver, BudgetsStopTheSearchWithinAMargin)
{
    const SolverPuzzle wide = WideRoom();

    SolverLimits limits;
    limits.m_fCpuSeconds = 0;
    limits.m_eMode = SOLVE_OPTIMAL_ONLY;
    limits.m_nPositions = 5000;
    SolverResult result = SolvePuzzle(wide, limits);
    EXPECT_EQ(result.m_eOutcome, SOLVE_OUT_OF_POSITIONS);
    EXPECT_GE(result.m_nPositions, 5000u);
    EXPECT_LE(result.m_nPositions, 5000u + 100u);  // at most one position's pushes beyond
    EXPECT_EQ(SolvePuzzle(wide, limits).m_nPositions, result.m_nPositions);

    limits.m_nPositions = 0;
    limits.m_nMemoryBytes = 1 << 20;
    result = SolvePuzzle(wide, limits);
    EXPECT_EQ(result.m_eOutcome, SOLVE_OUT_OF_MEMORY);
    EXPECT_LE(result.m_nPeakBytes, size_t(1 << 20) + (64 << 10));

    std::vector<std::string> huge(128, "#" + std::string(126, ' ') + "#");
    huge.front() = huge.back() = std::string(128, '#');
    int placed = 0;
    for (int y = 2; y < 126 && placed < 2000; y += 3) {
        for (int x = 2; x < 126 && placed < 2000; x += 2, placed++) {
            huge[y][x] = '$';
            huge[y + 1][x] = '.';
        }
    }
    huge[1][1] = '@';
    const SolverPuzzle big = ParseAsciiPuzzle(huge).m_Puzzle;
    ASSERT_EQ(big.m_Crates.size(), 2000u);
    limits = SolverLimits();
    limits.m_fCpuSeconds = 0.001;
    limits.m_nMemoryBytes = 1 << 20;
    result = SolvePuzzle(big, limits);
    EXPECT_EQ(result.m_eOutcome, SOLVE_OUT_OF_MEMORY);
    EXPECT_LE(result.m_nPeakBytes, size_t(1 << 20));
    limits.m_nMemoryBytes = size_t(1) << 30;
    result = SolvePuzzle(big, limits);
    EXPECT_EQ(result.m_eOutcome, SOLVE_OUT_OF_TIME);
}

// The time budget is the processor time of the thread that solves: work on another thread, as
// another level solved beside it, spends none of it.
TEST(Solver, TheTimeBudgetIsTheSolvingThreadsOwn)
{
    CSolverBudget budget;
    budget.Start(0.1, 0, 1 << 20);
    const double processFrom = ProcessCpuSeconds();
    std::thread busy([] {
        const double from = ThreadCpuSeconds();
        volatile uint64_t spins = 0;
        while (ThreadCpuSeconds() - from < 0.2)
            spins = spins + 1;
    });
    busy.join();
    EXPECT_GE(ProcessCpuSeconds() - processFrom, 0.2);
    EXPECT_FALSE(budget.ReadClock()) << budget.CpuSecondsUsed();
}

// Spends seconds of the calling thread's processor time.
void Burn(double seconds)
{
    const double from = ThreadCpuSeconds();
    volatile uint64_t spins = 0;
    while (ThreadCpuSeconds() - from < seconds)
        spins = spins + 1;
}

// A caller that solves in slices between frames (the hint, the editor's solve) gets the whole
// time budget for the solve: its own work between Steps spends none of it.
TEST(Solver, TheTimeBudgetRunsOnlyWithinSteps)
{
    CSolverBudget budget;
    budget.Start(0.1, 0, 1 << 20);
    budget.Pause();
    Burn(0.15);
    EXPECT_FALSE(budget.ReadClock()) << budget.CpuSecondsUsed();
    budget.Resume();
    Burn(0.12);
    EXPECT_TRUE(budget.ReadClock()) << budget.CpuSecondsUsed();

    // A room too large to prove anything in, given 0.3 s, with 0.2 s of other work after each of
    // its first two Steps: the solve goes on past those 0.4 s and ends by its own budget.
    SolverLimits limits;
    limits.m_fCpuSeconds = 0.3;
    limits.m_eMode = SOLVE_OPTIMAL_ONLY;
    CSolver solver;
    solver.Start(WideRoom(), limits);
    int frames = 0;
    while (!solver.Step(200)) {
        if (frames < 2) {
            Burn(0.2);
            frames++;
        }
    }
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(solver.Result().m_eOutcome, SOLVE_OUT_OF_TIME);
    EXPECT_GE(solver.Result().m_fCpuSeconds, 0.3);
    EXPECT_LT(solver.Result().m_fCpuSeconds, 0.4);
}

TEST(Solver, RefusesPuzzlesItCannotSearch)
{
    SolverPuzzle puzzle = ParseAsciiPuzzle({"#####", "#@$.#", "#####"}).m_Puzzle;
    puzzle.m_nStart = -1;
    EXPECT_EQ(SolvePuzzle(puzzle, SolverLimits()).m_eOutcome, SOLVE_BAD_PUZZLE);
    puzzle = ParseAsciiPuzzle({"#####", "#@$.#", "#####"}).m_Puzzle;
    puzzle.m_Crates.push_back(0);  // on a wall
    EXPECT_EQ(SolvePuzzle(puzzle, SolverLimits()).m_eOutcome, SOLVE_BAD_PUZZLE);
    puzzle = ParseAsciiPuzzle({"#####", "#@$.#", "#####"}).m_Puzzle;
    puzzle.m_Cells.pop_back();
    EXPECT_EQ(SolvePuzzle(puzzle, SolverLimits()).m_eOutcome, SOLVE_BAD_PUZZLE);
}

}  // namespace

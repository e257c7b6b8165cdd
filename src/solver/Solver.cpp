// The stages of a solve, run in slices.
//
// Anytime solving: the fast search (keeper's area, pushes first, only a PI-corral's pushes where
// there is one, one position in four taken by bound alone, tunnel and goal macros) looks for any
// solution within half of the budgets, or all of them if it needs them. When it ends without one
// after a goal macro fired, it runs again without goal macros, which may lose solutions, before
// the level is called unsolvable. The feature search (FeatureSearch.h) and the pull search
// (PullSearch.h) run in turns with it, each on a share of the time after the fast search's first
// positions, and whichever finds a solution first ends the stage; the fast search alone calls a
// level unsolvable. Its moves are a ceiling for the move-optimal search (A*), which
// keeps no position that cannot lead to fewer moves: when that search runs out of positions, the
// fast solution is proven optimal; when it finds a solution, that one is. When the budgets stop
// the proof first, a weighted search in moves, under the same ceiling, spends the last part of the
// budgets looking for a shorter solution than the fast one. The deadlock patterns that a search
// learns (CPatternDeadlocks) stay for the searches after it, which prune with them and learn
// more; the fast search, which proves nothing about moves, adds their penalties to its bound.
#include "core/Lurd.h"
#include "solver/Deadlock.h"
#include "solver/FeatureSearch.h"
#include "solver/PullSearch.h"
#include "solver/Search.h"
#include "solver/Solver.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

const double FAST_SHARE = 0.5;   // of time and positions, for the fast search in SOLVE_ANYTIME
const double PROOF_SHARE = 0.9;  // the proof stops here when a solution is known
const int FAST_WEIGHT = 3;
const int IMPROVE_WEIGHT = 2;
// Of the positions the fast search takes, one in this many is the one nearest to solved by the
// bound (see SearchKind::m_nGreedyTurn).
const int FAST_GREEDY_TURN = 4;
// The fast solve's turns: the fast search's in positions stored, the feature search's in its own
// work (a position of it weighs all the moves of one crate after another, and its cost varies from
// level to level), at the share of the feature search, taking a position of the fast search as
// FAST_POSITION_WORK (some 300,000 positions a second). Turns end between positions, and the
// feature search's work is its own count, so that where Steps stop never changes the solve.
const uint64_t FAST_TURN = 4096;
const double FAST_POSITION_WORK = 1024.0;

enum EStage { STAGE_GRID, STAGE_FAST, STAGE_PULL, STAGE_PROOF, STAGE_IMPROVE, STAGE_DONE };

ESolveOutcome OutcomeOf(ESearchStatus status)
{
    switch (status) {
    case SEARCH_OUT_OF_POSITIONS: return SOLVE_OUT_OF_POSITIONS;
    case SEARCH_OUT_OF_MEMORY: return SOLVE_OUT_OF_MEMORY;
    default: return SOLVE_OUT_OF_TIME;
    }
}

// True when the start position itself is dead: a crate off a goal on a square from which no goal
// can be reached, or frozen (with the crates that block it) while one of them stands off a goal.
// The searches test only the crates they push, so without this a dead start costs a whole search
// of every position the other crates make. Both tests are those the searches prune with: sound.
bool StartIsDead(const SolverGrid& grid)
{
    std::vector<unsigned char> occupied(size_t(grid.m_nCells), 0);
    for (uint16_t crate : grid.m_Crates)
        occupied[crate] = 1;
    CDeadlocks deadlocks(grid);
    for (uint16_t crate : grid.m_Crates) {
        if ((grid.m_Dead[crate] && !grid.m_Goal[crate]) ||
            deadlocks.FreezeDeadlock(occupied.data(), crate))
            return true;
    }
    return false;
}

void CountSteps(const std::string& lurd, int* moves, int* pushes)
{
    *moves = int(lurd.size());
    *pushes = 0;
    for (char c : lurd) {
        if (c >= 'A' && c <= 'Z')
            ++*pushes;
    }
}

}  // namespace

struct SolverRun {
    SolverPuzzle m_Puzzle;
    SolverLimits m_Limits;
    CSolverBudget m_Budget;
    SolverGrid m_Grid;
    CGridBuilder m_GridBuilder;
    EStage m_eStage = STAGE_GRID;
    bool m_bFastExtended = false;  // the fast search has the whole budget
    // Goal macros in the fast search; off once a search with them found no solution.
    bool m_bGoalMacros = true;
    // The deadlock patterns learned by the searches, for the searches after them; made with the
    // first search.
    std::unique_ptr<CPatternDeadlocks> m_pPatterns;
    std::unique_ptr<CSearch> m_pSearch;
    // The feature and pull searches, in turns with the fast search in its stage (the pull
    // search alone in SOLVE_PULL_ONLY); null when not used, or no longer: out of moves or
    // memory, or the fast stage is over.
    std::unique_ptr<CFeatureSearch> m_pFeature;
    std::unique_ptr<CPullSearch> m_pPull;
    enum ETurn { TURN_FAST, TURN_FEATURE, TURN_PULL };
    ETurn m_eTurn = TURN_FAST;
    // At the turn's end: the fast search's positions, or the feature or pull search's work.
    uint64_t m_nTurnEnd = 0;
    bool m_bTurns = false;            // the fast search has had a turn after its first positions
    uint64_t m_nFastTurnStart = 0;    // the budget's work when the fast search's turn began
    uint64_t m_nFastTurnWork = 0;     // the budget's work of the fast search's last turn
    std::size_t m_nGridReleased = 0;  // the bytes of m_Grid.m_GoalDist given back
    bool m_bHaveSolution = false;
    SolverResult m_Result;

    bool Step(uint64_t positions);
    bool StepFast(uint64_t positions);
    // A turn of the feature or the pull search (turn), a position at a time so that the turn's
    // end is looked at after each however the Steps are sliced; false when the solve goes on.
    // Out of moves or memory, it leaves the rest to the others; at the other budgets the fast
    // search stops as well, or goes on with a larger share, and so does this one.
    template <class Search>
    bool StepOther(std::unique_ptr<Search>* search, bool SolverResult::*by, ETurn turn)
    {
        HoldOthers(search->get());
        const ESearchStatus status = (*search)->Run(&m_Budget, 1);
        m_Budget.SetHeldBytes(m_Grid.Bytes());
        if (status == SEARCH_SOLVED) {
            std::string lurd;
            if (!(*search)->Solution(&lurd))
                return Finish(SOLVE_BAD_PUZZLE);
            m_Result.*by = true;
            return FastSolved(lurd);
        }
        if (status == SEARCH_EXHAUSTED || status == SEARCH_OUT_OF_MEMORY) {
            search->reset();
        } else if (status == SEARCH_RUNNING &&
                   !((*search)->Between() && (*search)->Work() >= m_nTurnEnd)) {
            return false;
        }
        NextTurn(turn);
        return false;
    }
    // The next turn after one of the kind done: the fast search's, the feature search's, the
    // pull search's, of those in the turns. Each joins them once the fast search has stored its
    // first positions alone (m_nFeatureAfter, m_nPullAfter), or has stopped.
    void NextTurn(ETurn done, bool stopped = false);
    bool m_bFeatureJoined = false;
    bool m_bPullJoined = false;
    // A turn of the feature or pull search, at its share: in the proportion of the shares to the
    // fast search's last turn by the work all count (the budget's); after the fast search's first
    // positions alone, to a turn of FAST_TURN positions at FAST_POSITION_WORK each.
    uint64_t TurnAt(double share) const
    {
        const double fastShare = 1.0 - (m_bFeatureJoined ? m_Limits.m_fFeatureShare : 0.0) -
                                 (m_bPullJoined ? m_Limits.m_fPullShare : 0.0);
        if (fastShare <= 0.0)
            return UINT64_MAX / 2;
        return std::max<uint64_t>(1, uint64_t(double(m_nFastTurnWork) * share / fastShare));
    }
    // The held bytes of the searches of the fast stage but the one about to run.
    void HoldOthers(const void* running)
    {
        std::size_t bytes = m_Grid.Bytes();
        if (m_pSearch && m_pSearch.get() != running)
            bytes += m_pSearch->Bytes();
        if (m_pFeature && m_pFeature.get() != running)
            bytes += m_pFeature->Bytes();
        if (m_pPull && m_pPull.get() != running)
            bytes += m_pPull->Bytes();
        m_Budget.SetHeldBytes(bytes);
    }
    // The fast search has found a solution (lurd).
    bool FastSolved(const std::string& lurd);
    // The search is kept: its memory is freed by Release, or with the run.
    bool Finish(ESolveOutcome outcome)
    {
        m_Result.m_eOutcome = outcome;
        m_Result.m_nPositions = m_Budget.PositionsUsed();
        m_Result.m_nPeakBytes = m_Budget.PeakBytes();
        m_Result.m_fCpuSeconds = m_Budget.CpuSecondsUsed();
        m_eStage = STAGE_DONE;
        return true;
    }
    // Takes the search's solution when it has fewer moves than the one known. False on a fault.
    bool TakeSolution()
    {
        std::string lurd;
        return m_pSearch->Solution(&lurd) && TakeSolution(lurd);
    }
    bool TakeSolution(const std::string& lurd)
    {
        int moves = 0, pushes = 0;
        CountSteps(lurd, &moves, &pushes);
        if (!m_bHaveSolution || moves < m_Result.m_nMoves) {
            m_Result.m_Solution = lurd;
            m_Result.m_nMoves = moves;
            m_Result.m_nPushes = pushes;
            m_bHaveSolution = true;
        }
        return true;
    }
    void StartSearch(bool exactKeeper, int weight, double share)
    {
        m_pSearch.reset();
        SearchKind kind;
        kind.m_bExactKeeper = exactKeeper;
        kind.m_nWeight = weight;
        kind.m_bPiCorrals = !exactKeeper;
        // Sound in the searches in moves as well, but left out there: the proof of shipped level
        // 76 stores the same positions with them, and its pushes stay as cheap as they were.
        kind.m_bTunnelMacros = !exactKeeper;
        kind.m_nGreedyTurn = exactKeeper ? 0 : FAST_GREEDY_TURN;
        kind.m_bGoalMacros = !exactKeeper && m_bGoalMacros;
        kind.m_bPenalties = !exactKeeper;
        kind.m_bLargePages = m_Limits.m_bLargePages;
        if (exactKeeper && m_bHaveSolution)
            kind.m_nCeiling = uint32_t(m_Result.m_nMoves);
        m_Budget.SetShare(share);
        m_Budget.ReadClock();
        m_pSearch.reset(new CSearch(m_Grid, kind));
        if (!m_pPatterns)
            m_pPatterns.reset(new CPatternDeadlocks(m_Grid));
        m_pSearch->UsePatterns(m_pPatterns.get());
    }
};

bool SolverRun::Step(uint64_t positions)
{
    switch (m_eStage) {
    case STAGE_GRID: {
        EGridBuild built = m_GridBuilder.Step(m_Puzzle, &m_Budget, &m_Grid);
        if (built == GRID_BUILDING)
            return false;
        m_Puzzle = SolverPuzzle();
        if (built == GRID_BAD)
            return Finish(SOLVE_BAD_PUZZLE);
        if (built == GRID_OUT_OF_MEMORY)
            return Finish(SOLVE_OUT_OF_MEMORY);
        if (built == GRID_OUT_OF_TIME)
            return Finish(SOLVE_OUT_OF_TIME);
        if (m_Grid.m_Crates.size() > m_Grid.m_Goals.size() || StartIsDead(m_Grid))
            return Finish(SOLVE_UNSOLVABLE);
        m_Budget.SetHeldBytes(m_Grid.Bytes());
        if (m_Limits.m_eMode == SOLVE_PULL_ONLY) {
            if (!CPullSearch::Suits(m_Grid))
                return Finish(SOLVE_BAD_PUZZLE);
            m_eStage = STAGE_PULL;
            m_pPull.reset(new CPullSearch(m_Grid));
        } else if (m_Limits.m_eMode == SOLVE_OPTIMAL_ONLY) {
            m_eStage = STAGE_PROOF;
            StartSearch(true, 1, 1.0);
        } else {
            m_eStage = STAGE_FAST;
            StartSearch(false, FAST_WEIGHT, m_Limits.m_eMode == SOLVE_FAST_ONLY ? 1.0 : FAST_SHARE);
            m_bFastExtended = m_Limits.m_eMode == SOLVE_FAST_ONLY;
            if (m_Limits.m_fFeatureShare > 0 && CFeatureSearch::Suits(m_Grid)) {
                m_pFeature.reset(new CFeatureSearch(m_Grid));
                m_pFeature->UsePatterns(m_pPatterns.get());
            }
            if (m_Limits.m_fPullShare > 0 && CPullSearch::Suits(m_Grid))
                m_pPull.reset(new CPullSearch(m_Grid));
            m_eTurn = TURN_FAST;
            m_nTurnEnd = UINT64_MAX;
            if (m_pFeature)
                m_nTurnEnd = m_Limits.m_nFeatureAfter;
            if (m_pPull)
                m_nTurnEnd = std::min(m_nTurnEnd, m_Limits.m_nPullAfter);
            m_nTurnEnd = std::max<uint64_t>(1, m_nTurnEnd);
        }
        return false;
    }
    case STAGE_FAST:
        if (m_eTurn == TURN_FEATURE)
            return StepOther(&m_pFeature, &SolverResult::m_bByFeatures, TURN_FEATURE);
        if (m_eTurn == TURN_PULL)
            return StepOther(&m_pPull, &SolverResult::m_bByPulls, TURN_PULL);
        return StepFast(positions);
    case STAGE_PULL: {
        const ESearchStatus status = m_pPull->Run(&m_Budget, positions);
        if (status == SEARCH_RUNNING)
            return false;
        if (status == SEARCH_EXHAUSTED)
            return Finish(SOLVE_UNSOLVABLE);  // its pruning is sound for pulls
        if (status != SEARCH_SOLVED)
            return Finish(OutcomeOf(status));
        std::string lurd;
        if (!m_pPull->Solution(&lurd) || !TakeSolution(lurd))
            return Finish(SOLVE_BAD_PUZZLE);
        return Finish(SOLVE_FOUND);
    }
    case STAGE_PROOF: {
        ESearchStatus status = m_pSearch->Run(&m_Budget, positions);
        if (status == SEARCH_RUNNING)
            return false;
        if (status == SEARCH_SOLVED) {
            m_bHaveSolution = false;  // shorter than any known, by the ceiling
            if (!TakeSolution())
                return Finish(SOLVE_BAD_PUZZLE);
            return Finish(SOLVE_OPTIMAL);
        }
        if (status == SEARCH_EXHAUSTED)
            return Finish(m_bHaveSolution ? SOLVE_OPTIMAL : SOLVE_UNSOLVABLE);
        if (!m_bHaveSolution)
            return Finish(OutcomeOf(status));
        m_Result.m_eProofStop = OutcomeOf(status);
        if (m_Limits.m_eMode == SOLVE_OPTIMAL_ONLY || status == SEARCH_OUT_OF_MEMORY)
            return Finish(SOLVE_FOUND);
        m_eStage = STAGE_IMPROVE;
        StartSearch(true, IMPROVE_WEIGHT, 1.0);
        return false;
    }
    case STAGE_IMPROVE: {
        ESearchStatus status = m_pSearch->Run(&m_Budget, positions);
        if (status == SEARCH_RUNNING)
            return false;
        if (status == SEARCH_SOLVED) {
            if (!TakeSolution())
                return Finish(SOLVE_BAD_PUZZLE);
            // Again, under the new ceiling, while the budgets last.
            StartSearch(true, IMPROVE_WEIGHT, 1.0);
            return false;
        }
        // Exhausted: nothing shorter below the ceiling exists, though the weighted search
        // proves it only if every position was taken, which it was.
        return Finish(status == SEARCH_EXHAUSTED ? SOLVE_OPTIMAL : SOLVE_FOUND);
    }
    case STAGE_DONE: return true;
    }
    return true;
}

bool SolverRun::FastSolved(const std::string& lurd)
{
    m_pFeature.reset();
    m_pPull.reset();
    if (!TakeSolution(lurd))
        return Finish(SOLVE_BAD_PUZZLE);
    if (m_Limits.m_eMode == SOLVE_FAST_ONLY)
        return Finish(SOLVE_FOUND);
    m_eStage = STAGE_PROOF;
    StartSearch(true, 1, PROOF_SHARE);
    return false;
}

void SolverRun::NextTurn(ETurn done, bool stopped)
{
    if (done == TURN_FAST) {
        m_nFastTurnWork = m_bTurns ? m_Budget.TotalWork() - m_nFastTurnStart
                                   : uint64_t(double(FAST_TURN) * FAST_POSITION_WORK);
        const uint64_t stored = m_pSearch->Positions();
        m_bFeatureJoined = m_bFeatureJoined || stopped || stored >= m_Limits.m_nFeatureAfter;
        m_bPullJoined = m_bPullJoined || stopped || stored >= m_Limits.m_nPullAfter;
    }
    m_bFeatureJoined = m_bFeatureJoined && m_pFeature;
    m_bPullJoined = m_bPullJoined && m_pPull;
    if (done == TURN_FAST && m_bFeatureJoined) {
        m_eTurn = TURN_FEATURE;
        m_nTurnEnd = m_pFeature->Work() + TurnAt(m_Limits.m_fFeatureShare);
    } else if (done != TURN_PULL && m_bPullJoined) {
        m_eTurn = TURN_PULL;
        m_nTurnEnd = m_pPull->Work() + TurnAt(m_Limits.m_fPullShare);
    } else {
        m_eTurn = TURN_FAST;
        m_bTurns = true;
        m_nFastTurnStart = m_Budget.TotalWork();
        m_nTurnEnd = m_pSearch->Positions() + FAST_TURN;
    }
}

bool SolverRun::StepFast(uint64_t positions)
{
    uint64_t slice = positions;
    const bool turns = m_pFeature || m_pPull;
    if (turns) {
        const uint64_t done = m_pSearch->Positions();
        slice = std::min(slice, m_nTurnEnd > done ? m_nTurnEnd - done : 1);
        HoldOthers(m_pSearch.get());
    }
    ESearchStatus status = m_pSearch->Run(&m_Budget, slice);
    m_Budget.SetHeldBytes(m_Grid.Bytes());
    if (turns && (status != SEARCH_RUNNING ||
                  (m_pSearch->Between() && m_pSearch->Positions() >= m_nTurnEnd)))
        NextTurn(TURN_FAST, status != SEARCH_RUNNING);
    if (status == SEARCH_RUNNING)
        return false;
    if (status == SEARCH_EXHAUSTED && m_pSearch->GoalMacros() > 0) {
        // A goal macro may have cut the solution off: the same search again without them,
        // on the budgets that are left.
        m_bGoalMacros = false;
        StartSearch(false, FAST_WEIGHT, m_bFastExtended ? 1.0 : FAST_SHARE);
        if (m_eTurn == TURN_FAST)
            m_nTurnEnd = FAST_TURN;
        return false;
    }
    if (status == SEARCH_EXHAUSTED)
        return Finish(SOLVE_UNSOLVABLE);  // its pruning is sound: nothing was missed
    if (status == SEARCH_SOLVED) {
        std::string lurd;
        if (!m_pSearch->Solution(&lurd))
            return Finish(SOLVE_BAD_PUZZLE);
        return FastSolved(lurd);
    }
    if (m_bFastExtended || status == SEARCH_OUT_OF_MEMORY)
        return Finish(OutcomeOf(status));
    m_bFastExtended = true;
    m_Budget.SetShare(1.0);
    m_Budget.ReadClock();
    return false;
}

CSolver::CSolver() {}
CSolver::~CSolver() {}

void CSolver::Start(const SolverPuzzle& puzzle, const SolverLimits& limits)
{
    m_pRun.reset();
    m_bNoMemory = false;
    try {
        m_pRun.reset(new SolverRun);
        m_pRun->m_Limits = limits;
        m_pRun->m_Budget.Start(limits.m_fCpuSeconds, limits.m_nPositions, limits.m_nMemoryBytes);
        m_pRun->m_Budget.Pause();
        m_pRun->m_Puzzle = puzzle;
    } catch (const std::bad_alloc&) {
        m_pRun.reset();
        m_bNoMemory = true;
    }
}

bool CSolver::Step(uint64_t positions)
{
    positions = positions == 0 ? 1 : positions;
    return Step(positions, positions > UINT64_MAX / SOLVER_WORK_PER_POSITION
                               ? UINT64_MAX
                               : positions * SOLVER_WORK_PER_POSITION);
}

bool CSolver::Step(uint64_t positions, uint64_t work)
{
    if (!m_pRun)
        return true;
    m_pRun->m_Budget.StartSlice(work == 0 ? 1 : work);
    // The time budget runs only within Steps: a caller's frames between them spend none of it.
    struct Running {
        CSolverBudget& m_Budget;
        explicit Running(CSolverBudget& budget) : m_Budget(budget) { m_Budget.Resume(); }
        ~Running() { m_Budget.Pause(); }
    } running(m_pRun->m_Budget);
    // The memory budget is checked before the large tables are taken; the system may still refuse
    // less, and the solve ends as it does at the budget.
    try {
        return m_pRun->Step(positions == 0 ? 1 : positions);
    } catch (const std::bad_alloc&) {
        m_pRun->m_Puzzle = SolverPuzzle();
        m_pRun->m_pSearch.reset();
        m_pRun->m_pFeature.reset();
        m_pRun->m_pPull.reset();
        m_pRun->m_Result.m_bMemoryRefused = true;
        // A solution known stays the answer: only its proof or improvement ran out.
        if (m_pRun->m_bHaveSolution) {
            m_pRun->m_Result.m_eProofStop = SOLVE_OUT_OF_MEMORY;
            return m_pRun->Finish(SOLVE_FOUND);
        }
        return m_pRun->Finish(SOLVE_OUT_OF_MEMORY);
    }
}

bool CSolver::Release(std::size_t piece)
{
    if (!m_pRun)
        return true;
    SolverRun& run = *m_pRun;
    run.m_Puzzle = SolverPuzzle();
    run.m_pFeature.reset();
    run.m_pPull.reset();
    if (run.m_pSearch && !run.m_pSearch->Release(piece))
        return false;
    run.m_pSearch.reset();
    run.m_pPatterns.reset();
    return ReleasePages(run.m_Grid.m_GoalDist.data(),
                        run.m_Grid.m_GoalDist.capacity() * sizeof(uint16_t), piece,
                        &run.m_nGridReleased);
}

uint64_t CSolver::StepWork() const { return m_pRun ? m_pRun->m_Budget.SliceWork() : 0; }

const SolverResult& CSolver::Result() const
{
    static const SolverResult none;
    static const SolverResult noMemory = [] {
        SolverResult result;
        result.m_eOutcome = SOLVE_OUT_OF_MEMORY;
        result.m_bMemoryRefused = true;
        return result;
    }();
    return m_pRun ? m_pRun->m_Result : m_bNoMemory ? noMemory : none;
}

SolverResult SolvePuzzle(const SolverPuzzle& puzzle, const SolverLimits& limits)
{
    CSolver solver;
    solver.Start(puzzle, limits);
    while (!solver.Step(UINT64_MAX / 2)) {
    }
    return solver.Result();
}

int ReplayOnPuzzle(const SolverPuzzle& puzzle, const std::string& lurd, int* moves, int* pushes,
                   bool* solved)
{
    *moves = 0;
    *pushes = 0;
    *solved = false;
    SolverGrid grid;
    if (!LayGrid(puzzle, &grid))
        return lurd.empty() ? 0 : 1;
    std::vector<unsigned char> occupied(grid.m_nCells, 0);
    for (uint16_t c : grid.m_Crates)
        occupied[c] = 1;
    int keeper = grid.m_nStart;
    auto allOnGoals = [&]() {
        for (int p = 0; p < grid.m_nCells; p++) {
            if (occupied[p] && !grid.m_Goal[p])
                return false;
        }
        return true;
    };
    *solved = allOnGoals();
    for (size_t i = 0; i < lurd.size(); i++) {
        const char* letter = std::strchr(LURD_MOVES, lurd[i]);
        const char* push = std::strchr(LURD_PUSHES, lurd[i]);
        if (lurd[i] == 0 || (!letter && !push))
            return int(i) + 1;
        int d = grid.m_Dirs[letter ? letter - LURD_MOVES : push - LURD_PUSHES];
        int to = keeper + d;
        if (grid.m_Wall[to])
            return int(i) + 1;
        if (occupied[to]) {
            if (!push || grid.m_Wall[to + d] || occupied[to + d])
                return int(i) + 1;
            occupied[to] = 0;
            occupied[to + d] = 1;
            ++*pushes;
        } else if (push) {
            return int(i) + 1;
        }
        keeper = to;
        ++*moves;
        *solved = allOnGoals();
    }
    return 0;
}

const char* DescribeOutcome(ESolveOutcome outcome)
{
    switch (outcome) {
    case SOLVE_OPTIMAL: return "move-optimal";
    case SOLVE_FOUND: return "a solution, not proven move-optimal";
    case SOLVE_UNSOLVABLE: return "no solution exists";
    case SOLVE_OUT_OF_TIME: return "gave up: time limit reached";
    case SOLVE_OUT_OF_POSITIONS: return "gave up: positions limit reached";
    case SOLVE_OUT_OF_MEMORY: return "gave up: memory limit reached";
    case SOLVE_BAD_PUZZLE: return "cannot be searched";
    }
    return "?";
}

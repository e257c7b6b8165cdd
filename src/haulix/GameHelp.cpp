// The game's help beyond the rules: crates that can never reach a goal are found after every move;
// a hint runs the solver from the position in slices of a few milliseconds per frame and shows the
// next push, which the game makes when asked again. Memory the system refuses ends the hint with
// a word, or leaves the dead crates unmarked; the game goes on.
#include "haulix/GameHelp.h"

#include "base/Log.h"
#include "core/GameSession.h"
#include "core/Lurd.h"
#include "solver/BoardPuzzle.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

bool SameBoard(const BoardCells a, const BoardCells b)
{
    return memcmp(a, b, sizeof(BoardCells)) == 0;
}

}  // namespace

CGameHelp::CGameHelp()
{
    memset(m_SeenBoard, 0, sizeof(m_SeenBoard));
    memset(m_PlanBoard, 0, sizeof(m_PlanBoard));
}

void CGameHelp::Reset(const CGameSession& session)
{
    m_eHint = HINT_NONE;
    Retire();
    m_Plan.clear();
    m_DeadCrates.clear();
    m_bSeen = false;
    try {
        SolverPuzzle puzzle;
        if (MakeBoardPuzzle(session.Board(), session.Width(), session.Height(), session.PlayerX(),
                            session.PlayerY(), &puzzle) != PUZZLE_MADE)
            puzzle = SolverPuzzle();
        m_DeadPositions.Prepare(puzzle);
    } catch (const std::bad_alloc&) {
        m_DeadPositions.Prepare(SolverPuzzle());  // no dead squares: no crate is ever marked
        LogPrintf("Help: out of memory for the dead squares");
    }
    See(session);
    GoOnLooking(NowMilliseconds() + HINT_LOOK_MILLISECONDS);
}

bool CGameHelp::Refresh(const CGameSession& session)
{
    const bool changed = See(session);
    GoOnLooking(-1);
    return changed;
}

bool CGameHelp::See(const CGameSession& session)
{
    const BoardCells& board = session.Board();
    const bool keeperMoved = m_nSeenX != session.PlayerX() || m_nSeenY != session.PlayerY();
    if (m_bSeen && !keeperMoved && SameBoard(m_SeenBoard, board))
        return false;
    const bool boardChanged = !m_bSeen || !SameBoard(m_SeenBoard, board);
    memcpy(m_SeenBoard, board, sizeof(BoardCells));
    m_nSeenX = session.PlayerX();
    m_nSeenY = session.PlayerY();
    m_bSeen = true;
    if (!boardChanged)
        return true;

    m_DeadCrates.clear();
    m_bLooking = false;
    const int w = std::min(session.Width(), BOARD_SIZE), h = std::min(session.Height(), BOARD_SIZE);
    if (w < 1 || h < 1 || !m_DeadPositions.IsPrepared())
        return true;
    try {
        std::vector<int> crates;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (IsCrateCell(board[x][y]))
                    crates.push_back(y * w + x);
        m_DeadPositions.BeginDeadCrates(crates);
        m_nLookWidth = w;
        m_bLooking = true;
    } catch (const std::bad_alloc&) {
        m_DeadPositions.BeginDeadCrates(std::vector<int>());  // unmarked; the next change looks
    }
    return true;
}

// Crates are tested a batch at a time, the clock read between batches: a crate's test is a few
// microseconds at most, a clump of thousands of crates milliseconds.
void CGameHelp::GoOnLooking(double deadline)
{
    while (m_bLooking) {
        std::vector<int> dead;
        try {
            if (m_DeadPositions.ContinueDeadCrates(64, &dead)) {
                m_bLooking = false;
                for (int cell : dead)
                    m_DeadCrates.push_back((cell % m_nLookWidth) * BOARD_SIZE +
                                           cell / m_nLookWidth);
            }
        } catch (const std::bad_alloc&) {
            m_bLooking = false;  // unmarked this time; the next change looks again
            m_DeadCrates.clear();
        }
        if (deadline >= 0 && NowMilliseconds() >= deadline)
            return;
    }
}

void CGameHelp::Update(const CGameSession& session)
{
    const double start = NowMilliseconds();
    // Whatever the help said was about the position it saw.
    if (See(session) && m_eHint != HINT_NONE) {
        m_eHint = HINT_NONE;
        Retire();
    }
    GoOnLooking(start + HINT_LOOK_MILLISECONDS);
    m_Retired.ReleasePiece();
    if (m_eHint != HINT_THINKING)
        return;
    try {
        if (RunSlice(start))
            Finish(session);
    } catch (const std::bad_alloc&) {
        Retire();
        m_Plan.clear();
        m_eHint = HINT_NO_MEMORY;
        LogPrintf("Hint: out of memory");
    }
}

void CGameHelp::Retire() { m_Retired.Take(&m_pSolver); }

bool CGameHelp::Cancel()
{
    if (m_eHint != HINT_THINKING)
        return false;
    Retire();
    m_eHint = HINT_NONE;
    LogPrintf("Hint: cancelled");
    return true;
}

void CGameHelp::KeepPlanPosition(const CGameSession& session)
{
    memcpy(m_PlanBoard, session.Board(), sizeof(BoardCells));
    m_nPlanX = session.PlayerX();
    m_nPlanY = session.PlayerY();
}

bool CGameHelp::Ask(const CGameSession& session)
{
    if (Cancel())
        return false;
    Refresh(session);
    if (m_eHint == HINT_SHOWN)
        return true;
    if (IsDeadPosition()) {
        m_eHint = HINT_DEAD;
        return false;
    }
    const bool planFits = !m_Plan.empty() && m_nPlanX == session.PlayerX() &&
                          m_nPlanY == session.PlayerY() && SameBoard(m_PlanBoard, session.Board());
    if (planFits && ShowPlannedPush(session))
        return false;

    m_Plan.clear();
    try {
        SolverPuzzle puzzle;
        if (MakeBoardPuzzle(session.Board(), session.Width(), session.Height(), session.PlayerX(),
                            session.PlayerY(), &puzzle) != PUZZLE_MADE) {
            m_eHint = HINT_UNAVAILABLE;
            return false;
        }
        m_pSolver = StartSlicedSolver(puzzle, HINT_CPU_SECONDS, HINT_MEMORY_BYTES, SOLVE_FAST_ONLY);
    } catch (const std::bad_alloc&) {
        m_pSolver.reset();
        m_eHint = HINT_NO_MEMORY;
        LogPrintf("Hint: out of memory");
        return false;
    }
    // A level of another size may take far more or less work a millisecond.
    m_fWorkPerMillisecond = SLICE_FIRST_WORK_PER_MILLISECOND;
    KeepPlanPosition(session);
    m_eHint = HINT_THINKING;
    LogPrintf("Hint: searching");
    return false;
}

// Steps of the search until the frame's slice is used.
bool CGameHelp::RunSlice(double start)
{
    return RunSolverSlice(m_pSolver.get(), start, HINT_SLICE_MILLISECONDS, &m_fWorkPerMillisecond);
}

void CGameHelp::Finish(const CGameSession& session)
{
    const SolverResult result = m_pSolver->Result();
    Retire();
    LogPrintf("Hint: %s after %llu positions, %.2f s", DescribeOutcome(result.m_eOutcome),
              static_cast<unsigned long long>(result.m_nPositions), result.m_fCpuSeconds);
    switch (result.m_eOutcome) {
    case SOLVE_OPTIMAL:
    case SOLVE_FOUND:
        m_Plan = result.m_Solution;
        if (!ShowPlannedPush(session))
            m_eHint = HINT_NONE;
        return;
    case SOLVE_UNSOLVABLE: m_eHint = HINT_UNSOLVABLE; return;
    case SOLVE_BAD_PUZZLE: m_eHint = HINT_UNAVAILABLE; return;
    case SOLVE_OUT_OF_MEMORY: m_eHint = HINT_NO_MEMORY; return;
    default: m_eHint = HINT_NOT_FOUND; return;
    }
}

// The plan's walk up to its first push, from the keeper's cell; the plan starts at the position.
bool CGameHelp::ShowPlannedPush(const CGameSession& session)
{
    m_HintWalk.clear();
    int x = session.PlayerX(), y = session.PlayerY();
    for (char letter : m_Plan) {
        LurdStep step;
        if (!ReadLurdLetter(letter, &step))
            break;
        if (step.m_bPush) {
            m_HintPush = PathStep{step.m_nDX, step.m_nDY};
            m_nHintCrateX = x + step.m_nDX;
            m_nHintCrateY = y + step.m_nDY;
            m_eHint = HINT_SHOWN;
            LogPrintf("Hint: push the crate at %d,%d %c after %d steps", m_nHintCrateX,
                      m_nHintCrateY, letter, static_cast<int>(m_HintWalk.size()));
            return true;
        }
        m_HintWalk.push_back(PathStep{step.m_nDX, step.m_nDY});
        x += step.m_nDX;
        y += step.m_nDY;
    }
    m_Plan.clear();
    m_HintWalk.clear();
    return false;
}

void CGameHelp::AfterHintPush(const CGameSession& session, bool asPlanned)
{
    const size_t steps = m_HintWalk.size() + 1;
    m_eHint = HINT_NONE;
    asPlanned =
        asPlanned && session.PlayerX() == m_nHintCrateX && session.PlayerY() == m_nHintCrateY;
    if (!asPlanned || m_Plan.size() < steps) {
        m_Plan.clear();
        return;
    }
    m_Plan.erase(0, steps);
    KeepPlanPosition(session);
    Refresh(session);
    if (!session.IsFinished())
        ShowPlannedPush(session);
}

const char* CGameHelp::GetStatus() const
{
    switch (m_eHint) {
    case HINT_THINKING: return "Thinking... any key cancels";
    case HINT_SHOWN: return "Hint: H makes the push";
    case HINT_UNSOLVABLE: return "No solution from here: U to undo";
    case HINT_NOT_FOUND: return "No solution found in time";
    case HINT_UNAVAILABLE: return "No hint for this level";
    case HINT_NO_MEMORY: return "No hint: out of memory";
    case HINT_DEAD:
    case HINT_NONE: break;
    }
    return IsDeadPosition() ? "Dead position: U to undo" : nullptr;
}

// The editor's solve: the level's puzzle from a session started on it, the solver's steps a slice
// a frame, the answer in the editor's words.
#include "haulix/EditorSolve.h"

#include "base/Log.h"
#include "haulix/SolverSlice.h"
#include "solver/LevelChecks.h"

#include <cstdio>
#include <new>

CEditorSolve::~CEditorSolve() = default;

void CEditorSolve::Start(const CLevelEditor& level)
{
    // Any solve under way stops, and the last answer and out-of-memory flag are cleared.
    Forget();
    try {
        SolverPuzzle puzzle;
        if (!MakeEditorPuzzle(level, &puzzle)) {
            // Text reports this state as a level with no keeper.
            m_eState = EDITOR_SOLVE_UNAVAILABLE;
            return;
        }
        m_pSolver = StartSlicedSolver(puzzle, EDITOR_SOLVE_CPU_SECONDS, EDITOR_SOLVE_MEMORY_BYTES,
                                      SOLVE_ANYTIME);
    } catch (const std::bad_alloc&) {
        // Running out of memory before the search starts leaves no solver; the flag makes Text say
        // that memory ran out.
        m_pSolver.reset();
        m_bNoMemory = true;
        m_eState = EDITOR_SOLVE_UNDECIDED;
        return;
    }
    // The work-rate estimate starts fresh for each solve, and RunSolverSlice adjusts it as slices
    // run.
    m_fWorkPerMillisecond = SLICE_FIRST_WORK_PER_MILLISECOND;
    m_eState = EDITOR_SOLVE_THINKING;
    LogPrintf("Editor: solving");
}

void CEditorSolve::Update()
{
    // The slice is timed from before the retired memory is released, so that release counts
    // against this frame's time.
    const double start = NowMilliseconds();
    // Retired solvers give back memory a piece each frame, even when no solve is thinking.
    m_Retired.ReleasePiece();
    if (m_eState != EDITOR_SOLVE_THINKING)
        return;
    try {
        if (RunSolverSlice(m_pSolver.get(), start, EDITOR_SOLVE_SLICE_MILLISECONDS,
                           &m_fWorkPerMillisecond))
            Finish();
    } catch (const std::bad_alloc&) {
        // Running out of memory partway through a solve retires the solver and leaves the answer
        // undecided.
        Retire();
        m_bNoMemory = true;
        m_eState = EDITOR_SOLVE_UNDECIDED;
    }
}

void CEditorSolve::Finish()
{
    // The result is read before Retire hands the solver away.
    const SolverResult result = m_pSolver->Result();
    Retire();
    LogPrintf("Editor: %s after %llu positions, %.2f s", DescribeOutcome(result.m_eOutcome),
              static_cast<unsigned long long>(result.m_nPositions), result.m_fCpuSeconds);
    switch (result.m_eOutcome) {
    case SOLVE_OPTIMAL:
    case SOLVE_FOUND:
        m_eState = EDITOR_SOLVE_SOLVED;
        m_Solution = result.m_Solution;
        m_nMoves = result.m_nMoves;
        m_nPushes = result.m_nPushes;
        // Only SOLVE_OPTIMAL marks the solution as having the fewest moves; SOLVE_FOUND keeps it
        // unmarked.
        m_bOptimal = result.m_eOutcome == SOLVE_OPTIMAL;
        return;
    case SOLVE_UNSOLVABLE: m_eState = EDITOR_SOLVE_UNSOLVABLE; return;
    case SOLVE_BAD_PUZZLE: m_eState = EDITOR_SOLVE_UNAVAILABLE; return;
    case SOLVE_OUT_OF_MEMORY:
        m_bNoMemory = true;
        m_eState = EDITOR_SOLVE_UNDECIDED;
        return;
    // Any other outcome counts as undecided without the memory flag.
    default: m_eState = EDITOR_SOLVE_UNDECIDED; return;
    }
}

void CEditorSolve::Retire() { m_Retired.Take(&m_pSolver); }

bool CEditorSolve::Cancel()
{
    // Returns false unless a solve is thinking, so Forget can call it whatever the state.
    if (m_eState != EDITOR_SOLVE_THINKING)
        return false;
    Retire();
    m_eState = EDITOR_SOLVE_NONE;
    LogPrintf("Editor: solve cancelled");
    return true;
}

void CEditorSolve::Forget()
{
    Cancel();
    m_eState = EDITOR_SOLVE_NONE;
    m_Solution.clear();
    m_nMoves = m_nPushes = 0;
    m_bOptimal = false;
    m_bNoMemory = false;
}

std::string CEditorSolve::Text() const
{
    char text[96];
    switch (m_eState) {
    case EDITOR_SOLVE_THINKING: return "Solving... any key stops";
    case EDITOR_SOLVE_SOLVED:
        // For example, 1 move with the fewest gives "Solvable in 1 move (fewest)", and 12 moves
        // without it gives "Solvable in 12 moves".
        snprintf(text, sizeof text, "Solvable in %d move%s%s", m_nMoves, m_nMoves == 1 ? "" : "s",
                 m_bOptimal ? " (fewest)" : "");
        return text;
    case EDITOR_SOLVE_UNSOLVABLE: return "No solution";
    case EDITOR_SOLVE_UNDECIDED:
        return m_bNoMemory ? "Not decided: out of memory" : "Not decided within the budget";
    case EDITOR_SOLVE_UNAVAILABLE: return "Cannot solve: no keeper";
    case EDITOR_SOLVE_NONE: break;
    }
    return "";
}

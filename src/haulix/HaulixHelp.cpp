// The game's help beyond the rules: crates that can never reach a goal are framed in red after
// every move; H runs the solver from the position in slices of a few milliseconds per frame and
// shows the next push, and H again makes it; Y redoes what U took back; Backspace or Shift+U takes
// back the whole last walk or drag. Every move still goes through Move.
#include "haulix/Haulix.h"

#include "base/Log.h"
#include "core/Lurd.h"
#include "solver/BoardPuzzle.h"
#include "toolkit/Draw.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

bool SameBoard(const BoardCells a, const BoardCells b)
{
    return memcmp(a, b, sizeof(BoardCells)) == 0;
}

void StepOfFacing(int facing, int* dx, int* dy)
{
    *dx = facing == FACING_LEFT ? -1 : (facing == FACING_RIGHT ? 1 : 0);
    *dy = facing == FACING_UP ? -1 : (facing == FACING_DOWN ? 1 : 0);
}

}  // namespace

void CHaulix::ResetHelp()
{
    m_Help.m_eHint = HINT_NONE;
    m_Help.m_pSolver.reset();
    m_Help.m_Plan.clear();
    m_Help.m_Redo.clear();
    m_Help.m_Groups.clear();
    m_Help.m_nGestureGroup = -1;
    m_Help.m_DeadCrates.clear();
    m_Help.m_bSeen = false;
    SolverPuzzle puzzle;
    if (MakeBoardPuzzle(m_Board, m_nBoardWidth, m_nBoardHeight, m_nPlayerX, m_nPlayerY, &puzzle) !=
        PUZZLE_MADE)
        puzzle = SolverPuzzle();
    m_Help.m_DeadPositions.Prepare(puzzle);
    RefreshDeadCrates();
}

bool CHaulix::RefreshDeadCrates()
{
    const bool keeperMoved = m_Help.m_nSeenX != m_nPlayerX || m_Help.m_nSeenY != m_nPlayerY;
    if (m_Help.m_bSeen && !keeperMoved && SameBoard(m_Help.m_SeenBoard, m_Board))
        return false;
    const bool boardChanged = !m_Help.m_bSeen || !SameBoard(m_Help.m_SeenBoard, m_Board);
    memcpy(m_Help.m_SeenBoard, m_Board, sizeof(BoardCells));
    m_Help.m_nSeenX = m_nPlayerX;
    m_Help.m_nSeenY = m_nPlayerY;
    m_Help.m_bSeen = true;
    if (!boardChanged)
        return true;

    m_Help.m_DeadCrates.clear();
    const int w = std::min(m_nBoardWidth, BOARD_SIZE), h = std::min(m_nBoardHeight, BOARD_SIZE);
    if (w < 1 || h < 1 || !m_Help.m_DeadPositions.IsPrepared())
        return true;
    std::vector<int> crates, dead;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (IsCrateCell(m_Board[x][y]))
                crates.push_back(y * w + x);
    m_Help.m_DeadPositions.FindDeadCrates(crates, &dead);
    for (int cell : dead)
        m_Help.m_DeadCrates.push_back((cell % w) * BOARD_SIZE + cell / w);
    return true;
}

bool CHaulix::IsDeadPosition() const { return !m_Help.m_DeadCrates.empty(); }

void CHaulix::UpdateHelp()
{
    if (!m_bWalking && (m_nGrabX == -1 || m_nGrabY == -1))
        m_Help.m_nGestureGroup = -1;
    // Whatever the help said was about the position it saw.
    if (RefreshDeadCrates() && m_Help.m_eHint != HINT_NONE) {
        m_Help.m_eHint = HINT_NONE;
        m_Help.m_pSolver.reset();
    }
    if (m_Help.m_eHint == HINT_THINKING)
        RunHintSlice();
}

// The history's groups follow m_UndoStack; records that came in another way are groups of one (0).
void CHaulix::NoteMove(const UndoRecord& record)
{
    (void)record;
    m_Help.m_Groups.resize(m_UndoStack.empty() ? 0 : m_UndoStack.size() - 1, 0);
    int group;
    if (m_bWalking || (m_nGrabX != -1 && m_nGrabY != -1) || m_Help.m_bMakingHint) {
        if (m_Help.m_nGestureGroup < 0)
            m_Help.m_nGestureGroup = ++m_Help.m_nLastGroup;
        group = m_Help.m_nGestureGroup;
    } else {
        group = ++m_Help.m_nLastGroup;
    }
    m_Help.m_Groups.push_back(group);
    if (!m_Help.m_bRedoing)
        m_Help.m_Redo.clear();
}

void CHaulix::NoteUndo(const UndoRecord& record)
{
    m_Help.m_Groups.resize(m_UndoStack.size(), 0);
    m_Help.m_Redo.push_back(record);
}

// The move is made again by Move, from the position it was made in; if the keeper stands elsewhere
// or the move is refused now, the moves to redo no longer fit and are dropped.
void CHaulix::Redo()
{
    if (m_Help.m_Redo.empty())
        return;
    const UndoRecord record = m_Help.m_Redo.back();
    if (record.m_nPlayerX != m_nPlayerX || record.m_nPlayerY != m_nPlayerY) {
        m_Help.m_Redo.clear();
        return;
    }
    m_Help.m_Redo.pop_back();
    int dx, dy;
    StepOfFacing(record.m_nFacing, &dx, &dy);
    const size_t before = m_UndoStack.size();
    m_Help.m_bRedoing = true;
    Move(dx, dy);
    m_Help.m_bRedoing = false;
    if (m_UndoStack.size() == before || m_UndoStack.back().m_bPush != record.m_bPush)
        m_Help.m_Redo.clear();
}

// Takes back the moves of the last group: a whole walk or drag, a made hint, or one move. A walk
// still under way stops.
void CHaulix::UndoWalk()
{
    if (m_UndoStack.empty())
        return;
    if (m_bWalking)
        ClearPath();
    m_Help.m_Groups.resize(m_UndoStack.size(), 0);
    const int group = m_Help.m_Groups.back();
    do {
        Undo();
    } while (group != 0 && !m_UndoStack.empty() && m_Help.m_Groups.back() == group);
}

bool CHaulix::CancelHint()
{
    if (m_Help.m_eHint != HINT_THINKING)
        return false;
    m_Help.m_pSolver.reset();
    m_Help.m_eHint = HINT_NONE;
    LogPrintf("Hint: cancelled");
    return true;
}

void CHaulix::Hint()
{
    if (!m_pLevelList || m_nLevel < 0 || m_bLevelFinished || m_bWalking)
        return;
    if (CancelHint())
        return;
    RefreshDeadCrates();
    if (m_Help.m_eHint == HINT_SHOWN) {
        MakeHintPush();
        LogPrintf("Hint: made, %d moves and %d pushes", m_nMoves, m_nPushes);
        return;
    }
    if (IsDeadPosition()) {
        m_Help.m_eHint = HINT_DEAD;
        return;
    }
    const bool planFits = !m_Help.m_Plan.empty() && m_Help.m_nPlanX == m_nPlayerX &&
                          m_Help.m_nPlanY == m_nPlayerY && SameBoard(m_Help.m_PlanBoard, m_Board);
    if (planFits && ShowPlannedPush())
        return;

    SolverPuzzle puzzle;
    if (MakeBoardPuzzle(m_Board, m_nBoardWidth, m_nBoardHeight, m_nPlayerX, m_nPlayerY, &puzzle) !=
        PUZZLE_MADE) {
        m_Help.m_eHint = HINT_UNAVAILABLE;
        return;
    }
    SolverLimits limits;
    limits.m_fCpuSeconds = HINT_CPU_SECONDS;
    limits.m_nMemoryBytes = HINT_MEMORY_BYTES;
    limits.m_eMode = SOLVE_FAST_ONLY;
    m_Help.m_pSolver.reset(new CSolver);
    m_Help.m_pSolver->Start(puzzle, limits);
    m_Help.m_Plan.clear();
    memcpy(m_Help.m_PlanBoard, m_Board, sizeof(BoardCells));
    m_Help.m_nPlanX = m_nPlayerX;
    m_Help.m_nPlanY = m_nPlayerY;
    m_Help.m_eHint = HINT_THINKING;
    LogPrintf("Hint: searching");
}

// Steps of the search until a slice of wall time is used; the positions of one step grow or shrink
// so that a step takes a small part of the slice.
void CHaulix::RunHintSlice()
{
    typedef std::chrono::steady_clock Clock;
    const Clock::time_point start = Clock::now();
    for (;;) {
        const Clock::time_point before = Clock::now();
        const bool done = m_Help.m_pSolver->Step(m_Help.m_nSlicePositions);
        const Clock::time_point after = Clock::now();
        if (done) {
            FinishHint();
            return;
        }
        const double step = std::chrono::duration<double, std::milli>(after - before).count();
        if (step < HINT_SLICE_MILLISECONDS / 8 && m_Help.m_nSlicePositions < (1u << 20))
            m_Help.m_nSlicePositions *= 2;
        else if (step > HINT_SLICE_MILLISECONDS / 2 && m_Help.m_nSlicePositions > 8)
            m_Help.m_nSlicePositions /= 2;
        if (std::chrono::duration<double, std::milli>(after - start).count() >=
            HINT_SLICE_MILLISECONDS)
            return;
    }
}

void CHaulix::FinishHint()
{
    const SolverResult result = m_Help.m_pSolver->Result();
    m_Help.m_pSolver.reset();
    LogPrintf("Hint: %s after %llu positions, %.2f s", DescribeOutcome(result.m_eOutcome),
              static_cast<unsigned long long>(result.m_nPositions), result.m_fCpuSeconds);
    switch (result.m_eOutcome) {
    case SOLVE_OPTIMAL:
    case SOLVE_FOUND:
        m_Help.m_Plan = result.m_Solution;
        if (!ShowPlannedPush())
            m_Help.m_eHint = HINT_NONE;
        return;
    case SOLVE_UNSOLVABLE: m_Help.m_eHint = HINT_UNSOLVABLE; return;
    case SOLVE_BAD_PUZZLE: m_Help.m_eHint = HINT_UNAVAILABLE; return;
    default: m_Help.m_eHint = HINT_NOT_FOUND; return;
    }
}

// The plan's walk up to its first push, from the keeper's cell; the plan starts at the position.
bool CHaulix::ShowPlannedPush()
{
    m_Help.m_HintWalk.clear();
    int x = m_nPlayerX, y = m_nPlayerY;
    for (char letter : m_Help.m_Plan) {
        LurdStep step;
        if (!ReadLurdLetter(letter, &step))
            break;
        if (step.m_bPush) {
            m_Help.m_HintPush = PathStep{step.m_nDX, step.m_nDY};
            m_Help.m_nHintCrateX = x + step.m_nDX;
            m_Help.m_nHintCrateY = y + step.m_nDY;
            m_Help.m_eHint = HINT_SHOWN;
            LogPrintf("Hint: push the crate at %d,%d %c after %d steps", m_Help.m_nHintCrateX,
                      m_Help.m_nHintCrateY, letter, static_cast<int>(m_Help.m_HintWalk.size()));
            return true;
        }
        m_Help.m_HintWalk.push_back(PathStep{step.m_nDX, step.m_nDY});
        x += step.m_nDX;
        y += step.m_nDY;
    }
    m_Help.m_Plan.clear();
    m_Help.m_HintWalk.clear();
    return false;
}

// The walk and the push shown, as ordinary moves of one group; the plan goes on from the position
// they lead to, so the next push shows at once.
void CHaulix::MakeHintPush()
{
    const size_t before = m_UndoStack.size();
    const size_t steps = m_Help.m_HintWalk.size() + 1;
    m_Help.m_nGestureGroup = -1;
    m_Help.m_bMakingHint = true;
    for (const PathStep& step : m_Help.m_HintWalk)
        Move(step.m_nDX, step.m_nDY);
    Move(m_Help.m_HintPush.m_nDX, m_Help.m_HintPush.m_nDY);
    m_Help.m_bMakingHint = false;
    m_Help.m_nGestureGroup = -1;
    m_Help.m_eHint = HINT_NONE;

    const bool asPlanned = m_UndoStack.size() == before + steps && m_UndoStack.back().m_bPush &&
                           m_nPlayerX == m_Help.m_nHintCrateX && m_nPlayerY == m_Help.m_nHintCrateY;
    if (!asPlanned || m_Help.m_Plan.size() < steps) {
        m_Help.m_Plan.clear();
        return;
    }
    m_Help.m_Plan.erase(0, steps);
    memcpy(m_Help.m_PlanBoard, m_Board, sizeof(BoardCells));
    m_Help.m_nPlanX = m_nPlayerX;
    m_Help.m_nPlanY = m_nPlayerY;
    RefreshDeadCrates();
    if (!m_bLevelFinished)
        ShowPlannedPush();
}

const char* CHaulix::GetHelpStatus() const
{
    switch (m_Help.m_eHint) {
    case HINT_THINKING: return "Thinking... any key cancels";
    case HINT_SHOWN: return "Hint: H makes the push";
    case HINT_UNSOLVABLE: return "No solution from here: U to undo";
    case HINT_NOT_FOUND: return "No solution found in time";
    case HINT_UNAVAILABLE: return "No hint for this level";
    case HINT_DEAD:
    case HINT_NONE: break;
    }
    return IsDeadPosition() ? "Dead position: U to undo" : nullptr;
}

// Moving marks over the board, under the keeper: a red frame two pixels thick around each dead
// crate; the hinted crate framed in yellow, with the keeper's walk to it drawn as a line from
// centre to centre in the colours of a walking path.
void CHaulix::DrawHelpMarks(SDL_Surface* surface, int left, int top, int tile) const
{
    if (tile < 4)
        return;
    const Uint32 red = SDL_MapRGB(surface->format, 230, 20, 20);
    for (int cell : m_Help.m_DeadCrates) {
        const int x = left + (cell / BOARD_SIZE) * tile, y = top + (cell % BOARD_SIZE) * tile;
        DrawFrame(surface, x, y, tile, tile, red);
        DrawFrame(surface, x + 1, y + 1, tile - 2, tile - 2, red);
    }
    if (m_Help.m_eHint != HINT_SHOWN)
        return;
    DrawWalkLine(surface, left, top, tile, m_Help.m_HintWalk);
    const Uint32 yellow = SDL_MapRGB(surface->format, 255, 220, 40);
    const int x = left + m_Help.m_nHintCrateX * tile, y = top + m_Help.m_nHintCrateY * tile;
    DrawFrame(surface, x, y, tile, tile, yellow);
    DrawFrame(surface, x + 1, y + 1, tile - 2, tile - 2, yellow);
}

// CGameHelp: the game's help beyond the rules. It finds the crates that can never reach a goal
// after every move, and runs the hint: the solver from the position, in slices of a few
// milliseconds per frame on any level (the solver's set-up included), giving the keeper's walk to
// the next push and the push. A search that ends or is given up gives its memory back over the
// next frames. It reads the session and never moves: the game makes the push shown. No SDL here.
#pragma once
#include "core/Board.h"
#include "haulix/PathStep.h"
#include "haulix/SolverSlice.h"
#include "solver/DeadPositions.h"
#include "solver/Solver.h"

#include <memory>
#include <string>
#include <vector>

class CGameSession;

enum EHintState {
    HINT_NONE,
    HINT_THINKING,     // the search runs, a slice per frame
    HINT_SHOWN,        // the next push is shown; H makes it
    HINT_DEAD,         // asked on a dead position
    HINT_UNSOLVABLE,   // the search proved that no solution is left
    HINT_NOT_FOUND,    // the search gave up at its budget
    HINT_UNAVAILABLE,  // the level cannot be searched (open to the board, no keeper)
    HINT_NO_MEMORY,    // the search ran out of memory: its budget's, or the system's
};

// The hint search's budgets: the processor time of the whole game while it thinks, and memory.
const double HINT_CPU_SECONDS = 10.0;
const std::size_t HINT_MEMORY_BYTES = std::size_t(256) << 20;
// Work of one frame, in milliseconds of wall time: the solver's steps, each a small part of it.
const double HINT_SLICE_MILLISECONDS = 4.0;
// The look at the crates after a move, in a frame, in milliseconds at most.
const double HINT_LOOK_MILLISECONDS = 1.5;

class CGameHelp {
public:
    CGameHelp();

    // A level start: the level's dead squares; no hint.
    void Reset(const CGameSession& session);
    // Looks at the position again when it changed since the last look: finds the dead crates, to
    // the end of the look. True when the board or the keeper changed. (Update looks in slices: on
    // a level with thousands of crates in clumps, the marks come a frame or two after the move.)
    bool Refresh(const CGameSession& session);
    bool IsDeadPosition() const { return !m_DeadCrates.empty(); }     // as last looked at
    bool IsPrepared() const { return m_DeadPositions.IsPrepared(); }  // the dead squares known
    // Board cells of the dead crates, x * BOARD_SIZE + y.
    const std::vector<int>& DeadCrates() const { return m_DeadCrates; }

    // Every frame: what the help said about a position that changed goes, and a thinking hint
    // gets a slice of the search.
    void Update(const CGameSession& session);
    // Stops a hint search; true when one was running.
    bool Cancel();
    // H: starts the search, or shows the next push of a plan that still fits. True when a push is
    // shown already: the game then makes it (HintWalk, then HintPush, as one group) and calls
    // AfterHintPush.
    bool Ask(const CGameSession& session);
    // After the game made the push shown: asPlanned tells whether every step was made as shown.
    // The plan goes on from the new position, so the next push shows at once.
    void AfterHintPush(const CGameSession& session, bool asPlanned);

    EHintState State() const { return m_eHint; }
    const std::vector<PathStep>& HintWalk() const { return m_HintWalk; }
    PathStep HintPush() const { return m_HintPush; }
    int HintCrateX() const { return m_nHintCrateX; }
    int HintCrateY() const { return m_nHintCrateY; }
    // The status line's word; null when the help has nothing to say.
    const char* GetStatus() const;

private:
    // Takes the position when it changed since the last look (true), and begins to look at its
    // crates when the board changed.
    bool See(const CGameSession& session);
    // Tests the crates of the look under way until it ends, or until the steady clock reaches
    // deadline (milliseconds; negative: none).
    void GoOnLooking(double deadline);
    // The solver's steps until the frame's slice, begun at start (steady clock, milliseconds), is
    // used; true when the search is done.
    bool RunSlice(double start);
    // The solver, thinking or done, is put aside to give its memory back a piece per frame.
    void Retire();
    void Finish(const CGameSession& session);
    bool ShowPlannedPush(const CGameSession& session);
    void KeepPlanPosition(const CGameSession& session);

    // Dead positions: the level's dead squares, and the crates found dead in the position seen.
    CDeadPositions m_DeadPositions;
    std::vector<int> m_DeadCrates;  // of the last look ended
    bool m_bLooking = false;        // a look at the crates is under way
    int m_nLookWidth = 0;           // the board's width in that look
    BoardCells m_SeenBoard;         // the position the help last looked at
    int m_nSeenX = -1;
    int m_nSeenY = -1;
    bool m_bSeen = false;

    EHintState m_eHint = HINT_NONE;
    std::unique_ptr<CSolver> m_pSolver;  // owned; set while thinking
    CRetiredSolvers m_Retired;
    // The solver's work a millisecond, as its last steps went.
    double m_fWorkPerMillisecond = SLICE_FIRST_WORK_PER_MILLISECOND;
    // A solution (LURD) from the planned position, kept so that following hints needs one search.
    std::string m_Plan;
    BoardCells m_PlanBoard;
    int m_nPlanX = -1;
    int m_nPlanY = -1;
    // The push shown: the keeper's walk to it, then the push.
    std::vector<PathStep> m_HintWalk;
    PathStep m_HintPush = {0, 0};
    int m_nHintCrateX = -1;
    int m_nHintCrateY = -1;
};

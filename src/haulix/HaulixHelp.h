// The state of the game's help (HaulixHelp.cpp): dead crates pointed out, the hint search run in
// slices between frames, redo, and the groups of moves that one walk or drag made. No SDL here.
#pragma once
#include "core/Board.h"
#include "haulix/PathStep.h"
#include "solver/DeadPositions.h"
#include "solver/Solver.h"

#include <memory>
#include <string>
#include <vector>

enum EHintState {
    HINT_NONE,
    HINT_THINKING,     // the search runs, a slice per frame
    HINT_SHOWN,        // the next push is shown; H makes it
    HINT_DEAD,         // asked on a dead position
    HINT_UNSOLVABLE,   // the search proved that no solution is left
    HINT_NOT_FOUND,    // the search gave up at its budget
    HINT_UNAVAILABLE,  // the level cannot be searched (open to the board, no keeper)
};

// The hint search's budgets: the processor time of the whole game while it thinks, and memory.
const double HINT_CPU_SECONDS = 10.0;
const std::size_t HINT_MEMORY_BYTES = std::size_t(256) << 20;
// Work of one frame, in milliseconds of wall time.
const double HINT_SLICE_MILLISECONDS = 4.0;

struct CHaulixHelp {
    // Dead positions: the level's dead squares, and the crates found dead in the position seen.
    CDeadPositions m_DeadPositions;
    std::vector<int> m_DeadCrates;  // board cells, x * BOARD_SIZE + y
    BoardCells m_SeenBoard;         // the position the help last looked at
    int m_nSeenX = -1;
    int m_nSeenY = -1;
    bool m_bSeen = false;

    // Redo: the moves taken back, the last one taken back last.
    std::vector<UndoRecord> m_Redo;
    bool m_bRedoing = false;

    // Group of each move of the undo history (same length); a walk, a drag or a made hint is one.
    std::vector<int> m_Groups;
    int m_nLastGroup = 0;
    int m_nGestureGroup = -1;  // the group of the walk or drag under way; -1 none
    bool m_bMakingHint = false;

    // Hint.
    EHintState m_eHint = HINT_NONE;
    std::unique_ptr<CSolver> m_pSolver;
    uint64_t m_nSlicePositions = 64;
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

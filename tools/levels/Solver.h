// A solver for box-pushing levels, independent of the game and of SDL: the level tool and the
// benchmark call SolvePuzzle on a plain grid.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Cells of a SolverPuzzle. Anything that stops the keeper is a wall.
const unsigned char SOLVER_WALL = 0;
const unsigned char SOLVER_FLOOR = 1;
const unsigned char SOLVER_GOAL = 2;

// The largest grid the solver takes, in cells per side.
const int SOLVER_MAX_SIDE = 128;

struct SolverPuzzle {
    int m_nWidth = 0;                    // 1 to SOLVER_MAX_SIDE
    int m_nHeight = 0;                   // 1 to SOLVER_MAX_SIDE
    std::vector<unsigned char> m_Cells;  // m_nWidth * m_nHeight SOLVER_* codes, row by row
    std::vector<int> m_Crates;           // cell indices (y * m_nWidth + x) of the crates
    int m_nStart = -1;                   // cell index of the keeper; -1 when there is none
};

struct SolverLimits {
    double m_fSeconds = 60.0;                           // wall-clock budget of the whole call
    std::size_t m_nMemoryBytes = std::size_t(1) << 30;  // budget for the positions kept
    // The share of both budgets that the move-optimal search may use before the best-first
    // search takes over. 1 spends everything on proving optimality; 0 skips it.
    double m_fOptimalShare = 0.5;
};

enum ESolveOutcome {
    SOLVE_OPTIMAL,        // a solution with the fewest moves, proven by exhausting cheaper ones
    SOLVE_FOUND,          // a solution, not proven to have the fewest moves
    SOLVE_UNSOLVABLE,     // every reachable position was searched: there is no solution
    SOLVE_OUT_OF_TIME,    // gave up at the time budget
    SOLVE_OUT_OF_MEMORY,  // gave up at the memory budget
    SOLVE_BAD_PUZZLE,     // no keeper, a crate on a wall or outside the grid, a grid too large
};

struct SolverResult {
    ESolveOutcome m_eOutcome = SOLVE_BAD_PUZZLE;
    std::string m_Solution;  // LURD: l u r d a move, L U R D a push; set when solved
    int m_nMoves = 0;
    int m_nPushes = 0;
    std::size_t m_nPositions = 0;  // positions stored, over both searches
    std::size_t m_nPeakBytes = 0;  // the most memory the positions took at one time
    double m_fSeconds = 0.0;
};

// Searches a solution: first a search in moves that proves optimality (A* over keeper square
// and crate set, with an admissible bound), within m_fOptimalShare of the budgets; if that does
// not finish, a best-first search over positions with the keeper's region normalised.
SolverResult SolvePuzzle(const SolverPuzzle& puzzle, const SolverLimits& limits);

// Plays a LURD string on the puzzle with the ordinary rules. Returns the number of the first
// step (from 1) that is illegal or whose letter case disagrees with whether it pushes, or 0 when
// every step is legal. moves, pushes and solved describe the position after the legal steps.
int ReplayOnPuzzle(const SolverPuzzle& puzzle, const std::string& lurd, int* moves, int* pushes,
                   bool* solved);

const char* DescribeOutcome(ESolveOutcome outcome);

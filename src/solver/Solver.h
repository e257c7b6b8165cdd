// A solver for box-pushing levels on a plain grid, independent of the game and of SDL. The level
// tool calls SolvePuzzle; the game can run a CSolver a few positions at a time between frames.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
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

enum ESolveMode {
    // A fast search for any solution first; then the move-optimal search, bounded by that
    // solution's moves, proves it optimal or finds a shorter one.
    SOLVE_ANYTIME,
    SOLVE_OPTIMAL_ONLY,  // the move-optimal search alone, with no bound to start from
    SOLVE_FAST_ONLY,     // the fast search alone
    // For measuring: the pull search (PullSearch.h) alone, from the solved positions back to the
    // start. A level it does not suit (more goals than crates) cannot be searched by it.
    SOLVE_PULL_ONLY,
};

// Budgets of one solve. The processor time is that of the thread that runs the solve (it does not
// grow while the machine runs other work, nor while other threads solve other levels), so Start
// and every Step of a CSolver run on one thread; positions are those stored by the searches, so a
// positions budget gives the same answer on any machine. The memory budget is the solve's own:
// solves side by side hold up to the sum of theirs.
struct SolverLimits {
    double m_fCpuSeconds = 60.0;                        // 0: no time budget
    uint64_t m_nPositions = 0;                          // 0: no positions budget
    std::size_t m_nMemoryBytes = std::size_t(1) << 30;  // positions, queues and tables
    ESolveMode m_eMode = SOLVE_ANYTIME;
    // The positions on the system's large pages, which saves a long search most of its address
    // translation misses; but the system may take milliseconds to find a large page the first
    // time one is written, which a caller with a frame to draw every few milliseconds cannot wait.
    bool m_bLargePages = true;
    // Of the fast solve (SOLVE_FAST_ONLY, and the anytime solve's first stage), the share of the
    // processor time that goes to the feature search, in turns with the fast search: 0 for the
    // fast search alone. The fast search alone decides that a level has no solution.
    double m_fFeatureShare = 0.5;
    // The positions the fast search stores alone before the turns begin: most levels that it
    // solves at all it solves within a million (a few seconds), and they are not slowed down.
    uint64_t m_nFeatureAfter = 1000000;
    // Of the fast solve, the share of the processor time that goes to the pull search
    // (PullSearch.h), in the same turns, after the feature search's: 0 for none. The shares of
    // the searches in the turns leave the rest to the fast search.
    double m_fPullShare = 0.3;
    // The positions the fast search stores before the pull search joins the turns: levels it
    // solves within them are not slowed down. Earlier than the feature search, on a smaller
    // share: levels that the pull search solves at all it mostly solves within seconds.
    uint64_t m_nPullAfter = 200000;
};

enum ESolveOutcome {
    SOLVE_OPTIMAL,           // a solution with the fewest moves, proven by exhausting cheaper ones
    SOLVE_FOUND,             // a solution, not proven to have the fewest moves
    SOLVE_UNSOLVABLE,        // every reachable position was searched: there is no solution
    SOLVE_OUT_OF_TIME,       // gave up at the processor time budget
    SOLVE_OUT_OF_POSITIONS,  // gave up at the positions budget
    SOLVE_OUT_OF_MEMORY,     // gave up at the memory budget
    SOLVE_BAD_PUZZLE,        // no keeper, a crate on a wall or outside the grid, a grid too large
};

struct SolverResult {
    ESolveOutcome m_eOutcome = SOLVE_BAD_PUZZLE;
    // With SOLVE_FOUND: which budget stopped the proof (SOLVE_OUT_OF_*).
    ESolveOutcome m_eProofStop = SOLVE_OUT_OF_TIME;
    std::string m_Solution;  // LURD: l u r d a move, L U R D a push; set when solved
    int m_nMoves = 0;
    int m_nPushes = 0;
    uint64_t m_nPositions = 0;     // positions stored, over all searches
    std::size_t m_nPeakBytes = 0;  // the most memory the searches held at one time
    double m_fCpuSeconds = 0.0;    // processor time of the solve
    // The fast solve's solution came from the feature search, not the fast search.
    bool m_bByFeatures = false;
    // The fast solve's solution came from the pull search.
    bool m_bByPulls = false;
    // With SOLVE_OUT_OF_MEMORY, or SOLVE_FOUND whose proof stopped at SOLVE_OUT_OF_MEMORY: the
    // system refused memory before the budget was reached.
    bool m_bMemoryRefused = false;
};

struct SolverRun;

// The work a Step may do for each position it is given, in the units the solver counts its work
// in (about a square visited, a position hashed, a cell of the assignment; a millisecond is some
// 2^17 of them): about what storing a position costs on a level of ordinary size.
const uint64_t SOLVER_WORK_PER_POSITION = 4096;

// A solve that runs in slices: Start, then Step until it returns true, then Result. Each Step
// stores at most about the given number of positions, and does at most about that many times
// SOLVER_WORK_PER_POSITION of work, before it returns, so a caller with a frame to draw keeps
// control on any level: the set-up (the grid's tables, the deadlock windows, the goal rooms)
// runs in pieces over as many Steps as it needs, and so does a position with thousands of pushes.
// Start itself only copies the puzzle. Where a Step stops never changes the result; the budgets
// of the limits still hold over the whole solve. Memory the system refuses ends the solve as the
// memory budget does (SOLVE_OUT_OF_MEMORY; SOLVE_FOUND when a solution is known). Solvers on
// different threads share nothing.
class CSolver {
public:
    CSolver();
    ~CSolver();
    CSolver(const CSolver&) = delete;
    CSolver& operator=(const CSolver&) = delete;

    void Start(const SolverPuzzle& puzzle, const SolverLimits& limits);
    // True when the solve is over (then Result holds the answer).
    bool Step(uint64_t positions);
    // The same with the work given apart: at most about work units before it returns, whatever
    // the positions (for a caller that measures its steps in time).
    bool Step(uint64_t positions, uint64_t work);
    const SolverResult& Result() const;
    // The work the last Step counted, in the units of SOLVER_WORK_PER_POSITION.
    uint64_t StepWork() const;
    // Frees the memory of a solve that is over, or given up, a piece of about piece bytes at a
    // time: a caller with frames to draw gives hundreds of megabytes back over a few frames, where
    // destroying the solver would free them at once. True once little is left (destroying it then
    // costs little); Result stays, and Step may no longer be called.
    bool Release(std::size_t piece);

private:
    std::unique_ptr<SolverRun> m_pRun;  // owned; null before Start, or when Start had no memory
    bool m_bNoMemory = false;           // Start could not take the memory it needed
};

// Start and Step to the end: the whole solve in one call.
SolverResult SolvePuzzle(const SolverPuzzle& puzzle, const SolverLimits& limits);

// Plays a LURD string on the puzzle with the ordinary rules. Returns the number of the first
// step (from 1) that is illegal or whose letter case disagrees with whether it pushes, or 0 when
// every step is legal. moves, pushes and solved describe the position after the legal steps
// (solved: every crate on a goal, which an empty string can give).
int ReplayOnPuzzle(const SolverPuzzle& puzzle, const std::string& lurd, int* moves, int* pushes,
                   bool* solved);

const char* DescribeOutcome(ESolveOutcome outcome);

// Processor time used by this process so far, in seconds.
double ProcessCpuSeconds();
// Processor time used by the calling thread so far, in seconds.
double ThreadCpuSeconds();

// The solver's view of a puzzle: the grid with a border of walls, the squares a crate can never
// leave, the push distances to each goal; and the budget that every part of a solve draws on.
#pragma once
#include "solver/Solver.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

const uint16_t DIST_INF = 0xffff;

// Budgets of a solve, looked at often enough that each holds within a small margin: the searches
// call Tick with a rough count of the steps they took, and the clock is read whenever about a
// millisecond of work has added up.
class CSolverBudget {
public:
    // cpuSeconds 0: none; positions 0: none.
    void Start(double cpuSeconds, uint64_t positions, std::size_t bytes);

    // Work done since the last call; true when the time budget is spent.
    bool Tick(uint64_t work)
    {
        m_nWork += work;
        m_nTotalWork += work;
        m_nSliceWork += work;
        if (m_nWork < WORK_PER_CLOCK_READ)
            return m_bTimeUp;
        return ReadClock();
    }
    // A slice of work: what Tick counts from here on, against an allowance. Every part of a solve
    // that a slice may stop in looks at SliceUp between pieces of its work and goes on with the
    // next piece in the next slice; without a slice (the default) none stops.
    void StartSlice(uint64_t allowance)
    {
        m_nSliceWork = 0;
        m_nSliceAllowance = allowance;
    }
    bool SliceUp() const { return m_nSliceWork >= m_nSliceAllowance; }
    uint64_t SliceWork() const { return m_nSliceWork; }
    // All the work ticked since the start: where Steps stop does not change it.
    uint64_t TotalWork() const { return m_nTotalWork; }
    bool ReadClock();
    bool TimeUp() const { return m_bTimeUp; }
    // A stage that may use only the given share of the time and positions from the start on.
    void SetShare(double share) { m_fShare = share; }
    // Positions stored by every search of the solve.
    void CountPosition() { m_nPositionsUsed++; }
    uint64_t PositionsUsed() const { return m_nPositionsUsed; }
    bool PositionsUp() const
    {
        return m_nPositions && double(m_nPositionsUsed) >= double(m_nPositions) * m_fShare;
    }
    // Memory: bytes held by the caller beside those it asks about (the grid, a search kept for
    // later), and the most seen together.
    void SetHeldBytes(std::size_t bytes) { m_nHeldBytes = bytes; }
    bool MemoryUp(std::size_t bytes) const { return m_nHeldBytes + bytes > m_nBytes; }
    void NoteBytes(std::size_t bytes)
    {
        m_nPeakBytes = std::max(m_nPeakBytes, m_nHeldBytes + bytes);
    }
    std::size_t PeakBytes() const { return m_nPeakBytes; }
    // The calling thread's processor time while the budget runs: from Start, less the time
    // between a Pause and the next Resume, so that a caller who solves in slices between frames
    // spends none of the budget on its frames.
    double CpuSecondsUsed() const;
    void Pause();
    void Resume();

    // About the work of a millisecond, in the units the searches count (a square visited, a
    // position hashed, a cell of the assignment).
    static const uint64_t WORK_PER_CLOCK_READ = 1 << 18;

private:
    double m_fStarted = 0.0;  // the thread's processor time at the last Start or Resume
    double m_fUsedBefore = 0.0;  // processor time used before that
    bool m_bPaused = false;
    double m_fCpuSeconds = 0.0;
    uint64_t m_nPositions = 0;
    std::size_t m_nBytes = 0;
    double m_fShare = 1.0;
    uint64_t m_nPositionsUsed = 0;
    std::size_t m_nHeldBytes = 0;
    std::size_t m_nPeakBytes = 0;
    uint64_t m_nWork = 0;
    bool m_bTimeUp = false;
    uint64_t m_nSliceWork = 0;
    uint64_t m_nTotalWork = 0;
    uint64_t m_nSliceAllowance = UINT64_MAX;
};

// Gives the system back the pages of the large block [data, data + bytes), a piece of about
// piece bytes a call, from *done on (0 at first); true once the whole block is given back. Its
// contents read as zeros afterwards, and freeing it then costs little, where freeing hundreds of
// megabytes of written pages at once takes tens of milliseconds.
bool ReleasePages(void* data, std::size_t bytes, std::size_t piece, std::size_t* done);

struct SolverGrid {
    int m_nWidth = 0;  // with the border
    int m_nCells = 0;
    int m_Dirs[4] = {0, 0, 0, 0};  // left, up, right, down
    std::vector<unsigned char> m_Wall;
    std::vector<unsigned char> m_Goal;
    std::vector<unsigned char> m_Dead;  // no goal can be reached by pushing, on the empty grid
    std::vector<int> m_Goals;
    std::vector<uint16_t> m_GoalDist;     // [goal * m_nCells + cell]: pushes from cell to goal
    std::vector<uint16_t> m_NearestGoal;  // [cell]: pushes to the nearest goal
    std::vector<uint16_t> m_Crates;       // start, sorted
    int m_nStart = -1;

    uint16_t GoalDist(int goal, int cell) const
    {
        return m_GoalDist[size_t(goal) * m_nCells + cell];
    }
    // The grid square of a puzzle cell index.
    int FromPuzzle(int cell, int puzzleWidth) const
    {
        return (cell / puzzleWidth + 1) * m_nWidth + cell % puzzleWidth + 1;
    }
    std::size_t Bytes() const;
    // The free squares beside square p (blocked: nonzero where not free; p itself is not looked
    // at), in groups joined around p through the free squares at its corners; one square of each
    // group in reps. Taking p out of the free floor can split its area only with two groups or
    // more: with one the area stays whole.
    int NeighbourGroups(const unsigned char* blocked, int p, int reps[4]) const;
};

// The keeper's shortest walk from square from to square to over the squares free of blocked, in
// lower-case LURD appended to *lurd; false when there is none.
bool WalkOnGrid(const SolverGrid& grid, const std::vector<unsigned char>& blocked, int from, int to,
                std::string* lurd);
// Whether lurd, played from the grid's start with the ordinary rules, is legal at every step and
// ends with every crate on a goal: the last check of a solution before a search gives it.
bool SolvesOnGrid(const SolverGrid& grid, const std::string& lurd);

enum EGridBuild {
    GRID_MADE,
    GRID_BAD,
    GRID_OUT_OF_TIME,
    GRID_OUT_OF_MEMORY,
    GRID_BUILDING,  // the budget's slice ended first: CGridBuilder::Step goes on from there
};

// Lays walls, goals, crates and the keeper; false when the puzzle cannot be searched (see
// SOLVE_BAD_PUZZLE).
bool LayGrid(const SolverPuzzle& puzzle, SolverGrid* grid);

// Fills m_Dead of a laid grid: the squares from which no push sequence brings a crate onto any goal
// (on the grid without other crates), found by pulling a crate backwards from every goal at once.
// One pass over the squares; the game marks dead crates with it after every push.
void MarkDeadSquares(SolverGrid* grid);

// Lays the grid of a puzzle and works out its tables. The goal distances take a table of goals
// times squares, which is refused beforehand when it would not fit the budget.
EGridBuild BuildGrid(const SolverPuzzle& puzzle, CSolverBudget* budget, SolverGrid* grid);

// BuildGrid in pieces of about the squares of the grid each (the laying, one goal's distances,
// the nearest goals by one goal, the dead squares): Step makes pieces until the grid is made, or
// the budget runs out, or its slice is used up (GRID_BUILDING). The grid and the puzzle must stay
// the same from the first Step to the last; the grid comes out as BuildGrid makes it.
class CGridBuilder {
public:
    EGridBuild Step(const SolverPuzzle& puzzle, CSolverBudget* budget, SolverGrid* grid);

private:
    enum EStage { LAY, DISTANCES, NEAREST, DEAD, DONE };
    EStage m_eStage = LAY;
    std::size_t m_nGoal = 0;  // the next goal of DISTANCES or NEAREST
    std::vector<int> m_Queue;
};

// A solve run on the game's one thread a slice of a frame at a time, shared by the hint and the
// level editor's solve. No SDL here.
#pragma once
#include "solver/Solver.h"

#include <cstddef>
#include <memory>
#include <vector>

// The steady clock, in milliseconds.
double NowMilliseconds();

// The solver's work a millisecond (see CSolver::Step) that a search's first step is given, and the
// least and the most that any is: on this machine a millisecond of floods is some 100,000 units.
const double SLICE_FIRST_WORK_PER_MILLISECOND = 16384;
const double SLICE_MIN_WORK_PER_MILLISECOND = 1024;
const double SLICE_MAX_WORK_PER_MILLISECOND = 262144;

// Steps of solver until a slice of sliceMilliseconds begun at start (steady clock) is used; true
// when the solve is over. *workPerMillisecond is the rate the steps are measured with, kept by
// the caller from one slice to the next (SLICE_FIRST_WORK_PER_MILLISECOND for a new solve).
bool RunSolverSlice(CSolver* solver, double start, double sliceMilliseconds,
                    double* workPerMillisecond);

// A solver started on puzzle with the given budgets, for a caller that steps it a slice a frame:
// no large pages, whose first writes may stall a frame. Throws std::bad_alloc as CSolver does.
std::unique_ptr<CSolver> StartSlicedSolver(const SolverPuzzle& puzzle, double cpuSeconds,
                                           std::size_t memoryBytes, ESolveMode mode);

// Solvers whose search is over or given up, handing their memory back a piece a frame: freeing
// hundreds of megabytes at once would stall the frame it happens in.
class CRetiredSolvers {
public:
    // Memory given back in a frame, in bytes (about a millisecond's work).
    static const std::size_t PIECE_BYTES = std::size_t(4) << 20;

    // Takes the solver, if any, leaving *solver empty. Should memory for the list itself be
    // refused, the solver goes at once.
    void Take(std::unique_ptr<CSolver>* solver);
    // One piece of the oldest retired solver's memory; the frame's share.
    void ReleasePiece();

private:
    std::vector<std::unique_ptr<CSolver>> m_Solvers;  // owned
};

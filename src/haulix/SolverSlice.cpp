// A solve a slice at a time: the solver's steps measured by the work they do, the rate of work
// learnt from the steps already made.
#include "haulix/SolverSlice.h"

#include <algorithm>
#include <chrono>
#include <new>

double NowMilliseconds()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Each step is given the work that the last steps did in the time it should take (a sixteenth of
// the slice, or what is left of it): every step of the solver, the set-up's pieces too, is bounded
// by its work, so the frame ends near the slice's end. The rate drops at once when a step goes
// slower, and climbs back by quarters, never above what the slowest kinds of the solver's work do:
// a step of cheap work (a key copied, a table cleared) must not lead to one of dear work (floods)
// ten times as long.
bool RunSolverSlice(CSolver* solver, double start, double sliceMilliseconds,
                    double* workPerMillisecond)
{
    for (;;) {
        const double before = NowMilliseconds();
        const double left = sliceMilliseconds - (before - start);
        if (left < sliceMilliseconds / 32)
            return false;
        const double aim = std::min(left, sliceMilliseconds / 16);
        const uint64_t work = std::max<uint64_t>(1, uint64_t(*workPerMillisecond * aim));
        const bool done = solver->Step(UINT64_MAX / 2, work);
        const double took = NowMilliseconds() - before;
        if (done)
            return true;
        if (took > 0.01) {
            const double rate = double(solver->StepWork()) / took;
            double next = rate < *workPerMillisecond ? rate : (3 * *workPerMillisecond + rate) / 4;
            *workPerMillisecond = std::max(SLICE_MIN_WORK_PER_MILLISECOND,
                                           std::min(SLICE_MAX_WORK_PER_MILLISECOND, next));
        }
    }
}

std::unique_ptr<CSolver> StartSlicedSolver(const SolverPuzzle& puzzle, double cpuSeconds,
                                           std::size_t memoryBytes, ESolveMode mode)
{
    SolverLimits limits;
    limits.m_fCpuSeconds = cpuSeconds;
    limits.m_nMemoryBytes = memoryBytes;
    limits.m_eMode = mode;
    limits.m_bLargePages = false;
    std::unique_ptr<CSolver> solver(new CSolver);
    solver->Start(puzzle, limits);
    return solver;
}

void CRetiredSolvers::Take(std::unique_ptr<CSolver>* solver)
{
    if (!*solver)
        return;
    try {
        m_Solvers.push_back(std::move(*solver));
    } catch (const std::bad_alloc&) {
    }
    solver->reset();
}

void CRetiredSolvers::ReleasePiece()
{
    if (!m_Solvers.empty() && m_Solvers.front()->Release(PIECE_BYTES))
        m_Solvers.erase(m_Solvers.begin());
}

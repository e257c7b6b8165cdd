// Levels solved side by side.
#include "SolveQueue.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <sched.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

// Positions a slice of a solve stores before the stop flag is looked at: a few milliseconds.
const uint64_t SLICE_POSITIONS = 1 << 12;

SolverResult OutOfMemory()
{
    SolverResult result;
    result.m_eOutcome = SOLVE_OUT_OF_MEMORY;
    result.m_bMemoryRefused = true;
    return result;
}

}  // namespace

int DefaultJobs()
{
    // The processors this process may run on (as nproc counts them), else those online.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) >= 1)
        return std::min(CPU_COUNT(&allowed), MAX_JOBS);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online >= 1)
        return int(std::min(online, long(MAX_JOBS)));
    const unsigned known = std::thread::hardware_concurrency();
    return known >= 1 ? int(std::min(known, unsigned(MAX_JOBS))) : 1;
}

bool ParseJobs(const char* text, int* jobs)
{
    char* end = nullptr;
    errno = 0;
    const long value = strtol(text, &end, 10);
    if (errno || end == text || *end || value < 1 || value > MAX_JOBS)
        return false;
    *jobs = int(value);
    return true;
}

CSolveQueue::CSolveQueue(std::vector<SolverPuzzle> puzzles, const SolverLimits& limits, int jobs)
    : m_Limits(limits), m_Slots(puzzles.size())
{
    for (std::size_t i = 0; i < puzzles.size(); i++)
        std::swap(m_Slots[i].m_Puzzle, puzzles[i]);
    const std::size_t threads = std::min(std::size_t(jobs > 1 ? jobs : 0), m_Slots.size());
    // Threads the system refuses (memory for their stacks, a process limit) are threads fewer;
    // with none, Take solves on the caller's thread.
    try {
        m_Threads.reserve(threads);
        while (m_Threads.size() < threads)
            m_Threads.emplace_back(&CSolveQueue::Work, this);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
}

CSolveQueue::~CSolveQueue()
{
    m_bStop = true;
    for (std::thread& thread : m_Threads)
        thread.join();
}

SolverResult CSolveQueue::Take(std::size_t i)
{
    if (m_Threads.empty())
        return Solve(i);
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Done.wait(lock, [&] { return m_Slots[i].m_bDone; });
    return std::move(m_Slots[i].m_Result);
}

void CSolveQueue::Work()
{
    for (;;) {
        const std::size_t i = m_nNext++;
        if (i >= m_Slots.size() || m_bStop)
            return;
        SolverResult result = Solve(i);
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Slots[i].m_Result = std::move(result);
            m_Slots[i].m_bDone = true;
        }
        m_Done.notify_all();
    }
}

SolverResult CSolveQueue::Solve(std::size_t i)
{
    SolverPuzzle puzzle;
    std::swap(puzzle, m_Slots[i].m_Puzzle);
    {
        CSolver solver;
        solver.Start(puzzle, m_Limits);
        puzzle = SolverPuzzle();
        while (!solver.Step(SLICE_POSITIONS)) {
            if (m_bStop)
                return SolverResult();
        }
        try {
            return solver.Result();
        } catch (const std::bad_alloc&) {
        }
    }
    // The answer's copy was refused while the solver held its memory; that is freed now.
    return OutOfMemory();
}

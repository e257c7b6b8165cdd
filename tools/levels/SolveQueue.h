// Levels solved side by side: each puzzle by a solve of its own (a CSolver shares nothing with
// another), on up to a given number of threads, their answers handed back in the puzzles' order.
#pragma once
#include "solver/Solver.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

// The number of solves side by side by default: the processors this process may run on, at
// least 1.
int DefaultJobs();
// A --jobs value: a whole number from 1 to MAX_JOBS.
bool ParseJobs(const char* text, int* jobs);
const int MAX_JOBS = 1024;

class CSolveQueue {
public:
    // The puzzles are solved in order, each with limits, up to jobs at a time. With jobs 1, or
    // when the system gives no thread, each is solved on the caller's thread when Take asks.
    CSolveQueue(std::vector<SolverPuzzle> puzzles, const SolverLimits& limits, int jobs);
    // Stops the solves under way and waits for their threads.
    ~CSolveQueue();
    CSolveQueue(const CSolveQueue&) = delete;
    CSolveQueue& operator=(const CSolveQueue&) = delete;

    // The answer for puzzle i once its solve is over: i from 0 up, each once. Memory refused
    // anywhere in a solve, its answer's copy included, is its answer (SOLVE_OUT_OF_MEMORY).
    SolverResult Take(std::size_t i);

private:
    struct Slot {
        SolverPuzzle m_Puzzle;  // freed once solved
        SolverResult m_Result;
        bool m_bDone = false;  // under m_Mutex
    };
    void Work();
    SolverResult Solve(std::size_t i);

    SolverLimits m_Limits;
    std::vector<Slot> m_Slots;
    std::atomic<std::size_t> m_nNext{0};  // the next puzzle a thread takes
    std::atomic<bool> m_bStop{false};
    std::mutex m_Mutex;
    std::condition_variable m_Done;
    std::vector<std::thread> m_Threads;
};

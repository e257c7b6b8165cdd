// haulix-bench-solver: how fast the solver works (see docs/BENCHMARKS.md, "Solver").
//
// With no arguments beyond Google Benchmark's own, it times proofs and fast searches on shipped
// levels and reports positions per processor second. With --collection FILE it solves every level
// of a collection in the common community format (keeper on a goal allowed) within a budget each
// and prints a line per level and the solve and proof rates: the collections in ../shared/levels
// are for local runs only and never enter the repository. With --jobs N it solves N levels side
// by side, each within its own budgets, and reports them in the same order. --feature-share S
// and --feature-after N set the fast solve's turns with the feature search (0: the fast search
// alone), --pull-share S and --pull-after N the pull search's; a solution that the feature or
// the pull search found is marked so. --mode fast, optimal or pull
// runs the fast search (with its turns), the move-optimal search or the pull search alone.
#include "GameLevels.h"
#include "SolveQueue.h"
#include "core/Level.h"
#include "solver/Solver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The shipped level at index as the solver sees it, through the game's reader.
SolverPuzzle ShippedPuzzle(int index)
{
    static std::unique_ptr<CLevelPlayer> player;
    if (!player) {
        const std::string path = std::string(HAULIX_SOURCE_DIR) + "/data/haulix/levels/default.txt";
        player.reset(new CLevelPlayer(ReadLevelFile(path.c_str(), nullptr)));
    }
    SolverPuzzle puzzle;
    player->Start(index);
    player->MakePuzzle(&puzzle);
    return puzzle;
}

void Solve(benchmark::State& state, ESolveMode mode)
{
    const SolverPuzzle puzzle = ShippedPuzzle(int(state.range(0)) - 1);
    SolverLimits limits;
    limits.m_eMode = mode;
    limits.m_fCpuSeconds = 120;
    uint64_t positions = 0;
    double seconds = 0;
    SolverResult result;
    for (auto _ : state) {
        result = SolvePuzzle(puzzle, limits);
        positions += result.m_nPositions;
        seconds += result.m_fCpuSeconds;
    }
    state.counters["positions"] = double(result.m_nPositions);
    state.counters["moves"] = result.m_nMoves;
    state.counters["optimal"] = result.m_eOutcome == SOLVE_OPTIMAL;
    state.counters["positions/cpu-s"] = seconds > 0 ? double(positions) / seconds : 0;
}

// The move-optimal search alone on shipped levels, from 0.1 s to several seconds.
void ProveShipped(benchmark::State& state) { Solve(state, SOLVE_OPTIMAL_ONLY); }
BENCHMARK(ProveShipped)->Arg(50)->Arg(60)->Arg(66)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole anytime solve: fast search, then the proof under its ceiling.
void AnytimeShipped(benchmark::State& state) { Solve(state, SOLVE_ANYTIME); }
BENCHMARK(AnytimeShipped)->Arg(50)->Arg(60)->Arg(66)->Unit(benchmark::kMillisecond)->Iterations(1);

// The fast search alone on the last levels.
void FastShipped(benchmark::State& state) { Solve(state, SOLVE_FAST_ONLY); }
BENCHMARK(FastShipped)->Arg(72)->Arg(74)->Arg(76)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- collections --------------------------------------------------------------------------------

struct NamedPuzzle {
    std::string m_Title;
    SolverPuzzle m_Puzzle;
};

bool IsBoardLine(const std::string& line)
{
    if (line.find('#') == std::string::npos)
        return false;
    return line.find_first_not_of("#-_ $.*@+\r") == std::string::npos;
}

// Boards of the common format: runs of board lines; the title from a "Title:" line or a ";" line.
std::vector<NamedPuzzle> ReadCollection(const char* path)
{
    std::ifstream in(path);
    std::vector<NamedPuzzle> levels;
    std::vector<std::string> rows;
    std::string line, comment;
    auto finish = [&]() {
        if (rows.empty())
            return;
        NamedPuzzle level;
        level.m_Title = comment;
        SolverPuzzle& p = level.m_Puzzle;
        p.m_nHeight = int(rows.size());
        for (const std::string& row : rows)
            p.m_nWidth = std::max(p.m_nWidth, int(row.size()));
        for (int y = 0; y < p.m_nHeight; y++) {
            for (int x = 0; x < p.m_nWidth; x++) {
                const char c = x < int(rows[y].size()) ? rows[y][x] : ' ';
                const int cell = y * p.m_nWidth + x;
                p.m_Cells.push_back(c == '#'                             ? SOLVER_WALL
                                    : (c == '.' || c == '*' || c == '+') ? SOLVER_GOAL
                                                                         : SOLVER_FLOOR);
                if (c == '$' || c == '*')
                    p.m_Crates.push_back(cell);
                if (c == '@' || c == '+')
                    p.m_nStart = cell;
            }
        }
        levels.push_back(level);
        rows.clear();
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (IsBoardLine(line)) {
            rows.push_back(line);
            continue;
        }
        finish();
        if (line.compare(0, 6, "Title:") == 0 && !levels.empty() && levels.back().m_Title.empty())
            levels.back().m_Title = line.substr(line.find_first_not_of(' ', 6));
        else if (!line.empty() && line[0] == ';')
            comment = line.substr(1);
    }
    finish();
    return levels;
}

int RunCollection(int argc, char** argv)
{
    const char* path = nullptr;
    SolverLimits limits;
    limits.m_fCpuSeconds = 10;
    int first = 1, last = 1 << 30;
    int jobs = DefaultJobs();
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--collection")
            path = value;
        else if (arg == "--time")
            limits.m_fCpuSeconds = atof(value);
        else if (arg == "--positions")
            limits.m_nPositions = strtoull(value, nullptr, 10);
        else if (arg == "--memory")
            limits.m_nMemoryBytes = size_t(atof(value) * 1048576.0);
        else if (arg == "--jobs" && !ParseJobs(value, &jobs)) {
            fprintf(stderr,
                    "haulix-bench-solver: bad value for --jobs: %s (a whole number from 1 "
                    "to %d)\n",
                    value, MAX_JOBS);
            return 2;
        } else if (arg == "--feature-share")
            limits.m_fFeatureShare = atof(value);
        else if (arg == "--pull-share")
            limits.m_fPullShare = atof(value);
        else if (arg == "--pull-after")
            limits.m_nPullAfter = strtoull(value, nullptr, 10);
        else if (arg == "--feature-after")
            limits.m_nFeatureAfter = strtoull(value, nullptr, 10);
        else if (arg == "--levels")
            sscanf(value, "%d-%d", &first, &last);
        else if (arg == "--mode")
            limits.m_eMode = strcmp(value, "fast") == 0      ? SOLVE_FAST_ONLY
                             : strcmp(value, "optimal") == 0 ? SOLVE_OPTIMAL_ONLY
                             : strcmp(value, "pull") == 0    ? SOLVE_PULL_ONLY
                                                             : SOLVE_ANYTIME;
        else
            continue;
        i++;
    }
    const std::vector<NamedPuzzle> levels = ReadCollection(path);
    first = std::max(1, first);
    last = std::min(last, int(levels.size()));
    std::vector<SolverPuzzle> puzzles;
    for (int n = first; n <= last; n++)
        puzzles.push_back(levels[n - 1].m_Puzzle);
    const auto started = std::chrono::steady_clock::now();
    CSolveQueue queue(std::move(puzzles), limits, jobs);
    int tried = 0, solved = 0, proven = 0, unsolvable = 0;
    uint64_t positions = 0;
    double seconds = 0, slowest = 0;
    for (int n = first; n <= last; n++) {
        const SolverResult r = queue.Take(size_t(n - first));
        int moves = 0, pushes = 0;
        bool done = false;
        const bool valid =
            ReplayOnPuzzle(levels[n - 1].m_Puzzle, r.m_Solution, &moves, &pushes, &done) == 0;
        const bool ok = (r.m_eOutcome == SOLVE_OPTIMAL || r.m_eOutcome == SOLVE_FOUND);
        tried++;
        solved += ok && valid && done;
        proven += r.m_eOutcome == SOLVE_OPTIMAL;
        unsolvable += r.m_eOutcome == SOLVE_UNSOLVABLE;
        positions += r.m_nPositions;
        seconds += r.m_fCpuSeconds;
        if (ok)
            slowest = std::max(slowest, r.m_fCpuSeconds);
        printf("%3d %-28.28s %-36s %5d moves %4d pushes %10llu positions %7.2f s%s\n", n,
               levels[n - 1].m_Title.c_str(), DescribeOutcome(r.m_eOutcome), r.m_nMoves,
               r.m_nPushes, (unsigned long long)r.m_nPositions, r.m_fCpuSeconds,
               ok && !(valid && done) ? "  REFUSED BY REPLAY"
               : r.m_bByFeatures      ? "  (feature search)"
               : r.m_bByPulls         ? "  (pull search)"
                                      : "");
        fflush(stdout);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    printf("%s: %d levels tried, %d solved, %d of them proven move-optimal, %d unsolvable; "
           "slowest solve %.2f s; %.0f positions per CPU second; %.1f s wall-clock, %d %s\n",
           path, tried, solved, proven, unsolvable, slowest,
           seconds > 0 ? double(positions) / seconds : 0.0, wall, jobs, jobs == 1 ? "job" : "jobs");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--collection") == 0)
            return RunCollection(argc, argv);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// haulix-bench, the hint's part: how long the frames of a hint take on the largest levels, where
// the solver's set-up (push distances of every goal, dead squares, the deadlock windows, the first
// bounds) and each expansion of a position with many crates are the longest pieces of work.
//
// - Hint/Slices/128x128-300, Hint/Slices/128x128-1500: a 128 by 128 room with pillars and 300 or
//   1,500 crates (made here, below); H asked at the start, then every frame's help work
//   (CGameHelp::Update) timed, wall and processor time, until the hint ends or its processor
//   budget does, and 200 frames more, in which the search gives its memory back. The figures: the
//   longest slice, the 99th percentile, the median, the frames and how many of them went over the
//   goal of 5 ms; the longest of the frames after. One run each: a hint is not repeated.
// - Hint/Slices/largest: the same on the shipped level with the most cells, for scale.
// - Hint/LevelStart/...: the level start's help work (CGameHelp::Reset: the level's dead squares,
//   and a frame's share of the first look at the crates), the whole look after a push
//   (CGameHelp::Refresh: the dead crates), and the frames after a push (CGameHelp::Update, which
//   looks in slices), the longest of several, on the same levels and on 128x128-clump, a block of
//   60 by 60 crates, where the look follows the freeze test through thousands of crates.
#include "BenchLevels.h"
#include "core/GameSession.h"
#include "haulix/GameHelp.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

const double SLICE_GOAL_MS = 5.0;

// A side by side room with a border of walls and a pillar every tenth square both ways. Crates
// stand on squares of even coordinates, none beside a wall, a pillar or another crate, so that
// none is dead at the start; goals and the keeper on free squares of other coordinates. Fixed
// seed: every run meets the same level.
std::string RoomText(int side, int crates)
{
    std::vector<std::string> rows(side, std::string(side, ' '));
    for (int i = 0; i < side; i++) {
        rows[0][i] = rows[side - 1][i] = '#';
        rows[i][0] = rows[i][side - 1] = '#';
    }
    for (int y = 5; y < side - 1; y += 10)
        for (int x = 5; x < side - 1; x += 10)
            rows[y][x] = '#';
    std::vector<int> crateSquares, goalSquares;
    for (int y = 1; y < side - 1; y++)
        for (int x = 1; x < side - 1; x++) {
            if (rows[y][x] != ' ')
                continue;
            if (x % 2 == 0 && y % 2 == 0 && x > 1 && y > 1 && x < side - 2 && y < side - 2)
                crateSquares.push_back(y * side + x);
            else if (x % 2 == 1 && y % 2 == 0)
                goalSquares.push_back(y * side + x);
        }
    std::mt19937 random(12345);
    std::shuffle(crateSquares.begin(), crateSquares.end(), random);
    std::shuffle(goalSquares.begin(), goalSquares.end(), random);
    crates = std::min({crates, int(crateSquares.size()), int(goalSquares.size()) - 1});
    for (int i = 0; i < crates; i++) {
        rows[crateSquares[i] / side][crateSquares[i] % side] = '$';
        rows[goalSquares[i] / side][goalSquares[i] % side] = '.';
    }
    rows[goalSquares[crates] / side][goalSquares[crates] % side] = '@';
    std::string text = "1 Room\n";
    for (const std::string& row : rows)
        text += row + "\n";
    return text + "~\n";
}

// Wall and processor time of one call, in milliseconds.
struct Timed {
    double m_fWall = 0;
    double m_fCpu = 0;
};

double ThreadCpuMs()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

template <typename Work> Timed Time(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuMs();
    work();
    Timed timed;
    timed.m_fCpu = ThreadCpuMs() - cpu;
    timed.m_fWall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return timed;
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

int CountCrates(const CGameSession& session)
{
    int crates = 0;
    for (int x = 0; x < session.Width(); x++)
        for (int y = 0; y < session.Height(); y++)
            crates += IsCrateCell(session.Cell(x, y));
    return crates;
}

// A side by side room with a block of 60 by 60 crates in its middle but for one square below the
// top row's middle crate, the keeper above that crate, and as many goals as crates on the floor
// from the top row on.
std::string ClumpText(int side)
{
    std::vector<std::string> rows(side, std::string(side, ' '));
    for (int i = 0; i < side; i++) {
        rows[0][i] = rows[side - 1][i] = '#';
        rows[i][0] = rows[i][side - 1] = '#';
    }
    const int block = 60, at = (side - block) / 2;
    for (int y = at; y < at + block; y++)
        for (int x = at; x < at + block; x++)
            rows[y][x] = '$';
    rows[at + 1][side / 2] = ' ';
    rows[at - 4][side / 2] = '@';
    int goals = block * block - 1;
    for (int y = 1; y < side - 1 && goals > 0; y++)
        for (int x = 1; x < side - 1 && goals > 0; x++)
            if (rows[y][x] == ' ') {
                rows[y][x] = '.';
                goals--;
            }
    std::string text = "1 Clump\n";
    for (const std::string& row : rows)
        text += row + "\n";
    return text + "~\n";
}

// H at the level's start, then the frames' help work to the end of the hint.
void Slices(benchmark::State& state, const std::string& name, const std::string& text)
{
    LargestLevelGame level(text);
    if (level.game.GetLevel() < 0) {
        state.SkipWithError("no level");
        return;
    }
    const CGameSession& session = level.game.Session();
    std::vector<double> wall, cpu;
    Timed ask;
    EHintState end = HINT_NONE;
    double afterWall = 0, afterCpu = 0;
    for (auto _ : state) {
        CGameHelp help;
        help.Reset(session);
        ask = Time([&] { help.Ask(session); });
        while (help.State() == HINT_THINKING) {
            const Timed slice = Time([&] { help.Update(session); });
            wall.push_back(slice.m_fWall);
            cpu.push_back(slice.m_fCpu);
        }
        end = help.State();
        for (int frame = 0; frame < 200; frame++) {
            const Timed after = Time([&] { help.Update(session); });
            afterWall = std::max(afterWall, after.m_fWall);
            afterCpu = std::max(afterCpu, after.m_fCpu);
        }
    }
    const auto over =
        std::count_if(wall.begin(), wall.end(), [](double ms) { return ms > SLICE_GOAL_MS; });
    state.counters["crates"] = CountCrates(session);
    state.counters["frames"] = double(wall.size());
    state.counters["max_ms"] = *std::max_element(wall.begin(), wall.end());
    state.counters["max_cpu_ms"] = *std::max_element(cpu.begin(), cpu.end());
    state.counters["p99_ms"] = Percentile(wall, 0.99);
    state.counters["median_ms"] = Percentile(wall, 0.5);
    state.counters["over_goal"] = double(over);
    state.counters["ask_ms"] = ask.m_fWall;
    state.counters["after_max_ms"] = afterWall;
    state.counters["shown"] = end == HINT_SHOWN;
    printf("%s: longest slice %.2f ms (%.2f ms CPU), 99th percentile %.2f ms, median %.2f ms, "
           "%zu frames, %ld over the goal of %.0f ms; H itself %.2f ms; the hint ended in state "
           "%d; the longest frame after %.2f ms (%.2f ms CPU)\n",
           name.c_str(), state.counters["max_ms"].value, state.counters["max_cpu_ms"].value,
           state.counters["p99_ms"].value, state.counters["median_ms"].value, wall.size(),
           long(over), SLICE_GOAL_MS, ask.m_fWall, int(end), afterWall, afterCpu);
}

// The level start's help work, and the look after a push, each the longest of a few.
void LevelStart(benchmark::State& state, const std::string& text)
{
    LargestLevelGame level(text);
    if (level.game.GetLevel() < 0) {
        state.SkipWithError("no level");
        return;
    }
    const CGameSession& session = level.game.Session();
    CGameSession pushed = session;
    // The keeper of the generated rooms stands beside a crate or can walk to one: the first move
    // that pushes is enough to change the board.
    bool moved = false;
    for (int tries = 0; tries < 4 && !moved; tries++) {
        static const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        CGameSession trial = session;
        for (int step = 0; step < 300 && !moved; step++)
            moved = trial.Move(dx[tries], dy[tries]) == MOVE_PUSH;
        if (moved)
            pushed = trial;
    }
    Timed reset, refresh, frame;
    auto keepLongest = [](Timed* longest, Timed timed) {
        longest->m_fWall = std::max(longest->m_fWall, timed.m_fWall);
        longest->m_fCpu = std::max(longest->m_fCpu, timed.m_fCpu);
    };
    for (auto _ : state) {
        CGameHelp help;
        keepLongest(&reset, Time([&] { help.Reset(session); }));
        for (int i = 0; i < 8; i++)
            keepLongest(&refresh, Time([&] { help.Refresh(i % 2 ? session : pushed); }));
        for (int i = 0; i < 8 * 4; i++)
            keepLongest(&frame, Time([&] { help.Update(i / 4 % 2 ? session : pushed); }));
    }
    state.counters["crates"] = CountCrates(session);
    state.counters["reset_max_ms"] = reset.m_fWall;
    state.counters["reset_max_cpu_ms"] = reset.m_fCpu;
    state.counters["refresh_max_ms"] = refresh.m_fWall;
    state.counters["refresh_max_cpu_ms"] = refresh.m_fCpu;
    state.counters["frame_max_ms"] = frame.m_fWall;
    state.counters["frame_max_cpu_ms"] = frame.m_fCpu;
    state.counters["pushed"] = moved;
}

const int REGISTERED = [] {
    const std::string shipped = ShippedLevelsText();
    const std::string few = RoomText(BOARD_SIZE, 300), many = RoomText(BOARD_SIZE, 1500);
    const std::pair<std::string, std::string> levels[] = {
        {"largest", shipped}, {"128x128-300", few}, {"128x128-1500", many}};
    for (const auto& [name, text] : levels) {
        const std::string slices = "Hint/Slices/" + name;
        benchmark::RegisterBenchmark(slices.c_str(), Slices, slices, text)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (const auto& [name, text] : levels)
        benchmark::RegisterBenchmark(("Hint/LevelStart/" + name).c_str(), LevelStart, text)
            ->Iterations(20)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Hint/LevelStart/128x128-clump", LevelStart, ClumpText(BOARD_SIZE))
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace

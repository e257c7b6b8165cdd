// haulix-bench, the help's part: what pointing out dead crates costs the game after a move.
//
// - Help/DeadCrates/largest: the look the game takes after a push (the board compared with the
//   last one seen, the crates gathered, each crate off a goal tested on its dead square and for a
//   freeze) on the shipped level with the most cells, at its start and one push on, in turns.
// - Help/DeadCrates/128: the same on a 128 by 128 board of 1,345 crates, some of them pressed in
//   pairs against walls, so that the freeze test runs its chains.
// - Help/DeadSquares/...: the once-per-level work of a level start: the board made a puzzle and
//   its dead squares found.
// A frame at 60 frames a second has 16,700 microseconds; these figures are to be read against it.
#include "BenchLevels.h"
#include "core/GameSession.h"
#include "core/Level.h"
#include "haulix/GameHelp.h"
#include "haulix/GamePointer.h"
#include "solver/BoardPuzzle.h"
#include "solver/DeadPositions.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// A 128 by 128 level: a walled room with pillars, crates and goals in equal number; some crates
// stand in pairs under a pillar, frozen off the goals.
std::string BigLevelText()
{
    const int side = BOARD_SIZE;
    std::vector<std::string> rows(side, std::string(side, ' '));
    for (int i = 0; i < side; i++) {
        rows[0][i] = rows[side - 1][i] = '#';
        rows[i][0] = rows[i][side - 1] = '#';
    }
    int crates = 0, goals = 0;
    for (int y = 3; y < side - 3; y += 3) {
        for (int x = 3; x < side - 3; x += 3) {
            rows[y][x] = '#';
            if (((x / 3 + y / 3) % 5) == 0) {
                rows[y][x + 1] = '#';
                rows[y + 1][x] = '$';
                rows[y + 1][x + 1] = '$';
                crates += 2;
            } else if (((x / 3 + y / 3) % 2) == 0) {
                rows[y][x + 1] = '$';
                crates++;
            }
        }
    }
    for (int y = 2; y < side - 2 && goals < crates; y += 3)
        for (int x = 2; x < side - 2 && goals < crates; x += 3)
            if (rows[y][x] == ' ') {
                rows[y][x] = '.';
                goals++;
            }
    rows[1][1] = '@';
    std::string text = "1 Big\n";
    for (const std::string& row : rows)
        text += row + "\n";
    return text + "~\n";
}

// Walks the keeper of session along the pointer's path to the first push he can reach (by the
// crates' order on the board) and makes it; false when he reaches none.
bool WalkToFirstPush(CGameSession* session)
{
    static const PathStep pushes[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    CGamePointer pointer;
    for (int x = 0; x < session->Width(); x++)
        for (int y = 0; y < session->Height(); y++) {
            if (!IsCrateCell(session->Cell(x, y)))
                continue;
            for (const PathStep& push : pushes) {
                if (!IsWalkableCell(session->Cell(x + push.m_nDX, y + push.m_nDY)))
                    continue;
                pointer.ClearPath();
                pointer.FloodDistances(*session, x - push.m_nDX, y - push.m_nDY, 0);
                if (pointer.GetDistance(session->PlayerX(), session->PlayerY()) ==
                    DISTANCE_UNREACHED)
                    continue;
                pointer.BuildPath(*session);
                for (const PathStep& step : pointer.Path())
                    session->Move(step.m_nDX, step.m_nDY);
                return session->Move(push.m_nDX, push.m_nDY) == MOVE_PUSH;
            }
        }
    return false;
}

void DeadCrates(benchmark::State& state, const std::string& text)
{
    LargestLevelGame help(text);
    CHaulix& game = help.game;
    if (game.GetLevel() < 0) {
        state.SkipWithError("no level");
        return;
    }
    // Two positions a push apart, looked at in turns by a help of their level: every look finds
    // the board changed, as the game's does after a push.
    const CGameSession& start = game.Session();
    CGameSession pushed = start;
    if (!WalkToFirstPush(&pushed)) {
        state.SkipWithError("no push within reach");
        return;
    }
    CGameHelp looker;
    looker.Reset(start);
    bool atPush = false;
    for (auto _ : state) {
        atPush = !atPush;
        benchmark::DoNotOptimize(looker.Refresh(atPush ? pushed : start));
    }
    int crates = 0;
    for (int x = 0; x < start.Width(); x++)
        for (int y = 0; y < start.Height(); y++)
            crates += IsCrateCell(start.Cell(x, y));
    state.counters["cells"] = start.Width() * start.Height();
    state.counters["crates"] = crates;
    state.counters["dead"] = double(game.Help().DeadCrates().size());  // at the start
}

void DeadSquares(benchmark::State& state, const std::string& text)
{
    LargestLevelGame help(text);
    CHaulix& game = help.game;
    for (auto _ : state) {
        SolverPuzzle puzzle;
        const CGameSession& session = game.Session();
        MakeBoardPuzzle(session.Board(), session.Width(), session.Height(), session.PlayerX(),
                        session.PlayerY(), &puzzle);
        CDeadPositions dead;
        benchmark::DoNotOptimize(dead.Prepare(puzzle));
    }
}

const int REGISTERED = [] {
    const std::string shipped = ShippedLevelsText(), big = BigLevelText();
    benchmark::RegisterBenchmark("Help/DeadCrates/largest", DeadCrates, shipped)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Help/DeadCrates/128", DeadCrates, big)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Help/DeadSquares/largest", DeadSquares, shipped)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Help/DeadSquares/128", DeadSquares, big)
        ->Unit(benchmark::kMicrosecond);
    return 0;
}();

}  // namespace

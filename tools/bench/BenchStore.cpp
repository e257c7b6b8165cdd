// haulix-bench-store: what the progress store costs the game, each figure beside a floor measured
// in the same run (docs/BENCHMARKS.md, "Progress store"). Elapsed time: a save waits for the disk.
//
// - Store/SaveGame: the game in progress saved with a history of 10,000 moves (one transaction,
//   the level's row found, the old game replaced; the log folded into the database after every
//   100 saves outside the timing, as the game does at moments it chooses; longest_ms: the longest
//   save), against SaveFloor, the same 10,000 bytes written into a file with
//   one pwrite and no sync: the least that puts them where a kill of the program cannot lose them;
//   and against ReplaceFloor, the same bytes written into a new file renamed over the old one: the
//   least a plain file needs for what a transaction gives, the old save or the new one whole after
//   a kill.
// - Store/FoldLog: folding the log of those 100 saves into the database, syncing both files.
// - Store/AddSolution: a new solution of 10,000 moves, a commit that reaches the disk, against
//   SyncFloor, the same bytes written with one pwrite and fdatasync.
// - Store/Summaries: the chooser's view of a set of 10,000 levels out of a store that holds
//   progress for all of them (half solved, a tenth in progress), against RowsFloor, the same
//   10,000 rows (key, board, solved, best moves and pushes, in progress) read in one plain scan of
//   a table that holds them, in the same SQLite.
// - Store/Identify: the normal form and key of each of the 10,000 levels, against CopyFloor, their
//   rows copied into one string.
// - Store/Open: opening that store (the check of every page included), against ReadFloor, the
//   file's bytes read once.
#include "core/Level.h"
#include "store/LevelKey.h"
#include "store/ProgressStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int HISTORY_MOVES = 10000;
const int SET_LEVELS = 10000;

std::string g_Folder;  // the working folder under /tmp, removed at the end

void Check(bool condition, const std::string& what)
{
    if (!condition) {
        fprintf(stderr, "haulix-bench-store: %s\n", what.c_str());
        exit(1);
    }
}

std::string History(int moves, int variant)
{
    std::string lurd;
    for (int i = 0; i < moves; ++i)
        lurd += "lurdLURD"[(i * 7 + i / 13 + variant) % 8];
    return lurd;
}

// A set of levels in the game's format, each a room of its own: the number n written as crates.
std::string SetText(int count)
{
    std::string text;
    for (int n = 0; n < count; ++n) {
        std::string crates, goals;
        for (int bit = 0; bit < 14; ++bit) {
            crates += (n >> bit) & 1 ? '$' : ' ';
            goals += (n >> bit) & 1 ? '.' : ' ';
        }
        text += std::to_string(n + 1) + "\n################\n#" + crates +
                "#\n#@             #\n#" + goals + "#\n#   ##    ##   #\n################\n~\n";
    }
    return text;
}

std::unique_ptr<CLevelList> ReadSet()
{
    std::string text = SetText(SET_LEVELS);
    FILE* stream = fmemopen(&text[0], text.size(), "r");
    std::unique_ptr<CLevelList> list(ReadLevelStream(stream, nullptr));
    fclose(stream);
    Check(list && list->m_Levels.size() == static_cast<size_t>(SET_LEVELS), "the set reads");
    return list;
}

std::vector<CLevelId> SetIds()
{
    static std::vector<CLevelId> ids;
    if (ids.empty()) {
        std::unique_ptr<CLevelList> list = ReadSet();
        for (const CLevel* level : list->m_Levels)
            ids.push_back(IdentifyLevel(*level));
    }
    return ids;
}

// The store with the set's progress, made once.
std::string SetStorePath()
{
    const std::string path = g_Folder + "/set/progress.db";
    static bool made = false;
    if (made)
        return path;
    CProgressStore store;
    Check(store.Open(path), store.Error());
    const std::vector<CLevelId> ids = SetIds();
    for (int n = 0; n < SET_LEVELS; ++n) {
        bool ok = true;
        if (n % 2 == 0)
            ok = store.AddSolution(ids[n], History(200 + n % 97, n), nullptr);
        if (n % 10 == 1) {
            CGameProgress game;
            game.m_Lurd = History(300, n);
            game.m_nPosition = 150;
            ok = ok && store.SaveGame(ids[n], game);
        }
        if (n % 2 == 1 && n % 10 != 1)
            ok = ok && store.SaveSnapshot(ids[n], CSnapshot{"1", History(50, n), 20, 0});
        Check(ok, store.Error());
    }
    made = true;
    return path;
}

// The game folds the log at moments it waits anyway (FoldLog): here after every 100 saves, outside
// the timing, so that the figures are those of the saves themselves.
const int SAVES_BETWEEN_FOLDS = 100;

CGameProgress LongGame()
{
    CGameProgress game;
    game.m_Lurd = History(HISTORY_MOVES, 0);
    game.m_nPosition = HISTORY_MOVES - 100;
    game.m_SetPath = "/home/player/.local/share/haulix/levels/set.xsb";
    return game;
}

void StoreSaveGame(benchmark::State& state)
{
    CProgressStore store;
    Check(store.Open(g_Folder + "/save/progress.db"), store.Error());
    const CGameProgress game = LongGame();
    const CLevelId level = SetIds()[0];
    double longest = 0;
    int saves = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Check(store.SaveGame(level, game), store.Error());
        longest = std::max(
            longest,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (++saves % SAVES_BETWEEN_FOLDS == 0) {
            state.PauseTiming();
            Check(store.FoldLog(), store.Error());
            state.ResumeTiming();
        }
    }
    state.counters["longest_ms"] = longest * 1000;
}
BENCHMARK(StoreSaveGame)->Name("Store/SaveGame")->UseRealTime()->Unit(benchmark::kMicrosecond);

// FoldLog after 100 saves of the long game: what the game pays at a moment it chooses.
void StoreFoldLog(benchmark::State& state)
{
    CProgressStore store;
    Check(store.Open(g_Folder + "/fold/progress.db"), store.Error());
    const CGameProgress game = LongGame();
    const CLevelId level = SetIds()[0];
    for (auto _ : state) {
        state.PauseTiming();
        for (int n = 0; n < SAVES_BETWEEN_FOLDS; ++n)
            Check(store.SaveGame(level, game), store.Error());
        state.ResumeTiming();
        Check(store.FoldLog(), store.Error());
    }
}
BENCHMARK(StoreFoldLog)->Name("Store/FoldLog")->UseRealTime()->Unit(benchmark::kMillisecond);

void SaveFloor(benchmark::State& state)
{
    const std::string path = g_Folder + "/save-floor";
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Check(file >= 0, "the floor's file opens");
    const std::string bytes = History(HISTORY_MOVES, 0);
    for (auto _ : state)
        Check(pwrite(file, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
              "pwrite");
    close(file);
}
BENCHMARK(SaveFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);

void ReplaceFloor(benchmark::State& state)
{
    const std::string path = g_Folder + "/replace-floor", next = path + ".new";
    const std::string bytes = History(HISTORY_MOVES, 0);
    for (auto _ : state) {
        const int file = open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        Check(file >= 0, "the floor's file opens");
        Check(write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
              "write");
        close(file);
        Check(rename(next.c_str(), path.c_str()) == 0, "rename");
    }
}
BENCHMARK(ReplaceFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);

void StoreAddSolution(benchmark::State& state)
{
    CProgressStore store;
    Check(store.Open(g_Folder + "/solution/progress.db"), store.Error());
    const CLevelId level = SetIds()[1];
    static unsigned variant = 0;  // the store is kept from one run of the benchmark to the next
    for (auto _ : state) {
        // A solution of its own each time: the history's last 32 letters spell the variant.
        state.PauseTiming();
        std::string lurd = History(HISTORY_MOVES - 32, 0);
        ++variant;
        for (int bit = 0; bit < 32; ++bit)
            lurd += (variant >> bit) & 1 ? 'R' : 'l';
        state.ResumeTiming();
        bool added = false;
        Check(store.AddSolution(level, lurd, &added) && added, store.Error());
    }
}
BENCHMARK(StoreAddSolution)
    ->Name("Store/AddSolution")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void SyncFloor(benchmark::State& state)
{
    const std::string path = g_Folder + "/sync-floor";
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Check(file >= 0, "the floor's file opens");
    const std::string bytes = History(HISTORY_MOVES, 0);
    for (auto _ : state) {
        Check(pwrite(file, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
              "pwrite");
        Check(fdatasync(file) == 0, "fdatasync");
    }
    close(file);
}
BENCHMARK(SyncFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);

void StoreSummaries(benchmark::State& state)
{
    CProgressStore store;
    Check(store.Open(SetStorePath()), store.Error());
    const std::vector<CLevelId> ids = SetIds();
    std::vector<CLevelSummary> summaries;
    for (auto _ : state) {
        Check(store.LoadSummaries(ids, &summaries), store.Error());
        benchmark::DoNotOptimize(summaries.data());
    }
    int solved = 0;
    for (const CLevelSummary& summary : summaries)
        solved += summary.m_bSolved;
    Check(solved == SET_LEVELS / 2, "half the set is solved");
}
BENCHMARK(StoreSummaries)->Name("Store/Summaries")->UseRealTime()->Unit(benchmark::kMillisecond);

// The same rows as Store/Summaries gives, in a table of their own, read in one scan.
void RowsFloor(benchmark::State& state)
{
    const std::string path = g_Folder + "/rows.db";
    sqlite3* db = nullptr;
    Check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "the floor's database opens");
    Check(sqlite3_exec(db,
                       "CREATE TABLE IF NOT EXISTS rows(hash TEXT, board TEXT, solved INTEGER,"
                       " moves INTEGER, pushes INTEGER, playing INTEGER); DELETE FROM rows;",
                       nullptr, nullptr, nullptr) == SQLITE_OK,
          "the floor's table");
    {
        CProgressStore store;
        Check(store.Open(SetStorePath()), store.Error());
        const std::vector<CLevelId> ids = SetIds();
        std::vector<CLevelSummary> summaries;
        Check(store.LoadSummaries(ids, &summaries), store.Error());
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO rows VALUES(?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
        for (size_t i = 0; i < ids.size(); ++i) {
            sqlite3_bind_text(insert, 1, ids[i].m_Key.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, ids[i].m_Board.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 3, summaries[i].m_bSolved);
            sqlite3_bind_int(insert, 4, summaries[i].m_nBestMoves);
            sqlite3_bind_int(insert, 5, summaries[i].m_nBestPushes);
            sqlite3_bind_int(insert, 6, summaries[i].m_bInProgress);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_stmt* scan = nullptr;
    sqlite3_prepare_v2(db, "SELECT hash, board, solved, moves, pushes, playing FROM rows", -1,
                       &scan, nullptr);
    std::vector<CLevelSummary> summaries(SET_LEVELS);
    for (auto _ : state) {
        size_t n = 0;
        while (sqlite3_step(scan) == SQLITE_ROW && n < summaries.size()) {
            benchmark::DoNotOptimize(sqlite3_column_text(scan, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(scan, 1));
            summaries[n].m_bSolved = sqlite3_column_int(scan, 2) != 0;
            summaries[n].m_nBestMoves = sqlite3_column_int(scan, 3);
            summaries[n].m_nBestPushes = sqlite3_column_int(scan, 4);
            summaries[n].m_bInProgress = sqlite3_column_int(scan, 5) != 0;
            ++n;
        }
        sqlite3_reset(scan);
        Check(n == summaries.size(), "the floor reads every row");
    }
    sqlite3_finalize(scan);
    sqlite3_close(db);
}
BENCHMARK(RowsFloor)->UseRealTime()->Unit(benchmark::kMillisecond);

void StoreIdentify(benchmark::State& state)
{
    std::unique_ptr<CLevelList> list = ReadSet();
    for (auto _ : state)
        for (const CLevel* level : list->m_Levels)
            benchmark::DoNotOptimize(IdentifyLevel(*level));
}
BENCHMARK(StoreIdentify)->Name("Store/Identify")->UseRealTime()->Unit(benchmark::kMillisecond);

void CopyFloor(benchmark::State& state)
{
    std::unique_ptr<CLevelList> list = ReadSet();
    for (auto _ : state) {
        std::string all;
        for (const CLevel* level : list->m_Levels)
            for (const char* row : level->m_Rows)
                all.append(row).push_back('\n');
        benchmark::DoNotOptimize(all.data());
    }
}
BENCHMARK(CopyFloor)->UseRealTime()->Unit(benchmark::kMillisecond);

void StoreOpen(benchmark::State& state)
{
    const std::string path = SetStorePath();
    struct stat info;
    Check(stat(path.c_str(), &info) == 0, "the store is there");
    state.counters["file_MiB"] = static_cast<double>(info.st_size) / (1 << 20);
    for (auto _ : state) {
        CProgressStore store;
        Check(store.Open(path), store.Error());
        state.PauseTiming();
        store.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(StoreOpen)->Name("Store/Open")->UseRealTime()->Unit(benchmark::kMillisecond);

void ReadFloor(benchmark::State& state)
{
    const std::string path = SetStorePath();
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        const int file = open(path.c_str(), O_RDONLY);
        Check(file >= 0, "the store's file opens");
        while (read(file, buffer.data(), buffer.size()) > 0) {
        }
        close(file);
    }
}
BENCHMARK(ReadFloor)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    char folder[] = "/tmp/haulix-bench-store-XXXXXX";
    Check(mkdtemp(folder) != nullptr, "a working folder under /tmp");
    g_Folder = folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::string remove = "rm -rf '" + g_Folder + "'";
    return system(remove.c_str()) == 0 ? 0 : 1;
}

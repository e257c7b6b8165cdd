// The commands of haulix-levels.
#include "LevelTool.h"

#include "GameLevels.h"
#include "Import.h"
#include "SolveQueue.h"
#include "Solutions.h"
#include "ToolCommon.h"
#include "ToolOptions.h"
#include "core/Cells.h"
#include "core/CommonLevels.h"
#include "core/Level.h"
#include "core/LevelSets.h"
#include "solver/Solver.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// What check keeps of the unknown characters of one level block; the rest are counted.
const int WARNINGS_SHOWN = 10;

// Accepts only text that strtod reads whole into a finite value inside [low, high]; "12abc", "",
// "inf" and out-of-range values return false and leave *value untouched. errno is cleared first so
// an earlier call's ERANGE is not taken for this one.
bool ParseNumber(const char* text, double low, double high, double* value)
{
    char* end = nullptr;
    errno = 0;
    double v = strtod(text, &end);
    if (errno || end == text || *end || !std::isfinite(v) || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// Level numbers count from 1 and stop at 1000000; "0", "-3", "7x" and text too large for a long
// all return false.
bool ParseLevelNumber(const char* text, int* value)
{
    char* end = nullptr;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (errno || end == text || *end || v < 1 || v > 1000000)
        return false;
    *value = int(v);
    return true;
}

struct SolveOptions {
    SolverLimits m_Limits;
    const char* m_pSolutions = nullptr;  // check: the recorded solutions to confirm
    int m_nJobs = DefaultJobs();         // levels solved side by side
};

// Options shared by check and solve; false with a complaint on a bad one.
bool TakeSolveOption(int argc, char** argv, int* i, SolveOptions* options, bool* handled, FILE* err)
{
    const char* arg = argv[*i];
    *handled = true;
    // *handled is set false only at the end, when arg is none of the shared options, so the caller
    // parses it itself; a false return means the complaint is already on err and the caller only
    // adds the usage.
    double value = 0;
    const bool time = strcmp(arg, "--time") == 0;
    const bool memory = strcmp(arg, "--memory") == 0;
    const bool positions = strcmp(arg, "--positions") == 0;
    if (time || memory || positions) {
        if (*i + 1 >= argc) {
            fprintf(err, "haulix-levels: %s needs a value\n", arg);
            return false;
        }
        const char* text = argv[++*i];
        // --positions takes whole numbers up to 1e15 ("2.5" is refused); --time and --memory take
        // fractions up to 1e7.
        if (!ParseNumber(text, 0.0, positions ? 1e15 : 1e7, &value) ||
            (positions && value != std::floor(value))) {
            fprintf(err, "haulix-levels: bad value for %s: %s\n", arg, Printable(text).c_str());
            return false;
        }
        // Time is CPU seconds as given and positions become an integer; memory is megabytes times
        // 1048576, so 64 gives 67108864 bytes, 0 gives no limit (SIZE_MAX), and a tiny positive
        // value is raised to at least one byte rather than becoming 0.
        if (time)
            options->m_Limits.m_fCpuSeconds = value;
        else if (positions)
            options->m_Limits.m_nPositions = uint64_t(value);
        else
            options->m_Limits.m_nMemoryBytes =
                value == 0 ? SIZE_MAX : size_t(std::max(1.0, value * 1048576.0));
        return true;
    }
    if (strcmp(arg, "--jobs") == 0) {
        if (*i + 1 >= argc) {
            fprintf(err, "haulix-levels: %s needs a value\n", arg);
            return false;
        }
        const char* text = argv[++*i];
        // A bad value ends the whole command through the caller's usage, so m_nJobs is not used
        // after a failed parse.
        if (!ParseJobs(text, &options->m_nJobs)) {
            fprintf(err, "haulix-levels: bad value for %s: %s (a whole number from 1 to %d)\n", arg,
                    Printable(text).c_str(), MAX_JOBS);
            return false;
        }
        return true;
    }
    if (strcmp(arg, "--optimal") == 0) {
        // --optimal and --fast both write m_eMode, so whichever comes later on the command line
        // wins.
        options->m_Limits.m_eMode = SOLVE_OPTIMAL_ONLY;
        return true;
    }
    if (strcmp(arg, "--fast") == 0) {
        options->m_Limits.m_eMode = SOLVE_FAST_ONLY;
        return true;
    }
    *handled = false;
    return true;
}

// The level file as the game reads it, with where each line starts for titles and notes.
struct LoadedFile {
    std::string m_Data;
    std::vector<size_t> m_LineStarts;  // of the lines that end with a line feed
    // True when the data ends without a line ending; that trailing piece gets no entry in
    // m_LineStarts.
    bool m_bLastLineUnread = false;
    std::string m_LastLine;  // its start, cut for quoting
};

bool LoadForReport(const char* path, LoadedFile* loaded, FILE* err)
{
    if (!ReadWholeFile(path, &loaded->m_Data, err))
        return false;
    const std::string& data = loaded->m_Data;
    // Lines end as the reader ends them: a line feed, or a carriage return that none follows.
    size_t start = 0;
    for (size_t end; (end = data.find_first_of("\r\n", start)) != std::string::npos;) {
        if (data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n')
            ++end;
        loaded->m_LineStarts.push_back(start);
        start = end + 1;
    }
    if (start < data.size()) {
        loaded->m_bLastLineUnread = true;
        // Taking QUOTE_BYTES + 1 bytes lets the size test below tell a piece that fits from a
        // longer one, which is cut to QUOTE_BYTES and followed by its full length in bytes.
        loaded->m_LastLine = Printable(data.substr(start, QUOTE_BYTES + 1));
        if (data.size() - start > QUOTE_BYTES)
            loaded->m_LastLine = Printable(data.substr(start, QUOTE_BYTES)) + "... (" +
                                 std::to_string(data.size() - start) + " bytes)";
    }
    return true;
}

// The levels of a file read for a report, in whichever format it is, as the game reads a level
// set; null when the reader refuses it.
CLevelList* ReadLoaded(const LoadedFile& loaded, CLevelReadObserver* observer)
{
    // Text not in the game's format goes to the common-format reader straight from memory;
    // game-format text goes through the stream reader the game uses on level files.
    if (!IsGameLevelFormat(loaded.m_Data))
        return ReadCommonLevels(loaded.m_Data, observer, nullptr);
    // An empty game-format file becomes an empty list here, so fmemopen, which POSIX lets refuse a
    // size of zero, is never called with one.
    if (loaded.m_Data.empty())
        return new CLevelList;
    // fmemopen takes a non-const buffer, so it reads a copy and loaded stays untouched.
    std::string data = loaded.m_Data;
    FILE* stream = fmemopen(&data[0], data.size(), "r");
    if (!stream)
        return nullptr;
    CLevelList* list = ReadLevelStream(stream, observer);
    fclose(stream);
    return list;
}

// Floor the keeper can never reach that touches the level's edge: cells of plain floor joined
// to the rectangle's border through plain floor (a row shorter than the longest counts as floor
// to its end, as the board fills it). Such floor looks walkable where nobody can walk.
int CountFloorOutside(const CLevel& level)
{
    // The width is the longest row's length; shorter rows keep 1 in floor past their end, so that
    // missing tail counts as plain floor. An empty level, or one over 128 in either direction,
    // reports 0.
    const int height = int(level.m_Rows.size());
    int width = 0;
    for (const char* row : level.m_Rows)
        width = std::max(width, int(strlen(row)));
    if (width == 0 || height == 0 || width > 128 || height > 128)
        return 0;
    std::vector<char> floor(size_t(width) * height, 1), seen(size_t(width) * height, 0);
    for (int y = 0; y < height; y++) {
        const int length = int(strlen(level.m_Rows[y]));
        for (int x = 0; x < length; x++)
            floor[size_t(y) * width + x] = (unsigned char)level.m_Rows[y][x] == CELL_FLOOR;
    }
    // The keeper's own cell is taken out of floor, so whatever character its row holds there, a
    // start on the border is not counted.
    if (level.m_nStartX >= 0 && level.m_nStartY >= 0 && level.m_nStartX < width &&
        level.m_nStartY < height)
        floor[size_t(level.m_nStartY) * width + level.m_nStartX] = 0;
    std::vector<int> stack;
    // Every plain floor cell on the rectangle's border is a seed. For a 5-wide level whose middle
    // row has 4 characters, that row's missing fifth cell lies on the border and counts 1, plus
    // any plain floor joined to it.
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if ((x == 0 || y == 0 || x == width - 1 || y == height - 1) &&
                floor[size_t(y) * width + x]) {
                seen[size_t(y) * width + x] = 1;
                stack.push_back(y * width + x);
            }
    int count = 0;
    static const int DX[4] = {1, -1, 0, 0}, DY[4] = {0, 0, 1, -1};
    // A depth-first flood through the four neighbours; seen is set before a cell is pushed, so
    // each cell is counted once at most.
    while (!stack.empty()) {
        // Cells are packed as y * width + x; width and height are at most 128 here, so the packed
        // value fits an int.
        const int x = stack.back() % width, y = stack.back() / width;
        stack.pop_back();
        count++;
        for (int d = 0; d < 4; d++) {
            const int nx = x + DX[d], ny = y + DY[d];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                continue;
            const size_t i = size_t(ny) * width + nx;
            if (floor[i] && !seen[i]) {
                seen[i] = 1;
                stack.push_back(ny * width + nx);
            }
        }
    }
    return count;
}

// Collects what the reader reports, block by block.
class CCheckObserver : public CLevelReadObserver {
public:
    struct Block {
        int m_nOrdinal = 0;
        int m_nFirstLine = 0;
        int m_nNumber = 0;
        bool m_bKept = false;
        // -1 for a dropped block; for a kept block, its index in the list the reader returns,
        // which is the index CLevelPlayer::Start takes.
        int m_nIndex = -1;
        // Meaningful only when m_bKept is false; kept blocks keep this default.
        ELevelDrop m_eReason = LEVEL_DROP_CRATES_GOALS;
        int m_nCrates = 0;
        int m_nGoals = 0;
        int m_nWidth = 0;
        int m_nHeight = 0;
        std::string m_Title;                  // printable, cut
        int m_nFloorOutside = 0;              // floor cells outside the walls
        std::vector<std::string> m_Warnings;  // the first WARNINGS_SHOWN
        int m_nMoreWarnings = 0;              // and how many more there were
    };

    // Warnings wait in m_Pending until the next kept or dropped report, and Describe moves them
    // into that block, so they belong to the block reported after them.
    void OnUnknownChar(int line, int column, int value) override
    {
        // Past WARNINGS_SHOWN only a count grows: 13 unknown characters store 10 lines and leave
        // m_nPendingMore at 3.
        if (m_Pending.size() >= size_t(WARNINGS_SHOWN)) {
            m_nPendingMore++;
            return;
        }
        char text[96];
        snprintf(text, sizeof(text), "line %d, column %d: Warn: unkown char %d", line, column,
                 value);
        m_Pending.push_back(text);
    }
    void OnLevelKept(int ordinal, int index, int firstLine, const CLevel& level, int crates,
                     int goals) override
    {
        Block block = Describe(ordinal, firstLine, level, crates, goals);
        block.m_bKept = true;
        block.m_nIndex = index;
        m_Blocks.push_back(block);
    }
    void OnLevelDropped(int ordinal, int firstLine, const CLevel& level, ELevelDrop reason,
                        int crates, int goals) override
    {
        Block block = Describe(ordinal, firstLine, level, crates, goals);
        block.m_eReason = reason;
        m_Blocks.push_back(block);
    }

    // Only the reason is stored; callers print m_Refused when reading yields no list.
    void OnFileRefused(const char*, const char* why) override { m_Refused = why; }

    std::vector<Block> m_Blocks;
    std::string m_Refused;  // why the reader refused the whole file

private:
    Block Describe(int ordinal, int firstLine, const CLevel& level, int crates, int goals)
    {
        Block block;
        block.m_nOrdinal = ordinal;
        block.m_nFirstLine = firstLine;
        block.m_nNumber = level.m_nNumber;
        block.m_nCrates = crates;
        block.m_nGoals = goals;
        block.m_nHeight = level.m_nFileHeight;
        block.m_nWidth = level.m_nFileWidth;
        block.m_Title = Printable(level.m_Title);
        block.m_nFloorOutside = CountFloorOutside(level);
        // The swap hands the pending warnings to this block, and the clear guarantees the next
        // block starts with none; the overflow count is handed over and reset the same way.
        block.m_Warnings.swap(m_Pending);
        m_Pending.clear();
        block.m_nMoreWarnings = m_nPendingMore;
        m_nPendingMore = 0;
        return block;
    }

    std::vector<std::string> m_Pending;
    int m_nPendingMore = 0;
};

// Number 3 with title Foo gives: number 3, "Foo"; an empty title gives just: number 3.
std::string LevelName(const std::string& title, int number)
{
    char text[32];
    snprintf(text, sizeof(text), "number %d", number);
    return title.empty() ? std::string(text) : std::string(text) + ", \"" + title + "\"";
}

const char* LimitName(ESolveOutcome outcome)
{
    switch (outcome) {
    case SOLVE_OUT_OF_POSITIONS: return "positions";
    case SOLVE_OUT_OF_MEMORY: return "memory";
    // Out of time, and any outcome not listed, is named as the time limit.
    default: return "time";
    }
}

// Names the limit that stopped a search with its configured value, such as "the memory limit of 64
// MB"; bytes are shifted right by 20, so a budget of 1.5 MB prints as 1 MB.
std::string LimitText(ESolveOutcome outcome, const SolverLimits& limits)
{
    char text[64];
    if (outcome == SOLVE_OUT_OF_POSITIONS)
        snprintf(text, sizeof(text), "%llu positions", (unsigned long long)limits.m_nPositions);
    else if (outcome == SOLVE_OUT_OF_MEMORY)
        snprintf(text, sizeof(text), "%zu MB", limits.m_nMemoryBytes >> 20);
    else
        snprintf(text, sizeof(text), "%g s", limits.m_fCpuSeconds);
    return std::string("the ") + LimitName(outcome) + " limit of " + text;
}

// The kept levels at indices made puzzles on this thread (the player is not shared), and those
// that can be searched queued to be solved side by side; made receives how each was made.
std::unique_ptr<CSolveQueue> QueueSolves(CLevelPlayer* player, const std::vector<int>& indices,
                                         const SolveOptions& options,
                                         std::vector<EPuzzleMaking>* made)
{
    // made gets one entry per index, in order, appended to what it already holds; puzzles keeps
    // only PUZZLE_MADE ones, so the queue's n-th result belongs to the n-th made puzzle, not the
    // n-th index, which SolveLevel's *taken counter follows.
    std::vector<SolverPuzzle> puzzles;
    for (int index : indices) {
        // Start selects the level and its start position before MakePuzzle builds the puzzle from
        // it.
        player->Start(index);
        SolverPuzzle puzzle;
        made->push_back(player->MakePuzzle(&puzzle));
        if (made->back() == PUZZLE_MADE)
            puzzles.push_back(std::move(puzzle));
    }
    return std::unique_ptr<CSolveQueue>(
        new CSolveQueue(std::move(puzzles), options.m_Limits, options.m_nJobs));
}

// The outcome of a level's solve: one line on out after prefix, a solution's counts after
// solvedLabel too; printSolution adds the solution's LURD as a line of its own. Every solution is
// played through the game's rules before it is printed; one they refuse makes *result
// SOLVE_BAD_PUZZLE.
void ReportSolved(CLevelPlayer* player, int index, const SolverLimits& limits, const char* prefix,
                  const char* solvedLabel, bool printSolution, SolverResult* result, FILE* out)
{
    const unsigned long long positions = result->m_nPositions;
    switch (result->m_eOutcome) {
    case SOLVE_OPTIMAL:
    case SOLVE_FOUND: {
        // A level solved from the start needs no move; the game counts it at the first one.
        player->Start(index);
        // The game's own rules check the solver's answer: a failed step, an unsolved end position
        // or a move count other than the solver's claim rejects it.
        ReplayReport replay = ReplayLurd(player, result->m_Solution);
        if (!result->m_Solution.empty() &&
            (replay.m_nFailedStep || !replay.m_bSolved || replay.m_nMoves != result->m_nMoves)) {
            // A fault of the solver: say so rather than print a solution the game refuses.
            fprintf(out, "%snot solved: the solver's solution is refused by the game at step %d\n",
                    prefix, replay.m_nFailedStep);
            result->m_eOutcome = SOLVE_BAD_PUZZLE;
            return;
        }
        // The wording is chosen in order: --fast mode first, then memory the machine refused, then
        // the limit that stopped the proof, named by m_eProofStop.
        std::string how = "move-optimal";
        if (result->m_eOutcome == SOLVE_FOUND && limits.m_eMode == SOLVE_FAST_ONLY)
            how = "only a solution, not proven move-optimal (--fast looks for no proof)";
        else if (result->m_eOutcome == SOLVE_FOUND && result->m_bMemoryRefused)
            how = "only a solution, not proven move-optimal (the proof ran out of memory: the "
                  "machine had less than the --memory budget)";
        else if (result->m_eOutcome == SOLVE_FOUND)
            how = "only a solution, not proven move-optimal (the proof stopped at " +
                  LimitText(result->m_eProofStop, limits) + ")";
        // With prefix "level 2: " this prints a line such as: level 2: 31 moves, 9 pushes,
        // move-optimal (120345 positions, 0.42 s).
        fprintf(out, "%s%s%d %s, %d %s, %s (%llu positions, %.2f s)\n", prefix, solvedLabel,
                result->m_nMoves, Plural(result->m_nMoves, "move", "moves"), result->m_nPushes,
                Plural(result->m_nPushes, "push", "pushes"), how.c_str(), positions,
                result->m_fCpuSeconds);
        if (printSolution)
            fprintf(out, "%s\n", result->m_Solution.c_str());
        return;
    }
    case SOLVE_UNSOLVABLE:
        if (positions == 0)
            fprintf(out,
                    "%snot solvable: no solution exists (not every crate can reach a goal of "
                    "its own)\n",
                    prefix);
        else
            fprintf(out,
                    "%snot solvable: no solution exists (all %llu reachable positions "
                    "searched)\n",
                    prefix, positions);
        return;
    case SOLVE_OUT_OF_MEMORY:
        // Memory the machine refused gets its own line; a --memory budget reached in the ordinary
        // way shares the give-up line with the time and position limits.
        if (result->m_bMemoryRefused) {
            fprintf(out,
                    "%snot solved: out of memory (the machine had less than the --memory "
                    "budget)\n",
                    prefix);
            return;
        }
        // fall through
    case SOLVE_OUT_OF_TIME:
    case SOLVE_OUT_OF_POSITIONS:
        fprintf(out, "%sgave up at %s after %llu positions; no solution known\n", prefix,
                LimitText(result->m_eOutcome, limits).c_str(), positions);
        return;
    // SOLVE_BAD_PUZZLE, and any outcome the switch does not list, ends in the general line below,
    // worded by DescribeOutcome.
    case SOLVE_BAD_PUZZLE: break;
    }
    fprintf(out, "%snot searched: %s\n", prefix, DescribeOutcome(result->m_eOutcome));
}

// Reports level index of player, made as made: why it cannot be searched, or its answer, the next
// one of queue (*taken counts those taken), as ReportSolved does. *result receives the solver's
// answer (SOLVE_BAD_PUZZLE when the level could not be searched).
void SolveLevel(CLevelPlayer* player, int index, EPuzzleMaking made, CSolveQueue* queue,
                std::size_t* taken, const SolverLimits& limits, const char* prefix,
                const char* solvedLabel, bool printSolution, SolverResult* result, FILE* out)
{
    *result = SolverResult();
    // These two cases return before Take, so *taken is not advanced for them, just as QueueSolves
    // queued no puzzle for them.
    if (made == PUZZLE_NO_START) {
        fprintf(out, "%snot solvable: the level has no start square\n", prefix);
        result->m_eOutcome = SOLVE_UNSOLVABLE;
        return;
    }
    if (made == PUZZLE_OPEN) {
        fprintf(out, "%snot searched: the keeper stands outside the level's rectangle\n", prefix);
        return;
    }
    *result = queue->Take((*taken)++);
    // The replay and the report take a little memory too; a machine that has none left ends this
    // level's report, not the tool.
    try {
        ReportSolved(player, index, limits, prefix, solvedLabel, printSolution, result, out);
    } catch (const std::bad_alloc&) {
        // The outcome is overwritten so callers count the level as unsolved, even when the solver
        // had succeeded before the report ran short of memory.
        result->m_eOutcome = SOLVE_OUT_OF_MEMORY;
        fprintf(out, "%snot solved: out of memory\n", prefix);
    }
}

// The recorded solutions of a level file (see docs/LEVELS.md): [index] = LURD, empty when none.
bool ReadSolutions(const char* path, std::vector<std::string>* solutions, FILE* err)
{
    // Lines read as "<index> <moves> <pushes> <LURD>"; blank lines, '#' lines and lines without a
    // leading index from 0 to 1000000 are skipped. "3 40 12 rrUL" sizes solutions to at least 4
    // and stores "rrUL" at [3]; a later line for the same index replaces an earlier one.
    std::string data;
    if (!ReadWholeFile(path, &data, err))
        return false;
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos)
            end = data.size();
        const std::string line = data.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        char* rest = nullptr;
        long index = strtol(line.c_str(), &rest, 10);
        if (rest == line.c_str() || index < 0 || index > 1000000)
            continue;
        // Moves and pushes are parsed only to step past them; what follows, after spaces and tabs,
        // is taken whole as the LURD.
        long moves = strtol(rest, &rest, 10);
        long pushes = strtol(rest, &rest, 10);
        (void)moves;
        (void)pushes;
        while (*rest == ' ' || *rest == '\t')
            rest++;
        if (size_t(index) >= solutions->size())
            solutions->resize(size_t(index) + 1);
        (*solutions)[size_t(index)] = rest;
    }
    return true;
}

int Check(int argc, char** argv, FILE* out, FILE* err)
{
    SolveOptions options;
    // check bounds each search by a position budget, CHECK_POSITIONS, and sets the time value to
    // 0, where solve sets SOLVE_SECONDS; the shared options that follow may override any of these.
    options.m_Limits.m_fCpuSeconds = 0.0;
    options.m_Limits.m_nPositions = CHECK_POSITIONS;
    options.m_Limits.m_nMemoryBytes = size_t(DEFAULT_MEGABYTES * 1048576.0);
    bool solve = false;
    const char* path = nullptr;
    // Arguments start at index 2 because argv[1] is the command; a lone "-" does not count as an
    // option and is taken as the path.
    for (int i = 2; i < argc; i++) {
        bool handled = false;
        if (!TakeSolveOption(argc, argv, &i, &options, &handled, err))
            return Usage(err, nullptr);
        if (handled)
            continue;
        if (strcmp(argv[i], "--solve") == 0) {
            solve = true;
        } else if (strcmp(argv[i], "--solutions") == 0) {
            if (i + 1 >= argc)
                return Usage(err, "--solutions needs a file");
            options.m_pSolutions = argv[++i];
        } else if (argv[i][0] == '-' && argv[i][1]) {
            return Usage(err, ("unknown option " + Printable(argv[i])).c_str());
        } else if (path) {
            return Usage(err, "check takes one file");
        } else {
            path = argv[i];
        }
    }
    if (!path)
        return Usage(err, "check needs a file");
    // Recorded solutions are only compared with the solver's results, so --solutions without
    // --solve is refused before any file is read.
    if (options.m_pSolutions && !solve)
        return Usage(err, "--solutions goes with --solve");
    std::vector<std::string> recorded;
    if (options.m_pSolutions && !ReadSolutions(options.m_pSolutions, &recorded, err))
        return TOOL_USAGE;

    LoadedFile loaded;
    if (!LoadForReport(path, &loaded, err))
        return TOOL_USAGE;
    CCheckObserver observer;
    // The notice comes before any block line so the reader of the report knows which format rules
    // the lines below follow.
    if (!IsGameLevelFormat(loaded.m_Data))
        fprintf(out, "%s: read in the common format of level collections, as the game reads it\n",
                Name(path).c_str());
    CLevelList* list = ReadLoaded(loaded, &observer);
    if (!list) {
        fprintf(err, "haulix-levels: cannot read %s: %s\n", Name(path).c_str(),
                observer.m_Refused.c_str());
        return TOOL_USAGE;
    }
    CLevelPlayer player(list);
    std::vector<int> keptIndices;
    // keptIndices lists kept blocks in block order, and only when solving, so check without
    // --solve queues nothing.
    for (const CCheckObserver::Block& block : observer.m_Blocks) {
        if (block.m_bKept && solve)
            keptIndices.push_back(block.m_nIndex);
    }
    std::vector<EPuzzleMaking> made;
    // Every kept level is queued before the report loop; the loop then takes the results back in
    // the same block order.
    std::unique_ptr<CSolveQueue> queue = QueueSolves(&player, keptIndices, options, &made);
    std::size_t taken = 0;

    int kept = 0, leftOut = 0, solvable = 0, optimal = 0, confirmed = 0;
    for (const CCheckObserver::Block& block : observer.m_Blocks) {
        // Blocks are numbered from 1 in the report (m_nOrdinal + 1), and kept levels likewise
        // (index + 1), with the 0-based index printed too.
        fprintf(out, "block %d at line %d (%s): ", block.m_nOrdinal + 1, block.m_nFirstLine,
                LevelName(block.m_Title, block.m_nNumber).c_str());
        if (block.m_bKept) {
            kept++;
            fprintf(out, "kept as level %d (index %d), %d by %d cells, %d %s\n", block.m_nIndex + 1,
                    block.m_nIndex, block.m_nWidth, block.m_nHeight, block.m_nCrates,
                    Plural(block.m_nCrates, "crate", "crates"));
        } else {
            leftOut++;
            fprintf(out, "left out: ");
            switch (block.m_eReason) {
            case LEVEL_DROP_CRATES_GOALS:
                fprintf(out, "%d %s but %d %s\n", block.m_nCrates,
                        Plural(block.m_nCrates, "crate", "crates"), block.m_nGoals,
                        Plural(block.m_nGoals, "goal", "goals"));
                break;
            case LEVEL_DROP_TOO_LARGE:
                fprintf(out, "larger than 128 by 128 cells (%d rows, the longest %d cells)\n",
                        block.m_nHeight, block.m_nWidth);
                break;
            case LEVEL_DROP_UNTERMINATED:
                fprintf(out, "the file ends before its \"~\" line\n");
                break;
            case LEVEL_DROP_NO_KEEPER: fprintf(out, "no keeper, or more than one\n"); break;
            }
        }
        for (const std::string& warning : block.m_Warnings)
            fprintf(out, "  %s\n", warning.c_str());
        if (block.m_nMoreWarnings)
            fprintf(out, "  and %d more unknown %s\n", block.m_nMoreWarnings,
                    Plural(block.m_nMoreWarnings, "character", "characters"));
        if (!block.m_bKept)
            continue;
        if (block.m_nCrates == 0)
            fprintf(out, "  no crates: the level is solved at the first move\n");
        if (block.m_nFloorOutside)
            fprintf(out,
                    "  %d floor %s outside the walls: drawn as floor nobody can reach (make them "
                    "\"#\")\n",
                    block.m_nFloorOutside, Plural(block.m_nFloorOutside, "cell", "cells"));
        // The puzzle is rebuilt here only to report a missing start or an open level, which check
        // shows even without --solve.
        player.Start(block.m_nIndex);
        SolverPuzzle puzzle;
        const EPuzzleMaking making = player.MakePuzzle(&puzzle);
        if (making == PUZZLE_NO_START)
            fprintf(out, "  no start square (\"@\"): the keeper cannot move\n");
        else if (making == PUZZLE_OPEN)
            fprintf(out, "  the keeper stands outside the level's rectangle\n");
        if (!solve)
            continue;
        SolverResult result;
        // made[kept - 1] pairs this block with its QueueSolves entry: kept already counts this
        // block, and keptIndices listed the kept blocks in this same order.
        SolveLevel(&player, block.m_nIndex, made[kept - 1], queue.get(), &taken, options.m_Limits,
                   "  ", "solvable: ", false, &result, out);
        const bool solved = result.m_eOutcome == SOLVE_OPTIMAL || result.m_eOutcome == SOLVE_FOUND;
        solvable += solved;
        optimal += result.m_eOutcome == SOLVE_OPTIMAL;
        if (!options.m_pSolutions)
            continue;
        // The recorded solution is looked up by the level's 0-based index; an index past the end
        // of the solutions file gives an empty string, reported as none.
        const std::string lurd =
            size_t(block.m_nIndex) < recorded.size() ? recorded[block.m_nIndex] : std::string();
        player.Start(block.m_nIndex);
        ReplayReport replay = ReplayLurd(&player, lurd);
        // The order of tests matters: missing, then a replay that fails, then no solver verdict to
        // compare with, then an equal count on a proven optimum, the only case counted as
        // confirmed. The last branch covers a recording no longer than the solver's but not proven
        // optimal, such as 30 recorded against 34 found.
        if (lurd.empty()) {
            fprintf(out, "  recorded solution: none\n");
        } else if (replay.m_nFailedStep || !replay.m_bSolved) {
            fprintf(out, "  recorded solution: does not solve the level\n");
        } else if (!solved) {
            fprintf(out, "  recorded solution: %d moves, not confirmed\n", replay.m_nMoves);
        } else if (replay.m_nMoves == result.m_nMoves && result.m_eOutcome == SOLVE_OPTIMAL) {
            fprintf(out, "  recorded solution: %d moves, confirmed move-optimal\n",
                    replay.m_nMoves);
            confirmed++;
        } else if (replay.m_nMoves > result.m_nMoves) {
            fprintf(out, "  recorded solution: %d moves, but the solver found %d\n",
                    replay.m_nMoves, result.m_nMoves);
        } else {
            fprintf(out, "  recorded solution: %d moves, not confirmed move-optimal\n",
                    replay.m_nMoves);
        }
    }
    // Both notes describe how the game-format stream reader treats the file, so they are given
    // only for that format.
    if (IsGameLevelFormat(loaded.m_Data) && loaded.m_Data.find("\r\n") != std::string::npos)
        fprintf(out, "note: the file has CR LF line ends: each carriage return stays in its row as "
                     "a floor cell (save it with plain line feeds)\n");
    if (loaded.m_bLastLineUnread && IsGameLevelFormat(loaded.m_Data))
        fprintf(out, "note: the last line has no line feed, so it is not read: \"%s\"\n",
                loaded.m_LastLine.c_str());
    fprintf(out, "%s: %d %s kept, %d left out", Name(path).c_str(), kept,
            Plural(kept, "level", "levels"), leftOut);
    if (solve)
        fprintf(out, ", %d proven solvable, %d of them move-optimal", solvable, optimal);
    if (options.m_pSolutions)
        fprintf(out, ", %d recorded %s confirmed", confirmed,
                Plural(confirmed, "solution", "solutions"));
    fprintf(out, "\n");
    // The result is TOOL_OK only with at least one kept level, none left out, every kept level
    // proven solvable under --solve, and every recording confirmed under --solutions; 5 kept, none
    // left out and 4 solvable with --solve gives TOOL_PROBLEM.
    const bool ok = kept > 0 && leftOut == 0 && (!solve || solvable == kept) &&
                    (!options.m_pSolutions || confirmed == kept);
    // A failed write of the report outranks the verdict and returns TOOL_USAGE.
    if (!OutputWritten(out, err))
        return TOOL_USAGE;
    return ok ? TOOL_OK : TOOL_PROBLEM;
}

int Import(int argc, char** argv, FILE* out, FILE* err)
{
    const char* outputPath = nullptr;
    const char* appendPath = nullptr;
    std::vector<const char*> inputs;
    // Arguments start at index 2; every argument that is not an option, a lone "-" included, is an
    // input collection, read in the order given.
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "-o") == 0 || strcmp(argv[i], "--output") == 0) {
            if (i + 1 >= argc)
                return Usage(err, "-o needs a file name");
            outputPath = argv[++i];
        } else if (strcmp(argv[i], "--append") == 0) {
            if (i + 1 >= argc)
                return Usage(err, "--append needs a level file");
            appendPath = argv[++i];
        } else if (argv[i][0] == '-' && argv[i][1]) {
            return Usage(err, ("unknown option " + Printable(argv[i])).c_str());
        } else {
            inputs.push_back(argv[i]);
        }
    }
    if (inputs.empty())
        return Usage(err, "import needs at least one file");
    // Both options name the file written, so they cannot be given together.
    if (outputPath && appendPath)
        return Usage(err, "-o and --append do not go together");
    // The file written is replaced whole once every input is read: never one of the inputs.
    const char* targetPath = outputPath ? outputPath : appendPath;
    if (targetPath && IsOneOfInputs(targetPath, inputs, err))
        return TOOL_USAGE;
    // Appending numbers the new levels on from the file's last one, so that the file needs no
    // hand work afterwards.
    int firstNumber = 1;
    std::string existing;
    if (appendPath) {
        if (!ReadWholeFile(appendPath, &existing, err))
            return TOOL_USAGE;
        if (!IsGameLevelFormat(existing)) {
            fprintf(err, "haulix-levels: %s is not a level file in the game's format\n",
                    Name(appendPath).c_str());
            return TOOL_USAGE;
        }
        // An existing file with 12 '~' lines makes the imported levels start at number 13.
        firstNumber = CountLevelBlocks(existing) + 1;
        // A missing final line feed is added so the first new number line starts a line of its
        // own.
        if (!existing.empty() && existing.back() != '\n')
            existing += '\n';
    }

    std::vector<ImportedLevel> all;
    int skippedCount = 0;
    // An input that cannot be read stops the import before anything is written, so the target is
    // never left half-replaced.
    for (const char* path : inputs) {
        std::string data;
        if (!ReadWholeFile(path, &data, err))
            return TOOL_USAGE;
        std::vector<ImportedLevel> levels;
        std::vector<ImportSkip> skipped;
        ParseCollection(data, &levels, &skipped);
        for (const ImportSkip& skip : skipped) {
            // A skip prints as, for example, levels.txt:40: skipped "Foo": 3 crates but 2 goals;
            // an untitled level gets no quotes.
            fprintf(err, "%s:%d: skipped%s%s%s: %s\n", Name(path).c_str(), skip.m_nLine,
                    skip.m_Title.empty() ? "" : " \"", Printable(skip.m_Title).c_str(),
                    skip.m_Title.empty() ? "" : "\"", skip.m_Reason.c_str());
        }
        skippedCount += int(skipped.size());
        all.insert(all.end(), levels.begin(), levels.end());
    }

    // The existing text comes first, unchanged, so appending rewrites the whole file: its old
    // levels followed by the new ones.
    const std::string text = existing + LevelFileText(all, firstNumber);
    if (targetPath) {
        if (!WriteWholeFile(targetPath, text, err))
            return TOOL_USAGE;
    } else if (!WriteOutput(out, text, err)) {
        return TOOL_USAGE;
    }
    // The summary goes to err, so without a target the standard output holds only the level text.
    fprintf(err, "%zu %s written, %d skipped\n", all.size(),
            Plural(int(all.size()), "level", "levels"), skippedCount);
    // Writing no level is TOOL_PROBLEM, even though the output, perhaps only the existing text,
    // was written.
    return all.empty() ? TOOL_PROBLEM : TOOL_OK;
}

// Reads path into a player, with what the reader reported in observer; complains and returns
// null when the file cannot be read.
// A player of the file's kept levels; null, with the reason on err, when the file cannot be read or
// holds no level with the given number (from 1; 0 asks for none in particular).
CLevelPlayer* OpenPlayer(const char* path, int number, LoadedFile* loaded, CCheckObserver* observer,
                         FILE* err)
{
    if (!LoadForReport(path, loaded, err))
        return nullptr;
    CLevelList* list = ReadLoaded(*loaded, observer);
    if (!list) {
        fprintf(err, "haulix-levels: cannot read %s: %s\n", Name(path).c_str(),
                observer->m_Refused.c_str());
        return nullptr;
    }
    // The player is allocated here and belongs to the caller, who must delete it; the failure path
    // below deletes it itself.
    CLevelPlayer* player = new CLevelPlayer(list);
    const int count = player->LevelCount();
    // Number 0 asks for no level in particular and passes for any non-negative count; a number
    // past the count fails here, which lets callers use number - 1 as an index.
    if (number > count) {
        fprintf(err, "haulix-levels: %s has %d %s; there is no level %d\n", Name(path).c_str(),
                count, Plural(count, "level", "levels"), number);
        delete player;
        return nullptr;
    }
    return player;
}

// " \"title\"" of the kept level at index, or nothing when its number line has no title.
std::string KeptLevelTitle(const CCheckObserver& observer, int index)
{
    // A linear search over the blocks; a dropped block's index is -1, so it never matches a real
    // index. The title is already printable and cut by Describe.
    for (const CCheckObserver::Block& block : observer.m_Blocks) {
        if (block.m_bKept && block.m_nIndex == index)
            return block.m_Title.empty() ? std::string() : " \"" + block.m_Title + "\"";
    }
    return std::string();
}

int Solve(int argc, char** argv, FILE* out, FILE* err)
{
    SolveOptions options;
    options.m_Limits.m_fCpuSeconds = SOLVE_SECONDS;
    options.m_Limits.m_nMemoryBytes = size_t(DEFAULT_MEGABYTES * 1048576.0);
    std::vector<const char*> args;
    const char* lurdPath = nullptr;
    for (int i = 2; i < argc; i++) {
        bool handled = false;
        if (!TakeSolveOption(argc, argv, &i, &options, &handled, err))
            return Usage(err, nullptr);
        if (handled)
            continue;
        if (strcmp(argv[i], "--append-lurd") == 0) {
            if (i + 1 >= argc)
                return Usage(err, "--append-lurd needs a file");
            lurdPath = argv[++i];
            continue;
        }
        if (argv[i][0] == '-' && argv[i][1])
            return Usage(err, ("unknown option " + Printable(argv[i])).c_str());
        args.push_back(argv[i]);
    }
    // One or two plain arguments: the level file, then an optional level number counted from 1.
    if (args.empty() || args.size() > 2)
        return Usage(err, "solve takes a file and optionally a level number");
    int number = 0;
    if (args.size() == 2 && !ParseLevelNumber(args[1], &number))
        return Usage(err, ("bad level number " + Printable(args[1])).c_str());

    LoadedFile loaded;
    CCheckObserver observer;
    CLevelPlayer* player = OpenPlayer(args[0], number, &loaded, &observer, err);
    if (!player)
        return TOOL_USAGE;
    const int count = player->LevelCount();
    // Without a number this covers indices 0 to count - 1; with number n, only index n - 1. A file
    // with no level gives first 0 and last -1, so no level is solved.
    int first = number ? number - 1 : 0, last = number ? number - 1 : count - 1;
    // all starts false for a file with no level, so such a file ends with TOOL_PROBLEM.
    bool all = count > 0;
    // The solutions file beside a level file: "<index> <moves> <pushes> <LURD>" per level. It is
    // replaced whole after each solution (so a run stopped half-way keeps those found), and
    // written once first, so that a file that cannot be written is known before the solving.
    std::string lurdText;
    struct stat lurdInfo;
    // The order of tests matters: the path must not be the level file; an existing file is read
    // first so its lines are kept and rewritten; a path that does not exist yet is created empty
    // by the write.
    if (lurdPath && (IsOneOfInputs(lurdPath, {args[0]}, err) ||
                     (stat(lurdPath, &lurdInfo) == 0 && !ReadWholeFile(lurdPath, &lurdText, err)) ||
                     !WriteWholeFile(lurdPath, lurdText, err))) {
        delete player;
        return TOOL_USAGE;
    }
    std::vector<int> indices;
    for (int index = first; index <= last; index++)
        indices.push_back(index);
    std::vector<EPuzzleMaking> made;
    std::unique_ptr<CSolveQueue> queue = QueueSolves(player, indices, options, &made);
    std::size_t taken = 0;
    // made[index - first] lines up with this loop, since indices ran from first to last in the
    // same order.
    for (int index = first; index <= last; index++) {
        std::string prefix =
            "level " + std::to_string(index + 1) + KeptLevelTitle(observer, index) + ": ";
        SolverResult result;
        SolveLevel(player, index, made[index - first], queue.get(), &taken, options.m_Limits,
                   prefix.c_str(), "", true, &result, out);
        const bool solved = result.m_eOutcome == SOLVE_OPTIMAL || result.m_eOutcome == SOLVE_FOUND;
        if (!solved)
            all = false;
        if (lurdPath && solved) {
            // The index written is 0-based, as ReadSolutions and check read it back: level 5
            // solved in 31 moves and 9 pushes becomes "4 31 9 " followed by its LURD.
            lurdText += std::to_string(index) + " " + std::to_string(result.m_nMoves) + " " +
                        std::to_string(result.m_nPushes) + " " + result.m_Solution + "\n";
            if (!WriteWholeFile(lurdPath, lurdText, err)) {
                delete player;
                return TOOL_USAGE;
            }
        }
        if (!OutputWritten(out, err)) {  // no use solving on for a report nobody gets
            delete player;
            return TOOL_USAGE;
        }
    }
    // Printed after the loop, which makes no pass for a file with no level.
    if (count == 0)
        fprintf(out, "%s: no level\n", Name(args[0]).c_str());
    delete player;
    if (!OutputWritten(out, err))
        return TOOL_USAGE;
    return all ? TOOL_OK : TOOL_PROBLEM;
}

int Replay(int argc, char** argv, FILE* out, FILE* err)
{
    // argv holds the program, the command, the file, the number and the LURD, so exactly five.
    if (argc != 5)
        return Usage(err, "replay takes a file, a level number and a LURD string");
    int number = 0;
    if (!ParseLevelNumber(argv[3], &number))
        return Usage(err, ("bad level number " + Printable(argv[3])).c_str());
    std::string lurd;
    // Whitespace is dropped so a solution pasted across lines still replays; any other character
    // outside "lurdLURD" stops the command before the level file is read.
    for (const char* c = argv[4]; *c; c++) {
        if (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r')
            continue;
        if (!strchr("lurdLURD", *c)) {
            fprintf(err,
                    "haulix-levels: '%s' is not a LURD letter (l u r d a move, L U R D a push)\n",
                    Printable(std::string(1, *c)).c_str());
            return TOOL_USAGE;
        }
        lurd += *c;
    }

    LoadedFile loaded;
    CCheckObserver observer;
    CLevelPlayer* player = OpenPlayer(argv[2], number, &loaded, &observer, err);
    if (!player)
        return TOOL_USAGE;
    // number - 1 is a valid index here, since OpenPlayer refused any number past the count.
    player->Start(number - 1);
    ReplayReport report = ReplayLurd(player, lurd);
    delete player;

    fprintf(out, "level %d%s: ", number, KeptLevelTitle(observer, number - 1).c_str());
    if (report.m_nFailedStep)
        fprintf(out, "%s; %s", FailedStepText(report).c_str(),
                report.m_bWrongCase ? "after it: " : "before it: ");
    fprintf(out, "%d %s, %d %s, %s", report.m_nMoves, Plural(report.m_nMoves, "move", "moves"),
            report.m_nPushes, Plural(report.m_nPushes, "push", "pushes"),
            report.m_bSolved ? "solved" : "not solved");
    // The note appears only when the level was solved before the last move, as in solved at move
    // 40 of 44 moves.
    if (report.m_bSolved && report.m_nSolvedAtMove >= 0 &&
        report.m_nSolvedAtMove != report.m_nMoves)
        fprintf(out, " (solved at move %d)", report.m_nSolvedAtMove);
    fprintf(out, "\n");
    if (!OutputWritten(out, err))
        return TOOL_USAGE;
    // Only a replay that plays every step and ends solved is TOOL_OK.
    return report.m_nFailedStep == 0 && report.m_bSolved ? TOOL_OK : TOOL_PROBLEM;
}

}  // namespace

namespace {

int RunCommand(int argc, char** argv, FILE* out, FILE* err)
{
    // argv[1] selects the command; each handler reads its own arguments from index 2, while
    // solutions gets argv shifted by one, so its command name sits at argv[0].
    if (argc < 2)
        return Usage(err, nullptr);
    const char* command = argv[1];
    if (strcmp(command, "check") == 0)
        return Check(argc, argv, out, err);
    if (strcmp(command, "import") == 0)
        return Import(argc, argv, out, err);
    if (strcmp(command, "solve") == 0)
        return Solve(argc, argv, out, err);
    if (strcmp(command, "replay") == 0)
        return Replay(argc, argv, out, err);
    if (strcmp(command, "solutions") == 0)
        return RunSolutions(argc - 1, argv + 1, out, err);
    if (strcmp(command, "--help") == 0 || strcmp(command, "-h") == 0 ||
        strcmp(command, "help") == 0) {
        fputs(UsageText().c_str(), out);
        // Help goes to out, not err, and only a failed write of it turns the result into
        // TOOL_USAGE.
        return OutputWritten(out, err) ? TOOL_OK : TOOL_USAGE;
    }
    return Usage(err, (std::string("unknown command ") + Printable(command)).c_str());
}

}  // namespace

int RunLevelTool(int argc, char** argv, FILE* out, FILE* err)
{
    // A level's solve and its report end at memory refused (SolveLevel); this is the rest.
    try {
        return RunCommand(argc, argv, out, err);
    } catch (const std::bad_alloc&) {
        // Memory running out outside a level's report, such as while reading a file, ends the
        // whole command with TOOL_PROBLEM.
        fprintf(err, "haulix-levels: out of memory\n");
        return TOOL_PROBLEM;
    }
}

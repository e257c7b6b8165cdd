// The commands of haulix-levels.
#include "LevelTool.h"

#include "GameLevels.h"
#include "Import.h"
#include "core/Level.h"
#include "Solver.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char USAGE[] =
    "usage: haulix-levels check [--solve] [--time SECONDS] [--memory MB] FILE\n"
    "       haulix-levels import [-o OUTPUT] FILE...\n"
    "       haulix-levels solve [--time SECONDS] [--memory MB] [--optimal | --fast] FILE [N]\n"
    "       haulix-levels replay FILE N LURD\n"
    "N is a level's number as the game shows it, from 1. LURD: l u r d a move, L U R D a push.\n";

const double CHECK_SECONDS = 10.0;  // per level, for check --solve
const double SOLVE_SECONDS = 60.0;  // per level, for solve
const double DEFAULT_MEGABYTES = 1024.0;

int Usage(FILE* err, const char* complaint)
{
    if (complaint)
        fprintf(err, "haulix-levels: %s\n", complaint);
    fputs(USAGE, err);
    return TOOL_USAGE;
}

// Reads a whole file. False, with a message on err, when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::string* data, FILE* err)
{
    FILE* file = fopen(path, "rb");
    if (!file) {
        fprintf(err, "haulix-levels: cannot open %s: %s\n", path, strerror(errno));
        return false;
    }
    char buffer[65536];
    size_t got;
    data->clear();
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
        data->append(buffer, got);
    const bool failed = ferror(file) != 0;
    const int error = errno;
    fclose(file);
    if (failed) {
        fprintf(err, "haulix-levels: cannot read %s: %s\n", path, strerror(error));
        return false;
    }
    return true;
}

// The lines the game reads: every line that ends with a line feed, without it.
std::vector<std::string> GameLines(const std::string& data)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = data.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(data.substr(start, end - start));
    return lines;
}

// Text made safe to print: control bytes become '?'.
std::string Printable(const std::string& text)
{
    std::string s = text;
    for (char& c : s) {
        if ((unsigned char)c < 32 || c == 127)
            c = '?';
    }
    return s;
}

// The title on a number line: what follows the number, trimmed.
std::string TitleOf(const std::string& numberLine)
{
    size_t i = 0;
    while (i < numberLine.size() && (numberLine[i] == ' ' || numberLine[i] == '\t'))
        i++;
    if (i < numberLine.size() && (numberLine[i] == '-' || numberLine[i] == '+'))
        i++;
    while (i < numberLine.size() && numberLine[i] >= '0' && numberLine[i] <= '9')
        i++;
    size_t end = numberLine.size();
    while (end > i && (numberLine[end - 1] == ' ' || numberLine[end - 1] == '\r' ||
                       numberLine[end - 1] == '\t'))
        end--;
    while (i < end && (numberLine[i] == ' ' || numberLine[i] == '\t'))
        i++;
    return Printable(numberLine.substr(i, end - i));
}

const char* Plural(int n, const char* one, const char* many) { return n == 1 ? one : many; }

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
};

// Options shared by check and solve; false with a complaint on a bad one.
bool TakeSolveOption(int argc, char** argv, int* i, SolveOptions* options, bool* handled, FILE* err)
{
    const char* arg = argv[*i];
    *handled = true;
    double value = 0;
    if (strcmp(arg, "--time") == 0 || strcmp(arg, "--memory") == 0) {
        const bool time = arg[2] == 't';
        if (*i + 1 >= argc) {
            fprintf(err, "haulix-levels: %s needs a value\n", arg);
            return false;
        }
        const char* text = argv[++*i];
        if (!ParseNumber(text, time ? 0.001 : 1.0, time ? 1e7 : 1e7, &value)) {
            fprintf(err, "haulix-levels: bad value for %s: %s\n", arg, text);
            return false;
        }
        if (time)
            options->m_Limits.m_fSeconds = value;
        else
            options->m_Limits.m_nMemoryBytes = size_t(value * 1048576.0);
        return true;
    }
    if (strcmp(arg, "--optimal") == 0) {
        options->m_Limits.m_fOptimalShare = 1.0;
        return true;
    }
    if (strcmp(arg, "--fast") == 0) {
        options->m_Limits.m_fOptimalShare = 0.0;
        return true;
    }
    *handled = false;
    return true;
}

// The level file as the game reads it, with the lines for titles and notes.
struct LoadedFile {
    std::vector<std::string> m_Lines;
    bool m_bLastLineUnread = false;
    std::string m_LastLine;
};

bool LoadForReport(const char* path, LoadedFile* loaded, FILE* err)
{
    std::string data;
    if (!ReadWholeFile(path, &data, err))
        return false;
    loaded->m_Lines = GameLines(data);
    if (!data.empty() && data.back() != '\n') {
        loaded->m_bLastLineUnread = true;
        loaded->m_LastLine =
            data.substr(data.rfind('\n') == std::string::npos ? 0 : data.rfind('\n') + 1);
    }
    return true;
}

// Collects what the reader reports, block by block.
class CCheckObserver : public CLevelReadObserver {
public:
    struct Block {
        int m_nOrdinal = 0;
        int m_nFirstLine = 0;
        int m_nNumber = 0;
        bool m_bKept = false;
        int m_nIndex = -1;
        ELevelDrop m_eReason = LEVEL_DROP_CRATES_GOALS;
        int m_nCrates = 0;
        int m_nGoals = 0;
        int m_nWidth = 0;
        int m_nHeight = 0;
        std::vector<std::string> m_Warnings;
    };

    void OnUnknownChar(int line, int column, int value) override
    {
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

    std::vector<Block> m_Blocks;

private:
    Block Describe(int ordinal, int firstLine, const CLevel& level, int crates, int goals)
    {
        Block block;
        block.m_nOrdinal = ordinal;
        block.m_nFirstLine = firstLine;
        block.m_nNumber = level.m_nNumber;
        block.m_nCrates = crates;
        block.m_nGoals = goals;
        block.m_nHeight = int(level.m_Rows.size());
        for (const char* row : level.m_Rows)
            block.m_nWidth = std::max(block.m_nWidth, int(strlen(row)));
        block.m_Warnings.swap(m_Pending);
        return block;
    }

    std::vector<std::string> m_Pending;
};

std::string LevelName(const LoadedFile& loaded, int firstLine, int number)
{
    std::string title;
    if (firstLine >= 1 && firstLine <= int(loaded.m_Lines.size()))
        title = TitleOf(loaded.m_Lines[firstLine - 1]);
    char text[32];
    snprintf(text, sizeof(text), "number %d", number);
    return title.empty() ? std::string(text) : std::string(text) + ", \"" + title + "\"";
}

// Solves the started level of player. False when it was not proven solvable. The outcome is
// one line on out after prefix, a solution's counts after solvedLabel too; printSolution adds
// the solution's LURD as a line of its own.
bool SolveStarted(CLevelPlayer* player, const SolverLimits& limits, const char* prefix,
                  const char* solvedLabel, bool printSolution, FILE* out)
{
    SolverPuzzle puzzle;
    EPuzzleMaking made = player->MakePuzzle(&puzzle);
    if (made == PUZZLE_NO_START) {
        fprintf(out, "%snot solvable: the level has no start square\n", prefix);
        return false;
    }
    if (made == PUZZLE_OPEN) {
        fprintf(out, "%snot searched: the keeper can walk off the level onto the open board\n",
                prefix);
        return false;
    }
    SolverResult result = SolvePuzzle(puzzle, limits);
    switch (result.m_eOutcome) {
    case SOLVE_OPTIMAL:
    case SOLVE_FOUND:
        fprintf(out, "%s%s%d %s, %d %s, %s (%zu positions, %.2f s)\n", prefix, solvedLabel,
                result.m_nMoves, Plural(result.m_nMoves, "move", "moves"), result.m_nPushes,
                Plural(result.m_nPushes, "push", "pushes"),
                result.m_eOutcome == SOLVE_OPTIMAL ? "move-optimal"
                                                   : "only a solution, not proven move-optimal",
                result.m_nPositions, result.m_fSeconds);
        if (printSolution)
            fprintf(out, "%s\n", result.m_Solution.c_str());
        return true;
    case SOLVE_UNSOLVABLE:
        if (result.m_nPositions == 0)
            fprintf(out,
                    "%snot solvable: no solution exists (not every crate can reach a goal of "
                    "its own)\n",
                    prefix);
        else
            fprintf(out,
                    "%snot solvable: no solution exists (all %zu reachable positions "
                    "searched)\n",
                    prefix, result.m_nPositions);
        return false;
    case SOLVE_OUT_OF_TIME:
        fprintf(out, "%sgave up at the time limit of %g s after %zu positions; no solution known\n",
                prefix, limits.m_fSeconds, result.m_nPositions);
        return false;
    case SOLVE_OUT_OF_MEMORY:
        fprintf(out,
                "%sgave up at the memory limit of %zu MB after %zu positions; no solution known\n",
                prefix, limits.m_nMemoryBytes >> 20, result.m_nPositions);
        return false;
    case SOLVE_BAD_PUZZLE: break;
    }
    fprintf(out, "%snot searched: %s\n", prefix, DescribeOutcome(result.m_eOutcome));
    return false;
}

int Check(int argc, char** argv, FILE* out, FILE* err)
{
    SolveOptions options;
    options.m_Limits.m_fSeconds = CHECK_SECONDS;
    options.m_Limits.m_nMemoryBytes = size_t(DEFAULT_MEGABYTES * 1048576.0);
    bool solve = false;
    const char* path = nullptr;
    for (int i = 2; i < argc; i++) {
        bool handled = false;
        if (!TakeSolveOption(argc, argv, &i, &options, &handled, err))
            return Usage(err, nullptr);
        if (handled)
            continue;
        if (strcmp(argv[i], "--solve") == 0)
            solve = true;
        else if (argv[i][0] == '-' && argv[i][1])
            return Usage(err, (std::string("unknown option ") + argv[i]).c_str());
        else if (path)
            return Usage(err, "check takes one file");
        else
            path = argv[i];
    }
    if (!path)
        return Usage(err, "check needs a file");

    LoadedFile loaded;
    if (!LoadForReport(path, &loaded, err))
        return TOOL_USAGE;
    CCheckObserver observer;
    CLevelList* list = ReadLevelFile(path, &observer);
    if (!list) {
        fprintf(err, "haulix-levels: cannot open %s: %s\n", path, strerror(errno));
        return TOOL_USAGE;
    }
    CLevelPlayer player(list);

    int kept = 0, leftOut = 0, solvable = 0;
    for (const CCheckObserver::Block& block : observer.m_Blocks) {
        fprintf(out, "block %d at line %d (%s): ", block.m_nOrdinal + 1, block.m_nFirstLine,
                LevelName(loaded, block.m_nFirstLine, block.m_nNumber).c_str());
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
            case LEVEL_DROP_NO_KEEPER:
                fprintf(out, "no keeper, or more than one\n");
                break;
            }
        }
        for (const std::string& warning : block.m_Warnings)
            fprintf(out, "  %s\n", warning.c_str());
        if (!block.m_bKept)
            continue;
        player.Start(block.m_nIndex);
        SolverPuzzle puzzle;
        EPuzzleMaking made = player.MakePuzzle(&puzzle);
        if (made == PUZZLE_NO_START)
            fprintf(out, "  no start square (\"@\"): the keeper cannot move\n");
        else if (made == PUZZLE_OPEN)
            fprintf(out, "  not closed by walls: the keeper can walk off the level\n");
        if (solve && SolveStarted(&player, options.m_Limits, "  ", "solvable: ", false, out))
            solvable++;
    }
    if (loaded.m_bLastLineUnread)
        fprintf(out, "note: the last line has no line feed, so it is not read: \"%s\"\n",
                Printable(loaded.m_LastLine).c_str());
    fprintf(out, "%s: %d %s kept, %d left out", path, kept, Plural(kept, "level", "levels"),
            leftOut);
    if (solve)
        fprintf(out, ", %d proven solvable", solvable);
    fprintf(out, "\n");
    const bool ok = kept > 0 && leftOut == 0 && (!solve || solvable == kept);
    return ok ? TOOL_OK : TOOL_PROBLEM;
}

int Import(int argc, char** argv, FILE* out, FILE* err)
{
    const char* outputPath = nullptr;
    std::vector<const char*> inputs;
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "-o") == 0 || strcmp(argv[i], "--output") == 0) {
            if (i + 1 >= argc)
                return Usage(err, "-o needs a file name");
            outputPath = argv[++i];
        } else if (argv[i][0] == '-' && argv[i][1]) {
            return Usage(err, (std::string("unknown option ") + argv[i]).c_str());
        } else {
            inputs.push_back(argv[i]);
        }
    }
    if (inputs.empty())
        return Usage(err, "import needs at least one file");

    std::vector<ImportedLevel> all;
    int skippedCount = 0;
    for (const char* path : inputs) {
        std::string data;
        if (!ReadWholeFile(path, &data, err))
            return TOOL_USAGE;
        std::vector<ImportedLevel> levels;
        std::vector<ImportSkip> skipped;
        ParseCollection(data, &levels, &skipped);
        for (const ImportSkip& skip : skipped) {
            fprintf(err, "%s:%d: skipped%s%s%s: %s\n", path, skip.m_nLine,
                    skip.m_Title.empty() ? "" : " \"", skip.m_Title.c_str(),
                    skip.m_Title.empty() ? "" : "\"", skip.m_Reason.c_str());
        }
        skippedCount += int(skipped.size());
        all.insert(all.end(), levels.begin(), levels.end());
    }

    FILE* target = out;
    if (outputPath) {
        target = fopen(outputPath, "w");
        if (!target) {
            fprintf(err, "haulix-levels: cannot write %s: %s\n", outputPath, strerror(errno));
            return TOOL_USAGE;
        }
    }
    WriteLevelFile(target, all, 1);
    bool written = fflush(target) == 0 && !ferror(target);
    if (outputPath)
        written = fclose(target) == 0 && written;
    if (!written) {
        fprintf(err, "haulix-levels: cannot write %s\n", outputPath ? outputPath : "the output");
        return TOOL_USAGE;
    }
    fprintf(err, "%zu %s written, %d skipped\n", all.size(),
            Plural(int(all.size()), "level", "levels"), skippedCount);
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
    CLevelList* list = ReadLevelFile(path, observer);
    if (!list) {
        fprintf(err, "haulix-levels: cannot open %s: %s\n", path, strerror(errno));
        return nullptr;
    }
    CLevelPlayer* player = new CLevelPlayer(list);
    const int count = player->LevelCount();
    if (number > count) {
        fprintf(err, "haulix-levels: %s has %d %s; there is no level %d\n", path, count,
                Plural(count, "level", "levels"), number);
        delete player;
        return nullptr;
    }
    return player;
}

// " \"title\"" of the kept level at index, or nothing when its number line has no title.
std::string KeptLevelTitle(const CCheckObserver& observer, const LoadedFile& loaded, int index)
{
    for (const CCheckObserver::Block& block : observer.m_Blocks) {
        if (block.m_bKept && block.m_nIndex == index) {
            std::string title;
            if (block.m_nFirstLine <= int(loaded.m_Lines.size()))
                title = TitleOf(loaded.m_Lines[block.m_nFirstLine - 1]);
            return title.empty() ? std::string() : " \"" + title + "\"";
        }
    }
    return std::string();
}

int Solve(int argc, char** argv, FILE* out, FILE* err)
{
    SolveOptions options;
    options.m_Limits.m_fSeconds = SOLVE_SECONDS;
    options.m_Limits.m_nMemoryBytes = size_t(DEFAULT_MEGABYTES * 1048576.0);
    std::vector<const char*> args;
    for (int i = 2; i < argc; i++) {
        bool handled = false;
        if (!TakeSolveOption(argc, argv, &i, &options, &handled, err))
            return Usage(err, nullptr);
        if (handled)
            continue;
        if (argv[i][0] == '-' && argv[i][1])
            return Usage(err, (std::string("unknown option ") + argv[i]).c_str());
        args.push_back(argv[i]);
    }
    if (args.empty() || args.size() > 2)
        return Usage(err, "solve takes a file and optionally a level number");
    int number = 0;
    if (args.size() == 2 && !ParseLevelNumber(args[1], &number))
        return Usage(err, (std::string("bad level number ") + args[1]).c_str());

    LoadedFile loaded;
    CCheckObserver observer;
    CLevelPlayer* player = OpenPlayer(args[0], number, &loaded, &observer, err);
    if (!player)
        return TOOL_USAGE;
    const int count = player->LevelCount();
    int first = number ? number - 1 : 0, last = number ? number - 1 : count - 1;
    bool all = count > 0;
    for (int index = first; index <= last; index++) {
        player->Start(index);
        std::string prefix =
            "level " + std::to_string(index + 1) + KeptLevelTitle(observer, loaded, index) + ": ";
        if (!SolveStarted(player, options.m_Limits, prefix.c_str(), "", true, out))
            all = false;
        fflush(out);
    }
    if (count == 0)
        fprintf(out, "%s: no level\n", args[0]);
    delete player;
    return all ? TOOL_OK : TOOL_PROBLEM;
}

int Replay(int argc, char** argv, FILE* out, FILE* err)
{
    if (argc != 5)
        return Usage(err, "replay takes a file, a level number and a LURD string");
    int number = 0;
    if (!ParseLevelNumber(argv[3], &number))
        return Usage(err, (std::string("bad level number ") + argv[3]).c_str());
    std::string lurd;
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
    player->Start(number - 1);
    ReplayReport report = ReplayLurd(player, lurd);
    delete player;

    fprintf(out, "level %d%s: ", number, KeptLevelTitle(observer, loaded, number - 1).c_str());
    if (report.m_nFailedStep) {
        if (report.m_bWrongCase)
            fprintf(out, "step %d '%c' %s; ", report.m_nFailedStep, report.m_nFailedLetter,
                    report.m_nFailedLetter >= 'a' ? "pushes a crate but is written as a move"
                                                  : "is written as a push but pushes nothing");
        else
            fprintf(out, "step %d '%c' is refused; ", report.m_nFailedStep, report.m_nFailedLetter);
        fprintf(out, report.m_bWrongCase ? "after it: " : "before it: ");
    }
    fprintf(out, "%d %s, %d %s, %s", report.m_nMoves, Plural(report.m_nMoves, "move", "moves"),
            report.m_nPushes, Plural(report.m_nPushes, "push", "pushes"),
            report.m_bSolved ? "solved" : "not solved");
    if (report.m_bSolved && report.m_nSolvedAtMove >= 0 &&
        report.m_nSolvedAtMove != report.m_nMoves)
        fprintf(out, " (solved at move %d)", report.m_nSolvedAtMove);
    fprintf(out, "\n");
    return report.m_nFailedStep == 0 && report.m_bSolved ? TOOL_OK : TOOL_PROBLEM;
}

}  // namespace

int RunLevelTool(int argc, char** argv, FILE* out, FILE* err)
{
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
    if (strcmp(command, "--help") == 0 || strcmp(command, "-h") == 0 ||
        strcmp(command, "help") == 0) {
        fputs(USAGE, out);
        return TOOL_OK;
    }
    return Usage(err, (std::string("unknown command ") + Printable(command)).c_str());
}

// haulix-levels solutions: export and import of the player's solutions through the progress store.
#include "Solutions.h"

#include "GameLevels.h"
#include "LevelTool.h"
#include "core/Level.h"
#include "core/LevelSets.h"
#include "store/LevelKey.h"
#include "store/ProgressStore.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char USAGE[] = "usage: haulix-levels solutions export [--store STORE] [--pushes] FILE\n"
                     "       haulix-levels solutions import [--store STORE] FILE LURDFILE\n";

int Usage(FILE* err, const std::string& complaint)
{
    fprintf(err, "haulix-levels: %s\n%s", complaint.c_str(), USAGE);
    return TOOL_USAGE;
}

struct SolutionsOptions {
    std::string m_Store = CProgressStore::DefaultPath();
    bool m_bByPushes = false;
    std::vector<const char*> m_Files;
};

// The options and files after the subcommand; false with a complaint when they do not parse.
bool ReadOptions(int argc, char** argv, bool export_, SolutionsOptions* options,
                 std::string* complaint)
{
    for (int i = 2; i < argc; ++i) {
        if (strcmp(argv[i], "--store") == 0) {
            if (++i >= argc) {
                *complaint = "--store needs a file";
                return false;
            }
            options->m_Store = argv[i];
        } else if (export_ && strcmp(argv[i], "--pushes") == 0) {
            options->m_bByPushes = true;
        } else if (argv[i][0] == '-' && argv[i][1]) {
            *complaint = std::string("unknown option ") + argv[i];
            return false;
        } else {
            options->m_Files.push_back(argv[i]);
        }
    }
    const size_t files = export_ ? 1 : 2;
    if (options->m_Files.size() != files) {
        *complaint = export_ ? "export takes one level file"
                             : "import takes a level file and a "
                               "solutions file";
        return false;
    }
    return true;
}

// The levels of a file of either format; null, with a line on err, when it cannot be read.
CLevelList* ReadLevels(const char* path, FILE* err)
{
    CLevelList* list = ReadAnyLevelFile(path, nullptr, nullptr);
    if (!list)
        fprintf(err, "haulix-levels: cannot read %s: %s\n", path, strerror(errno));
    return list;
}

std::vector<CLevelId> Identify(const CLevelList& list)
{
    std::vector<CLevelId> ids;
    for (const CLevel* level : list.m_Levels)
        ids.push_back(IdentifyLevel(*level));
    return ids;
}

// Opens the store, saying on err what the player should know; false when it cannot be used.
bool OpenStore(CProgressStore* store, const std::string& path, bool write, FILE* err)
{
    const bool opened = store->Open(path);
    const std::string notice = store->TakeNotice();
    if (!notice.empty())
        fprintf(err, "haulix-levels: %s\n", notice.c_str());
    if (!opened)
        fprintf(err, "haulix-levels: %s\n", store->Error().c_str());
    return opened || !write;
}

// The best of a level's solutions that has its letters: fewest moves then pushes, or fewest
// pushes then moves. False when none has letters.
bool BestWithLetters(const std::vector<CSolution>& solutions, bool byPushes, CSolution* best)
{
    bool found = false;
    for (const CSolution& solution : solutions) {
        if (solution.m_Lurd.empty())
            continue;
        const int first = byPushes ? solution.m_nPushes : solution.m_nMoves;
        const int second = byPushes ? solution.m_nMoves : solution.m_nPushes;
        const int bestFirst = byPushes ? best->m_nPushes : best->m_nMoves;
        const int bestSecond = byPushes ? best->m_nMoves : best->m_nPushes;
        if (!found || first < bestFirst || (first == bestFirst && second < bestSecond))
            *best = solution;
        found = true;
    }
    return found;
}

int Export(const SolutionsOptions& options, FILE* out, FILE* err)
{
    const char* file = options.m_Files[0];
    std::unique_ptr<CLevelList> list(ReadLevels(file, err));
    if (!list)
        return TOOL_USAGE;
    // Exporting reads: a store that is not there is not made.
    if (access(options.m_Store.c_str(), F_OK) != 0) {
        fprintf(err, "haulix-levels: no progress store at %s\n", options.m_Store.c_str());
        return TOOL_USAGE;
    }
    CProgressStore store;
    OpenStore(&store, options.m_Store, false, err);
    const std::vector<CLevelId> ids = Identify(*list);
    fprintf(out, "# Solutions of %s, one line per solved level, by fewest %s:\n", file,
            options.m_bByPushes ? "pushes" : "moves");
    fprintf(out, "# <index from 0> <moves> <pushes> <solution: l u r d a move, L U R D a push>\n");
    for (size_t i = 0; i < ids.size(); ++i) {
        std::vector<CSolution> solutions;
        if (!store.LoadSolutions(ids[i], &solutions)) {
            fprintf(err, "haulix-levels: %s\n", store.Error().c_str());
            return TOOL_PROBLEM;
        }
        CSolution best;
        if (BestWithLetters(solutions, options.m_bByPushes, &best))
            fprintf(out, "%zu %d %d %s\n", i, best.m_nMoves, best.m_nPushes, best.m_Lurd.c_str());
    }
    return TOOL_OK;
}

// One line of a solutions file.
struct SolutionLine {
    int m_nLine;  // from 1
    long m_nIndex;
    long m_nMoves;
    long m_nPushes;
    std::string m_Lurd;
};

// The solution lines of text: blank lines and lines starting with "#" are skipped; a line that
// does not start with three numbers has m_nIndex -1.
std::vector<SolutionLine> ParseSolutionLines(const std::string& text)
{
    std::vector<SolutionLine> lines;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        SolutionLine parsed = {number, -1, 0, 0, ""};
        const char* at = line.c_str();
        char* end = nullptr;
        long values[3];
        bool ok = true;
        for (long& value : values) {
            value = strtol(at, &end, 10);
            ok = ok && end != at && value >= 0;
            at = end;
        }
        while (*at == ' ' || *at == '\t')
            ++at;
        if (ok) {
            parsed.m_nIndex = values[0];
            parsed.m_nMoves = values[1];
            parsed.m_nPushes = values[2];
            parsed.m_Lurd = at;
        }
        lines.push_back(parsed);
    }
    return lines;
}

int Import(const SolutionsOptions& options, FILE* out, FILE* err)
{
    CLevelList* list = ReadLevels(options.m_Files[0], err);
    if (!list)
        return TOOL_USAGE;
    const std::vector<CLevelId> ids = Identify(*list);
    CLevelPlayer player(list);
    std::ifstream in(options.m_Files[1], std::ios::binary);
    if (!in.is_open()) {
        fprintf(err, "haulix-levels: cannot read %s: %s\n", options.m_Files[1], strerror(errno));
        return TOOL_USAGE;
    }
    std::ostringstream text;
    text << in.rdbuf();
    CProgressStore store;
    if (!OpenStore(&store, options.m_Store, true, err))
        return TOOL_PROBLEM;

    int stored = 0, known = 0, refused = 0;
    for (const SolutionLine& line : ParseSolutionLines(text.str())) {
        std::string why;
        if (line.m_nIndex < 0) {
            why = "not \"<index> <moves> <pushes> <solution>\"";
        } else if (line.m_nIndex >= static_cast<long>(ids.size())) {
            why = "the file has no level of index " + std::to_string(line.m_nIndex);
        } else {
            player.Start(static_cast<int>(line.m_nIndex));
            const ReplayReport replay = ReplayLurd(&player, line.m_Lurd);
            if (replay.m_nFailedStep)
                why = "step " + std::to_string(replay.m_nFailedStep) + " is refused";
            else if (!replay.m_bSolved || replay.m_nSolvedAtMove != replay.m_nMoves)
                why = "it does not end with the level solved";
            else if (replay.m_nMoves != line.m_nMoves || replay.m_nPushes != line.m_nPushes)
                why = "it plays " + std::to_string(replay.m_nMoves) + " moves and " +
                      std::to_string(replay.m_nPushes) + " pushes, not " +
                      std::to_string(line.m_nMoves) + " and " + std::to_string(line.m_nPushes);
        }
        if (!why.empty()) {
            fprintf(out, "line %d: refused: %s\n", line.m_nLine, why.c_str());
            ++refused;
            continue;
        }
        bool added = false;
        if (!store.AddSolution(ids[line.m_nIndex], line.m_Lurd, &added)) {
            fprintf(err, "haulix-levels: %s\n", store.Error().c_str());
            return TOOL_PROBLEM;
        }
        ++(added ? stored : known);
    }
    fprintf(out, "%d stored, %d already there, %d refused\n", stored, known, refused);
    return refused ? TOOL_PROBLEM : TOOL_OK;
}

}  // namespace

int RunSolutions(int argc, char** argv, FILE* out, FILE* err)
{
    if (argc < 2)
        return Usage(err, "solutions needs export or import");
    const bool export_ = strcmp(argv[1], "export") == 0;
    if (!export_ && strcmp(argv[1], "import") != 0)
        return Usage(err, std::string("unknown solutions command ") + argv[1]);
    SolutionsOptions options;
    std::string complaint;
    if (!ReadOptions(argc, argv, export_, &options, &complaint))
        return Usage(err, complaint);
    return export_ ? Export(options, out, err) : Import(options, out, err);
}

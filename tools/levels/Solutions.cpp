// haulix-levels solutions: export and import of the player's solutions through the progress store.
#include "Solutions.h"

#include "GameLevels.h"
#include "Import.h"
#include "LevelTool.h"
#include "ToolCommon.h"
#include "core/CommonLevels.h"
#include "core/Level.h"
#include "core/LevelSets.h"
#include "store/LevelKey.h"
#include "store/ProgressStore.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct SolutionsOptions {
    std::string m_Store = CProgressStore::DefaultPath();
    bool m_bByPushes = false;
    const char* m_pOutput = nullptr;
    std::vector<const char*> m_Files;
};

// The options and files after the subcommand; false with a complaint when they do not parse.
bool ReadOptions(int argc, char** argv, bool exporting, SolutionsOptions* options,
                 std::string* complaint)
{
    for (int i = 2; i < argc; ++i) {
        const bool output = strcmp(argv[i], "-o") == 0 || strcmp(argv[i], "--output") == 0;
        if (strcmp(argv[i], "--store") == 0 || (exporting && output)) {
            if (++i >= argc) {
                *complaint = std::string(argv[i - 1]) + " needs a file";
                return false;
            }
            if (output)
                options->m_pOutput = argv[i];
            else
                options->m_Store = argv[i];
        } else if (exporting && strcmp(argv[i], "--pushes") == 0) {
            options->m_bByPushes = true;
        } else if (argv[i][0] == '-' && argv[i][1]) {
            *complaint = "unknown option " + Printable(argv[i]);
            return false;
        } else {
            options->m_Files.push_back(argv[i]);
        }
    }
    const size_t files = options->m_Files.size();
    if (exporting ? files != 1 : files < 1 || files > 2) {
        *complaint = exporting ? "solutions export takes one level file"
                               : "solutions import takes a collection, or a level file and its "
                                 "solutions file";
        return false;
    }
    if (options->m_Store.empty()) {
        *complaint = "HOME is not set: name the progress store with --store";
        return false;
    }
    return true;
}

// Keeps why the reader refused a whole file.
class CRefusalObserver : public CLevelReadObserver {
public:
    void OnFileRefused(const char*, const char* why) override { m_Why = why; }
    std::string m_Why;
};

// The levels of a file of either format as the game reads them, and its title; null, with a line
// on err, when it cannot be read.
CLevelList* ReadLevels(const char* path, std::string* title, FILE* err)
{
    CRefusalObserver observer;
    CLevelList* list = ReadAnyLevelFile(path, &observer, title);
    if (!list)
        fprintf(err, "haulix-levels: cannot read %s: %s\n", Name(path).c_str(),
                observer.m_Why.c_str());
    return list;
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

// The board of a level in the common format, one line per row; empty when the common reader
// would not read it back as the same level (a row of floor alone, which ends a board there, or a
// level without its keeper).
std::string CommonBoard(const CLevel& level, const CLevelId& id)
{
    std::string board;
    for (const std::string& row : LevelBoardRows(level))
        board += row + "\n";
    std::unique_ptr<CLevelList> back(ReadCommonLevels(board, nullptr, nullptr));
    if (back->m_Levels.size() != 1 || IdentifyLevel(*back->m_Levels[0]).m_Board != id.m_Board)
        return std::string();
    return board;
}

// The name of a set: its file's own title, or the file's name.
std::string SetName(const char* path, const std::string& title)
{
    if (!title.empty())
        return title;
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

int Export(const SolutionsOptions& options, FILE* out, FILE* err)
{
    const char* file = options.m_Files[0];
    std::string title;
    std::unique_ptr<CLevelList> list(ReadLevels(file, &title, err));
    if (!list)
        return TOOL_USAGE;
    // Exporting reads: a store that is not there is not made.
    if (access(options.m_Store.c_str(), F_OK) != 0) {
        fprintf(err, "haulix-levels: no progress store at %s\n",
                Name(options.m_Store.c_str()).c_str());
        return TOOL_USAGE;
    }
    if (options.m_pOutput && IsOneOfInputs(options.m_pOutput, {file, options.m_Store.c_str()}, err))
        return TOOL_USAGE;
    CProgressStore store;
    OpenStore(&store, options.m_Store, false, err);

    // The set's title in a paragraph of its own; each level after a blank line, its title and its
    // solution after its board.
    std::string text = "Title: " + OneLineTitle(SetName(file, title)) + "\n";
    int written = 0, solved = 0, skipped = 0;
    for (size_t i = 0; i < list->m_Levels.size(); ++i) {
        const CLevel& level = *list->m_Levels[i];
        const CLevelId id = IdentifyLevel(level);
        const std::string board = CommonBoard(level, id);
        if (board.empty()) {
            fprintf(err, "%s: level %zu%s%s%s: its board cannot be written in the common format\n",
                    Name(file).c_str(), i + 1, level.m_Title.empty() ? "" : " \"",
                    Printable(level.m_Title).c_str(), level.m_Title.empty() ? "" : "\"");
            ++skipped;
            continue;
        }
        text += "\n" + board;
        if (!OneLineTitle(level.m_Title).empty())
            text += "Title: " + OneLineTitle(level.m_Title) + "\n";
        std::vector<CSolution> solutions;
        if (!store.LoadSolutions(id, &solutions)) {
            fprintf(err, "haulix-levels: %s\n", store.Error().c_str());
            return TOOL_PROBLEM;
        }
        CSolution best;
        if (BestWithLetters(solutions, options.m_bByPushes, &best)) {
            text += "Solution (moves " + std::to_string(best.m_nMoves) + ", pushes " +
                    std::to_string(best.m_nPushes) + ")\n" + best.m_Lurd + "\n";
            ++solved;
        }
        ++written;
    }
    if (options.m_pOutput ? !WriteWholeFile(options.m_pOutput, text, err)
                          : !WriteOutput(out, text, err))
        return TOOL_USAGE;
    fprintf(err, "%d %s written, %d with a solution, %d skipped\n", written,
            Plural(written, "level", "levels"), solved, skipped);
    return skipped ? TOOL_PROBLEM : TOOL_OK;
}

// A solution found in a file, to be played on its level.
struct Candidate {
    int m_nLine;   // from 1
    int m_nIndex;  // the level in the list; -1 when none
    std::string m_Lurd;
    std::string m_Problem;  // why it is refused before it is played; "" when it is not
    long m_nMoves = -1;     // the counts it claims; -1 when it claims none
    long m_nPushes = -1;
};

// The solutions of a solutions file's text (docs/LEVELS.md): a line "<index from 0> <moves>
// <pushes> <solution>" each; blank lines and lines starting with "#" are skipped.
std::vector<Candidate> LurdFileCandidates(const std::string& text, int levels)
{
    std::vector<Candidate> candidates;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        Candidate candidate = {number, -1, "", ""};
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
        if (!ok)
            candidate.m_Problem = "not \"<index> <moves> <pushes> <solution>\"";
        else if (values[0] >= levels)
            candidate.m_Problem = "no level of index " + std::to_string(values[0]);
        else
            candidate = {number, int(values[0]), at, "", values[1], values[2]};
        candidates.push_back(candidate);
    }
    return candidates;
}

// The "Solution" sections of a collection's text (core/CommonLevels.h).
std::vector<Candidate> SectionCandidates(const std::vector<CCommonSolution>& sections)
{
    std::vector<Candidate> candidates;
    for (const CCommonSolution& section : sections) {
        Candidate candidate = {section.m_nLine, section.m_nIndex, section.m_Lurd, ""};
        if (!section.m_Problem.empty())
            candidate.m_Problem = "the moves do not read: " + section.m_Problem;
        else if (section.m_nIndex < 0)
            candidate.m_Problem = "its level is left out (haulix-levels check tells why)";
        candidates.push_back(candidate);
    }
    return candidates;
}

// Why candidate does not solve its level, played from the start by the game's rules; "" when
// it does.
std::string Refusal(CLevelPlayer* player, const Candidate& candidate)
{
    if (!candidate.m_Problem.empty())
        return candidate.m_Problem;
    player->Start(candidate.m_nIndex);
    const ReplayReport replay = ReplayLurd(player, candidate.m_Lurd);
    if (replay.m_nFailedStep)
        return FailedStepText(replay);
    if (!replay.m_bSolved)
        return "it does not end with the level solved";
    if (replay.m_nSolvedAtMove != replay.m_nMoves)
        return "it goes on after the level is solved at move " +
               std::to_string(replay.m_nSolvedAtMove);
    if (candidate.m_nMoves >= 0 &&
        (replay.m_nMoves != candidate.m_nMoves || replay.m_nPushes != candidate.m_nPushes))
        return "it plays " + std::to_string(replay.m_nMoves) + " moves and " +
               std::to_string(replay.m_nPushes) + " pushes, not " +
               std::to_string(candidate.m_nMoves) + " and " + std::to_string(candidate.m_nPushes);
    return std::string();
}

int Import(const SolutionsOptions& options, FILE* out, FILE* err)
{
    const char* levelFile = options.m_Files[0];
    const bool lurdFile = options.m_Files.size() == 2;
    const char* solutionFile = options.m_Files.back();
    std::string text;
    if (!ReadWholeFile(solutionFile, &text, err))
        return TOOL_USAGE;
    CLevelList* list = nullptr;
    std::vector<Candidate> candidates;
    if (lurdFile) {
        std::string title;
        list = ReadLevels(levelFile, &title, err);
        if (!list)
            return TOOL_USAGE;
        candidates = LurdFileCandidates(text, static_cast<int>(list->m_Levels.size()));
    } else if (IsGameLevelFormat(text)) {
        fprintf(err,
                "haulix-levels: %s is a level file in the game's format, without solutions: name "
                "its solutions file after it\n",
                Name(levelFile).c_str());
        return TOOL_USAGE;
    } else {
        std::vector<CCommonSolution> sections;
        list = ReadCommonLevels(text, nullptr, nullptr, &sections);
        candidates = SectionCandidates(sections);
    }
    std::vector<CLevelId> ids;
    for (const CLevel* level : list->m_Levels)
        ids.push_back(IdentifyLevel(*level));
    CLevelPlayer player(list);
    if (candidates.empty()) {
        fprintf(err, "haulix-levels: %s holds no solution\n", Name(solutionFile).c_str());
        return TOOL_PROBLEM;
    }
    CProgressStore store;
    if (!OpenStore(&store, options.m_Store, true, err))
        return TOOL_PROBLEM;

    int stored = 0, known = 0, refused = 0;
    for (const Candidate& candidate : candidates) {
        const std::string why = Refusal(&player, candidate);
        if (!why.empty()) {
            fprintf(err, "%s:%d: refused: %s\n", Name(solutionFile).c_str(), candidate.m_nLine,
                    Printable(why).c_str());
            ++refused;
            continue;
        }
        bool added = false;
        if (!store.AddSolution(ids[candidate.m_nIndex], candidate.m_Lurd, &added)) {
            fprintf(err, "haulix-levels: %s\n", store.Error().c_str());
            return TOOL_PROBLEM;
        }
        ++(added ? stored : known);
    }
    fprintf(out, "%d stored, %d already there, %d refused\n", stored, known, refused);
    if (!OutputWritten(out, err))
        return TOOL_USAGE;
    return refused ? TOOL_PROBLEM : TOOL_OK;
}

}  // namespace

int RunSolutions(int argc, char** argv, FILE* out, FILE* err)
{
    if (argc < 2)
        return Usage(err, "solutions needs export or import");
    const bool exporting = strcmp(argv[1], "export") == 0;
    if (!exporting && strcmp(argv[1], "import") != 0)
        return Usage(err, ("unknown solutions command " + Printable(argv[1])).c_str());
    SolutionsOptions options;
    std::string complaint;
    if (!ReadOptions(argc, argv, exporting, &options, &complaint))
        return Usage(err, complaint.c_str());
    return exporting ? Export(options, out, err) : Import(options, out, err);
}

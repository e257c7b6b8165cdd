// Tests of haulix-levels: its four commands through RunLevelTool, the solver on levels whose
// optimum is known by hand, and the shipped level set replayed through the game's Move.
#include "GameLevels.h"
#include "Import.h"
#include "core/Cells.h"
#include "core/Level.h"
#include "LevelTool.h"
#include "TestTool.h"
#include "ToolOptions.h"
#include "solver/Solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A file in the test's own temporary folder, removed at the end of the test.
class TempFile {
public:
    // Writes contents to a new file of its own; the destructor deletes it, so each case's file
    // lasts only for its scope.
    explicit TempFile(const std::string& contents)
    {
        char name[] = "/tmp/haulix_levels_XXXXXX";
        // mkstemp fills in the XXXXXX of name in place, so name holds the real path afterwards.
        int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        m_Path = name;
        // Binary mode writes the bytes unchanged, which the carriage return cases rely on.
        FILE* f = fdopen(fd, "wb");
        fwrite(contents.data(), 1, contents.size(), f);
        fclose(f);
    }
    ~TempFile() { unlink(m_Path.c_str()); }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A file that cannot be opened reads as an empty string.
std::string Slurp(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The tool in a child process, after setUp has set its limits; its report and complaints go
// through pipes, which no limit on files touches.
ToolRun RunToolInAChild(std::vector<std::string> args, const std::function<void()>& setUp)
{
    // Both pipes exist before the fork, so the child writes into the very ends the parent reads.
    int outPipe[2], errPipe[2];
    // A failed pipe gives the default ToolRun, whose status -1 matches no status a test expects.
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return ToolRun();
    const pid_t pid = fork();
    if (pid == 0) {
        // setUp runs first in the child, so its limits cover the whole run of the tool and never
        // the test process itself.
        setUp();
        // The child only writes; the read ends are the parent's.
        close(outPipe[0]);
        close(errPipe[0]);
        args.insert(args.begin(), "haulix-levels");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        FILE* out = fdopen(outPipe[1], "w");
        FILE* err = fdopen(errPipe[1], "w");
        const int status = RunLevelTool(int(args.size()), argv.data(), out, err);
        // Closing the streams flushes their buffers into the pipes before the child leaves.
        fclose(out);
        fclose(err);
        // _exit skips the exit handlers and static destructors copied from the test process; the
        // tool's status becomes the child's exit code.
        _exit(status);
    }
    // The parent must close its own write ends: while any copy stays open, read never sees the end
    // of the pipe.
    close(outPipe[1]);
    close(errPipe[1]);
    ToolRun run;
    // Reads the report to its end first, then the complaints.
    for (auto [fd, text] : {std::pair<int, std::string*>{outPipe[0], &run.m_Out},
                            std::pair<int, std::string*>{errPipe[0], &run.m_Err}}) {
        char buffer[4096];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0)
            text->append(buffer, size_t(got));
        close(fd);
    }
    int status = 0;
    // Waits only once both pipes are drained, and reaps the child.
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and counts as -1.
    run.m_nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The tool on a disk where its files cannot grow past fileLimit bytes.
ToolRun RunToolOnAFullDisk(const std::vector<std::string>& args, rlim_t fileLimit)
{
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of killing the
    // child, so the tool lives to report it.
    return RunToolInAChild(args, [fileLimit] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {fileLimit, fileLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
}

// The keeper starts right of the crate and must walk round it (u, l, l, d) before pushing it right
// three times onto the goal: "ulldRRR", 7 moves and 3 pushes, the numbers several tests below
// expect.
const char* const PUSH_RIGHT_THRICE = "1 Walk Around\n"
                                      "#######\n"
                                      "#     #\n"
                                      "# $@ .#\n"
                                      "#     #\n"
                                      "#######\n"
                                      "~\n";

// ---- check ------------------------------------------------------------------------------------

struct CheckCase {
    const char* m_pName;
    std::string m_File;
    std::vector<std::string> m_Options;
    // The exit status the check must give.
    int m_nStatus;
    std::vector<std::string> m_Expected;  // parts of the standard output
};

TEST(LevelToolCheck, ReportsWhatTheGameMakesOfEachLevel)
{
    // 129 rows of 5 cells, one row over 128; row 1 holds the keeper, a crate and a goal, so the
    // size is the only thing wrong.
    std::string tooTall = "1 Tall\n";
    for (int i = 0; i < 129; i++)
        tooTall += i == 1 ? "#@$.#\n" : "#####\n";
    tooTall += "~\n";
    const std::vector<CheckCase> cases = {
        {"good level",
         PUSH_RIGHT_THRICE,
         {},
         0,
         {"block 1 at line 1 (number 1, \"Walk Around\"): kept as level 1 (index 0), 7 by 5 cells, "
          "1 crate",
          ": 1 level kept, 0 left out"}},
        {"crates and goals differ, next level moves up",
         "1\n#####\n#@$$.#\n#####\n~\n2\n#####\n#@$.#\n#####\n~\n",
         {},
         1,
         {"block 1 at line 1 (number 1): left out: 2 crates but 1 goal",
          "block 2 at line 6 (number 2): kept as level 1 (index 0)"}},
        {"larger than the board",
         tooTall,
         {},
         1,
         {"left out: larger than 128 by 128 cells (129 rows, the longest 5 cells)"}},
        {"last terminator without line feed",
         "1\n#####\n#@$.#\n#####\n~",
         {},
         1,
         {"left out: the file ends before its \"~\" line",
          "note: the last line has no line feed, so it is not read: \"~\""}},
        {"unknown characters are warned with line and column",
         "1\n#####\n#@$.#\n#x\t #\n#####\n~\n",
         {},
         0,
         {"  line 4, column 2: Warn: unkown char 120", "  line 4, column 3: Warn: unkown char 9",
          "kept as level 1"}},
        {"no start square",
         "1\n#####\n# $.#\n#####\n~\n",
         {"--solve"},
         1,
         {"  no start square (\"@\"): the keeper cannot move",
          "  not solvable: the level has no start square"}},
        {"not closed by walls: the rectangle's edge holds keeper and crates",
         "1\n#####\n#@$. \n#####\n~\n",
         {"--solve"},
         0,
         {"  solvable: 1 move, 1 push, move-optimal", "1 proven solvable"}},
        {"solvable with --solve",
         PUSH_RIGHT_THRICE,
         {"--solve"},
         0,
         {"  solvable: 7 moves, 3 pushes, move-optimal", "1 proven solvable"}},
        {"unsolvable with --solve",
         "1\n#######\n# $@ .#\n#######\n~\n",
         {"--solve"},
         1,
         {"  not solvable: no solution exists", "0 proven solvable"}},
        {"carriage returns make floor, and are pointed out",
         "1\r\n#####\r\n#@$.#\r\n#####\r\n~\r\n",
         {},
         0,
         {"kept as level 1 (index 0), 6 by 3 cells", "note: the file has CR LF line ends"}},
        {"floor outside the walls",
         "1\n  ###\n###.#\n#@$ #\n#####\n~\n",
         {},
         0,
         {"  2 floor cells outside the walls"}},
        {"no crates",
         "1\n####\n#@ #\n####\n~\n",
         {},
         0,
         {"  no crates: the level is solved at the first move"}},
        {"the common format is read as the game reads it",
         "Title: Set\n\n; First\n####\n#+ #\n#$ #\n#  #\n####\n\n; Broken\n####\n#$.#\n####\n",
         {"--solve"},
         1,
         {"read in the common format of level collections",
          "block 1 at line 4 (number 1, \"First\"): kept as level 1 (index 0)",
          "  solvable: 5 moves, 1 push",
          "block 2 at line 11 (number 2, \"Broken\"): left out: no keeper, or more than one"}},
        {"empty file", "", {}, 1, {": 0 levels kept, 0 left out"}},
        {"unknown characters past ten are counted, not listed",
         "1\n#####\n#@$.#\n#" + std::string(25, 'x') + "#\n#####\n~\n",
         {},
         0,
         {"  line 4, column 11: Warn: unkown char 120\n  and 15 more unknown characters\n"}},
        {"a long last line is quoted in part",
         PUSH_RIGHT_THRICE + std::string(300, 'x'),
         {},
         0,
         {"not read: \"" + std::string(80, 'x') + "... (300 bytes)\"\n"}},
        {"the positions budget of --solve",
         PUSH_RIGHT_THRICE,
         {"--solve", "--positions", "3"},
         1,
         {"  gave up at the positions limit of 3 positions after 3 positions; no solution known"}},
    };
    // Each case gets its own file, with its options between "check" and the path.
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        TempFile file(c.m_File);
        std::vector<std::string> args = {"check"};
        args.insert(args.end(), c.m_Options.begin(), c.m_Options.end());
        args.push_back(file.Path());
        ToolRun run = RunTool(args);
        EXPECT_EQ(run.m_nStatus, c.m_nStatus) << run.m_Out;
        for (const std::string& part : c.m_Expected)
            EXPECT_TRUE(Contains(run.m_Out, part)) << "missing: " << part << "\nin:\n" << run.m_Out;
    }
}

TEST(LevelToolCheck, ConfirmsRecordedSolutionsAsMoveOptimal)
{
    TempFile levels(std::string(PUSH_RIGHT_THRICE) + "2 Two\n#####\n#@$.#\n#####\n~\n");
    // Each case is a solutions file for both levels, in lines "index moves pushes LURD" with the
    // index counted from 0, plus the status it must give and parts of the report.
    const struct {
        const char* m_pName;
        const char* m_pSolutions;
        int m_nStatus;
        std::vector<std::string> m_Expected;
    } cases[] = {
        {"both optimal",
         "# comment\n0 7 3 ulldRRR\n1 1 1 R\n",
         0,
         {"  recorded solution: 7 moves, confirmed move-optimal",
          "  recorded solution: 1 moves, confirmed move-optimal",
          "2 recorded solutions confirmed"}},
        {"a longer one",
         "0 11 3 uullddRRRlR\n1 1 1 R\n",
         1,
         {"  recorded solution: does not solve the level", "1 recorded solution confirmed"}},
        {"a detour",
         "0 11 3 urdlulldRRR\n1 1 1 R\n",
         1,
         {"  recorded solution: 11 moves, but the solver found 7",
          "1 recorded solution confirmed"}},
        {"one missing", "0 7 3 ulldRRR\n", 1, {"  recorded solution: none"}},
    };
    // In "a longer one" the second u of "uullddRRRlR" walks into the top wall, so the line does
    // not solve the level; in "a detour" the 11 moves do solve it but are more than the solver's
    // 7.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_pName);
        TempFile solutions(c.m_pSolutions);
        // --solutions is taken only together with --solve.
        ToolRun run = RunTool({"check", "--solve", "--solutions", solutions.Path(), levels.Path()});
        EXPECT_EQ(run.m_nStatus, c.m_nStatus) << run.m_Out;
        for (const std::string& part : c.m_Expected)
            EXPECT_TRUE(Contains(run.m_Out, part)) << "missing: " << part << "\nin:\n" << run.m_Out;
    }
}

// ---- import -----------------------------------------------------------------------------------

const char* const COMMUNITY_COLLECTION = "Collection: Made for this test\n"
                                         "Author: The Haulix team\n"
                                         "; a comment line before everything\n"
                                         "\n"
                                         "Two Steps\n"
                                         "\n"
                                         "-#####\n"
                                         "-#@$.#\n"
                                         "-#####\n"
                                         "\n"
                                         "Comment:\n"
                                         "A comment block that looks like a title\n"
                                         "Comment-End:\n"
                                         "\n"
                                         "#####\n"
                                         "#+$ #\n"
                                         "#####\n"
                                         "Title: On the Goal\n"
                                         "\n"
                                         "; Ragged\n"
                                         "#####\n"
                                         "#@ $.###\n"
                                         "#___$ .#\n"
                                         "########\n"
                                         "Title: Uneven Rows\n"
                                         "\n"
                                         "lurdLURD\n"
                                         "\n"
                                         "    ####\n"
                                         "    #@ #\n"
                                         "    #$.#\n"
                                         "    ####\n";

TEST(LevelToolImport, WritesCommunityLevelsAsALevelFileTheGameReads)
{
    // Four levels: a "-" outside the walls of the first, "_" inside the third, and a solution line
    // before the last.
    TempFile input(COMMUNITY_COLLECTION);
    TempFile output("");
    ToolRun run = RunTool({"import", "-o", output.Path(), input.Path()});
    ASSERT_EQ(run.m_nStatus, 0) << run.m_Err;
    // The summary goes to the complaints, while standard output carries the levels when there is
    // no -o.
    EXPECT_TRUE(Contains(run.m_Err, "4 levels written, 0 skipped")) << run.m_Err;

    std::ifstream written(output.Path());
    std::stringstream text;
    text << written.rdbuf();
    // Outside the walls is wall, the keeper on a goal stays, a solution line is no title.
    EXPECT_EQ(text.str(), "1 Two Steps\n######\n##@$.#\n######\n~\n"
                          "2 On the Goal\n#####\n#+$ #\n#####\n~\n"
                          "3 Uneven Rows\n########\n#@ $.###\n#   $ .#\n########\n~\n"
                          "4\n########\n#####@ #\n#####$.#\n########\n~\n");

    // The game's reader keeps all four, with the keeper where the collection put him.
    CLevelList* list = ReadLevelFile(output.Path().c_str(), nullptr);
    // Level 0's row "##@$.#" puts the keeper at x 2, y 1; level 3's row "#####@ #" puts him at x
    // 5.
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->m_Levels.size(), 4u);
    EXPECT_EQ(list->m_Levels[0]->m_nNumber, 1);
    EXPECT_EQ(list->m_Levels[0]->m_Title, "Two Steps");
    EXPECT_EQ(list->m_Levels[0]->m_nStartX, 2);
    EXPECT_EQ(list->m_Levels[0]->m_nStartY, 1);
    EXPECT_EQ(list->m_Levels[1]->m_nStartX, 1);
    // The keeper is not kept in the rows: the cell under the "+" of level 1 reads as a plain goal.
    EXPECT_EQ(list->m_Levels[1]->m_Rows[1][1], static_cast<char>(CELL_GOAL));
    EXPECT_EQ(list->m_Levels[2]->m_Rows.size(), 4u);
    EXPECT_EQ(list->m_Levels[3]->m_nStartX, 5);
    // The list ReadLevelFile returns is the test's to delete.
    delete list;
}

TEST(LevelToolImport, SkipsWhatTheGameCannotHoldWithOneLineEach)
{
    // A top row of 129 walls, one wider than 128; five levels follow, each refused for one reason.
    std::string wide(129, '#');
    TempFile input("Too Wide\n" + wide +
                   "\n#@$.#\n\nNo Keeper\n#####\n# $.#\n#####\n\n"
                   "Two Keepers\n#####\n#@$.#\n#@  #\n#####\n\nUneven\n######\n#@$$.#\n######\n"
                   "\n\x1b]0;Escaped\a\n######\n#@$$.#\n######\n");
    ToolRun run = RunTool({"import", input.Path()});
    EXPECT_EQ(run.m_nStatus, 1);  // nothing written
    EXPECT_EQ(run.m_Out, "");
    // A title's control bytes reach no terminal: each is a '?'.
    const char* reasons[] = {"\"Too Wide\": larger than 128 by 128 cells",
                             "\"No Keeper\": no keeper, or more than one",
                             "\"Two Keepers\": no keeper, or more than one",
                             "\"Uneven\": 2 crates but 1 goal",
                             "\"?]0;Escaped?\": 2 crates but 1 goal",
                             "0 levels written, 5 skipped"};
    for (const char* reason : reasons)
        EXPECT_TRUE(Contains(run.m_Err, reason)) << reason << "\n" << run.m_Err;
    // The escape byte of the last title must not reach the complaints at all.
    EXPECT_EQ(run.m_Err.find('\x1b'), std::string::npos);
}

// ---- solve ------------------------------------------------------------------------------------

struct SolveCase {
    const char* m_pName;
    std::string m_Level;  // rows, without number line and terminator
    int m_nMoves;
    int m_nPushes;
};

TEST(LevelToolSolve, ProvesTheFewestMovesOnLevelsKnownByHand)
{
    const std::vector<SolveCase> cases = {
        {"one push", "#####\n#@$.#\n#####\n", 1, 1},
        {"walk around the crate first", "#######\n#     #\n# $@ .#\n#     #\n#######\n", 7, 3},
        {"order of crates matters", "########\n#@$ .  #\n#  $ . #\n########\n", 6, 4},
        {"crate already on its goal, another to place", "######\n#@$.*#\n######\n", 1, 1},
    };
    for (const SolveCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        // A number line and a "~" terminator around the rows make a level file of one level titled
        // "Hand".
        TempFile file("1 Hand\n" + c.m_Level + "~\n");
        ToolRun run = RunTool({"solve", file.Path(), "1"});
        EXPECT_EQ(run.m_nStatus, 0) << run.m_Out << run.m_Err;
        char expected[96];
        // "move" or "moves", "push" or "pushes" by count: "1 move, 1 push" for the first case, "7
        // moves, 3 pushes" for the walk around.
        snprintf(expected, sizeof(expected), "level 1 \"Hand\": %d %s, %d %s, move-optimal",
                 c.m_nMoves, c.m_nMoves == 1 ? "move" : "moves", c.m_nPushes,
                 c.m_nPushes == 1 ? "push" : "pushes");
        EXPECT_TRUE(Contains(run.m_Out, expected)) << run.m_Out;
        // The printed solution is the second line; it must solve the level in the game.
        std::string solution = run.m_Out.substr(run.m_Out.find('\n') + 1);
        solution = solution.substr(0, solution.find('\n'));
        // One letter per step, so its length is the move count.
        EXPECT_EQ(int(solution.size()), c.m_nMoves);
        // The solver's answer, played by the game's rules, must end solved.
        ToolRun replay = RunTool({"replay", file.Path(), "1", solution});
        EXPECT_EQ(replay.m_nStatus, 0) << replay.m_Out;
    }
}

// A wide room with eight crates: proving anything about it takes far more than a few megabytes.
std::string WideRoom(const std::string& numberLine)
{
    // 22 cells by 12 rows: crates at x 3, 7, 11 and 15 in room rows 2 and 5 make eight, and the
    // bottom row has eight goals at x 1 to 8 with the keeper at x 10.
    std::string room = numberLine + "\n######################\n";
    for (int y = 0; y < 10; y++) {
        std::string row = "#                    #";
        if (y == 2 || y == 5) {
            for (int x = 3; x < 19; x += 4)
                row[x] = '$';
        }
        if (y == 9)
            row = "#........ @         #";
        room += row + "\n";
    }
    return room + "######################\n~\n";
}

TEST(LevelToolSolve, SaysWhenThereIsNoSolutionAndWhenItGivesUp)
{
    // The keeper starts right of the crate in a one-row corridor, so he can only push it left,
    // away from the goal.
    TempFile unsolvable("1\n#######\n# $@ .#\n#######\n~\n");
    ToolRun run = RunTool({"solve", unsolvable.Path()});
    EXPECT_EQ(run.m_nStatus, 1);
    EXPECT_TRUE(Contains(run.m_Out, "level 1: not solvable: no solution exists (all "))
        << run.m_Out;

    // The crate starts in the top-left corner, where no push can move it.
    TempFile cornered("1\n#####\n#$ .#\n# @ #\n#####\n~\n");
    run = RunTool({"solve", cornered.Path()});
    EXPECT_EQ(run.m_nStatus, 1);
    EXPECT_TRUE(Contains(run.m_Out,
                         "level 1: not solvable: no solution exists (not every crate can "
                         "reach a goal of its own)"))
        << run.m_Out;

    TempFile big(WideRoom("1"));
    // The proof alone within a budget of 1 MB, which this room outgrows.
    run = RunTool({"solve", "--optimal", "--memory", "1", big.Path()});
    EXPECT_EQ(run.m_nStatus, 1);
    EXPECT_TRUE(Contains(run.m_Out, "gave up at the memory limit of 1 MB after")) << run.m_Out;
    EXPECT_TRUE(Contains(run.m_Out, "no solution known")) << run.m_Out;

    // --fast looks for no proof: no budget stopped one.
    TempFile easy(PUSH_RIGHT_THRICE);
    run = RunTool({"solve", "--fast", easy.Path()});
    EXPECT_EQ(run.m_nStatus, 0);
    EXPECT_TRUE(Contains(run.m_Out, "(--fast looks for no proof)")) << run.m_Out;
    // With --fast the report names no budget at all.
    EXPECT_FALSE(Contains(run.m_Out, "limit")) << run.m_Out;
}

// A machine with less memory than the budget: the search of that level ends with "out of memory"
// and the next level is solved, one level at a time or side by side. Left out under
// AddressSanitizer, which needs the address space that the limit takes away.
TEST(LevelToolSolve, RunningOutOfMemoryEndsOnlyThatLevel)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address space limit and AddressSanitizer do not go together";
#endif
    std::string easy = PUSH_RIGHT_THRICE;
    // The first byte of "1 Walk Around" becomes 2, so the easy level follows the room as level 2.
    easy[0] = '2';
    TempFile file(WideRoom("1 Room") + easy);
    // Every budget is 0, so the only limit is the address space set in the child.
    const std::vector<std::string> budgets = {"--memory", "0", "--time", "0", "--positions", "0"};
    struct {
        std::vector<std::string> m_Command;
        const char* m_pOutOfMemory;
        const char* m_pSolved;
        int m_nStatus;
    } cases[] = {
        {{"solve", "--optimal", "--jobs", "1"},
         "level 1 \"Room\": not solved: out of memory",
         "level 2 \"Walk Around\": 7 moves",
         TOOL_PROBLEM},
        {{"solve", "--optimal", "--jobs", "2"},
         "level 1 \"Room\": not solved: out of memory",
         "level 2 \"Walk Around\": 7 moves",
         TOOL_PROBLEM},
        // The fast search's solution stays the answer when its proof runs out.
        {{"solve", "--jobs", "2"},
         "not proven move-optimal (the proof ran out of memory: the machine had less than",
         "level 2 \"Walk Around\": 7 moves",
         TOOL_OK},
        {{"check", "--solve", "--optimal", "--jobs", "2"},
         "(make them \"#\")\n  not solved: out of memory",
         "kept as level 2 (index 1), 7 by 5 cells, 1 crate\n  solvable: 7 moves",
         TOOL_PROBLEM},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.m_Command;
        args.insert(args.end(), budgets.begin(), budgets.end());
        args.push_back(file.Path());
        SCOPED_TRACE(c.m_pOutOfMemory);
        ToolRun run = RunToolInAChild(args, [] {
            // What the process holds now, and 64 MB more.
            std::ifstream status("/proc/self/status");
            std::string line;
            rlim_t bytes = 0;
            while (std::getline(status, line))
                if (line.compare(0, 7, "VmSize:") == 0)
                    bytes = rlim_t(std::stoull(line.substr(7))) * 1024;
            // 64 << 20 is 67108864 bytes above what the child holds now, all the room the searches
            // get.
            struct rlimit limit = {bytes + (64 << 20), bytes + (64 << 20)};
            setrlimit(RLIMIT_AS, &limit);
        });
        // With --optimal the unsolved room makes the status TOOL_PROBLEM; without it the fast
        // search's solution stands and the status is TOOL_OK.
        EXPECT_EQ(run.m_nStatus, c.m_nStatus) << run.m_Out << run.m_Err;
        EXPECT_TRUE(Contains(run.m_Out, c.m_pOutOfMemory)) << run.m_Out;
        EXPECT_TRUE(Contains(run.m_Out, c.m_pSolved)) << run.m_Out;
    }
}

// Levels solved side by side are reported as one at a time reports them, in the file's order:
// the first, the slowest, holds back the quick ones after it. Only the seconds may differ.
TEST(LevelToolSolve, SideBySideTheReportIsThatOfOneAtATime)
{
    // Level 1 is the slow room, level 2 a corridor with no solution, levels 3 to 6 copies of the
    // walk around.
    std::string levels = WideRoom("1 Room") + "2 Stuck\n#######\n# $@ .#\n#######\n~\n";
    for (int number = 3; number <= 6; number++) {
        std::string easy = PUSH_RIGHT_THRICE;
        // A single digit, enough for numbers up to 9.
        easy[0] = char('0' + number);
        levels += easy;
    }
    TempFile file(levels);
    // Strips the seconds, the one part that depends on the machine: ", 0.42 s)" becomes ")".
    const std::regex seconds(", [0-9]+\\.[0-9]+ s\\)");
    for (const char* command : {"solve", "check"}) {
        // A budget in positions gives each level the same answer however the jobs share the
        // processors.
        std::vector<std::string> args = {command, "--positions", "20000", file.Path()};
        if (strcmp(command, "check") == 0)
            args.insert(args.begin() + 1, "--solve");
        std::string reports[3];
        int statuses[3];
        for (int jobs = 1; jobs <= 3; jobs++) {
            std::vector<std::string> withJobs = args;
            // --jobs goes right after the command as well: "check --jobs 2 --solve --positions
            // 20000 FILE".
            withJobs.insert(withJobs.begin() + 1, {"--jobs", std::to_string(jobs)});
            const ToolRun run = RunTool(withJobs);
            reports[jobs - 1] = std::regex_replace(run.m_Out, seconds, ")");
            statuses[jobs - 1] = run.m_nStatus;
        }
        SCOPED_TRACE(command);
        // With one job the room stops at 20000 positions and the corridor is proven unsolvable, so
        // the status is TOOL_PROBLEM.
        EXPECT_TRUE(Contains(reports[0], "the proof stopped at the positions limit of 20000"))
            << reports[0];
        EXPECT_TRUE(Contains(reports[0], "no solution exists")) << reports[0];
        EXPECT_EQ(statuses[0], TOOL_PROBLEM);
        for (int jobs = 2; jobs <= 3; jobs++) {
            // Two or three jobs must give the report and status of one, byte for byte.
            EXPECT_EQ(reports[jobs - 1], reports[0]) << jobs << " jobs";
            EXPECT_EQ(statuses[jobs - 1], statuses[0]) << jobs << " jobs";
        }
    }
}

// ---- replay -----------------------------------------------------------------------------------

TEST(LevelToolReplay, PlaysThroughTheGamesMove)
{
    TempFile file(PUSH_RIGHT_THRICE);
    struct {
        const char* m_pName;
        const char* m_pLurd;
        int m_nStatus;
        const char* m_pExpected;
    } cases[] = {
        {"good", "ulldRRR", 0, "level 1 \"Walk Around\": 7 moves, 3 pushes, solved\n"},
        {"good, walking on after solving", "ulldRRRl", 0,
         "level 1 \"Walk Around\": 8 moves, 3 pushes, solved (solved at move 7)\n"},
        {"short", "ulldRR", 1, "level 1 \"Walk Around\": 6 moves, 2 pushes, not solved\n"},
        {"illegal: into a wall", "uu", 1,
         "level 1 \"Walk Around\": step 2 'u' is refused; before it: 1 move, 0 pushes, not "
         "solved\n"},
        {"illegal: push after solving", "ulldRRRR", 1,
         "level 1 \"Walk Around\": step 8 'R' is refused; before it: 7 moves, 3 pushes, solved\n"},
        {"push written as a move", "lr", 1,
         "level 1 \"Walk Around\": step 1 'l' pushes a crate but is written as a move; after it: "
         "1 move, 1 push, not solved\n"},
        {"move written as a push", "U", 1,
         "level 1 \"Walk Around\": step 1 'U' is written as a push but pushes nothing; after it: "
         "1 move, 0 pushes, not solved\n"},
        {"blanks are ignored", "ull dRRR", 0,
         "level 1 \"Walk Around\": 7 moves, 3 pushes, solved\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_pName);
        // The cases show that a refused step is not counted ("before it"), a step of the wrong
        // case is played and counted ("after it"), and a walk after solving still counts as a
        // move.
        ToolRun run = RunTool({"replay", file.Path(), "1", c.m_pLurd});
        EXPECT_EQ(run.m_nStatus, c.m_nStatus);
        EXPECT_EQ(run.m_Out, c.m_pExpected);
    }
}

// ---- arguments and files ----------------------------------------------------------------------

TEST(LevelToolArguments, BadArgumentsAndUnreadableFilesExitWithTwo)
{
    // A path in a folder that does not exist.
    TempFile file(PUSH_RIGHT_THRICE);
    const std::string missing = "/nonexistent/haulix/levels.txt";
    struct {
        const char* m_pName;
        std::vector<std::string> m_Args;
        const char* m_pMessage;
    } cases[] = {
        {"no command", {}, "usage: haulix-levels check"},
        {"unknown command", {"fix", file.Path()}, "haulix-levels: unknown command fix"},
        {"check without file", {"check"}, "check needs a file"},
        {"check unknown option",
         {"check", "--fast-please", file.Path()},
         "unknown option --fast-please"},
        {"check unreadable", {"check", missing}, "cannot open /nonexistent/haulix/levels.txt"},
        {"check a folder", {"check", "/tmp"}, "cannot open /tmp: not a regular file"},
        {"import nothing", {"import"}, "import needs at least one file"},
        {"import unreadable", {"import", file.Path(), missing}, "cannot open /nonexistent"},
        {"import unwritable",
         {"import", "-o", "/nonexistent/out.txt", file.Path()},
         "cannot write"},
        {"solve unreadable", {"solve", missing}, "cannot open /nonexistent"},
        {"solve level zero", {"solve", file.Path(), "0"}, "bad level number 0"},
        {"solve level beyond", {"solve", file.Path(), "2"}, "has 1 level; there is no level 2"},
        {"solve bad time", {"solve", "--time", "soon", file.Path()}, "bad value for --time: soon"},
        {"solve time missing", {"solve", file.Path(), "--time"}, "--time needs a value"},
        {"solve bad memory",
         {"solve", "--memory", "-1", file.Path()},
         "bad value for --memory: -1"},
        {"solve no jobs", {"solve", "--jobs", "0", file.Path()}, "bad value for --jobs: 0"},
        {"check jobs in part",
         {"check", "--solve", "--jobs", "1.5", file.Path()},
         "bad value for --jobs: 1.5 (a whole number from 1 to 1024)"},
        {"solve too many jobs", {"solve", "--jobs", "1025", file.Path()}, "--jobs: 1025"},
        {"solve jobs missing", {"solve", file.Path(), "--jobs"}, "--jobs needs a value"},
        {"solve part of a position",
         {"solve", "--positions", "1.5", file.Path()},
         "bad value for --positions: 1.5"},
        {"check solutions without solve",
         {"check", "--solutions", file.Path(), file.Path()},
         "--solutions goes with --solve"},
        {"replay too few", {"replay", file.Path(), "1"}, "replay takes a file, a level number"},
        {"replay bad letter", {"replay", file.Path(), "1", "ulx"}, "'x' is not a LURD letter"},
        {"replay bad number", {"replay", file.Path(), "one", "u"}, "bad level number one"},
        {"replay unreadable", {"replay", missing, "1", "u"}, "cannot open /nonexistent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_pName);
        ToolRun run = RunTool(c.m_Args);
        // Each case ends with TOOL_USAGE and says why among the complaints.
        EXPECT_EQ(run.m_nStatus, TOOL_USAGE);
        EXPECT_TRUE(Contains(run.m_Err, c.m_pMessage)) << run.m_Err;
        // Nothing reaches standard output.
        EXPECT_EQ(run.m_Out, "");
    }
}

// A file the reader refuses is named with why by every command that reads it; a file whose lines
// end with carriage returns alone is read as the game reads it, in either format.
TEST(LevelToolArguments, RefusedFilesSayWhyAndCarriageReturnFilesAreRead)
{
    // A 5000-byte row passes the reader's 4096-byte line cap; each command that reads the file
    // must name the line and the cap.
    TempFile longLine("1\n" + std::string(5000, '#') + "\n~\n");
    const std::string why = "cannot read " + longLine.Path() + ": line 2 is longer than 4096 bytes";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"check", longLine.Path()},
                                                 {"solve", longLine.Path()},
                                                 {"replay", longLine.Path(), "1", "r"}}) {
        SCOPED_TRACE(args[0]);
        ToolRun run = RunTool(args);
        EXPECT_EQ(run.m_nStatus, TOOL_USAGE);
        EXPECT_TRUE(Contains(run.m_Err, why)) << run.m_Err;
    }

    std::string mac = PUSH_RIGHT_THRICE;
    // Every line feed becomes a carriage return, so nothing else ends a line.
    std::replace(mac.begin(), mac.end(), '\n', '\r');
    for (const std::string& text : {mac, std::string("; Walk\r#####\r#@$.#\r#####\r")}) {
        TempFile file(text);
        ToolRun run = RunTool({"check", file.Path()});
        EXPECT_EQ(run.m_nStatus, TOOL_OK) << run.m_Out << run.m_Err;
        EXPECT_TRUE(Contains(run.m_Out, ": 1 level kept, 0 left out")) << run.m_Out;
        // Unlike CR LF files, which the check notes, lone carriage returns are read without a
        // note.
        EXPECT_FALSE(Contains(run.m_Out, "note:")) << run.m_Out;
    }
}

// Every file the tool writes is replaced whole or not at all: it is never one of the files read
// (by any name), and a write that fails (a full disk) leaves the old file as it was and says so.
TEST(LevelToolImport, WrittenFilesAreReplacedWholeAndNeverOneOfTheInputs)
{
    // Forty levels in each format, so writing them goes past the small file limits of the
    // full-disk cases below.
    std::string collection;
    for (int i = 0; i < 40; ++i)
        collection += "; Level " + std::to_string(i) + "\n#######\n#@ $ .#\n#######\n\n";
    std::string levelFile;
    for (int i = 0; i < 40; ++i)
        levelFile += std::to_string(i + 1) + "\n#######\n#@ $ .#\n#######\n~\n";
    // lurd holds one line of 10 bytes; adding a line takes it past the 12 bytes its case allows.
    TempFile common(collection), levels(levelFile), lurd("0 3 1 rRR\n"), other(collection);
    // A symbolic link to levels and a hard link to common: second names by which an output can
    // meet an input.
    const std::string linked = levels.Path() + ".link", hard = common.Path() + ".hard";
    ASSERT_EQ(symlink(levels.Path().c_str(), linked.c_str()), 0);
    ASSERT_EQ(link(common.Path().c_str(), hard.c_str()), 0);

    struct Case {
        const char* name;
        std::vector<std::string> args;
        rlim_t fileLimit;  // 0: none
        std::string file;  // that must be left as it was
        std::string message;
    } cases[] = {
        {"import a file into itself",
         {"import", "-o", common.Path(), common.Path()},
         0,
         common.Path(),
         "is also read as"},
        {"import into another name of an input",
         {"import", "-o", hard, other.Path(), common.Path()},
         0,
         common.Path(),
         "is also read as"},
        {"append a file to itself through a link",
         {"import", "--append", linked, levels.Path()},
         0,
         levels.Path(),
         "is also read as"},
        {"solutions written into the level file",
         {"solve", "--append-lurd", linked, levels.Path(), "1"},
         0,
         levels.Path(),
         "is also read as"},
        {"import over a file on a full disk",
         {"import", "-o", levels.Path(), common.Path()},
         1000,
         levels.Path(),
         "cannot write " + levels.Path()},
        {"append on a full disk",
         {"import", "--append", levels.Path(), common.Path()},
         levelFile.size() + 100,
         levels.Path(),
         "cannot write " + levels.Path()},
        {"solutions appended on a full disk",
         {"solve", "--append-lurd", lurd.Path(), levels.Path(), "1"},
         12,
         lurd.Path(),
         "cannot write " + lurd.Path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Slurp(c.file);
        // A file limit needs a child of its own; otherwise the tool runs in this process.
        ToolRun run = c.fileLimit ? RunToolOnAFullDisk(c.args, c.fileLimit) : RunTool(c.args);
        EXPECT_EQ(run.m_nStatus, TOOL_USAGE);
        EXPECT_TRUE(Contains(run.m_Err, c.message)) << run.m_Err;
        // A refused or failed write leaves the file byte for byte as it was.
        EXPECT_EQ(Slurp(c.file), before);
    }
    unlink(linked.c_str());
    // Once the links are gone, ls of the written files' names with any suffix must find nothing
    // and exit 2, which system gives as 512.
    unlink(hard.c_str());
    // Nothing is left beside the files written.
    EXPECT_EQ(system(("ls " + levels.Path() + ".* " + lurd.Path() + ".* 2>/dev/null").c_str()), 512)
        << "a temporary file is left";
}

// A report that cannot be written (/dev/full) is a failure that the tool says, whatever the
// command.
TEST(LevelToolArguments, AReportThatCannotBeWrittenExitsWithTwo)
{
    TempFile file(PUSH_RIGHT_THRICE);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"check", file.Path()},
                                                 {"check", "--solve", file.Path()},
                                                 {"solve", file.Path()},
                                                 {"replay", file.Path(), "1", "llRR"},
                                                 {"--help"}}) {
        SCOPED_TRACE(args[0]);
        // Writes to /dev/full fail with ENOSPC; as the given output, RunTool does not read it
        // back.
        FILE* full = fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        ToolRun run = RunTool(args, full);
        // The stream given to RunTool is closed here, by the caller.
        fclose(full);
        EXPECT_EQ(run.m_nStatus, TOOL_USAGE);
        EXPECT_TRUE(Contains(run.m_Err, "cannot write the output: No space left on device"))
            << run.m_Err;
    }
}

// The usage text ends its last line, so that nothing printed after it runs on.
TEST(LevelToolArguments, UsageEndsWithALineFeed)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"fix"}, {"solve", "--time"}}) {
        ToolRun run = RunTool(args);
        ASSERT_FALSE(run.m_Err.empty());
        EXPECT_EQ(run.m_Err.back(), '\n');
        // "usage:" must start a line: its position equals one past the last line feed before it,
        // or 0 (npos plus 1) when it opens the text.
        EXPECT_EQ(run.m_Err.find("usage:"), run.m_Err.rfind('\n', run.m_Err.find("usage:")) + 1)
            << "the usage starts a line of its own: " << run.m_Err;
    }
    // --help puts the usage on standard output, also ended by a line feed.
    EXPECT_EQ(RunTool({"--help"}).m_Out.back(), '\n');
}

// ---- the option table and the documents -------------------------------------------------------

std::vector<std::string> LinesOf(const std::string& text)
{
    // getline drops each line feed; a last line without one is still returned.
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// A manual page's line as text: font escapes gone, "\-" a hyphen, blanks collapsed.
std::string Deroff(std::string line)
{
    // Removes the three-character font escapes, so "\fB\-\-time\fR" becomes "--time" once the "\-"
    // pass has run.
    for (const char* escape : {"\\fB", "\\fI", "\\fR", "\\fP"})
        for (size_t at; (at = line.find(escape)) != std::string::npos;)
            line.erase(at, 3);
    // Erases the backslash of each "\-", leaving the hyphen.
    for (size_t at; (at = line.find("\\-")) != std::string::npos;)
        line.erase(at, 1);
    std::string text;
    // Drops a blank at the start and any blank right after another.
    for (char c : line)
        if (!(c == ' ' && (text.empty() || text.back() == ' ')))
            text += c;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The lines of a manual page section, as text (requests such as ".B" keep their argument).
std::vector<std::string> ManualSection(const std::string& page, const std::string& name)
{
    std::vector<std::string> lines;
    bool in = false;
    for (std::string line : LinesOf(page)) {
        // ".SH " starts a section; only the lines of the named one are kept, never the ".SH" line
        // itself.
        if (line.rfind(".SH ", 0) == 0) {
            in = line == ".SH " + name;
            continue;
        }
        if (in)
            lines.push_back(Deroff(line));
    }
    return lines;
}

// "-o OUTPUT, --output OUTPUT" with ", " as separator: the value follows both names here, where
// the usage gives "-o, --output OUTPUT".
std::string OptionHeader(const ToolOption& option, const char* separator)
{
    std::string header = option.m_pName;
    if (option.m_pValue)
        header += std::string(" ") + option.m_pValue;
    if (option.m_pAlias)
        header += separator + std::string(option.m_pAlias) +
                  (option.m_pValue ? std::string(" ") + option.m_pValue : "");
    return header;
}

// Every option of the table is taken by the commands it names and refused by the others.
TEST(LevelToolOptions, EachCommandTakesTheOptionsOfTheTable)
{
    TempFile levels(PUSH_RIGHT_THRICE), common("; Hall\n#####\n#@$.#\n#####\n");
    TempFile collection("; Hall\n#####\n#@$.#\n#####\nSolution\nR\n");
    // lurd is empty, so --append-lurd writes there and the solutions file that --solutions reads
    // stays as it is.
    TempFile solutions("0 7 3 lurRRR\n"), lurd(""), output("");
    // A progress store there to read: a file the store makes when it opens one.
    const std::string store = output.Path() + ".db";
    // The store must exist before any command reads it; its import must succeed.
    ASSERT_EQ(RunTool({"solutions", "import", "--store", store, collection.Path()}).m_nStatus, 0);
    // The argument given for each value name of the table.
    const std::string values[][2] = {{"CPU-SECONDS", "5"},
                                     {"COUNT", "1000"},
                                     {"MB", "64"},
                                     {"JOBS", "2"},
                                     {"LURDFILE", solutions.Path()},
                                     {"OUTPUT", output.Path()},
                                     {"LEVELFILE", levels.Path()},
                                     {"STORE", store}};
    for (const ToolOption& option : TOOL_OPTIONS) {
        std::set<std::string> takers;
        const std::string list = option.m_pCommands;
        // Splits "check, solve" (12 bytes): at 0, end 5 gives "check"; at 7, end 12 gives "solve";
        // then at is 14 and the loop ends.
        for (size_t at = 0, end; at <= list.size(); at = end + 2) {
            end = std::min(list.find(", ", at), list.size());
            takers.insert(list.substr(at, end - at));
        }
        for (const ToolCommand& command : TOOL_COMMANDS) {
            const std::string name = command.m_pName;
            if (name == "replay")
                continue;  // takes no option at all
            SCOPED_TRACE(name + " " + option.m_pName);
            std::vector<std::string> args;
            // "solutions export" becomes two arguments.
            std::istringstream words(name);
            for (std::string word; words >> word;)
                args.push_back(word);
            args.push_back(option.m_pName);
            if (option.m_pValue) {
                for (const auto& value : values)
                    if (value[0] == option.m_pValue)
                        args.push_back(strcmp(option.m_pName, "--append-lurd") == 0 ? lurd.Path()
                                                                                    : value[1]);
            }
            // --solutions is taken only with --solve, added after it.
            if (strcmp(option.m_pName, "--solutions") == 0)
                args.push_back("--solve");
            // The solutions commands always get a store here, so none opens the game's default
            // store.
            if (name.rfind("solutions", 0) == 0 && strcmp(option.m_pName, "--store") != 0) {
                args.push_back("--store");
                args.push_back(store);
            }
            // Each command gets a file it reads: import the common collection, solutions import
            // the collection with a solution line, the others the level file.
            args.push_back(name == "import"             ? common.Path()
                           : name == "solutions import" ? collection.Path()
                                                        : levels.Path());
            const bool taken = takers.count(name) != 0;
            const ToolRun run = RunTool(args);
            // "unknown option" must appear exactly when the table says the command does not take
            // the option.
            EXPECT_EQ(Contains(run.m_Err, "unknown option"), !taken) << run.m_Err;
            if (taken) {
                // A taken option must not end in a usage error.
                EXPECT_NE(run.m_nStatus, TOOL_USAGE) << run.m_Err;
            }
        }
    }
    // Removes the store and any -wal and -shm files beside it.
    for (const char* suffix : {"", "-wal", "-shm"})
        unlink((store + suffix).c_str());
}

// The manual page and docs/LEVELS.md give the commands as the usage does, and every option of the
// table, with its commands and what it does; neither names an option the tool does not take.
TEST(LevelToolOptions, TheManualPageAndTheLevelsGuideAgreeWithTheTable)
{
    const std::string page = Slurp(HAULIX_SOURCE_DIR "/packaging/haulix-levels.1");
    const std::string guide = Slurp(HAULIX_SOURCE_DIR "/docs/LEVELS.md");
    const std::string usage = RunTool({"--help"}).m_Out;

    // Rebuilds the SYNOPSIS: each ".B" line starts a new line with its argument, other requests
    // end a line, and plain text joins the line after a blank.
    std::string synopsis;
    for (const std::string& line : ManualSection(page, "SYNOPSIS"))
        synopsis += line.rfind(".B ", 0) == 0 ? "\n" + line.substr(3)
                    : line[0] == '.'          ? "\n"
                                              : " " + line;
    for (const ToolCommand& command : TOOL_COMMANDS) {
        SCOPED_TRACE(command.m_pName);
        const std::string line =
            std::string("haulix-levels ") + command.m_pName + " " + command.m_pSynopsis;
        // The line feeds on both sides make the whole line match, not part of one.
        EXPECT_TRUE(Contains(synopsis + "\n", "\n" + line + "\n")) << synopsis;
        EXPECT_TRUE(Contains(usage, line + "\n")) << usage;
        // The guide gives each command a "### " heading with its synopsis.
        EXPECT_TRUE(Contains(guide, std::string("\n### ") + command.m_pName + " " +
                                        command.m_pSynopsis + "\n"));
    }

    // The defaults that the table tells are the tool's own.
    std::map<std::string, std::string> help;
    for (const ToolOption& option : TOOL_OPTIONS)
        help[option.m_pName] = option.m_pHelp;
    // The numbers in the help come from the constants: "1000000 for check", "60 for solve", "by
    // default 1024".
    EXPECT_TRUE(Contains(help["--positions"], std::to_string(CHECK_POSITIONS) + " for check"));
    EXPECT_TRUE(Contains(help["--time"], std::to_string(int(SOLVE_SECONDS)) + " for solve"));
    EXPECT_TRUE(Contains(help["--memory"], "by default " + std::to_string(int(DEFAULT_MEGABYTES))));

    // The OPTIONS items: a header line after ".TP", then "(commands) help".
    std::vector<std::string> items, expected;
    const std::vector<std::string> options = ManualSection(page, "OPTIONS");
    // i + 2 < size leaves room for the header and the help after each ".TP".
    for (size_t i = 0; i + 2 < options.size(); ++i)
        if (options[i] == ".TP")
            items.push_back(options[i + 1] + " | " + options[i + 2]);
    for (const ToolOption& option : TOOL_OPTIONS)
        expected.push_back(OptionHeader(option, ", ") + " | (" + option.m_pCommands + ") " +
                           option.m_pHelp);
    // --help comes last in the page and is not in the table.
    expected.push_back("--help | print the usage and exit");
    // The same items in the same order as the table.
    EXPECT_EQ(items, expected);

    // The guide's table of options.
    std::vector<std::string> rows, tableRows;
    bool inTable = false;
    for (const std::string& line : LinesOf(guide)) {
        // The table starts at its header row; rows begin with "| `", the "|---" rule is passed
        // over, and any other line ends the table.
        if (line == "| option | commands | what it does |")
            inTable = true;
        else if (inTable && line.rfind("| `", 0) == 0)
            rows.push_back(line);
        else if (inTable && line.rfind("|---", 0) != 0)
            inTable = false;
    }
    for (const ToolOption& option : TOOL_OPTIONS) {
        // "`-o OUTPUT`, `--output OUTPUT`" in the guide.
        std::string header = "`" + OptionHeader(option, "`, `") + "`";
        tableRows.push_back("| " + header + " | " + option.m_pCommands + " | " + option.m_pHelp +
                            " |");
    }
    EXPECT_EQ(rows, tableRows);

    // No other option anywhere in the page or in the guide's part on the tool.
    std::set<std::string> known = {"--help"};
    for (const ToolOption& option : TOOL_OPTIONS) {
        known.insert(option.m_pName);
        if (option.m_pAlias)
            known.insert(option.m_pAlias);
    }
    // The guide from its "## haulix-levels" heading to its end.
    const std::string toolPart = guide.substr(guide.find("\n## haulix-levels"));
    std::string pageText;
    for (const std::string& line : LinesOf(page))
        pageText += Deroff(line) + "\n";
    for (const std::string& text : {pageText, toolPart, usage}) {
        // A "-" after a letter, digit or "-" is inside a word, such as "CPU-SECONDS",
        // "haulix-levels" or the second dash of "--", and is skipped.
        for (size_t at = 0; (at = text.find("-", at)) != std::string::npos; ++at) {
            if (at > 0 &&
                (isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '-'))
                continue;
            size_t end = at + 1;
            if (end < text.size() && text[end] == '-')
                ++end;
            // One or two dashes must be followed by a lowercase letter, so "-1" and a lone "--"
            // are no option.
            if (end >= text.size() || !islower(static_cast<unsigned char>(text[end])))
                continue;
            // The name runs over lowercase letters and dashes: "--append-lurd LURDFILE" gives
            // "--append-lurd".
            while (end < text.size() &&
                   (islower(static_cast<unsigned char>(text[end])) || text[end] == '-'))
                ++end;
            const std::string name = text.substr(at, end - at);
            EXPECT_TRUE(known.count(name)) << "not an option of the tool: " << name;
        }
    }
}

// ---- the shipped level set --------------------------------------------------------------------

TEST(LevelToolImport, AppendsNumberedOnAndSolveAppendsTheSolutionsLine)
{
    TempFile levels(PUSH_RIGHT_THRICE);
    TempFile input("; Added\n#####\n#@$.#\n#####\n");
    // The added level is numbered 2, on from the file's last.
    ToolRun run = RunTool({"import", "--append", levels.Path(), input.Path()});
    ASSERT_EQ(run.m_nStatus, 0) << run.m_Err;
    std::ifstream written(levels.Path());
    std::stringstream text;
    text << written.rdbuf();
    EXPECT_EQ(text.str(), std::string(PUSH_RIGHT_THRICE) + "2 Added\n#####\n#@$.#\n#####\n~\n");

    TempFile lurd("0 7 3 lurd\n");
    // Solving level 2 adds its line, with index 1, after the line already there.
    ToolRun solve = RunTool({"solve", "--append-lurd", lurd.Path(), levels.Path(), "2"});
    ASSERT_EQ(solve.m_nStatus, 0) << solve.m_Out << solve.m_Err;
    std::ifstream solutions(lurd.Path());
    std::stringstream lines;
    lines << solutions.rdbuf();
    // "1 1 1 R": index 1, one move, one push.
    EXPECT_EQ(lines.str(), "0 7 3 lurd\n1 1 1 R\n");

    TempFile common("; Not a level file\n#####\n#@$.#\n#####\n");
    // A file in the common format is not a level file to append to, and status 2 results.
    EXPECT_EQ(RunTool({"import", "--append", common.Path(), input.Path()}).m_nStatus, 2);
}

TEST(ShippedLevels, EveryLevelIsKeptTitledAndSolvedByItsSolution)
{
    const std::string levels = std::string(HAULIX_SOURCE_DIR) + "/data/haulix/levels/default.txt";
    const std::string solutions =
        std::string(HAULIX_SOURCE_DIR) + "/data/haulix/levels/default.lurd";

    // The shipped file must check with status 0, no warning and no open outline.
    ToolRun check = RunTool({"check", levels});
    EXPECT_EQ(check.m_nStatus, 0) << check.m_Out;
    EXPECT_FALSE(Contains(check.m_Out, "Warn")) << check.m_Out;
    EXPECT_FALSE(Contains(check.m_Out, "not closed")) << check.m_Out;

    CLevelList* list = ReadLevelFile(levels.c_str(), nullptr);
    ASSERT_NE(list, nullptr);
    const int count = int(list->m_Levels.size());
    // At least 60 levels.
    EXPECT_GE(count, 60);
    for (int i = 0; i < count; i++) {
        // Numbers run 1, 2, 3 with no gap.
        EXPECT_EQ(list->m_Levels[i]->m_nNumber, i + 1);
        // A titled level shows as (number N, " in the report; one without a title lacks the quote.
        EXPECT_TRUE(Contains(check.m_Out, "(number " + std::to_string(i + 1) + ", \""))
            << "level " << i + 1 << " has no title";
    }
    delete list;
    // The replay of every shipped solution is tests/haulix/test_shipped_levels.cpp.
    EXPECT_FALSE(Contains(check.m_Out, "floor cell")) << check.m_Out;
    EXPECT_FALSE(Contains(check.m_Out, "no crates")) << check.m_Out;
}

}  // namespace

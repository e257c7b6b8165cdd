// Tests of haulix-levels solutions: the store's best solutions of a level set written as a
// collection in the common format with "Solution" sections, and read back in, each played by the
// game's rules, levels found by their boards whatever the file.
#include "TestTool.h"
#include "core/LevelSets.h"
#include "store/LevelKey.h"
#include "store/ProgressStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Three levels: a crate one push from its goal, one two pushes from it, and one nobody solved.
const char LEVELS[] = "1 Short\n#####\n#@$.#\n#####\n~\n"
                      "2 Room\n######\n#    #\n#@$ .#\n#    #\n######\n~\n"
                      "3 Unsolved\n#######\n#@ $ .#\n#######\n~\n";

// Fixture giving each test a fresh temporary folder holding the three-level file, with a store
// path under it; the constructor creates nothing at that path.
class SolutionsTool : public ::testing::Test {
protected:
    SolutionsTool()
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern has to be a writable array
        // rather than a string literal.
        char pattern[] = "/tmp/haulix-solutions-XXXXXX";
        m_Folder = mkdtemp(pattern);
        m_Store = m_Folder + "/progress.db";
        // Written here so that Level(), which rereads this file, and every run of the tool see the
        // same boards to identify levels by.
        m_Levels = Write("levels.txt", LEVELS);
    }
    // Removes the whole folder with its stores and exported files; the (void)! drops system's
    // result, so a failed removal does not end the test.
    ~SolutionsTool() override { (void)!system(("rm -rf '" + m_Folder + "'").c_str()); }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = m_Folder + "/" + name;
        // The ofstream is a temporary, so it is flushed and closed at the end of this statement
        // and the file is complete before its path is returned; binary mode keeps "\r\n" and "\n"
        // as written, which the lurd test relies on.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::string Read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Runs "solutions SUBCOMMAND --store STORE ARGS...".
    ToolRun Run(const std::string& subcommand, std::vector<std::string> args,
                const std::string& store = "")
    {
        // The subcommand and --store go before the caller's arguments, so options such as --pushes
        // or -o in args follow them; an empty store means the fixture's own.
        args.insert(args.begin(),
                    {"solutions", subcommand, "--store", store.empty() ? m_Store : store});
        return RunTool(args);
    }

    // The identity of the level at index of the test's level file.
    CLevelId Level(int index)
    {
        // Each call rereads the level file; the list is owned here and freed on return, after
        // IdentifyLevel has taken the identity from the board at index, which must be 0 to 2 for
        // this file.
        std::unique_ptr<CLevelList> list(ReadAnyLevelFile(m_Levels.c_str(), nullptr, nullptr));
        return IdentifyLevel(*list->m_Levels[index]);
    }

    // Fills the test's store: the short level solved once, the room three times.
    void StoreSolutions()
    {
        CProgressStore store;
        ASSERT_TRUE(store.Open(m_Store));
        ASSERT_TRUE(store.AddSolution(Level(0), "R", nullptr));
        // The room's three solutions differ so that the two orders pick different bests: "RR" has
        // the fewest moves (2), "rrrrrrrR" the fewest pushes (1, against 2 for the others).
        ASSERT_TRUE(store.AddSolution(Level(1), "udRR", nullptr));
        ASSERT_TRUE(store.AddSolution(Level(1), "RR", nullptr));
        ASSERT_TRUE(store.AddSolution(Level(1), "rrrrrrrR", nullptr));  // the store plays nothing
        // An old record's solution has no letters to write.
        ASSERT_TRUE(store.ImportLegacyRecord("key", "2.9.", {{2, Level(2)}}, nullptr));
    }

    // Made by mkdtemp; every file the tests write or read lies under it.
    std::string m_Folder;
    std::string m_Store;
    std::string m_Levels;
};

// The export goes to standard output with the level file's name as the collection's title, levels
// in file order, and a Solution section only under levels with letters in the store.
TEST_F(SolutionsTool, ExportWritesTheSetWithEachSolvedLevelsBestAsASolutionSection)
{
    StoreSolutions();
    // The room's section, by the order asked for.
    auto expected = [](const std::string& room) {
        return "Title: levels.txt\n"
               "\n"
               "#####\n#@$.#\n#####\n"
               "Title: Short\n"
               "Solution (moves 1, pushes 1)\n"
               "R\n"
               "\n"
               "######\n#    #\n#@$ .#\n#    #\n######\n"
               "Title: Room\n" +
               room +
               "\n"
               "#######\n#@ $ .#\n#######\n"
               "Title: Unsolved\n";
    };
    // Each case pairs the export options with the Solution section expected under the room; with
    // no option the fewest-moves solution is written.
    struct Case {
        std::vector<std::string> options;
        const char* room;
    } cases[] = {{{}, "Solution (moves 2, pushes 2)\nRR\n"},
                 {{"--pushes"}, "Solution (moves 8, pushes 1)\nrrrrrrrR\n"}};
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(m_Levels);
        const ToolRun run = Run("export", args);
        EXPECT_EQ(run.m_nStatus, TOOL_OK) << run.m_Err;
        EXPECT_EQ(run.m_Out, expected(c.room));
        // The unsolved level is written without a section, so 3 levels but 2 with a solution; the
        // legacy record of the third level adds none.
        EXPECT_EQ(run.m_Err, "3 levels written, 2 with a solution, 0 skipped\n");
    }

    // The game's reader takes the file as it is, without a word to say about it.
    const std::string exported = m_Folder + "/exported.sok";
    // With -o the collection goes to the named file instead of standard output, so the game's
    // check command can read it.
    ASSERT_EQ(Run("export", {"-o", exported, m_Levels}).m_nStatus, TOOL_OK);
    const ToolRun check = RunTool({"check", exported});
    EXPECT_EQ(check.m_nStatus, TOOL_OK) << check.m_Out;
    std::istringstream lines(check.m_Out);
    // Every line of the check's report must be a "block " line or one of the two summary lines;
    // any other line, such as a complaint about the file, fails here and is printed.
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("block ", 0) == 0 ||
                    line == exported + ": read in the common format of level collections, as "
                                       "the game reads it" ||
                    line == exported + ": 3 levels kept, 0 left out")
            << line;
    // The room must come through as the second level with its title, showing that the Solution
    // lines after the first board did not shift the numbering.
    EXPECT_NE(check.m_Out.find("(number 2, \"Room\"): kept as level 2"), std::string::npos);
}

TEST_F(SolutionsTool, ExportThenImportGivesANewStoreTheSameBestSolutions)
{
    StoreSolutions();
    // A store of valid solutions alone: import plays each.
    const std::string valid = m_Folder + "/valid.db";
    {
        CProgressStore store;
        ASSERT_TRUE(store.Open(valid));
        ASSERT_TRUE(store.AddSolution(Level(0), "R", nullptr));
        ASSERT_TRUE(store.AddSolution(Level(1), "udRR", nullptr));
        ASSERT_TRUE(store.AddSolution(Level(1), "urRdR", nullptr));
    }
    const std::string exported = m_Folder + "/exported.xsb";
    // Exported from the valid store with one best per solved level: "R" for the short level, and
    // "udRR" (4 moves) over "urRdR" (5 moves) for the room.
    ASSERT_EQ(Run("export", {"-o", exported, m_Levels}, valid).m_nStatus, TOOL_OK);
    const std::string fresh = m_Folder + "/fresh.db";
    ToolRun run = Run("import", {exported}, fresh);
    EXPECT_EQ(run.m_nStatus, TOOL_OK) << run.m_Err;
    // Two sections, so two stored; the second import finds both already there, so importing the
    // same file again adds nothing.
    EXPECT_EQ(run.m_Out, "2 stored, 0 already there, 0 refused\n");
    run = Run("import", {exported}, fresh);
    EXPECT_EQ(run.m_Out, "0 stored, 2 already there, 0 refused\n");

    CProgressStore before, after;
    ASSERT_TRUE(before.Open(valid));
    ASSERT_TRUE(after.Open(fresh));
    // Index 2 is solved in neither store, so for it the loop checks that import did not mark it
    // solved.
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        CSolution movesBefore, pushesBefore, movesAfter, pushesAfter;
        bool solvedBefore = false, solvedAfter = false;
        // Only the fewest-moves bests are compared; the pushes bests are loaded but not checked.
        ASSERT_TRUE(before.LoadBest(Level(index), &movesBefore, &pushesBefore, &solvedBefore));
        ASSERT_TRUE(after.LoadBest(Level(index), &movesAfter, &pushesAfter, &solvedAfter));
        EXPECT_EQ(solvedAfter, solvedBefore);
        EXPECT_EQ(movesAfter.m_Lurd, movesBefore.m_Lurd);
        EXPECT_EQ(movesAfter.m_nMoves, movesBefore.m_nMoves);
        EXPECT_EQ(movesAfter.m_nPushes, movesBefore.m_nPushes);
    }
}

TEST_F(SolutionsTool, ImportRefusesEachSolutionThatDoesNotSolveItsLevelWithItsLine)
{
    // The trailing numbers are the file's line numbers, the ones the refusals below cite; the
    // boards match those of the fixture's file, so Short and Room are found as its levels 1 and 2.
    const std::string file = Write("mixed.txt", "; Short\n"         // 1
                                                "#####\n"           // 2
                                                "#@$.#\n"           // 3
                                                "#####\n"           // 4
                                                "Solution\n"        // 5
                                                "R\n"               // 6
                                                "Solution: L\n"     // 7
                                                "Solution: r\n"     // 8
                                                "Solution: Rl\n"    // 9
                                                "Solution: 2(R\n"   // 10
                                                "\n"                // 11
                                                "; Room\n"          // 12
                                                "######\n"          // 13
                                                "#    #\n"          // 14
                                                "#@$ .#\n"          // 15
                                                "#    #\n"          // 16
                                                "######\n"          // 17
                                                "Solution (1/1)\n"  // 18
                                                "R\n"               // 19
                                                "Solution\n"        // 20
                                                "uRR\n"             // 21
                                                "\n"                // 22
                                                "; Uneven\n"        // 23
                                                "#####\n"           // 24
                                                "#@$ #\n"           // 25
                                                "#####\n"           // 26
                                                "Solution: R\n");   // 27
    const ToolRun run = Run("import", {file});
    EXPECT_EQ(run.m_nStatus, TOOL_PROBLEM);
    EXPECT_EQ(run.m_Err,
              file + ":7: refused: step 1 'L' is refused\n" + file +
                  ":8: refused: step 1 'r' pushes a crate but is written as a move\n" + file +
                  ":9: refused: it goes on after the level is solved at move 1\n" + file +
                  ":10: refused: the moves do not read: a \"(\" without its \")\"\n" + file +
                  ":18: refused: it does not end with the level solved\n" + file +
                  ":20: refused: step 2 'R' is written as a push but pushes nothing\n" + file +
                  ":27: refused: its level is left out (haulix-levels check tells why)\n");
    // Seven refusals, one per cited line, give TOOL_PROBLEM even though one solution was stored.
    EXPECT_EQ(run.m_Out, "1 stored, 0 already there, 7 refused\n");

    CProgressStore store;
    ASSERT_TRUE(store.Open(m_Store));
    std::vector<CSolution> solutions;
    ASSERT_TRUE(store.LoadSolutions(Level(0), &solutions));
    ASSERT_EQ(solutions.size(), 1u);
    EXPECT_EQ(solutions[0].m_Lurd, "R");
    // Both room solutions were refused, so the room has none in the store.
    ASSERT_TRUE(store.LoadSolutions(Level(1), &solutions));
    EXPECT_TRUE(solutions.empty());
}

TEST_F(SolutionsTool, ImportStillTakesASolutionsFileBesideItsLevelFile)
{
    // The first number of each line is a 0-based index into the level file given beside it: 0 is
    // Short, 1 is Room.
    const std::string lurd = Write("levels.lurd", "# a comment\n"
                                                  "0 1 1 R\n"
                                                  "1 4 2 udRR\r\n"
                                                  "1 4 2 udRR\n"
                                                  "1 3 2 RRl\n"
                                                  "1 5 2 udRR\n"
                                                  "7 1 1 R\n"
                                                  "solution R\n");
    const ToolRun run = Run("import", {m_Levels, lurd});
    EXPECT_EQ(run.m_nStatus, TOOL_PROBLEM);
    EXPECT_EQ(run.m_Err, lurd + ":5: refused: it goes on after the level is solved at move 2\n" +
                             lurd + ":6: refused: it plays 4 moves and 2 pushes, not 5 and 2\n" +
                             lurd + ":7: refused: no level of index 7\n" + lurd +
                             ":8: refused: not \"<index> <moves> <pushes> <solution>\"\n");
    EXPECT_EQ(run.m_Out, "2 stored, 1 already there, 4 refused\n");
}

TEST_F(SolutionsTool, ALevelTheCommonFormatCannotHoldIsSkippedAndSaid)
{
    StoreSolutions();
    // A row of floor alone would end the board there; a level without its keeper is left out.
    const std::string levels = Write("odd.txt", "1 Gap\n#####\n#@$.#\n\n#####\n~\n"
                                                "2 Nobody\n#####\n# $.#\n#####\n~\n"
                                                "3 Fine\n#####\n#@$.#\n#####\n~\n");
    const ToolRun run = Run("export", {levels});
    // Skipping a level still writes the others, but the status is TOOL_PROBLEM.
    EXPECT_EQ(run.m_nStatus, TOOL_PROBLEM);
    EXPECT_EQ(run.m_Err,
              levels + ": level 1 \"Gap\": its board cannot be written in the common format\n" +
                  levels +
                  ": level 2 \"Nobody\": its board cannot be written in the common format\n"
                  "1 level written, 1 with a solution, 2 skipped\n");
    // "Fine" has Short's board, so Short's stored "R" is written under it although its file and
    // title differ; the two skipped levels do not stop it.
    EXPECT_NE(run.m_Out.find("Title: Fine\nSolution (moves 1, pushes 1)\nR\n"), std::string::npos);
}

// Each case runs the tool directly, so that missing or misplaced arguments can be tried; each must
// end with TOOL_USAGE and a message containing its complaint.
TEST_F(SolutionsTool, BadArgumentsAndFilesExitWithTwo)
{
    StoreSolutions();
    struct Case {
        std::vector<std::string> args;
        std::string complaint;
    } cases[] = {
        {{"solutions"}, "solutions needs export or import"},
        {{"solutions", "copy", m_Levels}, "unknown solutions command copy"},
        {{"solutions", "export", "--store", m_Store}, "solutions export takes one level file"},
        {{"solutions", "import", "--store", m_Store, m_Levels, m_Levels, m_Levels},
         "solutions import takes a collection, or a level file and its solutions file"},
        {{"solutions", "export", "--fast", m_Levels}, "unknown option --fast"},
        {{"solutions", "import", "--pushes", m_Levels}, "unknown option --pushes"},
        {{"solutions", "import", "-o", m_Levels, m_Levels}, "unknown option -o"},
        {{"solutions", "export", "--store"}, "--store needs a file"},
        {{"solutions", "export", "--store", m_Folder + "/none.db", m_Levels},
         "no progress store at"},
        {{"solutions", "export", "--store", m_Store, m_Folder + "/none.txt"}, "cannot read"},
        {{"solutions", "import", "--store", m_Store, m_Levels, m_Folder + "/none.lurd"},
         "cannot open"},
        {{"solutions", "import", "--store", m_Store, m_Levels},
         "is a level file in the game's format, without solutions"},
        {{"solutions", "export", "--store", m_Store, "-o", m_Levels, m_Levels}, "is also read as"},
        {{"solutions", "export", "--store", m_Store, "-o", m_Store, m_Levels}, "is also read as"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.m_nStatus, TOOL_USAGE) << c.complaint;
        EXPECT_NE(run.m_Err.find(c.complaint), std::string::npos) << run.m_Err;
    }
    // The cases whose -o names the level file itself are refused before anything is written, so
    // the file still holds LEVELS.
    EXPECT_EQ(Read(m_Levels), LEVELS) << "a refused output leaves the file as it was";
}

}  // namespace

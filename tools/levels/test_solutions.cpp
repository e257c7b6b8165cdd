// Tests of haulix-levels solutions: export of the store's best solutions of a level file, found by
// board whatever the file is called, and import of a solutions file, each line played by the rules.
#include "LevelTool.h"
#include "Solutions.h"
#include "store/LevelKey.h"
#include "core/LevelSets.h"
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

// Two levels: a crate one push from its goal, and one two pushes from it.
const char LEVELS[] = "1 Short\n#####\n#@$.#\n#####\n~\n"
                      "2 Room\n######\n#    #\n#@$ .#\n#    #\n######\n~\n";
// The same boards in the common format, in another order, under other titles.
const char SAME_LEVELS_COMMON[] = "; Other\n\n######\n#    #\n#@$ .#\n#    #\n######\n\n"
                                  "; Again\n\n#####\n#@$.#\n#####\n";

class SolutionsTool : public ::testing::Test {
protected:
    SolutionsTool()
    {
        char pattern[] = "/tmp/haulix-solutions-XXXXXX";
        m_Folder = mkdtemp(pattern);
        m_Store = m_Folder + "/progress.db";
    }
    ~SolutionsTool() override { (void)!system(("rm -rf '" + m_Folder + "'").c_str()); }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = m_Folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Runs "solutions ARGS..." with the test's store; *out and *err get what it wrote.
    int Run(std::vector<std::string> args, std::string* out, std::string* err = nullptr)
    {
        std::vector<std::string> words = {"solutions", args[0], "--store", m_Store};
        words.insert(words.end(), args.begin() + 1, args.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(&word[0]);
        FILE* outFile = tmpfile();
        FILE* errFile = tmpfile();
        const int status =
            RunSolutions(static_cast<int>(argv.size()), argv.data(), outFile, errFile);
        *out = ReadBack(outFile);
        const std::string errText = ReadBack(errFile);
        if (err)
            *err = errText;
        return status;
    }

    static std::string ReadBack(FILE* file)
    {
        std::string text;
        rewind(file);
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        fclose(file);
        return text;
    }

    // The identity of level index of a level file's text.
    CLevelId Level(const std::string& file, int index)
    {
        std::unique_ptr<CLevelList> list(ReadAnyLevelFile(file.c_str(), nullptr, nullptr));
        return IdentifyLevel(*list->m_Levels[index]);
    }

    std::string m_Folder;
    std::string m_Store;
};

// The lines of text that are not comments.
std::vector<std::string> SolutionLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

}  // namespace

TEST_F(SolutionsTool, ExportWritesEachSolvedLevelsBestFoundByItsBoard)
{
    const std::string levels = Write("levels.txt", LEVELS);
    {
        CProgressStore store;
        ASSERT_TRUE(store.Open(m_Store));
        const CLevelId room = Level(levels, 1);
        ASSERT_TRUE(store.AddSolution(room, "udRR", nullptr));
        ASSERT_TRUE(store.AddSolution(room, "RR", nullptr));
        ASSERT_TRUE(store.AddSolution(room, "rrrrrrrR", nullptr));  // the store plays nothing
        // An old record's solution has no letters to write.
        ASSERT_TRUE(store.ImportLegacyRecord("key", "0.1.", {{0, Level(levels, 0)}}, nullptr));
    }
    // Renamed, reordered, retitled and in the other format: the same levels.
    const std::string moved = Write("moved.xsb", SAME_LEVELS_COMMON);
    std::string out;
    ASSERT_EQ(Run({"export", moved}, &out), TOOL_OK);
    EXPECT_EQ(SolutionLines(out), std::vector<std::string>{"0 2 2 RR"}) << out;
    ASSERT_EQ(Run({"export", "--pushes", moved}, &out), TOOL_OK);
    EXPECT_EQ(SolutionLines(out), std::vector<std::string>{"0 8 1 rrrrrrrR"}) << out;
}

TEST_F(SolutionsTool, ImportStoresWhatPlaysToTheEndAndSaysWhyTheRestIsRefused)
{
    const std::string levels = Write("levels.txt", LEVELS);
    const std::string lurd = Write("levels.lurd", "# a comment\n"
                                                  "0 1 1 R\n"
                                                  "1 4 2 udRR\r\n"
                                                  "1 4 2 udRR\n"
                                                  "1 1 1 R\n"
                                                  "1 3 2 RRl\n"
                                                  "1 2 2 RRR\n"
                                                  "1 5 2 udRR\n"
                                                  "7 1 1 R\n"
                                                  "solution R\n");
    std::string out, err;
    EXPECT_EQ(Run({"import", levels, lurd}, &out, &err), TOOL_PROBLEM) << err;
    EXPECT_NE(out.find("line 5: refused: it does not end with the level solved"), std::string::npos)
        << out;
    EXPECT_NE(out.find("line 6: refused: it does not end with the level solved"),
              std::string::npos);
    EXPECT_NE(out.find("line 7: refused: step 3 is refused"), std::string::npos);
    EXPECT_NE(out.find("line 8: refused: it plays 4 moves and 2 pushes, not 5 and 2"),
              std::string::npos);
    EXPECT_NE(out.find("line 9: refused: the file has no level of index 7"), std::string::npos);
    EXPECT_NE(out.find("line 10: refused: not"), std::string::npos);
    EXPECT_NE(out.find("2 stored, 1 already there, 6 refused"), std::string::npos) << out;

    // What went in comes out again, from the same boards in another file.
    const std::string moved = Write("moved.xsb", SAME_LEVELS_COMMON);
    ASSERT_EQ(Run({"export", moved}, &out), TOOL_OK);
    EXPECT_EQ(SolutionLines(out), (std::vector<std::string>{"0 4 2 udRR", "1 1 1 R"})) << out;
}

TEST_F(SolutionsTool, BadArgumentsAndMissingFilesExitWithTwo)
{
    const std::string levels = Write("levels.txt", LEVELS);
    struct Case {
        std::vector<std::string> args;
        const char* complaint;
    };
    const Case cases[] = {
        {{"copy", levels}, "unknown solutions command copy"},
        {{"export"}, "export takes one level file"},
        {{"import", levels}, "import takes a level file and a solutions file"},
        {{"export", "--fast", levels}, "unknown option --fast"},
        {{"export", levels}, "no progress store at"},
        {{"import", levels, m_Folder + "/none.lurd"}, "cannot read"},
        {{"export", m_Folder + "/none.txt"}, "cannot read"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(Run(c.args, &out, &err), TOOL_USAGE) << c.complaint;
        EXPECT_NE(err.find(c.complaint), std::string::npos) << err;
    }
}

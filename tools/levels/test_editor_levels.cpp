// What the level editor writes, `haulix-levels check` reads without a warning: each level the
// editor's checks call fine, alone or appended to a collection, is kept and warned about in no way;
// the faults the checks name are those the tool leaves out or warns about.
#include "TestTool.h"
#include "core/LevelEditor.h"
#include "core/LevelSave.h"
#include "solver/LevelChecks.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The lines of a check report that say something is wrong: every line under a block is indented.
std::vector<std::string> Warnings(const std::string& report)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < report.size()) {
        size_t end = report.find('\n', start);
        if (end == std::string::npos)
            end = report.size();
        const std::string line = report.substr(start, end - start);
        if (line.compare(0, 2, "  ") == 0 || line.find("left out:") != std::string::npos)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

struct Board {
    const char* m_pName;
    std::vector<std::string> m_Rows;
};

const Board BOARDS[] = {
    {"the smallest", {"#####", "#@$.#", "#####"}},
    {"keeper on a goal, crate on a goal", {" ####", "##-.#", "#+$$#", "#-*-#", "#####"}},
    {"a room the keeper cannot reach", {"#######", "#@$.#-#", "#######"}},
    {"a ragged outline", {"  ####", "###-.#", "#@-$-#", "#----#", "######"}},
    {"thick walls", {"########", "########", "##@$-.##", "########", "########"}},
    {"no keeper", {"#####", "#-$.#", "#####"}},
    {"more crates than goals", {"######", "#@$$.#", "######"}},
    {"no crates", {"####", "#@-#", "####"}},
    {"open", {"#####", "#@$.-", "#####"}},
    {"floor outside", {"#####", "#@$.#", "#####", "  -"}},
    {"an empty row", {"#####", "#@$.#", "#####", "", "#####"}},
};

std::string TempFolder()
{
    char name[] = "/tmp/haulix_editor_XXXXXX";
    EXPECT_NE(mkdtemp(name), nullptr);
    return name;
}

TEST(EditorLevels, FineLevelsPassCheckAndTheOthersDoNot)
{
    const std::string folder = TempFolder();
    int n = 0;
    for (const Board& board : BOARDS) {
        CLevelEditor editor;
        DrawLevel(&editor, board.m_Rows);
        editor.SetTitle(board.m_pName);
        const bool fine = CheckLevel(editor).Fine();
        EXPECT_EQ(fine, n < 5) << board.m_pName;
        const std::string path = folder + "/" + std::to_string(n++) + ".txt";
        FILE* file = fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        fputs(editor.CommonText().c_str(), file);
        fclose(file);
        const ToolRun check = RunTool({"check", path});
        const bool clean = check.m_nStatus == 0 && Warnings(check.m_Out).empty();
        if (fine) {
            EXPECT_TRUE(clean) << board.m_pName << "\n" << check.m_Out;
        }
        // The faults the tool itself sees; the others read back as another level, which the
        // save refuses (tests/core/test_level_save.cpp).
        const ELevelFault fault = CheckLevel(editor).m_eFault;
        if (fault == LEVEL_NO_KEEPER || fault == LEVEL_CRATES_GOALS || fault == LEVEL_NO_CRATES) {
            EXPECT_FALSE(clean) << board.m_pName << "\n" << check.m_Out;
        }
        unlink(path.c_str());
    }
    rmdir(folder.c_str());
}

TEST(EditorLevels, CollectionSavedByTheEditorPassesCheck)
{
    const std::string folder = TempFolder();
    CSavedLevel saved;
    std::string why, path;
    for (const Board& board : BOARDS) {
        CLevelEditor editor;
        DrawLevel(&editor, board.m_Rows);
        editor.SetTitle(board.m_pName);
        if (!CheckLevel(editor).Fine())
            continue;
        const bool ok = path.empty() ? SaveLevelToNewFile(&editor, folder, &saved, &why)
                                     : AppendLevelToFile(&editor, path, &saved, &why);
        ASSERT_TRUE(ok) << board.m_pName << ": " << why;
        path = saved.m_Path;
    }
    const ToolRun check = RunTool({"check", path});
    EXPECT_EQ(check.m_nStatus, 0) << check.m_Out;
    EXPECT_TRUE(Warnings(check.m_Out).empty()) << check.m_Out;
    EXPECT_NE(check.m_Out.find("5 levels kept, 0 left out\n"), std::string::npos) << check.m_Out;
    unlink(path.c_str());
    rmdir(folder.c_str());
}

}  // namespace

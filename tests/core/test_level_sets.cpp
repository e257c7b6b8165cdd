// Level sets beyond the shipped one: either format from a file, the files of a folder, the
// player's folder and the record key of a set.
#include "core/LevelSets.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

TEST(LevelSets, EitherFormatIsRead)
{
    TempDir dir;
    WriteFile("game.txt", "1 Hall\n#####\n#@$.#\n#####\n~\n");
    WriteFile("common.xsb", "Title: My Set\n\n; One\n#####\n#+$ #\n#####\n");
    // The title starts as "x" so that the next check shows that reading a game-format file sets
    // the title to an empty string rather than leaving it alone.
    std::string title = "x";
    std::unique_ptr<CLevelList> game(ReadAnyLevelFile("game.txt", nullptr, &title));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_Levels.size(), 1u);
    EXPECT_EQ(title, "");
    std::unique_ptr<CLevelList> common(ReadAnyLevelFile("common.xsb", nullptr, &title));
    ASSERT_NE(common, nullptr);
    ASSERT_EQ(common->m_Levels.size(), 1u);
    EXPECT_EQ(common->m_Levels[0]->m_Title, "One");
    EXPECT_EQ(title, "My Set");
    EXPECT_EQ(ReadAnyLevelFile("missing.txt", nullptr, &title), nullptr);
    mkdir("folder.txt", 0700);
    EXPECT_EQ(ReadAnyLevelFile("folder.txt", nullptr, &title), nullptr);
    ASSERT_EQ(mkfifo("fifo.xsb", 0600), 0);  // refused at once, never waited on
    EXPECT_EQ(ReadAnyLevelFile("fifo.xsb", nullptr, &title), nullptr);
}

namespace {

// Collects each refusal as one "path: why" line. A null path is written as "(null)", so a missing
// name still shows up in the comparison.
class RefusalLog : public CLevelReadObserver {
public:
    void OnFileRefused(const char* path, const char* why) override
    {
        m_Lines.push_back(std::string(path ? path : "(null)") + ": " + why);
    }
    std::vector<std::string> m_Lines;
};

}  // namespace

// A file of another set is named by the player, in a folder or on the command line: whatever keeps
// it from being read is said, in one line with why, in either format and with any line ends.
TEST(LevelSets, EveryFileThatCannotBeReadIsNamedWithWhy)
{
    TempDir dir;
    mkdir("folder.txt", 0700);
    ASSERT_EQ(mkfifo("fifo.xsb", 0600), 0);
    // A link that points to itself gives the system's error for too many levels of links.
    ASSERT_EQ(symlink("loop.txt", "loop.txt"), 0);
    WriteFile("long.txt", "1\n" + std::string(MAX_LEVEL_LINE_BYTES + 1, '#') + "\n~\n");
    struct Case {
        const char* path;
        const char* line;
    } cases[] = {
        {"missing.txt", "missing.txt: No such file or directory"},
        {"loop.txt", "loop.txt: Too many levels of symbolic links"},
        {"folder.txt", "folder.txt: not a regular file"},
        {"fifo.xsb", "fifo.xsb: not a regular file"},
        {"long.txt", "long.txt: line 2 is longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RefusalLog log;
        EXPECT_EQ(ReadAnyLevelFile(c.path, &log, nullptr), nullptr);
        // Each refusal must be reported exactly once, and as that single line.
        EXPECT_EQ(log.m_Lines, std::vector<std::string>{c.line});
    }

    // Lines ended by a lone carriage return must be read in both formats, giving one level and no
    // refusal.
    for (const char* text : {"1\r#####\r#@$.#\r#####\r~\r", "#####\r#@$.#\r#####\r"}) {
        WriteFile("mac.txt", text);
        RefusalLog log;
        std::unique_ptr<CLevelList> list(ReadAnyLevelFile("mac.txt", &log, nullptr));
        ASSERT_NE(list, nullptr) << text;
        EXPECT_EQ(list->m_Levels.size(), 1u) << text;
        EXPECT_TRUE(log.m_Lines.empty());
    }
}

// A key is a fixed prefix followed by the file's base name, with the folder dropped. The names
// below hold characters that the key must not contain, and "a b" and "a_b" must not map to the
// same key.
TEST(LevelSets, RecordKeysAreSafeAndOnePerName)
{
    struct Case {
        const char* path;
        const char* key;
    } cases[] = {
        {"/a/b/Holland.xsb", "Haulix1.00-Levels-Holland.xsb"},
        {"levels/my-set_2.txt", "Haulix1.00-Levels-my-set_2.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelSetRecordKey(c.path), c.key);
    std::set<std::string> keys;
    for (const char* name : {"a b.txt", "a_b.txt", "a=b.txt", "a\nb.txt", "a\xc3\xa9.txt"}) {
        const std::string key = LevelSetRecordKey(std::string("/x/") + name);
        EXPECT_EQ(key.find_first_of("= \n\r"), std::string::npos) << key;
        keys.insert(key);
    }
    // Five distinct names must give five distinct keys.
    EXPECT_EQ(keys.size(), 5u);
}

// Level files are chosen by the .txt, .xsb or .sok extension, in any case. Hidden files, other
// extensions and a folder named like a level file are skipped without a line.
TEST(LevelSets, FolderListsLevelFilesByName)
{
    TempDir dir;
    mkdir("levels", 0700);
    for (const char* name : {"b.xsb", "a.txt", "c.SOK", "notes.md", "default.lurd", ".hidden.txt"})
        WriteFile(std::string("levels/") + name, "x");
    mkdir("levels/sub.txt", 0700);
    // Entries of a level file's name that cannot be read are left out, each with a line.
    ASSERT_EQ(mkfifo("levels/fifo.xsb", 0600), 0);
    ASSERT_EQ(symlink("gone", "levels/gone.txt"), 0);
    // The link is followed to /dev/null, which is a device and so not a regular file.
    ASSERT_EQ(symlink("/dev/null", "levels/null.sok"), 0);
    RefusalLog log;
    EXPECT_EQ(ListLevelFiles("levels", &log),
              (std::vector<std::string>{"levels/a.txt", "levels/b.xsb", "levels/c.SOK"}));
    EXPECT_EQ(log.m_Lines, (std::vector<std::string>{
                               "levels/fifo.xsb: not a regular file",
                               "levels/gone.txt: No such file or directory",
                               "levels/null.sok: not a regular file",
                           }));
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(ListLevelFiles("no-such-folder", &log).empty());
}

namespace {

// Restores an environment variable at the end of a test.
class SavedVariable {
public:
    // Records whether the variable was set, so that a variable that was unset is unset again
    // rather than left set to an empty string.
    explicit SavedVariable(const char* name) : m_Name(name)
    {
        const char* value = getenv(name);
        m_bSet = value != nullptr;
        m_Value = value ? value : "";
    }
    ~SavedVariable()
    {
        if (m_bSet)
            setenv(m_Name.c_str(), m_Value.c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }

private:
    std::string m_Name;
    std::string m_Value;
    bool m_bSet;
};

}  // namespace

TEST(LevelSets, UserFolderFollowsTheEnvironment)
{
    // These are declared first, so their destructors restore the environment even when an ASSERT
    // ends the test early.
    SavedVariable savedHome("HOME"), savedData("XDG_DATA_HOME");
    TempDir dir;
    const std::string home = dir.Path();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    EXPECT_EQ(UserLevelFolder(), home + "/data/haulix/levels");
    // A relative XDG_DATA_HOME is ignored in the same way as an unset one, and the folder falls
    // back to HOME/.local/share.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(UserLevelFolder(), home + "/.local/share/haulix/levels");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserLevelFolder(), home + "/.local/share/haulix/levels");
    // All the missing folders of the path are created in one call.
    EXPECT_TRUE(MakeFolders(UserLevelFolder()));
    struct stat info;
    ASSERT_EQ(stat(UserLevelFolder().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    WriteFile("file", "x");
    // Creation fails when a part of the path is a regular file.
    EXPECT_FALSE(MakeFolders(home + "/file/levels"));
}

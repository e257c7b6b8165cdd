// LoadLevels: the game item reading its level file and starting its first level.
#include "support/BoardFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// A missing file, an empty one and one whose levels are all dropped must fail alike: no list kept,
// no levels counted, no level started.
TEST(LoadLevels, FileWithoutLevelsBehavesLikeMissingFile)
{
    TempDir dir;
    struct Case {
        const char* name;
        const char* content;  // null: no file at all
    } cases[] = {
        {"MissingFile", nullptr},
        {"EmptyFile", ""},
        {"OnlyDroppedLevels", "1\n$\n~\n2\n#\n"},
    };
    // Each case writes or removes the same levels.txt before loading, so no case reads the file
    // left by the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.content)
            WriteFile("levels.txt", c.content);
        else
            remove("levels.txt");
        TestGame game(LevelFileText{""});
        EXPECT_FALSE(game->LoadLevels("levels.txt"));
        EXPECT_EQ(game->Levels().List(), nullptr);
        EXPECT_EQ(game->GetLevelCount(), 0);
        // -1 means no level was started.
        EXPECT_EQ(game->GetLevel(), -1);
    }
}

TEST(LoadLevels, StartsTheFirstLevelAndKeepsTheList)
{
    TempDir dir;
    // Two levels of one row each; loading must start the first.
    WriteFile("levels.txt", "1\n#@$.#\n~\n2\n#.$@#\n~\n");
    TestGame game(LevelFileText{""});
    ASSERT_TRUE(game->LoadLevels("levels.txt"));
    ASSERT_EQ(game->GetLevelCount(), 2);
    EXPECT_EQ(game->GetLevel(), 0);
    EXPECT_EQ(game.Board(), "#@$.#\n");
}

// The game registry.
#include "shell/GameRegistry.h"
#include "toolkit/Item.h"
#include "support/TestSupport.h"
#include <gtest/gtest.h>

namespace {

// Counts calls of CreateCounted; the test resets it before creating, so the count covers only its
// own CreateGame calls.
int g_Created = 0;
CmzItem* CreateCounted()
{
    ++g_Created;
    return new CmzItem;
}
// A factory that creates nothing, registered second under the same class name, so a null result
// would show that the second entry was used.
CmzItem* CreateOther() { return nullptr; }

TEST(GameRegistry, RegisterCopiesTheStrings)
{
    CGameRegistry registry;
    char name[] = "CGame";
    registry.Register(name, "Game", "1.00", "Title", CreateCounted);
    // Changing the caller's buffer after Register must not change the entry, which still reads
    // CGame.
    name[0] = 'X';
    ASSERT_EQ(registry.GetCount(), 1);
    GameEntry entry = registry.GetEntry(0);
    EXPECT_STREQ(entry.m_pClassName, "CGame");
    EXPECT_STREQ(entry.m_pGameName, "Game");
    EXPECT_STREQ(entry.m_pVersion, "1.00");
    EXPECT_STREQ(entry.m_pTitle, "Title");
}

TEST(GameRegistry, CreateGameUsesTheFirstMatchAndNullOtherwise)
{
    CGameRegistry registry;
    registry.Register("CGame", "A", "1", "A", CreateCounted);
    registry.Register("CGame", "B", "1", "B", CreateOther);
    g_Created = 0;
    CmzItem* first = registry.CreateGame("CGame");
    CmzItem* second = registry.CreateGame("CGame");
    // Both calls reached CreateCounted, the first entry's factory, and each gave a new item.
    EXPECT_EQ(g_Created, 2);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(first, second);
    delete first;
    delete second;
    EXPECT_EQ(registry.CreateGame("CNone"), nullptr);
    // Index 1 is the entry with CreateOther, whose null comes straight through.
    EXPECT_EQ(registry.CreateGameByIndex(1), nullptr);
}

TEST(GameRegistry, UnregisterReleasesStringsButKeepsTheEntry)
{
    CGameRegistry registry;
    registry.Register("CGame", "Game", "1.00", "Title", CreateCounted);
    registry.Unregister("CGame");
    EXPECT_EQ(registry.GetCount(), 1);
    EXPECT_EQ(registry.GetEntry(0).m_pClassName, nullptr);
    EXPECT_EQ(registry.CreateGame("CGame"), nullptr);  // a released entry never matches
}

TEST(GameRegistry, UnregisterOfUnknownNameFailsTheAssertion)
{
    TempDir dir;
    ResetLog();
    // The failed assertion ends the process, so it runs in a child; its exit status and output are
    // checked.
    ChildResult result = RunInChild([] {
        CGameRegistry registry;
        registry.Register("CGame", "Game", "1.00", "Title", CreateCounted);
        registry.Unregister("CNone");
        return 0;
    });
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_NE(result.output.find(
                  "Error: Assertion failed (0) in file src/shell/GameRegistry.cpp at line "),
              std::string::npos)
        << result.output;
}

}  // namespace

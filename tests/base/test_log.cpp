// The log file and assertions.
#include "base/Log.h"
#include "support/TestSupport.h"
#include <gtest/gtest.h>

namespace {

TEST(Log, FirstLineEmptiesAnOldLogAndEveryLineEndsWithOneNewline)
{
    TempDir dir;
    ResetLog();
    WriteFile("zuphaulixlog.txt", "from an earlier run\n");
    LogPrintf("CHaulix::Destroy()");
    LogPrintf("%s:OnMouseEnter (%d %d)", "Desktop", 0, 0);
    EXPECT_EQ(ReadFile("zuphaulixlog.txt"), "CHaulix::Destroy()\nDesktop:OnMouseEnter (0 0)\n");
    ResetLog();
}

TEST(Log, PercentSignsInArgumentsAreWrittenUnchanged)
{
    TempDir dir;
    ResetLog();
    LogPrintf("%s:OnMouseLeave", "100%d %s %n");
    EXPECT_EQ(ReadFile("zuphaulixlog.txt"), "100%d %s %n:OnMouseLeave\n");
    ResetLog();
}

TEST(Log, LongLinesAreCutWithoutOverrun)
{
    TempDir dir;
    ResetLog();
    std::string longText(5000, 'a');
    LogPrintf("%s", longText.c_str());
    EXPECT_EQ(ReadFile("zuphaulixlog.txt"), std::string(1022, 'a') + "\n");
    ResetLog();
}

TEST(Log, LineIsDroppedWhileTheFileCannotBeOpened)
{
    TempDir dir;
    ResetLog();
    MakeDirs(dir.File("zuphaulixlog.txt"));  // a folder where the file should be
    LogPrintf("lost");
    EXPECT_EQ(g_pLogFile, nullptr);
    ResetLog();
}

TEST(Log, TrueAssertionDoesNothing)
{
    TempDir dir;
    ResetLog();
    ASSERT(1 + 1 == 2);
    EXPECT_FALSE(FileExists("zuphaulixlog.txt"));
}

TEST(Log, FailedAssertionLogsPrintsAndExitsWithMinusOne)
{
    TempDir dir;
    ResetLog();
    ChildResult result = RunInChild([] {
        ReportAssert(0, "src/haulix/HaulixGame.cpp", 42, "!m_pLevelManager");
        return 0;
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 255);
    const std::string message =
        "Assertion failed (!m_pLevelManager) in file src/haulix/HaulixGame.cpp at line 42";
    EXPECT_EQ(result.output, "Error: " + message);  // no newline follows
    EXPECT_EQ(ReadFile("zuphaulixlog.txt"), "ASSERT: [" + message + "]\n");
}

TEST(Log, AssertMacroNamesConditionFileAndLine)
{
    TempDir dir;
    ResetLog();
    ChildResult result = RunInChild([] {
        int value = 3;
        ASSERT(value < 2);
        return 0;
    });
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_NE(result.output.find("(value < 2) in file tests/base/test_log.cpp at line "),
              std::string::npos)
        << result.output;
}

TEST(Log, VeryLongAssertionMessageIsCut)
{
    TempDir dir;
    ResetLog();
    std::string condition(40000, 'c');
    ChildResult result = RunInChild([&condition] {
        ReportAssert(0, "f", 1, condition.c_str());
        return 0;
    });
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_EQ(result.output.size(), std::string("Error: ").size() + 16383);
}

}  // namespace

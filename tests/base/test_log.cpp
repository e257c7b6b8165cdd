// The log file and assertions.
#include "base/Log.h"
#include "support/TestSupport.h"
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(Log, FirstLineEmptiesAnOldLogAndEveryLineEndsWithOneNewline)
{
    TempDir dir;
    ResetLog();
    // The stale text is planted before the first LogPrintf, so the expected file shows that the
    // first line empties an existing log and that later lines are appended, each with exactly one
    // newline.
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
    // The argument is full of format directives, and the expected file shows them copied
    // literally: the argument text is never read as a format a second time.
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
    // 5000 characters go in, and the line comes out cut to 1022 characters, followed by its
    // newline.
    EXPECT_EQ(ReadFile("zuphaulixlog.txt"), std::string(1022, 'a') + "\n");
    ResetLog();
}

TEST(Log, LineIsDroppedWhileTheFileCannotBeOpened)
{
    TempDir dir;
    ResetLog();
    // A directory at the log's name makes every open fail.
    MakeDirs(dir.File("zuphaulixlog.txt"));  // a folder where the file should be
    LogPrintf("lost");
    // After the failed open, no stream is kept.
    EXPECT_EQ(g_pLogFile, nullptr);
    ResetLog();
}

// A link (symbolic or hard), a FIFO or a device planted at the log's name is never followed,
// emptied or waited on: the line is dropped. The child is killed if it still waits after 10
// seconds.
TEST(Log, PlantedLinksAndSpecialFilesAreNeverWrittenThrough)
{
    struct Case {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        {"link to a file", [] { symlink("victim", "zuphaulixlog.txt"); }},
        {"dangling link", [] { symlink("created-by-the-log", "zuphaulixlog.txt"); }},
        {"FIFO", [] { mkfifo("zuphaulixlog.txt", 0600); }},
        {"link to /dev/null", [] { symlink("/dev/null", "zuphaulixlog.txt"); }},
        // A second name of the file, the settings file say: emptying it would empty that one.
        {"hard link to a file", [] { link("victim", "zuphaulixlog.txt"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Relative names such as "victim" land in the temporary folder, so each case starts from
        // an empty folder.
        TempDir dir;
        ResetLog();
        WriteFile("victim", "precious\n");
        c.plant();
        // The child keeps any blocking open or open stream out of the test process. Without alarm,
        // opening a planted FIFO would block the child forever, and the default SIGALRM action
        // ends it so that exited is false.
        ChildResult result = RunInChild([] {
            alarm(10);
            LogPrintf("line");
            // The exit status is 1 exactly when a stream was opened.
            return g_pLogFile ? 1 : 0;
        });
        ASSERT_TRUE(result.exited) << "killed: the log waited";
        EXPECT_EQ(result.exitStatus, 0) << "a log was opened";
        EXPECT_EQ(ReadFile("victim"), "precious\n");
        // The dangling link's target must not be created through the link.
        EXPECT_FALSE(FileExists("created-by-the-log"));
    }
}

// Where the working directory is not writable, the log goes to $XDG_STATE_HOME/haulix/, or to
// ~/.local/state/haulix/ without it; a log that cannot go anywhere never stops the program.
TEST(Log, ReadOnlyWorkingDirectoryLogsToTheStateFolder)
{
    TempDir dir;
    ResetLog();
    MakeDirs(dir.File("work"));
    MakeDirs(dir.File("home"));
    // dir is opened to others so that user 65534 can reach home and work after dropping root.
    chmod(dir.Path().c_str(), 0755);
    chown(dir.File("home").c_str(), 65534, 65534);
    // work is made read-only, so the log cannot be created in the working directory.
    chmod(dir.File("work").c_str(), 0555);
    struct Case {
        const char* name;
        std::string stateHome;  // empty: unset
        std::string logFile;    // empty: nowhere
    } cases[] = {
        {"XDG_STATE_HOME", dir.File("home/state"), dir.File("home/state/haulix/zuphaulixlog.txt")},
        {"relative XDG_STATE_HOME is ignored", "state",
         dir.File("home/.local/state/haulix/zuphaulixlog.txt")},
        {"default", "", dir.File("home/.local/state/haulix/zuphaulixlog.txt")},
        {"state folder not writable", "/proc/haulix-no-such-folder", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildResult result = RunInChild([&] {
            // Permissions count only for a user other than root.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                return 98;
            // The exit codes 98 and 97 tell apart which setup step failed in the child.
            if (chdir("work") != 0)
                return 97;
            setenv("HOME", dir.File("home").c_str(), 1);
            if (!c.stateHome.empty())
                setenv("XDG_STATE_HOME", c.stateHome.c_str(), 1);
            else
                unsetenv("XDG_STATE_HOME");
            LogPrintf("CHaulix::Destroy()");
            // Printing "done" after LogPrintf shows that the program went on even when the log
            // found no place, as in the /proc case.
            printf("done");
            return 0;
        });
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.output, "done");
        if (!c.logFile.empty()) {
            EXPECT_EQ(ReadFile(c.logFile), "CHaulix::Destroy()\n");
            // The created state folders are removed, so the next case cannot find a folder left by
            // an earlier one.
            system(("rm -rf '" + dir.File("home") + "/state' '" + dir.File("home") + "/.local'")
                       .c_str());
        }
        // In every case, the read-only working directory stays without a log.
        EXPECT_FALSE(FileExists(dir.File("work/zuphaulixlog.txt")));
    }
    chmod(dir.File("work").c_str(), 0755);
}

TEST(Log, TrueAssertionDoesNothing)
{
    TempDir dir;
    ResetLog();
    ASSERT(1 + 1 == 2);
    // A true condition writes nothing, so no log file appears.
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
    // The exit value -1 is seen by the parent as 255, since exit statuses keep only the low eight
    // bits.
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
        // The expected text shows that the macro passes the condition's own text and this file's
        // path; the line number is not compared.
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
    // The 40000-character condition gives a message cut to 16383 bytes after the "Error: " prefix.
    EXPECT_EQ(result.output.size(), std::string("Error: ").size() + 16383);
}

}  // namespace

// --help and --version of the real program: answered on standard output with status 0 before SDL,
// the settings or the log are touched.
#include "shell/Usage.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
};

// Runs the built game with one argument, a video driver that cannot start and HOME in the working
// directory: a run that tries to start the game fails at once instead of opening a window.
ProgramRun RunGame(const std::string& argument)
{
    const std::string command = "env SDL_VIDEODRIVER=no-such-driver HOME=\"$PWD/home\" '" +
                                std::string(HAULIX_BINARY) + "' " + argument + " 2>/dev/null";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST(Usage, HelpAndVersionAnswerWithoutStartingTheGame)
{
    TempDir dir;
    MakeDirs(dir.File("home"));
    struct Case {
        const char* argument;
        const char* begins;
    } cases[] = {
        {"--help", "usage: haulix [FILE...]\n"},
        {"-h", "usage: haulix [FILE...]\n"},
        {"--version", "haulix 1."},
        {"level.xsb --version", "haulix 1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const ProgramRun run = RunGame(c.argument);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.compare(0, strlen(c.begins), c.begins), 0) << run.out;
        EXPECT_EQ(run.out.back(), '\n');
        EXPECT_FALSE(FileExists(dir.File("home/.zuphaulix1.00")));
        EXPECT_FALSE(FileExists(dir.File("zuphaulixlog.txt")));
    }
}

TEST(Usage, OtherArgumentsAreLevelFiles)
{
    char name[] = "haulix";
    char file[] = "--helpful.xsb";
    char* argv[] = {name, file, nullptr};
    int status = 7;
    EXPECT_FALSE(AnswerInfoOption(2, argv, stdout, &status));
    EXPECT_EQ(status, 7);
}

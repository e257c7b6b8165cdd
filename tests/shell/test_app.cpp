// The program's start-up, frame loop and shutdown, run in-process in a child process each.
#include "shell/App.h"
#include "toolkit/Desktop.h"
#include "shell/GameRegistry.h"
#include "base/Settings.h"
#include "support/TestSupport.h"
#include <SDL.h>
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A game that ends the loop in its first frame and leaves a mark in the settings when destroyed.
class QuitAtOnce : public CmzItem {
public:
    bool OnCreate() override { return g_CreateSucceeds; }
    bool OnUpdate(float) override
    {
        const char* caption = nullptr;
        SDL_WM_GetCaption(const_cast<char**>(&caption), nullptr);
        printf("caption %s, rect %d %d %d %d\n", caption ? caption : "(none)", m_nX, m_nY, m_nWidth,
               m_nHeight);
        g_pDesktop->m_bRunning = false;
        return true;
    }
    bool Destroy() override
    {
        g_Settings.SetString("TestDestroyed", "1");
        return true;
    }
    static bool g_CreateSucceeds;
};
bool QuitAtOnce::g_CreateSucceeds = true;

CmzItem* CreateQuitAtOnce() { return new QuitAtOnce; }
CmzItem* CreateNothing() { return nullptr; }

void RegisterNone() {}
void RegisterTestGame()
{
    g_GameRegistry.Register("CTest", "Test", "1.00", "Test Title", CreateQuitAtOnce);
}
void RegisterBrokenGame()
{
    g_GameRegistry.Register("CTest", "Test", "1.00", "Test Title", CreateNothing);
}
void UnregisterTestGame() { g_GameRegistry.Unregister("CTest"); }

// A working directory with the cursor picture, HOME in a folder of its own.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLog();
        MakeDirs(m_Dir.File("data"));
        MakeDirs(m_Dir.File("home"));
        SDL_Surface* cursor =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0xff0000, 0xff00, 0xff, 0);
        SDL_SaveBMP(cursor, "data/cursor.bmp");
        SDL_FreeSurface(cursor);
        setenv("HOME", m_Dir.File("home").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    std::string SettingsFile() const { return m_Dir.File("home/.zuphaulix1.00"); }

    TempDir m_Dir;
};

TEST_F(AppTest, NoGameRegisteredEndsWithMinusTwoBeforeAnythingElse)
{
    WriteFile(SettingsFile(), "kept=1\n");
    ChildResult result = RunInChild([] {
        int status = RunApp(RegisterNone, RegisterNone);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) != 0 || g_Settings.m_Entries.size() != 0)
            return 99;
        return status;
    });
    EXPECT_EQ(result.exitStatus, 254);
    EXPECT_EQ(result.output, "No games registered\n");
    EXPECT_EQ(ReadFile(SettingsFile()), "kept=1\n");
}

TEST_F(AppTest, FirstRunSavesTheDesktopKeysAndWhatItemsStoreWhenDestroyed)
{
    ChildResult result = RunInChild([] { return RunApp(RegisterTestGame, UnregisterTestGame); });
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "caption Test Title, rect 0 0 800 600\n");
    EXPECT_EQ(ReadFile(SettingsFile()), "DesktopFullScreenMode=0\nDesktopShowDebugInfo=0\n"
                                        "Haulix-WindowWidth=800\nHaulix-WindowHeight=600\n"
                                        "TestDestroyed=1\n");
}

// The stored window size opens the window and sizes the game item; a size the window manager
// gives during the run is stored for the next. A stored pair that is not a window size gives
// 800 by 600; one below the minimum is raised to it. (The dummy display has no size to clamp to.)
CmzItem* CreateResizedQuitAtOnce()
{
    SDL_Event resize = {};
    resize.type = SDL_VIDEORESIZE;
    resize.resize.w = 1024;
    resize.resize.h = 700;
    SDL_PushEvent(&resize);
    return new QuitAtOnce;
}
void RegisterResizedGame()
{
    g_GameRegistry.Register("CTest", "Test", "1.00", "Test Title", CreateResizedQuitAtOnce);
}

TEST_F(AppTest, TheWindowSizeIsStoredAndRestored)
{
    struct Case {
        const char* name;
        const char* stored;  // the lines of the settings file
        void (*registerGames)();
        const char* size;  // the game item's and the stored size, "W H"
    } cases[] = {
        {"nothing stored", "", RegisterTestGame, "800 600"},
        {"a stored size", "Haulix-WindowWidth=1000\nHaulix-WindowHeight=700\n", RegisterTestGame,
         "1000 700"},
        {"a resize during the run", "Haulix-WindowWidth=1000\nHaulix-WindowHeight=700\n",
         RegisterResizedGame, "1024 700"},
        {"below the minimum", "Haulix-WindowWidth=300\nHaulix-WindowHeight=200\n", RegisterTestGame,
         "660 540"},
        {"one side missing", "Haulix-WindowWidth=1000\n", RegisterTestGame, "800 600"},
        {"not a number", "Haulix-WindowWidth=wide\nHaulix-WindowHeight=700\n", RegisterTestGame,
         "800 600"},
        {"a number and more", "Haulix-WindowWidth=1000px\nHaulix-WindowHeight=700\n",
         RegisterTestGame, "800 600"},
        {"negative", "Haulix-WindowWidth=-1000\nHaulix-WindowHeight=700\n", RegisterTestGame,
         "800 600"},
        {"absurd", "Haulix-WindowWidth=99999999999\nHaulix-WindowHeight=700\n", RegisterTestGame,
         "800 600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(SettingsFile(), c.stored);
        ChildResult result =
            RunInChild([&c] { return RunApp(c.registerGames, UnregisterTestGame); });
        EXPECT_EQ(result.exitStatus, 0);
        const std::string size = c.size;
        EXPECT_EQ(result.output, "caption Test Title, rect 0 0 " + size + "\n");
        const std::string saved = "\n" + ReadFile(SettingsFile());
        const std::string width = size.substr(0, size.find(' '));
        const std::string height = size.substr(size.find(' ') + 1);
        EXPECT_NE(saved.find("\nHaulix-WindowWidth=" + width + "\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("\nHaulix-WindowHeight=" + height + "\n"), std::string::npos) << saved;
    }
}

TEST_F(AppTest, SettingsPathFollowsHome)
{
    struct Case {
        const char* name;
        bool set;          // false: HOME unset
        std::string home;  // its value
        std::string expected;
    } cases[] = {
        {"home unset: the working directory", false, "", ".zuphaulix1.00"},
        // Not the root folder's "/.zuphaulix1.00".
        {"home empty: as unset", true, "", ".zuphaulix1.00"},
        // Longer than the 1024 bytes a fixed path buffer would hold.
        {"very long home", true,
         std::string(m_Dir.Path()) + "/" + std::string(200, 'a') + "/" + std::string(200, 'b') +
             "/" + std::string(200, 'c') + "/" + std::string(200, 'd') + "/" +
             std::string(200, 'e') + "/" + std::string(200, 'f'),
         ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.set) {
            unsetenv("HOME");
        } else {
            setenv("HOME", c.home.c_str(), 1);
            if (!c.home.empty()) {
                MakeDirs(c.home);
                c.expected = c.home + "/.zuphaulix1.00";
            }
        }
        unlink(c.expected.c_str());
        ChildResult result =
            RunInChild([] { return RunApp(RegisterTestGame, UnregisterTestGame); });
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_NE(ReadFile(c.expected).find("DesktopFullScreenMode=0\n"), std::string::npos);
    }
}

TEST_F(AppTest, SettingsOfAnEarlierRunAreReadAndKept)
{
    WriteFile(SettingsFile(), "Haulix1.00-LevelsCompleted=0.12.\nDesktopShowDebugInfo=1\n");
    ChildResult result = RunInChild([] { return RunApp(RegisterTestGame, UnregisterTestGame); });
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(ReadFile(SettingsFile()),
              "Haulix1.00-LevelsCompleted=0.12.\nDesktopShowDebugInfo=1\nDesktopFullScreenMode=0\n"
              "Haulix-WindowWidth=800\nHaulix-WindowHeight=600\nTestDestroyed=1\n");
}

TEST_F(AppTest, StartUpFailuresPrintOneLineEndWithMinusOneAndKeepTheSettings)
{
    struct Case {
        const char* name;
        void (*registerGames)();
        const char* videoDriver;  // null: leave the dummy driver
        bool removeCursor;
        bool gameCreateSucceeds;
        const char* outputStart;  // the one line starts with this
    } cases[] = {
        {"no video device", RegisterTestGame, "x11", false, true, "SDL Initialization failed ("},
        {"factory gives no game", RegisterBrokenGame, nullptr, false, true, ""},
        {"game creation fails", RegisterTestGame, nullptr, false, false, ""},
        {"cursor picture missing", RegisterTestGame, nullptr, true, true,
         nullptr},  // last: removes it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(SettingsFile(), "kept=1\n");
        if (c.removeCursor)
            remove("data/cursor.bmp");
        ChildResult result = RunInChild([&c] {
            if (c.videoDriver) {
                setenv("SDL_VIDEODRIVER", c.videoDriver, 1);
                unsetenv("DISPLAY");
            }
            QuitAtOnce::g_CreateSucceeds = c.gameCreateSucceeds;
            return RunApp(c.registerGames, UnregisterTestGame);
        });
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.exitStatus, 255);
        EXPECT_EQ(ReadFile(SettingsFile()), "kept=1\n");
        if (c.outputStart) {
            EXPECT_EQ(result.output.rfind(c.outputStart, 0), 0u) << result.output;
        } else {
            // One line that names the missing file.
            EXPECT_NE(result.output.find("data/cursor.bmp"), std::string::npos) << result.output;
        }
        if (c.outputStart && *c.outputStart == 0)
            EXPECT_EQ(result.output, "");
        else
            EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1)
                << result.output;
    }
}

// A save killed half-way (here by the file size limit's signal, as a kill would) leaves its
// temporary file beside the settings; the next start removes it, and only it: a save of a running
// process, another program's files and files of the old "<file>.XXXXXX" shape stay.
TEST_F(AppTest, StartRemovesTheTemporaryFilesOfKilledSaves)
{
    const std::string home = m_Dir.File("home");
    const std::string record = "Haulix1.00-LevelsCompleted=0.12.\n";
    WriteFile(SettingsFile(), record);
    const std::string path = SettingsFile();
    for (int kill = 0; kill < 2; ++kill) {
        ChildResult killed = RunInChild([&path] {
            g_Settings.Load(path.c_str());
            g_Settings.SetString("Big", std::string(100000, 'v').c_str());
            struct rlimit none = {0, 0}, small = {4096, 4096};
            setrlimit(RLIMIT_CORE, &none);
            setrlimit(RLIMIT_FSIZE, &small);
            g_Settings.Save(path.c_str());
            return 0;
        });
        ASSERT_FALSE(killed.exited);
    }
    const std::vector<std::string> others = {
        ".zuphaulix1.00.haulix-save-1-abcdef",  // process 1 runs
        ".zuphaulix1.00.Ab3dEf",
        ".zuphaulix1.00.haulix-save-x-abcdef",
        ".zuphaulix1.00.haulix-save-999999-abcdefg",
        "notes.haulix-save-999999-abcdef",
    };
    for (const std::string& name : others)
        WriteFile(home + "/" + name, "theirs\n");
    EXPECT_EQ(system(("test $(ls -A '" + home + "' | wc -l) -eq 8").c_str()), 0)
        << "each killed save left a temporary file";

    ChildResult result = RunInChild([] { return RunApp(RegisterTestGame, UnregisterTestGame); });
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(ReadFile(SettingsFile()).rfind(record, 0), 0u);
    for (const std::string& name : others)
        EXPECT_EQ(ReadFile(home + "/" + name), "theirs\n") << name;
    EXPECT_EQ(system(("test $(ls -A '" + home + "' | wc -l) -eq 6").c_str()), 0)
        << "a temporary file of a killed save is left";
}

// A HOME whose name holds an escape sequence and a line end: the line that names the settings
// file shows them as '?', whole on one line.
TEST_F(AppTest, TheSettingsFileIsNamedWithoutItsControlBytes)
{
    const std::string home = m_Dir.File("home/\x1b[2J\nx");
    MakeDirs(home + "/.zuphaulix1.00");  // a folder: refused, and named
    setenv("HOME", home.c_str(), 1);
    ChildResult result = RunInChild([] { return RunApp(RegisterTestGame, UnregisterTestGame); });
    EXPECT_EQ(result.exitStatus, 0);
    const std::string shown = m_Dir.File("home/?[2J?x/.zuphaulix1.00");
    EXPECT_EQ(result.output.rfind("Cannot read the settings file " + shown + " (", 0), 0u)
        << result.output;
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 2) << result.output;
    EXPECT_EQ(result.output.find('\x1b'), std::string::npos);
}

// Hostile settings files through the real start-up, in a child that is killed after 20 seconds:
// nothing hangs, a file that is there but cannot be read is named once and never saved over, a NUL
// costs only the rest of its own line, and a failed save keeps the old file and says why, on
// standard output and in the log. The settings file's bytes are compared before and after.
TEST_F(AppTest, HostileSettingsFilesNeverLoseTheRecordOrHang)
{
    const std::string path = SettingsFile();
    const std::string record = "Haulix1.00-LevelsCompleted=0.12.1.30.\n";
    const std::string unread = "Cannot read the settings file " + path + " (";
    const std::string unreadEnd = "): it is kept as it is, and this run's settings are not saved\n";
    const std::string unsaved = "Cannot save the settings file " + path + " (";
    const std::string nobodyHome = m_Dir.File("home");
    struct Case {
        const char* name;
        std::function<void()> plant;  // makes the settings path what the case needs
        bool asNobody;                // the child drops root, so that permissions count
        bool fileSizeLimit;           // writes past 1000 bytes fail, like a full disk
        std::string message;          // the one line about the settings; empty: none
        std::string after;            // the file's bytes after the run; empty: as before
    } cases[] = {
        {"unreadable file",
         [&] {
             WriteFile(path, record);
             chmod(path.c_str(), 0);
         },
         true, false, unread + "Permission denied" + unreadEnd, ""},
        {"a folder at the path", [&] { MakeDirs(path); }, false, false,
         unread + "not a regular file" + unreadEnd, ""},
        {"a FIFO", [&] { mkfifo(path.c_str(), 0600); }, false, false,
         unread + "not a regular file" + unreadEnd, ""},
        {"a link to /dev/zero", [&] { symlink("/dev/zero", path.c_str()); }, false, false,
         unread + "not a regular file" + unreadEnd, ""},
        {"a link to /dev/urandom", [&] { symlink("/dev/urandom", path.c_str()); }, false, false,
         unread + "not a regular file" + unreadEnd, ""},
        {"larger than the cap",
         [&] {
             WriteFile(path, record);
             truncate(path.c_str(), MAX_SETTINGS_FILE_BYTES + 1);
         },
         false, false, unread + "larger than 16777216 bytes" + unreadEnd, ""},
        {"a line longer than the cap",
         [&] { WriteFile(path, record + "x=" + std::string(MAX_SETTINGS_LINE_BYTES, '7') + "\n"); },
         false, false, unread + "a line longer than 4194304 bytes" + unreadEnd, ""},
        {"too many settings",
         [&] {
             std::string many = record;
             for (size_t i = 0; i < MAX_SETTINGS_PAIRS; ++i)
                 many += "k=\n";
             WriteFile(path, many);
         },
         false, false, unread + "more than 65536 settings" + unreadEnd, ""},
        {"a NUL inside a line",
         [&] {
             WriteFile(path, "DesktopShowDebugInfo=1" + std::string(1, '\0') + "junk\n" + record);
         },
         false, false, "",
         "DesktopShowDebugInfo=1\n" + record +
             "DesktopFullScreenMode=0\nHaulix-WindowWidth=800\nHaulix-WindowHeight=600\n"
             "TestDestroyed=1\n"},
        {"a read-only home",
         [&] {
             WriteFile(path, record);
             chmod(nobodyHome.c_str(), 0555);
         },
         true, false, unsaved + "Permission denied): the file is kept as it was\n", ""},
        {"a full disk", [&] { WriteFile(path, record + "pad=" + std::string(2000, 'p') + "\n"); },
         false, true, unsaved + "File too large): the file is kept as it was\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string state = m_Dir.File(std::string("state-") + c.name);
        MakeDirs(state);
        c.plant();
        struct stat before;
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        const std::string bytes = S_ISREG(before.st_mode) ? ReadFile(path) : "";
        if (c.asNobody) {
            chmod(m_Dir.Path().c_str(), 0755);
            chown(nobodyHome.c_str(), 65534, 65534);
            chown(path.c_str(), 65534, 65534);
            chown(state.c_str(), 65534, 65534);
        }
        ChildResult result = RunInChild([&c, &state] {
            alarm(20);
            setenv("XDG_STATE_HOME", state.c_str(), 1);
            if (c.asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                return 98;
            if (c.fileSizeLimit) {
                signal(SIGXFSZ, SIG_IGN);
                struct rlimit small = {1000, RLIM_INFINITY};
                setrlimit(RLIMIT_FSIZE, &small);
            }
            g_Settings.Clear();
            return RunApp(RegisterTestGame, UnregisterTestGame);
        });
        ASSERT_TRUE(result.exited) << "killed: start-up or shutdown hung";
        EXPECT_EQ(result.exitStatus, 0);
        const std::string caption = "caption Test Title, rect 0 0 800 600\n";
        EXPECT_EQ(result.output, c.message.rfind("Cannot read", 0) == 0 ? c.message + caption
                                                                        : caption + c.message);
        struct stat after;
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        if (c.after.empty()) {
            EXPECT_EQ(after.st_mode, before.st_mode) << "the same kind of file, unchanged";
        }
        if (S_ISREG(after.st_mode)) {
            EXPECT_EQ(ReadFile(path), c.after.empty() ? bytes : c.after);
        }
        if (c.message.rfind("Cannot save", 0) == 0) {
            // The working directory is not writable for the dropped user: the log goes to the
            // state folder.
            const std::string log = ReadFile(c.asNobody ? state + "/haulix/zuphaulixlog.txt"
                                                        : m_Dir.File("zuphaulixlog.txt"));
            EXPECT_NE(log.find(c.message.substr(0, c.message.find(')') + 1)), std::string::npos)
                << log;
        }
        chmod(nobodyHome.c_str(), 0755);
        chmod(path.c_str(), 0600);
        system(("rm -rf '" + path + "'").c_str());
    }
}

TEST_F(AppTest, WithoutAChosenDriverTheGameUsesX11AndSaysWhyTheDisplayFailed)
{
    // A display number that no server answers.
    int unused = 57;
    while (access(("/tmp/.X11-unix/X" + std::to_string(unused)).c_str(), F_OK) == 0)
        ++unused;
    const std::string noServer = ":" + std::to_string(unused);
    struct Case {
        const char* name;
        const char* display;  // null: unset
        std::string line;
    } cases[] = {
        {"DisplayUnset", nullptr,
         "SDL Initialization failed (Cannot open the display: DISPLAY is not set)\n"},
        {"DisplayEmpty", "",
         "SDL Initialization failed (Cannot open the display: DISPLAY is not set)\n"},
        {"NoServer", noServer.c_str(),
         "SDL Initialization failed (Cannot open the display: cannot connect to DISPLAY=" +
             noServer + ")\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(SettingsFile(), "kept=1\n");
        ChildResult result = RunInChild([&c] {
            // No driver named: SDL would otherwise fall back to drawing in the terminal.
            unsetenv("SDL_VIDEODRIVER");
            if (c.display)
                setenv("DISPLAY", c.display, 1);
            else
                unsetenv("DISPLAY");
            return RunApp(RegisterTestGame, UnregisterTestGame);
        });
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.exitStatus, 255);
        EXPECT_EQ(result.output, c.line);
        EXPECT_EQ(ReadFile(SettingsFile()), "kept=1\n");
    }
}

TEST(FrameTime, ElapsedTimeIsTheIntegerTickDifference)
{
    const uint32_t day = 24u * 60 * 60 * 1000;
    struct Case {
        const char* name;
        uint32_t previous, now;
        float seconds;
    } cases[] = {
        {"FirstSecond", 0, 16, 0.016f},
        {"SameTick", 5000, 5000, 0.0f},
        {"DaySix", 6 * day, 6 * day + 16, 0.016f},
        {"DayFortyNine", 49 * day, 49 * day + 17, 0.017f},
        {"AcrossTheWrap", 0xFFFFFFF8u, 8, 0.016f},
        {"EndingOnTheWrap", 0xFFFFFFF0u, 0, 0.016f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(ElapsedSeconds(c.previous, c.now), c.seconds);
    }
}

}  // namespace

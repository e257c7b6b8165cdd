// The program's start-up, frame loop and shutdown, run in-process in a child process each.
#include "shell/App.h"
#include "toolkit/Desktop.h"
#include "shell/GameRegistry.h"
#include "base/Settings.h"
#include "support/TestSupport.h"
#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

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
    EXPECT_EQ(ReadFile(SettingsFile()),
              "DesktopFullScreenMode=0\nDesktopShowDebugInfo=0\nTestDestroyed=1\n");
}

TEST_F(AppTest, SettingsPathFollowsHome)
{
    struct Case {
        const char* name;
        std::string home;  // empty: HOME unset
        std::string expected;
    } cases[] = {
        {"home unset: the working directory", "", ".zuphaulix1.00"},
        // Longer than the 1024 bytes a fixed path buffer would hold.
        {"very long home",
         std::string(m_Dir.Path()) + "/" + std::string(200, 'a') + "/" + std::string(200, 'b') +
             "/" + std::string(200, 'c') + "/" + std::string(200, 'd') + "/" +
             std::string(200, 'e') + "/" + std::string(200, 'f'),
         ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.home.empty()) {
            unsetenv("HOME");
        } else {
            MakeDirs(c.home);
            setenv("HOME", c.home.c_str(), 1);
            c.expected = c.home + "/.zuphaulix1.00";
        }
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
    EXPECT_EQ(ReadFile(SettingsFile()), "Haulix1.00-LevelsCompleted=0.12.\nDesktopShowDebugInfo="
                                        "1\nDesktopFullScreenMode=0\nTestDestroyed=1\n");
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

}  // namespace

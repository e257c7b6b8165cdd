// Start-up, frame loop and shutdown. This is the only place that initialises and shuts down SDL.
#include "shell/App.h"
#include "toolkit/Desktop.h"
#include "toolkit/Draw.h"
#include "shell/GameRegistry.h"
#include "shell/WindowSize.h"
#include "base/DataRoot.h"
#include "base/FileReplace.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "base/Util.h"
#include <SDL.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

// The settings file: "$HOME/.zuphaulix1.00", or the bare name in the working directory when HOME
// is unset or empty (never "/.zuphaulix1.00" in the root folder). Any length of HOME works.
static std::string SettingsPath()
{
    std::string path;
    const char* home = getenv("HOME");
    if (home && *home) {
        path = home;
        path += "/";
    }
    path += ".zuphaulix1.00";
    return path;
}

// Loads the settings; a file that is there but cannot be read is named once, and kept.
static void LoadSettings(const std::string& path)
{
    if (!g_Settings.Load(path.c_str()) && g_Settings.m_bFileUnread)
        printf("Cannot read the settings file %s (%s): it is kept as it is, and this run's "
               "settings are not saved\n",
               PrintableText(path).c_str(), g_Settings.m_LoadProblem.c_str());
}

// Saves the settings, never over a file that could not be read; a failed save keeps the old file
// and says why, on standard output and in the log.
static void SaveSettings(const std::string& path)
{
    if (g_Settings.m_bFileUnread || g_Settings.Save(path.c_str()))
        return;
    const std::string why = strerror(errno);
    const std::string name = PrintableText(path);
    printf("Cannot save the settings file %s (%s): the file is kept as it was\n", name.c_str(),
           why.c_str());
    LogPrintf("Cannot save the settings file %s (%s)", name.c_str(), why.c_str());
}

float ElapsedSeconds(uint32_t previous, uint32_t now)
{
    return (float)(uint32_t)(now - previous) / 1000.0f;
}

// A hang-up (the terminal or the session closed) ends the run as a quit request does, so that the
// game saves what it holds; SDL itself turns SIGINT and SIGTERM into quit requests.
static volatile sig_atomic_t g_nHangUp = 0;
static void OnHangUp(int) { g_nHangUp = 1; }

int RunMainLoop()
{
    uint32_t previous = SDL_GetTicks();
    while (g_pDesktop->m_bRunning) {
        if (g_nHangUp)
            g_pDesktop->m_bRunning = false;
        uint32_t now = SDL_GetTicks();
        int modifiers = SDL_GetModState();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            g_pDesktop->DispatchEvent(&event, modifiers);
        g_pDesktop->UpdateTree(ElapsedSeconds(previous, now));
        g_pDesktop->Render();
        SDL_Surface* screen = g_pDesktop->GetScreen();
        if (screen) {  // null only when the display was lost; the loop then ends this frame
            if (g_pDesktop->m_bDrawCursor)
                DrawImage(screen, g_pDesktop->m_pCursor, g_pDesktop->m_nMouseX,
                          g_pDesktop->m_nMouseY);
            SDL_Flip(screen);
        }
        previous = now;
    }
    return 0;
}

// Without X, SDL would fall back to drawing the game as characters in a terminal. Unless the user
// names a driver in SDL_VIDEODRIVER, the game uses X11; true when it chose so.
static bool ChooseVideoDriver()
{
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && *driver)
        return false;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
}

// Why the X11 driver could not start, for the user.
static std::string DisplayFailure()
{
    const char* display = getenv("DISPLAY");
    if (!display || !*display)
        return "Cannot open the display: DISPLAY is not set";
    return "Cannot open the display: cannot connect to DISPLAY=" + PrintableText(display);
}

// Ends a run that failed after SDL came up: the tree goes, the settings file is left untouched.
static int AbandonStartUp(CmzItem* game, int status, void (*unregisterGames)())
{
    if (game) {
        game->DestroyTree();
        delete game;
    }
    if (g_pDesktop) {
        g_pDesktop->DestroyTree();
        delete g_pDesktop;
        g_pDesktop = nullptr;
    }
    SDL_Quit();
    unregisterGames();
    return status;
}

int RunApp(void (*registerGames)(), void (*unregisterGames)())
{
    if (!registerGames)
        registerGames = RegisterGames;
    if (!unregisterGames)
        unregisterGames = UnregisterGames;

    registerGames();
    if (g_GameRegistry.GetCount() == 0) {
        printf("No games registered\n");
        return -2;
    }

    UseDataRoot();
    const std::string path = SettingsPath();

    const bool chosenDriver = ChooseVideoDriver();
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        printf("SDL Initialization failed (%s)\n",
               chosenDriver ? DisplayFailure().c_str() : SDL_GetError());
        unregisterGames();
        return -1;
    }

    LoadSettings(path);
    // What saves of runs that were killed left beside the settings file.
    RemoveStaleTemporaries(path);
    // Saves in the middle of the run (a solved level) go to the same file.
    g_Settings.SetPath(path.c_str());

    g_pDesktop = new CmzDesktop;
    RestoreWindowSize(g_pDesktop);
    // A desktop that cannot open the display or its cursor has printed the cause.
    if (!g_pDesktop->OnCreate())
        return AbandonStartUp(nullptr, -1, unregisterGames);

    if (g_GameRegistry.GetCount() == 1) {
        GameEntry entry = g_GameRegistry.GetEntry(0);
        CmzItem* game = g_GameRegistry.CreateGame(entry.m_pClassName);
        if (!game)
            return AbandonStartUp(nullptr, -1, unregisterGames);
        SDL_WM_SetCaption(entry.m_pTitle, nullptr);
        game->SetRect(0, 0, g_pDesktop->m_nWidth, g_pDesktop->m_nHeight);
        game->m_bFillsParent = true;  // it takes every new size of the window or screen
        if (!game->OnCreate())
            return AbandonStartUp(game, -1, unregisterGames);
        g_pDesktop->AddChild(game);
    }

    signal(SIGHUP, OnHangUp);
    RunMainLoop();
    signal(SIGHUP, SIG_DFL);
    int status = g_pDesktop->m_nExitStatus;
    RememberWindowSize(*g_pDesktop);

    g_pDesktop->DestroyTree();
    delete g_pDesktop;
    g_pDesktop = nullptr;
    SaveSettings(path);
    SDL_Quit();
    unregisterGames();
    return status;
}

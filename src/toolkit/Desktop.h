// CmzDesktop: the root item. Owns the display, the two fonts and the cursor; handles the desktop
// keys and the window's resizing.
#pragma once
#include "toolkit/Item.h"

class CmzFont;

// The window's first size, and what a refused size (SetWindowSize) falls back to.
const int DEFAULT_WINDOW_WIDTH = 800;
const int DEFAULT_WINDOW_HEIGHT = 600;
// The smallest window the layout is made for; a smaller size is raised to it. In it the game's
// smallest tile (4 pixels, with its frame) still shows a level of 128 by 128 whole beside the
// 140-pixel panel and above the status bar, so zooming out always reaches the whole level.
const int MIN_WINDOW_WIDTH = 660;
const int MIN_WINDOW_HEIGHT = 540;
// A side above this (or below 1) is no window size at all but a broken value: refused.
const int MAX_WINDOW_SIDE = 8192;

class CmzDesktop : public CmzItem {
public:
    CmzDesktop();
    ~CmzDesktop() override;

    bool OnCreate() override;
    bool Destroy() override;
    bool OnEvent(SDL_Event* event, int modifiers) override;
    bool OnUpdate(float seconds) override;
    bool OnPostUpdate(float seconds) override;
    // Clears the desktop to black, unless an opaque child (m_bOpaque) covers all of it.
    void OnDraw(SDL_Surface* surface, int x, int y) override;

    // Opens or re-opens the display, a resizable window of the window size or full screen at the
    // display's own size, and gives the tree the new size (Resize); callers look at m_pScreen.
    void SetVideoMode();
    void SetFullScreen(bool on);
    // The window size for the next SetVideoMode: a side outside 1..MAX_WINDOW_SIDE refuses the
    // pair (800 by 600 instead); otherwise each side is clamped to the minimum and to the display.
    void SetWindowSize(int width, int height);
    // The window was given a new size (SDL_VIDEORESIZE): the window display is re-opened at that
    // size, clamped as SetWindowSize says; the items see it in this frame. A size that cannot open
    // goes back to the old one; with no display at all the run ends (m_nExitStatus -1).
    void ResizeWindow(int width, int height);
    // Sets m_nWidth and m_nHeight alone, for a desktop given a screen by hand; the display's own
    // size reaches the tree through the resize walk (Resize).
    void SetSize(int width, int height);
    void SetMousePosition(int x, int y);
    // A button event at (x, y): the pointer is taken there first when it stood elsewhere.
    void TrackButtonPosition(int x, int y);
    bool LoadCursor(const char* path);
    void Render();
    void DrawDebugOutlines(CmzItem* item, int x, int y);
    SDL_Surface* GetScreen() const;

    bool m_bRunning;
    bool m_bDrawCursor;
    int m_nMouseX;
    int m_nMouseY;
    int m_nLastMouseX;
    int m_nLastMouseY;
    bool m_bFullScreen;
    int m_nMouseButtons;     // bit value 1 left, 2 middle, 4 right
    SDL_Surface* m_pCursor;  // owned
    CmzFont* m_pFont;        // owned, 8 by 8
    CmzFont* m_pBoldFont;    // owned, 8 by 13
    SDL_Surface* m_pScreen;  // the display surface; released by SDL_Quit. A new size or mode may
                             // give another one: read it through GetScreen each frame.
    int m_nWindowWidth;      // the window's size, kept while full screen
    int m_nWindowHeight;
    // The display's own mode, read in the constructor before any display is opened; 0 when
    // unknown (full screen then takes the window's size, and the window is not held to it).
    int m_nDisplayWidth;
    int m_nDisplayHeight;
    bool m_bShowDebugInfo;
    float m_fFps;
    // Non-zero when the run must end with this exit status (the display was lost).
    int m_nExitStatus;

    // Every display (re-)opening goes through this; SDL_SetVideoMode unless a test puts in its own.
    static SDL_Surface* (*m_pfnSetVideoMode)(int width, int height, int bitsPerPixel, Uint32 flags);

private:
    // SetVideoMode, and when that opens nothing, the mode that worked before (full screen and
    // window size as given); with no display at all the run ends.
    void ReopenDisplay(bool fallbackFullScreen, int fallbackWidth, int fallbackHeight);
};

// The one desktop; set by the start-up right after construction, null again after deletion.
extern CmzDesktop* g_pDesktop;

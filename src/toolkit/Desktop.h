// CmzDesktop: the root item. Owns the display, the two fonts and the cursor; handles the desktop
// keys.
#pragma once
#include "toolkit/Item.h"

class CmzFont;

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

    // Opens or re-opens the display; callers look at m_pScreen.
    void SetVideoMode();
    void SetFullScreen(bool on);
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
    SDL_Surface* m_pScreen;  // the display surface; released by SDL_Quit
    bool m_bShowDebugInfo;
    float m_fFps;
    // Non-zero when the run must end with this exit status (the display was lost).
    int m_nExitStatus;

    // Every display (re-)opening goes through this; SDL_SetVideoMode unless a test puts in its own.
    static SDL_Surface* (*m_pfnSetVideoMode)(int width, int height, int bitsPerPixel, Uint32 flags);
};

// The one desktop; set by the start-up right after construction, null again after deletion.
extern CmzDesktop* g_pDesktop;

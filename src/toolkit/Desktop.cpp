// CmzDesktop: the display, the toolkit's fonts and cursor, the desktop keys and the debug overlay.
#include "toolkit/Desktop.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "toolkit/Draw.h"
#include "toolkit/Font.h"
#include "toolkit/Picture.h"
#include "base/DataRoot.h"
#include "base/Settings.h"
#include "base/Util.h"

CmzDesktop* g_pDesktop = nullptr;

SDL_Surface* (*CmzDesktop::m_pfnSetVideoMode)(int, int, int, Uint32) = SDL_SetVideoMode;

namespace {

const char* const FULL_SCREEN_KEY = "DesktopFullScreenMode";
const char* const DEBUG_INFO_KEY = "DesktopShowDebugInfo";
const char* const CURSOR_PATH = "data/cursor.bmp";
const int SCREEN_BITS = 32;
const Uint32 WINDOW_FLAGS = SDL_RESIZABLE | SDL_DOUBLEBUF;
const Uint32 FULL_SCREEN_FLAGS = SDL_FULLSCREEN | SDL_DOUBLEBUF;
// The window that stands in for a full screen that cannot open: no double buffering.
const Uint32 FALLBACK_WINDOW_FLAGS = SDL_RESIZABLE;

// The largest float below 1000: what a frame shorter than a millisecond reports.
const float FPS_CEILING = 999.99994f;

}  // namespace

CmzDesktop::CmzDesktop()
    : m_bRunning(true), m_bDrawCursor(true), m_nMouseX(0), m_nMouseY(0), m_nLastMouseX(0),
      m_nLastMouseY(0), m_bFullScreen(false), m_nMouseButtons(0), m_pCursor(nullptr),
      m_pFont(nullptr), m_pBoldFont(nullptr), m_pScreen(nullptr),
      m_nWindowWidth(DEFAULT_WINDOW_WIDTH), m_nWindowHeight(DEFAULT_WINDOW_HEIGHT),
      m_nDisplayWidth(0), m_nDisplayHeight(0), m_bShowDebugInfo(false), m_fFps(0.0f),
      m_nExitStatus(0)
{
    // Before a display is opened the video information holds the display's own mode; afterwards
    // it holds the mode this program set.
    if (const SDL_VideoInfo* info = SDL_GetVideoInfo()) {
        if (info->current_w > 0 && info->current_h > 0) {
            m_nDisplayWidth = info->current_w;
            m_nDisplayHeight = info->current_h;
        }
    }
    // Registering the defaults puts both keys in the saved file even when never toggled.
    g_Settings.SetDefaultBool(FULL_SCREEN_KEY, false);
    m_bFullScreen = g_Settings.GetBool(FULL_SCREEN_KEY, false);
    g_Settings.SetDefaultBool(DEBUG_INFO_KEY, false);
    m_bShowDebugInfo = g_Settings.GetBool(DEBUG_INFO_KEY, false);
}

CmzDesktop::~CmzDesktop() { CmzDesktop::Destroy(); }

bool CmzDesktop::OnCreate()
{
    SetVideoMode();
    if (!m_pScreen) {
        printf("Cannot open the display (%s)\n", SDL_GetError());
        fflush(stdout);
        return false;
    }
    m_pFont = new CmzFont;
    m_pFont->Load(DataPath("data/font.bmp").c_str(), 8, 8);
    m_pBoldFont = new CmzFont;
    m_pBoldFont->Load(DataPath("data/font8x13bold.bmp").c_str(), 8, 13);
    SDL_ShowCursor(SDL_DISABLE);
    SetName("Desktop");
    const std::string cursorPath = DataPath(CURSOR_PATH);
    if (!LoadCursor(cursorPath.c_str())) {
        printf("Cannot load the cursor picture %s (%s)\n", PrintableText(cursorPath).c_str(),
               SDL_GetError());
        fflush(stdout);
        return false;
    }
    return true;
}

bool CmzDesktop::Destroy()
{
    if (m_pCursor) {
        SDL_FreeSurface(m_pCursor);
        m_pCursor = nullptr;
    }
    delete m_pBoldFont;
    m_pBoldFont = nullptr;
    delete m_pFont;
    m_pFont = nullptr;
    return true;
}

bool CmzDesktop::OnEvent(SDL_Event* event, int modifiers)
{
    switch (event->type) {
    case SDL_QUIT: m_bRunning = false; return true;
    case SDL_VIDEORESIZE: ResizeWindow(event->resize.w, event->resize.h); return true;
    case SDL_MOUSEMOTION:
        SetMousePosition(event->motion.x, event->motion.y);
        TrackMouse(0, 0);
        return false;
    case SDL_MOUSEBUTTONDOWN: {
        // A press acts where it happened, whatever motion came with it or was never seen (a tap,
        // a pointer that jumps): the items hear of the move first.
        TrackButtonPosition(event->button.x, event->button.y);
        const int button = event->button.button;
        if (button >= 1 && button <= 3)
            m_nMouseButtons |= 1 << (button - 1);
        RouteMouseDown(button, 0, 0);
        return false;
    }
    case SDL_MOUSEBUTTONUP: {
        TrackButtonPosition(event->button.x, event->button.y);
        // The bit stays set until every release handler has run.
        const int button = event->button.button;
        RouteMouseUp(button, 0, 0);
        if (button >= 1 && button <= 3)
            m_nMouseButtons &= ~(1 << (button - 1));
        return false;
    }
    case SDL_KEYDOWN: break;
    default: return false;
    }

    const SDLKey key = event->key.keysym.sym;
    if (key == SDLK_TAB && (modifiers & (KMOD_LCTRL | KMOD_RCTRL))) {
        m_bShowDebugInfo = !m_bShowDebugInfo;
        g_Settings.SetBool(DEBUG_INFO_KEY, m_bShowDebugInfo);
        SDL_ShowCursor(m_bShowDebugInfo ? 1 : 0);
        return true;
    }
    if (key == SDLK_RETURN && (modifiers & (KMOD_LALT | KMOD_RALT))) {
        const bool wasFullScreen = m_bFullScreen;
        SetFullScreen(!wasFullScreen);
        ReopenDisplay(wasFullScreen, m_nWindowWidth, m_nWindowHeight);
        return true;
    }
    if (key == SDLK_ESCAPE) {
        m_bRunning = false;
        return true;
    }
    return false;
}

bool CmzDesktop::OnUpdate(float) { return true; }

bool CmzDesktop::OnPostUpdate(float seconds)
{
    if (seconds < 0.001f)
        m_fFps = FPS_CEILING;
    else
        m_fFps = 1.0f / seconds;
    return true;
}

void CmzDesktop::OnDraw(SDL_Surface* surface, int x, int y)
{
    // A child that paints all of the desktop would paint over the clearing anyway.
    for (const CmzItem* child : m_Children)
        if (child->m_bOpaque && child->m_nX <= 0 && child->m_nY <= 0 &&
            child->m_nX + child->m_nWidth >= m_nWidth &&
            child->m_nY + child->m_nHeight >= m_nHeight)
            return;
    FillBox(surface, x, y, m_nWidth, m_nHeight, SDL_MapRGB(surface->format, 0, 0, 0));
}

void CmzDesktop::SetVideoMode()
{
    if (m_pScreen)
        SDL_FreeSurface(m_pScreen);
    int width = m_nWindowWidth;
    int height = m_nWindowHeight;
    if (m_bFullScreen) {
        // The display's own mode: the screen is filled without switching the monitor's mode.
        if (m_nDisplayWidth > 0 && m_nDisplayHeight > 0) {
            width = m_nDisplayWidth;
            height = m_nDisplayHeight;
        }
        m_pScreen = m_pfnSetVideoMode(width, height, SCREEN_BITS, FULL_SCREEN_FLAGS);
        if (!m_pScreen)
            m_pScreen = m_pfnSetVideoMode(width, height, SCREEN_BITS, FULL_SCREEN_FLAGS);
        if (!m_pScreen) {
            // Full screen refused: the next run starts windowed.
            SetFullScreen(false);
            width = m_nWindowWidth;
            height = m_nWindowHeight;
            m_pScreen = m_pfnSetVideoMode(width, height, SCREEN_BITS, FALLBACK_WINDOW_FLAGS);
        }
    } else {
        m_pScreen = m_pfnSetVideoMode(width, height, SCREEN_BITS, WINDOW_FLAGS);
        if (!m_pScreen)
            m_pScreen = m_pfnSetVideoMode(width, height, SCREEN_BITS, WINDOW_FLAGS);
    }
    // The surface's own size is the one drawn on; without one the tree keeps its size.
    if (m_pScreen)
        Resize(m_pScreen->w, m_pScreen->h);
}

void CmzDesktop::ReopenDisplay(bool fallbackFullScreen, int fallbackWidth, int fallbackHeight)
{
    SetVideoMode();
    if (m_pScreen)
        return;
    // Never leave the frame loop a missing screen: fall back to the mode that worked.
    SetFullScreen(fallbackFullScreen);
    m_nWindowWidth = fallbackWidth;
    m_nWindowHeight = fallbackHeight;
    SetVideoMode();
    if (!m_pScreen) {
        printf("Cannot re-open the display (%s)\n", SDL_GetError());
        fflush(stdout);
        m_bRunning = false;
        m_nExitStatus = -1;
    }
}

void CmzDesktop::SetWindowSize(int width, int height)
{
    if (width < 1 || height < 1 || width > MAX_WINDOW_SIDE || height > MAX_WINDOW_SIDE) {
        width = DEFAULT_WINDOW_WIDTH;
        height = DEFAULT_WINDOW_HEIGHT;
    }
    width = std::max(width, MIN_WINDOW_WIDTH);
    height = std::max(height, MIN_WINDOW_HEIGHT);
    if (m_nDisplayWidth > 0 && m_nDisplayHeight > 0) {
        width = std::min(width, m_nDisplayWidth);
        height = std::min(height, m_nDisplayHeight);
    }
    m_nWindowWidth = width;
    m_nWindowHeight = height;
}

void CmzDesktop::ResizeWindow(int width, int height)
{
    // A full screen keeps its size; the window's is what it goes back to.
    if (m_bFullScreen)
        return;
    const int oldWidth = m_nWindowWidth;
    const int oldHeight = m_nWindowHeight;
    SetWindowSize(width, height);
    ReopenDisplay(false, oldWidth, oldHeight);
}

void CmzDesktop::SetFullScreen(bool on)
{
    m_bFullScreen = on;
    g_Settings.SetBool(FULL_SCREEN_KEY, on);
}

void CmzDesktop::SetSize(int width, int height)
{
    m_nWidth = width;
    m_nHeight = height;
}

void CmzDesktop::TrackButtonPosition(int x, int y)
{
    if (x == m_nMouseX && y == m_nMouseY)
        return;
    SetMousePosition(x, y);
    TrackMouse(0, 0);
}

void CmzDesktop::SetMousePosition(int x, int y)
{
    m_nLastMouseX = m_nMouseX;
    m_nLastMouseY = m_nMouseY;
    m_nMouseX = x;
    m_nMouseY = y;
}

bool CmzDesktop::LoadCursor(const char* path)
{
    SDL_Surface* cursor = LoadDisplayPicture(path, PICTURE_KEY_MAGENTA, true);
    if (!cursor)
        return false;
    if (m_pCursor)
        SDL_FreeSurface(m_pCursor);
    m_pCursor = cursor;
    return true;
}

void CmzDesktop::Render()
{
    if (!m_pScreen)
        return;
    DrawTree(m_pScreen, 0, 0);
    if (m_bShowDebugInfo) {
        char text[64];
        snprintf(text, sizeof(text), "%.2f", m_fFps);
        if (m_pFont)
            m_pFont->DrawText(m_pScreen, 2, 2, text);
        DrawDebugOutlines(this, 0, 0);
    }
}

void CmzDesktop::DrawDebugOutlines(CmzItem* item, int x, int y)
{
    if (!m_pScreen)
        return;
    if (item->m_nWidth > 0 && item->m_nHeight > 0) {
        DrawFrame(m_pScreen, x, y, item->m_nWidth, item->m_nHeight,
                  SDL_MapRGB(m_pScreen->format, 255, 255, 255));
    }
    for (CmzItem* child : item->m_Children)
        DrawDebugOutlines(child, child->m_nX + x, child->m_nY + y);
}

SDL_Surface* CmzDesktop::GetScreen() const { return m_pScreen; }

// The desktop: display modes, desktop keys, pointer state, the frame-rate overlay, all driven
// through its event handler and the real frame loop on SDL's dummy display.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "shell/App.h"
#include "toolkit/Desktop.h"
#include "toolkit/Draw.h"
#include "toolkit/Font.h"
#include "shell/GameRegistry.h"
#include "support/SdlFixture.h"
#include "base/Settings.h"
#include "support/TestSupport.h"

namespace {

using Journal = std::vector<std::string>;

// Display openings (their flags, and their sizes as "WxH"), with rules that refuse some of them:
// by their flags, and any of the width g_nRefusedWidth.
std::vector<Uint32> g_Attempts;
// Each attempt's size as "WxH", in step with g_Attempts; tests clear one or both before the calls
// they check.
std::vector<std::string> g_Sizes;
// Empty means no refusal by flags; SetUp and TearDown reset it, and tests set a rule on the flags.
std::function<bool(Uint32 flags)> g_Refuse;
// A test sets one width to refuse, for example 1000, to make a resize fail while other sizes open.
int g_nRefusedWidth = 0;

std::string Size(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// Installed as CmzDesktop::m_pfnSetVideoMode in SetUp: logs every attempt, then either refuses
// with an SDL error text or opens the dummy display for real.
SDL_Surface* ScriptedSetVideoMode(int width, int height, int bitsPerPixel, Uint32 flags)
{
    g_Attempts.push_back(flags);
    g_Sizes.push_back(Size(width, height));
    // Recording comes before refusing, so refused attempts appear in g_Attempts and g_Sizes too.
    if ((g_Refuse && g_Refuse(flags)) || width == g_nRefusedWidth) {
        // The expected messages end with this text in brackets, as in "Cannot open the display
        // (refused by the test)".
        SDL_SetError("refused by the test");
        return nullptr;
    }
    return SDL_SetVideoMode(width, height, bitsPerPixel, flags);
}

// The flag sets the tests expect: a window is resizable and double-buffered, full screen is
// double-buffered, and the last fallback is a plain resizable window.
const Uint32 WINDOW = SDL_RESIZABLE | SDL_DOUBLEBUF;
const Uint32 FULL = SDL_FULLSCREEN | SDL_DOUBLEBUF;
const Uint32 PLAIN = SDL_RESIZABLE;

// A child of the desktop that records what reaches it.
class Probe : public CmzItem {
public:
    // Covers the whole 800 by 600 desktop so that any pointer position falls on it.
    explicit Probe(Journal* journal) : m_pJournal(journal) { SetRect(0, 0, 800, 600); }
    bool OnEvent(SDL_Event* event, int) override
    {
        if (event->type == SDL_KEYDOWN) {
            m_pJournal->push_back(std::string("key ") + SDL_GetKeyName(event->key.keysym.sym));
            // Returning true claims the key before the desktop's own keys; m_nTakenKey picks which
            // key is claimed.
            return event->key.keysym.sym == m_nTakenKey;
        }
        return false;
    }
    bool OnUpdate(float) override
    {
        m_pJournal->push_back("update");
        return true;
    }
    void OnDraw(SDL_Surface*, int, int) override { m_pJournal->push_back("draw"); }
    bool OnMouseDown(int button) override
    {
        // Logs the button mask as it stands while the item handles the event, which shows whether
        // the desktop changed the bit before or after routing.
        m_pJournal->push_back("down " + std::to_string(button) + " mask " +
                              std::to_string(g_pDesktop->m_nMouseButtons));
        return true;
    }
    bool OnMouseUp(int button) override
    {
        m_pJournal->push_back("up " + std::to_string(button) + " mask " +
                              std::to_string(g_pDesktop->m_nMouseButtons));
        return true;
    }

    // SDLK_UNKNOWN matches no real key, so by default every key passes on to the desktop.
    int m_nTakenKey = SDLK_UNKNOWN;

private:
    Journal* m_pJournal;
};

SDL_Event KeyEvent(SDLKey key)
{
    // Only type, state and symbol are set; the event's own modifier field stays zero unless a test
    // fills it.
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event ButtonEvent(Uint8 type, int button, int x, int y)
{
    SDL_Event event = {};
    event.type = type;
    event.button.button = static_cast<Uint8>(button);
    event.button.x = static_cast<Uint16>(x);
    event.button.y = static_cast<Uint16>(y);
    return event;
}

SDL_Event ResizeEvent(int width, int height)
{
    SDL_Event event = {};
    event.type = SDL_VIDEORESIZE;
    event.resize.w = width;
    event.resize.h = height;
    return event;
}

// A child that fills the desktop, as the game item does: it notes each OnResize with its own
// rectangle, and the size of the surface it is drawn on.
class Layer : public CmzItem {
public:
    explicit Layer(Journal* journal) : m_pJournal(journal)
    {
        // Takes the desktop's current size, so it must be made after Open; m_bFillsParent makes
        // the desktop resize it along with the screen.
        SetRect(0, 0, g_pDesktop->m_nWidth, g_pDesktop->m_nHeight);
        m_bFillsParent = true;
    }
    void OnResize(int width, int height) override
    {
        // Its own position is logged too, to show that a resized filling item stays at the origin.
        m_pJournal->push_back("resize " + Size(width, height) + " at " + std::to_string(m_nX) +
                              "," + std::to_string(m_nY));
    }
    void OnDraw(SDL_Surface* surface, int, int) override
    {
        // The surface's size shows whether the frame was drawn on the re-opened screen.
        m_pJournal->push_back("draw on " + Size(surface->w, surface->h));
    }

private:
    Journal* m_pJournal;
};

SDL_Event MotionEvent(int x, int y)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Uint16>(x);
    event.motion.y = static_cast<Uint16>(y);
    return event;
}

class DesktopTest : public ::testing::Test {
protected:
    // m_Dir is constructed with the fixture, so everything here, the toolkit data included,
    // happens inside this test's fresh directory.
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Closing the log makes the next log line open a file in this test's directory, where the
        // motion test reads it back.
        ResetLog();
        g_Settings.Clear();
        g_Attempts.clear();
        g_Sizes.clear();
        g_Refuse = nullptr;
        g_nRefusedWidth = 0;
        // The scripted opener is installed before any desktop is made, so every opening of the
        // display passes through it.
        CmzDesktop::m_pfnSetVideoMode = ScriptedSetVideoMode;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        WriteToolkitData(true);
    }
    void TearDown() override
    {
        // Tests that close their desktop themselves leave null here; any other desktop is torn
        // down with its children.
        if (g_pDesktop) {
            g_pDesktop->DestroyTree();
            delete g_pDesktop;
            g_pDesktop = nullptr;
        }
        // The real opener is put back so that later fixtures reach SDL directly.
        CmzDesktop::m_pfnSetVideoMode = SDL_SetVideoMode;
        g_Refuse = nullptr;
        g_Settings.Clear();
        // Modifier state set by a test could otherwise carry into the next test through SDL's key
        // state.
        SDL_SetModState(KMOD_NONE);
        SDL_Quit();
        // Closes the log file kept open in m_Dir before that directory is removed with the
        // fixture.
        ResetLog();
    }

    // The dummy driver tells no display size: a test that needs one gives it.
    CmzDesktop* Open(int displayWidth = 0, int displayHeight = 0)
    {
        g_pDesktop = new CmzDesktop;
        // Set before OnCreate because the window size is held to these fields; zero means the
        // display size is unknown.
        g_pDesktop->m_nDisplayWidth = displayWidth;
        g_pDesktop->m_nDisplayHeight = displayHeight;
        EXPECT_TRUE(g_pDesktop->OnCreate());
        return g_pDesktop;
    }
    Layer* AddLayer()
    {
        Layer* layer = new Layer(&m_Journal);
        g_pDesktop->AddChild(layer);
        return layer;
    }
    std::string ScreenSize() const
    {
        // Null before OnCreate or after the display is lost, shown as "none".
        SDL_Surface* screen = g_pDesktop->GetScreen();
        return screen ? Size(screen->w, screen->h) : "none";
    }
    void CloseDesktop()
    {
        g_pDesktop->DestroyTree();
        delete g_pDesktop;
        g_pDesktop = nullptr;
    }
    Probe* AddProbe()
    {
        Probe* probe = new Probe(&m_Journal);
        g_pDesktop->AddChild(probe);
        return probe;
    }
    bool Dispatch(SDL_Event event, int modifiers = 0)
    {
        // The modifiers travel separately: the desktop acts on these, not on the event's own
        // modifier field.
        return g_pDesktop->DispatchEvent(&event, modifiers);
    }
    Uint32 ScreenPixel(int x, int y) const { return ReadPixel(g_pDesktop->GetScreen(), x, y); }
    Uint32 White() const { return SDL_MapRGB(g_pDesktop->GetScreen()->format, 255, 255, 255); }
    // The text that the 8 by 8 test font shows from (x, y) on, read back cell by cell.
    std::string TextAt(int x, int y) const
    {
        // Each 8-pixel cell is matched against CellColour: blue equal to FONT_TINT and green equal
        // to 255 minus red mark a glyph of the normal font, and red is its character code, so "1"
        // is the pixel (49, 206, 60). The first pixel that fails ends the text, so a black screen
        // reads as empty.
        std::string text;
        for (;; x += 8) {
            Uint8 r, g, b;
            SDL_GetRGB(ScreenPixel(x, y), g_pDesktop->GetScreen()->format, &r, &g, &b);
            if (b != FONT_TINT || g != 255 - r)
                return text;
            text += static_cast<char>(r);
        }
    }
    // False when the key is absent.
    static bool Setting(const char* key) { return g_Settings.GetBool(key, false); }

    // Made with the fixture, before SetUp, and removed after TearDown together with every file the
    // test wrote.
    TempDir m_Dir;
    Journal m_Journal;
};

TEST_F(DesktopTest, ConstructorRegistersBothSettingsAndReadsThem)
{
    struct Case {
        const char* name;
        const char* fullScreen;  // stored value, or null when absent
        const char* debugInfo;
        bool wantFullScreen;
        bool wantDebugInfo;
    } cases[] = {
        {"both absent", nullptr, nullptr, false, false},
        {"full screen stored", "1", nullptr, true, false},
        {"overlay stored", "0", "1", false, true},
    };
    // Each case starts from cleared settings; absent values must come back stored as "0" after
    // construction.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Settings.Clear();
        if (c.fullScreen)
            g_Settings.SetString("DesktopFullScreenMode", c.fullScreen);
        if (c.debugInfo)
            g_Settings.SetString("DesktopShowDebugInfo", c.debugInfo);
        // A local desktop: only the constructor runs, with no OnCreate and no screen.
        CmzDesktop desktop;
        EXPECT_EQ(desktop.m_bFullScreen, c.wantFullScreen);
        EXPECT_EQ(desktop.m_bShowDebugInfo, c.wantDebugInfo);
        EXPECT_STREQ(g_Settings.GetString("DesktopFullScreenMode"), c.wantFullScreen ? "1" : "0");
        EXPECT_STREQ(g_Settings.GetString("DesktopShowDebugInfo"), c.wantDebugInfo ? "1" : "0");
        EXPECT_TRUE(desktop.m_bRunning);
        EXPECT_EQ(desktop.GetScreen(), nullptr);
    }
}

TEST_F(DesktopTest, OnCreateOpensAWindowLoadsFontsAndCursorAndHidesThePointer)
{
    g_Settings.SetString("DesktopShowDebugInfo", "1");
    // The system pointer is shown first, so the query below proves that OnCreate hid it.
    SDL_ShowCursor(SDL_ENABLE);
    CmzDesktop* desktop = Open();

    // A single attempt: the window opened at the first try with the window flags.
    EXPECT_EQ(g_Attempts, (std::vector<Uint32>{WINDOW}));
    ASSERT_NE(desktop->GetScreen(), nullptr);
    EXPECT_EQ(desktop->GetScreen()->w, 800);
    EXPECT_EQ(desktop->GetScreen()->format->BitsPerPixel, 32);
    EXPECT_EQ(desktop->m_nWidth, 800);
    EXPECT_EQ(desktop->m_nHeight, 600);
    EXPECT_STREQ(desktop->GetName(), "Desktop");
    ASSERT_NE(desktop->m_pFont, nullptr);
    EXPECT_NE(desktop->m_pFont->m_pSurface, nullptr);
    EXPECT_EQ(desktop->m_pFont->GetHeight(), 8);
    ASSERT_NE(desktop->m_pBoldFont, nullptr);
    EXPECT_NE(desktop->m_pBoldFont->m_pSurface, nullptr);
    EXPECT_EQ(desktop->m_pBoldFont->GetHeight(), 13);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), 0) << "hidden even with the overlay on";

    // The cursor sheet is 4 by 4 white with a magenta corner, so drawing it at (50, 60) puts white
    // at (50, 60) and leaves (53, 63) black.
    ASSERT_NE(desktop->m_pCursor, nullptr);
    SDL_Surface* screen = desktop->GetScreen();
    SDL_FillRect(screen, nullptr, 0);
    DrawImage(screen, desktop->m_pCursor, 50, 60);
    EXPECT_EQ(ScreenPixel(50, 60), White()) << "the hot spot is the top-left pixel";
    EXPECT_EQ(ScreenPixel(53, 63), 0u) << "magenta is transparent";
}

TEST_F(DesktopTest, MissingFontsAreNoReasonToFail)
{
    remove("data/font.bmp");
    remove("data/font8x13bold.bmp");
    // Without their sheets the fonts are still made: objects with no surface that keep their cell
    // heights.
    CmzDesktop* desktop = Open();
    ASSERT_NE(desktop->m_pFont, nullptr);
    EXPECT_EQ(desktop->m_pFont->m_pSurface, nullptr);
    EXPECT_EQ(desktop->m_pBoldFont->GetHeight(), 13);
}

TEST_F(DesktopTest, OnCreateFailsWithOneLineNamingTheCause)
{
    struct Case {
        const char* name;
        bool refuseDisplay;
        const char* cursorFile;  // content of data/cursor.bmp, or null to remove it
        const char* linePrefix;
        bool fontsLoaded;
    } cases[] = {
        {"no display", true, "keep", "Cannot open the display (refused by the test)", false},
        {"no cursor picture", false, nullptr, "Cannot load the cursor picture data/cursor.bmp (",
         true},
        {"cursor picture unreadable", false, "BM not a bitmap",
         "Cannot load the cursor picture data/cursor.bmp (", true},
    };
    // The cursor is loaded after the fonts, so a cursor failure still has fonts while a display
    // failure has none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten each round, because an earlier case removed or overwrote the cursor file.
        WriteToolkitData(true);
        if (!c.cursorFile)
            remove("data/cursor.bmp");
        else if (std::string(c.cursorFile) != "keep")
            WriteFile("data/cursor.bmp", c.cursorFile);
        // Refuses every opening in the first case and none in the others.
        g_Refuse = [&c](Uint32) { return c.refuseDisplay; };

        g_pDesktop = new CmzDesktop;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(g_pDesktop->OnCreate());
        const std::string output = testing::internal::GetCapturedStdout();
        // rfind from position 0 checks only for a prefix; the rest of the line carries SDL's own
        // reason.
        EXPECT_EQ(output.rfind(c.linePrefix, 0), 0u) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_EQ(output.back(), '\n');
        EXPECT_EQ(g_pDesktop->m_pFont != nullptr, c.fontsLoaded);
        EXPECT_EQ(g_pDesktop->m_pCursor, nullptr);
        g_pDesktop->DestroyTree();
        delete g_pDesktop;
        g_pDesktop = nullptr;
    }
}

TEST_F(DesktopTest, QuitAndEscapeEndTheLoopAfterTheFrameIsFinished)
{
    struct Case {
        const char* name;
        SDL_Event stopper;
        SDLMod modifiers;
    } cases[] = {
        {"quit request", SDL_Event{SDL_QUIT}, KMOD_NONE},
        {"Escape", KeyEvent(SDLK_ESCAPE), KMOD_NONE},
        {"Escape with Shift and Ctrl held", KeyEvent(SDLK_ESCAPE),
         SDLMod(KMOD_LSHIFT | KMOD_RCTRL)},
    };
    Open();
    AddProbe();
    // One desktop serves all cases; only its running flag and the journal are reset between them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Journal.clear();
        // Reset each round, since the previous case's stopper cleared it.
        g_pDesktop->m_bRunning = true;
        // Modifiers are set in SDL's key state, which the loop hands to the desktop; Escape must
        // quit whatever is held.
        SDL_SetModState(c.modifiers);
        SDL_Event before = KeyEvent(SDLK_a);
        SDL_Event stopper = c.stopper;
        SDL_Event after = KeyEvent(SDLK_b);
        ASSERT_EQ(SDL_PushEvent(&before), 0);
        ASSERT_EQ(SDL_PushEvent(&stopper), 0);
        ASSERT_EQ(SDL_PushEvent(&after), 0);

        EXPECT_EQ(RunMainLoop(), 0);
        EXPECT_FALSE(g_pDesktop->m_bRunning);
        // The events behind the stopper are still dispatched; exactly one frame is updated and
        // drawn.
        Journal keys, frame;
        // Keys are split from frame lines so that the order of keys is checked apart from where
        // update and draw fall.
        for (const std::string& line : m_Journal)
            (line.rfind("key ", 0) == 0 ? keys : frame).push_back(line);
        Journal expectedKeys = {"key a", "key b"};
        // Escape is itself a key the probe hears, between a and b; SDL_QUIT is not a key.
        if (c.stopper.type == SDL_KEYDOWN)
            expectedKeys.insert(expectedKeys.begin() + 1, "key escape");
        EXPECT_EQ(keys, expectedKeys);
        EXPECT_EQ(frame, (Journal{"update", "draw"}));
    }
}

TEST_F(DesktopTest, DesktopKeysActOnlyWithTheFrameModifiers)
{
    struct Case {
        const char* name;
        SDLKey key;
        int modifiers;     // the frame's state, passed with the event
        int eventOwnMods;  // the event's own field, which the desktop ignores
        bool handled;
        bool switchesMode;
        bool switchesOverlay;
        bool quits;
    } cases[] = {
        {"Alt+Return, left Alt", SDLK_RETURN, KMOD_LALT, 0, true, true, false, false},
        {"Alt+Return, right Alt", SDLK_RETURN, KMOD_RALT, 0, true, true, false, false},
        {"Return alone", SDLK_RETURN, 0, 0, false, false, false, false},
        {"Ctrl+Return", SDLK_RETURN, KMOD_LCTRL, 0, false, false, false, false},
        {"Alt only in the event's own field", SDLK_RETURN, 0, KMOD_LALT, false, false, false,
         false},
        {"Ctrl+Tab, left Ctrl", SDLK_TAB, KMOD_LCTRL, 0, true, false, true, false},
        {"Ctrl+Tab, right Ctrl, Shift too", SDLK_TAB, KMOD_RCTRL | KMOD_LSHIFT, 0, true, false,
         true, false},
        {"Tab alone", SDLK_TAB, 0, 0, false, false, false, false},
        {"Alt+Tab", SDLK_TAB, KMOD_LALT, 0, false, false, false, false},
        {"Escape", SDLK_ESCAPE, 0, 0, true, false, false, true},
        {"Alt+Escape", SDLK_ESCAPE, KMOD_RALT, 0, true, false, false, true},
        {"another key", SDLK_a, KMOD_LCTRL | KMOD_LALT, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Settings.Clear();
        CmzDesktop* desktop = Open();
        SDL_Event event = KeyEvent(c.key);
        // The event's own modifiers, which must change nothing.
        event.key.keysym.mod = SDLMod(c.eventOwnMods);

        EXPECT_EQ(Dispatch(event, c.modifiers), c.handled);
        EXPECT_EQ(desktop->m_bFullScreen, c.switchesMode);
        EXPECT_EQ(Setting("DesktopFullScreenMode"), c.switchesMode);
        ASSERT_NE(desktop->GetScreen(), nullptr);
        EXPECT_EQ((desktop->GetScreen()->flags & SDL_FULLSCREEN) != 0, c.switchesMode);
        EXPECT_EQ(desktop->m_bShowDebugInfo, c.switchesOverlay);
        EXPECT_EQ(Setting("DesktopShowDebugInfo"), c.switchesOverlay);
        // The system pointer is shown exactly when Ctrl+Tab turned the overlay on, though OnCreate
        // hides it even when the overlay starts on.
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), c.switchesOverlay ? 1 : 0);
        EXPECT_EQ(desktop->m_bRunning, !c.quits);

        // Each case gets a fresh desktop and cleared settings, so one switch does not carry into
        // the next.
        desktop->DestroyTree();
        delete desktop;
        g_pDesktop = nullptr;
    }
}

TEST_F(DesktopTest, KeyTakenByAnItemNeverReachesTheDesktop)
{
    CmzDesktop* desktop = Open();
    AddProbe()->m_nTakenKey = SDLK_ESCAPE;
    // The probe claims Escape, so the desktop's own quit never runs.
    EXPECT_TRUE(Dispatch(KeyEvent(SDLK_ESCAPE)));
    EXPECT_TRUE(desktop->m_bRunning);
}

TEST_F(DesktopTest, AltReturnTwiceReturnsToTheFirstModeAndStoresEachTime)
{
    CmzDesktop* desktop = Open();
    // Kept to show that switching mode reuses the loaded surfaces.
    SDL_Surface* cursor = desktop->m_pCursor;
    SDL_Surface* glyphs = desktop->m_pFont->m_pSurface;

    EXPECT_TRUE(Dispatch(KeyEvent(SDLK_RETURN), KMOD_LALT));
    EXPECT_TRUE(desktop->m_bFullScreen);
    EXPECT_STREQ(g_Settings.GetString("DesktopFullScreenMode"), "1");
    EXPECT_TRUE(desktop->GetScreen()->flags & SDL_FULLSCREEN);

    EXPECT_TRUE(Dispatch(KeyEvent(SDLK_RETURN), KMOD_RALT));
    EXPECT_FALSE(desktop->m_bFullScreen);
    EXPECT_STREQ(g_Settings.GetString("DesktopFullScreenMode"), "0");
    EXPECT_FALSE(desktop->GetScreen()->flags & SDL_FULLSCREEN);

    // One opening each: the start, the switch to full screen, and the switch back.
    EXPECT_EQ(g_Attempts, (std::vector<Uint32>{WINDOW, FULL, WINDOW}));
    EXPECT_EQ(desktop->m_nWidth, 800);
    EXPECT_EQ(desktop->m_nHeight, 600);
    EXPECT_EQ(desktop->m_pCursor, cursor) << "switching reloads nothing";
    EXPECT_EQ(desktop->m_pFont->m_pSurface, glyphs);
}

// The window manager's new size reaches the screen and the filling items in the frame it comes in:
// the display is re-opened resizable at that size, the item is told once, and the frame is drawn
// on the new surface. Items that do not fill the desktop keep their rectangles.
TEST_F(DesktopTest, ResizeEventReopensTheWindowAndResizesTheFillingItems)
{
    g_Settings.SetBool("DesktopShowDebugInfo", true);
    CmzDesktop* desktop = Open(1920, 1080);
    Layer* layer = AddLayer();
    CmzItem* box = new CmzItem;
    box->SetRect(100, 100, 50, 40);
    desktop->AddChild(box);
    // Cleared after setup so that only the resize's opening is counted.
    g_Attempts.clear();

    SDL_Event resize = ResizeEvent(1000, 700);
    // The quit behind the resize ends the loop after one frame, which handles both.
    SDL_Event quit = {SDL_QUIT};
    ASSERT_EQ(SDL_PushEvent(&resize), 0);
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    EXPECT_EQ(RunMainLoop(), 0);

    // The filling layer is told once, at 0,0, and is then drawn on the 1000 by 700 surface in the
    // same frame.
    EXPECT_EQ(m_Journal, (Journal{"resize 1000x700 at 0,0", "draw on 1000x700"}));
    EXPECT_EQ(g_Attempts, (std::vector<Uint32>{WINDOW}));
    EXPECT_EQ(ScreenSize(), "1000x700");
    EXPECT_EQ(Size(desktop->m_nWidth, desktop->m_nHeight), "1000x700");
    EXPECT_EQ(Size(desktop->m_nWindowWidth, desktop->m_nWindowHeight), "1000x700");
    EXPECT_EQ(Size(layer->m_nWidth, layer->m_nHeight), "1000x700");
    // The box does not fill its parent, so its 50 by 40 stays.
    EXPECT_EQ(Size(box->m_nWidth, box->m_nHeight), "50x40");
    // The overlay, on from the setting, outlines the new border, whose right and bottom edges are
    // x 999 and y 699.
    EXPECT_EQ(ScreenPixel(999, 699), White()) << "the overlay outlines the new screen's border";
    EXPECT_EQ(ScreenPixel(999, 300), White());

    m_Journal.clear();
    g_Attempts.clear();
    // The same size again opens the display once more but sends no OnResize.
    EXPECT_TRUE(Dispatch(ResizeEvent(1000, 700)));
    EXPECT_EQ(g_Attempts, (std::vector<Uint32>{WINDOW})) << "the display is opened again";
    EXPECT_EQ(m_Journal, Journal{}) << "but the items are not told of an unchanged size";
}

// Whatever size is asked for, by the window manager or the settings: a size beyond any window
// falls back to 800 by 600; otherwise each side is held between 660 by 540 and the display.
TEST_F(DesktopTest, WindowSizesAreHeldBetweenTheMinimumAndTheDisplay)
{
    struct Case {
        const char* name;
        int width, height;
        int displayWidth, displayHeight;  // 0: unknown
        const char* opened;
    };
    // The largest width with the minimum height, built at run time from MAX_WINDOW_SIDE.
    const std::string largest = Size(MAX_WINDOW_SIDE, 540);
    // Traces: "too narrow" raises 300 to 660 and keeps 700; "larger than the display" holds 5000
    // at 1280 and keeps 1000; a 600 by 400 display wins over the minimum; an unknown display is
    // limited only by MAX_WINDOW_SIDE; zero, negative or oversize sides give 800 by 600.
    const Case cases[] = {
        {"a size that fits", 1000, 700, 1280, 1024, "1000x700"},
        {"the display's own size", 1280, 1024, 1280, 1024, "1280x1024"},
        {"too small", 300, 200, 1280, 1024, "660x540"},
        {"too narrow", 300, 700, 1280, 1024, "660x700"},
        {"larger than the display", 5000, 1000, 1280, 1024, "1280x1000"},
        {"a display smaller than the minimum", 800, 600, 600, 400, "600x400"},
        {"unknown display", 2000, 1500, 0, 0, "2000x1500"},
        {"zero width", 0, 700, 1280, 1024, "800x600"},
        {"negative height", 1000, -5, 1280, 1024, "800x600"},
        {"beyond any window", MAX_WINDOW_SIDE + 1, 700, 0, 0, "800x600"},
        {"the largest side", MAX_WINDOW_SIDE, 540, 0, 0, largest.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Settings.Clear();
        CmzDesktop* desktop = Open(c.displayWidth, c.displayHeight);
        Layer* layer = AddLayer();
        EXPECT_TRUE(Dispatch(ResizeEvent(c.width, c.height)));
        EXPECT_EQ(ScreenSize(), c.opened);
        EXPECT_EQ(Size(layer->m_nWidth, layer->m_nHeight), c.opened);
        EXPECT_EQ(Size(desktop->m_nWindowWidth, desktop->m_nWindowHeight), c.opened);
        // Closed so that the second path starts from a new desktop.
        CloseDesktop();

        // The same rule for a size set before the display opens (the stored one).
        g_pDesktop = new CmzDesktop;
        g_pDesktop->m_nDisplayWidth = c.displayWidth;
        g_pDesktop->m_nDisplayHeight = c.displayHeight;
        // Given before OnCreate, the size must be held by the same rule when the display first
        // opens.
        g_pDesktop->SetWindowSize(c.width, c.height);
        EXPECT_TRUE(g_pDesktop->OnCreate());
        EXPECT_EQ(ScreenSize(), c.opened);
        CloseDesktop();
    }
}

TEST_F(DesktopTest, FullScreenFillsTheDisplayAndAltReturnGoesBackToTheWindowSize)
{
    CmzDesktop* desktop = Open(1920, 1080);
    Layer* layer = AddLayer();
    // The 1000 by 700 window size is set first, as the size that Alt+Return must return to.
    EXPECT_TRUE(Dispatch(ResizeEvent(1000, 700)));
    g_Sizes.clear();
    m_Journal.clear();

    EXPECT_TRUE(Dispatch(KeyEvent(SDLK_RETURN), KMOD_LALT));
    EXPECT_EQ(ScreenSize(), "1920x1080");
    EXPECT_TRUE(desktop->GetScreen()->flags & SDL_FULLSCREEN);
    EXPECT_EQ(Size(layer->m_nWidth, layer->m_nHeight), "1920x1080");
    // A resize while full screen is still handled but changes nothing.
    EXPECT_TRUE(Dispatch(ResizeEvent(1100, 800)));
    EXPECT_EQ(ScreenSize(), "1920x1080") << "a full screen keeps its size";

    EXPECT_TRUE(Dispatch(KeyEvent(SDLK_RETURN), KMOD_LALT));
    EXPECT_EQ(ScreenSize(), "1000x700");
    EXPECT_FALSE(desktop->GetScreen()->flags & SDL_FULLSCREEN);
    // Only two openings after the clears: the ignored resize opened nothing.
    EXPECT_EQ(g_Sizes, (std::vector<std::string>{"1920x1080", "1000x700"}));
    EXPECT_EQ(m_Journal, (Journal{"resize 1920x1080 at 0,0", "resize 1000x700 at 0,0"}));
    CloseDesktop();

    // A run that starts full screen keeps the window size it was given for the way back; a
    // display of unknown size is filled at the window size.
    g_Settings.SetBool("DesktopFullScreenMode", true);
    for (int display : {1920, 0}) {
        SCOPED_TRACE(display);
        g_pDesktop = new CmzDesktop;
        g_pDesktop->m_nDisplayWidth = display;
        // A 16:9 height for the width: 1920 gives 1080, and 0 gives 0, an unknown display.
        g_pDesktop->m_nDisplayHeight = display * 9 / 16;
        g_pDesktop->SetWindowSize(900, 650);
        ASSERT_TRUE(g_pDesktop->OnCreate());
        // With an unknown display, full screen opens at the window size.
        EXPECT_EQ(ScreenSize(), display ? "1920x1080" : "900x650");
        EXPECT_TRUE(g_pDesktop->GetScreen()->flags & SDL_FULLSCREEN);
        EXPECT_TRUE(Dispatch(KeyEvent(SDLK_RETURN), KMOD_RALT));
        EXPECT_EQ(ScreenSize(), "900x650");
        CloseDesktop();
        // Set again because the Alt+Return above stored full screen as off.
        g_Settings.SetBool("DesktopFullScreenMode", true);
    }
}

// A size that cannot be opened leaves the window as it was, items untold; when nothing opens at
// all the run ends as it does when Alt+Return loses the display.
TEST_F(DesktopTest, ResizeToASizeThatCannotOpenKeepsTheOldOne)
{
    CmzDesktop* desktop = Open(1920, 1080);
    AddLayer();
    g_Sizes.clear();
    // Every opening at width 1000 is refused, any other width opens.
    g_nRefusedWidth = 1000;

    testing::internal::CaptureStdout();
    EXPECT_TRUE(Dispatch(ResizeEvent(1000, 700)));
    // A refused size that falls back to the old one prints nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Two tries at the new size, then the old 800 by 600 is opened again.
    EXPECT_EQ(g_Sizes, (std::vector<std::string>{"1000x700", "1000x700", "800x600"}));
    EXPECT_EQ(ScreenSize(), "800x600");
    EXPECT_EQ(Size(desktop->m_nWindowWidth, desktop->m_nWindowHeight), "800x600");
    // The layer is not told, since the size did not change.
    EXPECT_EQ(m_Journal, Journal{});
    EXPECT_TRUE(desktop->m_bRunning);

    // Now nothing opens, not even the old size.
    g_Refuse = [](Uint32) { return true; };
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Dispatch(ResizeEvent(1100, 700)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Cannot re-open the display (refused by the test)\n");
    EXPECT_EQ(desktop->GetScreen(), nullptr);
    EXPECT_FALSE(desktop->m_bRunning);
    // -1 marks the lost display; the whole-program test below sees it as exit status 255.
    EXPECT_EQ(desktop->m_nExitStatus, -1);
}

TEST_F(DesktopTest, SetVideoModeTriesTwiceThenFallsBackFromFullScreen)
{
    struct Case {
        const char* name;
        bool fullScreen;
        int refusals;  // how many attempts in a row are refused
        std::vector<Uint32> attempts;
        bool opened;
        bool fullScreenAfter;
    } cases[] = {
        {"window at once", false, 0, {WINDOW}, true, false},
        {"window at the second attempt", false, 1, {WINDOW, WINDOW}, true, false},
        {"window refused twice", false, 2, {WINDOW, WINDOW}, false, false},
        {"full screen at once", true, 0, {FULL}, true, true},
        {"full screen at the second attempt", true, 1, {FULL, FULL}, true, true},
        {"full screen refused twice: plain window", true, 2, {FULL, FULL, PLAIN}, true, false},
        {"nothing opens", true, 3, {FULL, FULL, PLAIN}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Settings.Clear();
        CmzDesktop desktop;
        // g_Attempts is cleared after SetFullScreen, so only SetVideoMode's own attempts are
        // checked.
        desktop.SetFullScreen(c.fullScreen);
        g_Attempts.clear();
        int refusals = c.refusals;
        // Refuses the first refusals attempts, counting down across calls: with 2, the third
        // attempt, the plain window, opens.
        g_Refuse = [&refusals](Uint32) { return refusals-- > 0; };

        desktop.SetVideoMode();
        EXPECT_EQ(g_Attempts, c.attempts);
        EXPECT_EQ(desktop.GetScreen() != nullptr, c.opened);
        EXPECT_EQ(desktop.m_bFullScreen, c.fullScreenAfter);
        // Falling back to a plain window also stores full screen as off.
        EXPECT_EQ(Setting("DesktopFullScreenMode"), c.fullScreenAfter);
        // The tree takes the size of a display that opened; without one it keeps its own.
        EXPECT_EQ(desktop.m_nWidth, c.opened ? 800 : 0);
        EXPECT_EQ(desktop.m_nHeight, c.opened ? 600 : 0);
    }
}

TEST_F(DesktopTest, AltReturnToAModeThatCannotOpenGoesBackToTheOldOne)
{
    struct Case {
        const char* name;
        bool startFullScreen;
        std::function<bool(Uint32)> refuse;
        std::vector<Uint32> attempts;  // after the opening one
        bool fullScreenAfter;
    } cases[] = {
        {"full screen refused, window kept",
         false,
         [](Uint32 flags) { return flags != WINDOW; },
         {FULL, FULL, PLAIN, WINDOW},
         false},
        {"window refused, full screen kept",
         true,
         [](Uint32 flags) { return flags == WINDOW; },
         {WINDOW, WINDOW, FULL},
         true},
    };
    // First case: FULL refused twice, PLAIN refused, then the old WINDOW opens; second case:
    // WINDOW refused twice, then FULL opens again with no plain fallback.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Settings.Clear();
        g_Settings.SetBool("DesktopFullScreenMode", c.startFullScreen);
        // No refusal while the desktop first opens; the case's rule applies only to the
        // Alt+Return.
        g_Refuse = nullptr;
        CmzDesktop* desktop = Open();
        g_Attempts.clear();
        g_Refuse = c.refuse;

        testing::internal::CaptureStdout();
        EXPECT_TRUE(Dispatch(KeyEvent(SDLK_RETURN), KMOD_LALT));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(g_Attempts, c.attempts);
        EXPECT_NE(desktop->GetScreen(), nullptr);
        EXPECT_EQ(desktop->m_bFullScreen, c.fullScreenAfter);
        EXPECT_EQ(Setting("DesktopFullScreenMode"), c.fullScreenAfter);
        EXPECT_TRUE(desktop->m_bRunning);
        // Going back to the old mode is no loss: the status stays 0 and the run goes on.
        EXPECT_EQ(desktop->m_nExitStatus, 0);

        desktop->DestroyTree();
        delete desktop;
        g_pDesktop = nullptr;
    }
}

TEST_F(DesktopTest, LosingTheDisplayEndsTheLoopWithoutDrawingOnAMissingScreen)
{
    CmzDesktop* desktop = Open();
    AddProbe();
    g_Refuse = [](Uint32) { return true; };
    // The loop reads modifiers from SDL's state, so Alt is held there rather than in the event.
    SDL_SetModState(KMOD_LALT);
    SDL_Event altReturn = KeyEvent(SDLK_RETURN);
    ASSERT_EQ(SDL_PushEvent(&altReturn), 0);

    testing::internal::CaptureStdout();
    EXPECT_EQ(RunMainLoop(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Cannot re-open the display (refused by the test)\n");
    EXPECT_EQ(desktop->GetScreen(), nullptr);
    EXPECT_FALSE(desktop->m_bRunning);
    EXPECT_EQ(desktop->m_nExitStatus, -1);
    // The key and the update run; the draw is skipped because the screen is gone.
    EXPECT_EQ(m_Journal, (Journal{"key return", "update"}))
        << "the frame is finished but not drawn";
}

TEST_F(DesktopTest, ButtonBitIsSetBeforeRoutingAndClearedAfter)
{
    struct Case {
        int button;
        int bit;
    } cases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 0}, {5, 0}};
    Open();
    AddProbe();
    for (const Case& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.button));
        m_Journal.clear();
        // False even though the probe's handlers return true.
        EXPECT_FALSE(Dispatch(ButtonEvent(SDL_MOUSEBUTTONDOWN, c.button, 0, 0)));
        EXPECT_EQ(g_pDesktop->m_nMouseButtons, c.bit);
        EXPECT_FALSE(Dispatch(ButtonEvent(SDL_MOUSEBUTTONUP, c.button, 0, 0)));
        EXPECT_EQ(g_pDesktop->m_nMouseButtons, 0);
        const std::string b = std::to_string(c.button), bit = std::to_string(c.bit);
        // Both lines show the bit set: it is set before the press reaches items and cleared only
        // after the release has reached them.
        EXPECT_EQ(m_Journal, (Journal{"down " + b + " mask " + bit, "up " + b + " mask " + bit}));
    }

    m_Journal.clear();
    // Buttons 1 and 3 held give 1 | 4 = 5; releasing 1 leaves 4.
    Dispatch(ButtonEvent(SDL_MOUSEBUTTONDOWN, 1, 0, 0));
    Dispatch(ButtonEvent(SDL_MOUSEBUTTONDOWN, 3, 0, 0));
    Dispatch(ButtonEvent(SDL_MOUSEBUTTONUP, 1, 0, 0));
    EXPECT_EQ(g_pDesktop->m_nMouseButtons, 4);
    EXPECT_EQ(m_Journal, (Journal{"down 1 mask 1", "down 3 mask 5", "up 1 mask 5"}));
}

TEST_F(DesktopTest, AButtonEventElsewhereMovesThePointerThereFirst)
{
    // What a child hears: moves and presses, in order, with where the pointer is.
    class Listener : public CmzItem {
    public:
        explicit Listener(Journal* journal) : m_pJournal(journal) { SetRect(0, 0, 800, 600); }
        bool OnMouseMove(int x, int y, int, int) override
        {
            m_pJournal->push_back("move " + std::to_string(x) + " " + std::to_string(y));
            return true;
        }
        bool OnMouseDown(int button) override
        {
            m_pJournal->push_back("down " + std::to_string(button));
            return true;
        }
        bool OnMouseUp(int button) override
        {
            m_pJournal->push_back("up " + std::to_string(button));
            return true;
        }

    private:
        Journal* m_pJournal;
    };
    Open();
    g_pDesktop->AddChild(new Listener(&m_Journal));
    Dispatch(MotionEvent(10, 20));
    Dispatch(ButtonEvent(SDL_MOUSEBUTTONDOWN, 1, 300, 200));  // a tap: no motion came first
    Dispatch(ButtonEvent(SDL_MOUSEBUTTONUP, 1, 300, 200));
    Dispatch(ButtonEvent(SDL_MOUSEBUTTONDOWN, 1, 300, 200));  // where the pointer is: no move
    // The press at a new point arrives as a move to 300 200 and then the press; the later press at
    // the same point brings no move.
    EXPECT_EQ(m_Journal, (Journal{"move 10 20", "move 300 200", "down 1", "up 1", "down 1"}));
    EXPECT_EQ(g_pDesktop->m_nMouseX, 300);
    EXPECT_EQ(g_pDesktop->m_nMouseY, 200);
}

TEST_F(DesktopTest, MotionRecordsThePointerAndEntersTheDesktop)
{
    CmzDesktop* desktop = Open();
    // Motion is not reported as taken, even on the first move that enters the desktop.
    EXPECT_FALSE(Dispatch(MotionEvent(30, 40)));
    EXPECT_FALSE(Dispatch(MotionEvent(35, 38)));
    EXPECT_EQ(desktop->m_nMouseX, 35);
    EXPECT_EQ(desktop->m_nMouseY, 38);
    EXPECT_EQ(desktop->m_nLastMouseX, 30);
    EXPECT_EQ(desktop->m_nLastMouseY, 40);
    EXPECT_TRUE(desktop->m_bMouseInside);
    // Only the first motion enters the desktop and logs its name and position; the second logs
    // nothing.
    EXPECT_EQ(ReadFile("zuphaulixlog.txt"), "Desktop:OnMouseEnter (0 0)\n");
}

TEST_F(DesktopTest, OverlayShowsTheFrameRateOfTheLatestFrame)
{
    // The rate is 1 / seconds with frames under a millisecond counted as one, shown with two
    // decimals: 0.016 s gives 62.50, 3 s gives 0.33.
    struct Case {
        float seconds;
        const char* shown;
    } cases[] = {
        {0.0f, "1000.00"}, {0.0005f, "1000.00"}, {0.001f, "1000.00"},
        {0.016f, "62.50"}, {0.5f, "2.00"},       {3.0f, "0.33"},
    };
    g_Settings.SetBool("DesktopShowDebugInfo", true);
    CmzDesktop* desktop = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        desktop->UpdateTree(c.seconds);
        desktop->Render();
        EXPECT_EQ(TextAt(2, 2), c.shown);
    }
    // The stored rate is the unrounded one of the last frame, 1/3.
    EXPECT_FLOAT_EQ(desktop->m_fFps, 1.0f / 3.0f);
}

TEST_F(DesktopTest, OverlayOutlinesEveryItemWithAnArea)
{
    CmzDesktop* desktop = Open();
    CmzItem* child = new CmzItem;
    child->SetRect(100, 100, 50, 40);
    desktop->AddChild(child);
    CmzItem* grandchild = new CmzItem;
    grandchild->SetRect(10, 10, 5, 5);
    child->AddChild(grandchild);
    CmzItem* flat = new CmzItem;
    // Zero width: no outline is drawn, checked at (300, 310) and (299, 310).
    flat->SetRect(300, 300, 0, 40);
    desktop->AddChild(flat);

    desktop->Render();
    // The overlay starts off, since SetUp cleared the settings.
    EXPECT_NE(ScreenPixel(0, 0), White()) << "no outlines while the overlay is off";
    EXPECT_NE(ScreenPixel(100, 100), White());
    EXPECT_EQ(TextAt(2, 2), "");

    EXPECT_TRUE(Dispatch(KeyEvent(SDLK_TAB), KMOD_LCTRL));
    desktop->Render();
    // Outlines are one pixel wide on each item's edges in screen coordinates: the child spans x
    // 100 to 149 and y 100 to 139, and the grandchild at 100 + 10 spans 110 to 114.
    const int on[][2] = {{0, 0},     {799, 0},   {0, 599},   {799, 599},
                         {400, 599},                                      // the screen's border
                         {100, 100}, {149, 100}, {100, 139}, {149, 139},  // the child
                         {110, 110}, {114, 114}};                         // the grandchild
    for (const auto& p : on)
        EXPECT_EQ(ScreenPixel(p[0], p[1]), White()) << p[0] << "," << p[1];
    // (1, 300) is just inside the border, (150, 100) just past the child's right edge, (115, 115)
    // just past the grandchild.
    const int off[][2] = {{1, 300}, {101, 101}, {150, 100}, {115, 115}, {300, 310}, {299, 310}};
    for (const auto& p : off)
        EXPECT_NE(ScreenPixel(p[0], p[1]), White()) << p[0] << "," << p[1];
}

// The desktop clears the screen unless an opaque child covers all of it: a child that draws
// nothing shows what it leaves, the last frame's pixels or the clearing.
TEST_F(DesktopTest, ClearingIsSkippedOnlyUnderAnOpaqueChildCoveringTheDesktop)
{
    // Clearing is skipped only when the child is opaque and covers (0, 0) to (799, 599); overhang
    // on any side still counts, one pixel short does not.
    struct Case {
        const char* what;
        bool opaque;
        int x, y, width, height;
        bool cleared;
    } cases[] = {
        {"opaque, the whole desktop", true, 0, 0, 800, 600, false},
        {"opaque, larger than the desktop", true, -5, -5, 900, 700, false},
        {"not opaque", false, 0, 0, 800, 600, true},
        {"opaque, one column short", true, 0, 0, 799, 600, true},
        {"opaque, one row off the top", true, 0, 1, 800, 600, true},
    };
    CmzDesktop* desktop = Open();
    Probe* probe = AddProbe();
    SDL_Surface* screen = desktop->GetScreen();
    const Uint32 grey = SDL_MapRGB(screen->format, 50, 60, 70);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe->m_bOpaque = c.opaque;
        probe->SetRect(c.x, c.y, c.width, c.height);
        // Grey before each Render, so a pixel still grey shows that nothing cleared it.
        SDL_FillRect(screen, nullptr, grey);
        desktop->Render();
        const Uint32 expected = c.cleared ? SDL_MapRGB(screen->format, 0, 0, 0) : grey;
        EXPECT_EQ(ScreenPixel(0, 0), expected);
        EXPECT_EQ(ScreenPixel(400, 300), expected);
        EXPECT_EQ(ScreenPixel(799, 599), expected);
    }
}

TEST_F(DesktopTest, RenderWithoutAScreenDrawsNothing)
{
    // No OnCreate, so there is no screen: neither the children nor the overlay draw.
    g_pDesktop = new CmzDesktop;
    g_pDesktop->m_bShowDebugInfo = true;
    AddProbe();
    g_pDesktop->Render();
    EXPECT_EQ(m_Journal, Journal{});
}

// The whole program: a display lost after Alt+Return ends the run with -1 and one line.
CmzItem* CreatePresser()
{
    // The game's first frame finds Alt+Return waiting, with Alt held.
    SDL_SetModState(KMOD_LALT);
    // Pushed from the factory, so the event waits in the queue before the loop's first frame.
    SDL_Event event = KeyEvent(SDLK_RETURN);
    SDL_PushEvent(&event);
    return new CmzItem;
}
void RegisterPresser()
{
    g_GameRegistry.Register("CPresser", "Presser", "1.00", "Presser", CreatePresser);
}
void UnregisterPresser() { g_GameRegistry.Unregister("CPresser"); }

TEST(DesktopRun, LostDisplayEndsTheRunWithMinusOne)
{
    // The child writes its settings under HOME, so HOME points into the temporary directory before
    // forking.
    TempDir dir;
    MakeDirs(dir.File("home"));
    setenv("HOME", dir.File("home").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Run in a child because RunApp runs the whole program, whose exit status and output are
    // checked here.
    ChildResult result = RunInChild([] {
        WriteToolkitData(true);
        int opened = 0;
        // OnCreate's first opening works; every later one, Alt+Return's included, is refused.
        g_Refuse = [&opened](Uint32) { return opened++ > 0; };  // only the first opening works
        CmzDesktop::m_pfnSetVideoMode = ScriptedSetVideoMode;
        return RunApp(RegisterPresser, UnregisterPresser);
    });
    EXPECT_TRUE(result.exited);
    // The -1 from the lost display shows as 255 in the low 8 bits.
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_EQ(result.output, "Cannot re-open the display (refused by the test)\n");
    // The settings are written on the way out, with full screen stored as off after the failed
    // switch.
    EXPECT_EQ(ReadFile(dir.File("home/.zuphaulix1.00")).find("DesktopFullScreenMode=0\n") !=
                  std::string::npos,
              true);
}

}  // namespace

// The window, the button, the menu, the list and the text field: fitting, dragging, states,
// outlines, captions, keys and the caret.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/Desktop.h"
#include "toolkit/Font.h"
#include "support/SdlFixture.h"
#include "base/Settings.h"
#include "support/TestSupport.h"
#include "toolkit/Widgets.h"

namespace {

// A desktop that is never opened routes the pointer; the widgets draw on the fixture's display.
class WidgetTest : public SdlFixture {
protected:
    // Stops if the base fixture failed fatally. Clearing to black means any other colour a check
    // finds was drawn by the widget under test.
    void SetUp() override
    {
        SdlFixture::SetUp();
        if (HasFatalFailure())
            return;
        SDL_FillRect(m_pScreen, nullptr, Rgb(0, 0, 0));
        ResetLog();
        // Runs before the two fonts are loaded from data/: 8 by 8 for captions and 8 by 13 bold,
        // the cell sizes the layout arithmetic below relies on.
        WriteToolkitData(false);
        g_pDesktop = new CmzDesktop;
        g_pDesktop->m_pFont = new CmzFont;
        g_pDesktop->m_pFont->Load("data/font.bmp", 8, 8);
        g_pDesktop->m_pBoldFont = new CmzFont;
        g_pDesktop->m_pBoldFont->Load("data/font8x13bold.bmp", 8, 13);
    }
    // Tears down in the reverse order of SetUp, the base fixture last.
    void TearDown() override
    {
        delete g_pDesktop;
        g_pDesktop = nullptr;
        g_Settings.Clear();
        ResetLog();
        SdlFixture::TearDown();
    }

    // Unlike the item tests, the pointer goes through an SDL motion event that the desktop
    // dispatches; coordinates must fit in Uint16.
    void MoveTo(int x, int y)
    {
        SDL_Event event = {};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = static_cast<Uint16>(x);
        event.motion.y = static_cast<Uint16>(y);
        g_pDesktop->DispatchEvent(&event, 0);
    }
    // Button 1 is SDL's left button; the wheel cases pass other numbers.
    void Button(Uint8 type, int button = 1)
    {
        SDL_Event event = {};
        event.type = type;
        event.button.button = static_cast<Uint8>(button);
        // A button event carries where the pointer is.
        event.button.x = static_cast<Uint16>(g_pDesktop->m_nMouseX);
        event.button.y = static_cast<Uint16>(g_pDesktop->m_nMouseY);
        g_pDesktop->DispatchEvent(&event, 0);
    }
    void Press() { Button(SDL_MOUSEBUTTONDOWN); }
    void Release() { Button(SDL_MOUSEBUTTONUP); }

    static CmzItem* Plain(int x, int y, int width, int height)
    {
        CmzItem* item = new CmzItem;
        item->SetRect(x, y, width, height);
        return item;
    }
    static void ExpectRect(const CmzItem* item, int x, int y, int width, int height)
    {
        EXPECT_EQ(item->m_nX, x);
        EXPECT_EQ(item->m_nY, y);
        EXPECT_EQ(item->m_nWidth, width);
        EXPECT_EQ(item->m_nHeight, height);
    }
    // Deletes the children and empties the list, so the next case starts with a bare desktop and
    // nothing is freed twice.
    static void RemoveDesktopChildren()
    {
        for (CmzItem* child : g_pDesktop->m_Children)
            delete child;
        g_pDesktop->m_Children.clear();
    }
    Uint32 Grey(Uint8 level) const { return Rgb(level, level, level); }

    TempDir m_Dir;
};

TEST_F(WidgetTest, WindowFitsAroundEachChildThatKeepsItsPlaceOnScreen)
{
    struct Case {
        const char* name;
        int cx, cy, cw, ch;
        int wx, wy, ww, wh;
    } cases[] = {
        {"child at (100, 50), 200 by 100", 100, 50, 200, 100, 99, 31, 202, 120},
        {"child at the origin", 0, 0, 10, 10, -1, -19, 12, 30},
        {"empty child", 40, 40, 0, 0, 39, 21, 2, 20},
    };
    // Worked: a child at (100, 50), 200 by 100, gives a window at (100 - 1, 50 - 19) = (99, 31),
    // 202 by 120, one pixel of frame each side and 19 rows above; the child is moved to (1, 19)
    // inside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CmzWindow window;
        CmzItem* child = Plain(c.cx, c.cy, c.cw, c.ch);
        window.AddChild(child);
        // The window is placed around the child's old screen place so the child stays put on
        // screen; a child at the origin sends the window to negative coordinates.
        ExpectRect(&window, c.wx, c.wy, c.ww, c.wh);
        ExpectRect(child, 1, 19, c.cw, c.ch);
        EXPECT_EQ(child->m_pParent, &window);
        EXPECT_EQ(window.GetChildCount(), 1u);
    }
}

TEST_F(WidgetTest, WindowRefitsAroundALaterChildAndKeepsTheEarlierOnesInside)
{
    CmzWindow window;
    CmzItem* first = Plain(100, 50, 200, 100);
    window.AddChild(first);
    CmzItem* second = Plain(5, 5, 20, 20);
    window.AddChild(second);
    // The refit uses only the newest child: (5, 5) gives (4, -14), 22 by 40; the first child also
    // sits at (1, 19) but keeps its 200 by 100 and overflows.
    ExpectRect(&window, 4, -14, 22, 40);
    ExpectRect(second, 1, 19, 20, 20);
    ExpectRect(first, 1, 19, 200, 100);
    EXPECT_EQ(window.GetChild(1), second);
}

TEST_F(WidgetTest, WindowDrawsFrameTitleBarAndTitleOnly)
{
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "named" : "unnamed");
        SDL_FillRect(m_pScreen, nullptr, Rgb(0, 0, 0));
        CmzWindow window;
        window.SetRect(100, 100, 60, 40);
        if (named)
            window.SetName("Ti");
        // 60 by 40 at (100, 100): frame on the outer pixel line, navy bar over x 101..158 and y
        // 101..118, and the body below left undrawn.
        window.DrawTree(m_pScreen, 0, 0);

        const Uint32 frame = Rgb(200, 200, 200), navy = Rgb(0, 0, 128);
        EXPECT_EQ(Pixel(100, 100), frame);
        EXPECT_EQ(Pixel(159, 139), frame);
        EXPECT_EQ(Pixel(100, 130), frame);
        EXPECT_EQ(Pixel(101, 101), navy);
        EXPECT_EQ(Pixel(158, 118), navy);
        EXPECT_EQ(Pixel(101, 119), Rgb(0, 0, 0)) << "the body is left to the child";
        EXPECT_EQ(Pixel(130, 130), Rgb(0, 0, 0));
        if (named) {
            EXPECT_EQ(Pixel(116, 106), Cell('T', BOLD_FONT_TINT)) << "bold font at (x + 16, y + 6)";
            // 'i' is the second cell, 8 pixels on, and row 118 is its thirteenth row.
            EXPECT_EQ(Pixel(124, 118), Cell('i', BOLD_FONT_TINT)) << "13 rows high, over the bar";
            EXPECT_EQ(Pixel(115, 106), navy);
            EXPECT_EQ(Pixel(116, 105), navy);
        } else {
            EXPECT_EQ(Pixel(116, 106), navy);
        }
    }
}

TEST_F(WidgetTest, WindowFollowsThePointerWhileDraggedByItsBorder)
{
    CmzWindow* window = new CmzWindow;
    window->AddChild(Plain(100, 50, 200, 100));  // window at (99, 31), 202 by 120
    g_pDesktop->AddChild(window);

    // (150, 40) is in the bar rows, above the child, which starts at y 31 + 19 = 50.
    MoveTo(150, 40);  // the title bar
    Press();
    EXPECT_TRUE(window->m_bDragging);
    // The window moves by the pointer's delta, (5, 3), and back again.
    MoveTo(155, 43);
    ExpectRect(window, 104, 34, 202, 120);
    MoveTo(150, 40);
    ExpectRect(window, 99, 31, 202, 120);
    Release();
    EXPECT_FALSE(window->m_bDragging);
    // After the release motion no longer moves it.
    MoveTo(160, 45);
    ExpectRect(window, 99, 31, 202, 120);
}

TEST_F(WidgetTest, WindowDragEndsOrNeverStartsAsTheRoutingDecides)
{
    // Third case: x 301 is the window's right edge line (99 + 202), outside for motion, so no drag
    // starts. Fourth: (250, 100) is over the button at (240, 90), 30 by 30, which takes the press.
    struct Case {
        const char* name;
        int pressX, pressY;  // after moving there
        int moveX, moveY;    // then the pointer goes here with the button held
        bool dragsAtPress;
        int windowX, windowY;
    } cases[] = {
        {"leaving the window in one motion ends the drag", 150, 40, 600, 500, true, 99, 31},
        {"motion over the child does not reach the window", 150, 40, 155, 60, true, 99, 31},
        {"a press on the right edge line is outside for motion", 301, 40, 305, 45, false, 99, 31},
        {"a press over a child that takes it", 250, 100, 255, 103, false, 99, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveDesktopChildren();
        CmzWindow* window = new CmzWindow;
        window->AddChild(Plain(100, 50, 200, 100));
        CmzButton* button = new CmzButton;
        button->SetRect(140, 40, 30, 30);
        // The 0 by 0 holder makes the window refit around it; SetRect then puts the window back
        // around the first child.
        CmzItem* holder = Plain(0, 0, 0, 0);
        holder->AddChild(button);
        window->AddChild(holder);
        // Back around the first child: the holder lies at (100, 50) on screen, the button at (240,
        // 90).
        window->SetRect(99, 31, 202, 120);
        g_pDesktop->AddChild(window);

        // Moving to (0, 0) first gives every case the same pointer history, whatever the previous
        // case left.
        MoveTo(0, 0);
        MoveTo(c.pressX, c.pressY);
        Press();
        EXPECT_EQ(window->m_bDragging, c.dragsAtPress);
        MoveTo(c.moveX, c.moveY);
        EXPECT_EQ(window->m_nX, c.windowX);
        EXPECT_EQ(window->m_nY, c.windowY);
        Release();
    }
}

TEST_F(WidgetTest, ButtonStateFollowsThePointer)
{
    // States as m_nState holds them: 0 normal, 1 under the pointer, 2 pressed. ONTO_EDGE goes to x
    // 300, the right edge line of the button at x 200, 100 wide.
    enum Step { ENTER, LEAVE, PRESS, RELEASE, ONTO_EDGE };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int state;
    } cases[] = {
        {"new", {}, 0},
        {"entered", {ENTER}, 1},
        {"entered and left", {ENTER, LEAVE}, 0},
        {"pressed", {ENTER, PRESS}, 2},
        {"clicked", {ENTER, PRESS, RELEASE}, 1},
        {"pressed and left", {ENTER, PRESS, LEAVE}, 0},
        {"pressed, left and released elsewhere", {ENTER, PRESS, LEAVE, RELEASE}, 0},
        {"pressed, left and back", {ENTER, PRESS, LEAVE, ENTER}, 1},
        {"pressed on the right edge line", {ONTO_EDGE, PRESS}, 2},
        {"clicked on the right edge line", {ONTO_EDGE, PRESS, RELEASE}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveDesktopChildren();
        CmzButton* button = new CmzButton;
        button->SetRect(200, 200, 100, 20);
        g_pDesktop->AddChild(button);
        // Starting outside makes ENTER a real entry.
        MoveTo(10, 10);
        for (Step step : c.steps) {
            switch (step) {
            case ENTER: MoveTo(250, 210); break;
            case LEAVE: MoveTo(10, 10); break;
            case PRESS: Press(); break;
            case RELEASE: Release(); break;
            case ONTO_EDGE: MoveTo(300, 210); break;
            }
        }
        // A press gives 2 only while the pointer stays; leaving drops to 0, and coming back gives
        // 1, not 2.
        EXPECT_EQ(button->m_nState, c.state);
    }
}

TEST_F(WidgetTest, ButtonOutlineAndCaptionFollowTheState)
{
    struct Case {
        int state;
        Uint8 grey;
        char shown;  // first byte of the caption drawn, 0 for none
    } cases[] = {{0, 80, 'N'}, {1, 192, 'H'}, {2, 255, 'P'}};
    // With only a normal caption, the hover and pressed states draw no text at all.
    for (bool allCaptions : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((allCaptions ? "three captions, state " : "normal caption only, state ") +
                         std::to_string(c.state));
            SDL_FillRect(m_pScreen, nullptr, Rgb(0, 0, 0));
            CmzButton button;
            button.SetRect(300, 300, 40, 20);
            button.SetCaptions("NN", allCaptions ? "HH" : nullptr, allCaptions ? "PP" : nullptr);
            button.m_nState = c.state;
            button.DrawTree(m_pScreen, 0, 0);

            // Outline grey per state: 80, 192 and 255 for states 0, 1 and 2.
            EXPECT_EQ(Pixel(300, 300), Grey(c.grey));
            EXPECT_EQ(Pixel(339, 319), Grey(c.grey));
            EXPECT_EQ(Pixel(301, 301), Rgb(0, 0, 0)) << "the inside is not filled";
            const bool shown = allCaptions || c.state == 0;
            // "NN" on 40 by 20: (40 - 16) / 2 = 12 across, (20 - 8) / 2 = 6 down.
            EXPECT_EQ(Pixel(312, 306), shown ? Cell(c.shown, FONT_TINT) : Rgb(0, 0, 0));
            EXPECT_EQ(CountLit(301, 301, 38, 18), shown ? 2 * 63 : 0);
        }
    }
}

TEST_F(WidgetTest, CaptionIsCentredAtEightPixelsAByte)
{
    struct Case {
        const char* name;
        int width, height, length;
        int dx, dy;  // the caption's top-left, relative to the button's
    } cases[] = {
        {"10 bytes on 100", 100, 20, 10, 10, 6},
        {"15 bytes, wider than the button", 100, 20, 15, -10, 6},
        {"13 bytes on 101: -1.5 rounds down", 101, 20, 13, -2, 6},
        {"1 byte on 101: 46.5 rounds down", 101, 20, 1, 46, 6},
        {"7 high: -0.5 rounds toward zero", 100, 7, 1, 46, 0},
        {"4 high: -2", 100, 4, 1, 46, -2},
        {"9 high", 100, 9, 1, 46, 0},
        {"11 high", 100, 11, 1, 46, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_FillRect(m_pScreen, nullptr, Rgb(0, 0, 0));
        CmzButton button;
        button.SetRect(300, 300, c.width, c.height);
        const std::string caption(c.length, 'C');
        button.SetCaptions(caption.c_str(), nullptr, nullptr);
        button.DrawTree(m_pScreen, 0, 0);

        // Across, the offset is (width - 8 * length) / 2 rounded down; down, (height - 8) / 2
        // rounded toward zero. Worked: 13 bytes on 101 gives -3 / 2 = -1.5, rounded to -2; 7 high
        // gives -0.5, which becomes 0.
        const int x = 300 + c.dx, y = 300 + c.dy;
        const Uint32 glyph = Cell('C', FONT_TINT);
        EXPECT_EQ(Pixel(x, y), glyph);
        EXPECT_NE(Pixel(x - 1, y), glyph);
        EXPECT_NE(Pixel(x, y - 1), glyph);
        EXPECT_EQ(Pixel(x + 8 * c.length - 2, y + 7), glyph) << "the last cell's last drawn column";
        // The pixel just past the last cell stays clear.
        EXPECT_NE(Pixel(x + 8 * c.length, y), glyph);
    }
}

TEST_F(WidgetTest, CaptionsAreOwnedCopies)
{
    CmzButton button;
    char text[] = "OK";
    // One buffer passed twice still gives two separate copies, and changing the buffer later
    // leaves both alone.
    button.SetCaptions(text, text, nullptr);
    text[0] = 'N';
    EXPECT_STREQ(button.m_pCaptionNormal, "OK");
    EXPECT_STREQ(button.m_pCaptionHover, "OK");
    EXPECT_EQ(button.m_pCaptionPressed, nullptr);
    EXPECT_NE(button.m_pCaptionNormal, button.m_pCaptionHover);
    // Setting from the button's own captions keeps the text: normal takes the old hover, pressed
    // the old normal.
    button.SetCaptions(button.m_pCaptionHover, nullptr, button.m_pCaptionNormal);
    EXPECT_STREQ(button.m_pCaptionNormal, "OK");
    EXPECT_EQ(button.m_pCaptionHover, nullptr);
    EXPECT_STREQ(button.m_pCaptionPressed, "OK");
}

TEST_F(WidgetTest, MenuIsAPlainContainer)
{
    CmzMenu* menu = new CmzMenu;
    menu->SetRect(10, 10, 100, 100);
    CmzButton* button = new CmzButton;
    button->SetRect(5, 5, 20, 20);
    menu->AddChild(button);
    g_pDesktop->AddChild(menu);
    // (20, 20) is inside the button at (10 + 5, 10 + 5), 20 by 20.
    MoveTo(20, 20);
    Press();
    EXPECT_EQ(button->m_nState, 2) << "the menu passes pointer walks on to its children";
    MoveTo(90, 90);
    // (90, 90) is off the button, so the move already dropped it to 0 and the press there leaves
    // it at 0.
    Press();
    EXPECT_EQ(button->m_nState, 0);
    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    // A menu with no focused child takes no key.
    EXPECT_FALSE(menu->DispatchEvent(&key, 0));
}

// A menu at (100, 100) holding a list of count rows "row N" at (10, 10) in it, 200 by 80 (five rows
// in view), with the focus; on the desktop.
CmzList* MakeFocusedList(int count, CmzMenu** menuOut = nullptr)
{
    // The menu at (100, 100) plus the list's (10, 10) puts the first row at (110, 110) on screen.
    CmzMenu* menu = new CmzMenu;
    menu->SetRect(100, 100, 300, 200);
    CmzList* list = new CmzList;
    list->SetRect(10, 10, 200, 5 * LIST_ROW_HEIGHT);
    std::vector<CmzListRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"row " + std::to_string(i), -1});
    list->SetRows(rows);
    menu->AddChild(list);
    // The focus is set after AddChild, since only a child of the menu can hold it (see the
    // stranger case).
    menu->SetFocus(list);
    g_pDesktop->AddChild(menu);
    if (menuOut)
        *menuOut = menu;
    return list;
}

// A key press offered to item (the desktop by default); whether the walk took it.
bool Key(SDLKey sym, int modifiers = 0, CmzItem* item = nullptr)
{
    // The default target is the desktop, so keys take the whole route down to the focused widget.
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = sym;
    return (item ? item : g_pDesktop)->DispatchEvent(&event, modifiers);
}

TEST_F(WidgetTest, ListKeysMoveTheSelectionAndKeepItInView)
{
    struct Case {
        const char* name;
        std::vector<SDLKey> keys;
        int selected, top;
    } cases[] = {
        {"new", {}, 0, 0},
        {"down twice", {SDLK_DOWN, SDLK_DOWN}, 2, 0},
        {"down past the view scrolls by one",
         {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN},
         5,
         1},
        {"up at the first row stays", {SDLK_UP}, 0, 0},
        {"page down moves a view less one row", {SDLK_PAGEDOWN}, 4, 0},
        {"page down twice", {SDLK_PAGEDOWN, SDLK_PAGEDOWN}, 8, 4},
        {"end", {SDLK_END}, 19, 15},
        {"end, then down stays", {SDLK_END, SDLK_DOWN}, 19, 15},
        {"end, page up", {SDLK_END, SDLK_PAGEUP}, 15, 15},
        {"end, home", {SDLK_END, SDLK_HOME}, 0, 0},
    };
    // Worked for 20 rows, 5 in view: down to row 5 scrolls top to 5 - 5 + 1 = 1; page down moves
    // 4; end gives 19 with top 20 - 5 = 15; page up from 19 gives 15, already in view, so top
    // stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveDesktopChildren();
        CmzList* list = MakeFocusedList(20);
        std::vector<int> selections;
        list->m_OnSelect = [&selections](int row) { selections.push_back(row); };
        for (SDLKey key : c.keys)
            EXPECT_TRUE(Key(key));
        EXPECT_EQ(list->m_nSelected, c.selected);
        EXPECT_EQ(list->m_nTop, c.top);
        // Checked only when a key changed the selection; the last callback value must match it.
        if (!selections.empty()) {
            EXPECT_EQ(selections.back(), c.selected) << "m_OnSelect follows every change";
        }
    }
}

TEST_F(WidgetTest, KeysGoToTheFocusedListAloneAndEnterActivates)
{
    CmzMenu* menu = nullptr;
    CmzList* first = MakeFocusedList(10, &menu);
    CmzList* second = new CmzList;
    second->SetRect(10, 100, 200, 80);
    second->SetRows({{"a", -1}, {"b", -1}});
    menu->AddChild(second);
    int activated = -1;
    second->m_OnActivate = [&activated](int row) { activated = row; };

    menu->SetFocus(second);
    EXPECT_TRUE(Key(SDLK_DOWN));
    EXPECT_EQ(second->m_nSelected, 1);
    EXPECT_EQ(first->m_nSelected, 0) << "the list without the focus sees no key";
    // Alt+Enter sent straight to the menu is refused and activates nothing.
    EXPECT_FALSE(Key(SDLK_RETURN, KMOD_LALT, menu)) << "Alt+Enter is left to the desktop";
    EXPECT_EQ(activated, -1);
    // Enter activates the focused list's selected row, 1.
    EXPECT_TRUE(Key(SDLK_RETURN));
    EXPECT_EQ(activated, 1);
    EXPECT_FALSE(Key(SDLK_a)) << "a key no list takes goes on";

    CmzList stranger;  // not a child: no focus at all
    // A list that is not the menu's child clears the focus instead of leaving it on second.
    menu->SetFocus(&stranger);
    EXPECT_EQ(menu->m_pFocus, nullptr);
    EXPECT_FALSE(Key(SDLK_DOWN)) << "without the focus no list takes keys";
    EXPECT_EQ(first->m_nSelected, 0);
    EXPECT_EQ(second->m_nSelected, 1);
}

TEST_F(WidgetTest, ListClickSelectsTakesTheFocusAndAClickOnTheSelectedRowActivates)
{
    CmzMenu* menu = nullptr;
    CmzList* first = MakeFocusedList(20, &menu);  // rows from (110, 110), 16 pixels each
    CmzList* second = new CmzList;
    second->SetRect(10, 100, 200, 80);
    second->SetRows({{"a", -1}, {"b", -1}});
    menu->AddChild(second);
    menu->SetFocus(second);
    int activated = -1;
    first->m_OnActivate = [&activated](int row) { activated = row; };

    // Worked: y = 110 + 2 * 16 + 3 = 145 falls in row 2 of the view.
    MoveTo(150, 110 + 2 * LIST_ROW_HEIGHT + 3);
    Press();
    Release();
    EXPECT_EQ(first->m_nSelected, 2);
    EXPECT_EQ(menu->m_pFocus, first);
    EXPECT_EQ(activated, -1);
    // The second click lands on the row just selected, so it activates instead of only selecting.
    Press();
    Release();
    EXPECT_EQ(activated, 2);

    // SDL 1.2 sends wheel turns as button presses; after it, the same pointer row maps to top 3
    // plus 2 = 5.
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN);
    EXPECT_EQ(first->m_nTop, 3) << "the wheel scrolls three rows";
    EXPECT_EQ(first->m_nSelected, 2) << "and leaves the selection";
    Press();
    Release();
    EXPECT_EQ(first->m_nSelected, 5) << "the row under the pointer after scrolling";
    for (int i = 0; i < 10; ++i)
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN);
    // Capped at 20 - 5 = 15, so the last row sits at the bottom.
    EXPECT_EQ(first->m_nTop, 15) << "no further than the last row at the bottom";
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP);
    EXPECT_EQ(first->m_nTop, 12);
}

TEST_F(WidgetTest, ListDrawsTheRowsInViewWithBoxesAndCutsLongRows)
{
    CmzList* list = new CmzList;
    list->SetRect(100, 100, 100, 2 * LIST_ROW_HEIGHT);  // (100 - 8 - 6 - 12) / 8 = 9 columns
    list->m_bMarks = true;
    list->SetRows({{"AB", 1}, {"CDEFGHIJKLMN", 0}, {"OP", 1}});
    g_pDesktop->AddChild(list);
    // Text starts 4 + 12 = 16 pixels in, after the margin and the box.
    EXPECT_EQ(list->GetTextColumns(), 9);
    list->DrawTree(m_pScreen, 0, 0);

    const int text = 100 + 4 + 12;
    EXPECT_EQ(Pixel(text, 102), Cell('A', BOLD_FONT_TINT));
    EXPECT_EQ(Pixel(104, 104), Rgb(80, 200, 80)) << "a filled box for mark 1";
    EXPECT_EQ(Pixel(104, 120), Rgb(110, 110, 110)) << "an empty box for mark 0";
    EXPECT_NE(Pixel(106, 122), Rgb(110, 110, 110));
    EXPECT_EQ(Pixel(text + 5 * 8, 118), Cell('H', BOLD_FONT_TINT));
    // A 12-byte row in 9 columns keeps the first 6 bytes, C to H, then "...".
    EXPECT_EQ(Pixel(text + 6 * 8, 118), Cell('.', BOLD_FONT_TINT)) << "cut to 9 with \"...\"";
    EXPECT_EQ(Pixel(text + 8 * 8, 118), Cell('.', BOLD_FONT_TINT));
    EXPECT_NE(Pixel(text + 9 * 8, 118), Cell('M', BOLD_FONT_TINT));
    // y 134 is below 100 + 2 * 16 = 132, the bottom of the two rows in view.
    EXPECT_NE(Pixel(text, 134), Cell('O', BOLD_FONT_TINT)) << "the third row is out of view";
    EXPECT_EQ(Pixel(196, 103), Rgb(150, 150, 170)) << "a scroll bar, since rows are hidden";
}

TEST_F(WidgetTest, ButtonCallsOnClickForAPressAndReleaseOverIt)
{
    struct Case {
        const char* name;
        bool leaveBeforeRelease, comeBack;
        int clicks;
    } cases[] = {
        {"clicked", false, false, 1},
        {"released elsewhere", true, false, 0},
        {"left and came back before the release", true, true, 0},
    };
    // A click needs a press and a release over the button with no leaving between; coming back
    // before the release is not enough.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveDesktopChildren();
        CmzButton* button = new CmzButton;
        button->SetRect(200, 200, 100, 20);
        int clicks = 0;
        button->m_OnClick = [&clicks]() { ++clicks; };
        g_pDesktop->AddChild(button);
        MoveTo(250, 210);
        Press();
        if (c.leaveBeforeRelease)
            MoveTo(10, 10);
        if (c.comeBack)
            MoveTo(250, 210);
        Release();
        EXPECT_EQ(clicks, c.clicks);
    }
}

}  // namespace

namespace {

// A key press with its character, as SDL gives it with its translation on.
bool Type(SDLKey sym, Uint16 unicode, CmzItem* item, int modifiers = 0)
{
    // sym is the key and unicode the character typed, so a case can send a key with or without a
    // character.
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = sym;
    event.key.keysym.unicode = unicode;
    return item->DispatchEvent(&event, modifiers);
}

// Upper-case letters go as their lower-case key with the upper-case character, as with Shift held;
// other bytes use themselves as the key.
void TypeText(const char* text, CmzItem* item)
{
    for (const char* c = text; *c; ++c)
        Type(static_cast<SDLKey>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c),
             static_cast<Uint16>(*c), item);
}

}  // namespace

TEST_F(WidgetTest, TextFieldEditsAtTheCaret)
{
    struct Case {
        const char* name;
        const char* start;
        std::vector<std::pair<SDLKey, Uint16>> keys;
        const char* text;
        int caret;
    } cases[] = {
        {"typing appends", "", {{SDLK_a, 'A'}, {SDLK_SPACE, ' '}, {SDLK_1, '!'}}, "A !", 3},
        {"backspace takes the byte before the caret", "abc", {{SDLK_BACKSPACE, 8}}, "ab", 2},
        {"backspace at the start does nothing",
         "abc",
         {{SDLK_HOME, 0}, {SDLK_BACKSPACE, 8}},
         "abc",
         0},
        {"delete takes the byte after the caret",
         "abc",
         {{SDLK_HOME, 0}, {SDLK_DELETE, 127}},
         "bc",
         0},
        {"delete at the end does nothing", "abc", {{SDLK_DELETE, 127}}, "abc", 3},
        {"left and typing inserts", "ac", {{SDLK_LEFT, 0}, {SDLK_b, 'b'}}, "abc", 2},
        {"left stops at the start", "a", {{SDLK_LEFT, 0}, {SDLK_LEFT, 0}}, "a", 0},
        {"right stops at the end", "a", {{SDLK_HOME, 0}, {SDLK_RIGHT, 0}, {SDLK_RIGHT, 0}}, "a", 1},
        {"end after home", "abc", {{SDLK_HOME, 0}, {SDLK_END, 0}}, "abc", 3},
        {"the length limit stops typing",
         "abcdefghi",
         {{SDLK_j, 'j'}, {SDLK_k, 'k'}},
         "abcdefghij",
         10},
        {"a control character or a byte beyond ASCII is not put in",
         "a",
         {{SDLK_TAB, 9}, {SDLK_WORLD_4, 0xe9}},
         "a",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CmzTextField field;
        field.SetRect(0, 0, 200, TEXT_FIELD_HEIGHT);
        // This limit is what stops the length case at "abcdefghij".
        field.m_nMaxLength = 10;
        field.SetText(c.start);
        int changes = 0;
        field.m_OnChange = [&changes]() { ++changes; };
        // Only printable ASCII characters are put in: Tab (9) and 0xe9 are refused, while 'A' with
        // key a goes in as typed.
        for (const auto& key : c.keys)
            Type(key.first, key.second, &field);
        EXPECT_EQ(field.GetText(), c.text);
        EXPECT_EQ(field.GetCaret(), c.caret);
        // m_OnChange must fire when the text changed and never when it did not.
        EXPECT_EQ(changes > 0, std::string(c.text) != c.start);
    }
}

TEST_F(WidgetTest, TextFieldTellsEnterAndEscapeAndLeavesOtherKeys)
{
    CmzMenu* menu = new CmzMenu;
    menu->SetRect(0, 0, 400, 100);
    CmzTextField* field = new CmzTextField;
    field->SetRect(10, 10, 200, TEXT_FIELD_HEIGHT);
    CmzList* list = new CmzList;
    list->SetRect(10, 40, 200, 40);
    list->SetRows({{"a", -1}, {"b", -1}});
    menu->AddChild(field);
    menu->AddChild(list);
    g_pDesktop->AddChild(menu);
    int enters = 0, escapes = 0;
    field->m_OnEnter = [&enters]() { ++enters; };
    field->m_OnEscape = [&escapes]() { ++escapes; };

    // With the list focused, Down moves the list and 'x' goes nowhere.
    menu->SetFocus(list);
    EXPECT_TRUE(Type(SDLK_DOWN, 0, g_pDesktop));
    EXPECT_FALSE(Type(SDLK_x, 'x', g_pDesktop)) << "the field without the focus takes no key";
    EXPECT_EQ(field->GetText(), "");

    menu->SetFocus(field);
    TypeText("Hi", g_pDesktop);
    EXPECT_EQ(field->GetText(), "Hi");
    // Both Enter keys fire m_OnEnter, hence 2 below.
    EXPECT_TRUE(Type(SDLK_RETURN, 13, g_pDesktop));
    EXPECT_TRUE(Type(SDLK_KP_ENTER, 13, g_pDesktop));
    EXPECT_FALSE(Type(SDLK_RETURN, 13, menu, KMOD_LALT)) << "Alt+Enter is left to the desktop";
    EXPECT_TRUE(Type(SDLK_ESCAPE, 27, g_pDesktop));
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(escapes, 1);
    EXPECT_FALSE(Type(SDLK_F1, 0, g_pDesktop));
    // Ctrl+S carries character 19 but is not taken.
    EXPECT_FALSE(Type(SDLK_s, 19, g_pDesktop, KMOD_LCTRL)) << "Ctrl+S is a command, not a letter";
    EXPECT_EQ(list->m_nSelected, 1) << "the list saw no key while the field had the focus";
    EXPECT_EQ(field->GetText(), "Hi");
}

TEST_F(WidgetTest, TextFieldScrollsToKeepTheCaretInViewAndDrawsIt)
{
    CmzTextField* field = new CmzTextField;
    // Width 2 * 4 + 5 * 8 + 1 = 49: a 4-pixel margin each side, five cells and one column more.
    field->SetRect(100, 100, 2 * 4 + 5 * 8 + 1, TEXT_FIELD_HEIGHT);  // five bytes in view
    g_pDesktop->AddChild(field);
    TypeText("ABCDEFG", field);
    // After seven bytes the caret is at 7; keeping it in a five-byte view needs scroll 7 - 5 = 2.
    EXPECT_EQ(field->m_nScroll, 2);
    field->DrawTree(m_pScreen, 0, 0);
    const int text = 100 + 4;
    EXPECT_EQ(Pixel(text, 102), Cell('C', BOLD_FONT_TINT)) << "the text scrolled by two";
    EXPECT_EQ(Pixel(text + 4 * 8, 102), Cell('G', BOLD_FONT_TINT));
    EXPECT_EQ(Pixel(text + 5 * 8, 104), Rgb(255, 255, 255)) << "the caret after the last byte";
    EXPECT_EQ(Pixel(100, 100), Grey(200)) << "the frame of a field with the focus";

    Type(SDLK_HOME, 0, field);
    EXPECT_EQ(field->m_nScroll, 0);
    field->DrawTree(m_pScreen, 0, 0);
    // The 'A' is checked one column in, away from the caret's column at text.
    EXPECT_EQ(Pixel(text + 1, 102), Cell('A', BOLD_FONT_TINT));
    EXPECT_EQ(Pixel(text, 104), Rgb(255, 255, 255)) << "the caret before the first byte";
}

TEST_F(WidgetTest, TextFieldClickPlacesTheCaretAndTakesTheFocus)
{
    CmzMenu* menu = new CmzMenu;
    menu->SetRect(0, 0, 400, 100);
    CmzTextField* field = new CmzTextField;
    field->SetRect(10, 10, 200, TEXT_FIELD_HEIGHT);
    field->SetText("abcdef");
    CmzList* list = new CmzList;
    list->SetRect(10, 40, 200, 40);
    menu->AddChild(field);
    menu->AddChild(list);
    menu->SetFocus(list);
    g_pDesktop->AddChild(menu);
    EXPECT_FALSE(field->HasFocus());
    // Worked: x = 10 + 4 + 2 * 8 + 3 = 33 is 3 pixels into byte 2, nearer its left edge, so the
    // caret goes before it, at 2.
    MoveTo(10 + 4 + 2 * 8 + 3, 15);  // within the third byte, nearer its left edge
    Press();
    Release();
    EXPECT_TRUE(field->HasFocus());
    EXPECT_EQ(field->GetCaret(), 2);
    // 5 pixels in is nearer the right edge, so the caret goes after byte 2, at 3; the press alone
    // places it.
    MoveTo(10 + 4 + 2 * 8 + 5, 15);
    Press();
    EXPECT_EQ(field->GetCaret(), 3);
    // x 150 is past the text's end at 14 + 6 * 8 = 62.
    MoveTo(150, 15);
    Press();
    EXPECT_EQ(field->GetCaret(), 6) << "past the text: its end";
}

// CmzWindow, CmzButton, CmzMenu, CmzList and CmzTextField: the toolkit's ready-made items.
#include "toolkit/Widgets.h"

#include <algorithm>
#include <cstring>

#include "toolkit/Desktop.h"
#include "toolkit/Draw.h"
#include "toolkit/Font.h"
#include "base/Util.h"

namespace {

// The title bar under the window's one-pixel top border.
const int TITLE_BAR_HEIGHT = 18;
// Buttons centre their captions at a fixed 8 pixels per byte, whatever the font.
const int CAPTION_CELL = 8;

// Halves and rounds toward minus infinity, so a caption wider than its button is centred evenly: 5
// gives 2, -5 gives -((1 + 5) / 2) = -3, where plain division would give -2.
int FloorHalf(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

// A list's row: the text 4 pixels in, after a 12-pixel box column when the list has one; a scroll
// bar of 6 pixels at the right edge.
const int LIST_PADDING = 4;
// Reserved in front of the text only while the list has marks, whether or not a row's mark draws
// anything.
const int LIST_BOX_COLUMN = 12;
// The side of a mark's box, centred in its row's height.
const int LIST_BOX = 8;
const int LIST_SCROLL_BAR = 6;
// The width per byte that GetTextColumns divides by; the bold font is taken to match it.
const int LIST_CELL = 8;
// How many rows one wheel notch scrolls.
const int WHEEL_ROWS = 3;

// A text field's text 4 pixels in from its sides, 2 below its top, at 8 pixels a byte.
const int FIELD_PADDING = 4;
// Both the byte count that fits and the caret's x offset use this width.
const int FIELD_CELL = 8;

// Key releases count too, so a menu with a focus sends them to the focused child as well.
bool IsKey(const SDL_Event* event)
{
    return event && (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP);
}

}  // namespace

// A window starts out not being dragged.
CmzWindow::CmzWindow() : m_bDragging(false) {}

void CmzWindow::AddChild(CmzItem* child)
{
    CmzItem::AddChild(child);
    // The child keeps its place on the screen; the window grows a border and a title bar around it.
    const int cx = child->m_nX;
    const int cy = child->m_nY;
    const int cw = child->m_nWidth;
    const int ch = child->m_nHeight;
    // The window's rectangle is recomputed from the child just added: a child at (100, 50) of
    // 200x100 gives a window at (99, 31) of 202x120, and the child moves to (1, 19) inside it.
    SetRect(cx - 1, cy - 1 - TITLE_BAR_HEIGHT, cw + 2, ch + 2 + TITLE_BAR_HEIGHT);
    child->SetRect(1, 1 + TITLE_BAR_HEIGHT, cw, ch);
}

void CmzWindow::OnDraw(SDL_Surface* surface, int x, int y)
{
    // The border takes the outer pixel ring; the title bar fills the full inner width just under
    // it.
    DrawFrame(surface, x, y, m_nWidth, m_nHeight, SDL_MapRGB(surface->format, 200, 200, 200));
    FillBox(surface, x + 1, y + 1, m_nWidth - 2, TITLE_BAR_HEIGHT,
            SDL_MapRGB(surface->format, 0, 0, 128));
    // Without a name or a bold font only the frame and bar are drawn.
    if (m_pName && g_pDesktop && g_pDesktop->m_pBoldFont)
        g_pDesktop->m_pBoldFont->DrawText(surface, x + 16, y + 6, m_pName);
}

// Entering and leaving both end any drag, so a drag never outlives the pointer's stay over the
// window.
void CmzWindow::OnMouseEnter(int, int) { m_bDragging = false; }

// Moves by the pointer's delta through m_nX and m_nY directly, not SetRect, so no resize walk runs
// and the children, placed relative to the window, move with it.
bool CmzWindow::OnMouseMove(int, int, int dx, int dy)
{
    if (!m_bDragging)
        return false;
    m_nX += dx;
    m_nY += dy;
    return true;
}

void CmzWindow::OnMouseLeave() { m_bDragging = false; }

// Only a press while the pointer is inside starts a drag and claims the press.
bool CmzWindow::OnMouseDown(int)
{
    if (!m_bMouseInside)
        return false;
    m_bDragging = true;
    return true;
}

// A release is claimed only when it ends a drag.
bool CmzWindow::OnMouseUp(int)
{
    if (!m_bDragging)
        return false;
    m_bDragging = false;
    return true;
}

CmzButton::CmzButton()
    : m_pCaptionNormal(nullptr), m_pCaptionHover(nullptr), m_pCaptionPressed(nullptr), m_nState(0)
{}

CmzButton::~CmzButton()
{
    // Each caption is owned, and delete[] on a null one does nothing.
    delete[] m_pCaptionNormal;
    delete[] m_pCaptionHover;
    delete[] m_pCaptionPressed;
}

void CmzButton::SetCaptions(const char* normal, const char* hover, const char* pressed)
{
    // Copies first: an argument may be one of the captions being replaced.
    char* newNormal = DuplicateString(normal);
    char* newHover = DuplicateString(hover);
    char* newPressed = DuplicateString(pressed);
    delete[] m_pCaptionNormal;
    delete[] m_pCaptionHover;
    delete[] m_pCaptionPressed;
    m_pCaptionNormal = newNormal;
    m_pCaptionHover = newHover;
    m_pCaptionPressed = newPressed;
}

void CmzButton::OnDraw(SDL_Surface* surface, int x, int y)
{
    // Frame greys for normal, hover and pressed; an out-of-range m_nState is drawn as normal.
    static const Uint8 greys[3] = {80, 192, 255};
    const char* captions[3] = {m_pCaptionNormal, m_pCaptionHover, m_pCaptionPressed};
    const int state = (m_nState >= 0 && m_nState <= 2) ? m_nState : 0;
    const Uint8 grey = greys[state];
    DrawFrame(surface, x, y, m_nWidth, m_nHeight, SDL_MapRGB(surface->format, grey, grey, grey));

    const char* caption = captions[state];
    if (caption && g_pDesktop && g_pDesktop->m_pFont) {
        // Example: a 100x20 button with "Play" gives textWidth 32, so the caption is drawn at x +
        // 34, y + 6.
        const int textWidth = CAPTION_CELL * static_cast<int>(strlen(caption));
        // Horizontal centring rounds down, vertical centring toward zero.
        g_pDesktop->m_pFont->DrawText(surface, x + FloorHalf(m_nWidth - textWidth),
                                      y + (m_nHeight - CAPTION_CELL) / 2, caption);
    }
}

// The state follows the pointer: entering gives hover, leaving normal, a press pressed.
void CmzButton::OnMouseEnter(int, int) { m_nState = 1; }

void CmzButton::OnMouseLeave() { m_nState = 0; }

bool CmzButton::OnMouseDown(int)
{
    // Any button, wheel included, presses the button and is claimed.
    m_nState = 2;
    return true;
}

bool CmzButton::OnMouseUp(int)
{
    // A click needs the pressed state to have lasted until the release: leaving in between resets
    // it to 0. The callback runs after the state is set to hover, so it may change the state
    // itself.
    const bool clicked = m_nState == 2;
    m_nState = 1;
    if (clicked && m_OnClick)
        m_OnClick();
    return true;
}

CmzMenu::CmzMenu() : m_pFocus(nullptr) {}

CmzMenu::~CmzMenu() {}

bool CmzMenu::DispatchEvent(SDL_Event* event, int modifiers)
{
    // Without a focus, or for any non-key event, the usual walk over all children runs.
    if (!m_pFocus || !IsKey(event))
        return CmzItem::DispatchEvent(event, modifiers);
    // Keys reach only the focused child's subtree, then the menu's own OnEvent; the other children
    // never see them.
    if (m_pFocus->DispatchEvent(event, modifiers))
        return true;
    return OnEvent(event, modifiers);
}

void CmzMenu::SetFocus(CmzItem* child)
{
    // A pointer that is not one of the children clears the focus, so m_pFocus is always a child or
    // null.
    m_pFocus = std::find(m_Children.begin(), m_Children.end(), child) != m_Children.end() ? child
                                                                                          : nullptr;
}

CmzList::CmzList() : m_nSelected(-1), m_nTop(0), m_nPointerY(0), m_bMarks(false) {}

void CmzList::SetRows(std::vector<CmzListRow> rows)
{
    m_Rows = std::move(rows);
    // Rows arrive by value and are moved in; the selection resets without m_OnSelect.
    m_nSelected = m_Rows.empty() ? -1 : 0;
    m_nTop = 0;
}

void CmzList::Select(int row)
{
    if (m_Rows.empty())
        return;
    // The scroll happens before the equality check, so selecting the current row still brings it
    // into view. Example: 5 rows visible, top 0, row 7 gives ScrollTo(3), showing rows 3 to 7.
    row = std::max(0, std::min(row, static_cast<int>(m_Rows.size()) - 1));
    // At least one row counts as visible, so a list shorter than a row still scrolls the selection
    // to the top.
    const int visible = std::max(1, GetVisibleRows());
    if (row < m_nTop)
        ScrollTo(row);
    else if (row >= m_nTop + visible)
        ScrollTo(row - visible + 1);
    if (row == m_nSelected)
        return;
    m_nSelected = row;
    if (m_OnSelect)
        m_OnSelect(row);
}

void CmzList::ScrollTo(int top)
{
    // last is negative when every row fits, and the max then gives 0. Example: 10 rows, 4 visible,
    // ScrollTo(9) gives top 6.
    const int last = static_cast<int>(m_Rows.size()) - GetVisibleRows();
    m_nTop = std::max(0, std::min(top, last));
}

// A partly shown row at the bottom is not counted.
int CmzList::GetVisibleRows() const { return std::max(0, m_nHeight / LIST_ROW_HEIGHT); }

int CmzList::GetTextColumns() const
{
    // Example: width 200 with marks gives 200 - 8 - 6 - 12 = 174, so 21 columns.
    const int width =
        m_nWidth - 2 * LIST_PADDING - LIST_SCROLL_BAR - (m_bMarks ? LIST_BOX_COLUMN : 0);
    return std::max(0, width / LIST_CELL);
}

int CmzList::RowAt(int y) const
{
    // The strip below the last whole row, and any point above, hits no row. Example: y 40 with top
    // 3 gives row 5.
    if (y < 0 || y >= GetVisibleRows() * LIST_ROW_HEIGHT)
        return -1;
    const int row = m_nTop + y / LIST_ROW_HEIGHT;
    return row < static_cast<int>(m_Rows.size()) ? row : -1;
}

bool CmzList::HasFocus() const
{
    // A list outside a menu never has the focus, so it takes no keys.
    const CmzMenu* menu = dynamic_cast<const CmzMenu*>(m_pParent);
    return menu && menu->m_pFocus == this;
}

// Enter with Alt is left alone: it is the desktop's.
bool CmzList::OnEvent(SDL_Event* event, int modifiers)
{
    if (!event || event->type != SDL_KEYDOWN || !HasFocus())
        return false;
    // A page keeps one row of overlap and moves at least one row.
    const int page = std::max(1, GetVisibleRows() - 1);
    switch (event->key.keysym.sym) {
    case SDLK_UP: Select(m_nSelected - 1); return true;
    case SDLK_DOWN: Select(m_nSelected + 1); return true;
    case SDLK_PAGEUP: Select(m_nSelected - page); return true;
    case SDLK_PAGEDOWN: Select(m_nSelected + page); return true;
    case SDLK_HOME: Select(0); return true;
    case SDLK_END: Select(static_cast<int>(m_Rows.size()) - 1); return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (modifiers & KMOD_ALT)
            return false;
        // Enter is claimed even with nothing selected.
        if (m_nSelected >= 0 && m_OnActivate)
            m_OnActivate(m_nSelected);
        return true;
    default: return false;
    }
}

void CmzList::OnDraw(SDL_Surface* surface, int x, int y)
{
    const bool focused = HasFocus();
    // The whole rectangle is painted first, so rows, marks and dimming draw over a clean
    // background.
    FillBox(surface, x, y, m_nWidth, m_nHeight, SDL_MapRGB(surface->format, 16, 16, 32));
    const Uint8 frame = focused ? 200 : 80;
    DrawFrame(surface, x, y, m_nWidth, m_nHeight, SDL_MapRGB(surface->format, frame, frame, frame));

    CmzFont* font = g_pDesktop ? g_pDesktop->m_pBoldFont : nullptr;
    const int visible = GetVisibleRows();
    const int columns = GetTextColumns();
    const int textWidth = m_nWidth - 2 - LIST_SCROLL_BAR;
    // Only rows in view are walked, stopping early when the rows run out.
    for (int i = 0; i < visible && m_nTop + i < static_cast<int>(m_Rows.size()); ++i) {
        const int row = m_nTop + i;
        const int top = y + i * LIST_ROW_HEIGHT;
        if (row == m_nSelected) {
            const Uint32 bar = focused ? SDL_MapRGB(surface->format, 0, 0, 128)
                                       : SDL_MapRGB(surface->format, 56, 56, 72);
            // The bar skips the left border and the scroll bar, and one pixel of height, leaving a
            // line between rows.
            FillBox(surface, x + 1, top + 1, textWidth, LIST_ROW_HEIGHT - 1, bar);
        }
        int left = x + LIST_PADDING;
        if (m_bMarks) {
            const int mark = m_Rows[row].m_nMark;
            const int boxY = top + (LIST_ROW_HEIGHT - LIST_BOX) / 2;
            // A mark of -1 draws nothing but still takes the box column.
            if (mark == 1)
                FillBox(surface, left, boxY, LIST_BOX, LIST_BOX,
                        SDL_MapRGB(surface->format, 80, 200, 80));
            else if (mark == 0)
                DrawFrame(surface, left, boxY, LIST_BOX, LIST_BOX,
                          SDL_MapRGB(surface->format, 110, 110, 110));
            left += LIST_BOX_COLUMN;
        }
        if (font)
            font->DrawText(surface, left, top + 2, CutText(m_Rows[row].m_Text, columns).c_str());
        // Greyed rows are dimmed after their text is drawn, selection bar included.
        if (m_Rows[row].m_bGreyed)
            DimBox(surface, x + 1, top + 1, textWidth, LIST_ROW_HEIGHT - 1);
    }

    // The scroll bar: where the rows in view lie among all rows.
    const int count = static_cast<int>(m_Rows.size());
    // Drawn only when rows overflow; count - visible is then positive for the division. Example:
    // height 164 gives 10 visible and a track of 160; with 40 rows the thumb is 40 long and at top
    // 30, the last, its offset is 120, ending it at the track's end. The products use long long.
    if (count > visible && visible > 0) {
        const int track = m_nHeight - 4;
        const int thumb =
            std::max(6, static_cast<int>(static_cast<long long>(track) * visible / count));
        const int offset =
            static_cast<int>(static_cast<long long>(track - thumb) * m_nTop / (count - visible));
        FillBox(surface, x + m_nWidth - LIST_SCROLL_BAR, y + 2 + offset, LIST_SCROLL_BAR - 2, thumb,
                SDL_MapRGB(surface->format, 150, 150, 170));
    }
}

// The press handler gets only the button, so the pointer's row comes from the y kept here.
void CmzList::OnMouseEnter(int, int y) { m_nPointerY = y; }

bool CmzList::OnMouseMove(int, int y, int, int)
{
    m_nPointerY = y;
    return true;
}

bool CmzList::OnMouseDown(int button)
{
    // The wheel scrolls without moving the selection, even when m_bMouseInside is false.
    if (button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN) {
        ScrollTo(m_nTop + (button == SDL_BUTTON_WHEELUP ? -WHEEL_ROWS : WHEEL_ROWS));
        return true;
    }
    // Every press is claimed, including ones that do nothing.
    if (button != SDL_BUTTON_LEFT || !m_bMouseInside)
        return true;
    if (CmzMenu* menu = dynamic_cast<CmzMenu*>(m_pParent))
        menu->SetFocus(this);
    const int row = RowAt(m_nPointerY);
    if (row < 0)
        return true;
    // A first click selects a row; a second on the same row activates it.
    if (row == m_nSelected) {
        if (m_OnActivate)
            m_OnActivate(row);
    } else {
        Select(row);
    }
    return true;
}

std::string CutText(const std::string& text, int columns)
{
    // Example: "Hello world" at 8 columns gives "Hello..."; at 2 columns "He", with no room for
    // dots.
    if (columns <= 0)
        return std::string();
    if (static_cast<int>(text.size()) <= columns)
        return text;
    if (columns <= 3)
        return text.substr(0, static_cast<size_t>(columns));
    return text.substr(0, static_cast<size_t>(columns - 3)) + "...";
}

CmzTextField::CmzTextField() : m_nCaret(0), m_nScroll(0), m_nMaxLength(200), m_nPointerX(0)
{
    // The height is fixed; only the width is the owner's to set.
    m_nHeight = TEXT_FIELD_HEIGHT;
    // Key events carry their character only with SDL's translation on; it stays on.
    SDL_EnableUNICODE(1);
}

void CmzTextField::SetText(const std::string& text)
{
    // A negative m_nMaxLength leaves the text empty. The scroll goes back to 0 until the next
    // handled key recomputes it.
    m_Text = text.substr(0, static_cast<size_t>(std::max(0, m_nMaxLength)));
    m_nCaret = static_cast<int>(m_Text.size());
    m_nScroll = 0;
}

bool CmzTextField::HasFocus() const
{
    const CmzMenu* menu = dynamic_cast<const CmzMenu*>(m_pParent);
    // A field whose parent is no menu always counts as focused.
    return !menu || menu->m_pFocus == this;
}

namespace {

// The bytes that fit the field with room for the caret after the last.
int FieldColumns(int width) { return std::max(1, (width - 2 * FIELD_PADDING - 1) / FIELD_CELL); }

}  // namespace

bool CmzTextField::OnEvent(SDL_Event* event, int modifiers)
{
    if (!event || event->type != SDL_KEYDOWN || !HasFocus())
        return false;
    const int length = static_cast<int>(m_Text.size());
    // The copy lets m_OnChange fire only for real edits, not for caret moves.
    const std::string before = m_Text;
    switch (event->key.keysym.sym) {
    case SDLK_LEFT: m_nCaret = std::max(0, m_nCaret - 1); break;
    case SDLK_RIGHT: m_nCaret = std::min(length, m_nCaret + 1); break;
    case SDLK_HOME: m_nCaret = 0; break;
    case SDLK_END: m_nCaret = length; break;
    case SDLK_BACKSPACE:
        if (m_nCaret > 0)
            m_Text.erase(static_cast<size_t>(--m_nCaret), 1);
        break;
    case SDLK_DELETE:
        if (m_nCaret < length)
            m_Text.erase(static_cast<size_t>(m_nCaret), 1);
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (modifiers & KMOD_ALT)
            return false;
        if (m_OnEnter)
            m_OnEnter();
        return true;
    case SDLK_ESCAPE:
        if (m_OnEscape)
            m_OnEscape();
        return true;
    default: {
        // Printable ASCII only: the font holds one glyph per byte, and a title is written as is.
        const Uint16 unicode = event->key.keysym.unicode;
        // Ctrl or Alt combinations pass on unhandled, leaving them to other items.
        if (unicode < 32 || unicode > 126 || (modifiers & (KMOD_CTRL | KMOD_ALT)))
            return false;
        // At the length limit the key is still claimed, but nothing is put in.
        if (length < m_nMaxLength)
            m_Text.insert(static_cast<size_t>(m_nCaret++), 1, static_cast<char>(unicode));
        break;
    }
    }
    const int columns = FieldColumns(m_nWidth);
    // Keeps the caret within the shown bytes. Example: width 100 gives (100 - 8 - 1) / 8 = 11
    // columns; caret 15 with scroll 0 moves the scroll to 4.
    m_nScroll = std::min(m_nScroll, m_nCaret);
    m_nScroll = std::max(m_nScroll, m_nCaret - columns);
    if (m_Text != before && m_OnChange)
        m_OnChange();
    return true;
}

void CmzTextField::OnDraw(SDL_Surface* surface, int x, int y)
{
    const bool focused = HasFocus();
    FillBox(surface, x, y, m_nWidth, m_nHeight, SDL_MapRGB(surface->format, 16, 16, 32));
    const Uint8 frame = focused ? 200 : 80;
    DrawFrame(surface, x, y, m_nWidth, m_nHeight, SDL_MapRGB(surface->format, frame, frame, frame));
    const int columns = FieldColumns(m_nWidth);
    // The start is capped at the text's length, so substr never gets a start past the end.
    const std::string shown = m_Text.substr(
        static_cast<size_t>(std::min<int>(m_nScroll, static_cast<int>(m_Text.size()))),
        static_cast<size_t>(columns));
    if (g_pDesktop && g_pDesktop->m_pBoldFont)
        g_pDesktop->m_pBoldFont->DrawText(surface, x + FIELD_PADDING, y + 2, shown.c_str());
    // A one-pixel caret, drawn only while the field has the focus.
    if (focused)
        FillBox(surface, x + FIELD_PADDING + (m_nCaret - m_nScroll) * FIELD_CELL, y + 2, 1,
                m_nHeight - 4, SDL_MapRGB(surface->format, 255, 255, 255));
}

void CmzTextField::OnMouseEnter(int x, int) { m_nPointerX = x; }

bool CmzTextField::OnMouseMove(int x, int, int, int)
{
    m_nPointerX = x;
    return true;
}

bool CmzTextField::OnMouseDown(int button)
{
    if (button != SDL_BUTTON_LEFT || !m_bMouseInside)
        return true;
    if (CmzMenu* menu = dynamic_cast<CmzMenu*>(m_pParent))
        menu->SetFocus(this);
    // The caret goes to the gap between bytes nearest the pointer.
    const int gap = (m_nPointerX - FIELD_PADDING + FIELD_CELL / 2) / FIELD_CELL;
    m_nCaret = std::max(0, std::min(static_cast<int>(m_Text.size()), m_nScroll + gap));
    return true;
}

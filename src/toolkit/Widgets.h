// Ready-made items: a draggable window, a three-state button, a menu container that keeps the
// keyboard focus, a scrolling list and a one-line text field.
#pragma once
#include "toolkit/Item.h"

#include <functional>
#include <string>
#include <vector>

// text cut to columns characters, its end replaced by "..." when it had to be cut (the fonts are
// fixed-pitch, so columns is a width).
std::string CutText(const std::string& text, int columns);

class CmzWindow : public CmzItem {
public:
    CmzWindow();
    void OnDraw(SDL_Surface* surface, int x, int y) override;
    void OnMouseEnter(int x, int y) override;
    bool OnMouseMove(int x, int y, int dx, int dy) override;
    void OnMouseLeave() override;
    bool OnMouseDown(int button) override;
    bool OnMouseUp(int button) override;
    // Fits the window around the child, which keeps its place on the screen.
    void AddChild(CmzItem* child) override;

    bool m_bDragging;
};

class CmzButton : public CmzItem {
public:
    CmzButton();
    ~CmzButton() override;
    void SetCaptions(const char* normal, const char* hover, const char* pressed);
    void OnDraw(SDL_Surface* surface, int x, int y) override;
    void OnMouseEnter(int x, int y) override;
    void OnMouseLeave() override;
    bool OnMouseDown(int button) override;
    bool OnMouseUp(int button) override;

    char* m_pCaptionNormal;   // owned, or null
    char* m_pCaptionHover;    // owned, or null
    char* m_pCaptionPressed;  // owned, or null
    int m_nState;             // 0 normal, 1 hover, 2 pressed
    // Called when a press over the button is released over it; may be empty.
    std::function<void()> m_OnClick;
};

// A container. While one of its children has the keyboard focus, key events go to that child
// alone (and then to the menu itself); without a focus the menu passes every event on as any item
// does.
class CmzMenu : public CmzItem {
public:
    CmzMenu();
    ~CmzMenu() override;
    bool DispatchEvent(SDL_Event* event, int modifiers) override;
    // child: one of the menu's children, or null for none.
    void SetFocus(CmzItem* child);

    CmzItem* m_pFocus;  // one of m_Children, not owned; null while no child has the focus
};

struct CmzListRow {
    std::string m_Text;
    int m_nMark;             // -1 no box, 0 an empty box, 1 a filled box
    bool m_bGreyed = false;  // shown dimmed: a row that is there to be read, not chosen
};

// A list of one-line rows in the bold font that scrolls: only the rows in view are drawn, so a
// list of any length costs the same each frame. Rows longer than the list is wide are cut with
// "...". Keys (while the list has the focus of its menu): Up, Down, Page Up, Page Down, Home and
// End move the selection, Enter activates it. Mouse: a click selects a row and takes the focus, a
// click on the selected row activates it, the wheel scrolls.
class CmzList : public CmzItem {
public:
    CmzList();
    // Selects row 0 (none when rows is empty) and scrolls to the top; calls no callback.
    void SetRows(std::vector<CmzListRow> rows);
    // Selects row (clamped to the rows) and scrolls it into view; m_OnSelect when it changed.
    void Select(int row);
    // Scrolls so that row top is the first in view, as far as the rows allow.
    void ScrollTo(int top);
    int GetVisibleRows() const;
    // How many characters of a row fit beside the box and the scroll bar.
    int GetTextColumns() const;
    // The row under y (relative to the list), or -1.
    int RowAt(int y) const;
    bool HasFocus() const;

    bool OnEvent(SDL_Event* event, int modifiers) override;
    void OnDraw(SDL_Surface* surface, int x, int y) override;
    void OnMouseEnter(int x, int y) override;
    bool OnMouseMove(int x, int y, int dx, int dy) override;
    bool OnMouseDown(int button) override;

    std::vector<CmzListRow> m_Rows;
    int m_nSelected;  // -1 when the list is empty
    int m_nTop;       // the first row in view
    int m_nPointerY;  // relative to the list, from the last pointer motion over it
    bool m_bMarks;    // rows have a box column
    std::function<void(int)> m_OnSelect;    // may be empty
    std::function<void(int)> m_OnActivate;  // may be empty
};

const int LIST_ROW_HEIGHT = 16;

// A one-line text field in the bold font: a frame, the text and a caret. It takes keys while it
// has the focus of its CmzMenu parent, or always when its parent is no menu: printable characters
// (printable ASCII, from the key's unicode: the first field made turns SDL's translation on) are
// put in at the caret up to m_nMaxLength bytes;
// Backspace and Delete remove a character before or after it; Left, Right, Home and End move it.
// Enter and Escape are told to the owner (m_OnEnter, m_OnEscape) and answered true; Enter with Alt
// is left to the desktop. Other keys pass. The text scrolls to keep the caret in view. A click
// puts the caret at the character under the pointer and takes the menu's focus.
class CmzTextField : public CmzItem {
public:
    CmzTextField();
    // The text cut to m_nMaxLength; the caret at its end; m_OnChange is not called.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_Text; }
    int GetCaret() const { return m_nCaret; }
    bool HasFocus() const;

    bool OnEvent(SDL_Event* event, int modifiers) override;
    void OnDraw(SDL_Surface* surface, int x, int y) override;
    void OnMouseEnter(int x, int y) override;
    bool OnMouseMove(int x, int y, int dx, int dy) override;
    bool OnMouseDown(int button) override;

    std::string m_Text;
    int m_nCaret;      // 0 to the text's length: the caret stands before that byte
    int m_nScroll;     // the first byte in view
    int m_nMaxLength;  // bytes
    int m_nPointerX;   // relative to the field, from the last pointer motion over it
    std::function<void()> m_OnChange;  // after each change of the text; may be empty
    std::function<void()> m_OnEnter;   // may be empty
    std::function<void()> m_OnEscape;  // may be empty
};

const int TEXT_FIELD_HEIGHT = 17;

// CHaulixChooser: the level chooser's content, shown in a CmzWindow over the board. A menu of two
// lists, the level sets (name, levels solved of all) and the levels of the set chosen among them
// (number, title, a box filled when solved, the best move count), with Play, Edit (the level
// chosen, in the level editor), New (a new level in the editor) and Close buttons.
#pragma once
#include "toolkit/Widgets.h"

#include <string>
#include <vector>

class CHaulix;
class CLevelList;

// The content's size with lists of CHOOSER_LIST_ROWS rows; the window adds its border and title
// bar. The lists give up rows when the game item is too low for that (ChooserHeight).
const int CHOOSER_WIDTH = 620;
const int CHOOSER_LIST_ROWS = 26;
const int CHOOSER_MIN_LIST_ROWS = 4;
// The content's height with lists of rows rows.
int ChooserHeight(int rows);
const int CHOOSER_HEIGHT = 484;  // ChooserHeight(CHOOSER_LIST_ROWS)

class CHaulixChooser : public CmzMenu {
public:
    // Builds the lists for game's catalogue, with the current set and level selected.
    // Lists of rows rows, as Layout.
    explicit CHaulixChooser(CHaulix* game, int rows = CHOOSER_LIST_ROWS);
    // Nothing reaches the chooser once it is closing.
    bool DispatchEvent(SDL_Event* event, int modifiers) override;
    // What the focused list left: Esc and L close, Tab, Left and Right move the focus, E edits
    // the selected level and N makes a new one in the editor.
    bool OnEvent(SDL_Event* event, int modifiers) override;
    void OnDraw(SDL_Surface* surface, int x, int y) override;
    // Lays the content out with lists of rows rows (at least CHOOSER_MIN_LIST_ROWS), keeping
    // the selected rows in view; the content's height becomes ChooserHeight(rows).
    void Layout(int rows);

    // Lists the levels of set (read from its file unless it is the game's current set) and
    // selects the current level, or else the first unsolved one.
    void ShowSet(int set);
    void PlaySelected();
    // The selected level in the editor; a greyed row does nothing.
    void EditSelected();
    void NewLevel();
    // The sets' rows again, with the counts as they stand now; rows and selection stay.
    void RefreshSetRows();
    // Plays the level of a row of m_pLevels; a greyed row (a level left out of its file) does
    // nothing.
    void PlayRow(int row);

    CHaulix* m_pGame;       // not owned: the game that opened the chooser
    CmzList* m_pSets;       // a child
    CmzList* m_pLevels;     // a child
    CmzButton* m_pPlay;     // a child
    CmzButton* m_pEdit;     // a child
    CmzButton* m_pNew;      // a child
    CmzButton* m_pClose;    // a child
    int m_nShownSet;        // the set whose levels m_pLevels holds; -1 before the first
    std::string m_SetName;  // its name
    std::vector<int> m_RowLevels;  // the level index of each row of m_pLevels; -1 a left-out one
};

// A row of columns characters: head, then body padded with blanks or cut (its end "...") to
// fill what head and tail leave, then tail. Only body gives way; a row too narrow even for head
// and tail is head and tail alone (the list cuts it when drawn).
std::string FitChooserRow(const std::string& head, const std::string& body, const std::string& tail,
                          int columns);

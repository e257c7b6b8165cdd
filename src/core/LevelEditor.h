// The model of a level being edited: its squares, title and edit history, and its text in the
// common format. No SDL here: the editor's screen draws it and turns the pointer into its
// operations; the checks (solver/LevelChecks.h) and the save (core/LevelSave.h) read it.
#pragma once
#include "core/Board.h"
#include "core/Cells.h"

#include <string>
#include <vector>

class CLevel;

// What a square holds. EDIT_EMPTY is outside the level: no square at all.
enum EEditCell : unsigned char {
    EDIT_EMPTY,
    EDIT_WALL,
    EDIT_FLOOR,
    EDIT_GOAL,
    EDIT_CRATE,
    EDIT_CRATE_ON_GOAL,
    EDIT_KEEPER,
    EDIT_KEEPER_ON_GOAL,
};

// The palette. Each tool makes the square what its picture shows, with two rules for the keeper:
//  - there is one keeper: placing him moves him, his old square keeping its goal (or floor);
//  - the goal and floor tools on his square change the ground under him (keeper on goal, keeper),
//    while a wall or a crate put there takes his place (the level then has no keeper until he is
//    placed again, which the checks say).
// Erase empties the square.
enum EEditTool {
    EDIT_TOOL_WALL,
    EDIT_TOOL_FLOOR,
    EDIT_TOOL_GOAL,
    EDIT_TOOL_CRATE,
    EDIT_TOOL_CRATE_ON_GOAL,
    EDIT_TOOL_KEEPER,
    EDIT_TOOL_KEEPER_ON_GOAL,
    EDIT_TOOL_ERASE,
};
const int EDIT_TOOL_COUNT = 8;

enum EEditOutcome {
    EDIT_CHANGED,    // squares changed (and the extent with them)
    EDIT_UNCHANGED,  // every square already was so, or nothing to undo or redo
    EDIT_TOO_LARGE,  // refused: the level would pass BOARD_SIZE by BOARD_SIZE squares
};

// The line to show for an outcome; "" for EDIT_CHANGED and EDIT_UNCHANGED.
const char* EditOutcomeText(EEditOutcome outcome);
// The tool's name for the palette: "wall", "floor", "goal", "crate", "crate on goal", "keeper",
// "keeper on goal", "erase".
const char* EditToolName(EEditTool tool);

// A level being edited.
//
// Squares are addressed relative to the extent, the rectangle from the topmost and leftmost to the
// bottommost and rightmost square that is not empty: (0, 0) is its top-left corner and it is
// Width() by Height() squares, never more than BOARD_SIZE either way. Painting outside it (at a
// negative column, or at Width() or beyond) grows it; emptying its edge shrinks it. When it grows
// up or left, or shrinks from the top or left, its squares move in these coordinates: OriginX()
// and OriginY() tell where the extent's corner lies in coordinates that never move (the corner of
// the loaded level's rectangle, or of the new level's room, being (0, 0)), so a screen that places
// square (x, y) at (OriginX() + x, OriginY() + y) of its own view keeps the level still.
//
// Every change is one step of an unbounded history: a paint alone, a stroke (BeginStroke, the
// paints of a drag, EndStroke) or a rectangle. Undo and Redo take back and bring back a whole
// step; a new step drops what was left to redo. The title is not part of the history.
class CLevelEditor {
public:
    CLevelEditor();

    // A new level: a walled room of NEW_LEVEL_WIDTH by NEW_LEVEL_HEIGHT squares with floor
    // inside and the keeper in its top-left inner corner; no title, no history, no source.
    void NewLevel();
    // The level as the game plays it: its walls, floor, goals, crates, keeper and title. What
    // lies outside the level is made empty: floor that reaches the rectangle's edge through floor
    // away from the keeper, and walls with no square but walls and the outside around them (the
    // common reader's filled outside, or thick walls nobody sees). Any byte that is neither floor,
    // goal nor crate is a wall. The history is emptied; the level's rows and ordinal are kept as
    // its source (SourceRows, SourceOrdinal) for a save in place.
    void LoadLevel(const CLevel& level);
    // The squares of rows, row 0 at the corner of the coordinates that never move, in the letters
    // of a draft (core/EditorDraft.h): " " empty, "#" wall, "-" or "_" floor, "." goal, "$" crate,
    // "*" crate on a goal, "@" keeper, "+" keeper on a goal. No title, history or source. False,
    // with the editor emptied, for any other byte, a second keeper, or more than BOARD_SIZE
    // squares either way.
    bool LoadSquares(const std::vector<std::string>& rows);

    int Width() const { return m_nMaxX >= m_nMinX ? m_nMaxX - m_nMinX + 1 : 0; }
    int Height() const { return m_nMaxY >= m_nMinY ? m_nMaxY - m_nMinY + 1 : 0; }
    // EDIT_EMPTY outside the extent.
    EEditCell Cell(int x, int y) const;
    int OriginX() const { return m_nMinX; }
    int OriginY() const { return m_nMinY; }
    // The keeper's square; false when the level has none.
    bool Keeper(int* x, int* y) const;

    // One paint as a step of its own, or as part of the stroke begun.
    EEditOutcome Paint(int x, int y, EEditTool tool);
    // The paints until EndStroke are one step (none when nothing changed). A stroke begun while
    // one is open goes on as the same one.
    void BeginStroke();
    void EndStroke();
    bool InStroke() const { return m_bInStroke; }
    // Walls along the outline of the rectangle with corners (x0, y0) and (x1, y1), in any order;
    // its inside is left as it is. One step (part of the stroke when one is open). Refused whole
    // when the level would grow too large.
    EEditOutcome WallRectangle(int x0, int y0, int x1, int y1);

    bool CanUndo() const { return m_nDone > 0; }
    bool CanRedo() const { return m_nDone < m_History.size(); }
    // An open stroke ends first.
    EEditOutcome Undo();
    EEditOutcome Redo();

    const std::string& Title() const { return m_Title; }
    void SetTitle(const std::string& title);
    // The title as it is written and read back (WritableTitle in core/CommonLevels.h).
    std::string WrittenTitle() const;

    // Changed since the last load, new level or MarkSaved: a step done or undone away from the
    // saved state, or the title changed.
    bool IsModified() const;
    void MarkSaved();
    // The state now is not a saved one (a draft given back): modified until MarkSaved.
    void MarkUnsaved();
    // Counts every change of a square, the title or the source, and never goes back: what was
    // written of the level is stale when it moved.
    unsigned Changes() const { return m_nChanges; }

    // The level in the common format: its rows ("#" wall, " " floor or empty, "." goal, "$" crate,
    // "*" crate on a goal, "@" keeper, "+" keeper on a goal; trailing blanks trimmed), then a
    // "Title: " line when the written title is not empty. Every line ends with a line feed.
    std::string CommonText() const;
    // The extent laid on board from its top-left corner as the game lays a level, for drawing with
    // the game's tiles: walls shaped (ShapeWalls), the keeper's square floor or goal, every empty
    // square and every square beyond the extent CELL_OUTSIDE. *keeperX, *keeperY receive the
    // keeper's square, -1 when there is none.
    void LayCells(BoardCells board, int* keeperX, int* keeperY) const;
    // The rows alone, as in CommonText.
    std::vector<std::string> Rows() const;
    // The level as the game would read it from CommonText, for test play: a new level (owned by
    // the caller) whose empty squares are walls where they reach the rectangle's edge and floor
    // elsewhere, as the common reader makes them; null when the level has no keeper or no square.
    CLevel* MakeLevel() const;

    // Where the level came from (LoadLevel): its rows in the common format as it was loaded (see
    // LevelBoardRows in core/CommonLevels.h) and its position among its file's boards; empty and
    // -1 for a new level. The save in place finds the level again by them.
    const std::vector<std::string>& SourceRows() const { return m_SourceRows; }
    int SourceOrdinal() const { return m_nSourceOrdinal; }
    // After a save: the level now stands at ordinal of its file, read back as rows.
    void SetSource(const std::vector<std::string>& rows, int ordinal);

private:
    struct Change {
        int m_nX, m_nY;  // in the coordinates that never move
        EEditCell m_eBefore, m_eAfter;
    };
    typedef std::vector<Change> Step;

    // The square at (x, y) in the coordinates that never move.
    EEditCell At(int x, int y) const;
    // Sets a square, recording the change into m_Pending; false when the level would pass the
    // board's size (nothing changed then).
    bool Set(int x, int y, EEditCell cell);
    // Sets a square without recording it; the frame must hold the extent with it (Fits).
    void Put(int x, int y, EEditCell cell);
    // The extent with the rectangle from (left, top) to (right, bottom) fits the board.
    bool Fits(int left, int top, int right, int bottom) const;
    void RecomputeExtent();
    // Closes m_Pending as a step of the history.
    void Commit();
    void Apply(const Step& step, bool forward);
    void Clear();

    // The squares, BOARD_SIZE by BOARD_SIZE from (m_nFrameX, m_nFrameY) in the coordinates that
    // never move, [row * BOARD_SIZE + column]; the extent always lies within.
    std::vector<unsigned char> m_Cells;
    int m_nFrameX = 0;
    int m_nFrameY = 0;
    // The extent; m_nMaxX < m_nMinX when the level is empty (its corner then stays where it was).
    int m_nMinX = 0, m_nMinY = 0, m_nMaxX = -1, m_nMaxY = -1;
    bool m_bHasKeeper = false;
    int m_nKeeperX = 0, m_nKeeperY = 0;  // in the coordinates that never move

    std::vector<Step> m_History;
    size_t m_nDone = 0;  // steps of m_History in effect; the rest are to redo
    Step m_Pending;      // the changes of the step being made
    bool m_bInStroke = false;
    // Each step's serial, never given twice; the saved state is known by the serial of the step
    // then on top (0: none), so that undoing and doing a new step is a change.
    std::vector<unsigned> m_Serials;
    unsigned m_nNextSerial = 1;
    unsigned m_nSavedSerial = 0;
    std::string m_Title;
    std::string m_SavedTitle;

    std::vector<std::string> m_SourceRows;
    int m_nSourceOrdinal = -1;
    unsigned m_nChanges = 0;
};

// The size of a new level's room, walls included.
const int NEW_LEVEL_WIDTH = 7;
const int NEW_LEVEL_HEIGHT = 6;

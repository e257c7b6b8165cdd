// CLevelEditorScreen: the level editor's screen over the game item. The level being edited
// (core/LevelEditor.h) is drawn with the theme's tiles in the view at the left, with a margin of
// empty squares around it to draw into; the palette and the editor's buttons stand in the panel at
// the right, and the status lines at the bottom say the title, the size, the checks
// (solver/LevelChecks.h) and the solve's answer. The pointer paints (a drag is one stroke, one step
// of the history), the keys choose tools, take steps back and forth, scroll and zoom. Test play and
// the "show me" replay go through the game (CHaulix::BeginTestPlay); the save dialog
// (EditorSaveDialog.h) writes through core/LevelSave.h.
#pragma once
#include "core/EditorDraft.h"
#include "core/LevelEditor.h"
#include "haulix/EditorSolve.h"
#include "solver/LevelChecks.h"
#include "toolkit/Widgets.h"

#include <string>
#include <vector>

class CHaulix;
class CTileSet;
class CEditorSaveDialog;
class CLevelEditorScreen;

// The palette's tools: the model's eight, then the rectangle of walls.
const int EDITOR_TOOL_RECTANGLE = EDIT_TOOL_COUNT;
const int EDITOR_TOOL_COUNT = EDIT_TOOL_COUNT + 1;
// Empty squares shown around the level to draw into, on each side.
const int EDITOR_MARGIN = 3;
// The panel of the palette and the buttons, at the right.
const int EDITOR_PANEL_WIDTH = 168;
// The status lines' band along the bottom.
const int EDITOR_STATUS_HEIGHT = 40;

// A palette button: the tool's tile, its key and name, framed brightly while it is the tool.
class CEditorToolButton : public CmzButton {
public:
    CEditorToolButton(const CLevelEditorScreen* screen, int tool);
    void OnDraw(SDL_Surface* surface, int x, int y) override;

    const CLevelEditorScreen* m_pScreen;  // not owned: the screen, the button's parent
    int m_nTool;
};

class CLevelEditorScreen : public CmzMenu {
public:
    explicit CLevelEditorScreen(CHaulix* game);
    ~CLevelEditorScreen() override;

    // What the editor edits. A level of a file keeps the file's path for a save in place ("" when
    // it came from no file of the player's folder).
    void NewLevel();
    void EditLevel(const CLevel& level, const std::string& file);
    // Unsaved changes: E then brings the editor back as it was rather than on the level in play.
    bool HasUnsavedWork() const { return m_Editor.IsModified(); }
    // Whether another level (the chooser's New or Edit, named by request) may take the place of
    // the one edited: at once when nothing is unsaved; else the first request is refused with a
    // note that says how to keep the level, and the same request again, with no edit between,
    // is let through.
    bool MayReplace(const char* request);
    // Back from a test play: the view and history as they were.
    void AfterTestPlay();
    // The draft's file (core/EditorDraft.h; "" for none), and the level of the last run given
    // back from it, said on the status line; false when there was none to give back.
    bool UseDraft(const std::string& path);
    // The draft written now (or removed, with no unsaved work): when the editor closes or hides,
    // and at the end of the program, where a title typed into the open save dialog is kept too.
    void SaveDraft(bool atEnd = false);

    bool DispatchEvent(SDL_Event* event, int modifiers) override;
    bool OnEvent(SDL_Event* event, int modifiers) override;
    bool OnUpdate(float seconds) override;
    void OnDraw(SDL_Surface* surface, int x, int y) override;
    bool OnMouseMove(int x, int y, int dx, int dy) override;
    bool OnMouseDown(int button) override;
    bool OnMouseUp(int button) override;
    void OnResize(int width, int height) override;

    // The operations behind the keys and buttons.
    void SelectTool(int tool);
    int GetTool() const { return m_nTool; }
    void Undo();
    void Redo();
    void ToggleDeadSquares();
    bool ShowsDeadSquares() const { return m_bShowDead; }
    void Solve();   // starts a solve, or stops one under way
    void ShowMe();  // replays the solution found, in the game
    void TestPlay();
    void OpenSaveDialog();
    bool IsSaveDialogOpen() const { return m_pSaveWindow != nullptr; }
    CEditorSaveDialog* SaveDialog() const;  // null while closed
    // From the dialog: closes it at the next update; after a save, the game learns of the file.
    void CloseSaveDialog();
    void AfterSave(const std::string& path, int index, const std::string& message);
    void Close();
    // Zoom by steps of the theme's sizes, the square under (x, y) of the view kept in place.
    void Zoom(int steps, int x, int y);
    // Scrolls the view by pixels, as far as the level and its margin allow.
    void Scroll(int dx, int dy);

    // The pointer over the view: the square in the coordinates that never move; false outside
    // the view or the margin.
    bool SquareAt(int x, int y, int* fx, int* fy) const;
    // The top-left pixel (relative to the item) of square (fx, fy) in the same coordinates.
    int SquareLeft(int fx) const;
    int SquareTop(int fy) const;
    int GetTile() const;
    // The view's area: left of the panel, above the status lines.
    int ViewWidth() const;
    int ViewHeight() const;

    const CLevelEditor& Model() const { return m_Editor; }
    CLevelEditor& Model() { return m_Editor; }
    const CLevelCheck& Check() const { return m_Check; }
    const CEditorSolve& Solver() const { return m_Solve; }
    const std::string& Message() const { return m_Message; }
    const std::string& SourceFile() const { return m_SourceFile; }
    CTileSet* IconTiles() const;  // the tile set of the palette's pictures; null without one

private:
    void Layout();
    // The level changed: the checks and the dead squares again, a solve's answer forgotten.
    void Changed();
    // The tile size that shows the level with its margin whole, or the readable one; the view
    // centred on the level.
    void FitView();
    void CentreView();
    void ClampView();
    void PaintAt(int fx, int fy);
    void PaintLine(int fx0, int fy0, int fx1, int fy1);
    void EndGesture();
    void Say(const std::string& message);
    void DrawBoard(SDL_Surface* surface, int x, int y);
    void DrawStatus(SDL_Surface* surface, int x, int y);

    CHaulix* m_pGame;  // not owned: the game, the screen's parent while shown
    CLevelEditor m_Editor;
    CLevelCheck m_Check;
    // DeadSquares of the level, [y * Width() + x] of its extent, while they are shown; else empty.
    std::vector<unsigned char> m_Dead;
    CEditorSolve m_Solve;
    CEditorDraft m_Draft;
    std::string m_SolvedText;  // the level's text the solve ran on
    bool m_bShowDead = false;
    std::string m_ReplaceAsked;  // the request MayReplace refused last, until the next change
    int m_nTool = EDIT_TOOL_WALL;
    std::string m_SourceFile;
    std::string m_Message;        // the last thing said; "" for nothing
    bool m_bKeepMessage = false;  // what UseDraft said stays over the level then loaded

    // The view: the index of its tile set among the theme's (-1 before the first fit) and the
    // pixel of the never-moving coordinates at the view's top-left.
    int m_nTileIndex = -1;
    int m_nViewX = 0;
    int m_nViewY = 0;
    // The pointer, relative to the item, and the gesture under way.
    int m_nPointerX = -1;
    int m_nPointerY = -1;
    int m_nGestureButton = 0;  // the button of a stroke, rectangle or scroll; 0 for none
    int m_nLastX = 0;          // the stroke's last square, or the rectangle's first corner
    int m_nLastY = 0;
    int m_nStrokeTool = EDIT_TOOL_WALL;

    std::vector<CEditorToolButton*> m_ToolButtons;  // children
    std::vector<CmzButton*> m_Buttons;              // children, in the panel's order
    CmzWindow* m_pSaveWindow = nullptr;  // a child while the save dialog is open; null otherwise
    bool m_bSaveWanted = false;          // open the dialog at the next update
    bool m_bSaveClosing = false;         // close it at the next update
};

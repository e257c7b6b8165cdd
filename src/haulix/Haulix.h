// CHaulix: the game item. Holds the board of the current level and all state of a game in progress.
//
// The class is split over several source files, one job each:
//   HaulixGame.cpp    construction, creation, destruction, level start, OnUpdate
//   HaulixRules.cpp   moves, pushes, undo, the solved test: counting and the record around the
//                     board rules of core/Board.h
//   HaulixRecord.cpp  the completed-levels record in the settings store (text: core/Record.h)
//   HaulixLevels.cpp  LoadLevels, themes and tile-set choice
//   HaulixKeys.cpp    OnEvent, OnMouseDown, ShowAbout
//   HaulixPointer.cpp OnMouseMove, the pointer work of OnUpdate, the distance search and path
//   HaulixDraw.cpp    OnDraw: board, frame, highlights, path, keeper, panel, status, about;
//                     the board picture (BoardPicture.h) kept up to date
//   HaulixChooser.cpp the level chooser over the board, the next level after a solved one and
//                     the note that a set is solved
//   HaulixHelp.cpp    dead crates, hints, redo, undo of a whole walk or drag
#pragma once
#include "core/Board.h"
#include "core/Cells.h"
#include "haulix/BoardPicture.h"
#include "haulix/HaulixHelp.h"
#include "haulix/PathStep.h"
#include "toolkit/Item.h"

#include <string>
#include <vector>

class CLevelList;
class CLevelManager;
class CTileSet;
class CmzWindow;

const int DISTANCE_UNREACHED = 16384;
const float WALK_STEP_SECONDS = 0.028f;
const float PUSH_POSE_SECONDS = 0.25f;
const int PANEL_WIDTH = 140;
// The status bar along the bottom: the bold font's 13 pixels and 10 around them.
const int STATUS_BAR_HEIGHT = 23;

// Cell codes, BOARD_SIZE and facings: core/Cells.h. UndoRecord: core/Board.h.

class CHaulix : public CmzItem {
public:
    CHaulix();
    // Asserts that Destroy ran first.
    ~CHaulix() override;

    bool OnCreate() override;
    bool Destroy() override;
    bool OnEvent(SDL_Event* event, int modifiers) override;
    bool OnUpdate(float seconds) override;
    void OnDraw(SDL_Surface* surface, int x, int y) override;
    bool OnMouseMove(int x, int y, int dx, int dy) override;
    bool OnMouseDown(int button) override;

    // Level lifecycle. n must be a valid index into m_pLevelList.
    int StartLevel(int n);
    void ClearPath();
    static bool IsCrate(unsigned char code);
    static bool IsWall(unsigned char code);
    static bool IsWalkable(unsigned char code);

    // Rules.
    void Move(int dx, int dy);
    void StepPlayer(int dx, int dy);
    void SetFacing(int dx, int dy);
    void Undo();
    bool IsSolved() const;

    // Completed-levels record, on the settings value "Haulix1.00-LevelsCompleted".
    bool IsLevelCompleted(int level);
    int GetRecordedMoves(int level);
    void RecordCompletion(int level);

    // Levels and themes.
    bool LoadLevels(const char* path);
    // Takes ownership of list and makes it the level list in place of the one held, which is
    // deleted; a null or empty list leaves the game with none. Starts no level: m_nLevel is -1
    // until StartLevel. The one way, besides LoadLevels, to give the game its levels.
    void AdoptLevelList(CLevelList* list);
    void LoadTheme(const char* name);
    void FreeTileSets();
    void ChooseTileSet();
    // The tile set ChooseTileSet takes for the current level; m_TileSets must not be empty.
    CTileSet* PickTileSet() const;
    int GetLevelCount() const;  // 0 while no level list is loaded

    // Level sets (HaulixSets.cpp). Set 0 of the catalogue is the shipped default set.
    void AddLevelSets(const std::vector<std::string>& commandLineFiles);
    bool OpenLevelSet(int set);
    // Reads set's file for its title and level count; false when it holds no level.
    bool CountLevelSet(int set, bool* readable);
    // Counts the sets not counted yet; drops those with no level (m_nLevelSet follows its set).
    void CountLevelSets();
    void StartFirstUnsolvedLevel();
    const char* GetRecordKey() const;     // the settings key of the current set's record
    int GetRecordLevel(int index) const;  // the record's number of level index of the current set

    void ShowAbout(bool show);

    // The level chooser (HaulixChooser.cpp). It is a child item while open; closing only asks for
    // it to go, and the next OnUpdate removes it (an item cannot go while a walk visits it).
    void OpenChooser();
    void CloseChooser();
    bool IsChooserOpen() const;
    // Opens set unless it is the current one, starts its level index and closes the chooser.
    void PlayChosenLevel(int set, int index);
    // The frame's chooser work, from OnUpdate: removes a closed chooser and notes whether the set
    // is solved. True while the game stands still under the chooser (and, after it closed, until
    // the left button is released, so that a click on it does not walk the keeper).
    bool UpdateLevelChoice();
    // The level after the current one once it is finished: the next in the list; after a solved
    // last level the first unsolved one (the first level when all are solved).
    int GetNextLevel();
    // Over the board: "All N levels of SET solved" while a level whose solution completed its
    // set waits for SPACE.
    void DrawLevelChoiceNotes(SDL_Surface* surface, int x, int y);

    // The board with its top-left corner of the item at (x, y) on surface: frame, cells with their
    // shadows, pointer highlight, path and keeper, over the desktop's black background. DrawBoard
    // copies the frame and the cells from m_BoardPicture, which it first brings up to date;
    // DrawBoardDirectly draws every frame piece and cell itself. Both give the same pixels. Need a
    // chosen tile set and a started level.
    void DrawBoard(SDL_Surface* surface, int x, int y);
    void DrawBoardDirectly(SDL_Surface* surface, int x, int y) const;

    // Help (HaulixHelp.cpp).
    void ResetHelp();  // level start: the level's dead squares; no hint, no redo
    // Looks at the position again when it changed since the last look: finds the dead crates.
    // True when the board or the keeper changed.
    bool RefreshDeadCrates();
    bool IsDeadPosition() const;  // as last looked at
    void UpdateHelp();            // every frame, after the pointer work: a slice of the hint search
    void NoteMove(const UndoRecord& record);  // from Move, for each move made
    void NoteUndo(const UndoRecord& record);  // from Undo, for each move taken back
    void Redo();
    void UndoWalk();
    void Hint();
    bool CancelHint();  // true when a hint search was running
    void RunHintSlice();
    void FinishHint();
    bool ShowPlannedPush();
    void MakeHintPush();
    const char* GetHelpStatus() const;  // null when the help has nothing to say
    void DrawHelpMarks(SDL_Surface* surface, int left, int top, int tile) const;
    // A walk from the keeper as a two-pixel line from centre to centre, running from green
    // through yellow towards white; left, top: the board's absolute top-left.
    void DrawWalkLine(SDL_Surface* surface, int left, int top, int tile,
                      const std::vector<PathStep>& steps) const;

    // Pointer work.
    // Steps 7 to 9 of the frame's work: start of a walk, due walk steps, the hovered cell, grabbing
    // and dragging. tile is the chosen tile size; held tells whether the left button is down,
    // pressed whether a press came since the last update (the button may be up again: a tap).
    void UpdatePointer(float seconds, int tile, bool held, bool pressed);
    void StartWalk(bool pressed);
    void WalkDueSteps(float seconds);
    // The hovered cell from the pointer, with the path search and the grab; false, with hover and
    // (outside a walk) the path cleared, when the pointer is not over the board of a level in play.
    bool UpdateHoveredCell(int tile, bool held, int* cellX, int* cellY);
    void DragGrabbedCrate(int cellX, int cellY);
    // Drops the hovered cell and the path (a walk with it), so that the next update searches again
    // from where the keeper stands.
    void ForgetPointerCell();
    // The distance search from (x, y) with start distance d into m_Distance; writes nothing else
    // but m_SearchQueue and m_nDistanceWritten.
    void FloodDistances(int x, int y, int d);
    // Every cell of m_Distance back to DISTANCE_UNREACHED, writing only the cells that searches
    // wrote since the last reset. m_Distance is written by FloodDistances alone.
    void ResetDistances();
    void BuildPath();
    // The board's top-left, relative to the item, for tile size tile: the board centred in the area
    // left of the side panel and above the status bar (0 where it does not fit).
    void GetBoardOrigin(int tile, int* ox, int* oy) const;
    // The cell under the pointer for tile size tile; false when the pointer is off the level's
    // rectangle (or tile is not positive). Drawing and pointer work share it.
    bool GetPointerCell(int tile, int* cx, int* cy) const;
    // True when (cx, cy) is one of the four cells beside the keeper.
    bool IsNextToKeeper(int cx, int cy) const;

    int m_nBoardWidth;
    int m_nBoardHeight;
    int m_nPlayerX;
    int m_nPlayerY;
    bool m_bLevelFinished;
    bool m_bAdvanceLevel;
    int m_nLevel;
    int m_nMoves;
    int m_nPushes;
    unsigned char m_Board[BOARD_SIZE][BOARD_SIZE];  // [column][row]
    int m_nPointerX;
    int m_nPointerY;
    bool m_bShadows;
    int m_nFacing;
    int m_nBestMoves;
    std::vector<CTileSet*> m_TileSets;  // owned, smallest first
    CTileSet* m_pTileSet;               // one of m_TileSets, not owned; null when none is chosen
    SDL_Surface* m_pPanelImage;         // owned; null when missing
    SDL_Surface* m_pAboutImage;         // owned; null unless the about screen is shown
    CBoardPicture m_BoardPicture;       // the board as last drawn; released with the tile sets
    CPanelPicture m_PanelPicture;       // the side panel with its help text as last drawn
    float m_fPushPoseTimer;
    bool m_bAboutShown;
    int m_nHoverX;
    int m_nHoverY;
    // [column][row]. Every distance on the board is below DISTANCE_UNREACHED, so 16 bits hold it;
    // half the bytes of ints keep the search's map, board and queue closer to the processor.
    unsigned short m_Distance[BOARD_SIZE][BOARD_SIZE];
    // The search's queue of flat cell indices (column * BOARD_SIZE + row); its first
    // m_nDistanceWritten entries name the cells of m_Distance written since the last reset, -1 when
    // that is not known (the whole map is reset then).
    unsigned short m_SearchQueue[BOARD_SIZE * BOARD_SIZE + 1];
    int m_nDistanceWritten = -1;
    std::vector<PathStep> m_Path;  // first step first
    bool m_bWalking;
    float m_fWalkTimer;
    bool m_bGrabArmed;
    int m_nGrabX;
    int m_nGrabY;
    // A left press not yet seen by an update, so that a press released within one frame still
    // walks.
    bool m_bPressPending;
    // The left press that closed the about screen or went on after a solved level: until it is
    // released, the held button neither walks nor grabs.
    bool m_bPressSpent;
    CLevelList* m_pLevelList;        // owned; null while no level file is loaded
    std::string m_NoLevelsText;      // while m_pLevelList is null: the line that says why
    CLevelManager* m_pLevelManager;  // owned; set from OnCreate to Destroy
    int m_nLevelSet;                 // the current set's index in m_pLevelManager; 0 the default
    std::vector<UndoRecord> m_UndoStack;
    CmzWindow* m_pChooser;   // one of m_Children while the chooser is open; null otherwise
    bool m_bChooserClosing;  // the chooser goes at the next OnUpdate
    bool m_bChooserRelease;  // the chooser went while the left button was held
    int m_nSetSolvedCheck;   // -1 not looked at for this finish, 0 set not solved, 1 solved

    CHaulixHelp m_Help;
};

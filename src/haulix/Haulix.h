// CHaulix: the game item. It is the face the desktop, the shell, the tools and the tests see, and
// it forwards to parts that each own their state:
//   CGameSession     (core/GameSession.h)      the level in play: board, keeper, counters, history
//   CLevelCatalogue  (haulix/LevelCatalogue.h) the level sets, the level list, the records
//   CGamePointer     (haulix/GamePointer.h)    hover, path, walking, dragging
//   CGameHelp        (haulix/GameHelp.h)       dead crates and hints
//   CBoardView       (haulix/BoardView.h)      tile sets, pictures, placing and drawing
// What stays here is the flow between levels (start, finish, advance), the keys, the about screen
// and the chooser:
//   HaulixGame.cpp    construction, creation, destruction, level start, OnUpdate, the rules' face
//   HaulixKeys.cpp    OnEvent, OnMouseDown, OnMouseMove, ShowAbout
//   HaulixChooser.cpp the level chooser over the board, the next level after a solved one and
//                     the note that a set is solved
//   HaulixProgress.cpp the player's progress: saving and resuming games, the level last played,
//                     solutions, R as a step of the history, snapshots and the replay
//   HaulixEditor.cpp  the level editor over the game (LevelEditorScreen.h) and the test play of
//                     the level it edits
#pragma once
#include "core/GameSession.h"
#include "haulix/BoardView.h"
#include "haulix/GameHelp.h"
#include "haulix/GamePointer.h"
#include "haulix/GameReplay.h"
#include "haulix/LevelCatalogue.h"
#include "haulix/PlayerProgress.h"
#include "toolkit/Item.h"

#include <memory>
#include <string>
#include <vector>

class CLevel;
class CLevelEditorScreen;
class CLevelList;
class CLevelManager;
class CTileSet;
class CmzWindow;

class CHaulix : public CmzItem, private CKeeperMover {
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
    // A new item size: the tile size is chosen again for it unless the player zoomed, the view
    // keeps the keeper in sight, and an open chooser is placed again to fit.
    void OnResize(int width, int height) override;

    // Level lifecycle. n must be a valid index into the level list. The game of the level left is
    // saved, and the level's own saved game given back.
    int StartLevel(int n);
    static bool IsCrate(unsigned char code);
    static bool IsWall(unsigned char code);
    static bool IsWalkable(unsigned char code);

    // Rules: every move of a key, a walk, a drag or a hint comes through Move. A push or a refused
    // move shows the pushing pose; a solution is recorded.
    void Move(int dx, int dy);
    // Takes back the last move; the path was found for the position before, so it goes.
    void Undo();
    // Makes again the last move taken back; any new move drops what is left to redo.
    void Redo();
    // Takes back the last walk, drag or made hint whole (or one move); a walk under way stops.
    void UndoWalk();
    bool IsSolved() const { return m_Session.IsSolved(); }
    // M: the level is finished unsolved, and the next one starts at the next update.
    void SkipLevel();
    // SPACE or a click on a finished level: the next one starts at the next update.
    void AdvanceLevel();

    // Completed-levels record of the current set.
    bool IsLevelCompleted(int level) const { return m_Levels.IsLevelCompleted(level); }
    int GetRecordedMoves(int level) const { return m_Levels.GetRecordedMoves(level); }
    void RecordCompletion(int level);

    // Levels and themes.
    bool LoadLevels(const char* path);
    // Takes ownership of list and makes it the level list in place of the one held; a null or
    // empty list leaves the game with none. Starts no level: GetLevel is -1 until StartLevel. The
    // one way, besides LoadLevels and the level sets, to give the game its levels.
    void AdoptLevelList(CLevelList* list);
    void LoadTheme(const char* name) { m_View.LoadTheme(name); }
    void FreeTileSets() { m_View.FreeTileSets(); }
    // The tile size of the level's first view (CBoardView::ChooseTileSet) for the item's size,
    // the view centred on the keeper.
    void ChooseTileSet();
    // Zoom by steps of the theme's sizes (positive: larger), keeping the board's point at (x, y)
    // of the item in place; ZoomAtKeeper keeps the keeper in place. The view then keeps the keeper
    // in sight. ZoomTo: the size tile itself, the view centred on the keeper; false when the theme
    // has no such size or no level is on.
    void Zoom(int steps, int x, int y);
    void ZoomAtKeeper(int steps);
    bool ZoomTo(int tile);
    int GetLevelCount() const { return m_Levels.GetLevelCount(); }

    // Level sets: the catalogue as creation makes it, the shipped set first (CLevelCatalogue's
    // AddLevelSets); a named file opened starts its first unsolved level. Opening a set does too.
    void AddLevelSets(const char* shippedFile, const char* shippedDesc,
                      const std::vector<std::string>& commandLineFiles);
    bool OpenLevelSet(int set);
    void StartFirstUnsolvedLevel();
    // The level after the current one once it is finished: the next in the list; after a solved
    // last level the first unsolved one (the first level when all are solved).
    int GetNextLevel();
    // Which levels of the list are solved, by the progress store; false when it is not open (the
    // set's settings record then decides).
    bool GetSolvedLevels(std::vector<bool>* solved);

    void ShowAbout(bool show);

    // The player's progress (HaulixProgress.cpp). OnCreate opens the store at its default place;
    // tools and tests open one where they choose, before the levels are loaded ("" for none).
    // The level editor keeps its unsaved level in a draft beside it.
    void OpenProgress(const std::string& path);
    // Saves the game of the level in play and the level to open at the next start.
    void SaveProgress();
    // R: the level starts again as one step of the history, which U takes back.
    void RestartLevel();
    // F5: keeps the position (with its history) as the level's snapshot; F9 goes back to it, as a
    // step U takes back.
    void SaveSnapshot();
    void BackToSnapshot();
    // P: plays the level's best solution (fewest moves) from the start at a steady pace; Space
    // pauses and goes on, Y and U step while it is paused, any other key or a click stops it,
    // leaving the position to play on (and the rest of the solution to redo).
    void StartReplay();
    void StopReplay();
    const CGameReplay& Replay() const { return m_Replay; }
    // The store's view of the levels of set, read as list; false without a store.
    bool LevelSummaries(int set, const CLevelList& list, std::vector<CLevelSummary>* summaries);
    const CPlayerProgress& Progress() const { return m_Progress; }

    // The level chooser (HaulixChooser.cpp). It is a child item while open; closing only asks for
    // it to go, and the next OnUpdate removes it (an item cannot go while a walk visits it).
    void OpenChooser();
    void CloseChooser();
    bool IsChooserOpen() const;
    // Opens set unless it is the current one, starts its level index and closes the chooser.
    void PlayChosenLevel(int set, int index);
    // The chooser's window while it is there (open or closing); null otherwise.
    CmzWindow* GetChooserWindow() const { return m_pChooser; }
    // The frame's chooser work, from OnUpdate: removes a closed chooser and notes whether the set
    // is solved. True while the game stands still under the chooser (and, after it closed, until
    // the left button is released, so that a click on it does not walk the keeper).
    bool UpdateLevelChoice();

    // The level editor (HaulixEditor.cpp), an item over the whole game, which stands still under
    // it. E opens it as it was left, or on the level in play when it holds no unsaved work; the
    // chooser opens it on a new level or on a level of a set. Opening and closing take effect at
    // the next OnUpdate (an item cannot come or go while a walk visits the children); a closed
    // editor is kept, with its history, for the next E. New and Edit over unsaved work show it
    // with a note the first time (CLevelEditorScreen::MayReplace), and leave it when asked again.
    void OpenEditor();
    void NewLevelInEditor();
    // set, index: a level of the catalogue (read from its file unless it is the current set's).
    void EditLevel(int set, int index);
    void CloseEditor();
    bool IsEditorShown() const;  // open, and not hidden by a test play
    CLevelEditorScreen* Editor() const { return m_pEditor; }  // null before the first opening
    // Test play of the level being edited: the session plays level apart from the level sets
    // (nothing of it is recorded or saved), the editor hidden; the game's own level and game wait
    // and come back at the end, and the editor shows again. replay, when not empty, is a solution
    // played from the start at the replay's pace.
    void BeginTestPlay(const CLevel& level, const std::string& replay = "");
    // The editor saved a level into the file at path, as its level index: its set (added to the
    // catalogue when new) is opened again from the file and the level started, under the editor.
    void AfterLevelSaved(const std::string& path, int index);
    void EndTestPlay();
    bool IsTestPlaying() const { return m_pTestStash != nullptr; }

    // Help.
    void UpdateHelp() { m_Help.Update(m_Session); }  // the frame's help work
    bool RefreshDeadCrates() { return m_Help.Refresh(m_Session); }
    void Hint();
    bool CancelHint() { return m_Help.Cancel(); }  // true when a hint search was running
    const char* GetHelpStatus() const { return m_Help.GetStatus(); }
    bool IsDeadPosition() const { return m_Help.IsDeadPosition(); }

    // Where the board lies in the item with the chosen tile size (zero tile when none is chosen).
    BoardPlace GetBoardPlace() const;

    // The parts, for the front end's drawing, the tools and the tests. Changes go through the
    // operations above, and through each part's own operations.
    const CGameSession& Session() const { return m_Session; }
    CGamePointer& Pointer() { return m_Pointer; }
    const CGamePointer& Pointer() const { return m_Pointer; }
    const CGameHelp& Help() const { return m_Help; }
    CBoardView& View() { return m_View; }
    const CBoardView& View() const { return m_View; }
    CLevelCatalogue& Levels() { return m_Levels; }
    const CLevelCatalogue& Levels() const { return m_Levels; }

    int GetLevel() const { return m_nLevel; }  // the level started; -1 before the first
    bool IsLevelFinished() const { return m_Session.IsFinished(); }
    bool IsAdvancing() const { return m_bAdvanceLevel; }  // finished, and going on
    int GetBestMoves() const { return m_nBestMoves; }     // at the level's start; -1 unsolved
    bool IsPushPoseShown() const { return m_fPushPoseTimer > 0; }
    float GetPushPoseTimer() const { return m_fPushPoseTimer; }  // seconds the pose has left
    // After a solution that completed its set, until the next level: "All N levels of SET solved".
    bool IsSetSolvedNoteShown() const;
    // What the status line says first, until the next level starts (a record that was not kept,
    // levels a file left out); "" for nothing.
    const std::string& GetNote() const { return m_Note; }

private:
    // CKeeperMover: the pointer's walk steps and drags.
    void MoveKeeper(int dx, int dy) override { Move(dx, dy); }
    void FaceFront() override { m_Session.SetFacing(FACING_NONE); }
    void MakeHintPush();
    void NoteLeftOutLevels();
    void SetNote(const std::string& note);
    void AfterMove(EMoveResult result);
    // The progress's side of the game (HaulixProgress.cpp).
    void IdentifyLevelList();
    std::string CurrentSetPath() const;
    void BeginLevelProgress();
    void NoteSolution();
    bool StartLastPlayed();
    bool ReplayKey(SDLKey key);
    void UpdateProgress(float seconds);
    void ForgetPointerCell() { m_Pointer.ForgetCell(); }
    // The view keeps the keeper, or a crate being dragged, in sight after the frame's work.
    void FollowKeeper(float seconds);
    void CentreOnKeeper();
    bool IsLevelOn() const { return (GetLevelCount() > 0 && m_nLevel >= 0) || IsTestPlaying(); }
    // The editor's frame work, from OnUpdate: shows or hides it as asked. True while the game
    // stands still under it.
    bool UpdateEditor();
    // The keys of a test play that are not the game's; true when the key was spent.
    bool TestPlayKey(SDLKey key);
    void ReleaseEditor();
    // The open chooser centred over the board, its lists as long as the item's height allows.
    void PlaceChooser();

    CGameSession m_Session;
    CLevelCatalogue m_Levels;
    CGamePointer m_Pointer;
    CGameHelp m_Help;
    CBoardView m_View;
    CPlayerProgress m_Progress;
    CGameReplay m_Replay;

    int m_nLevel = -1;
    bool m_bAdvanceLevel = false;
    int m_nBestMoves = -1;
    int m_nRecordedMoves = -1;  // the settings record's count of the level at its start; -1 none
    float m_fPushPoseTimer = 0;
    bool m_bMakingHint = false;
    std::string m_Note;
    float m_fDragScroll = 0;  // pixels the view may still move to follow a dragged crate
    CmzWindow* m_pChooser = nullptr;  // one of m_Children while the chooser is open; null otherwise
    bool m_bChooserClosing = false;   // the chooser goes at the next OnUpdate
    bool m_bChooserRelease = false;   // the chooser went while the left button was held
    int m_nSetSolvedCheck = -1;  // -1 not looked at for this finish, 0 set not solved, 1 solved
    std::string m_ListPath;  // the level file LoadLevels read; "" for a list given in memory
    std::vector<CLevelId> m_LevelIds;  // the identities of the level list's levels, in its order
    std::string m_LastSetPath;  // the level last played, as the store held it at opening
    int m_nLastIndex = -1;  // -1 when the store held none, and once the start-up has used it
    // The editor: one of m_Children while shown; owned by the game itself while hidden (closed, or
    // during a test play). Null before the first opening.
    CLevelEditorScreen* m_pEditor = nullptr;
    bool m_bEditorAttached = false;  // m_pEditor is among m_Children
    bool m_bEditorWanted = false;    // the editor is open (shown unless a test play hides it)
    // The editor's draft beside the progress store (core/EditorDraft.h); "" without a store.
    std::string m_DraftPath;
    // The game's session while a test play uses m_Session; null otherwise.
    std::unique_ptr<CGameSession> m_pTestStash;
};

// CPlayerProgress: the game's side of the progress store (store/ProgressStore.h). It knows the
// level in play (its identity, set file and index), saves its game when the game asks (a level
// left, the program ending) and after a pause in play, gives it back at the level's start, keeps
// solutions and snapshots, the level last played, and takes in each set's old settings record
// once. Every failure of the store is logged and kept for the status line, said once; the game
// plays on without it. No SDL here.
#pragma once
#include "store/ProgressStore.h"

#include <string>
#include <vector>

class CGameSession;
class CLevel;
class CLevelList;

// What a solution changed of the level's bests.
struct CSolveResult {
    bool m_bStored = false;      // the store keeps it (it may have held it already)
    bool m_bBestMoves = false;   // fewer moves than every solution before, or the first
    bool m_bBestPushes = false;  // fewer pushes than every solution before, or the first
};

class CPlayerProgress {
public:
    // Seconds without a change of the game after which it is saved.
    static constexpr float PAUSE_SECONDS = 1.0f;

    // Opens the store at path; "" leaves the game without one (every operation then does nothing
    // and reads find nothing). A store that cannot be written is still read.
    void Open(const std::string& path);
    void Close();  // folds the log and closes; the game is saved before by the caller
    bool IsOpen() const { return m_bOpen; }
    const CProgressStore& Store() const { return m_Store; }

    // What the status line should say about the store, once: a damaged file set aside, a store
    // that cannot be written, a save that failed (each new reason once); "" when nothing.
    std::string TakeMessage();

    // The identities of list's levels, in its order; the set's old record (recordKey, its level
    // numbers as recordNumbers[i] for level i) is taken in first, once per key.
    std::vector<CLevelId> IdentifyLevels(const CLevelList& list, const char* recordKey,
                                         const std::vector<int>& recordNumbers);

    // The level now in play: saves of its game go under its identity with its set and index.
    void BeginLevel(const CLevel& level, const std::string& setPath, int index);
    bool HasLevel() const { return !m_Level.m_Key.empty(); }
    const CLevelId& Level() const { return m_Level; }
    // Gives the level's saved game back to session, started on the level; false when none.
    bool ResumeGame(CGameSession* session);
    // Saves the game of the level in play now (when it changed since the last save). A solved
    // level's game is kept to redo from the start, so that it opens afresh. A game with no move
    // to undo or redo drops the saved one.
    void SaveGame(const CGameSession& session);
    // The frame's work: saves once the game has not changed for PAUSE_SECONDS.
    void Update(float seconds, const CGameSession& session);

    void SaveLastPlayed(const std::string& setPath, int index);
    bool LoadLastPlayed(std::string* setPath, int* index);

    // Keeps the session's history as a solution of the level in play.
    CSolveResult AddSolution(const CGameSession& session);
    // The level's best solutions by moves and by pushes; false when it has none (or no store).
    bool LoadBest(const CLevelId& level, CSolution* byMoves, CSolution* byPushes);

    // The level's one snapshot: the game as it stands now; given back with JumpTo.
    bool SaveSnapshot(const CGameSession& session);
    bool LoadSnapshot(CSnapshot* snapshot);

    // The chooser's view of levels; false (summaries empty) without a store or on a failure.
    bool LoadSummaries(const std::vector<CLevelId>& levels, std::vector<CLevelSummary>* summaries);

    // A quiet moment: the store folds its log.
    void Fold();

private:
    // Logs the store's failure of what and keeps it for the status line unless it was said last.
    void Failed(const char* what);

    CProgressStore m_Store;
    bool m_bOpen = false;  // Open was given a path, and Close has not run since
    CLevelId m_Level;  // the level in play; empty key before the first
    std::string m_SetPath;
    int m_nIndex = -1;
    unsigned m_nSavedChanges = 0;  // the session's change count when its game was last saved
    unsigned m_nSeenChanges = 0;   // the change count the pause is measured from
    float m_fQuiet = 0;            // seconds since the game last changed
    std::string m_Message;         // for the status line; "" when nothing new
    std::string m_Said;            // the reason of the last failure said, so that it is said once
};

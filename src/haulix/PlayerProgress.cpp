// The game's side of the progress store: the level in play, its saves after a pause, solutions,
// snapshots, the level last played and the old records taken in.
#include "haulix/PlayerProgress.h"

#include "base/Log.h"
#include "base/Settings.h"
#include "core/GameSession.h"
#include "core/Level.h"

namespace {

// The one snapshot a level keeps (F5 saves it, F9 goes back to it).
const char* const SNAPSHOT_NAME = "F5";

// The reason of a store's error without the file's path, short enough for the status line: the
// errors read "What in PATH: why" or "The progress store PATH cannot be written: why".
std::string Reason(const std::string& error, const std::string& path)
{
    // Tries the path's mark first, then the unwritable-store mark, and cuts everything up to the
    // first one found. For example, "Bad header in P: truncated" with path P gives "truncated". An
    // error with neither mark comes back whole.
    for (const std::string& mark : {path + ": ", std::string("cannot be written: ")}) {
        const size_t at = error.find(mark);
        if (at != std::string::npos)
            return error.substr(at + mark.size());
    }
    return error;
}

}  // namespace

void CPlayerProgress::Open(const std::string& path)
{
    // Closing first means a reopen folds the old store's log and forgets the level in play before
    // the new store is used.
    Close();
    if (path.empty()) {
        LogPrintf("Progress: no place for the store (neither XDG_DATA_HOME nor HOME is set)");
        return;
    }
    // The flag is set even when Open fails, so a store that cannot be written is still read from.
    m_bOpen = true;
    if (!m_Store.Open(path))
        Failed("Progress is not saved");
    // The notice is taken after any failure, so a damaged-store message replaces the message that
    // Failed just left.
    const std::string notice = m_Store.TakeNotice();
    if (!notice.empty()) {
        LogPrintf("Progress: %s", notice.c_str());
        m_Message = "The progress store was damaged: set aside, a new one begun";
    }
}

void CPlayerProgress::Close()
{
    // The log is folded only into a store that can be written.
    if (m_Store.CanWrite())
        m_Store.FoldLog();
    m_Store.Close();
    m_bOpen = false;
    // With the key empty, HasLevel is false until the next BeginLevel.
    m_Level = CLevelId();
}

std::string CPlayerProgress::TakeMessage()
{
    std::string message;
    // Swapping leaves m_Message empty, so each message is handed out once.
    message.swap(m_Message);
    return message;
}

void CPlayerProgress::Failed(const char* what)
{
    const std::string& error = m_Store.Error();
    LogPrintf("Progress: %s", error.c_str());
    const std::string reason = Reason(error, m_Store.Path());
    // A reason equal to the last one shown is only logged. m_Said is not cleared here, so a reason
    // is shown again only after a different one.
    if (reason == m_Said)
        return;
    m_Said = reason;
    m_Message = std::string(what) + ": " + reason;
}

std::vector<CLevelId> CPlayerProgress::IdentifyLevels(const CLevelList& list, const char* recordKey,
                                                      const std::vector<int>& recordNumbers)
{
    std::vector<CLevelId> ids;
    ids.reserve(list.m_Levels.size());
    for (const CLevel* level : list.m_Levels)
        ids.push_back(IdentifyLevel(*level));
    // Identities are returned even without a store. The import also needs a writable store and a
    // key.
    if (!IsOpen() || !m_Store.CanWrite() || !recordKey)
        return ids;
    std::vector<CRecordedLevel> recorded;
    recorded.reserve(ids.size());
    // Pairs are made only for indexes present in both ids and recordNumbers. Extra entries of
    // either are ignored.
    for (size_t i = 0; i < ids.size() && i < recordNumbers.size(); ++i)
        recorded.push_back({recordNumbers[i], ids[i]});
    int imported = 0;
    if (!m_Store.ImportLegacyRecord(recordKey, g_Settings.GetString(recordKey), recorded, &imported))
        Failed("The old record was not taken in");
    else if (imported > 0)
        LogPrintf("Progress: %d solved levels of %s taken in", imported, recordKey);
    return ids;
}

void CPlayerProgress::BeginLevel(const CLevel& level, const std::string& setPath, int index)
{
    m_Level = IdentifyLevel(level);
    m_SetPath = setPath;
    m_nIndex = index;
}

bool CPlayerProgress::ResumeGame(CGameSession* session)
{
    bool found = false;
    CGameProgress game;
    if (IsOpen() && HasLevel()) {
        if (!m_Store.LoadGame(m_Level, &game, &found))
            Failed("The game in progress was not read");
        else if (found && !session->Resume(game.m_Lurd, game.m_nPosition))
            LogPrintf("Progress: the saved game of level %d of %s does not play whole; %d moves "
                      "of it kept",
                      m_nIndex + 1, m_SetPath.c_str(), session->Moves());
    }
    // Both counts start at the session's count after the resume, so the resumed game is not saved
    // again until it changes.
    m_nSavedChanges = m_nSeenChanges = session->Changes();
    m_fQuiet = 0;
    return found;
}

void CPlayerProgress::SaveGame(const CGameSession& session)
{
    if (!IsOpen() || !HasLevel() || session.Changes() == m_nSavedChanges)
        return;
    m_nSavedChanges = session.Changes();
    CGameProgress game;
    game.m_Lurd = session.SavedLurd(&game.m_nPosition);
    // A solved game is stored at position 0, with all its moves left to redo, so the level opens
    // at its start.
    if (session.IsSolved())
        game.m_nPosition = 0;
    game.m_SetPath = m_SetPath;
    game.m_nLevelIndex = m_nIndex;
    // An empty history removes any saved game instead of storing an empty one.
    const bool ok = game.m_Lurd.empty() ? m_Store.DropGame(m_Level) : m_Store.SaveGame(m_Level, game);
    if (!ok)
        Failed("Not saved");
}

void CPlayerProgress::Update(float seconds, const CGameSession& session)
{
    // Any change restarts the quiet time. For example, with PAUSE_SECONDS 1.0, a change at 3.2 s
    // followed by none leads to a save at about 4.2 s. After that the counts match, so nothing
    // more is saved until the next change.
    if (session.Changes() != m_nSeenChanges) {
        m_nSeenChanges = session.Changes();
        m_fQuiet = 0;
        return;
    }
    m_fQuiet += seconds;
    if (m_fQuiet >= PAUSE_SECONDS && m_nSeenChanges != m_nSavedChanges)
        SaveGame(session);
}

void CPlayerProgress::SaveLastPlayed(const std::string& setPath, int index)
{
    if (IsOpen() && !m_Store.SaveLastPlayed(setPath, index))
        Failed("Not saved");
}

bool CPlayerProgress::LoadLastPlayed(std::string* setPath, int* index)
{
    bool found = false;
    if (IsOpen() && !m_Store.LoadLastPlayed(setPath, index, &found))
        Failed("The level last played was not read");
    return found;
}

CSolveResult CPlayerProgress::AddSolution(const CGameSession& session)
{
    CSolveResult result;
    if (!IsOpen() || !HasLevel())
        return result;
    CSolution byMoves, byPushes;
    // The bests are read before the new solution is added, so the comparison is against earlier
    // solutions only.
    const bool solvedBefore = LoadBest(m_Level, &byMoves, &byPushes);
    if (!m_Store.AddSolution(m_Level, session.History(), nullptr)) {
        Failed("Solved, but the solution is not kept");
        return result;
    }
    result.m_bStored = true;
    const int moves = session.Moves(), pushes = session.Pushes();
    // A negative count in a stored best is treated as having no rival, so this solution counts as
    // best by that measure.
    result.m_bBestMoves = !solvedBefore || byMoves.m_nMoves < 0 || moves < byMoves.m_nMoves;
    result.m_bBestPushes = !solvedBefore || byPushes.m_nPushes < 0 || pushes < byPushes.m_nPushes;
    return result;
}

bool CPlayerProgress::LoadBest(const CLevelId& level, CSolution* byMoves, CSolution* byPushes)
{
    bool solved = false;
    if (IsOpen() && !m_Store.LoadBest(level, byMoves, byPushes, &solved))
        Failed("The solutions were not read");
    return solved;
}

bool CPlayerProgress::SaveSnapshot(const CGameSession& session)
{
    if (!IsOpen() || !HasLevel())
        return false;
    CSnapshot snapshot;
    snapshot.m_Name = SNAPSHOT_NAME;
    // The snapshot keeps the redo text as well, with the position at the current move, so the
    // moves after it can still be redone.
    snapshot.m_Lurd = session.History() + session.RedoText();
    snapshot.m_nPosition = session.Moves();
    if (m_Store.SaveSnapshot(m_Level, snapshot))
        return true;
    Failed("Snapshot not saved");
    return false;
}

bool CPlayerProgress::LoadSnapshot(CSnapshot* snapshot)
{
    // Only the snapshot named SNAPSHOT_NAME is given back. Any others the store holds are skipped.
    std::vector<CSnapshot> snapshots;
    if (!IsOpen() || !HasLevel())
        return false;
    if (!m_Store.LoadSnapshots(m_Level, &snapshots)) {
        Failed("The snapshot was not read");
        return false;
    }
    for (CSnapshot& kept : snapshots) {
        if (kept.m_Name == SNAPSHOT_NAME) {
            *snapshot = std::move(kept);
            return true;
        }
    }
    return false;
}

bool CPlayerProgress::LoadSummaries(const std::vector<CLevelId>& levels,
                                    std::vector<CLevelSummary>* summaries)
{
    summaries->clear();
    if (!IsOpen())
        return false;
    if (m_Store.LoadSummaries(levels, summaries))
        return true;
    Failed("The chooser's records were not read");
    // The list is cleared again so that no part of a failed read is left behind.
    summaries->clear();
    return false;
}

void CPlayerProgress::Fold()
{
    // A store that cannot be written is left alone, and no failure is reported for it.
    if (IsOpen() && m_Store.CanWrite() && !m_Store.FoldLog())
        Failed("Not saved");
}

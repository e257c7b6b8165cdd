// CHaulix and the player's progress: the store opened, the game of a level saved when it is left,
// after a pause and at the end, and given back at its start; the level last played opened at the
// next start; solutions kept with the note of a new best; R as a step of the history; snapshots;
// the replay of the best solution.
#include "haulix/Haulix.h"

#include "base/Log.h"
#include "core/EditorDraft.h"
#include "core/Level.h"
#include "core/LevelSets.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {

const char* const REPLAY_NOTE = "Replay: Space pause, Y/U step, Esc stop";
const char* const REPLAY_PAUSED_NOTE = "Replay paused: Space go on, Y/U step";

// The file's own path, so that a set is the same set by whatever name it was reached; "" for "".
std::string RealFile(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? path : real.string();
}

bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Count(int n, const char* one, const char* many)
{
    char text[48];
    snprintf(text, sizeof text, "%d %s", n, n == 1 ? one : many);
    return text;
}

}  // namespace

void CHaulix::OpenProgress(const std::string& path)
{
    m_Progress.Open(path);
    m_DraftPath = CEditorDraft::PathBeside(path);
    m_nLastIndex = -1;
    m_LastSetPath.clear();
    if (!m_Progress.LoadLastPlayed(&m_LastSetPath, &m_nLastIndex))
        m_nLastIndex = -1;
}

std::string CHaulix::CurrentSetPath() const
{
    const CLevelManager* manager = m_Levels.Manager();
    const int set = m_Levels.CurrentSet();
    if (manager && set >= 0 && set < static_cast<int>(manager->m_Sets.size()))
        return RealFile(manager->m_Sets[set].m_LevelFile);
    return RealFile(m_ListPath);
}

// Each list the game is given: its levels known by their identity, its set's old record taken in.
void CHaulix::IdentifyLevelList()
{
    m_LevelIds.clear();
    const CLevelList* list = m_Levels.List();
    if (!list || !m_Progress.IsOpen())
        return;
    std::vector<int> numbers;
    numbers.reserve(list->m_Levels.size());
    for (int i = 0; i < GetLevelCount(); ++i)
        numbers.push_back(m_Levels.GetRecordLevel(i));
    m_LevelIds = m_Progress.IdentifyLevels(*list, m_Levels.GetRecordKey(), numbers);
}

// From StartLevel, once the session holds the level: its saved game back, its best from the store.
void CHaulix::BeginLevelProgress()
{
    if (!m_Progress.IsOpen())
        return;
    const std::string setPath = CurrentSetPath();
    m_Progress.BeginLevel(*m_Levels.GetLevel(m_nLevel), setPath, m_nLevel);
    m_Progress.ResumeGame(&m_Session);
    // While the start-up has not yet opened the level last played, a level started is not the
    // player's choice: a kill then must not leave it as the one to open.
    if (m_nLastIndex < 0)
        m_Progress.SaveLastPlayed(setPath, m_nLevel);
    // The store knows the level by its board (the settings record by its file's name) and holds
    // that record's levels since it was taken in.
    CSolution byMoves, byPushes;
    m_nBestMoves = m_Progress.LoadBest(m_Progress.Level(), &byMoves, &byPushes) ? byMoves.m_nMoves : -1;
}

bool CHaulix::StartLastPlayed()
{
    const int index = m_nLastIndex;
    m_nLastIndex = -1;  // once, at the start
    if (index < 0 || index >= GetLevelCount() || CurrentSetPath() != m_LastSetPath)
        return false;
    StartLevel(index);
    return true;
}

void CHaulix::AddLevelSets(const char* shippedFile, const char* shippedDesc,
                           const std::vector<std::string>& commandLineFiles)
{
    // A file named on the command line wins; else the set last played opens, as if it were named.
    const bool resume = commandLineFiles.empty() && m_nLastIndex >= 0;
    if (!resume)
        m_nLastIndex = -1;
    std::vector<std::string> files = commandLineFiles;
    if (resume && m_LastSetPath != RealFile(shippedFile ? shippedFile : "") &&
        IsRegularFile(m_LastSetPath))
        files.push_back(m_LastSetPath);
    m_Levels.AddLevelSets(shippedFile, shippedDesc, files);
    if (m_Levels.CurrentSet() != SHIPPED_SET)
        IdentifyLevelList();
    if (!(resume && StartLastPlayed())) {
        if (m_Levels.CurrentSet() != SHIPPED_SET)
            StartFirstUnsolvedLevel();
        else if (m_nLevel >= 0)
            m_Progress.SaveLastPlayed(CurrentSetPath(), m_nLevel);  // the level LoadLevels started
    }
    NoteLeftOutLevels();
    if (!m_Levels.StartProblem().empty())
        SetNote(m_Levels.StartProblem());
}

void CHaulix::SaveProgress()
{
    if (!m_Progress.IsOpen())
        return;
    // During a test play the game's own game waits aside, and it is the one saved.
    m_Progress.SaveGame(IsTestPlaying() ? *m_pTestStash : m_Session);
    if (m_nLevel < 0 || m_nLevel >= GetLevelCount())
        return;
    // A level solved, or skipped with M, is done with: the next start opens the one after it.
    int next = m_nLevel;
    if (IsLevelFinished() && (IsSolved() || m_bAdvanceLevel))
        next = GetNextLevel();
    m_Progress.SaveLastPlayed(CurrentSetPath(), next);
}

void CHaulix::UpdateProgress(float seconds)
{
    if (!IsTestPlaying())  // the session holds the level being edited, not the game's
        m_Progress.Update(seconds, m_Session);
    std::string message = m_Progress.TakeMessage();
    if (!message.empty())
        m_Note = message;

    if (!m_Replay.IsOn())
        return;
    for (int due = m_Replay.TakeDueMoves(seconds); due > 0; --due) {
        if (!m_Session.CanRedo() || IsLevelFinished()) {
            StopReplay();
            break;
        }
        Redo();
    }
    if (m_Replay.IsOn() && (!m_Session.CanRedo() || IsLevelFinished()))
        StopReplay();
}

// On a push that solved the level: the solution kept, and a new best said.
void CHaulix::NoteSolution()
{
    const CSolveResult result = m_Progress.AddSolution(m_Session);
    if (!m_Levels.RecordProblem().empty())
        return;  // the record's trouble stays said
    const bool newBest = result.m_bBestMoves || result.m_bBestPushes;
    if (!newBest) {
        if (m_Note.rfind("New best", 0) == 0)
            m_Note.clear();
        return;
    }
    // As the record does: a better count shows at once, a first one from the level's next start.
    if (result.m_bBestMoves && m_nBestMoves >= 0)
        m_nBestMoves = m_Session.Moves();
    const std::string moves = Count(m_Session.Moves(), "move", "moves");
    const std::string pushes = Count(m_Session.Pushes(), "push", "pushes");
    m_Note = "New best: " + (result.m_bBestMoves && result.m_bBestPushes ? moves + ", " + pushes
                             : result.m_bBestMoves                         ? moves
                                                                           : pushes);
}

void CHaulix::RestartLevel()
{
    if (!IsLevelOn() || m_bAdvanceLevel)
        return;
    StopReplay();
    m_Session.RestartStep();
    m_Pointer.Reset();
    m_fPushPoseTimer = 0;
}

void CHaulix::SaveSnapshot()
{
    if (GetLevelCount() <= 0 || m_nLevel < 0 || m_bAdvanceLevel)
        return;
    if (!m_Progress.IsOpen())
        m_Note = "No snapshot without a progress store";
    else if (m_Progress.SaveSnapshot(m_Session))
        m_Note = "Snapshot saved: F9 comes back to it";
}

void CHaulix::BackToSnapshot()
{
    if (GetLevelCount() <= 0 || m_nLevel < 0 || m_bAdvanceLevel)
        return;
    StopReplay();
    CSnapshot snapshot;
    if (!m_Progress.LoadSnapshot(&snapshot)) {
        m_Note = "No snapshot of this level: F5 saves one";
        return;
    }
    if (!m_Session.JumpTo(snapshot.m_Lurd, snapshot.m_nPosition)) {
        m_Note = "The snapshot does not fit this level";
        return;
    }
    m_Pointer.Reset();
    m_fPushPoseTimer = 0;
    m_Note = "Back at the snapshot: U takes the jump back";
}

void CHaulix::StartReplay()
{
    if (GetLevelCount() <= 0 || m_nLevel < 0 || m_bAdvanceLevel || m_Pointer.IsWalking())
        return;
    CSolution byMoves, byPushes;
    if (!m_Progress.LoadBest(m_Progress.Level(), &byMoves, &byPushes) || byMoves.m_Lurd.empty()) {
        m_Note = "No solution of this level to replay";
        return;
    }
    if (!m_Session.JumpTo(byMoves.m_Lurd, 0)) {
        m_Note = "The best solution does not play on this level";
        return;
    }
    m_Pointer.Reset();
    m_fPushPoseTimer = 0;
    m_Replay.Start();
    m_Note = REPLAY_NOTE;
}

void CHaulix::StopReplay()
{
    if (!m_Replay.IsOn())
        return;
    m_Replay.Stop();
    if (m_Note == REPLAY_NOTE || m_Note == REPLAY_PAUSED_NOTE)
        m_Note.clear();
}

// The keys of a replay under way: true when the key was spent on it. Space pauses and goes on, Y
// and U make one move forward or back (pausing it); every other key stops it, and Esc and P do
// nothing more.
bool CHaulix::ReplayKey(SDLKey key)
{
    if (!m_Replay.IsOn())
        return false;
    switch (key) {
    case SDLK_SPACE:
        m_Replay.SetPaused(!m_Replay.IsPaused());
        m_Note = m_Replay.IsPaused() ? REPLAY_PAUSED_NOTE : REPLAY_NOTE;
        return true;
    case SDLK_y:
    case SDLK_u:
        if (key == SDLK_u && m_Session.Moves() == 0) {
            StopReplay();  // back before the replay
            Undo();
            return true;
        }
        m_Replay.SetPaused(true);
        m_Note = REPLAY_PAUSED_NOTE;
        if (key == SDLK_y)
            Redo();
        else
            Undo();
        return true;
    case SDLK_ESCAPE:
    case SDLK_p: StopReplay(); return true;
    default: StopReplay(); return false;
    }
}

bool CHaulix::LevelSummaries(int set, const CLevelList& list, std::vector<CLevelSummary>* summaries)
{
    summaries->clear();
    if (!m_Progress.IsOpen())
        return false;
    std::vector<CLevelId> others;
    const std::vector<CLevelId>* ids = &m_LevelIds;
    if (&list != m_Levels.List() || m_LevelIds.size() != list.m_Levels.size()) {
        std::vector<int> numbers;
        for (int i = 0; i < static_cast<int>(list.m_Levels.size()); ++i)
            numbers.push_back(CLevelCatalogue::GetSetRecordLevel(set, list, i));
        others = m_Progress.IdentifyLevels(list, m_Levels.GetSetRecordKey(set), numbers);
        ids = &others;
    }
    return m_Progress.LoadSummaries(*ids, summaries) && summaries->size() == list.m_Levels.size();
}

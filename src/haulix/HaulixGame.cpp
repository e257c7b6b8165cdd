// CHaulix's life: construction, creation, release, the start of a level, the order of work in
// every frame, and the rules' face: every move goes to the session through Move, which adds what
// the game shows around it (the pose, the path, the record).
#include "haulix/Haulix.h"

#include "base/CommandLine.h"
#include "base/DataRoot.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "base/Util.h"
#include "core/Level.h"
#include "core/LevelSets.h"
#include "haulix/TileSet.h"
#include "toolkit/Desktop.h"
#include "toolkit/Picture.h"

#include <algorithm>
#include <cstdlib>

static const char* const LEVEL_FILE = "data/haulix/levels/default.txt";
static const char* const LEVEL_DESC_FILE = "data/haulix/levels/default.desc";
static const char* const PANEL_IMAGE = "data/haulix/themes/default/haulix.bmp";

CHaulix::CHaulix()
{
    m_bOpaque = true;  // OnDraw paints the whole item (see BoardView.cpp)
    g_Settings.SetDefault(DEFAULT_RECORD_KEY, "");
    g_Settings.SetDefaultBool("Haulix1.00-Shadows", true);
    m_View.SetShadows(g_Settings.GetBool("Haulix1.00-Shadows", false));
}

CHaulix::~CHaulix() { ASSERT(!m_Levels.Manager()); }

bool CHaulix::OnCreate()
{
    SDL_EnableKeyRepeat(250, 25);
    LoadTheme("default");
    if (!m_View.HasTileSets())
        return false;

    m_View.AdoptPanelImage(
        LoadDisplayPicture(DataPath(PANEL_IMAGE).c_str(), PICTURE_OPAQUE, false));
    OpenProgress(CProgressStore::DefaultPath());
    const std::string levelFile = DataPath(LEVEL_FILE);
    LoadLevels(levelFile.c_str());
    AddLevelSets(levelFile.c_str(), DataPath(LEVEL_DESC_FILE).c_str(), GetCommandLineArguments());
    SetName("Haulix");
    return true;
}

bool CHaulix::Destroy()
{
    LogPrintf("CHaulix::Destroy()");
    EndTestPlay();  // the game's own level is the one to save
    ReleaseEditor();
    SaveProgress();
    m_Progress.Close();
    m_Levels.Release();
    m_View.Free();
    return true;
}

bool CHaulix::IsCrate(unsigned char code) { return IsCrateCell(code); }

bool CHaulix::IsWall(unsigned char code) { return IsWallCell(code); }

bool CHaulix::IsWalkable(unsigned char code) { return IsWalkableCell(code); }

int CHaulix::StartLevel(int n)
{
    ASSERT(n >= 0 && n < GetLevelCount());
    EndTestPlay();
    StopReplay();
    m_Progress.SaveGame(m_Session);  // the level left
    m_nBestMoves = m_nRecordedMoves = GetRecordedMoves(n);
    m_nLevel = n;
    m_Session.Start(*m_Levels.GetLevel(n));
    BeginLevelProgress();
    m_Note.clear();
    // A path and a hovered cell of the board before are stale: the next update searches again.
    m_Pointer.Reset();
    m_fPushPoseTimer = 0;
    m_bAdvanceLevel = false;
    ChooseTileSet();
    m_Help.Reset(m_Session);
    return 0;
}

bool CHaulix::OnUpdate(float seconds)
{
    const bool pressed = m_Pointer.TakePress();
    UpdateProgress(seconds);

    if (IsLevelFinished()) {
        m_Pointer.ClearPath();
        // With no level list there is nothing to advance to.
        if (m_bAdvanceLevel && GetLevelCount() > 0)
            StartLevel(GetNextLevel());
    }
    if (UpdateLevelChoice())
        return true;
    if (UpdateEditor())
        return true;

    // While the about screen is shown, walking and the timers stand still.
    if (m_View.IsAboutShown())
        return true;
    if (!m_View.GetTileSet())
        return false;

    const bool held = g_pDesktop && (g_pDesktop->m_nMouseButtons & 1);
    m_Pointer.Update(seconds, m_Session, GetBoardPlace(), m_bMouseInside, held, pressed, IsLevelOn(),
                     *this);
    if (!m_Pointer.InGesture())
        m_Session.EndGroup();
    m_Help.Update(m_Session);

    if (m_fPushPoseTimer > 0)
        m_fPushPoseTimer -= seconds;
    FollowKeeper(seconds);
    return true;
}

BoardPlace CHaulix::GetBoardPlace() const
{
    return m_View.Place(m_Session.Width(), m_Session.Height(), m_nWidth, m_nHeight);
}

// A dragged crate moves the view at walking pace at most: the crate goes to the pointer's cell,
// and a board that moved as far as it liked under a pointer held at the view's edge would bring
// the next cell under it at once, pushing the crate on without end.
void CHaulix::FollowKeeper(float seconds)
{
    const int tile = m_View.GetTile();
    if (tile <= 0 || !IsLevelOn() || !m_Session.HasKeeper())
        return;
    if (!m_Pointer.IsGrabbing()) {
        m_fDragScroll = 0;
        m_View.Follow(m_Session.PlayerX(), m_Session.PlayerY(), m_Session.Width(),
                      m_Session.Height(), m_nWidth, m_nHeight);
        return;
    }
    m_fDragScroll = std::min(m_fDragScroll + seconds * tile / WALK_STEP_SECONDS,
                             static_cast<float>(tile));
    const int x = m_View.ScrollX(), y = m_View.ScrollY();
    m_View.Follow(m_Pointer.GrabX(), m_Pointer.GrabY(), m_Session.Width(), m_Session.Height(),
                  m_nWidth, m_nHeight, static_cast<int>(m_fDragScroll));
    m_fDragScroll -= static_cast<float>(
        std::max(std::abs(m_View.ScrollX() - x), std::abs(m_View.ScrollY() - y)));
}

void CHaulix::CentreOnKeeper()
{
    if (m_Session.HasKeeper())
        m_View.CentreOn(m_Session.PlayerX(), m_Session.PlayerY(), m_Session.Width(),
                        m_Session.Height(), m_nWidth, m_nHeight);
}

void CHaulix::OnResize(int width, int height)
{
    (void)width;
    (void)height;
    if (IsLevelOn() && m_View.GetTileSet()) {
        if (m_View.IsZoomed())
            FollowKeeper(0);
        else
            ChooseTileSet();
    }
    PlaceChooser();
}

void CHaulix::Zoom(int steps, int x, int y)
{
    if (!IsLevelOn() || !m_View.GetTileSet())
        return;
    m_View.Zoom(steps, m_Session.Width(), m_Session.Height(), m_nWidth, m_nHeight, x, y);
    FollowKeeper(0);
}

void CHaulix::ZoomAtKeeper(int steps)
{
    const BoardPlace place = GetBoardPlace();
    Zoom(steps, place.m_nLeft + m_Session.PlayerX() * place.m_nTile + place.m_nTile / 2,
         place.m_nTop + m_Session.PlayerY() * place.m_nTile + place.m_nTile / 2);
}

bool CHaulix::ZoomTo(int tile)
{
    if (!IsLevelOn() || !m_View.ZoomTo(tile))
        return false;
    CentreOnKeeper();
    return true;
}

void CHaulix::Move(int dx, int dy)
{
    AfterMove(m_Session.Move(dx, dy, m_Pointer.InGesture() || m_bMakingHint));
}

// A push or a refused move shows the pushing pose; a move over the board's edge changes only the
// facing and is not followed by the solved test.
void CHaulix::AfterMove(EMoveResult result)
{
    if (result == MOVE_OFF_BOARD)
        return;
    if (result == MOVE_PUSH || result == MOVE_BLOCKED)
        m_fPushPoseTimer = PUSH_POSE_SECONDS;
    // Outside a walk the shown path no longer starts at the keeper: search again next update.
    if (result != MOVE_BLOCKED && !m_Pointer.IsWalking())
        ForgetPointerCell();
    if (IsSolved()) {
        m_bAdvanceLevel = false;
        m_Session.SetClosed(false);
        if (IsTestPlaying())
            return;  // a level being edited has no record
        RecordCompletion(m_nLevel);
        if (result == MOVE_PUSH)
            NoteSolution();
    }
}

// A solved level whose board is unsolved again is in play again, unless the advance to the next
// level was already asked for (the session then holds it finished); the record keeps what it holds.
void CHaulix::Undo()
{
    UndoRecord record;
    if (!m_Session.Undo(&record))
        return;
    // Taking back a push ends the pushing pose.
    if (record.m_bPush)
        m_fPushPoseTimer = 0;
    ForgetPointerCell();
}

void CHaulix::Redo()
{
    EMoveResult result = MOVE_OFF_BOARD;  // stays so when nothing fits to redo
    m_Session.Redo(&result);
    AfterMove(result);
}

void CHaulix::UndoWalk()
{
    if (!m_Session.CanUndo())
        return;
    if (m_Pointer.IsWalking())
        m_Pointer.ClearPath();
    const int pushes = m_Session.Pushes();
    m_Session.UndoGroup();
    if (m_Session.Pushes() != pushes)
        m_fPushPoseTimer = 0;
    ForgetPointerCell();
}

void CHaulix::SkipLevel()
{
    // A skipped level is finished but not solved, so it is not recorded.
    if (GetLevelCount() <= 0)
        return;
    m_Session.Finish();
    m_bAdvanceLevel = true;
}

void CHaulix::AdvanceLevel()
{
    if (IsTestPlaying() && IsLevelFinished()) {
        EndTestPlay();  // a test play goes on in the editor
        return;
    }
    if (GetLevelCount() <= 0 || !IsLevelFinished() || m_bAdvanceLevel)
        return;
    m_Session.SetClosed(true);
    m_bAdvanceLevel = true;
}

void CHaulix::RecordCompletion(int level)
{
    // The settings record is kept as it always was, against its own count; with a progress store
    // the count shown is the store's (NoteSolution).
    m_nRecordedMoves = m_Levels.RecordCompletion(level, m_Session.Moves(), m_nRecordedMoves);
    if (!m_Progress.IsOpen())
        m_nBestMoves = m_nRecordedMoves;
    if (!m_Levels.RecordProblem().empty())
        SetNote(m_Levels.RecordProblem());
}

bool CHaulix::LoadLevels(const char* path)
{
    m_nLevel = -1;
    m_ListPath.clear();
    if (!m_Levels.LoadLevels(path))
        return false;
    m_ListPath = path ? path : "";
    IdentifyLevelList();
    StartFirstUnsolvedLevel();
    NoteLeftOutLevels();
    return true;
}

// On the status line until the next level starts, and in the log.
void CHaulix::SetNote(const std::string& note)
{
    m_Note = note;
    LogPrintf("Status: %s", note.c_str());
}

// Said in the window, not only on standard output: the levels of the set's file that are left
// out, and the files named on the command line that gave no level.
void CHaulix::NoteLeftOutLevels()
{
    const size_t count = m_Levels.LeftOut().size();
    if (count > 0)
        SetNote(std::to_string(count) + (count == 1 ? " level" : " levels") + " of " +
                PrintableText(m_Levels.SetName()) + " left out: L lists them");
}

void CHaulix::AdoptLevelList(CLevelList* list)
{
    m_Levels.AdoptLevelList(list);
    m_ListPath.clear();
    m_nLevel = -1;
    IdentifyLevelList();
}

void CHaulix::ChooseTileSet()
{
    m_View.ChooseTileSet(m_Session.Width(), m_Session.Height(), m_nWidth, m_nHeight);
    CentreOnKeeper();
}

bool CHaulix::OpenLevelSet(int set)
{
    if (!m_Levels.OpenLevelSet(set))
        return false;
    m_nLevel = -1;
    IdentifyLevelList();
    StartFirstUnsolvedLevel();
    NoteLeftOutLevels();
    return true;
}

// The progress store knows a level by its board, so two files of one name, whose settings records
// share a key, are told apart there: it decides which levels are solved when it is open.
bool CHaulix::GetSolvedLevels(std::vector<bool>* solved)
{
    std::vector<CLevelSummary> summaries;
    if (!m_Levels.List() || !LevelSummaries(m_Levels.CurrentSet(), *m_Levels.List(), &summaries))
        return false;
    solved->clear();
    for (const CLevelSummary& summary : summaries)
        solved->push_back(summary.m_bSolved);
    return true;
}

void CHaulix::StartFirstUnsolvedLevel()
{
    std::vector<bool> solved;
    int n = m_Levels.GetFirstUnsolvedLevel();
    if (n >= 0 && GetSolvedLevels(&solved)) {
        n = 0;
        while (n < static_cast<int>(solved.size()) - 1 && solved[static_cast<size_t>(n)])
            ++n;
    }
    if (n >= 0)
        StartLevel(n);
}

int CHaulix::GetNextLevel()
{
    const int count = GetLevelCount();
    std::vector<bool> solved;
    if (count <= 0 || m_nLevel + 1 < count || !IsSolved() || !GetSolvedLevels(&solved))
        return m_Levels.GetNextLevel(m_nLevel, IsSolved());
    for (int n = 0; n < static_cast<int>(solved.size()); ++n)
        if (!solved[static_cast<size_t>(n)])
            return n;
    return 0;
}

void CHaulix::Hint()
{
    if (!IsLevelOn() || IsLevelFinished() || m_Pointer.IsWalking())
        return;
    if (m_Help.Ask(m_Session)) {
        MakeHintPush();
        LogPrintf("Hint: made, %d moves and %d pushes", m_Session.Moves(), m_Session.Pushes());
    }
}

// The walk and the push shown, as ordinary moves of one group.
void CHaulix::MakeHintPush()
{
    const int before = m_Session.Moves();
    const int steps = static_cast<int>(m_Help.HintWalk().size()) + 1;
    const std::vector<PathStep> walk = m_Help.HintWalk();
    const PathStep push = m_Help.HintPush();
    m_Session.EndGroup();
    m_bMakingHint = true;
    for (const PathStep& step : walk)
        Move(step.m_nDX, step.m_nDY);
    Move(push.m_nDX, push.m_nDY);
    m_bMakingHint = false;
    m_Session.EndGroup();
    const bool asPlanned =
        m_Session.Moves() == before + steps && m_Session.Records().back().m_bPush;
    m_Help.AfterHintPush(m_Session, asPlanned);
}

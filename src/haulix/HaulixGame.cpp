// CHaulix's life: construction, creation, release, the start of a level, the order of work in
// every frame, and the rules' face: every move goes to the session through Move, which adds what
// the game shows around it (the pose, the path, the record).
#include "haulix/Haulix.h"

#include "base/CommandLine.h"
#include "base/DataRoot.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "core/Level.h"
#include "core/LevelSets.h"
#include "haulix/TileSet.h"
#include "toolkit/Desktop.h"
#include "toolkit/Picture.h"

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
            StartLevel(m_Levels.GetNextLevel(m_nLevel, IsSolved()));
    }
    if (UpdateLevelChoice())
        return true;

    // While the about screen is shown, walking and the timers stand still.
    if (m_View.IsAboutShown())
        return true;
    if (!m_View.GetTileSet())
        return false;

    const bool held = g_pDesktop && (g_pDesktop->m_nMouseButtons & 1);
    const bool levelOn = GetLevelCount() > 0 && m_nLevel >= 0;
    m_Pointer.Update(seconds, m_Session, GetBoardPlace(), m_bMouseInside, held, pressed, levelOn,
                     *this);
    if (!m_Pointer.InGesture())
        m_Session.EndGroup();
    m_Help.Update(m_Session);

    if (m_fPushPoseTimer > 0)
        m_fPushPoseTimer -= seconds;
    return true;
}

BoardPlace CHaulix::GetBoardPlace() const
{
    return CBoardView::PlaceBoard(m_View.GetTile(), m_Session.Width(), m_Session.Height(), m_nWidth,
                                  m_nHeight);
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
        m_Note = m_Levels.RecordProblem();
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
    return true;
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
}

bool CHaulix::OpenLevelSet(int set)
{
    if (!m_Levels.OpenLevelSet(set))
        return false;
    m_nLevel = -1;
    IdentifyLevelList();
    StartFirstUnsolvedLevel();
    return true;
}

void CHaulix::StartFirstUnsolvedLevel()
{
    const int n = m_Levels.GetFirstUnsolvedLevel();
    if (n >= 0)
        StartLevel(n);
}

void CHaulix::Hint()
{
    if (GetLevelCount() <= 0 || m_nLevel < 0 || IsLevelFinished() || m_Pointer.IsWalking())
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

// CHaulix and the level editor: opening it over the game (E, the chooser's New and Edit), hiding
// and showing it between frames, and the test play of the level it edits, which borrows the
// game's session while the game's own level waits.
#include "haulix/Haulix.h"

#include "base/Log.h"
#include "core/Level.h"
#include "core/LevelSets.h"
#include "haulix/LevelEditorScreen.h"
#include "toolkit/Desktop.h"

#include <algorithm>
#include <memory>

// Made on the first opening, the size of the game, with the unsaved level of the last run when
// its draft holds one.
static CLevelEditorScreen* MakeEditor(CHaulix* game, const std::string& draftPath)
{
    CLevelEditorScreen* editor = new CLevelEditorScreen(game);
    editor->m_bFillsParent = true;
    editor->SetRect(0, 0, game->m_nWidth, game->m_nHeight);
    editor->OnResize(game->m_nWidth, game->m_nHeight);
    editor->UseDraft(draftPath);
    return editor;
}

void CHaulix::OpenEditor()
{
    if (!m_pEditor)
        m_pEditor = MakeEditor(this, m_DraftPath);
    if (!m_pEditor->HasUnsavedWork() && IsLevelOn() && !IsTestPlaying()) {
        std::string file;
        const CLevelManager* manager = m_Levels.Manager();
        const int set = m_Levels.CurrentSet();
        if (manager && set >= 0 && set < static_cast<int>(manager->m_Sets.size()))
            file = manager->m_Sets[set].m_LevelFile;
        m_pEditor->EditLevel(*m_Levels.GetLevel(m_nLevel), file);
    }
    m_bEditorWanted = true;
}

void CHaulix::NewLevelInEditor()
{
    if (!m_pEditor)
        m_pEditor = MakeEditor(this, m_DraftPath);
    if (m_pEditor->MayReplace("New"))
        m_pEditor->NewLevel();
    m_bEditorWanted = true;
}

void CHaulix::EditLevel(int set, int index)
{
    const CLevelManager* manager = m_Levels.Manager();
    if (!manager || set < 0 || set >= static_cast<int>(manager->m_Sets.size()))
        return;
    const bool current = set == m_Levels.CurrentSet() && m_Levels.List();
    std::unique_ptr<CLevelList> read;
    if (!current)
        read.reset(m_Levels.ReadSet(set));
    const CLevelList* list = current ? m_Levels.List() : read.get();
    if (!list || index < 0 || index >= static_cast<int>(list->m_Levels.size()))
        return;
    if (!m_pEditor)
        m_pEditor = MakeEditor(this, m_DraftPath);
    if (m_pEditor->MayReplace("Edit"))
        m_pEditor->EditLevel(*list->m_Levels[index], manager->m_Sets[set].m_LevelFile);
    m_bEditorWanted = true;
}

void CHaulix::CloseEditor()
{
    if (IsTestPlaying())
        EndTestPlay();
    m_bEditorWanted = false;
}

bool CHaulix::IsEditorShown() const { return m_bEditorWanted && !IsTestPlaying(); }

bool CHaulix::UpdateEditor()
{
    const bool show = IsEditorShown();
    if (m_pEditor && show != m_bEditorAttached) {
        if (show) {
            AddChild(m_pEditor);
            if (m_pEditor->m_nWidth != m_nWidth || m_pEditor->m_nHeight != m_nHeight)
                m_pEditor->Resize(m_nWidth, m_nHeight);
            m_pEditor->SetRect(0, 0, m_nWidth, m_nHeight);
            // The pointer where it stands now, not where the editor last saw it (before a test
            // play, or none yet): a press that comes without motion acts there.
            if (g_pDesktop) {
                int x = 0, y = 0;
                for (const CmzItem* item = this; item; item = item->m_pParent) {
                    x += item->m_nX;
                    y += item->m_nY;
                }
                m_pEditor->OnMouseMove(g_pDesktop->m_nMouseX - x, g_pDesktop->m_nMouseY - y, 0, 0);
            }
            LogPrintf("Editor: shown, tile %d, square 0,0 at %d,%d", m_pEditor->GetTile(),
                      m_pEditor->SquareLeft(0), m_pEditor->SquareTop(0));
        } else {
            m_Children.erase(std::remove(m_Children.begin(), m_Children.end(), m_pEditor),
                             m_Children.end());
            m_pEditor->m_pParent = nullptr;
            m_pEditor->m_bMouseInside = false;
            // Back in the game: the pointer's cell is looked for again where it stands.
            m_Pointer.Reset();
        }
        m_bEditorAttached = show;
    }
    return show;
}

void CHaulix::ReleaseEditor()
{
    if (!m_pEditor)
        return;
    m_pEditor->SaveDraft(true);
    if (!m_bEditorAttached) {  // else the tree's walks destroy and delete it
        m_pEditor->DestroyTree();
        delete m_pEditor;
    }
    m_pEditor = nullptr;
    m_bEditorAttached = false;
    m_bEditorWanted = false;
}

void CHaulix::AfterLevelSaved(const std::string& path, int index)
{
    EndTestPlay();
    const int set = m_Levels.NoteSavedFile(path);
    if (set < 0)
        return;
    SaveProgress();  // the level left
    if (!m_Levels.OpenLevelSet(set))
        return;
    m_nLevel = -1;
    IdentifyLevelList();
    if (index >= 0 && index < GetLevelCount())
        StartLevel(index);
    else
        StartFirstUnsolvedLevel();
}

void CHaulix::BeginTestPlay(const CLevel& level, const std::string& replay)
{
    if (IsTestPlaying())
        return;
    CancelHint();
    StopReplay();
    m_Progress.SaveGame(m_Session);  // the game's own level waits
    m_pTestStash.reset(new CGameSession(m_Session));
    m_Session.Start(level);
    m_Pointer.Reset();
    m_fPushPoseTimer = 0;
    m_bAdvanceLevel = false;
    ChooseTileSet();
    m_Help.Reset(m_Session);
    m_Note.clear();
    LogPrintf("Status: %s", TEST_PLAY_TEXT);
    if (!replay.empty() && m_Session.JumpTo(replay, 0))
        m_Replay.Start();
}

void CHaulix::EndTestPlay()
{
    if (!IsTestPlaying())
        return;
    CancelHint();
    StopReplay();
    m_Session = *m_pTestStash;
    m_pTestStash.reset();
    m_Pointer.Reset();
    m_fPushPoseTimer = 0;
    m_bAdvanceLevel = false;
    if (m_View.HasTileSets())
        ChooseTileSet();
    m_Help.Reset(m_Session);
    m_Note.clear();
    LogPrintf("Status: back in the editor");
    if (m_pEditor)
        m_pEditor->AfterTestPlay();
}

// Esc and E go back to the editor; the keys that would leave the level or reach the player's
// records of it (the chooser, M, N, snapshots, the best's replay, the about screen) do nothing.
bool CHaulix::TestPlayKey(SDLKey key)
{
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_e: EndTestPlay(); return true;
    case SDLK_l:
    case SDLK_m:
    case SDLK_n:
    case SDLK_p:
    case SDLK_a:
    case SDLK_F5:
    case SDLK_F9: return true;
    default: return false;
    }
}

// CHaulix's life: construction, creation, release, the start of a level with its wall shaping,
// and the order of work in every frame.
#include "haulix/Haulix.h"

#include "base/CommandLine.h"
#include "base/DataRoot.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "core/Level.h"
#include "haulix/TileSet.h"
#include "toolkit/Desktop.h"
#include "toolkit/Picture.h"

#include <cstdlib>
#include <cstring>

static const char* const LEVEL_FILE = "data/haulix/levels/default.txt";
static const char* const LEVEL_DESC_FILE = "data/haulix/levels/default.desc";
static const char* const PANEL_IMAGE = "data/haulix/themes/default/haulix.bmp";

CHaulix::CHaulix()
    : m_nBoardWidth(-1), m_nBoardHeight(-1), m_nPlayerX(-1), m_nPlayerY(-1),
      m_bLevelFinished(false), m_bAdvanceLevel(false), m_nLevel(-1), m_nMoves(0), m_nPushes(0),
      m_nPointerX(0), m_nPointerY(0), m_bShadows(true), m_nFacing(0), m_nBestMoves(-1),
      m_pTileSet(nullptr), m_pPanelImage(nullptr), m_pAboutImage(nullptr), m_fPushPoseTimer(0),
      m_bAboutShown(false), m_nHoverX(-1), m_nHoverY(-1), m_bWalking(false), m_fWalkTimer(0),
      m_bGrabArmed(true), m_nGrabX(-1), m_nGrabY(-1), m_bPressPending(false), m_bPressSpent(false),
      m_pLevelList(nullptr), m_pLevelManager(nullptr), m_nLevelSet(0), m_pChooser(nullptr),
      m_bChooserClosing(false), m_bChooserRelease(false), m_nSetSolvedCheck(-1)
{
    m_bOpaque = true;  // OnDraw paints the whole item (see HaulixDraw.cpp)
    memset(m_Board, CELL_FLOOR, sizeof(m_Board));
    g_Settings.SetDefault("Haulix1.00-LevelsCompleted", "");
    g_Settings.SetDefaultBool("Haulix1.00-Shadows", true);
    m_bShadows = g_Settings.GetBool("Haulix1.00-Shadows", false);
    ClearPath();
}

CHaulix::~CHaulix()
{
    ASSERT(!m_pLevelManager);
    // The about picture is normally gone with Destroy; this covers one opened after it.
    if (m_pAboutImage) {
        SDL_FreeSurface(m_pAboutImage);
        m_pAboutImage = nullptr;
    }
}

bool CHaulix::OnCreate()
{
    SDL_EnableKeyRepeat(250, 25);
    LoadTheme("default");
    if (m_TileSets.empty())
        return false;

    m_pPanelImage = LoadDisplayPicture(DataPath(PANEL_IMAGE).c_str(), PICTURE_OPAQUE, false);

    m_pLevelManager = new CLevelManager;
    const std::string levelFile = DataPath(LEVEL_FILE);
    LoadLevels(levelFile.c_str());
    m_pLevelManager->AddLevelSet("Default", "-", "-", "-", "-", levelFile.c_str(),
                                 DataPath(LEVEL_DESC_FILE).c_str());
    AddLevelSets(GetCommandLineArguments());
    SetName("Haulix");
    return true;
}

bool CHaulix::Destroy()
{
    LogPrintf("CHaulix::Destroy()");
    if (m_pLevelList) {
        delete m_pLevelList;
        m_pLevelList = nullptr;
    }
    if (m_pLevelManager) {
        delete m_pLevelManager;
        m_pLevelManager = nullptr;
    }
    if (m_pPanelImage) {
        SDL_FreeSurface(m_pPanelImage);
        m_pPanelImage = nullptr;
    }
    // An about screen still open at the end: release its picture too.
    if (m_pAboutImage) {
        SDL_FreeSurface(m_pAboutImage);
        m_pAboutImage = nullptr;
    }
    m_bAboutShown = false;
    FreeTileSets();
    return true;
}

int CHaulix::GetLevelCount() const
{
    return m_pLevelList ? static_cast<int>(m_pLevelList->m_Levels.size()) : 0;
}

bool CHaulix::IsCrate(unsigned char code) { return IsCrateCell(code); }

bool CHaulix::IsWall(unsigned char code) { return IsWallCell(code); }

bool CHaulix::IsWalkable(unsigned char code) { return IsWalkableCell(code); }

void CHaulix::ClearPath()
{
    ResetDistances();
    m_Path.clear();
    m_bWalking = false;
    m_fWalkTimer = 0;
}

int CHaulix::StartLevel(int n)
{
    ASSERT(m_pLevelList && n >= 0 && n < GetLevelCount());
    m_nBestMoves = GetRecordedMoves(n);
    m_UndoStack.clear();
    m_nMoves = 0;
    m_nPushes = 0;
    m_nLevel = n;

    const CLevel* level = m_pLevelList->m_Levels[n];
    LayLevel(m_Board, *level, &m_nBoardWidth, &m_nBoardHeight);
    ShapeWalls(m_Board, m_nBoardWidth, m_nBoardHeight);

    // A path and a hovered cell of the board before are stale: the next update searches again.
    ForgetPointerCell();
    m_bGrabArmed = true;
    m_nGrabX = -1;
    m_nGrabY = -1;
    m_nPlayerX = level->m_nStartX;
    m_nPlayerY = level->m_nStartY;
    m_nFacing = 0;
    m_fPushPoseTimer = 0;
    m_bLevelFinished = false;
    m_bAdvanceLevel = false;
    ChooseTileSet();
    ResetHelp();
    return 0;
}

bool CHaulix::OnUpdate(float seconds)
{
    const bool pressed = m_bPressPending;
    m_bPressPending = false;

    if (m_bLevelFinished) {
        ClearPath();
        // With no level list there is nothing to advance to.
        if (m_bAdvanceLevel && GetLevelCount() > 0)
            StartLevel(GetNextLevel());
    }
    if (UpdateLevelChoice())
        return true;

    // While the about screen is shown, walking and the timers stand still.
    if (m_bAboutShown) {
        if (!m_pAboutImage)
            m_bAboutShown = false;
        return true;
    }

    if (!m_pTileSet)
        return false;

    const int tile = m_pTileSet->m_nTileWidth;
    bool held = g_pDesktop && (g_pDesktop->m_nMouseButtons & 1);
    if (!held)
        m_bPressSpent = false;
    if (m_bPressSpent)
        held = false;
    if (!m_bWalking)
        m_bGrabArmed = true;
    if (!held) {
        m_nGrabX = -1;
        m_nGrabY = -1;
    }

    // Start of a walk, walk steps, the pointer over the board.
    UpdatePointer(seconds, tile, held, pressed);
    UpdateHelp();

    if (m_fPushPoseTimer > 0)
        m_fPushPoseTimer -= seconds;
    return true;
}

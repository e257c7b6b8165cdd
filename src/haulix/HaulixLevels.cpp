// Loading the level file and the theme, and choosing the tile size for the current level.
#include "haulix/Haulix.h"

#include "core/Level.h"
#include "haulix/TileSet.h"

#include <algorithm>

// Reads the level file and starts the first level that the record does not hold (the last level
// when it holds them all). A file that cannot be opened or yields no level leaves the game with no
// level list and no level started.
bool CHaulix::LoadLevels(const char* path)
{
    CLevelWarningPrinter printer;
    CLevelList* list = ReadLevelFile(path, &printer);
    const bool readable = list != nullptr;
    AdoptLevelList(list);
    if (!m_pLevelList) {
        m_NoLevelsText = std::string("No levels: ") + (path ? path : "") +
                         (readable ? " holds no level" : " cannot be read");
        return false;
    }

    StartFirstUnsolvedLevel();
    return true;
}

void CHaulix::AdoptLevelList(CLevelList* list)
{
    if (list && list->m_Levels.empty()) {
        delete list;
        list = nullptr;
    }
    if (m_pLevelList != list)
        delete m_pLevelList;
    m_pLevelList = list;
    m_nLevel = -1;
    m_NoLevelsText = list ? "" : "No levels";
}

// Every size's sheets are read and checked here, so that a damaged size is left out at start; each
// is converted to the display format when it is first chosen (ChooseTileSet): a theme has 23 sizes,
// a session seldom draws more than a few.
void CHaulix::LoadTheme(const char* name)
{
    FreeTileSets();
    for (int size = 1; size <= MAX_TILE_SIZE; ++size) {
        CTileSet* set = new CTileSet;
        if (set->Open(name, size)) {
            m_TileSets.push_back(set);
        } else {
            set->Free();
            delete set;
        }
    }
}

void CHaulix::FreeTileSets()
{
    for (CTileSet*& set : m_TileSets) {
        if (set) {
            set->Free();
            delete set;
            set = nullptr;
        }
    }
    m_TileSets.clear();
    m_pTileSet = nullptr;
    m_BoardPicture.Free();
}

// The largest tile size T with which the board and its frame, T / 2 thick on each side, fit left
// of the side panel and above the status bar; the smallest size when none fits. A level with no
// rows or no columns is sized as if it had one. The chosen size's sheets are converted to the
// display format when they are not yet; a size whose conversion fails (no memory) is left out and
// the choice made again.
void CHaulix::ChooseTileSet()
{
    m_pTileSet = nullptr;
    while (!m_TileSets.empty()) {
        CTileSet* set = PickTileSet();
        if (set->Prepare()) {
            m_pTileSet = set;
            return;
        }
        m_TileSets.erase(std::find(m_TileSets.begin(), m_TileSets.end(), set));
        delete set;
        m_BoardPicture.Free();  // it may name the set by its address
    }
}

CTileSet* CHaulix::PickTileSet() const
{
    CTileSet* chosen = nullptr;
    const int columns = m_nBoardWidth > 0 ? m_nBoardWidth : 1;
    const int rows = m_nBoardHeight > 0 ? m_nBoardHeight : 1;
    const int areaWidth = m_nWidth - PANEL_WIDTH;
    const int areaHeight = m_nHeight - STATUS_BAR_HEIGHT;
    for (CTileSet* set : m_TileSets) {
        const int tile = set->m_nTileWidth;
        const int frame = 2 * (tile / 2);
        if (columns * tile + frame <= areaWidth && rows * tile + frame <= areaHeight)
            chosen = set;
    }
    return chosen ? chosen : m_TileSets.front();
}

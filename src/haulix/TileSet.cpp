// CTileSet: the sprite sheet and the border sheet of one tile size of a theme.
#include "haulix/TileSet.h"

#include "base/DataRoot.h"
#include "toolkit/Picture.h"

#include <string>

// A sheet without one whole cell would draw nothing at all: an invisible board. The sprite cell is
// size by size; the smallest border piece, a corner, half that.
static bool HoldsWholeCells(const SDL_Surface* sprites, const SDL_Surface* borders, int size)
{
    const int half = size / 2 > 0 ? size / 2 : 1;
    return sprites->w >= size && sprites->h >= size && borders->w >= half && borders->h >= half;
}

CTileSet::CTileSet() : m_pSprites(nullptr), m_pBorders(nullptr), m_nTileWidth(0), m_nTileHeight(0)
{}

CTileSet::~CTileSet() { Free(); }

bool CTileSet::Load(const char* theme, int size)
{
    std::string folder = DataPath(std::string("data/haulix/themes/") + (theme ? theme : ""));
    if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    m_nTileWidth = size;
    m_nTileHeight = size;

    const std::string sprites = folder + "sprites" + std::to_string(size) + ".bmp";
    const std::string borders = folder + "borders" + std::to_string(size) + ".bmp";
    m_pSprites = LoadDisplayPicture(sprites.c_str(), PICTURE_KEY_GREEN, true);
    m_pBorders = m_pSprites ? LoadDisplayPicture(borders.c_str(), PICTURE_OPAQUE, false) : nullptr;
    if (!m_pBorders || !HoldsWholeCells(m_pSprites, m_pBorders, size)) {
        Free();
        return false;
    }
    return true;
}

void CTileSet::Free()
{
    if (m_pSprites)
        SDL_FreeSurface(m_pSprites);
    if (m_pBorders)
        SDL_FreeSurface(m_pBorders);
    m_pSprites = nullptr;
    m_pBorders = nullptr;
    m_nTileWidth = 0;
    m_nTileHeight = 0;
}

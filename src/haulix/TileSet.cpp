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

CTileSet::CTileSet()
    : m_pSprites(nullptr), m_pBorders(nullptr), m_nTileWidth(0), m_nTileHeight(0),
      m_pSpriteSheet(nullptr), m_pBorderSheet(nullptr)
{}

CTileSet::~CTileSet() { Free(); }

bool CTileSet::Open(const char* theme, int size)
{
    Free();
    std::string folder = DataPath(std::string("data/haulix/themes/") + (theme ? theme : ""));
    if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    m_nTileWidth = size;
    m_nTileHeight = size;

    const std::string sprites = folder + "sprites" + std::to_string(size) + ".bmp";
    const std::string borders = folder + "borders" + std::to_string(size) + ".bmp";
    m_pSpriteSheet = LoadPicture(sprites.c_str());
    m_pBorderSheet = m_pSpriteSheet ? LoadPicture(borders.c_str()) : nullptr;
    if (!m_pBorderSheet || !HoldsWholeCells(m_pSpriteSheet, m_pBorderSheet, size)) {
        Free();
        return false;
    }
    return true;
}

bool CTileSet::Prepare()
{
    if (!m_pSpriteSheet || !m_pBorderSheet)
        return true;
    m_pSprites = ConvertPicture(m_pSpriteSheet, PICTURE_KEY_GREEN, true);
    m_pBorders = ConvertPicture(m_pBorderSheet, PICTURE_OPAQUE, false);
    m_pSpriteSheet = nullptr;  // taken by ConvertPicture
    m_pBorderSheet = nullptr;
    if (!m_pSprites || !m_pBorders) {
        Free();
        return false;
    }
    return true;
}

bool CTileSet::Load(const char* theme, int size) { return Open(theme, size) && Prepare(); }

void CTileSet::Free()
{
    for (SDL_Surface** sheet : {&m_pSprites, &m_pBorders, &m_pSpriteSheet, &m_pBorderSheet}) {
        if (*sheet)
            SDL_FreeSurface(*sheet);
        *sheet = nullptr;
    }
    m_nTileWidth = 0;
    m_nTileHeight = 0;
}

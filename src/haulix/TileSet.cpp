// CTileSet: the sprite sheet and the border sheet of one tile size of a theme.
#include "haulix/TileSet.h"

#include "toolkit/Picture.h"

#include <string>

CTileSet::CTileSet() : m_pSprites(nullptr), m_pBorders(nullptr), m_nTileWidth(0), m_nTileHeight(0)
{}

CTileSet::~CTileSet() { Free(); }

static SDL_Surface* LoadSheet(const std::string& path) { return LoadPicture(path.c_str()); }

bool CTileSet::Load(const char* theme, int size)
{
    std::string folder = std::string("data/haulix/themes/") + (theme ? theme : "");
    if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    m_nTileWidth = size;
    m_nTileHeight = size;

    SDL_Surface* surface = LoadSheet(folder + "sprites" + std::to_string(size) + ".bmp");
    if (!surface) {
        Free();
        return false;
    }
    // Pure green is the sprites' transparent colour.
    SDL_SetColorKey(surface, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                    SDL_MapRGB(surface->format, 0, 255, 0));
    m_pSprites = SDL_DisplayFormat(surface);
    SDL_FreeSurface(surface);

    surface = LoadSheet(folder + "borders" + std::to_string(size) + ".bmp");
    if (!surface) {
        Free();
        return false;
    }
    m_pBorders = SDL_DisplayFormat(surface);
    SDL_FreeSurface(surface);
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

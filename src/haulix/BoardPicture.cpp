// CBoardPicture, CPanelPicture: ownership of the off-screen board and panel pictures. Drawing
// them: BoardView.cpp.
#include "haulix/BoardPicture.h"

#include <cstring>

// Every field starts empty, so the first draw finds no picture and makes one.
CBoardPicture::CBoardPicture()
    : m_pPicture(nullptr), m_pTileSet(nullptr), m_pSprites(nullptr), m_pBorders(nullptr),
      m_nTile(0), m_nColumns(0), m_nRows(0), m_nLeft(0), m_nTop(0), m_bShadows(false), m_Area(),
      m_nBitsPerPixel(0), m_nRedMask(0), m_nGreenMask(0), m_nBlueMask(0)
{
    memset(m_Board, 0, sizeof(m_Board));
}

CBoardPicture::~CBoardPicture() { Free(); }

// Only the surface is owned and freed; the other pointers are just cleared, so an old address
// cannot match a new tile set or sheet.
void CBoardPicture::Free()
{
    if (m_pPicture) {
        SDL_FreeSurface(m_pPicture);
        // Cleared so that a second Free, or the destructor after Free, does not free the surface
        // twice.
        m_pPicture = nullptr;
    }
    m_pTileSet = nullptr;
    m_pSprites = nullptr;
    m_pBorders = nullptr;
}

CPanelPicture::CPanelPicture()
    : m_pPicture(nullptr), m_pImage(nullptr), m_pFont(nullptr), m_pSmallFont(nullptr), m_nHeight(0),
      m_nBitsPerPixel(0), m_nRedMask(0), m_nGreenMask(0), m_nBlueMask(0)
{}

CPanelPicture::~CPanelPicture() { Free(); }

// Frees only the surface it owns; the image and fonts belong to others.
void CPanelPicture::Free()
{
    if (m_pPicture) {
        SDL_FreeSurface(m_pPicture);
        m_pPicture = nullptr;
    }
    m_pImage = nullptr;
    m_pFont = nullptr;
    m_pSmallFont = nullptr;
}

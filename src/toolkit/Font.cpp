// CmzFont: fixed-pitch text from a glyph sheet, one cell per byte value.
#include "toolkit/Font.h"

#include <climits>
#include <cstring>

#include "toolkit/Draw.h"
#include "toolkit/Picture.h"

CmzFont::CmzFont() : m_pSurface(nullptr), m_nCellWidth(0), m_nCellHeight(0) {}

CmzFont::~CmzFont() { Free(); }

void CmzFont::Free()
{
    if (m_pSurface)
        SDL_FreeSurface(m_pSurface);
    m_pSurface = nullptr;
    m_nCellWidth = 0;
    m_nCellHeight = 0;
}

void CmzFont::Load(const char* path, int cellWidth, int cellHeight)
{
    Free();
    // A plain colour key, not a run-length one: to start a glyph below the top of an encoded
    // sheet SDL walks every run of every row above it, which made the text of a frame cost about a
    // third of the frame. A glyph is small enough to test pixel by pixel.
    m_pSurface = LoadDisplayPicture(path, PICTURE_KEY_MAGENTA, false);
    m_nCellWidth = cellWidth;
    m_nCellHeight = cellHeight;
}

int CmzFont::DrawText(SDL_Surface* destination, int x, int y, const char* text)
{
    if (!destination || !m_pSurface || !text || m_nCellWidth <= 0 || m_nCellHeight <= 0)
        return -1;
    const size_t length = strlen(text);
    long long cellX = x;
    // Positions are followed in full width: a cell far off either side is never wrapped back
    // into view by the 16-bit rectangle of the blit.
    for (size_t i = 0; i < length && cellX < destination->w; ++i, cellX += m_nCellWidth) {
        if (cellX + m_nCellWidth <= 0)
            continue;
        // Every byte is a glyph, control bytes included; bytes above 127 are cells 128 to 255.
        DrawCell(static_cast<unsigned char>(text[i]), destination, m_pSurface,
                 static_cast<int>(cellX), y, m_nCellWidth, m_nCellHeight);
    }
    return 0;
}

int CmzFont::GetTextWidth(const char* text) const
{
    if (!text)
        return 0;
    const long long width = static_cast<long long>(strlen(text)) * m_nCellWidth;
    if (width > INT_MAX)
        return INT_MAX;
    if (width < INT_MIN)
        return INT_MIN;
    return static_cast<int>(width);
}

int CmzFont::GetHeight() const { return m_nCellHeight; }

// CmzWindow, CmzButton and CmzMenu: the toolkit's ready-made items.
#include "toolkit/Widgets.h"

#include <cstring>

#include "toolkit/Desktop.h"
#include "toolkit/Draw.h"
#include "toolkit/Font.h"
#include "base/Util.h"

namespace {

// The title bar under the window's one-pixel top border.
const int TITLE_BAR_HEIGHT = 18;
// Buttons centre their captions at a fixed 8 pixels per byte, whatever the font.
const int CAPTION_CELL = 8;

int FloorHalf(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

}  // namespace

CmzWindow::CmzWindow() : m_bDragging(false) {}

void CmzWindow::AddChild(CmzItem* child)
{
    CmzItem::AddChild(child);
    // The child keeps its place on the screen; the window grows a border and a title bar around it.
    const int cx = child->m_nX;
    const int cy = child->m_nY;
    const int cw = child->m_nWidth;
    const int ch = child->m_nHeight;
    SetRect(cx - 1, cy - 1 - TITLE_BAR_HEIGHT, cw + 2, ch + 2 + TITLE_BAR_HEIGHT);
    child->SetRect(1, 1 + TITLE_BAR_HEIGHT, cw, ch);
}

void CmzWindow::OnDraw(SDL_Surface* surface, int x, int y)
{
    DrawFrame(surface, x, y, m_nWidth, m_nHeight, SDL_MapRGB(surface->format, 200, 200, 200));
    FillBox(surface, x + 1, y + 1, m_nWidth - 2, TITLE_BAR_HEIGHT,
            SDL_MapRGB(surface->format, 0, 0, 128));
    if (m_pName && g_pDesktop && g_pDesktop->m_pBoldFont)
        g_pDesktop->m_pBoldFont->DrawText(surface, x + 16, y + 6, m_pName);
}

void CmzWindow::OnMouseEnter(int, int) { m_bDragging = false; }

bool CmzWindow::OnMouseMove(int, int, int dx, int dy)
{
    if (!m_bDragging)
        return false;
    m_nX += dx;
    m_nY += dy;
    return true;
}

void CmzWindow::OnMouseLeave() { m_bDragging = false; }

bool CmzWindow::OnMouseDown(int)
{
    if (!m_bMouseInside)
        return false;
    m_bDragging = true;
    return true;
}

bool CmzWindow::OnMouseUp(int)
{
    if (!m_bDragging)
        return false;
    m_bDragging = false;
    return true;
}

CmzButton::CmzButton()
    : m_pCaptionNormal(nullptr), m_pCaptionHover(nullptr), m_pCaptionPressed(nullptr), m_nState(0)
{}

CmzButton::~CmzButton()
{
    delete[] m_pCaptionNormal;
    delete[] m_pCaptionHover;
    delete[] m_pCaptionPressed;
}

void CmzButton::SetCaptions(const char* normal, const char* hover, const char* pressed)
{
    // Copies first: an argument may be one of the captions being replaced.
    char* newNormal = DuplicateString(normal);
    char* newHover = DuplicateString(hover);
    char* newPressed = DuplicateString(pressed);
    delete[] m_pCaptionNormal;
    delete[] m_pCaptionHover;
    delete[] m_pCaptionPressed;
    m_pCaptionNormal = newNormal;
    m_pCaptionHover = newHover;
    m_pCaptionPressed = newPressed;
}

void CmzButton::OnDraw(SDL_Surface* surface, int x, int y)
{
    static const Uint8 greys[3] = {80, 192, 255};
    const char* captions[3] = {m_pCaptionNormal, m_pCaptionHover, m_pCaptionPressed};
    const int state = (m_nState >= 0 && m_nState <= 2) ? m_nState : 0;
    const Uint8 grey = greys[state];
    DrawFrame(surface, x, y, m_nWidth, m_nHeight, SDL_MapRGB(surface->format, grey, grey, grey));

    const char* caption = captions[state];
    if (caption && g_pDesktop && g_pDesktop->m_pFont) {
        const int textWidth = CAPTION_CELL * static_cast<int>(strlen(caption));
        // Horizontal centring rounds down, vertical centring toward zero.
        g_pDesktop->m_pFont->DrawText(surface, x + FloorHalf(m_nWidth - textWidth),
                                      y + (m_nHeight - CAPTION_CELL) / 2, caption);
    }
}

void CmzButton::OnMouseEnter(int, int) { m_nState = 1; }

void CmzButton::OnMouseLeave() { m_nState = 0; }

bool CmzButton::OnMouseDown(int)
{
    m_nState = 2;
    return true;
}

bool CmzButton::OnMouseUp(int)
{
    m_nState = 1;
    return true;
}

CmzMenu::CmzMenu() {}

CmzMenu::~CmzMenu() {}

// CBoardView: the tile sets and their choice, the board's place, and the drawing of the game item
// around the board (BoardDraw.cpp draws the board): the background, the side panel with its help
// text, the status bar, the prompt and notes, and the about screen. Everything is drawn again each
// frame from the game's state; nothing here changes it.
#include "haulix/BoardView.h"

#include "haulix/Haulix.h"

#include "toolkit/Desktop.h"
#include "toolkit/Draw.h"
#include "toolkit/Font.h"
#include "toolkit/Widgets.h"
#include "haulix/Sprites.h"
#include "haulix/TileSet.h"
#include "core/Level.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

CmzFont* BoldFont() { return g_pDesktop ? g_pDesktop->m_pBoldFont : nullptr; }

void Text(SDL_Surface* surface, int x, int y, const char* text)
{
    if (CmzFont* font = BoldFont())
        font->DrawText(surface, x, y, text);
}

int TextWidth(const char* text)
{
    CmzFont* font = BoldFont();
    return font ? font->GetTextWidth(text) : 0;
}

// Over the board: "All N levels of SET solved" while a level whose solution completed its set
// waits for SPACE.
void DrawSetSolvedNote(const CHaulix& game, SDL_Surface* surface, int x, int y)
{
    if (!game.IsSetSolvedNoteShown())
        return;
    CmzFont* font = BoldFont();
    const int fh = font ? font->GetHeight() : 13;
    const int cell = 8;
    const int columns = (game.m_nWidth - PANEL_WIDTH - 2 * cell) / cell;
    char head[48];
    snprintf(head, sizeof head, "All %d levels of ", game.GetLevelCount());
    const std::string tail = " solved";
    const std::string shown =
        head + CutText(game.Levels().SetName(), columns - static_cast<int>(strlen(head) + tail.size())) +
        tail;
    const int width = cell * static_cast<int>(shown.size());
    Text(surface, x + (game.m_nWidth - PANEL_WIDTH) / 2 - width / 2, y + game.m_nHeight - 2 * fh - 30,
         shown.c_str());
}

// Without a level list: which file gave none and why, in the middle of the board's area, away from
// the top-left corner where the cursor starts.
void DrawNoLevels(const CHaulix& game, SDL_Surface* surface, int x, int y)
{
    const char* text = game.Levels().NoLevelsText().c_str();
    const int fh = BoldFont() ? BoldFont()->GetHeight() : 13;
    Text(surface, x + (game.m_nWidth - PANEL_WIDTH - TextWidth(text)) / 2,
         y + (game.m_nHeight - STATUS_BAR_HEIGHT - fh) / 2, text);
}

// The game is opaque (m_bOpaque): the desktop does not clear the screen under it. So the item's
// rectangle is painted black wherever nothing opaque is drawn over it later this frame: all of it
// less the status bar, less the panel picture where it is opaque and fills the panel's column
// above the bar, and less the framed board (area) when a board is drawn. Only where needed: the
// screen is written once per frame, not cleared and then drawn over.
void PaintBackground(const CHaulix& game, SDL_Surface* surface, int x, int y, const SDL_Rect& area)
{
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const int bar = STATUS_BAR_HEIGHT;
    const SDL_Surface* panel = game.View().GetPanelImage();
    const bool panelCovers = panel && (panel->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) == 0 &&
                             panel->w >= PANEL_WIDTH && panel->h >= game.m_nHeight - bar;
    const int width = std::max(0, panelCovers ? game.m_nWidth - PANEL_WIDTH : game.m_nWidth);
    const int height = std::max(0, game.m_nHeight - bar);
    // The field less the area: the bands above and below it, then left and right of it.
    const int x1 = x + width, y1 = y + height;
    const int ax0 = std::max<int>(area.x, x), ay0 = std::max<int>(area.y, y);
    const int ax1 = std::min<int>(area.x + area.w, x1), ay1 = std::min<int>(area.y + area.h, y1);
    if (area.w == 0 || area.h == 0 || ax0 >= ax1 || ay0 >= ay1) {
        FillBox(surface, x, y, width, height, black);
        return;
    }
    FillBox(surface, x, y, width, ay0 - y, black);
    FillBox(surface, x, ay1, width, y1 - ay1, black);
    FillBox(surface, x, ay0, ax0 - x, ay1 - ay0, black);
    FillBox(surface, ax1, ay0, x1 - ax1, ay1 - ay0, black);
}

// The level's title, if it has one, right-aligned to end at right and cut at its end (with "...")
// so that it starts no further left than left.
void DrawLevelTitle(const CHaulix& game, SDL_Surface* surface, int left, int right, int top)
{
    if (!game.Levels().List() || game.GetLevel() < 0 || game.GetLevel() >= game.GetLevelCount())
        return;
    std::string title = game.Levels().GetLevel(game.GetLevel())->m_Title;
    const int cell = TextWidth("M");  // the font is fixed-pitch
    if (title.empty() || cell <= 0 || right <= left)
        return;
    const size_t fit = static_cast<size_t>((right - left) / cell);
    if (title.size() > fit) {
        if (fit < 4)
            return;
        title = title.substr(0, fit - 3) + "...";
    }
    Text(surface, right - TextWidth(title.c_str()), top, title.c_str());
}

// The panel picture, the line along its left edge and the help text, for the item at (x, y).
void DrawPanel(const CHaulix& game, SDL_Surface* surface, int x, int y)
{
    const int w = game.m_nWidth, h = game.m_nHeight;
    CmzFont* font = BoldFont();
    const int fh = font ? font->GetHeight() : 13;

    if (game.View().GetPanelImage() && !CopyImage(surface, game.View().GetPanelImage(), x + w - PANEL_WIDTH, y))
        DrawImage(surface, game.View().GetPanelImage(), x + w - PANEL_WIDTH, y);
    FillBox(surface, x + w - PANEL_WIDTH, y, 1, h, SDL_MapRGB(surface->format, 60, 60, 60));

    const int tx = x + w - 132, ty = y + h - 20 * fh;
    static const struct {
        const char* text;
        int line;
    } help[] = {{"Alt+Enter:", 0},
                {"Fullscreen Mode", 1},
                {"M: Next Level", 3},
                {"N: Prev Level", 5},
                {"R: Reset", 7},
                {"U: Undo", 9},
                {"S: Shadows", 11},
                {"A: About", 13},
                {"ESC: Exit", 15},
                {"L: Levels", 17},
                // The help's keys, above the others.
                {"H: Hint", -6},
                {"Y: Redo", -4},
                {"Bksp: Undo walk", -2},
                // The progress's keys, above those.
                {"P: Replay best", -8},
                {"F9: To snapshot", -10},
                {"F5: Snapshot", -12}};
    for (const auto& entry : help)
        Text(surface, tx, ty + entry.line * fh, entry.text);
}

}  // namespace

CBoardView::CBoardView() = default;

CBoardView::~CBoardView() { Free(); }

void CBoardView::Free()
{
    AdoptPanelImage(nullptr);
    AdoptAboutImage(nullptr);
    FreeTileSets();
    m_PanelPicture.Free();
}

void CBoardView::AdoptPanelImage(SDL_Surface* image)
{
    if (m_pPanelImage && m_pPanelImage != image) {
        SDL_FreeSurface(m_pPanelImage);
        m_PanelPicture.Free();
    }
    m_pPanelImage = image;
}

void CBoardView::AdoptAboutImage(SDL_Surface* picture)
{
    if (m_pAboutImage && m_pAboutImage != picture)
        SDL_FreeSurface(m_pAboutImage);
    m_pAboutImage = picture;
}

// Every size's sheets are read and checked here, so that a damaged size is left out at start; each
// is converted to the display format when it is first chosen (ChooseTileSet): a theme has 23 sizes,
// a session seldom draws more than a few.
void CBoardView::LoadTheme(const char* name)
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

void CBoardView::FreeTileSets()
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

void CBoardView::AdoptTileSet(CTileSet* set)
{
    m_TileSets.push_back(set);
    m_pTileSet = set;
}

int CBoardView::GetTile() const { return m_pTileSet ? m_pTileSet->m_nTileWidth : 0; }

void CBoardView::ChooseTileSet(int columns, int rows, int width, int height)
{
    m_pTileSet = nullptr;
    while (!m_TileSets.empty()) {
        CTileSet* set = PickTileSet(columns, rows, width, height);
        if (set->Prepare()) {
            m_pTileSet = set;
            return;
        }
        m_TileSets.erase(std::find(m_TileSets.begin(), m_TileSets.end(), set));
        delete set;
        m_BoardPicture.Free();  // it may name the set by its address
    }
}

CTileSet* CBoardView::PickTileSet(int columns, int rows, int width, int height) const
{
    CTileSet* chosen = nullptr;
    columns = columns > 0 ? columns : 1;
    rows = rows > 0 ? rows : 1;
    const int areaWidth = width - PANEL_WIDTH;
    const int areaHeight = height - STATUS_BAR_HEIGHT;
    for (CTileSet* set : m_TileSets) {
        const int tile = set->m_nTileWidth;
        const int frame = 2 * (tile / 2);
        if (columns * tile + frame <= areaWidth && rows * tile + frame <= areaHeight)
            chosen = set;
    }
    return chosen ? chosen : m_TileSets.front();
}

BoardPlace CBoardView::PlaceBoard(int tile, int columns, int rows, int width, int height)
{
    BoardPlace place;
    const int x = (width - PANEL_WIDTH - columns * tile) / 2;
    const int y = (height - STATUS_BAR_HEIGHT - rows * tile) / 2;
    place.m_nLeft = x < 0 ? 0 : x;
    place.m_nTop = y < 0 ? 0 : y;
    place.m_nTile = tile;
    return place;
}

// DrawPanel through the game's panel picture. Only where the panel picture is opaque and covers the
// panel's column above the status bar: what lies under it then never shows, so the copy, made over
// black, gives the same pixels. False when the picture cannot stand in (the caller draws the panel
// itself).
bool CBoardView::DrawPanelFromPicture(const CHaulix& game, SDL_Surface* surface, int x, int y)
{
    const SDL_Surface* image = game.View().GetPanelImage();
    CmzFont* font = BoldFont();
    const int h = game.m_nHeight;
    const int bar = STATUS_BAR_HEIGHT;
    const SDL_PixelFormat* format = surface->format;
    if (!image || (image->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) != 0 ||
        image->w < PANEL_WIDTH || image->h < h - bar || h <= 0 || format->BytesPerPixel < 2 ||
        format->Amask != 0)
        return false;
    CPanelPicture& panel = m_PanelPicture;
    const bool same = panel.m_pPicture && panel.m_pImage == image && panel.m_pFont == font &&
                      panel.m_nHeight == h && panel.m_nBitsPerPixel == format->BitsPerPixel &&
                      panel.m_nRedMask == format->Rmask && panel.m_nGreenMask == format->Gmask &&
                      panel.m_nBlueMask == format->Bmask;
    if (!same) {
        panel.Free();
        panel.m_pPicture = SDL_CreateRGBSurface(SDL_SWSURFACE, PANEL_WIDTH, h, format->BitsPerPixel,
                                                format->Rmask, format->Gmask, format->Bmask, 0);
        if (!panel.m_pPicture)
            return false;
        SDL_FillRect(panel.m_pPicture, nullptr, SDL_MapRGB(panel.m_pPicture->format, 0, 0, 0));
        DrawPanel(game, panel.m_pPicture, PANEL_WIDTH - game.m_nWidth, 0);
        panel.m_pImage = image;
        panel.m_pFont = font;
        panel.m_nHeight = h;
        panel.m_nBitsPerPixel = format->BitsPerPixel;
        panel.m_nRedMask = format->Rmask;
        panel.m_nGreenMask = format->Gmask;
        panel.m_nBlueMask = format->Bmask;
    }
    return CopyImage(surface, panel.m_pPicture, x + game.m_nWidth - PANEL_WIDTH, y);
}

// Side panel with its picture and help text, the status bar and the texts over the board.
void CBoardView::DrawOverlays(const CHaulix& game, SDL_Surface* surface, int x, int y)
{
    const int w = game.m_nWidth, h = game.m_nHeight;
    CmzFont* font = BoldFont();
    const int fh = font ? font->GetHeight() : 13;
    if (!DrawPanelFromPicture(game, surface, x, y))
        DrawPanel(game, surface, x, y);

    const int bar = STATUS_BAR_HEIGHT;
    FillBox(surface, x, y + h - bar, w, 1, SDL_MapRGB(surface->format, 182, 182, 182));
    FillBox(surface, x, y + h - bar + 1, w, 1, SDL_MapRGB(surface->format, 162, 162, 162));
    FillBox(surface, x, y + h - bar + 2, w, bar - 2, SDL_MapRGB(surface->format, 110, 110, 110));

    char text[128];
    if (game.Levels().List()) {
        snprintf(text, sizeof text, "Level: %d/%d  Moves: %d  Pushes: %d", game.GetLevel() + 1,
                 game.GetLevelCount(), game.Session().Moves(), game.Session().Pushes());
        const int levelX = x + w - TextWidth(text) - 8;
        Text(surface, levelX, y + h - fh - 4, text);
        if (!game.GetNote().empty()) {
            Text(surface, x + 8, y + h - fh - 4,
                 CutText(game.GetNote(), (levelX - 16 - x - 8) / 8).c_str());
        } else if (const char* helpText = game.GetHelpStatus()) {
            // The help's word stands where the record and the title stand.
            Text(surface, x + 8, y + h - fh - 4, helpText);
        } else {
            int titleLeft = x + 8;
            if (game.GetBestMoves() != -1) {
                snprintf(text, sizeof text, "Completed (%d move%s)", game.GetBestMoves(),
                         game.GetBestMoves() == 1 ? "" : "s");
                Text(surface, x + 8, y + h - fh - 4, text);
                titleLeft += TextWidth(text) + 16;
            }
            DrawLevelTitle(game, surface, titleLeft, levelX - 16, y + h - fh - 4);
        }
    }
    if (game.IsLevelFinished() && !game.IsAdvancing()) {
        const char* prompt = "SPACE or mouse click to continue";
        Text(surface, x + (w - PANEL_WIDTH) / 2 - TextWidth(prompt) / 2, y + h - fh - 24, prompt);
    }
}

void CBoardView::Draw(const CHaulix& game, SDL_Surface* surface, int x, int y)
{
    const int width = game.m_nWidth, height = game.m_nHeight;
    if (m_pAboutImage) {
        // Placed for a 320 by 240 picture; the picture's own size is not looked at.
        FillBox(surface, x, y, width, height, SDL_MapRGB(surface->format, 0, 0, 0));
        DrawImage(surface, m_pAboutImage, x + width / 2 - 160, y + height / 2 - 120);
        return;
    }
    // Without a level list no tile set is chosen; the line then says what is missing.
    if (!m_pTileSet && (game.Levels().List() || m_TileSets.empty())) {
        FillBox(surface, x, y, width, height, SDL_MapRGB(surface->format, 0, 0, 0));
        Text(surface, x, y, "ERROR: NO TILESET");
        return;
    }
    // The background, then the board if a level is on.
    const bool board = m_pTileSet && game.Levels().List() && game.GetLevel() >= 0;
    SDL_Rect area = {};
    if (board) {
        const BoardPlace place = game.GetBoardPlace();
        area = FramedBoardArea(game, surface, x + place.m_nLeft, y + place.m_nTop);
    }
    PaintBackground(game, surface, x, y, area);
    if (board)
        DrawBoard(game, surface, x, y);
    DrawOverlays(game, surface, x, y);
    if (!game.Levels().List())
        DrawNoLevels(game, surface, x, y);
    DrawSetSolvedNote(game, surface, x, y);
}


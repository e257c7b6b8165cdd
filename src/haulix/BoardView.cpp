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
#include "haulix/KeyTable.h"
#include "haulix/PanelLayout.h"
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

// Whether the panel picture paints the whole panel column above the status bar of an item height
// pixels high, opaquely.
bool PanelImageCovers(const SDL_Surface* image, int height)
{
    return image && (image->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) == 0 &&
           image->w >= PANEL_WIDTH &&
           (image->h == PANEL_PICTURE_HEIGHT || image->h >= height - STATUS_BAR_HEIGHT);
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
    const bool panelCovers = PanelImageCovers(game.View().GetPanelImage(), game.m_nHeight);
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

// The panel picture at (x, y) for an item height pixels high: a picture of the layout's height is
// stretched to it (PanelLayout.h), any other drawn as it is.
void DrawPanelImage(SDL_Surface* surface, SDL_Surface* image, int x, int y, int height)
{
    if (image->h != PANEL_PICTURE_HEIGHT || height == PANEL_PICTURE_HEIGHT) {
        if (!CopyImage(surface, image, x, y))
            DrawImage(surface, image, x, y);
        return;
    }
    const int shift = height - PANEL_PICTURE_HEIGHT;
    DrawImagePart(surface, image, x, y, 0, 0, image->w, PANEL_STRETCH_ROW);
    for (int row = PANEL_STRETCH_ROW; row < PANEL_STRETCH_ROW + shift; ++row)
        DrawImagePart(surface, image, x, y + row, 0, PANEL_STRETCH_ROW, image->w, 1);
    DrawImagePart(surface, image, x, y + PANEL_STRETCH_ROW + shift, 0, PANEL_STRETCH_ROW, image->w,
                  PANEL_PICTURE_HEIGHT - PANEL_STRETCH_ROW);
}

}  // namespace

std::vector<PanelLine> LayOutPanelKeys(int height, int boldHeight, int smallHeight)
{
    struct Line {
        std::string text;
        int entry;
    };
    std::vector<Line> lines;
    int entries = 0;
    for (const KeyTableRow& row : KEY_TABLE) {
        if (!row.m_pPanel)
            continue;
        const std::string panel = row.m_pPanel;
        for (size_t start = 0, end; start <= panel.size(); start = end + 1) {
            end = panel.find('\n', start);
            if (end == std::string::npos)
                end = panel.size();
            lines.push_back({panel.substr(start, end - start), entries});
        }
        ++entries;
    }
    const int top = PANEL_BOX_TOP + PANEL_BOX_RIM + PANEL_BOX_PADDING;
    const int bottom =
        height - (PANEL_PICTURE_HEIGHT - PANEL_BOX_BOTTOM) - PANEL_BOX_RIM - PANEL_BOX_PADDING;
    const int room = bottom - top;
    const int count = static_cast<int>(lines.size());
    // The bold font when every line fits in it, else the small one, whose glyphs fill their
    // height: a blank row between its lines where the room allows, so that they do not touch. The
    // room left spread between the entries, up to a line's height each.
    const bool small = count * boldHeight > room;
    const int pitch = !small                              ? boldHeight
                      : count * (smallHeight + 1) <= room ? smallHeight + 1
                                                          : smallHeight;
    const int gap =
        entries > 1 ? std::max(0, std::min(pitch, (room - count * pitch) / (entries - 1))) : 0;
    std::vector<PanelLine> laid;
    int y = top;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            y += pitch + (lines[i].entry != lines[i - 1].entry ? gap : 0);
        if (y + pitch > bottom)
            break;  // a box too low even for the small font shows the lines that fit
        laid.push_back({lines[i].text, PANEL_TEXT_LEFT, y, small});
    }
    return laid;
}

namespace {

// The panel picture, the line along its left edge and the key list in its box, for the item at
// (x, y).
void DrawPanel(const CHaulix& game, SDL_Surface* surface, int x, int y)
{
    const int w = game.m_nWidth, h = game.m_nHeight;
    CmzFont* bold = BoldFont();
    CmzFont* small = g_pDesktop ? g_pDesktop->m_pFont : nullptr;
    const int left = x + w - PANEL_WIDTH;

    if (SDL_Surface* image = game.View().GetPanelImage())
        DrawPanelImage(surface, image, left, y, h);
    FillBox(surface, left, y, 1, h, SDL_MapRGB(surface->format, 60, 60, 60));

    const int boldHeight = bold ? bold->GetHeight() : 13;
    const int smallHeight = small ? small->GetHeight() : 8;
    for (const PanelLine& line : LayOutPanelKeys(h, boldHeight, smallHeight))
        if (CmzFont* font = line.m_bSmall ? small : bold)
            font->DrawText(surface, left + line.m_nX, y + line.m_nY, line.m_Text.c_str());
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
// is converted to the display format when it is first chosen (ChooseTileSet): a theme has 24 sizes,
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

bool CBoardView::Use(CTileSet* set)
{
    if (set->Prepare()) {
        m_pTileSet = set;
        return true;
    }
    m_TileSets.erase(std::find(m_TileSets.begin(), m_TileSets.end(), set));
    delete set;
    m_BoardPicture.Free();  // it may name the set by its address
    return false;
}

void CBoardView::ChooseTileSet(int columns, int rows, int width, int height)
{
    m_pTileSet = nullptr;
    m_bZoomed = false;
    while (!m_TileSets.empty()) {
        CTileSet* fitted = PickTileSet(columns, rows, width, height);
        CTileSet* readable = GetReadableTileSet();
        if (Use(fitted->m_nTileWidth >= readable->m_nTileWidth ? fitted : readable))
            return;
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

CTileSet* CBoardView::GetReadableTileSet() const
{
    CTileSet* chosen = m_TileSets.front();
    for (CTileSet* set : m_TileSets)
        if (set->m_nTileWidth <= READABLE_TILE)
            chosen = set;
    return chosen;
}

namespace {

// One side of the board's place (PlaceBoard): where its first cell starts in a view of view
// pixels, for a board of count cells of tile pixels moved by scroll.
int PlaceSide(int view, int count, int tile, int scroll)
{
    const int board = count * tile, half = tile / 2;
    const int centred = (view - board) / 2;
    if (board + 2 * half <= view)
        return centred;
    return std::min(half, std::max(view - board - half, std::max(0, centred) - scroll));
}

// The scroll that puts the board's first cell at start on that side, or as near as it may go.
int ScrollFor(int view, int count, int tile, int start)
{
    const int board = count * tile, half = tile / 2;
    if (board + 2 * half <= view)
        return 0;
    const int held = std::min(half, std::max(view - board - half, start));
    return std::max(0, (view - board) / 2) - held;
}

}  // namespace

BoardPlace CBoardView::PlaceBoard(int tile, int columns, int rows, int width, int height,
                                  int scrollX, int scrollY)
{
    BoardPlace place;
    place.m_nViewWidth = width - PANEL_WIDTH;
    place.m_nViewHeight = height - STATUS_BAR_HEIGHT;
    place.m_nLeft = PlaceSide(place.m_nViewWidth, columns, tile, scrollX);
    place.m_nTop = PlaceSide(place.m_nViewHeight, rows, tile, scrollY);
    place.m_nTile = tile;
    return place;
}

BoardPlace CBoardView::Place(int columns, int rows, int width, int height) const
{
    return PlaceBoard(GetTile(), columns, rows, width, height, m_nScrollX, m_nScrollY);
}

void CBoardView::CentreOn(int x, int y, int columns, int rows, int width, int height)
{
    const int tile = GetTile();
    const int viewWidth = width - PANEL_WIDTH, viewHeight = height - STATUS_BAR_HEIGHT;
    m_nScrollX = ScrollFor(viewWidth, columns, tile, viewWidth / 2 - x * tile - tile / 2);
    m_nScrollY = ScrollFor(viewHeight, rows, tile, viewHeight / 2 - y * tile - tile / 2);
}

namespace {

// The start on one side that keeps cell c margin cells inside the view, moved from start by at
// most limit pixels (-1: any).
int FollowSide(int view, int tile, int start, int c, int limit)
{
    const int margin = std::min(FOLLOW_MARGIN * tile, std::max(0, (view - tile) / 3));
    const int cell = start + c * tile;
    int wanted = start;
    if (cell < margin)
        wanted = start + (margin - cell);
    else if (cell + tile > view - margin)
        wanted = start - (cell + tile - (view - margin));
    if (limit >= 0)
        wanted = std::min(start + limit, std::max(start - limit, wanted));
    return wanted;
}

}  // namespace

void CBoardView::Follow(int x, int y, int columns, int rows, int width, int height, int limit)
{
    const int tile = GetTile();
    if (tile <= 0)
        return;
    const BoardPlace place = Place(columns, rows, width, height);
    const int viewWidth = place.m_nViewWidth, viewHeight = place.m_nViewHeight;
    m_nScrollX = ScrollFor(viewWidth, columns, tile,
                           FollowSide(viewWidth, tile, place.m_nLeft, x, limit));
    m_nScrollY = ScrollFor(viewHeight, rows, tile,
                           FollowSide(viewHeight, tile, place.m_nTop, y, limit));
}

void CBoardView::Zoom(int steps, int columns, int rows, int width, int height, int focusX,
                      int focusY)
{
    if (!m_pTileSet || steps == 0)
        return;
    const BoardPlace before = Place(columns, rows, width, height);
    const int tile = before.m_nTile;
    // The sizes beyond the chosen one (which may be a set of the caller's) in the zoom's
    // direction, nearest first.
    std::vector<CTileSet*> beyond;
    for (CTileSet* set : m_TileSets)
        if (steps > 0 ? set->m_nTileWidth > tile : set->m_nTileWidth < tile)
            beyond.push_back(set);
    std::sort(beyond.begin(), beyond.end(), [steps](const CTileSet* a, const CTileSet* b) {
        return steps > 0 ? a->m_nTileWidth < b->m_nTileWidth : a->m_nTileWidth > b->m_nTileWidth;
    });
    if (beyond.empty())
        return;
    CTileSet* set = beyond[std::min(beyond.size(), static_cast<size_t>(std::abs(steps))) - 1];
    if (!Use(set)) {
        // Left out of the theme (the chosen set stays): the choice again among the sizes left.
        Zoom(steps, columns, rows, width, height, focusX, focusY);
        return;
    }
    m_bZoomed = true;
    // The board's point under the focus, in the new tile's pixels, at the same place.
    const int newTile = GetTile();
    const long long pointX = static_cast<long long>(focusX - before.m_nLeft) * newTile / tile;
    const long long pointY = static_cast<long long>(focusY - before.m_nTop) * newTile / tile;
    m_nScrollX = ScrollFor(before.m_nViewWidth, columns, newTile,
                           static_cast<int>(focusX - pointX));
    m_nScrollY = ScrollFor(before.m_nViewHeight, rows, newTile,
                           static_cast<int>(focusY - pointY));
}

bool CBoardView::ZoomTo(int tile)
{
    for (CTileSet* set : m_TileSets)
        if (set->m_nTileWidth == tile) {
            if (!Use(set))
                return false;
            m_bZoomed = true;
            return true;
        }
    return false;
}

// DrawPanel through the game's panel picture. Only where the panel picture is opaque and covers the
// panel's column above the status bar: what lies under it then never shows, so the copy, made over
// black, gives the same pixels. False when the picture cannot stand in (the caller draws the panel
// itself).
bool CBoardView::DrawPanelFromPicture(const CHaulix& game, SDL_Surface* surface, int x, int y)
{
    const SDL_Surface* image = game.View().GetPanelImage();
    CmzFont* font = BoldFont();
    CmzFont* smallFont = g_pDesktop ? g_pDesktop->m_pFont : nullptr;
    const int h = game.m_nHeight;
    const SDL_PixelFormat* format = surface->format;
    if (!PanelImageCovers(image, h) || h <= 0 || format->BytesPerPixel < 2 || format->Amask != 0)
        return false;
    CPanelPicture& panel = m_PanelPicture;
    const bool same = panel.m_pPicture && panel.m_pImage == image && panel.m_pFont == font &&
                      panel.m_pSmallFont == smallFont && panel.m_nHeight == h && panel.m_nBitsPerPixel == format->BitsPerPixel &&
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
        panel.m_pSmallFont = smallFont;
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
        // Numbered as the file counts its levels: one left out renumbers none of the others.
        if (game.IsTestPlaying())
            snprintf(text, sizeof text, "Test play  Moves: %d  Pushes: %d",
                     game.Session().Moves(), game.Session().Pushes());
        else
            snprintf(text, sizeof text, "Level: %d/%d  Moves: %d  Pushes: %d",
                     game.Levels().GetLevelNumber(game.GetLevel()),
                     game.Levels().GetFileLevelCount(), game.Session().Moves(),
                     game.Session().Pushes());
        const int levelX = x + w - TextWidth(text) - 8;
        Text(surface, levelX, y + h - fh - 4, text);
        if (!game.GetNote().empty()) {
            Text(surface, x + 8, y + h - fh - 4,
                 CutText(game.GetNote(), (levelX - 16 - x - 8) / 8).c_str());
        } else if (const char* helpText = game.GetHelpStatus()) {
            // The help's word stands where the record and the title stand.
            Text(surface, x + 8, y + h - fh - 4, helpText);
        } else if (game.IsTestPlaying()) {
            // The title's place says how to go back.
            Text(surface, x + 8, y + h - fh - 4,
                 CutText(TEST_PLAY_TEXT, (levelX - 16 - x - 8) / 8).c_str());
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
    // The background, then the board if a level is on, within its view.
    const bool board = m_pTileSet && game.Levels().List() && game.GetLevel() >= 0;
    SDL_Rect area = {};
    if (board) {
        const BoardPlace place = game.GetBoardPlace();
        const CBoardClip clip(surface, x, y, place);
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


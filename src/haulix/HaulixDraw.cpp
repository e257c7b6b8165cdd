// CHaulix::OnDraw: the board (frame, cells with their shadows, pointer highlights, the walking
// path, the keeper) and, over it, the side panel, help text, status bar, prompt and the about
// screen. Everything is drawn again each frame from the game's fields; nothing here changes them.
#include "haulix/Haulix.h"

#include "toolkit/Desktop.h"
#include "toolkit/Draw.h"
#include "toolkit/Font.h"
#include "haulix/Sprites.h"
#include "haulix/TileSet.h"
#include "core/Level.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// A wall's or a crate's cell code is its sprite cell.
static_assert(SPRITE_WALL == CELL_WALL && SPRITE_WALL_DECO == CELL_WALL_ALT &&
                  SPRITE_CRATE == CELL_CRATE && SPRITE_CRATE_ON_GOAL == CELL_CRATE_ON_GOAL,
              "cell codes and sprite cells disagree");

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

// Walls and crates cast shadows.
bool IsTaken(unsigned char code) { return CHaulix::IsWall(code) || CHaulix::IsCrate(code); }

// Shadow mask of cell (c, r): 1 taken above, 4 taken to the left, 2 taken diagonally above-left
// unless both of the others are.
int ShadowMask(const CHaulix& game, int c, int r)
{
    int mask = 0;
    if (r > 0 && IsTaken(game.m_Board[c][r - 1]))
        mask += 1;
    if (c > 0 && IsTaken(game.m_Board[c - 1][r]))
        mask += 4;
    if (mask != 5 && c > 0 && r > 0 && IsTaken(game.m_Board[c - 1][r - 1]))
        mask += 2;
    return mask;
}

int SpriteCell(const CHaulix& game, int c, int r)
{
    const unsigned char code = game.m_Board[c][r];
    const int mask = game.m_bShadows ? ShadowMask(game, c, r) : 0;
    if (code == CELL_FLOOR)
        return SPRITE_FLOOR + mask;
    if (code == CELL_GOAL)
        return SPRITE_GOAL + mask;
    return code;
}

// The frame around the W by R board whose top-left is (left, top); H = T / 2 thick, outside the
// board's rectangle.
void DrawBoardFrame(SDL_Surface* surface, SDL_Surface* borders, int left, int top, int columns,
                    int rows, int tile)
{
    const int half = tile / 2;
    const int right = left + columns * tile, bottom = top + rows * tile;
    DrawCell(BORDER_TOP_LEFT, surface, borders, left - half, top - half, half, half);
    DrawCell(BORDER_TOP_RIGHT, surface, borders, right, top - half, half, half);
    DrawCell(BORDER_BOTTOM_RIGHT, surface, borders, right, bottom, half, half);
    DrawCell(BORDER_BOTTOM_LEFT, surface, borders, left - half, bottom, half, half);
    for (int c = 0; c < columns; ++c) {
        DrawCell(BORDER_TOP, surface, borders, left + c * tile, top - half, tile, half);
        DrawCell(BORDER_BOTTOM, surface, borders, left + c * tile, bottom, tile, half);
    }
    for (int r = 0; r < rows; ++r) {
        DrawCell(BORDER_LEFT, surface, borders, left - half, top + r * tile, half, tile);
        DrawCell(BORDER_RIGHT, surface, borders, right, top + r * tile, half, tile);
    }
}

void DrawPointerHighlight(const CHaulix& game, SDL_Surface* surface, int left, int top, int tile)
{
    int cx, cy;
    if (game.m_bLevelFinished || !game.m_bMouseInside || !game.GetPointerCell(tile, &cx, &cy))
        return;
    if (game.m_nGrabX != -1 && game.m_nGrabY != -1) {
        DrawFrame(surface, left + game.m_nGrabX * tile, top + game.m_nGrabY * tile, tile, tile,
                  SDL_MapRGB(surface->format, 120, 120, 255));
        return;
    }
    if (game.m_bGrabArmed && CHaulix::IsCrate(game.m_Board[cx][cy]) && game.IsNextToKeeper(cx, cy))
        DrawFrame(surface, left + cx * tile, top + cy * tile, tile, tile,
                  SDL_MapRGB(surface->format, 70, 70, 200));
}

// The hovered cell while no walk runs; during a walk of more than three steps, the rest of it as a
// two-pixel line from centre to centre, running from green through yellow towards white.
void DrawPath(const CHaulix& game, SDL_Surface* surface, int left, int top, int tile)
{
    if (game.m_Path.empty())
        return;
    if (!game.m_bWalking) {
        DrawFrame(surface, left + game.m_nHoverX * tile, top + game.m_nHoverY * tile, tile, tile,
                  SDL_MapRGB(surface->format, 80, 255, 80));
        return;
    }
    if (game.m_Path.size() <= 3)
        return;
    game.DrawWalkLine(surface, left, top, tile, game.m_Path);
}

// A level without a start square has no keeper to draw.
void DrawKeeper(const CHaulix& game, SDL_Surface* surface, SDL_Surface* sprites, int left, int top,
                int tile)
{
    if (game.m_nPlayerX < 0 || game.m_nPlayerY < 0)
        return;
    int keeper;
    if (game.m_bLevelFinished)
        keeper = SPRITE_PUSHING;
    else if (game.m_fPushPoseTimer > 0)
        keeper = SPRITE_PUSHING + game.m_nFacing;
    else
        keeper = SPRITE_KEEPER + game.m_nFacing;
    DrawCell(keeper, surface, sprites, left + game.m_nPlayerX * tile, top + game.m_nPlayerY * tile,
             tile, tile);
}

// Without a level list: which file gave none and why, in the middle of the board's area, away from
// the top-left corner where the cursor starts.
void DrawNoLevels(const CHaulix& game, SDL_Surface* surface, int x, int y)
{
    const char* text = game.m_NoLevelsText.c_str();
    const int fh = BoldFont() ? BoldFont()->GetHeight() : 13;
    Text(surface, x + (game.m_nWidth - PANEL_WIDTH - TextWidth(text)) / 2,
         y + (game.m_nHeight - STATUS_BAR_HEIGHT - fh) / 2, text);
}

// What moves over the board's frame and cells: pointer highlight, path and keeper.
void DrawMoving(const CHaulix& game, SDL_Surface* surface, int left, int top, int tile)
{
    DrawPointerHighlight(game, surface, left, top, tile);
    DrawPath(game, surface, left, top, tile);
    game.DrawHelpMarks(surface, left, top, tile);
    DrawKeeper(game, surface, game.m_pTileSet->m_pSprites, left, top, tile);
}

// The frame and every cell, one blit each, with the board's top-left at (left, top).
void DrawFrameAndCells(const CHaulix& game, SDL_Surface* surface, int left, int top)
{
    const CTileSet* tiles = game.m_pTileSet;
    const int tile = tiles->m_nTileWidth;
    DrawBoardFrame(surface, tiles->m_pBorders, left, top, game.m_nBoardWidth, game.m_nBoardHeight,
                   tile);
    for (int r = 0; r < game.m_nBoardHeight; ++r)
        for (int c = 0; c < game.m_nBoardWidth; ++c)
            DrawCell(SpriteCell(game, c, r), surface, tiles->m_pSprites, left + c * tile,
                     top + r * tile, tile, tile);
}

// One cell of the picture drawn again: cleared to the background first, as on the screen, where
// every cell is drawn over the desktop's black.
void RedrawPictureCell(const CHaulix& game, const CBoardPicture& picture, int c, int r)
{
    if (c >= game.m_nBoardWidth || r >= game.m_nBoardHeight)
        return;
    const int tile = picture.m_nTile;
    const int x = picture.m_nLeft - picture.m_Area.x + c * tile;
    const int y = picture.m_nTop - picture.m_Area.y + r * tile;
    FillBox(picture.m_pPicture, x, y, tile, tile, SDL_MapRGB(picture.m_pPicture->format, 0, 0, 0));
    DrawCell(SpriteCell(game, c, r), picture.m_pPicture, picture.m_pSprites, x, y, tile, tile);
}

// The picture made anew: the frame and the cells that fall inside its area.
void MakePicture(const CHaulix& game, CBoardPicture& picture, SDL_Surface* surface)
{
    SDL_Surface* image = picture.m_pPicture;
    if (image && (image->w != picture.m_Area.w || image->h != picture.m_Area.h ||
                  image->format->BitsPerPixel != surface->format->BitsPerPixel ||
                  image->format->Rmask != surface->format->Rmask ||
                  image->format->Gmask != surface->format->Gmask ||
                  image->format->Bmask != surface->format->Bmask)) {
        SDL_FreeSurface(image);
        image = nullptr;
    }
    if (!image)
        image = SDL_CreateRGBSurface(SDL_SWSURFACE, picture.m_Area.w, picture.m_Area.h,
                                     surface->format->BitsPerPixel, surface->format->Rmask,
                                     surface->format->Gmask, surface->format->Bmask, 0);
    picture.m_pPicture = image;
    if (!image)
        return;
    SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, 0, 0, 0));
    const int tile = picture.m_nTile;
    const int left = picture.m_nLeft - picture.m_Area.x, top = picture.m_nTop - picture.m_Area.y;
    DrawBoardFrame(image, picture.m_pBorders, left, top, game.m_nBoardWidth, game.m_nBoardHeight,
                   tile);
    // Only the cells that reach into the area; the others would be clipped away.
    const int firstColumn = std::max(0, -left / tile - 1), firstRow = std::max(0, -top / tile - 1);
    const int endColumn = std::min(game.m_nBoardWidth, (image->w - left) / tile + 1);
    const int endRow = std::min(game.m_nBoardHeight, (image->h - top) / tile + 1);
    for (int r = firstRow; r < endRow; ++r)
        for (int c = firstColumn; c < endColumn; ++c)
            DrawCell(SpriteCell(game, c, r), image, picture.m_pSprites, left + c * tile,
                     top + r * tile, tile, tile);
    memcpy(picture.m_Board, game.m_Board, sizeof(picture.m_Board));
}

// The framed board, with the board's top-left at (left, top), within the surface's clip
// rectangle; empty when none of it is on the surface.
SDL_Rect FramedBoardArea(const CHaulix& game, SDL_Surface* surface, int left, int top)
{
    const int tile = game.m_pTileSet->m_nTileWidth, half = tile / 2;
    const int columns = std::min(game.m_nBoardWidth, BOARD_SIZE);
    const int rows = std::min(game.m_nBoardHeight, BOARD_SIZE);
    const SDL_Rect& clip = surface->clip_rect;
    const long long x0 = std::max<long long>(left - half, clip.x);
    const long long y0 = std::max<long long>(top - half, clip.y);
    const long long x1 =
        std::min<long long>(left + static_cast<long long>(columns) * tile + half, clip.x + clip.w);
    const long long y1 =
        std::min<long long>(top + static_cast<long long>(rows) * tile + half, clip.y + clip.h);
    SDL_Rect area = {};
    if (x1 > x0 && y1 > y0)
        area = {static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0),
                static_cast<Uint16>(y1 - y0)};
    return area;
}

// Brings the picture up to date for drawing the board with its top-left at (left, top) on surface.
// False when no picture can stand in for the direct drawing (a surface of 8 bits or with an alpha
// channel, or no memory for the picture).
bool UpdatePicture(const CHaulix& game, CBoardPicture& picture, SDL_Surface* surface, int left,
                   int top)
{
    const SDL_PixelFormat* format = surface->format;
    if (format->BytesPerPixel < 2 || format->Amask != 0)
        return false;
    const CTileSet* tiles = game.m_pTileSet;
    const int tile = tiles->m_nTileWidth;
    const int columns = std::min(game.m_nBoardWidth, BOARD_SIZE);
    const int rows = std::min(game.m_nBoardHeight, BOARD_SIZE);
    const SDL_Rect area = FramedBoardArea(game, surface, left, top);

    const bool same =
        picture.m_pPicture && picture.m_pTileSet == tiles &&
        picture.m_pSprites == tiles->m_pSprites && picture.m_pBorders == tiles->m_pBorders &&
        picture.m_nTile == tile && picture.m_nColumns == columns && picture.m_nRows == rows &&
        picture.m_nLeft == left && picture.m_nTop == top && picture.m_bShadows == game.m_bShadows &&
        picture.m_Area.x == area.x && picture.m_Area.y == area.y && picture.m_Area.w == area.w &&
        picture.m_Area.h == area.h && picture.m_nBitsPerPixel == format->BitsPerPixel &&
        picture.m_nRedMask == format->Rmask && picture.m_nGreenMask == format->Gmask &&
        picture.m_nBlueMask == format->Bmask;
    if (!same) {
        picture.m_pTileSet = tiles;
        picture.m_pSprites = tiles->m_pSprites;
        picture.m_pBorders = tiles->m_pBorders;
        picture.m_nTile = tile;
        picture.m_nColumns = columns;
        picture.m_nRows = rows;
        picture.m_nLeft = left;
        picture.m_nTop = top;
        picture.m_bShadows = game.m_bShadows;
        picture.m_Area = area;
        picture.m_nBitsPerPixel = format->BitsPerPixel;
        picture.m_nRedMask = format->Rmask;
        picture.m_nGreenMask = format->Gmask;
        picture.m_nBlueMask = format->Bmask;
        if (area.w == 0 || area.h == 0)
            return true;  // nothing of the board on the surface
        MakePicture(game, picture, surface);
        return picture.m_pPicture != nullptr;
    }
    if (area.w == 0 || area.h == 0)
        return true;

    // The cells that changed since the picture was drawn, and the three that take a shadow from
    // each: to the right, below and diagonally below-right. The board's columns lie one after the
    // other in memory, so one comparison finds that nothing changed.
    const size_t bytes = static_cast<size_t>(columns) * BOARD_SIZE;
    if (memcmp(picture.m_Board, game.m_Board, bytes) == 0)
        return true;
    for (int c = 0; c < columns; ++c) {
        if (memcmp(picture.m_Board[c], game.m_Board[c], static_cast<size_t>(rows)) == 0)
            continue;
        for (int r = 0; r < rows; ++r) {
            if (picture.m_Board[c][r] == game.m_Board[c][r])
                continue;
            RedrawPictureCell(game, picture, c, r);
            RedrawPictureCell(game, picture, c + 1, r);
            RedrawPictureCell(game, picture, c, r + 1);
            RedrawPictureCell(game, picture, c + 1, r + 1);
        }
    }
    memcpy(picture.m_Board, game.m_Board, bytes);
    return true;
}

// The game is opaque (m_bOpaque): the desktop does not clear the screen under it. So the item's
// rectangle is painted black wherever nothing opaque is drawn over it later this frame: all of it
// less the status bar, less the panel picture where it is opaque and fills the panel's column
// above the bar, and less the framed board (area) when a board is drawn. Only where needed: the
// screen is written once per frame, not cleared and then drawn over.
void PaintBackground(const CHaulix& game, SDL_Surface* surface, int x, int y, const SDL_Rect& area)
{
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    CmzFont* font = BoldFont();
    const int bar = (font ? font->GetHeight() : 13) + 10;
    const SDL_Surface* panel = game.m_pPanelImage;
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

// The background, then the board if a level is on.
void DrawBoardAndBackground(CHaulix& game, SDL_Surface* surface, int x, int y)
{
    const bool board = game.m_pTileSet && game.m_pLevelList && game.m_nLevel >= 0;
    SDL_Rect area = {};
    if (board) {
        int ox, oy;
        game.GetBoardOrigin(game.m_pTileSet->m_nTileWidth, &ox, &oy);
        area = FramedBoardArea(game, surface, x + ox, y + oy);
    }
    PaintBackground(game, surface, x, y, area);
    if (board)
        game.DrawBoard(surface, x, y);
}

// The level's title, if it has one, right-aligned to end at right and cut at its end (with "...")
// so that it starts no further left than left.
void DrawLevelTitle(const CHaulix& game, SDL_Surface* surface, int left, int right, int top)
{
    if (!game.m_pLevelList || game.m_nLevel < 0 || game.m_nLevel >= game.GetLevelCount())
        return;
    std::string title = game.m_pLevelList->m_Levels[game.m_nLevel]->m_Title;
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

    if (game.m_pPanelImage && !CopyImage(surface, game.m_pPanelImage, x + w - PANEL_WIDTH, y))
        DrawImage(surface, game.m_pPanelImage, x + w - PANEL_WIDTH, y);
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
                {"Bksp: Undo walk", -2}};
    for (const auto& entry : help)
        Text(surface, tx, ty + entry.line * fh, entry.text);
}

// DrawPanel through the game's panel picture. Only where the panel picture is opaque and covers the
// panel's column above the status bar: what lies under it then never shows, so the copy, made over
// black, gives the same pixels. False when the picture cannot stand in (the caller draws the panel
// itself).
bool DrawPanelFromPicture(CHaulix& game, SDL_Surface* surface, int x, int y)
{
    const SDL_Surface* image = game.m_pPanelImage;
    CmzFont* font = BoldFont();
    const int h = game.m_nHeight;
    const int bar = (font ? font->GetHeight() : 13) + 10;
    const SDL_PixelFormat* format = surface->format;
    if (!image || (image->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) != 0 ||
        image->w < PANEL_WIDTH || image->h < h - bar || h <= 0 || format->BytesPerPixel < 2 ||
        format->Amask != 0)
        return false;
    CPanelPicture& panel = game.m_PanelPicture;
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
void DrawOverlays(CHaulix& game, SDL_Surface* surface, int x, int y)
{
    const int w = game.m_nWidth, h = game.m_nHeight;
    CmzFont* font = BoldFont();
    const int fh = font ? font->GetHeight() : 13;
    if (!DrawPanelFromPicture(game, surface, x, y))
        DrawPanel(game, surface, x, y);

    const int bar = fh + 10;
    FillBox(surface, x, y + h - bar, w, 1, SDL_MapRGB(surface->format, 182, 182, 182));
    FillBox(surface, x, y + h - bar + 1, w, 1, SDL_MapRGB(surface->format, 162, 162, 162));
    FillBox(surface, x, y + h - bar + 2, w, bar - 2, SDL_MapRGB(surface->format, 110, 110, 110));

    char text[128];
    if (game.m_pLevelList) {
        snprintf(text, sizeof text, "Level: %d/%d  Moves: %d  Pushes: %d", game.m_nLevel + 1,
                 game.GetLevelCount(), game.m_nMoves, game.m_nPushes);
        const int levelX = x + w - TextWidth(text) - 8;
        Text(surface, levelX, y + h - fh - 4, text);
        if (const char* helpText = game.GetHelpStatus()) {
            // The help's word stands where the record and the title stand.
            Text(surface, x + 8, y + h - fh - 4, helpText);
        } else {
            int titleLeft = x + 8;
            if (game.m_nBestMoves != -1) {
                snprintf(text, sizeof text, "Completed (%d move%s)", game.m_nBestMoves,
                         game.m_nBestMoves == 1 ? "" : "s");
                Text(surface, x + 8, y + h - fh - 4, text);
                titleLeft += TextWidth(text) + 16;
            }
            DrawLevelTitle(game, surface, titleLeft, levelX - 16, y + h - fh - 4);
        }
    }
    if (game.m_bLevelFinished && !game.m_bAdvanceLevel) {
        const char* prompt = "SPACE or mouse click to continue";
        Text(surface, x + (w - PANEL_WIDTH) / 2 - TextWidth(prompt) / 2, y + h - fh - 24, prompt);
    }
}

}  // namespace

void CHaulix::OnDraw(SDL_Surface* surface, int x, int y)
{
    if (m_bAboutShown) {
        // Placed for a 320 by 240 picture; the picture's own size is not looked at.
        FillBox(surface, x, y, m_nWidth, m_nHeight, SDL_MapRGB(surface->format, 0, 0, 0));
        DrawImage(surface, m_pAboutImage, x + m_nWidth / 2 - 160, y + m_nHeight / 2 - 120);
        return;
    }
    // Without a level list no tile set is chosen; the line then says what is missing.
    if (!m_pTileSet && (m_pLevelList || m_TileSets.empty())) {
        FillBox(surface, x, y, m_nWidth, m_nHeight, SDL_MapRGB(surface->format, 0, 0, 0));
        Text(surface, x, y, "ERROR: NO TILESET");
        return;
    }
    DrawBoardAndBackground(*this, surface, x, y);
    DrawOverlays(*this, surface, x, y);
    if (!m_pLevelList)
        DrawNoLevels(*this, surface, x, y);
    DrawLevelChoiceNotes(surface, x, y);
}

void CHaulix::DrawBoard(SDL_Surface* surface, int x, int y)
{
    const int tile = m_pTileSet->m_nTileWidth;
    int ox, oy;
    GetBoardOrigin(tile, &ox, &oy);
    const int left = x + ox, top = y + oy;
    if (UpdatePicture(*this, m_BoardPicture, surface, left, top)) {
        if (m_BoardPicture.m_pPicture && m_BoardPicture.m_Area.w > 0 &&
            m_BoardPicture.m_Area.h > 0) {
            const SDL_Rect& area = m_BoardPicture.m_Area;
            if (!CopyImage(surface, m_BoardPicture.m_pPicture, area.x, area.y))
                DrawImage(surface, m_BoardPicture.m_pPicture, area.x, area.y);
        }
    } else {
        // Drawn over black, as the picture is.
        const int half = tile / 2;
        FillBox(surface, left - half, top - half, m_nBoardWidth * tile + 2 * half,
                m_nBoardHeight * tile + 2 * half, SDL_MapRGB(surface->format, 0, 0, 0));
        DrawFrameAndCells(*this, surface, left, top);
    }
    DrawMoving(*this, surface, left, top, tile);
}

void CHaulix::DrawBoardDirectly(SDL_Surface* surface, int x, int y) const
{
    const int tile = m_pTileSet->m_nTileWidth;
    int ox, oy;
    GetBoardOrigin(tile, &ox, &oy);
    DrawFrameAndCells(*this, surface, x + ox, y + oy);
    DrawMoving(*this, surface, x + ox, y + oy, tile);
}

void CHaulix::DrawWalkLine(SDL_Surface* surface, int left, int top, int tile,
                           const std::vector<PathStep>& steps) const
{
    const int half = tile / 2;
    int px = m_nPlayerX, py = m_nPlayerY;
    for (size_t i = 0; i < steps.size(); ++i) {
        const PathStep& step = steps[i];
        const int x0 = left + px * tile + half, y0 = top + py * tile + half;
        px += step.m_nDX;
        py += step.m_nDY;
        const int x1 = left + px * tile + half, y1 = top + py * tile + half;
        const long long shade = static_cast<long long>(i);
        const Uint8 red = static_cast<Uint8>(std::min(100 + 25 * shade, 255LL));
        const Uint8 blue = static_cast<Uint8>(std::min(60 + 10 * shade, 255LL));
        DrawFrame(surface, std::min(x0, x1), std::min(y0, y1), step.m_nDX != 0 ? tile + 1 : 2,
                  step.m_nDY != 0 ? tile + 1 : 2, SDL_MapRGB(surface->format, red, 255, blue));
    }
}

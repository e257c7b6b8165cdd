// The board of the game item: its frame, its cells with their shadows, the pointer highlights, the
// walking path, the help's marks and the keeper, drawn over the board picture (BoardPicture.h),
// which is kept up to date cell by cell, or drawn directly.
#include "haulix/BoardView.h"

#include "haulix/Haulix.h"
#include "haulix/Sprites.h"
#include "haulix/TileSet.h"
#include "toolkit/Draw.h"

#include <algorithm>
#include <cstring>

// A wall's or a crate's cell code is its sprite cell.
static_assert(SPRITE_WALL == CELL_WALL && SPRITE_WALL_DECO == CELL_WALL_ALT &&
                  SPRITE_CRATE == CELL_CRATE && SPRITE_CRATE_ON_GOAL == CELL_CRATE_ON_GOAL,
              "cell codes and sprite cells disagree");

namespace {

// Walls and crates cast shadows.
bool IsTaken(unsigned char code) { return CHaulix::IsWall(code) || CHaulix::IsCrate(code); }

// Shadow mask of cell (c, r): 1 taken above, 4 taken to the left, 2 taken diagonally above-left
// unless both of the others are.
int ShadowMask(const BoardCells& board, int c, int r)
{
    int mask = 0;
    if (r > 0 && IsTaken(board[c][r - 1]))
        mask += 1;
    if (c > 0 && IsTaken(board[c - 1][r]))
        mask += 4;
    if (mask != 5 && c > 0 && r > 0 && IsTaken(board[c - 1][r - 1]))
        mask += 2;
    return mask;
}

int SpriteCell(const CHaulix& game, int c, int r)
{
    const BoardCells& board = game.Session().Board();
    const unsigned char code = board[c][r];
    const int mask = game.View().Shadows() ? ShadowMask(board, c, r) : 0;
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

bool IsNextToKeeper(const CGameSession& session, int cx, int cy)
{
    const int dx = cx - session.PlayerX(), dy = cy - session.PlayerY();
    return (dx == 0 && (dy == 1 || dy == -1)) || (dy == 0 && (dx == 1 || dx == -1));
}

void DrawPointerHighlight(const CHaulix& game, SDL_Surface* surface, int left, int top, int tile)
{
    const CGamePointer& pointer = game.Pointer();
    const CGameSession& session = game.Session();
    int cx, cy;
    if (game.IsLevelFinished() || !game.m_bMouseInside ||
        !pointer.GetPointerCell(session, game.GetBoardPlace(), &cx, &cy))
        return;
    if (pointer.IsGrabbing()) {
        DrawFrame(surface, left + pointer.GrabX() * tile, top + pointer.GrabY() * tile, tile, tile,
                  SDL_MapRGB(surface->format, 120, 120, 255));
        return;
    }
    if (pointer.IsGrabArmed() && CHaulix::IsCrate(session.Cell(cx, cy)) &&
        IsNextToKeeper(session, cx, cy))
        DrawFrame(surface, left + cx * tile, top + cy * tile, tile, tile,
                  SDL_MapRGB(surface->format, 70, 70, 200));
}

// The hovered cell while no walk runs; during a walk of more than three steps, the rest of it as a
// two-pixel line from centre to centre, running from green through yellow towards white.
void DrawPath(const CHaulix& game, SDL_Surface* surface, int left, int top, int tile)
{
    const CGamePointer& pointer = game.Pointer();
    if (pointer.Path().empty())
        return;
    if (!pointer.IsWalking()) {
        DrawFrame(surface, left + pointer.HoverX() * tile, top + pointer.HoverY() * tile, tile,
                  tile, SDL_MapRGB(surface->format, 80, 255, 80));
        return;
    }
    if (pointer.Path().size() <= 3)
        return;
    DrawWalkLine(surface, left, top, tile, game.Session().PlayerX(), game.Session().PlayerY(),
                 pointer.Path());
}

// Moving marks over the board, under the keeper: a red frame two pixels thick around each dead
// crate; the hinted crate framed in yellow, with the keeper's walk to it drawn as a line from
// centre to centre in the colours of a walking path.
void DrawHelpMarks(const CHaulix& game, SDL_Surface* surface, int left, int top, int tile)
{
    if (tile < 4)
        return;
    const CGameHelp& help = game.Help();
    const Uint32 red = SDL_MapRGB(surface->format, 230, 20, 20);
    for (int cell : help.DeadCrates()) {
        const int x = left + (cell / BOARD_SIZE) * tile, y = top + (cell % BOARD_SIZE) * tile;
        DrawFrame(surface, x, y, tile, tile, red);
        DrawFrame(surface, x + 1, y + 1, tile - 2, tile - 2, red);
    }
    if (help.State() != HINT_SHOWN)
        return;
    DrawWalkLine(surface, left, top, tile, game.Session().PlayerX(), game.Session().PlayerY(),
                 help.HintWalk());
    const Uint32 yellow = SDL_MapRGB(surface->format, 255, 220, 40);
    const int x = left + help.HintCrateX() * tile, y = top + help.HintCrateY() * tile;
    DrawFrame(surface, x, y, tile, tile, yellow);
    DrawFrame(surface, x + 1, y + 1, tile - 2, tile - 2, yellow);
}

// The goal under the keeper stays in sight: its ring's colour in the four corners of the cell,
// which the keeper's figure leaves free, each an L a quarter of the tile long.
void DrawGoalCorners(SDL_Surface* surface, int x, int y, int tile)
{
    if (tile < 4)
        return;
    const Uint32 ring = SDL_MapRGB(surface->format, GOAL_MARK_RGB[0], GOAL_MARK_RGB[1],
                                   GOAL_MARK_RGB[2]);
    const int length = std::max(2, tile / 4), thick = std::max(1, tile / 12);
    const int right = x + tile - thick, bottom = y + tile - thick;
    for (int corner = 0; corner < 4; ++corner) {
        const int cx = corner & 1 ? x + tile - length : x;
        const int cy = corner & 2 ? y + tile - length : y;
        FillBox(surface, cx, corner & 2 ? bottom : y, length, thick, ring);
        FillBox(surface, corner & 1 ? right : x, cy, thick, length, ring);
    }
}

// A level without a start square has no keeper to draw.
void DrawKeeper(const CHaulix& game, SDL_Surface* surface, SDL_Surface* sprites, int left, int top,
                int tile)
{
    const CGameSession& session = game.Session();
    if (!session.HasKeeper())
        return;
    int keeper;
    if (game.IsLevelFinished())
        keeper = SPRITE_PUSHING;
    else if (game.IsPushPoseShown())
        keeper = SPRITE_PUSHING + session.Facing();
    else
        keeper = SPRITE_KEEPER + session.Facing();
    const int x = left + session.PlayerX() * tile, y = top + session.PlayerY() * tile;
    DrawCell(keeper, surface, sprites, x, y, tile, tile);
    if (session.Cell(session.PlayerX(), session.PlayerY()) == CELL_GOAL)
        DrawGoalCorners(surface, x, y, tile);
}

// What moves over the board's frame and cells: pointer highlight, path and keeper.
void DrawMoving(const CHaulix& game, SDL_Surface* surface, int left, int top, int tile)
{
    DrawPointerHighlight(game, surface, left, top, tile);
    DrawPath(game, surface, left, top, tile);
    DrawHelpMarks(game, surface, left, top, tile);
    DrawKeeper(game, surface, game.View().GetTileSet()->m_pSprites, left, top, tile);
}

// The frame and every cell, one blit each, with the board's top-left at (left, top).
void DrawFrameAndCells(const CHaulix& game, SDL_Surface* surface, int left, int top)
{
    const CTileSet* tiles = game.View().GetTileSet();
    const int tile = tiles->m_nTileWidth;
    DrawBoardFrame(surface, tiles->m_pBorders, left, top, game.Session().Width(), game.Session().Height(),
                   tile);
    for (int r = 0; r < game.Session().Height(); ++r)
        for (int c = 0; c < game.Session().Width(); ++c)
            DrawCell(SpriteCell(game, c, r), surface, tiles->m_pSprites, left + c * tile,
                     top + r * tile, tile, tile);
}

// One cell of the picture drawn again: cleared to the background first, as on the screen, where
// every cell is drawn over the desktop's black.
void RedrawPictureCell(const CHaulix& game, const CBoardPicture& picture, int c, int r)
{
    if (c >= game.Session().Width() || r >= game.Session().Height())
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
    DrawBoardFrame(image, picture.m_pBorders, left, top, game.Session().Width(), game.Session().Height(),
                   tile);
    // Only the cells that reach into the area; the others would be clipped away.
    const int firstColumn = std::max(0, -left / tile - 1), firstRow = std::max(0, -top / tile - 1);
    const int endColumn = std::min(game.Session().Width(), (image->w - left) / tile + 1);
    const int endRow = std::min(game.Session().Height(), (image->h - top) / tile + 1);
    for (int r = firstRow; r < endRow; ++r)
        for (int c = firstColumn; c < endColumn; ++c)
            DrawCell(SpriteCell(game, c, r), image, picture.m_pSprites, left + c * tile,
                     top + r * tile, tile, tile);
    memcpy(picture.m_Board, game.Session().Board(), sizeof(picture.m_Board));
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
    const CTileSet* tiles = game.View().GetTileSet();
    const int tile = tiles->m_nTileWidth;
    const int columns = std::min(game.Session().Width(), BOARD_SIZE);
    const int rows = std::min(game.Session().Height(), BOARD_SIZE);
    const SDL_Rect area = game.View().FramedBoardArea(game, surface, left, top);

    const bool same =
        picture.m_pPicture && picture.m_pTileSet == tiles &&
        picture.m_pSprites == tiles->m_pSprites && picture.m_pBorders == tiles->m_pBorders &&
        picture.m_nTile == tile && picture.m_nColumns == columns && picture.m_nRows == rows &&
        picture.m_nLeft == left && picture.m_nTop == top && picture.m_bShadows == game.View().Shadows() &&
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
        picture.m_bShadows = game.View().Shadows();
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
    if (memcmp(picture.m_Board, game.Session().Board(), bytes) == 0)
        return true;
    for (int c = 0; c < columns; ++c) {
        if (memcmp(picture.m_Board[c], game.Session().Board()[c], static_cast<size_t>(rows)) == 0)
            continue;
        for (int r = 0; r < rows; ++r) {
            if (picture.m_Board[c][r] == game.Session().Board()[c][r])
                continue;
            RedrawPictureCell(game, picture, c, r);
            RedrawPictureCell(game, picture, c + 1, r);
            RedrawPictureCell(game, picture, c, r + 1);
            RedrawPictureCell(game, picture, c + 1, r + 1);
        }
    }
    memcpy(picture.m_Board, game.Session().Board(), bytes);
    return true;
}

}  // namespace

// The framed board, with the board's top-left at (left, top), within the surface's clip
// rectangle; empty when none of it is on the surface.
SDL_Rect CBoardView::FramedBoardArea(const CHaulix& game, SDL_Surface* surface, int left,
                                     int top) const
{
    const int tile = game.View().GetTile(), half = tile / 2;
    const int columns = std::min(game.Session().Width(), BOARD_SIZE);
    const int rows = std::min(game.Session().Height(), BOARD_SIZE);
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

CBoardClip::CBoardClip(SDL_Surface* surface, int x, int y, const BoardPlace& place)
    : m_pSurface(surface), m_Old(surface->clip_rect)
{
    const long long x0 = std::max<long long>(x, m_Old.x), y0 = std::max<long long>(y, m_Old.y);
    const long long x1 = std::min<long long>(static_cast<long long>(x) + place.m_nViewWidth,
                                             m_Old.x + m_Old.w);
    const long long y1 = std::min<long long>(static_cast<long long>(y) + place.m_nViewHeight,
                                             m_Old.y + m_Old.h);
    SDL_Rect view = {static_cast<Sint16>(x0), static_cast<Sint16>(y0), 0, 0};
    if (x1 > x0 && y1 > y0) {
        view.w = static_cast<Uint16>(x1 - x0);
        view.h = static_cast<Uint16>(y1 - y0);
    }
    SDL_SetClipRect(surface, &view);
}

CBoardClip::~CBoardClip() { SDL_SetClipRect(m_pSurface, &m_Old); }

void CBoardView::DrawBoard(const CHaulix& game, SDL_Surface* surface, int x, int y)
{
    const int tile = GetTile();
    const BoardPlace place = game.GetBoardPlace();
    const CBoardClip clip(surface, x, y, place);
    const int left = x + place.m_nLeft, top = y + place.m_nTop;
    if (UpdatePicture(game, m_BoardPicture, surface, left, top)) {
        if (m_BoardPicture.m_pPicture && m_BoardPicture.m_Area.w > 0 &&
            m_BoardPicture.m_Area.h > 0) {
            const SDL_Rect& area = m_BoardPicture.m_Area;
            if (!CopyImage(surface, m_BoardPicture.m_pPicture, area.x, area.y))
                DrawImage(surface, m_BoardPicture.m_pPicture, area.x, area.y);
        }
    } else {
        // Drawn over black, as the picture is.
        const int half = tile / 2;
        FillBox(surface, left - half, top - half, game.Session().Width() * tile + 2 * half,
                game.Session().Height() * tile + 2 * half, SDL_MapRGB(surface->format, 0, 0, 0));
        DrawFrameAndCells(game, surface, left, top);
    }
    DrawMoving(game, surface, left, top, tile);
}

void CBoardView::DrawBoardDirectly(const CHaulix& game, SDL_Surface* surface, int x, int y) const
{
    const BoardPlace place = game.GetBoardPlace();
    const CBoardClip clip(surface, x, y, place);
    DrawFrameAndCells(game, surface, x + place.m_nLeft, y + place.m_nTop);
    DrawMoving(game, surface, x + place.m_nLeft, y + place.m_nTop, place.m_nTile);
}

void DrawWalkLine(SDL_Surface* surface, int left, int top, int tile, int x, int y,
                  const std::vector<PathStep>& steps)
{
    const int half = tile / 2;
    int px = x, py = y;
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

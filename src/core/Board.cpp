// The rules' pure parts: one move attempt, its undo, the solved test, laying a level and shaping
// its walls. No SDL here.
#include "core/Board.h"

#include "core/Level.h"

#include <cstdlib>
#include <cstring>

int FacingOf(int dx, int dy)
{
    if (dx < 0)
        return FACING_LEFT;
    if (dx > 0)
        return FACING_RIGHT;
    if (dy < 0)
        return FACING_UP;
    if (dy > 0)
        return FACING_DOWN;
    return FACING_NONE;
}

EMoveResult ApplyMove(BoardCells board, int px, int py, int dx, int dy, bool allowPush,
                      UndoRecord* record)
{
    const int tx = px + dx;
    const int ty = py + dy;
    if (!IsOnBoard(tx, ty))
        return MOVE_OFF_BOARD;

    *record = UndoRecord();
    record->m_nPlayerX = px;
    record->m_nPlayerY = py;
    record->m_nFacing = FacingOf(dx, dy);

    const unsigned char target = board[tx][ty];
    if (IsWalkableCell(target)) {
        record->m_bPush = false;
        return MOVE_STEP;
    }
    if (!IsCrateCell(target) || !allowPush)
        return MOVE_BLOCKED;
    const int bx = px + 2 * dx;
    const int by = py + 2 * dy;
    if (!IsOnBoard(bx, by) || !IsWalkableCell(board[bx][by]))
        return MOVE_BLOCKED;

    record->m_bPush = true;
    record->m_nCrateFromX = tx;
    record->m_nCrateFromY = ty;
    record->m_nCrateToX = bx;
    record->m_nCrateToY = by;
    board[bx][by] = (board[bx][by] == CELL_GOAL) ? CELL_CRATE_ON_GOAL : CELL_CRATE;
    board[tx][ty] = (target == CELL_CRATE_ON_GOAL) ? CELL_GOAL : CELL_FLOOR;
    return MOVE_PUSH;
}

void RevertMove(BoardCells board, const UndoRecord& record)
{
    if (!record.m_bPush)
        return;
    unsigned char& to = board[record.m_nCrateToX][record.m_nCrateToY];
    to = (to == CELL_CRATE) ? CELL_FLOOR : CELL_GOAL;
    unsigned char& from = board[record.m_nCrateFromX][record.m_nCrateFromY];
    from = (from == CELL_FLOOR) ? CELL_CRATE : CELL_CRATE_ON_GOAL;
}

bool IsBoardSolved(const BoardCells board, int width, int height)
{
    width = width < BOARD_SIZE ? width : BOARD_SIZE;
    height = height < BOARD_SIZE ? height : BOARD_SIZE;
    // A column is contiguous: one memchr each keeps the test cheap after every move.
    for (int x = 0; x < width; ++x)
        if (height > 0 && memchr(board[x], CELL_CRATE, static_cast<size_t>(height)))
            return false;
    return true;
}

void LayLevel(BoardCells board, const CLevel& level, int* width, int* height)
{
    // The reader keeps only levels that fit the board; a list made otherwise is cut to it.
    int rows = static_cast<int>(level.m_Rows.size());
    if (rows > BOARD_SIZE)
        rows = BOARD_SIZE;
    int longest = 0;
    for (int r = 0; r < rows; ++r) {
        const int length = static_cast<int>(strnlen(level.m_Rows[r], BOARD_SIZE));
        if (length > longest)
            longest = length;
    }

    // Outside the rectangle nothing may go; inside it, what shorter rows leave out is floor.
    memset(board, CELL_OUTSIDE, sizeof(BoardCells));
    for (int c = 0; c < longest; ++c)
        memset(board[c], CELL_FLOOR, rows);
    for (int r = 0; r < rows; ++r) {
        const int length = static_cast<int>(strnlen(level.m_Rows[r], BOARD_SIZE));
        for (int c = 0; c < length; ++c)
            board[c][r] = static_cast<unsigned char>(level.m_Rows[r][c]);
    }
    *width = longest;
    *height = rows;
}

// Wall shaping: each wall becomes the plain wall plus a mask of its wall neighbours (1 above,
// 2 right, 4 below, 8 left), so that the drawing can pick a piece that joins its neighbours. Any
// wall code a level brings (a decorated piece, a piece with a mask of its own) is shaped from the
// plain wall too, so shaping yields only wall pieces, never a crate or goal code. Shaped codes are
// still walls, so the scan order changes no mask. A straight vertical piece is now and then
// swapped for the decorated one; rand() is called once per such piece, in scan order, and is never
// seeded, so the decoration differs from one start of a level to the next. Only the width by height
// rectangle is scanned: LayLevel leaves no wall outside it, and a board of a few rows then costs a
// few rows.
void ShapeWalls(BoardCells board, int width, int height)
{
    width = width < BOARD_SIZE ? width : BOARD_SIZE;
    height = height < BOARD_SIZE ? height : BOARD_SIZE;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!IsWallCell(board[x][y]))
                continue;
            int mask = 0;
            if (y > 0 && IsWallCell(board[x][y - 1]))
                mask += 1;
            if (x < BOARD_SIZE - 1 && IsWallCell(board[x + 1][y]))
                mask += 2;
            if (y < BOARD_SIZE - 1 && IsWallCell(board[x][y + 1]))
                mask += 4;
            if (x > 0 && IsWallCell(board[x - 1][y]))
                mask += 8;
            const int code = CELL_WALL + mask;
            board[x][y] = static_cast<unsigned char>(code);
            if (code == CELL_WALL_VERTICAL && rand() % 35 == 0)
                board[x][y] = CELL_WALL_ALT;
        }
    }
}

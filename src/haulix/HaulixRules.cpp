// The rules of play: one move attempt, pushes, counting, undo and the solved test. No SDL here:
// every move, from a key, a walk or a drag, comes through Move.
#include "Haulix.h"

static bool OnBoard(int x, int y)
{
    return x >= 0 && x < BOARD_SIZE && y >= 0 && y < BOARD_SIZE;
}

void CHaulix::SetFacing(int dx, int dy)
{
    if (dx < 0)
        m_nFacing = 4;
    else if (dx > 0)
        m_nFacing = 2;
    else if (dy < 0)
        m_nFacing = 1;
    else if (dy > 0)
        m_nFacing = 3;
    else
        m_nFacing = 0;
}

void CHaulix::StepPlayer(int dx, int dy)
{
    m_nPlayerX += dx;
    m_nPlayerY += dy;
    m_nMoves += 1;
    // Outside a walk the shown path no longer starts at the player: search again next update.
    if (!m_bWalking) {
        m_nHoverX = -1;
        m_nHoverY = -1;
        ClearPath();
    }
}

// A step onto floor or goal, or a push of exactly one crate onto floor or goal behind it. A push
// or a refused move shows the pushing pose; a move over the board's edge changes only the facing
// and is not followed by the solved test.
void CHaulix::Move(int dx, int dy)
{
    SetFacing(dx, dy);
    const int px = m_nPlayerX;
    const int py = m_nPlayerY;
    const int tx = px + dx;
    const int ty = py + dy;
    if (!OnBoard(tx, ty))
        return;

    const unsigned char target = m_Board[tx][ty];
    if (IsWalkable(target)) {
        UndoRecord record = {};
        record.m_bPush = false;
        record.m_nPlayerX = px;
        record.m_nPlayerY = py;
        record.m_nFacing = m_nFacing;
        m_UndoStack.push_back(record);
        StepPlayer(dx, dy);
    } else if (IsCrate(target)) {
        const int bx = px + 2 * dx;
        const int by = py + 2 * dy;
        if (OnBoard(bx, by) && IsWalkable(m_Board[bx][by]) && !m_bLevelFinished) {
            UndoRecord record = {};
            record.m_bPush = true;
            record.m_nPlayerX = px;
            record.m_nPlayerY = py;
            record.m_nCrateFromX = tx;
            record.m_nCrateFromY = ty;
            record.m_nCrateToX = bx;
            record.m_nCrateToY = by;
            record.m_nFacing = m_nFacing;
            m_UndoStack.push_back(record);
            m_Board[bx][by] = (m_Board[bx][by] == CELL_GOAL) ? CELL_CRATE_ON_GOAL : CELL_CRATE;
            m_Board[tx][ty] = (target == CELL_CRATE_ON_GOAL) ? CELL_GOAL : CELL_FLOOR;
            StepPlayer(dx, dy);
            m_nPushes += 1;
        }
        m_fPushPoseTimer = PUSH_POSE_SECONDS;
    } else {
        m_fPushPoseTimer = PUSH_POSE_SECONDS;
    }

    if (IsSolved()) {
        m_bLevelFinished = true;
        m_bAdvanceLevel = false;
        RecordCompletion(m_nLevel);
    }
}

// Solved when no cell of the level holds a crate off a goal; only the level's own rectangle is
// looked at.
bool CHaulix::IsSolved() const
{
    const int width = m_nBoardWidth < BOARD_SIZE ? m_nBoardWidth : BOARD_SIZE;
    const int height = m_nBoardHeight < BOARD_SIZE ? m_nBoardHeight : BOARD_SIZE;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (m_Board[x][y] == CELL_CRATE)
                return false;
    return true;
}

// Takes back the last move. The player faces the direction of the move taken back; undoing a push
// ends the pushing pose. The finished state, the path and the record stay as they are.
void CHaulix::Undo()
{
    if (m_UndoStack.empty())
        return;
    const UndoRecord record = m_UndoStack.back();
    m_UndoStack.pop_back();

    if (record.m_bPush) {
        unsigned char& to = m_Board[record.m_nCrateToX][record.m_nCrateToY];
        to = (to == CELL_CRATE) ? CELL_FLOOR : CELL_GOAL;
        unsigned char& from = m_Board[record.m_nCrateFromX][record.m_nCrateFromY];
        from = (from == CELL_FLOOR) ? CELL_CRATE : CELL_CRATE_ON_GOAL;
        m_nPushes -= 1;
        m_fPushPoseTimer = 0;
    }
    m_nPlayerX = record.m_nPlayerX;
    m_nPlayerY = record.m_nPlayerY;
    m_nFacing = record.m_nFacing;
    m_nMoves -= 1;
}

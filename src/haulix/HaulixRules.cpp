// The rules of play: one move attempt, pushes, counting, undo and the solved test. No SDL here:
// every move, from a key, a walk or a drag, comes through Move.
#include "haulix/Haulix.h"

void CHaulix::SetFacing(int dx, int dy) { m_nFacing = FacingOf(dx, dy); }

void CHaulix::StepPlayer(int dx, int dy)
{
    m_nPlayerX += dx;
    m_nPlayerY += dy;
    m_nMoves += 1;
    // Outside a walk the shown path no longer starts at the player: search again next update.
    if (!m_bWalking)
        ForgetPointerCell();
}

// A step onto floor or goal, or a push of exactly one crate onto floor or goal behind it. A push
// or a refused move shows the pushing pose; a move over the board's edge changes only the facing
// and is not followed by the solved test.
void CHaulix::Move(int dx, int dy)
{
    SetFacing(dx, dy);
    UndoRecord record;
    const EMoveResult result =
        ApplyMove(m_Board, m_nPlayerX, m_nPlayerY, dx, dy, !m_bLevelFinished, &record);
    switch (result) {
    case MOVE_OFF_BOARD: return;
    case MOVE_STEP:
        m_UndoStack.push_back(record);
        NoteMove(record);
        StepPlayer(dx, dy);
        break;
    case MOVE_PUSH:
        m_UndoStack.push_back(record);
        NoteMove(record);
        StepPlayer(dx, dy);
        m_nPushes += 1;
        m_fPushPoseTimer = PUSH_POSE_SECONDS;
        break;
    case MOVE_BLOCKED: m_fPushPoseTimer = PUSH_POSE_SECONDS; break;
    }

    if (IsSolved()) {
        m_bLevelFinished = true;
        m_bAdvanceLevel = false;
        RecordCompletion(m_nLevel);
    }
}

// Only the level's own rectangle is looked at.
bool CHaulix::IsSolved() const { return IsBoardSolved(m_Board, m_nBoardWidth, m_nBoardHeight); }

// Takes back the last move. The player faces the direction of the move taken back; undoing a push
// ends the pushing pose. A solved level whose board is unsolved again is in play again, unless the
// advance to the next level was already asked for; the record keeps what it holds. The path was
// found for the position before: it goes, a walk with it, and the next update searches again.
void CHaulix::Undo()
{
    if (m_UndoStack.empty())
        return;
    const UndoRecord record = m_UndoStack.back();
    m_UndoStack.pop_back();
    NoteUndo(record);

    RevertMove(m_Board, record);
    if (record.m_bPush) {
        m_nPushes -= 1;
        m_fPushPoseTimer = 0;
    }
    m_nPlayerX = record.m_nPlayerX;
    m_nPlayerY = record.m_nPlayerY;
    m_nFacing = record.m_nFacing;
    m_nMoves -= 1;
    if (m_bLevelFinished && !m_bAdvanceLevel && !IsSolved())
        m_bLevelFinished = false;
    ForgetPointerCell();
}

void CHaulix::ForgetPointerCell()
{
    m_nHoverX = -1;
    m_nHoverY = -1;
    ClearPath();
}

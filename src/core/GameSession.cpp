// The session of one level: moves through the board rules, the history with its groups, undo and
// redo, and LURD text in and out.
#include "core/GameSession.h"

#include "core/Level.h"
#include "core/Lurd.h"

#include <algorithm>
#include <cstring>

namespace {

// FACING_NONE gives a step of (0, 0).
void StepOfFacing(int facing, int* dx, int* dy)
{
    *dx = facing == FACING_LEFT ? -1 : (facing == FACING_RIGHT ? 1 : 0);
    *dy = facing == FACING_UP ? -1 : (facing == FACING_DOWN ? 1 : 0);
}

char LetterOf(const UndoRecord& record)
{
    int dx, dy;
    StepOfFacing(record.m_nFacing, &dx, &dy);
    return LurdLetter(dx, dy, record.m_bPush);
}

}  // namespace

CGameSession::CGameSession()
{
    // Both boards start as all floor, so a session that was never started reads as empty floor.
    memset(m_Board, CELL_FLOOR, sizeof(m_Board));
    memset(m_StartBoard, CELL_FLOOR, sizeof(m_StartBoard));
}

void CGameSession::Start(const CLevel& level)
{
    LayLevel(m_StartBoard, level, &m_nWidth, &m_nHeight);
    // Only the starting board is shaped; each lay of the start copies it.
    ShapeWalls(m_StartBoard, m_nWidth, m_nHeight);
    m_nStartX = level.m_nStartX;
    m_nStartY = level.m_nStartY;
    m_bStarted = true;
    // Restart clears this too; clearing it here as well keeps the rule that a new level has
    // nothing to redo.
    m_Redo.clear();
    Restart();
}

void CGameSession::Restart()
{
    LayStart();
    m_Undo.clear();
    m_Groups.clear();
    m_Redo.clear();
    // Dropping m_Earlier means that no earlier game can be brought back after a Restart.
    m_Earlier.clear();
    m_nBase = 0;
    ++m_nChanges;
}

void CGameSession::LayStart()
{
    // Resets the position and the per-game state but not the history; Restart, KeepGame and
    // TakeBackStep each set the history themselves.
    memcpy(m_Board, m_StartBoard, sizeof(m_Board));
    m_nPlayerX = m_nStartX;
    m_nPlayerY = m_nStartY;
    m_nPushes = 0;
    m_nFacing = FACING_NONE;
    m_bFinished = false;
    m_bClosed = false;
    m_bGroupOpen = false;
}

void CGameSession::KeepGame()
{
    // The whole history is moved onto the m_Earlier stack, so that nested restarts or jumps come
    // back in reverse order.
    m_Earlier.push_back({m_Undo, m_Groups, m_Redo, m_nBase});
    m_Undo.clear();
    m_Groups.clear();
    m_Redo.clear();
    m_nBase = 0;
    LayStart();
}

bool CGameSession::RestartStep()
{
    if (m_Undo.empty() && m_Redo.empty())
        return false;
    KeepGame();
    ++m_nChanges;
    return true;
}

// Plays lurd from the position and takes back to position; false when a letter does not play.
bool CGameSession::PlayAndTakeBack(const std::string& lurd, int position)
{
    const size_t before = m_Undo.size();
    const ReplayReport report = Play(lurd);
    // Example: lurd "rrU" with position 2 plays 3 moves, so target is 2 and one Undo leaves "U" to
    // redo. If the second letter fails, m_nMoves is 1 and target is min(2, 1), which is 1.
    const int target = static_cast<int>(before) + std::min(position, report.m_nMoves);
    while (Moves() > target)
        Undo();
    return report.m_nFailedStep == 0;
}

bool CGameSession::JumpTo(const std::string& lurd, int position)
{
    if (position < 0 || static_cast<size_t>(position) > lurd.size())
        return false;
    KeepGame();
    // On failure, whatever was played is dropped and the kept game is brought back, so the
    // position and history are as before the call.
    if (!PlayAndTakeBack(lurd, position)) {
        m_Redo.clear();
        TakeBackStep(nullptr);
        return false;
    }
    // The whole text played, so Moves() is lurd.size(), which is at least position; Undo at this
    // count takes the jump back rather than its moves.
    m_nBase = static_cast<size_t>(position);
    m_bGroupOpen = false;
    ++m_nChanges;
    return true;
}

bool CGameSession::Resume(const std::string& lurd, int position)
{
    Restart();
    // Playing runs first in any case; a position past the text still keeps the moves, but the call
    // returns false.
    return PlayAndTakeBack(lurd, std::max(position, 0)) &&
           static_cast<size_t>(position) <= lurd.size();
}

// The game the last restart or jump left comes back: its moves made again from the start.
void CGameSession::TakeBackStep(UndoRecord* undone)
{
    // The kept game is rebuilt by making its moves again from the start rather than by storing
    // boards. Pushes are allowed because these moves were once made.
    CEarlierGame game = std::move(m_Earlier.back());
    m_Earlier.pop_back();
    LayStart();
    for (const UndoRecord& record : game.m_Undo) {
        int dx, dy;
        StepOfFacing(record.m_nFacing, &dx, &dy);
        UndoRecord made;
        if (ApplyMove(m_Board, m_nPlayerX, m_nPlayerY, dx, dy, true, &made) == MOVE_PUSH)
            m_nPushes += 1;
        m_nPlayerX += dx;
        m_nPlayerY += dy;
    }
    m_Undo = std::move(game.m_Undo);
    m_Groups = std::move(game.m_Groups);
    m_Redo = std::move(game.m_Redo);
    m_nBase = game.m_nBase;
    if (!m_Undo.empty())
        m_nFacing = m_Undo.back().m_nFacing;
    m_bFinished = IsSolved();
    ++m_nChanges;
    if (undone) {
        *undone = UndoRecord();
        undone->m_bPush = false;
        undone->m_nPlayerX = m_nPlayerX;
        undone->m_nPlayerY = m_nPlayerY;
        undone->m_nFacing = FACING_NONE;
    }
}

std::string CGameSession::SavedLurd(int* position) const
{
    // Right after a restart or jump to position 0, with nothing played since: after five moves and
    // RestartStep, the five letters come back with *position 0.
    if (m_Undo.empty() && m_nBase == 0 && !m_Earlier.empty()) {
        const CEarlierGame& game = m_Earlier.back();
        if (!game.m_Undo.empty() || !game.m_Redo.empty()) {
            *position = 0;
            return Letters(game.m_Undo) + RedoLetters(game.m_Redo);
        }
    }
    *position = static_cast<int>(m_Undo.size());
    return History() + RedoText();
}

bool CGameSession::IsSolved() const { return IsBoardSolved(m_Board, m_nWidth, m_nHeight); }

EMoveResult CGameSession::Move(int dx, int dy, bool joinGroup)
{
    m_nFacing = FacingOf(dx, dy);
    UndoRecord record;
    // Pushes are allowed only while the level is not finished.
    const EMoveResult result =
        ApplyMove(m_Board, m_nPlayerX, m_nPlayerY, dx, dy, !m_bFinished, &record);
    if (result == MOVE_OFF_BOARD)
        return result;
    if (result == MOVE_STEP || result == MOVE_PUSH) {
        m_nPlayerX += dx;
        m_nPlayerY += dy;
        if (result == MOVE_PUSH)
            m_nPushes += 1;
        // Example: three joining moves of one walk. The first opens a group because none is open,
        // the next two join it, and a move that is not joining always opens a new group.
        if (!joinGroup || !m_bGroupOpen)
            ++m_nLastGroup;
        m_bGroupOpen = joinGroup;
        m_Undo.push_back(record);
        m_Groups.push_back(m_nLastGroup);
        m_Redo.clear();
        ++m_nChanges;
    }
    if (IsSolved())
        m_bFinished = true;
    return result;
}

bool CGameSession::Undo(UndoRecord* undone)
{
    // At the position a restart or jump left, Undo takes the step back instead of the moves that
    // came with a jump.
    if (m_Undo.size() == m_nBase && !m_Earlier.empty()) {
        TakeBackStep(undone);
        return true;
    }
    if (m_Undo.empty())
        return false;
    ++m_nChanges;
    const UndoRecord record = m_Undo.back();
    m_Undo.pop_back();
    m_Groups.pop_back();
    RevertMove(m_Board, record);
    if (record.m_bPush)
        m_nPushes -= 1;
    m_nPlayerX = record.m_nPlayerX;
    m_nPlayerY = record.m_nPlayerY;
    m_nFacing = record.m_nFacing;
    m_bGroupOpen = false;
    // A board that is still solved after the Undo stays finished, and so does a closed level.
    if (m_bFinished && !m_bClosed && !IsSolved())
        m_bFinished = false;
    // The move is pushed onto the back, and Redo takes from the back, so redo runs in reverse
    // order of undo.
    m_Redo.push_back(record);
    if (undone)
        *undone = record;
    return true;
}

int CGameSession::UndoGroup()
{
    // With nothing above the base, the one Undo takes the step back. The loop also stops at the
    // base, so a group never reaches into a jump's moves.
    if (m_Undo.size() == m_nBase)
        return Undo() ? 1 : 0;
    const int group = m_Groups.back();
    int count = 0;
    do {
        Undo();
        ++count;
    } while (m_Undo.size() > m_nBase && m_Groups.back() == group);
    return count;
}

bool CGameSession::Redo(EMoveResult* result)
{
    if (m_Redo.empty())
        return false;
    const UndoRecord record = m_Redo.back();
    // A record holds the keeper's square from before its move, so a mismatch means the redo list
    // was made from another position.
    if (record.m_nPlayerX != m_nPlayerX || record.m_nPlayerY != m_nPlayerY) {
        m_Redo.clear();
        ++m_nChanges;
        return false;
    }
    m_Redo.pop_back();
    std::vector<UndoRecord> rest;
    // Move clears m_Redo, so the rest is set aside and swapped back only when the move matched.
    rest.swap(m_Redo);
    int dx, dy;
    StepOfFacing(record.m_nFacing, &dx, &dy);
    const size_t before = m_Undo.size();
    const EMoveResult made = Move(dx, dy);
    if (result)
        *result = made;
    if (m_Undo.size() == before || m_Undo.back().m_bPush != record.m_bPush)
        return false;  // rest is dropped: it was made from another position
    m_Redo.swap(rest);
    return true;
}

ReplayReport CGameSession::Play(const std::string& lurd)
{
    ReplayReport report;
    for (size_t i = 0; i < lurd.size(); i++) {
        LurdStep step;
        const int movesBefore = Moves(), pushesBefore = m_nPushes;
        const bool finishedBefore = m_bFinished;
        const bool known = ReadLurdLetter(lurd[i], &step);
        if (known)
            Move(step.m_nDX, step.m_nDY);
        // Recorded only on the step that first turns the level finished.
        if (!finishedBefore && m_bFinished && report.m_nSolvedAtMove < 0)
            report.m_nSolvedAtMove = Moves();
        // The step is refused when the letter is unknown or the keeper did not move; the moves
        // before it stay made.
        if (!known || Moves() == movesBefore) {
            report.m_nFailedStep = int(i) + 1;
            report.m_nFailedLetter = lurd[i];
            report.m_bRefused = true;
            break;
        }
        // The move stays made; only the report marks the wrong case.
        if ((m_nPushes != pushesBefore) != step.m_bPush) {
            report.m_nFailedStep = int(i) + 1;
            report.m_nFailedLetter = lurd[i];
            report.m_bWrongCase = true;
            break;
        }
    }
    report.m_nMoves = Moves();
    report.m_nPushes = m_nPushes;
    report.m_bSolved = m_bFinished;
    return report;
}

std::string CGameSession::Letters(const std::vector<UndoRecord>& moves)
{
    std::string text;
    text.reserve(moves.size());
    for (const UndoRecord& record : moves)
        text += LetterOf(record);
    return text;
}

std::string CGameSession::RedoLetters(const std::vector<UndoRecord>& redo)
{
    std::string text;
    text.reserve(redo.size());
    // m_Redo has the next move at its back, so it is read in reverse to give the next move first.
    for (auto it = redo.rbegin(); it != redo.rend(); ++it)
        text += LetterOf(*it);
    return text;
}

std::string CGameSession::History() const { return Letters(m_Undo); }

std::string CGameSession::RedoText() const { return RedoLetters(m_Redo); }

std::string CGameSession::BoardText() const
{
    std::string text;
    for (int y = 0; y < m_nHeight && y < BOARD_SIZE; ++y) {
        for (int x = 0; x < m_nWidth && x < BOARD_SIZE; ++x) {
            const unsigned char code = m_Board[x][y];
            // Any other code is shown as '?', so that BoardText never passes an unknown byte to
            // CellLetter.
            const bool known = code == CELL_FLOOR || code == CELL_GOAL || IsCrateCell(code) ||
                               IsWallCell(code);
            text += known ? CellLetter(code, x == m_nPlayerX && y == m_nPlayerY) : '?';
        }
        text += '\n';
    }
    return text;
}

// The session of one level: moves through the board rules, the history with its groups, undo and
// redo, and LURD text in and out.
#include "core/GameSession.h"

#include "core/Level.h"
#include "core/Lurd.h"

#include <cstring>

namespace {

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
    memset(m_Board, CELL_FLOOR, sizeof(m_Board));
    memset(m_StartBoard, CELL_FLOOR, sizeof(m_StartBoard));
}

void CGameSession::Start(const CLevel& level)
{
    LayLevel(m_StartBoard, level, &m_nWidth, &m_nHeight);
    ShapeWalls(m_StartBoard, m_nWidth, m_nHeight);
    m_nStartX = level.m_nStartX;
    m_nStartY = level.m_nStartY;
    m_bStarted = true;
    m_Redo.clear();
    Restart();
}

void CGameSession::Restart()
{
    memcpy(m_Board, m_StartBoard, sizeof(m_Board));
    m_nPlayerX = m_nStartX;
    m_nPlayerY = m_nStartY;
    m_nPushes = 0;
    m_nFacing = FACING_NONE;
    m_bFinished = false;
    m_bClosed = false;
    m_Undo.clear();
    m_Groups.clear();
    m_Redo.clear();
    m_bGroupOpen = false;
}

bool CGameSession::IsSolved() const { return IsBoardSolved(m_Board, m_nWidth, m_nHeight); }

EMoveResult CGameSession::Move(int dx, int dy, bool joinGroup)
{
    m_nFacing = FacingOf(dx, dy);
    UndoRecord record;
    const EMoveResult result =
        ApplyMove(m_Board, m_nPlayerX, m_nPlayerY, dx, dy, !m_bFinished, &record);
    if (result == MOVE_OFF_BOARD)
        return result;
    if (result == MOVE_STEP || result == MOVE_PUSH) {
        m_nPlayerX += dx;
        m_nPlayerY += dy;
        if (result == MOVE_PUSH)
            m_nPushes += 1;
        if (!joinGroup || !m_bGroupOpen)
            ++m_nLastGroup;
        m_bGroupOpen = joinGroup;
        m_Undo.push_back(record);
        m_Groups.push_back(m_nLastGroup);
        m_Redo.clear();
    }
    if (IsSolved())
        m_bFinished = true;
    return result;
}

bool CGameSession::Undo(UndoRecord* undone)
{
    if (m_Undo.empty())
        return false;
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
    if (m_bFinished && !m_bClosed && !IsSolved())
        m_bFinished = false;
    m_Redo.push_back(record);
    if (undone)
        *undone = record;
    return true;
}

int CGameSession::UndoGroup()
{
    if (m_Undo.empty())
        return 0;
    const int group = m_Groups.back();
    int count = 0;
    do {
        Undo();
        ++count;
    } while (!m_Undo.empty() && m_Groups.back() == group);
    return count;
}

bool CGameSession::Redo(EMoveResult* result)
{
    if (m_Redo.empty())
        return false;
    const UndoRecord record = m_Redo.back();
    if (record.m_nPlayerX != m_nPlayerX || record.m_nPlayerY != m_nPlayerY) {
        m_Redo.clear();
        return false;
    }
    m_Redo.pop_back();
    std::vector<UndoRecord> rest;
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
        if (!finishedBefore && m_bFinished && report.m_nSolvedAtMove < 0)
            report.m_nSolvedAtMove = Moves();
        if (!known || Moves() == movesBefore) {
            report.m_nFailedStep = int(i) + 1;
            report.m_nFailedLetter = lurd[i];
            report.m_bRefused = true;
            break;
        }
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

std::string CGameSession::History() const
{
    std::string text;
    text.reserve(m_Undo.size());
    for (const UndoRecord& record : m_Undo)
        text += LetterOf(record);
    return text;
}

std::string CGameSession::RedoText() const
{
    std::string text;
    for (auto it = m_Redo.rbegin(); it != m_Redo.rend(); ++it)
        text += LetterOf(*it);
    return text;
}

std::string CGameSession::BoardText() const
{
    std::string text;
    for (int y = 0; y < m_nHeight && y < BOARD_SIZE; ++y) {
        for (int x = 0; x < m_nWidth && x < BOARD_SIZE; ++x) {
            const unsigned char code = m_Board[x][y];
            const bool known = code == CELL_FLOOR || code == CELL_GOAL || IsCrateCell(code) ||
                               IsWallCell(code);
            text += known ? CellLetter(code, x == m_nPlayerX && y == m_nPlayerY) : '?';
        }
        text += '\n';
    }
    return text;
}

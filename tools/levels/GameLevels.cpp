// The level player of the tool: the game's reader and board rules without the game item.
#include "GameLevels.h"

#include "core/Level.h"
#include "core/Lurd.h"

CLevelPlayer::CLevelPlayer(CLevelList* list) : m_pLevelList(list) {}

CLevelPlayer::~CLevelPlayer() { delete m_pLevelList; }

int CLevelPlayer::LevelCount() const
{
    return m_pLevelList ? static_cast<int>(m_pLevelList->m_Levels.size()) : 0;
}

void CLevelPlayer::Start(int index)
{
    const CLevel& level = *m_pLevelList->m_Levels.at(index);
    LayLevel(m_Board, level, &m_nBoardWidth, &m_nBoardHeight);
    ShapeWalls(m_Board, m_nBoardWidth, m_nBoardHeight);
    m_nPlayerX = level.m_nStartX;
    m_nPlayerY = level.m_nStartY;
    m_nMoves = 0;
    m_nPushes = 0;
    m_bLevelFinished = false;
}

void CLevelPlayer::Move(int dx, int dy)
{
    UndoRecord record;
    const EMoveResult result =
        ApplyMove(m_Board, m_nPlayerX, m_nPlayerY, dx, dy, !m_bLevelFinished, &record);
    if (result == MOVE_OFF_BOARD)
        return;
    if (result == MOVE_STEP || result == MOVE_PUSH) {
        m_nPlayerX += dx;
        m_nPlayerY += dy;
        m_nMoves += 1;
        if (result == MOVE_PUSH)
            m_nPushes += 1;
    }
    if (IsBoardSolved(m_Board, m_nBoardWidth, m_nBoardHeight))
        m_bLevelFinished = true;
}

EPuzzleMaking CLevelPlayer::MakePuzzle(SolverPuzzle* puzzle) const
{
    return MakeBoardPuzzle(m_Board, m_nBoardWidth, m_nBoardHeight, m_nPlayerX, m_nPlayerY, puzzle);
}

ReplayReport ReplayLurd(CLevelPlayer* player, const std::string& lurd)
{
    ReplayReport report;
    for (size_t i = 0; i < lurd.size(); i++) {
        LurdStep step;
        if (!ReadLurdLetter(lurd[i], &step)) {
            report.m_nFailedStep = int(i) + 1;
            report.m_nFailedLetter = lurd[i];
            report.m_bRefused = true;
            break;
        }
        const int movesBefore = player->m_nMoves, pushesBefore = player->m_nPushes;
        const bool finishedBefore = player->m_bLevelFinished;
        player->Move(step.m_nDX, step.m_nDY);
        if (!finishedBefore && player->m_bLevelFinished && report.m_nSolvedAtMove < 0)
            report.m_nSolvedAtMove = player->m_nMoves;
        if (player->m_nMoves == movesBefore) {
            report.m_nFailedStep = int(i) + 1;
            report.m_nFailedLetter = lurd[i];
            report.m_bRefused = true;
            break;
        }
        if ((player->m_nPushes != pushesBefore) != step.m_bPush) {
            report.m_nFailedStep = int(i) + 1;
            report.m_nFailedLetter = lurd[i];
            report.m_bWrongCase = true;
            break;
        }
    }
    report.m_nMoves = player->m_nMoves;
    report.m_nPushes = player->m_nPushes;
    report.m_bSolved = player->m_bLevelFinished;
    return report;
}

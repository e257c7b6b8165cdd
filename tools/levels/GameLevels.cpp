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
    ShapeWalls(m_Board);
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
    const int sx = m_nPlayerX, sy = m_nPlayerY;
    if (sx < 0 || sy < 0 || sx >= BOARD_SIZE || sy >= BOARD_SIZE)
        return PUZZLE_NO_START;
    const int w = m_nBoardWidth, h = m_nBoardHeight;
    if (sx >= w || sy >= h)
        return PUZZLE_OPEN;

    // Where the keeper could get with every crate out of the way: beyond the level's rectangle
    // the board is open floor, which the solver does not model.
    std::vector<unsigned char> reached(BOARD_SIZE * BOARD_SIZE, 0);
    std::vector<int> stack;
    stack.push_back(sx * BOARD_SIZE + sy);
    reached[sx * BOARD_SIZE + sy] = 1;
    while (!stack.empty()) {
        const int x = stack.back() / BOARD_SIZE, y = stack.back() % BOARD_SIZE;
        stack.pop_back();
        if (x >= w || y >= h)
            return PUZZLE_OPEN;
        static const int DX[4] = {-1, 1, 0, 0}, DY[4] = {0, 0, -1, 1};
        for (int d = 0; d < 4; d++) {
            const int nx = x + DX[d], ny = y + DY[d];
            if (nx < 0 || ny < 0 || nx >= BOARD_SIZE || ny >= BOARD_SIZE ||
                reached[nx * BOARD_SIZE + ny])
                continue;
            const unsigned char c = m_Board[nx][ny];
            if (!IsWalkableCell(c) && !IsCrateCell(c))
                continue;
            reached[nx * BOARD_SIZE + ny] = 1;
            stack.push_back(nx * BOARD_SIZE + ny);
        }
    }

    puzzle->m_nWidth = w;
    puzzle->m_nHeight = h;
    puzzle->m_Cells.assign(size_t(w) * h, SOLVER_WALL);
    puzzle->m_Crates.clear();
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const unsigned char c = m_Board[x][y];
            const int i = y * w + x;
            if (c == CELL_FLOOR || c == CELL_CRATE)
                puzzle->m_Cells[i] = SOLVER_FLOOR;
            else if (c == CELL_GOAL || c == CELL_CRATE_ON_GOAL)
                puzzle->m_Cells[i] = SOLVER_GOAL;
            if (c == CELL_CRATE || c == CELL_CRATE_ON_GOAL)
                puzzle->m_Crates.push_back(i);
        }
    }
    puzzle->m_nStart = sy * w + sx;
    return PUZZLE_MADE;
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

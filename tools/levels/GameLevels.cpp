// The game object as a level player for the tool.
#include "GameLevels.h"

#include "Haulix.h"
#include "Level.h"

#include <cstring>

CLevelPlayer::CLevelPlayer(CLevelList* list) : m_pGame(new CHaulix)
{
    m_pGame->m_pLevelList = list;
}

CLevelPlayer::~CLevelPlayer()
{
    // The game object normally drops its list in Destroy, which also wants its catalogue and
    // tile sets; here the list is taken back and the destructor finds no catalogue.
    CLevelList* list = m_pGame->m_pLevelList;
    m_pGame->m_pLevelList = nullptr;
    delete list;
    delete m_pGame;
}

int CLevelPlayer::LevelCount() const
{
    return m_pGame->GetLevelCount();
}

void CLevelPlayer::Start(int index)
{
    m_pGame->StartLevel(index);
}

EPuzzleMaking CLevelPlayer::MakePuzzle(SolverPuzzle* puzzle) const
{
    const CHaulix& game = *m_pGame;
    const int sx = game.m_nPlayerX, sy = game.m_nPlayerY;
    if (sx < 0 || sy < 0 || sx >= BOARD_SIZE || sy >= BOARD_SIZE)
        return PUZZLE_NO_START;
    const int w = game.m_nBoardWidth, h = game.m_nBoardHeight;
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
            const unsigned char c = game.m_Board[nx][ny];
            if (!CHaulix::IsWalkable(c) && !CHaulix::IsCrate(c))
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
            const unsigned char c = game.m_Board[x][y];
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
    CHaulix& game = player->Game();
    ReplayReport report;
    for (size_t i = 0; i < lurd.size(); i++) {
        const char letter = lurd[i];
        const char* moves = "lurd";
        const char* pushes = "LURD";
        const char* m = letter ? std::strchr(moves, letter) : nullptr;
        const char* p = letter ? std::strchr(pushes, letter) : nullptr;
        if (!m && !p) {
            report.m_nFailedStep = int(i) + 1;
            report.m_nFailedLetter = letter;
            report.m_bRefused = true;
            break;
        }
        const int dir = m ? int(m - moves) : int(p - pushes);
        static const int DX[4] = {-1, 0, 1, 0}, DY[4] = {0, -1, 0, 1};
        const int movesBefore = game.m_nMoves, pushesBefore = game.m_nPushes;
        const bool finishedBefore = game.m_bLevelFinished;
        game.Move(DX[dir], DY[dir]);
        if (!finishedBefore && game.m_bLevelFinished && report.m_nSolvedAtMove < 0)
            report.m_nSolvedAtMove = game.m_nMoves;
        if (game.m_nMoves == movesBefore) {
            report.m_nFailedStep = int(i) + 1;
            report.m_nFailedLetter = letter;
            report.m_bRefused = true;
            break;
        }
        if ((game.m_nPushes != pushesBefore) != (p != nullptr)) {
            report.m_nFailedStep = int(i) + 1;
            report.m_nFailedLetter = letter;
            report.m_bWrongCase = true;
            break;
        }
    }
    report.m_nMoves = game.m_nMoves;
    report.m_nPushes = game.m_nPushes;
    report.m_bSolved = game.m_bLevelFinished;
    return report;
}

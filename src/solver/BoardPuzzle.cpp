// Board cells to a solver puzzle.
#include "solver/BoardPuzzle.h"

#include <vector>

EPuzzleMaking MakeBoardPuzzle(const BoardCells board, int width, int height, int keeperX,
                              int keeperY, SolverPuzzle* puzzle)
{
    const int sx = keeperX, sy = keeperY;
    if (!IsOnBoard(sx, sy))
        return PUZZLE_NO_START;
    const int w = width, h = height;
    if (sx >= w || sy >= h)
        return PUZZLE_OPEN;

    // Where the keeper could get with every crate out of the way.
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
            if (!IsOnBoard(nx, ny) || reached[nx * BOARD_SIZE + ny])
                continue;
            const unsigned char c = board[nx][ny];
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
            const unsigned char c = board[x][y];
            const int i = y * w + x;
            if (c == CELL_FLOOR || c == CELL_CRATE)
                puzzle->m_Cells[i] = SOLVER_FLOOR;
            else if (c == CELL_GOAL || c == CELL_CRATE_ON_GOAL)
                puzzle->m_Cells[i] = SOLVER_GOAL;
            if (IsCrateCell(c))
                puzzle->m_Crates.push_back(i);
        }
    }
    puzzle->m_nStart = sy * w + sx;
    return PUZZLE_MADE;
}

// Board cells to a solver puzzle.
#include "solver/BoardPuzzle.h"

EPuzzleMaking MakeBoardPuzzle(const BoardCells board, int width, int height, int keeperX,
                              int keeperY, SolverPuzzle* puzzle)
{
    const int sx = keeperX, sy = keeperY;
    if (!IsOnBoard(sx, sy))
        return PUZZLE_NO_START;
    const int w = width, h = height;
    if (sx >= w || sy >= h)
        return PUZZLE_OPEN;

    // Nothing leaves the level's rectangle in the game, as nothing passes the solver's walls
    // around it, so a level that walls do not close is searched like any other.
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

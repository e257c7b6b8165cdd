// A board of the game's cell codes as the solver sees it: the one conversion used by the game's
// help and by the level tool.
#pragma once
#include "core/Board.h"
#include "solver/Solver.h"

enum EPuzzleMaking {
    PUZZLE_MADE,
    PUZZLE_NO_START,  // the keeper is off the board: he can never move
    PUZZLE_OPEN,      // the keeper stands outside the level's rectangle
};

// The width by height rectangle of board, the keeper at (keeperX, keeperY): every cell that is not
// floor, goal or crate becomes a wall, each crate a crate on the floor or goal beneath it. Beyond
// the rectangle nothing can go, in the game as in the solver; a keeper standing there gives
// PUZZLE_OPEN.
EPuzzleMaking MakeBoardPuzzle(const BoardCells board, int width, int height, int keeperX,
                              int keeperY, SolverPuzzle* puzzle);

// The rules' pure parts on a board of cell codes: one move attempt, its undo, the solved test,
// a level's cells laid onto a board and the wall shaping. No SDL here: the game item forwards to
// these, and the level tool plays with them directly.
#pragma once
#include "core/Cells.h"

class CLevel;

// A board of cell codes, [column][row].
typedef unsigned char BoardCells[BOARD_SIZE][BOARD_SIZE];

struct UndoRecord {
    bool m_bPush;
    int m_nPlayerX;  // the player's position before the move
    int m_nPlayerY;
    int m_nCrateFromX;  // push only
    int m_nCrateFromY;
    int m_nCrateToX;
    int m_nCrateToY;
    int m_nFacing;  // the direction of the move
};

enum EMoveResult {
    MOVE_OFF_BOARD,  // the target is outside the board: nothing happens
    MOVE_STEP,       // the keeper steps onto floor or a goal
    MOVE_PUSH,       // the keeper pushes one crate onto floor or a goal behind it
    MOVE_BLOCKED,    // a wall, a crate that cannot move, or a push while pushes are refused
};

// The facing that a move by (dx, dy) gives: left and right win over up and down.
int FacingOf(int dx, int dy);

// One move attempt of the keeper at (px, py) by (dx, dy). On MOVE_PUSH the crate is moved on the
// board; on MOVE_STEP and MOVE_PUSH *record describes the move (facing FacingOf(dx, dy)) and the
// caller moves the keeper to (px + dx, py + dy). The board is unchanged otherwise.
EMoveResult ApplyMove(BoardCells board, int px, int py, int dx, int dy, bool allowPush,
                      UndoRecord* record);

// Takes back the crate of a push record; a step record changes no cell.
void RevertMove(BoardCells board, const UndoRecord& record);

// Solved when no cell of the width by height rectangle holds a crate off a goal.
bool IsBoardSolved(const BoardCells board, int width, int height);

// Lays the level's rows from the top-left corner, cut to the board. *width and *height receive the
// level's rectangle (the longest row, the number of rows); the cells of the rectangle that shorter
// rows leave out are floor, every cell outside it CELL_OUTSIDE.
void LayLevel(BoardCells board, const CLevel& level, int* width, int* height);

// Gives each wall of the width by height rectangle that LayLevel laid the plain wall's code plus
// its neighbour mask (see the block comment in Board.cpp).
void ShapeWalls(BoardCells board, int width, int height);

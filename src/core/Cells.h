// The board's size and its cell codes: the one place these numbers are written. No SDL here.
#pragma once

const int BOARD_SIZE = 128;

// Cell codes of a board. Bit 3 is the goal flag; walls carry their neighbour mask in the low bits
// (1 wall above, 2 right, 4 below, 8 left).
const unsigned char CELL_FLOOR = 0x01;
const unsigned char CELL_GOAL = 0x09;
const unsigned char CELL_WALL = 0x10;
const unsigned char CELL_WALL_ALT = 0x25;
const unsigned char CELL_CRATE = 0x27;
const unsigned char CELL_CRATE_ON_GOAL = 0x2f;
// Every cell outside the level's rectangle. No level byte is zero, and the code is neither floor,
// goal, crate nor wall: nothing moves into it and it is not shaped, so the rectangle's edge holds
// the keeper and the crates like a wall without changing the wall pieces along it.
const unsigned char CELL_OUTSIDE = 0x00;

// The straight vertical wall piece (a wall with walls above and below): the one that the
// decorated piece CELL_WALL_ALT now and then replaces.
const unsigned char CELL_WALL_VERTICAL = CELL_WALL + 1 + 4;

// Facings of the keeper: the direction of the last move.
const int FACING_NONE = 0;
const int FACING_UP = 1;
const int FACING_RIGHT = 2;
const int FACING_DOWN = 3;
const int FACING_LEFT = 4;

inline bool IsCrateCell(unsigned char code)
{
    return code == CELL_CRATE || code == CELL_CRATE_ON_GOAL;
}

inline bool IsWallCell(unsigned char code)
{
    return (code >= CELL_WALL && code <= CELL_WALL + 0x0f) || code == CELL_WALL_ALT;
}

inline bool IsWalkableCell(unsigned char code) { return code == CELL_FLOOR || code == CELL_GOAL; }

// The letter of a cell in a level file: "#" any wall, "." goal, "$" crate, "*" crate on a goal,
// " " anything else; on the keeper's square "@", or "+" on a goal.
inline char CellLetter(unsigned char code, bool keeper)
{
    if (keeper)
        return code == CELL_GOAL ? '+' : '@';
    if (IsWallCell(code))
        return '#';
    switch (code) {
    case CELL_GOAL: return '.';
    case CELL_CRATE: return '$';
    case CELL_CRATE_ON_GOAL: return '*';
    default: return ' ';
    }
}

inline bool IsOnBoard(int x, int y) { return x >= 0 && x < BOARD_SIZE && y >= 0 && y < BOARD_SIZE; }

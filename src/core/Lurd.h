// LURD: the letters that write a solution or a move history. l u r d are moves left, up, right
// and down; L U R D are the same moves when they push a crate. The one place these letters are
// turned into steps and back.
#pragma once

// The letters in direction order: left, up, right, down.
const char LURD_MOVES[] = "lurd";
const char LURD_PUSHES[] = "LURD";

struct LurdStep {
    int m_nDX;
    int m_nDY;
    bool m_bPush;
};

// False, and *step untouched, for anything but one of "lurdLURD".
inline bool ReadLurdLetter(char letter, LurdStep* step)
{
    static const int DX[4] = {-1, 0, 1, 0};
    static const int DY[4] = {0, -1, 0, 1};
    for (int i = 0; i < 4; ++i) {
        if (letter == LURD_MOVES[i] || letter == LURD_PUSHES[i]) {
            step->m_nDX = DX[i];
            step->m_nDY = DY[i];
            step->m_bPush = letter == LURD_PUSHES[i];
            return true;
        }
    }
    return false;
}

// The letter of a move by (dx, dy), one of the four unit steps; 0 for anything else.
inline char LurdLetter(int dx, int dy, bool push)
{
    const char* letters = push ? LURD_PUSHES : LURD_MOVES;
    if (dx == -1 && dy == 0)
        return letters[0];
    if (dx == 0 && dy == -1)
        return letters[1];
    if (dx == 1 && dy == 0)
        return letters[2];
    if (dx == 0 && dy == 1)
        return letters[3];
    return 0;
}

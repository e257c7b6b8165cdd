// Solver puzzles drawn as rows of text, for the solver's tests.
#pragma once
#include "solver/Solver.h"

#include <algorithm>
#include <string>
#include <vector>

// Rows of '#' wall, ' ' floor, '.' goal, '$' crate, '*' crate on a goal, '@' keeper; a short row
// ends in wall. Two more letters draw crates that a test singles out: marked on floor,
// markedOnGoal on a goal.
struct AsciiPuzzle {
    SolverPuzzle m_Puzzle;
    std::vector<int> m_Marked;  // puzzle cells of the singled-out crates, row by row
};

inline AsciiPuzzle ParseAsciiPuzzle(const std::vector<std::string>& rows, char marked = 'X',
                                    char markedOnGoal = 'Y')
{
    AsciiPuzzle made;
    SolverPuzzle& p = made.m_Puzzle;
    p.m_nHeight = int(rows.size());
    for (const std::string& row : rows)
        p.m_nWidth = std::max(p.m_nWidth, int(row.size()));
    for (int y = 0; y < p.m_nHeight; y++) {
        for (int x = 0; x < p.m_nWidth; x++) {
            const char c = x < int(rows[y].size()) ? rows[y][x] : '#';
            const int cell = y * p.m_nWidth + x;
            const bool singled = c == marked || c == markedOnGoal;
            p.m_Cells.push_back(c == '#'                                      ? SOLVER_WALL
                                : (c == '.' || c == '*' || c == markedOnGoal) ? SOLVER_GOAL
                                                                              : SOLVER_FLOOR);
            if (c == '$' || c == '*' || singled)
                p.m_Crates.push_back(cell);
            if (singled)
                made.m_Marked.push_back(cell);
            if (c == '@')
                p.m_nStart = cell;
        }
    }
    return made;
}

// A room of w by h squares walled round, about three in four of its inner squares floor: its rows,
// and its floor squares' puzzle cells in row order in *floor.
template <class Random>
std::vector<std::string> RandomRoom(Random& random, int w, int h, std::vector<int>* floor)
{
    std::vector<std::string> rows(h, std::string(w, '#'));
    floor->clear();
    for (int y = 1; y < h - 1; y++) {
        for (int x = 1; x < w - 1; x++) {
            if (random() % 4 != 0) {
                rows[y][x] = ' ';
                floor->push_back(y * w + x);
            }
        }
    }
    return rows;
}

// The author's second pair of eyes: what a level being edited lacks before the game and the level
// tool take it, in one line for the editor's status line, and the squares from which no crate
// reaches a goal. No SDL here.
//
// A level the checks call fine is written by the editor and read back by the common reader
// (core/CommonLevels.h) as the same level, and `haulix-levels check` reads it without a warning:
// the checks say the faults for which the reader leaves a level out (no keeper, crates and goals
// that differ) and those that check warns about (no crates, floor outside the walls), and the
// faults that would make the written text read back as another level (a square outside the walls,
// an empty row that parts the board).
#pragma once
#include "core/LevelEditor.h"
#include "solver/Solver.h"

#include <string>
#include <vector>

// The first fault found, in this order.
enum ELevelFault {
    LEVEL_FINE,
    LEVEL_EMPTY,  // no square at all
    LEVEL_NO_KEEPER,
    LEVEL_CRATES_GOALS,   // crates and goals differ in number
    LEVEL_NO_CRATES,      // solved before the first move
    LEVEL_OPEN,           // the keeper can walk out of the level (off its walls)
    LEVEL_OUTSIDE_WALLS,  // floor, goals or crates that the outside reaches past no wall
    LEVEL_EMPTY_ROW,      // a row with nothing in it parts the board in two
};

struct CLevelCheck {
    int m_nCrates = 0;  // crates, on a goal or not
    int m_nGoals = 0;   // goals, under a crate or the keeper or not
    bool m_bKeeper = false;
    // The keeper's squares (those he reaches past anything but walls) reach no empty square and
    // not the extent's edge. False without a keeper.
    bool m_bClosed = false;
    ELevelFault m_eFault = LEVEL_FINE;
    // Where the fault is shown: a square outside the walls, the first square of the empty row, the
    // square where the keeper walks out; -1 when the fault has no square.
    int m_nFaultX = -1;
    int m_nFaultY = -1;
    int m_nOutside = 0;  // squares outside the walls (LEVEL_OUTSIDE_WALLS)

    bool Fine() const { return m_eFault == LEVEL_FINE; }
    // The fault in words, e.g. "3 crates but 2 goals"; "" when fine.
    std::string FaultText() const;
    // The state in one line: "3 crates, 3 goals, keeper, closed by walls: ready to play", or the
    // counts and the first fault: "3 crates, 2 goals, keeper, closed by walls: 3 crates but 2
    // goals".
    std::string StatusLine() const;
};

CLevelCheck CheckLevel(const CLevelEditor& level);

// The squares (of the extent, [y * Width() + x]) from which no sequence of pushes brings a crate
// onto any goal, on the level without its other crates (solver/Grid.h, MarkDeadSquares): floor,
// goals excepted, that the keeper reaches. Empty when the level has no keeper or no goal.
std::vector<unsigned char> DeadSquares(const CLevelEditor& level);

// The level as the solver takes it: the extent, every square that is not floor, goal or crate a
// wall. False when the level has no keeper.
bool MakeEditorPuzzle(const CLevelEditor& level, SolverPuzzle* puzzle);

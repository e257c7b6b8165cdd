// Small deadlock patterns: 3 by 3 windows of walls, goals, crates, floor and dead floor around the
// crate just pushed, whose crates no play can clear or bring home whatever lies around them, each
// proven by a small search.
#pragma once
#include <cstdint>

// A window holds two bits per cell, cell (x, y) at bit 2 * (3 * y + x).
enum EWindowCell {
    WINDOW_FLOOR = 0,
    WINDOW_DEAD_FLOOR = 1,  // floor that no crate may stand on (the keeper may)
    WINDOW_WALL = 2,
    WINDOW_CRATE = 3,
};

class CDeadlockWindows {
public:
    static constexpr int SIDE = 3;
    static constexpr int CELLS = SIDE * SIDE;

    // The proof of one window, whose floor cells in goals (bit c for cell c) are goals. With the
    // floor around the window free and empty, a crate pushed out of it taken away and no crate
    // ever pushed onto dead floor, a search from each area the keeper could stand in looks for
    // pushes after which every crate left stands on a goal. Bit c of the answer: the window is
    // dead with the keeper on any free square beside its crate at cell c, the searches from those
    // squares' areas having all failed.
    //
    // A level position whose window holds the pattern, with the keeper beside that crate, is then
    // dead: the pushes of any solution on the window's crates would, with the level's other crates
    // taken away and its walls outside the window knocked down (which only gives room), be such a
    // sequence.
    // work, when given, is added the positions the proof searched.
    static uint16_t Prove(uint32_t window, uint32_t goals = 0, uint64_t* work = nullptr);
};

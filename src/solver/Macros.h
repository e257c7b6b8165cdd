// Tunnel macros: a crate pushed along a one-wide tunnel goes on being pushed, as one step of the
// search, for as long as that loses no solution.
//
// A square is narrow along an axis when walls close both of its sides across it. Say the keeper
// pushes a crate from c to t, both narrow along the push, t is not a goal, and the square ahead
// of t is free, not dead and narrow as well. Take a solution from there with the fewest pushes
// (or moves). The crate must move again, being off a goal, and no other crate can reach the
// square ahead before it does (from there it could leave only through t). Its next push is not
// back to c: the keeper would have gone round to the far side, which he could have done without
// the two pushes, with fewer pushes and moves. So its next push is forward, and made at once it
// leaves every push between as legal as before (they never needed the square ahead, a dead end
// for the keeper while the crate stands at t) and costs no more moves: the keeper's walks from
// the tunnel gain one step where the walk back to the crate loses one. The crate's new square is
// again such a t, and so on to the end of the tunnel. Sound for every search, move-optimal too.
#pragma once
#include "solver/Grid.h"

#include <vector>

class CTunnelMacros {
public:
    explicit CTunnelMacros(const SolverGrid& grid);

    // The square where a crate pushed from square from in direction dir (of the grid's m_Dirs)
    // comes to rest, the macro's further pushes made: from + the direction when none follows.
    // blocked: the walls and crates of the position before the push. The push itself must be
    // legal.
    int End(const unsigned char* blocked, int from, int dir) const;

private:
    bool Narrow(int p, int dir) const { return (m_Narrow[p] >> (dir & 1)) & 1; }

    const SolverGrid& m_Grid;
    // Bit 0: walls above and below (narrow for pushes left and right, dirs 0 and 2); bit 1: walls
    // left and right (for pushes up and down).
    std::vector<unsigned char> m_Narrow;
};

// The order in which a level's goals are best filled, for any layout of goals (a room behind one
// entrance, a field of goals in the open, goals spread over the level), found backwards.
//
// Filling only gets harder with more crates in place, so the order is built from the end: with
// every goal holding a crate, take out a crate that can still be pulled off the goals to a square
// that is not a goal, the keeper coming from outside the goals; then again with the crates left.
// Of the crates that can be taken out, the one with the fewest pulls goes first (it is filled last:
// the goals nearest the way in are filled last). The reverse of the removals is the packing order.
// When no crate left can be taken out, the goals left go first in the order, nearest to the
// start's crates first: no order fills them from outside. So are all goals of a level with very
// many.
//
// The order is advice for the searches that rank positions by it (the feature search): it never
// prunes a position, so its quality changes how fast a solution is found, never whether.
#pragma once
#include "solver/CrateReach.h"
#include "solver/Grid.h"

#include <memory>
#include <vector>

class CPackingOrder {
public:
    explicit CPackingOrder(const SolverGrid& grid);

    // Works the order out in pieces (one state of a crate's pulls a piece) until done (true), or
    // until the budget's slice is used up or its time spent (false: call again); without a
    // budget, all at once.
    bool Prepare(CSolverBudget* budget);
    // The goals' squares in the order they are to be filled (all the grid's goals).
    const std::vector<int>& Order() const { return m_Order; }
    // Per square: its place in the order, or -1 for a square that is not a goal.
    int Rank(int square) const { return m_Rank[size_t(square)]; }
    // The goals placed by removals; the others (at the front of the order) by distance alone.
    int Planned() const { return m_nPlanned; }
    // The most goals planned by removals (a round tries every goal left): a level with more is
    // ordered by distance alone.
    static const int MAX_PLANNED_GOALS = 64;

private:
    // Starts the pulls of the crate on the next goal to try; false when every goal of this round
    // has been tried.
    bool NextCandidate();
    void EndRound();

    const SolverGrid& m_Grid;
    std::vector<int> m_Order;
    std::vector<int> m_Rank;
    int m_nPlanned = 0;
    bool m_bDone = false;
    // The removal under way: the goals still filled, the blocked squares they make, the round's
    // best candidate and the goal being tried.
    std::vector<int> m_Filled;
    std::vector<unsigned char> m_Blocked;
    std::vector<int> m_Removed;  // in order of removal
    size_t m_nCandidate = 0;
    bool m_bTrying = false;
    int m_nBest = -1;  // index in m_Filled
    int m_nBestPulls = 0;
    CCrateReach m_Reach;
};

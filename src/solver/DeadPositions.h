// Crates that can never reach a goal again, for a player to see: a crate off a goal on a dead
// square, or frozen off a goal (it and the crates that block it can never move again). The same
// dead squares and freeze test as the solver's, so the two never disagree.
#pragma once
#include "solver/Deadlock.h"
#include "solver/Grid.h"

#include <memory>
#include <vector>

class CDeadPositions {
public:
    // Lays the puzzle's walls and goals and finds its dead squares, once per level. False (and no
    // crate is ever found dead) when the puzzle cannot be laid.
    bool Prepare(const SolverPuzzle& puzzle);
    bool IsPrepared() const { return m_pDeadlocks != nullptr; }

    // Fills dead with the crates (puzzle cell indices, from crates) that can never reach a goal.
    // crates must lie on floor or goal cells of the prepared puzzle; others are left out.
    void FindDeadCrates(const std::vector<int>& crates, std::vector<int>* dead);
    // The same in pieces, for a caller that must not stop for long (a large clump of crates takes
    // milliseconds): BeginDeadCrates takes the crates, and ContinueDeadCrates tests up to tests of
    // them a call, true once all are (dead then filled as FindDeadCrates fills it). A new Begin
    // drops a look not finished.
    void BeginDeadCrates(const std::vector<int>& crates);
    bool ContinueDeadCrates(int tests, std::vector<int>* dead);

    // Whether a crate at the puzzle cell could never reach a goal, whatever the other crates do.
    bool IsDeadSquare(int cell) const;

private:
    int ToGrid(int cell) const { return m_Grid.FromPuzzle(cell, m_nPuzzleWidth); }

    SolverGrid m_Grid;
    std::unique_ptr<CDeadlocks> m_pDeadlocks;
    int m_nPuzzleWidth = 0;
    int m_nPuzzleCells = 0;
    // The look under way: the crates' squares (marked in m_Occupied), the next to test.
    std::vector<int> m_Squares;
    std::size_t m_nNext = 0;
    std::vector<unsigned char> m_Occupied;  // per grid square
    std::vector<unsigned char> m_Found;     // per grid square: already found dead
    void EndLook();
};

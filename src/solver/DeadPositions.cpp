// Dead crates of a position.
#include "solver/DeadPositions.h"

#include <climits>

// Drops any look under way and the old deadlocks first, so after a failed lay IsPrepared is false
// and every query finds nothing.
bool CDeadPositions::Prepare(const SolverPuzzle& puzzle)
{
    m_Squares.clear();
    m_nNext = 0;
    m_pDeadlocks.reset();
    if (!LayGrid(puzzle, &m_Grid))
        return false;
    MarkDeadSquares(&m_Grid);
    m_nPuzzleWidth = puzzle.m_nWidth;
    m_nPuzzleCells = puzzle.m_nWidth * puzzle.m_nHeight;
    m_Occupied.assign(m_Grid.m_nCells, 0);
    m_Found.assign(m_Grid.m_nCells, 0);
    m_pDeadlocks.reset(new CDeadlocks(m_Grid));
    return true;
}

bool CDeadPositions::IsDeadSquare(int cell) const
{
    // Returns false for cells outside the puzzle and before a successful Prepare.
    if (!m_pDeadlocks || cell < 0 || cell >= m_nPuzzleCells)
        return false;
    return m_Grid.m_Dead[ToGrid(cell)] != 0;
}

void CDeadPositions::FindDeadCrates(const std::vector<int>& crates, std::vector<int>* dead)
{
    BeginDeadCrates(crates);
    // With unlimited tests, the one Continue call always finishes.
    ContinueDeadCrates(INT_MAX, dead);
}

void CDeadPositions::EndLook()
{
    // Clears only the squares this look marked, so the cost follows the number of crates, not the
    // grid.
    for (int p : m_Squares) {
        m_Occupied[p] = 0;
        m_Found[p] = 0;
    }
    m_Squares.clear();
    m_nNext = 0;
}

void CDeadPositions::BeginDeadCrates(const std::vector<int>& crates)
{
    EndLook();
    if (!m_pDeadlocks)
        return;
    m_Squares.reserve(crates.size());
    for (int cell : crates) {
        if (cell < 0 || cell >= m_nPuzzleCells)
            continue;
        const int p = ToGrid(cell);
        // Skips walls and duplicate cells, so each square is tested once.
        if (m_Grid.m_Wall[p] || m_Occupied[p])
            continue;
        m_Occupied[p] = 1;
        m_Squares.push_back(p);
    }
}

bool CDeadPositions::ContinueDeadCrates(int tests, std::vector<int>* dead)
{
    dead->clear();
    for (; m_nNext < m_Squares.size() && tests > 0; m_nNext++) {
        const int p = m_Squares[m_nNext];
        // Crates on goals are never reported. Crates already caught in an earlier frozen chain
        // cost no test.
        if (m_Grid.m_Goal[p] || m_Found[p])
            continue;
        tests--;
        if (m_Grid.m_Dead[p]) {
            m_Found[p] = 1;
            continue;
        }
        if (!m_pDeadlocks->FreezeDeadlock(m_Occupied.data(), p))
            continue;
        // A frozen chain marks all its crates that are off goals at once.
        for (int frozen : m_pDeadlocks->FrozenCrates()) {
            if (!m_Grid.m_Goal[frozen])
                m_Found[frozen] = 1;
        }
    }
    // dead stays empty, having been cleared above, until every crate has been tested.
    if (m_nNext < m_Squares.size())
        return false;
    for (int p : m_Squares) {
        if (m_Found[p])
            dead->push_back((p / m_Grid.m_nWidth - 1) * m_nPuzzleWidth + p % m_Grid.m_nWidth - 1);
    }
    EndLook();
    return true;
}

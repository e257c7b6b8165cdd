// Dead crates of a position.
#include "solver/DeadPositions.h"

bool CDeadPositions::Prepare(const SolverPuzzle& puzzle)
{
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
    if (!m_pDeadlocks || cell < 0 || cell >= m_nPuzzleCells)
        return false;
    return m_Grid.m_Dead[ToGrid(cell)] != 0;
}

void CDeadPositions::FindDeadCrates(const std::vector<int>& crates, std::vector<int>* dead)
{
    dead->clear();
    if (!m_pDeadlocks)
        return;
    std::vector<int> squares;
    squares.reserve(crates.size());
    for (int cell : crates) {
        if (cell < 0 || cell >= m_nPuzzleCells)
            continue;
        const int p = ToGrid(cell);
        if (m_Grid.m_Wall[p] || m_Occupied[p])
            continue;
        m_Occupied[p] = 1;
        squares.push_back(p);
    }
    for (int p : squares) {
        if (m_Grid.m_Goal[p] || m_Found[p])
            continue;
        if (m_Grid.m_Dead[p]) {
            m_Found[p] = 1;
            continue;
        }
        if (!m_pDeadlocks->FreezeDeadlock(m_Occupied.data(), p))
            continue;
        for (int frozen : m_pDeadlocks->FrozenCrates()) {
            if (!m_Grid.m_Goal[frozen])
                m_Found[frozen] = 1;
        }
    }
    for (int p : squares) {
        if (m_Found[p])
            dead->push_back((p / m_Grid.m_nWidth - 1) * m_nPuzzleWidth + p % m_Grid.m_nWidth - 1);
    }
    for (int p : squares) {
        m_Occupied[p] = 0;
        m_Found[p] = 0;
    }
}

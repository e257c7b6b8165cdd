// The packing order, found backwards from the goals full.
#include "solver/PackingOrder.h"

#include <algorithm>

CPackingOrder::CPackingOrder(const SolverGrid& grid)
    : m_Grid(grid), m_Rank(size_t(grid.m_nCells), -1), m_Reach(grid)
{
    m_Filled = grid.m_Goals;
    m_Blocked = grid.m_Wall;
    for (int goal : m_Filled)
        m_Blocked[goal] = 1;
}

bool CPackingOrder::NextCandidate()
{
    while (m_nCandidate < m_Filled.size()) {
        const int goal = m_Filled[m_nCandidate];
        m_Blocked[goal] = 0;
        m_Reach.StartPulls(m_Blocked.data(), goal);
        m_bTrying = true;
        return true;
    }
    return false;
}

void CPackingOrder::EndRound()
{
    if (m_nBest >= 0) {
        m_Removed.push_back(m_Filled[m_nBest]);
        m_Blocked[m_Filled[m_nBest]] = 0;
        m_Filled.erase(m_Filled.begin() + m_nBest);
        m_nBest = -1;
        m_nCandidate = 0;
        if (!m_Filled.empty())
            return;
    }
    // Done: no crate left can be taken out, or none is left. The goals left are filled first,
    // those nearest the start's crates (by pushes) before the others.
    std::vector<std::pair<int, int>> left;
    const bool many = m_Grid.m_Goals.size() > size_t(MAX_PLANNED_GOALS);
    for (size_t g = 0; g < m_Grid.m_Goals.size(); g++) {
        const int goal = m_Grid.m_Goals[g];
        if (!m_Blocked[goal])
            continue;  // taken out
        int nearest = DIST_INF;
        for (size_t c = 0; c < m_Grid.m_Crates.size() && !many; c++)
            nearest = std::min(nearest, int(m_Grid.GoalDist(int(g), m_Grid.m_Crates[c])));
        left.push_back({nearest, goal});
    }
    std::sort(left.begin(), left.end());
    m_Order.clear();
    for (const auto& goal : left)
        m_Order.push_back(goal.second);
    m_Order.insert(m_Order.end(), m_Removed.rbegin(), m_Removed.rend());
    m_nPlanned = int(m_Removed.size());
    for (size_t k = 0; k < m_Order.size(); k++)
        m_Rank[size_t(m_Order[k])] = int(k);
    m_bDone = true;
}

bool CPackingOrder::Prepare(CSolverBudget* budget)
{
    if (m_Grid.m_Goals.size() > size_t(MAX_PLANNED_GOALS) && !m_bDone)
        EndRound();
    while (!m_bDone) {
        if (budget && (budget->SliceUp() || budget->TimeUp()))
            return false;
        if (!m_bTrying && !NextCandidate()) {
            EndRound();
            continue;
        }
        // One state of the pulls; the crate is out once it stands on a square that is not a goal.
        const size_t before = m_Reach.States().size();
        const uint64_t work = m_Reach.Work();
        bool more = m_Reach.Step();
        const std::vector<CCrateReach::State>& states = m_Reach.States();
        bool out = false;
        int pulls = 0;
        for (size_t s = before; s < states.size() && !out; s++) {
            if (!m_Grid.m_Goal[states[s].m_nCrate]) {
                out = true;
                pulls = states[s].m_nMoves;
            }
        }
        if (budget)
            budget->Tick(m_Reach.Work() - work + 16);
        if (out || !more || states.empty()) {
            const int goal = m_Filled[m_nCandidate];
            m_Blocked[goal] = 1;
            m_bTrying = false;
            if (out && (m_nBest < 0 || pulls < m_nBestPulls)) {
                m_nBest = int(m_nCandidate);
                m_nBestPulls = pulls;
            }
            m_nCandidate++;
            // No crate comes out in fewer than one pull.
            if (m_nBest >= 0 && m_nBestPulls <= 1)
                m_nCandidate = m_Filled.size();
        }
    }
    return true;
}

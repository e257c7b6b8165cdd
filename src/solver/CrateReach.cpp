// One crate's reach by pushes or pulls, a state at a time.
#include "solver/CrateReach.h"

#include <algorithm>

namespace {

uint32_t NextStamp(std::vector<uint32_t>* marks, uint32_t* stamp)
{
    if (++*stamp == 0) {
        std::fill(marks->begin(), marks->end(), 0);
        *stamp = 1;
    }
    return *stamp;
}

}  // namespace

CCrateReach::CCrateReach(const SolverGrid& grid)
    : m_Grid(grid), m_Seen(size_t(grid.m_nCells) * 4, 0), m_Area(size_t(grid.m_nCells), 0)
{}

bool CCrateReach::Flood(int from, State* state)
{
    const uint32_t stamp = NextStamp(&m_Area, &m_nAreaStamp);
    const int crate = state->m_nCrate;
    bool outside = false;
    int lowest = from;
    m_Queue.clear();
    m_Queue.push_back(from);
    m_Area[from] = stamp;
    for (size_t head = 0; head < m_Queue.size(); head++) {
        const int p = m_Queue[head];
        lowest = std::min(lowest, p);
        outside = outside || !m_Grid.m_Goal[p];
        for (int d : m_Grid.m_Dirs) {
            const int q = p + d;
            if (m_pBlocked[q] || q == crate || m_Area[q] == stamp)
                continue;
            m_Area[q] = stamp;
            m_Queue.push_back(q);
        }
    }
    m_nWork += m_Queue.size() * 4 + 8;
    state->m_nLowest = lowest;
    state->m_nSides = 0;
    for (int k = 0; k < 4; k++) {
        if (m_Area[crate + m_Grid.m_Dirs[k]] == stamp)
            state->m_nSides |= 1 << k;
    }
    return outside;
}

void CCrateReach::Mark(const State& state)
{
    for (int k = 0; k < 4; k++) {
        if (state.m_nSides & (1 << k))
            m_Seen[size_t(state.m_nCrate) * 4 + k] = m_nStamp;
    }
}

void CCrateReach::FindComponent()
{
    const uint32_t stamp = NextStamp(&m_Area, &m_nAreaStamp);
    m_Queue.assign(1, m_nStart);
    m_Area[m_nStart] = stamp;
    m_nComponentLowest = m_nStart;
    m_nComponentSecond = -1;
    for (size_t head = 0; head < m_Queue.size(); head++) {
        const int p = m_Queue[head];
        if (p < m_nComponentLowest) {
            m_nComponentSecond = m_nComponentLowest;
            m_nComponentLowest = p;
        } else if (p != m_nComponentLowest && (m_nComponentSecond < 0 || p < m_nComponentSecond)) {
            m_nComponentSecond = p;
        }
        for (int d : m_Grid.m_Dirs) {
            const int q = p + d;
            if (!m_pBlocked[q] && m_Area[q] != stamp) {
                m_Area[q] = stamp;
                m_Queue.push_back(q);
            }
        }
    }
    m_nWork += m_Queue.size() * 4 + 8;
    m_bComponent = true;
}

void CCrateReach::Place(State* state)
{
    // Where the crate's square may split the area (a corridor, or a loop closed far away) the
    // keeper's area is flooded: waiting for the floods of the parts to meet or end costs more.
    const int crate = state->m_nCrate;
    int reps[4];
    if (m_bPull || m_Grid.NeighbourGroups(m_pBlocked, crate, reps) != 1) {
        Flood(state->m_nKeeper, state);
        return;
    }
    // The keeper has all of the area but the crate's square.
    if (!m_bComponent)
        FindComponent();
    state->m_nLowest = crate == m_nComponentLowest ? m_nComponentSecond : m_nComponentLowest;
    state->m_nSides = 0;
    for (int k = 0; k < 4; k++) {
        if (!m_pBlocked[crate + m_Grid.m_Dirs[k]])
            state->m_nSides |= 1 << k;
    }
    m_nWork += 8;
}

void CCrateReach::StartPushes(const unsigned char* blocked, int crate, int keeper)
{
    m_pBlocked = blocked;
    m_bPull = false;
    m_bComponent = false;
    m_nStart = crate;
    m_States.clear();
    m_nNext = 0;
    m_nWork = 0;
    NextStamp(&m_Seen, &m_nStamp);
    State start;
    start.m_nCrate = crate;
    start.m_nKeeper = keeper;
    Flood(keeper, &start);
    Mark(start);
    m_States.push_back(start);
}

void CCrateReach::StartPulls(const unsigned char* blocked, int crate)
{
    m_pBlocked = blocked;
    m_bPull = true;
    m_States.clear();
    m_nNext = 0;
    m_nWork = 0;
    NextStamp(&m_Seen, &m_nStamp);
    for (int k = 0; k < 4; k++) {
        const int beside = crate + m_Grid.m_Dirs[k];
        if (blocked[beside] || Seen(crate, k))
            continue;
        State start;
        start.m_nCrate = crate;
        start.m_nKeeper = beside;
        const bool outside = Flood(beside, &start);
        // An area of goals alone is not where the keeper comes from; it stays unmarked, though
        // nothing else can reach it.
        if (!outside)
            continue;
        Mark(start);
        m_States.push_back(start);
    }
}

bool CCrateReach::Step()
{
    if (m_nNext >= m_States.size())
        return false;
    const size_t index = m_nNext++;
    const State from = m_States[index];
    const int* dirs = m_Grid.m_Dirs;
    for (int k = 0; k < 4; k++) {
        State next;
        next.m_nPrevious = int(index);
        next.m_nDir = k;
        next.m_nMoves = from.m_nMoves + 1;
        next.m_nCrate = from.m_nCrate + dirs[k];
        if (m_pBlocked[next.m_nCrate])
            continue;
        int side;
        if (m_bPull) {
            // The keeper beside the crate in direction k steps back, the crate following him.
            next.m_nKeeper = next.m_nCrate + dirs[k];
            if (!(from.m_nSides & (1 << k)) || m_pBlocked[next.m_nKeeper])
                continue;
            side = k;
        } else {
            // The keeper behind the crate pushes it one square and stands where it was.
            if (!(from.m_nSides & (1 << ((k + 2) & 3))) ||
                (m_Grid.m_Dead[next.m_nCrate] && !m_Grid.m_Goal[next.m_nCrate]))
                continue;
            next.m_nKeeper = from.m_nCrate;
            side = (k + 2) & 3;
        }
        if (Seen(next.m_nCrate, side))
            continue;
        Place(&next);
        Mark(next);
        m_States.push_back(next);
    }
    return true;
}

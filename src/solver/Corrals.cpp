// PI-corrals of a position (see Corrals.h).
#include "solver/Corrals.h"

#include <algorithm>

CPiCorrals::CPiCorrals(const SolverGrid& grid) : m_Grid(grid)
{
    m_Label.assign(grid.m_nCells, 0);
    m_CrateMark.assign(grid.m_nCells, 0);
    m_Chosen.assign(grid.m_nCells, 0);
    m_Queue.assign(grid.m_nCells, 0);
    m_nLabel = 1;
}

uint32_t CPiCorrals::NextStamp(std::vector<uint32_t>* marks, uint32_t* stamp)
{
    if (*stamp == UINT32_MAX) {
        std::fill(marks->begin(), marks->end(), 0);
        *stamp = 0;
    }
    *stamp += 1;
    return *stamp;
}

bool CPiCorrals::Find(const unsigned char* occupied, const uint32_t* area, uint32_t areaStamp,
                      const uint16_t* crates, int n)
{
    m_pOccupied = occupied;
    m_pArea = area;
    m_nAreaStamp = areaStamp;
    m_nCrates = n;
    const unsigned char* wall = m_Grid.m_Wall.data();
    auto freeOutside = [&](int p) { return !wall[p] && !occupied[p] && area[p] != areaStamp; };
    bool any = false;
    for (int i = 0; i < n && !any; i++) {
        for (int d : m_Grid.m_Dirs)
            any = any || freeOutside(crates[i] + d);
    }
    if (!any)
        return false;
    m_nSearches++;

    // Each component of free squares outside the area beside a crate gets a label of its own,
    // above those of earlier positions.
    if (m_nLabel > UINT32_MAX - uint32_t(m_Grid.m_nCells) - 1) {
        std::fill(m_Label.begin(), m_Label.end(), 0);
        m_nLabel = 1;
    }
    const uint32_t base = m_nLabel;
    m_Squares.clear();
    m_ComponentEnd.clear();
    for (int i = 0; i < n; i++) {
        for (int d : m_Grid.m_Dirs) {
            const int from = crates[i] + d;
            if (!freeOutside(from) || m_Label[from] >= base)
                continue;
            const uint32_t label = m_nLabel++;
            int head = 0, tail = 0;
            m_Label[from] = label;
            m_Queue[tail++] = from;
            while (head < tail) {
                const int c = m_Queue[head++];
                m_Squares.push_back(c);
                for (int e : m_Grid.m_Dirs) {
                    const int next = c + e;
                    if (freeOutside(next) && m_Label[next] != label) {
                        m_Label[next] = label;
                        m_Queue[tail++] = next;
                    }
                }
            }
            m_ComponentEnd.push_back(m_Squares.size());
        }
    }

    // Each corral alone, grown by the corrals that spoil it: a crate that can be pushed from one
    // corral into another makes neither a PI-corral, but may make both together.
    const size_t count = m_ComponentEnd.size();
    m_nBase = base;
    bool found = false;
    m_CompCrates.clear();
    m_CompCratesEnd.clear();
    for (size_t k = 0; k < count; k++) {
        const uint32_t stamp = NextStamp(&m_CrateMark, &m_nCrateStamp);
        for (size_t s = k == 0 ? 0 : m_ComponentEnd[k - 1]; s < m_ComponentEnd[k]; s++) {
            for (int d : m_Grid.m_Dirs) {
                const int q = m_Squares[s] + d;
                if (occupied[q] && m_CrateMark[q] != stamp) {
                    m_CrateMark[q] = stamp;
                    m_CompCrates.push_back(uint16_t(q));
                }
            }
        }
        m_CompCratesEnd.push_back(m_CompCrates.size());
    }
    for (size_t k = 0; k < count; k++) {
        m_InSet.assign(count, 0);
        m_Candidate.clear();
        NextStamp(&m_CrateMark, &m_nCrateStamp);
        for (size_t add = k;;) {
            AddComponent(add);
            if (found && m_Candidate.size() >= m_Best.size())
                break;
            const int verdict = IsPi(m_Candidate);
            if (verdict == PI) {
                found = true;
                m_Best = m_Candidate;
            }
            if (verdict < 0)
                break;
            add = size_t(verdict);
        }
    }
    if (!found)
        return false;
    m_nFound++;
    const uint32_t chosen = NextStamp(&m_Chosen, &m_nChosenStamp);
    for (uint16_t c : m_Best)
        m_Chosen[c] = chosen;
    return true;
}

void CPiCorrals::AddComponent(size_t k)
{
    m_InSet[k] = 1;
    for (size_t i = k == 0 ? 0 : m_CompCratesEnd[k - 1]; i < m_CompCratesEnd[k]; i++) {
        const uint16_t crate = m_CompCrates[i];
        if (m_CrateMark[crate] != m_nCrateStamp) {
            m_CrateMark[crate] = m_nCrateStamp;
            m_Candidate.push_back(crate);
        }
    }
}

int CPiCorrals::IsPi(const std::vector<uint16_t>& crates) const
{
    const uint32_t stamp = m_nCrateStamp;
    // A corral outside the set that would take in a square spoiling a push: the square itself,
    // or a crate on it that stands beside that corral (it becomes one of the corral's crates,
    // and stays). NOT_PI when there is none.
    auto spoiler = [&](int ahead, int behind) {
        for (int q : {ahead, behind}) {
            if (OtherCorral(q))
                return int(m_Label[q] - m_nBase);
        }
        for (int q : {ahead, behind}) {
            if (!m_pOccupied[q])
                continue;
            for (int d : m_Grid.m_Dirs) {
                if (OtherCorral(q + d))
                    return int(m_Label[q + d] - m_nBase);
            }
        }
        return NOT_PI;
    };
    bool mustPush = false;
    for (uint16_t b : crates) {
        mustPush = mustPush || !m_Grid.m_Goal[b];
        for (int d : m_Grid.m_Dirs) {
            const int ahead = b + d, behind = b - d;
            // The keeper can never stand behind while the corral's crates stay.
            const bool neverBehind =
                m_Grid.m_Wall[behind] || m_CrateMark[behind] == stamp || InCorral(behind);
            if (neverBehind)
                continue;
            if (InCorral(ahead)) {
                // Into the corral: it must be open to the keeper now, unless it kills the crate.
                if (!m_Grid.m_Dead[ahead] && m_pArea[behind] != m_nAreaStamp)
                    return spoiler(ahead, behind);
            } else if (!m_Grid.m_Wall[ahead] && m_CrateMark[ahead] != stamp &&
                       !m_Grid.m_Dead[ahead]) {
                return spoiler(ahead, behind);  // out of the corral, now or once a crate moves
            }
        }
    }
    if (!mustPush && m_nCrates == int(m_Grid.m_Goals.size())) {
        // Every goal takes a crate, and only the corral's crates can bring one to its goals.
        for (int p : m_Squares) {
            if (InCorral(p) && m_Grid.m_Goal[p])
                return PI;
        }
    }
    return mustPush ? PI : NOT_PI;
}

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

uint32_t CPiCorrals::NextStamp(std::vector<uint32_t>* marks, uint32_t* stamp, uint32_t step)
{
    if (*stamp > UINT32_MAX - step - 1) {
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

    // Each corral alone, then all of them together when none alone will do: a crate that can be
    // pushed from one corral into another makes neither a PI-corral, but may make both together.
    const size_t count = m_ComponentEnd.size();
    bool found = false;
    for (size_t k = 0; k < count; k++) {
        CollectCrates(k, k, &m_Candidate);
        if (found && m_Candidate.size() >= m_Best.size())
            continue;
        if (IsPi(base + uint32_t(k), base + uint32_t(k), m_Candidate)) {
            found = true;
            m_Best = m_Candidate;
        }
    }
    if (!found && count > 1) {
        CollectCrates(0, count - 1, &m_Candidate);
        if (IsPi(base, base + uint32_t(count) - 1, m_Candidate)) {
            found = true;
            m_Best = m_Candidate;
        }
    }
    if (!found)
        return false;
    m_nFound++;
    const uint32_t chosen = NextStamp(&m_Chosen, &m_nChosenStamp, 1);
    for (uint16_t c : m_Best)
        m_Chosen[c] = chosen;
    return true;
}

void CPiCorrals::CollectCrates(size_t firstComponent, size_t lastComponent,
                               std::vector<uint16_t>* out)
{
    out->clear();
    const uint32_t stamp = NextStamp(&m_CrateMark, &m_nCrateStamp, 1);
    const size_t begin = firstComponent == 0 ? 0 : m_ComponentEnd[firstComponent - 1];
    for (size_t s = begin; s < m_ComponentEnd[lastComponent]; s++) {
        for (int d : m_Grid.m_Dirs) {
            const int q = m_Squares[s] + d;
            if (m_pOccupied[q] && m_CrateMark[q] != stamp) {
                m_CrateMark[q] = stamp;
                out->push_back(uint16_t(q));
            }
        }
    }
}

bool CPiCorrals::IsPi(uint32_t first, uint32_t last, const std::vector<uint16_t>& crates) const
{
    const uint32_t stamp = m_nCrateStamp;
    bool mustPush = false;
    for (uint16_t b : crates) {
        mustPush = mustPush || !m_Grid.m_Goal[b];
        for (int d : m_Grid.m_Dirs) {
            const int ahead = b + d, behind = b - d;
            // The keeper can never stand behind while the corral's crates stay.
            const bool neverBehind = m_Grid.m_Wall[behind] || m_CrateMark[behind] == stamp ||
                                     InCorral(behind, first, last);
            if (neverBehind)
                continue;
            if (InCorral(ahead, first, last)) {
                // Into the corral: it must be open to the keeper now, unless it kills the crate.
                if (!m_Grid.m_Dead[ahead] && m_pArea[behind] != m_nAreaStamp)
                    return false;
            } else if (!m_Grid.m_Wall[ahead] && m_CrateMark[ahead] != stamp &&
                       !m_Grid.m_Dead[ahead]) {
                return false;  // out of the corral, now or once another crate moves
            }
        }
    }
    if (!mustPush && m_nCrates == int(m_Grid.m_Goals.size())) {
        // Every goal takes a crate, and only the corral's crates can bring one to its goals.
        for (int p : m_Squares) {
            if (InCorral(p, first, last) && m_Grid.m_Goal[p]) {
                mustPush = true;
                break;
            }
        }
    }
    return mustPush;
}

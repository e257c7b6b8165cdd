// Tunnel macros (see Macros.h).
#include "solver/Macros.h"

CTunnelMacros::CTunnelMacros(const SolverGrid& grid) : m_Grid(grid)
{
    m_Narrow.assign(grid.m_nCells, 0);
    const int w = grid.m_nWidth;
    for (int p = w; p < grid.m_nCells - w; p++) {
        if (grid.m_Wall[p])
            continue;
        if (grid.m_Wall[p - w] && grid.m_Wall[p + w])
            m_Narrow[p] |= 1;
        if (grid.m_Wall[p - 1] && grid.m_Wall[p + 1])
            m_Narrow[p] |= 2;
    }
}

int CTunnelMacros::End(const unsigned char* blocked, int from, int dir) const
{
    const int d = m_Grid.m_Dirs[dir];
    int keeper = from, at = from + d;
    while (Narrow(keeper, dir) && Narrow(at, dir) && !m_Grid.m_Goal[at]) {
        const int next = at + d;
        if (blocked[next] || m_Grid.m_Dead[next] || !Narrow(next, dir))
            break;
        keeper = at;
        at = next;
    }
    return at;
}

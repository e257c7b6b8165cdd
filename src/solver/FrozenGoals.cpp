#include "solver/FrozenGoals.h"

namespace {
// Sets of filled goals remembered, at most: each costs a map entry, and a table where it freezes.
const std::size_t MAX_ENTRIES = std::size_t(1) << 18;
}  // namespace

CFrozenGoals::CFrozenGoals(const SolverGrid& grid) : m_Grid(grid)
{
    const int goals = int(grid.m_Goals.size());
    if (goals == 0 || goals > MAX_GOALS)
        return;
    m_GoalIndex.assign(grid.m_nCells, -1);
    for (int g = 0; g < goals; g++)
        m_GoalIndex[grid.m_Goals[g]] = g;
    m_Owner.assign(goals, -1);
}

std::size_t CFrozenGoals::Bytes() const
{
    return m_Tables.capacity() * sizeof(uint16_t) + m_Entries.size() * 48 +
           (m_GoalIndex.capacity() + m_Queue.capacity() + m_Owner.capacity()) * sizeof(int) +
           m_Walls.capacity();
}

uint64_t CFrozenGoals::Frozen(uint64_t filled)
{
    const SolverGrid& grid = m_Grid;
    const int goals = int(grid.m_Goals.size());
    m_Walls = grid.m_Wall;  // and the crates found frozen
    // Blocked along the axis of d: a wall or frozen crate on either side, or a push either way
    // would leave the crate on a dead square.
    auto blocked = [&](int p, int d) {
        const int a = p - d, b = p + d;
        return m_Walls[a] || m_Walls[b] || (grid.m_Dead[a] && grid.m_Dead[b]);
    };
    uint64_t frozen = 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (int g = 0; g < goals; g++) {
            const uint64_t bit = uint64_t(1) << g;
            if (!(filled & bit) || (frozen & bit))
                continue;
            const int p = grid.m_Goals[g];
            if (blocked(p, grid.m_Dirs[0]) && blocked(p, grid.m_Dirs[1])) {
                frozen |= bit;
                m_Walls[p] = 1;
                changed = true;
            }
        }
    }
    return frozen;
}

const CFrozenGoals::Entry& CFrozenGoals::Lookup(uint64_t filled)
{
    static const Entry none;
    auto found = m_Entries.find(filled);
    if (found != m_Entries.end())
        return found->second;
    if (m_Entries.size() >= MAX_ENTRIES)
        return none;
    Entry entry;
    entry.m_nFrozen = Frozen(filled);  // leaves the walls with the frozen crates in m_Walls
    const SolverGrid& grid = m_Grid;
    const int goals = int(grid.m_Goals.size());
    const std::size_t size = std::size_t(goals) * grid.m_nCells;
    if (entry.m_nFrozen && (m_Tables.size() + size) * sizeof(uint16_t) <= MAX_TABLE_BYTES) {
        entry.m_nTable = int(m_Tables.size());
        m_Tables.resize(m_Tables.size() + size, DIST_INF);
        m_Queue.resize(grid.m_nCells);
        // Pulled back from each goal left, as the grid's own distances are.
        for (int g = 0; g < goals; g++) {
            if (entry.m_nFrozen >> g & 1)
                continue;
            uint16_t* dist = &m_Tables[entry.m_nTable + std::size_t(g) * grid.m_nCells];
            int head = 0, tail = 0;
            dist[grid.m_Goals[g]] = 0;
            m_Queue[tail++] = grid.m_Goals[g];
            while (head < tail) {
                const int c = m_Queue[head++];
                for (int d : grid.m_Dirs) {
                    const int from = c + d;
                    if (!m_Walls[from] && !m_Walls[from + d] && dist[from] == DIST_INF) {
                        dist[from] = uint16_t(dist[c] + 1);
                        m_Queue[tail++] = from;
                    }
                }
            }
        }
    }
    return m_Entries.emplace(filled, entry).first->second;
}

bool CFrozenGoals::Match(int crate, uint64_t* visited, const uint16_t* table)
{
    const int goals = int(m_Grid.m_Goals.size());
    const int cells = m_Grid.m_nCells;
    for (int g = 0; g < goals; g++) {
        const uint64_t bit = uint64_t(1) << g;
        if ((*visited & bit) || table[std::size_t(g) * cells + crate] == DIST_INF)
            continue;
        *visited |= bit;
        if (m_Owner[g] < 0 || Match(m_Owner[g], visited, table)) {
            m_Owner[g] = crate;
            return true;
        }
    }
    return false;
}

bool CFrozenGoals::Dead(const uint16_t* crates, int count)
{
    if (m_GoalIndex.empty())
        return false;
    uint64_t filled = 0;
    for (int i = 0; i < count; i++) {
        const int g = m_GoalIndex[crates[i]];
        if (g >= 0)
            filled |= uint64_t(1) << g;
    }
    if (!filled)
        return false;
    const Entry& entry = Lookup(filled);
    if (!entry.m_nFrozen || entry.m_nTable < 0)
        return false;
    const uint16_t* table = &m_Tables[entry.m_nTable];
    std::fill(m_Owner.begin(), m_Owner.end(), -1);
    for (int i = 0; i < count; i++) {
        const int g = m_GoalIndex[crates[i]];
        if (g >= 0 && (entry.m_nFrozen >> g & 1))
            continue;
        uint64_t visited = 0;
        if (!Match(crates[i], &visited, table)) {
            m_nDeadlocks++;
            return true;
        }
    }
    return false;
}

#include "solver/FrozenGoals.h"

namespace {
// Sets of filled goals remembered, at most: each costs a map entry, and a table where it freezes.
const std::size_t MAX_ENTRIES = std::size_t(1) << 18;
// Steps of the freeze test for one set of filled goals, at most.
const int MAX_STEPS = 100000;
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
    m_Walls = grid.m_Wall;
    m_Crates.assign(grid.m_nCells, 0);
}

std::size_t CFrozenGoals::Bytes() const
{
    return m_Reach.capacity() * sizeof(uint64_t) + m_Entries.size() * 48 +
           (m_GoalIndex.capacity() + m_Queue.capacity() + m_Owner.capacity()) * sizeof(int) +
           m_Walls.capacity() + m_Crates.capacity();
}

bool CFrozenGoals::Release(std::size_t piece)
{
    // An entry costs a free of its own: a few hundred bytes' worth of pages.
    for (std::size_t n = piece / 256 + 1; n > 0 && !m_Entries.empty(); n--)
        m_Entries.erase(m_Entries.begin());
    return m_Entries.empty() && ReleasePages(m_Reach.data(), m_Reach.capacity() * sizeof(uint64_t),
                                             piece, &m_nReachReleased);
}

bool CFrozenGoals::Stuck(int p)
{
    // The crates around p are followed along every chain of them, which a large clump of crates
    // could make long: past a number of steps, a crate counts as free, which is always safe.
    if (++m_nSteps > MAX_STEPS)
        return false;
    // While its neighbours are looked at, p stands as a wall: crates that block one another are
    // stuck together, as none of them can move first.
    m_Walls[p] = 1;
    const bool stuck = BlockedOnAxis(p, m_Grid.m_Dirs[0]) && BlockedOnAxis(p, m_Grid.m_Dirs[1]);
    m_Walls[p] = 0;
    return stuck;
}

bool CFrozenGoals::BlockedOnAxis(int p, int d)
{
    // A wall or a stuck crate on either side, or a push either way would leave the crate on a
    // dead square.
    const int a = p - d, b = p + d;
    if (m_Walls[a] || m_Walls[b] || (m_Grid.m_Dead[a] && m_Grid.m_Dead[b]))
        return true;
    return (m_Crates[a] && Stuck(a)) || (m_Crates[b] && Stuck(b));
}

uint64_t CFrozenGoals::Frozen(uint64_t filled)
{
    if (m_GoalIndex.empty())
        return 0;
    const uint64_t frozen = MarkFrozen(filled);
    ClearMarks(filled);
    return frozen;
}

void CFrozenGoals::ClearMarks(uint64_t filled)
{
    for (size_t g = 0; g < m_Grid.m_Goals.size(); g++) {
        if (filled >> g & 1)
            m_Walls[m_Grid.m_Goals[g]] = m_Crates[m_Grid.m_Goals[g]] = 0;
    }
}

uint64_t CFrozenGoals::MarkFrozen(uint64_t filled)
{
    const SolverGrid& grid = m_Grid;
    const int goals = int(grid.m_Goals.size());
    m_nSteps = 0;
    for (int g = 0; g < goals; g++) {
        if (filled >> g & 1)
            m_Crates[grid.m_Goals[g]] = 1;
    }
    uint64_t frozen = 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (int g = 0; g < goals; g++) {
            const uint64_t bit = uint64_t(1) << g;
            if (!(filled & bit) || (frozen & bit))
                continue;
            const int p = grid.m_Goals[g];
            if (Stuck(p)) {
                frozen |= bit;
                m_Walls[p] = 1;
                m_Crates[p] = 0;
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
    entry.m_nFrozen = MarkFrozen(filled);
    const SolverGrid& grid = m_Grid;
    const int goals = int(grid.m_Goals.size());
    if (entry.m_nFrozen && (m_Reach.size() + grid.m_nCells) * sizeof(uint64_t) <= MAX_TABLE_BYTES) {
        entry.m_nReach = int(m_Reach.size());
        m_Reach.resize(m_Reach.size() + grid.m_nCells, 0);
        uint64_t* reach = &m_Reach[entry.m_nReach];
        m_Queue.resize(grid.m_nCells);
        // Pulled back from each goal left, as the grid's own distances are.
        for (int g = 0; g < goals; g++) {
            const uint64_t bit = uint64_t(1) << g;
            if (entry.m_nFrozen & bit)
                continue;
            int head = 0, tail = 0;
            m_Queue[tail++] = grid.m_Goals[g];
            reach[grid.m_Goals[g]] |= bit;
            while (head < tail) {
                const int c = m_Queue[head++];
                for (int d : grid.m_Dirs) {
                    const int from = c + d;
                    if (!m_Walls[from] && !m_Walls[from + d] && !(reach[from] & bit)) {
                        reach[from] |= bit;
                        m_Queue[tail++] = from;
                    }
                }
            }
        }
    }
    ClearMarks(filled);
    return m_Entries.emplace(filled, entry).first->second;
}

bool CFrozenGoals::Match(int crate, uint64_t* visited, const uint64_t* reach)
{
    for (uint64_t options = reach[crate] & ~*visited; options; options = reach[crate] & ~*visited) {
        const int g = __builtin_ctzll(options);
        *visited |= uint64_t(1) << g;
        if (m_Owner[g] < 0 || Match(m_Owner[g], visited, reach)) {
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
    if (!entry.m_nFrozen || entry.m_nReach < 0)
        return false;
    const uint64_t* reach = &m_Reach[entry.m_nReach];
    // Each crate given the first goal it reaches that no crate took before: most often that
    // matches them all, and the augmenting paths are not needed.
    uint64_t taken = entry.m_nFrozen;
    int i = 0;
    for (; i < count; i++) {
        const int g = m_GoalIndex[crates[i]];
        if (g >= 0 && (entry.m_nFrozen >> g & 1))
            continue;
        const uint64_t options = reach[crates[i]] & ~taken;
        if (!options)
            break;
        taken |= options & (~options + 1);
    }
    if (i == count)
        return false;
    std::fill(m_Owner.begin(), m_Owner.end(), -1);
    for (i = 0; i < count; i++) {
        const int g = m_GoalIndex[crates[i]];
        if (g >= 0 && (entry.m_nFrozen >> g & 1))
            continue;
        uint64_t visited = 0;
        if (!Match(crates[i], &visited, reach)) {
            m_nDeadlocks++;
            return true;
        }
    }
    return false;
}

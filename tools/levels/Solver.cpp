// The level solver.
//
// A position is the set of crate squares plus where the keeper stands. Only pushes change the
// crates, so the search steps from push to push; the walk between two pushes is a shortest path
// over the free squares, found again when the solution is written out.
//
// Two searches share the machinery:
// - The optimal search is A* in moves. A position keeps the keeper's exact square (where the last
//   push left him), a push costs the walk to it plus one, and the bound is the cheapest
//   assignment of crates to goals by push distance. Every push moves one crate one square, which
//   changes that bound by at most one, so the bound is consistent and the first solved position
//   taken from the queue has the fewest moves.
// - The best-first search keeps only the keeper's region (named by its smallest square), which
//   merges positions that differ only by walking, and takes the position with the lowest
//   pushes + 3 * bound first. It finds solutions in far larger spaces but proves nothing.
//
// Both prune positions that cannot be solved: a crate on a dead square (one from which no goal
// can be reached by pushing, whatever the other crates do), a crate frozen off a goal (blocked
// on both axes by walls, dead squares or other frozen crates), and crate sets that admit no
// assignment of crates to distinct goals. Positions are kept once, found again by hashing.
#include "Solver.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace {

const uint16_t DIST_INF = 0xffff;
const int COST_INF = 1 << 20;
const uint32_t NO_STATE = 0xffffffffu;
const uint64_t WORK_BETWEEN_CHECKS = uint64_t(1) << 22;
const char MOVE_LETTERS[] = "lurd";
const char PUSH_LETTERS[] = "LURD";

typedef std::chrono::steady_clock Clock;

// The puzzle on a grid with a border of walls, so that no step needs a bounds test.
struct Grid {
    int m_nWidth = 0;
    int m_nCells = 0;
    int m_Dirs[4] = {0, 0, 0, 0};  // left, up, right, down
    std::vector<unsigned char> m_Wall;
    std::vector<unsigned char> m_Goal;
    std::vector<unsigned char> m_Dead;
    std::vector<int> m_Goals;
    std::vector<std::vector<uint16_t>> m_GoalDist;  // [goal][cell]: pushes from cell to goal
    std::vector<uint16_t> m_Crates;                 // start, sorted
    int m_nStart = -1;
};

bool BuildGrid(const SolverPuzzle& puzzle, Grid* grid)
{
    const int w = puzzle.m_nWidth;
    const int h = puzzle.m_nHeight;
    if (w < 1 || h < 1 || w > SOLVER_MAX_SIDE || h > SOLVER_MAX_SIDE)
        return false;
    if (puzzle.m_Cells.size() != size_t(w) * size_t(h))
        return false;
    const int pw = w + 2;
    grid->m_nWidth = pw;
    grid->m_nCells = pw * (h + 2);
    grid->m_Dirs[0] = -1;
    grid->m_Dirs[1] = -pw;
    grid->m_Dirs[2] = 1;
    grid->m_Dirs[3] = pw;
    grid->m_Wall.assign(grid->m_nCells, 1);
    grid->m_Goal.assign(grid->m_nCells, 0);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            unsigned char c = puzzle.m_Cells[y * w + x];
            int p = (y + 1) * pw + x + 1;
            if (c == SOLVER_FLOOR || c == SOLVER_GOAL)
                grid->m_Wall[p] = 0;
            if (c == SOLVER_GOAL) {
                grid->m_Goal[p] = 1;
                grid->m_Goals.push_back(p);
            }
        }
    }
    auto toGrid = [&](int cell) { return (cell / w + 1) * pw + cell % w + 1; };
    if (puzzle.m_nStart < 0 || puzzle.m_nStart >= w * h)
        return false;
    grid->m_nStart = toGrid(puzzle.m_nStart);
    if (grid->m_Wall[grid->m_nStart])
        return false;
    for (int c : puzzle.m_Crates) {
        if (c < 0 || c >= w * h)
            return false;
        int p = toGrid(c);
        if (grid->m_Wall[p] || p == grid->m_nStart)
            return false;
        grid->m_Crates.push_back(uint16_t(p));
    }
    std::sort(grid->m_Crates.begin(), grid->m_Crates.end());
    if (std::adjacent_find(grid->m_Crates.begin(), grid->m_Crates.end()) != grid->m_Crates.end())
        return false;

    // Push distances, by pulling each goal's crate backwards over the empty grid.
    grid->m_GoalDist.assign(grid->m_Goals.size(), std::vector<uint16_t>(grid->m_nCells, DIST_INF));
    std::vector<int> queue(grid->m_nCells);
    for (size_t g = 0; g < grid->m_Goals.size(); g++) {
        std::vector<uint16_t>& dist = grid->m_GoalDist[g];
        int head = 0, tail = 0;
        dist[grid->m_Goals[g]] = 0;
        queue[tail++] = grid->m_Goals[g];
        while (head < tail) {
            int c = queue[head++];
            for (int d : grid->m_Dirs) {
                int from = c + d;
                if (!grid->m_Wall[from] && !grid->m_Wall[from + d] && dist[from] == DIST_INF) {
                    dist[from] = uint16_t(dist[c] + 1);
                    queue[tail++] = from;
                }
            }
        }
    }
    grid->m_Dead.assign(grid->m_nCells, 1);
    for (int p = 0; p < grid->m_nCells; p++) {
        if (grid->m_Wall[p])
            continue;
        for (const std::vector<uint16_t>& dist : grid->m_GoalDist) {
            if (dist[p] != DIST_INF) {
                grid->m_Dead[p] = 0;
                break;
            }
        }
    }
    return true;
}

// Cheapest assignment of n crates to m >= n goals (the Hungarian method on a dense matrix).
class Assigner {
public:
    void Init(int crates, int goals)
    {
        m_nRows = crates;
        m_nCols = goals;
        m_Cost.assign(size_t(crates) * goals, 0);
        m_U.assign(crates + 1, 0);
        m_V.assign(goals + 1, 0);
        m_P.assign(goals + 1, 0);
        m_Way.assign(goals + 1, 0);
        m_MinV.assign(goals + 1, 0);
        m_Used.assign(goals + 1, 0);
    }

    // The cost, or COST_INF when some crate reaches no free goal.
    int Solve(const Grid& grid, const uint16_t* crates)
    {
        const int n = m_nRows, m = m_nCols;
        for (int i = 0; i < n; i++) {
            bool any = false;
            for (int j = 0; j < m; j++) {
                uint16_t d = grid.m_GoalDist[j][crates[i]];
                m_Cost[size_t(i) * m + j] = d == DIST_INF ? COST_INF : d;
                any = any || d != DIST_INF;
            }
            if (!any)
                return COST_INF;
        }
        std::fill(m_U.begin(), m_U.end(), 0);
        std::fill(m_V.begin(), m_V.end(), 0);
        std::fill(m_P.begin(), m_P.end(), 0);
        for (int i = 1; i <= n; i++) {
            m_P[0] = i;
            int j0 = 0;
            std::fill(m_MinV.begin(), m_MinV.end(), INT32_MAX);
            std::fill(m_Used.begin(), m_Used.end(), 0);
            do {
                m_Used[j0] = 1;
                int i0 = m_P[j0], delta = INT32_MAX, j1 = 0;
                for (int j = 1; j <= m; j++) {
                    if (m_Used[j])
                        continue;
                    int cur = m_Cost[size_t(i0 - 1) * m + j - 1] - m_U[i0] - m_V[j];
                    if (cur < m_MinV[j]) {
                        m_MinV[j] = cur;
                        m_Way[j] = j0;
                    }
                    if (m_MinV[j] < delta) {
                        delta = m_MinV[j];
                        j1 = j;
                    }
                }
                for (int j = 0; j <= m; j++) {
                    if (m_Used[j]) {
                        m_U[m_P[j]] += delta;
                        m_V[j] -= delta;
                    } else {
                        m_MinV[j] -= delta;
                    }
                }
                j0 = j1;
            } while (m_P[j0] != 0);
            do {
                int j1 = m_Way[j0];
                m_P[j0] = m_P[j1];
                j0 = j1;
            } while (j0);
        }
        long total = 0;
        for (int j = 1; j <= m; j++) {
            if (m_P[j])
                total += m_Cost[size_t(m_P[j] - 1) * m + j - 1];
        }
        return total >= COST_INF ? COST_INF : int(total);
    }

private:
    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<int> m_Cost;
    std::vector<int> m_U, m_V, m_P, m_Way, m_MinV;
    std::vector<unsigned char> m_Used;
};

// Positions: keys of (crate squares, sorted; keeper square) in fixed-size blocks, so that growth
// never copies, with a parent link and a cost per position and an open-addressing hash index.
class PositionStore {
public:
    explicit PositionStore(int crates) : m_nStride(crates + 1) {}

    size_t Count() const { return m_Parent.size(); }
    const uint16_t* Key(uint32_t id) const
    {
        return &m_Blocks[id / BLOCK_POSITIONS][size_t(id % BLOCK_POSITIONS) * m_nStride];
    }
    uint32_t Parent(uint32_t id) const { return m_Parent[id]; }
    uint32_t Cost(uint32_t id) const { return m_Cost[id]; }
    void SetCost(uint32_t id, uint32_t cost, uint32_t parent)
    {
        m_Cost[id] = cost;
        m_Parent[id] = parent;
    }
    bool Closed(uint32_t id) const { return m_Closed[id] != 0; }
    void Close(uint32_t id) { m_Closed[id] = 1; }

    size_t Bytes() const
    {
        return m_Blocks.size() * BLOCK_POSITIONS * m_nStride * sizeof(uint16_t) +
               m_Parent.capacity() * sizeof(uint32_t) + m_Cost.capacity() * sizeof(uint32_t) +
               m_Closed.capacity() + m_Index.capacity() * sizeof(uint32_t);
    }

    // The position's id, or NO_STATE.
    uint32_t Find(const uint16_t* key) const
    {
        if (m_Index.empty())
            return NO_STATE;
        size_t mask = m_Index.size() - 1;
        for (size_t slot = Hash(key) & mask;; slot = (slot + 1) & mask) {
            uint32_t id = m_Index[slot];
            if (id == NO_STATE)
                return NO_STATE;
            if (std::memcmp(Key(id), key, m_nStride * sizeof(uint16_t)) == 0)
                return id;
        }
    }

    // Adds a position known to be new.
    uint32_t Add(const uint16_t* key, uint32_t parent, uint32_t cost)
    {
        if ((m_Parent.size() + 1) * 2 > m_Index.size())
            Rehash(m_Index.empty() ? 1024 : m_Index.size() * 2);
        uint32_t id = uint32_t(m_Parent.size());
        if (id % BLOCK_POSITIONS == 0)
            m_Blocks.emplace_back(size_t(BLOCK_POSITIONS) * m_nStride);
        std::memcpy(&m_Blocks.back()[size_t(id % BLOCK_POSITIONS) * m_nStride], key,
                    m_nStride * sizeof(uint16_t));
        m_Parent.push_back(parent);
        m_Cost.push_back(cost);
        m_Closed.push_back(0);
        Insert(id);
        return id;
    }

private:
    static const uint32_t BLOCK_POSITIONS = 1 << 16;

    size_t Hash(const uint16_t* key) const
    {
        uint64_t h = 0x9e3779b97f4a7c15ull;
        for (int i = 0; i < m_nStride; i++) {
            h ^= key[i];
            h *= 0xff51afd7ed558ccdull;
            h ^= h >> 32;
        }
        return size_t(h);
    }
    void Insert(uint32_t id)
    {
        size_t mask = m_Index.size() - 1;
        size_t slot = Hash(Key(id)) & mask;
        while (m_Index[slot] != NO_STATE)
            slot = (slot + 1) & mask;
        m_Index[slot] = id;
    }
    void Rehash(size_t size)
    {
        m_Index.assign(size, NO_STATE);
        for (uint32_t id = 0; id < m_Parent.size(); id++)
            Insert(id);
    }

    int m_nStride;
    std::vector<std::vector<uint16_t>> m_Blocks;
    std::vector<uint32_t> m_Parent;
    std::vector<uint32_t> m_Cost;
    std::vector<unsigned char> m_Closed;
    std::vector<uint32_t> m_Index;
};

// Queue of position ids by integer priority, last in first out within a priority.
class BucketQueue {
public:
    void Push(uint32_t priority, uint32_t id, uint32_t cost)
    {
        if (priority >= m_Buckets.size())
            m_Buckets.resize(priority + 1);
        m_Buckets[priority].push_back(Entry{id, cost});
        if (priority < m_nLowest)
            m_nLowest = priority;
        m_nSize++;
    }
    bool Pop(uint32_t* id, uint32_t* cost)
    {
        while (m_nLowest < m_Buckets.size() && m_Buckets[m_nLowest].empty())
            m_nLowest++;
        if (m_nLowest >= m_Buckets.size())
            return false;
        Entry e = m_Buckets[m_nLowest].back();
        m_Buckets[m_nLowest].pop_back();
        m_nSize--;
        *id = e.m_nId;
        *cost = e.m_nCost;
        return true;
    }
    size_t Bytes() const { return m_nSize * sizeof(Entry) * 2 + m_Buckets.size() * 24; }

private:
    struct Entry {
        uint32_t m_nId;
        uint32_t m_nCost;
    };
    std::vector<std::vector<Entry>> m_Buckets;
    size_t m_nLowest = 0;
    size_t m_nSize = 0;
};

struct Budget {
    Clock::time_point m_Deadline;
    size_t m_nBytes;
};

class Search {
public:
    Search(const Grid& grid, bool exactKeeper)
        : m_Grid(grid), m_bExactKeeper(exactKeeper), m_nCrates(int(grid.m_Crates.size())),
          m_Store(int(grid.m_Crates.size()))
    {
        m_Occupied.assign(grid.m_nCells, 0);
        m_TempWall.assign(grid.m_nCells, 0);
        m_Region.m_Seen.assign(grid.m_nCells, 0);
        m_ChildRegion.m_Seen.assign(grid.m_nCells, 0);
        m_Dist.assign(grid.m_nCells, 0);
        m_Queue.assign(grid.m_nCells, 0);
        m_Assigner.Init(m_nCrates, int(grid.m_Goals.size()));
    }

    ESolveOutcome Run(const Budget& budget, std::vector<uint32_t>* chain, size_t* peakBytes);
    size_t Positions() const { return m_Store.Count(); }
    const PositionStore& Store() const { return m_Store; }

private:
    void Place(const uint16_t* key, int value)
    {
        for (int i = 0; i < m_nCrates; i++)
            m_Occupied[key[i]] = (unsigned char)value;
    }
    // Marks of one flood: a square belongs to the flood when its mark equals m_nStamp.
    struct Marks {
        std::vector<uint32_t> m_Seen;
        uint32_t m_nStamp = 0;
    };
    // Floods the keeper's region from square from into marks; fills m_Dist when distances are
    // wanted. Returns the smallest square of the region.
    int Flood(int from, bool distances, Marks* marks);
    bool Frozen(int p, std::vector<int>* chain);
    bool BlockedOnAxis(int p, int d, std::vector<int>* chain);
    bool FreezeDeadlock(int p);
    bool Solved(const uint16_t* key) const
    {
        for (int i = 0; i < m_nCrates; i++) {
            if (!m_Grid.m_Goal[key[i]])
                return false;
        }
        return true;
    }

    const Grid& m_Grid;
    bool m_bExactKeeper;
    int m_nCrates;
    PositionStore m_Store;
    BucketQueue m_Open;
    Assigner m_Assigner;
    std::vector<unsigned char> m_Occupied;
    std::vector<unsigned char> m_TempWall;
    Marks m_Region;       // the keeper's region in the position being expanded
    Marks m_ChildRegion;  // the keeper's region after one push
    std::vector<uint32_t> m_Dist;
    std::vector<int> m_Queue;
    uint64_t m_nWork = 0;  // a rough count of steps since the budgets were last looked at
};

int Search::Flood(int from, bool distances, Marks* marks)
{
    if (++marks->m_nStamp == 0) {
        std::fill(marks->m_Seen.begin(), marks->m_Seen.end(), 0);
        marks->m_nStamp = 1;
    }
    std::vector<uint32_t>& seen = marks->m_Seen;
    const uint32_t stamp = marks->m_nStamp;
    int head = 0, tail = 0, lowest = from;
    seen[from] = stamp;
    m_Dist[from] = 0;
    m_Queue[tail++] = from;
    while (head < tail) {
        int c = m_Queue[head++];
        for (int d : m_Grid.m_Dirs) {
            int n = c + d;
            if (seen[n] == stamp || m_Grid.m_Wall[n] || m_Occupied[n])
                continue;
            seen[n] = stamp;
            if (distances)
                m_Dist[n] = m_Dist[c] + 1;
            if (n < lowest)
                lowest = n;
            m_Queue[tail++] = n;
        }
    }
    return lowest;
}

bool Search::BlockedOnAxis(int p, int d, std::vector<int>* chain)
{
    int a = p - d, b = p + d;
    if (m_Grid.m_Wall[a] || m_Grid.m_Wall[b] || m_TempWall[a] || m_TempWall[b])
        return true;
    if (m_Grid.m_Dead[a] && m_Grid.m_Dead[b])
        return true;
    if (m_Occupied[a] && Frozen(a, chain))
        return true;
    if (m_Occupied[b] && Frozen(b, chain))
        return true;
    return false;
}

// A crate is frozen when it can move on neither axis. While its neighbours are examined it counts
// as a wall, which is what it is if it turns out frozen. chain collects the frozen crates.
bool Search::Frozen(int p, std::vector<int>* chain)
{
    size_t mark = chain->size();
    m_TempWall[p] = 1;
    bool frozen = BlockedOnAxis(p, 1, chain) && BlockedOnAxis(p, m_Grid.m_nWidth, chain);
    m_TempWall[p] = 0;
    if (frozen)
        chain->push_back(p);
    else
        chain->resize(mark);
    return frozen;
}

bool Search::FreezeDeadlock(int p)
{
    std::vector<int> chain;
    if (!Frozen(p, &chain))
        return false;
    for (int c : chain) {
        if (!m_Grid.m_Goal[c])
            return true;
    }
    return false;
}

ESolveOutcome Search::Run(const Budget& budget, std::vector<uint32_t>* chain, size_t* peakBytes)
{
    const int n = m_nCrates;
    std::vector<uint16_t> key(n + 1), child(n + 1);
    std::copy(m_Grid.m_Crates.begin(), m_Grid.m_Crates.end(), key.begin());
    Place(key.data(), 1);
    int startBound = m_Assigner.Solve(m_Grid, key.data());
    key[n] = uint16_t(m_bExactKeeper ? m_Grid.m_nStart : Flood(m_Grid.m_nStart, false, &m_Region));
    Place(key.data(), 0);
    if (startBound >= COST_INF)
        return SOLVE_UNSOLVABLE;
    uint32_t root = m_Store.Add(key.data(), NO_STATE, 0);
    m_Open.Push(uint32_t(m_bExactKeeper ? startBound : 3 * startBound), root, 0);

    uint32_t id = 0, cost = 0;
    size_t expanded = 0;
    while (m_Open.Pop(&id, &cost)) {
        if (m_Store.Closed(id) || cost != m_Store.Cost(id))
            continue;
        m_Store.Close(id);
        const uint16_t* stored = m_Store.Key(id);
        std::copy(stored, stored + n + 1, key.begin());
        if (Solved(key.data())) {
            for (uint32_t s = id; s != NO_STATE; s = m_Store.Parent(s))
                chain->push_back(s);
            std::reverse(chain->begin(), chain->end());
            return m_bExactKeeper ? SOLVE_OPTIMAL : SOLVE_FOUND;
        }
        // The budgets are looked at every 256 expansions, or sooner when levels with many crates
        // make each expansion slow.
        m_nWork += uint64_t(n) * n + 64;
        if ((++expanded & 255) == 0 || m_nWork > WORK_BETWEEN_CHECKS) {
            m_nWork = 0;
            size_t bytes = m_Store.Bytes() + m_Open.Bytes();
            *peakBytes = std::max(*peakBytes, bytes);
            if (bytes > budget.m_nBytes)
                return SOLVE_OUT_OF_MEMORY;
            if (Clock::now() > budget.m_Deadline)
                return SOLVE_OUT_OF_TIME;
        }
        Place(key.data(), 1);
        Flood(key[n], m_bExactKeeper, &m_Region);
        const std::vector<uint32_t>& region = m_Region.m_Seen;
        const uint32_t stamp = m_Region.m_nStamp;
        for (int i = 0; i < n; i++) {
            const int c = key[i];
            for (int d : m_Grid.m_Dirs) {
                const int k = c - d, to = c + d;
                if (region[k] != stamp || m_Grid.m_Wall[to] || m_Occupied[to] || m_Grid.m_Dead[to])
                    continue;
                // The crate set after the push, kept sorted.
                int j = 0;
                for (int s = 0; s < n; s++) {
                    if (s != i)
                        child[j++] = key[s];
                }
                int at = n - 1;
                while (at > 0 && child[at - 1] > to) {
                    child[at] = child[at - 1];
                    at--;
                }
                child[at] = uint16_t(to);
                const uint32_t childCost = m_bExactKeeper ? cost + m_Dist[k] + 1 : cost + 1;

                m_Occupied[c] = 0;
                m_Occupied[to] = 1;
                bool dead = false;
                if (m_bExactKeeper) {
                    child[n] = uint16_t(c);
                } else {
                    child[n] = uint16_t(Flood(c, false, &m_ChildRegion));
                }
                uint32_t known = m_Store.Find(child.data());
                if (known == NO_STATE)
                    dead = FreezeDeadlock(to);
                m_Occupied[to] = 0;
                m_Occupied[c] = 1;

                if (known != NO_STATE) {
                    if (m_bExactKeeper && !m_Store.Closed(known) &&
                        childCost < m_Store.Cost(known)) {
                        m_Store.SetCost(known, childCost, id);
                        int bound = m_Assigner.Solve(m_Grid, child.data());
                        m_Open.Push(childCost + uint32_t(bound), known, childCost);
                    }
                    continue;
                }
                if (dead)
                    continue;
                int bound = m_Assigner.Solve(m_Grid, child.data());
                // The assignment takes about n * n * goals steps.
                m_nWork += uint64_t(n) * n * m_Grid.m_Goals.size() / 16 + n;
                if (m_nWork > WORK_BETWEEN_CHECKS) {
                    m_nWork = 0;
                    if (Clock::now() > budget.m_Deadline)
                        return SOLVE_OUT_OF_TIME;
                }
                if (bound >= COST_INF)
                    continue;
                uint32_t added = m_Store.Add(child.data(), id, childCost);
                uint32_t priority =
                    m_bExactKeeper ? childCost + uint32_t(bound) : childCost + 3 * uint32_t(bound);
                m_Open.Push(priority, added, childCost);
            }
        }
        Place(key.data(), 0);
    }
    *peakBytes = std::max(*peakBytes, m_Store.Bytes() + m_Open.Bytes());
    return SOLVE_UNSOLVABLE;
}

// Shortest walk from from to to around the crates of occupied, appended as move letters.
bool AppendWalk(const Grid& grid, const std::vector<unsigned char>& occupied, int from, int to,
                std::string* out)
{
    if (from == to)
        return true;
    std::vector<int> via(grid.m_nCells, -1);
    std::vector<int> queue;
    queue.push_back(from);
    via[from] = from;
    for (size_t head = 0; head < queue.size() && via[to] < 0; head++) {
        int c = queue[head];
        for (int d : grid.m_Dirs) {
            int n = c + d;
            if (via[n] >= 0 || grid.m_Wall[n] || occupied[n])
                continue;
            via[n] = c;
            queue.push_back(n);
        }
    }
    if (via[to] < 0)
        return false;
    std::string steps;
    for (int c = to; c != from; c = via[c]) {
        int d = c - via[c];
        for (int k = 0; k < 4; k++) {
            if (grid.m_Dirs[k] == d)
                steps += MOVE_LETTERS[k];
        }
    }
    out->append(steps.rbegin(), steps.rend());
    return true;
}

// Writes the pushes of a chain of positions as LURD, walking the keeper between them.
bool WriteSolution(const Grid& grid, const PositionStore& store, const std::vector<uint32_t>& chain,
                   std::string* out)
{
    std::vector<unsigned char> occupied(grid.m_nCells, 0);
    for (uint16_t c : grid.m_Crates)
        occupied[c] = 1;
    int keeper = grid.m_nStart;
    const int n = int(grid.m_Crates.size());
    for (size_t s = 1; s < chain.size(); s++) {
        const uint16_t* before = store.Key(chain[s - 1]);
        const uint16_t* after = store.Key(chain[s]);
        int from = -1, to = -1;
        for (int i = 0; i < n; i++) {
            if (!std::binary_search(after, after + n, before[i]))
                from = before[i];
            if (!std::binary_search(before, before + n, after[i]))
                to = after[i];
        }
        int dir = -1;
        for (int k = 0; k < 4; k++) {
            if (from >= 0 && to - from == grid.m_Dirs[k])
                dir = k;
        }
        if (dir < 0 || !AppendWalk(grid, occupied, keeper, from - grid.m_Dirs[dir], out))
            return false;
        *out += PUSH_LETTERS[dir];
        occupied[from] = 0;
        occupied[to] = 1;
        keeper = from;
    }
    return true;
}

}  // namespace

SolverResult SolvePuzzle(const SolverPuzzle& puzzle, const SolverLimits& limits)
{
    SolverResult result;
    const Clock::time_point started = Clock::now();
    auto finish = [&]() {
        result.m_fSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        return result;
    };
    Grid grid;
    if (!BuildGrid(puzzle, &grid)) {
        result.m_eOutcome = SOLVE_BAD_PUZZLE;
        return finish();
    }
    if (grid.m_Crates.size() > grid.m_Goals.size()) {
        result.m_eOutcome = SOLVE_UNSOLVABLE;
        return finish();
    }
    const double seconds = std::max(0.0, limits.m_fSeconds);
    const double share = std::min(1.0, std::max(0.0, limits.m_fOptimalShare));
    auto deadline = [&](double s) {
        return started +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };

    ESolveOutcome outcome = SOLVE_OUT_OF_TIME;
    for (int pass = 0; pass < 2; pass++) {
        const bool optimal = pass == 0;
        if (optimal && share <= 0.0)
            continue;
        Budget budget;
        budget.m_Deadline = deadline(optimal ? seconds * share : seconds);
        budget.m_nBytes =
            optimal ? size_t(double(limits.m_nMemoryBytes) * share) : limits.m_nMemoryBytes;
        Search search(grid, optimal);
        std::vector<uint32_t> chain;
        outcome = search.Run(budget, &chain, &result.m_nPeakBytes);
        result.m_nPositions += search.Positions();
        if (outcome == SOLVE_OPTIMAL || outcome == SOLVE_FOUND) {
            if (!WriteSolution(grid, search.Store(), chain, &result.m_Solution)) {
                result.m_eOutcome = SOLVE_BAD_PUZZLE;  // cannot happen with a consistent store
                return finish();
            }
            for (char c : result.m_Solution) {
                result.m_nMoves++;
                if (c >= 'A' && c <= 'Z')
                    result.m_nPushes++;
            }
            break;
        }
        if (outcome == SOLVE_UNSOLVABLE)
            break;
        if (optimal && share >= 1.0)
            break;
    }
    result.m_eOutcome = outcome;
    return finish();
}

int ReplayOnPuzzle(const SolverPuzzle& puzzle, const std::string& lurd, int* moves, int* pushes,
                   bool* solved)
{
    *moves = 0;
    *pushes = 0;
    *solved = false;
    Grid grid;
    if (!BuildGrid(puzzle, &grid))
        return lurd.empty() ? 0 : 1;
    std::vector<unsigned char> occupied(grid.m_nCells, 0);
    for (uint16_t c : grid.m_Crates)
        occupied[c] = 1;
    int keeper = grid.m_nStart;
    auto allOnGoals = [&]() {
        for (int p = 0; p < grid.m_nCells; p++) {
            if (occupied[p] && !grid.m_Goal[p])
                return false;
        }
        return true;
    };
    for (size_t i = 0; i < lurd.size(); i++) {
        const char* letter = std::strchr(MOVE_LETTERS, lurd[i]);
        const char* push = std::strchr(PUSH_LETTERS, lurd[i]);
        if (lurd[i] == 0 || (!letter && !push))
            return int(i) + 1;
        int d = grid.m_Dirs[letter ? letter - MOVE_LETTERS : push - PUSH_LETTERS];
        int to = keeper + d;
        if (grid.m_Wall[to])
            return int(i) + 1;
        if (occupied[to]) {
            if (!push || grid.m_Wall[to + d] || occupied[to + d])
                return int(i) + 1;
            occupied[to] = 0;
            occupied[to + d] = 1;
            ++*pushes;
        } else if (push) {
            return int(i) + 1;
        }
        keeper = to;
        ++*moves;
        *solved = allOnGoals();
    }
    return 0;
}

const char* DescribeOutcome(ESolveOutcome outcome)
{
    switch (outcome) {
    case SOLVE_OPTIMAL: return "move-optimal";
    case SOLVE_FOUND: return "a solution, not proven move-optimal";
    case SOLVE_UNSOLVABLE: return "no solution exists";
    case SOLVE_OUT_OF_TIME: return "gave up: time limit reached";
    case SOLVE_OUT_OF_MEMORY: return "gave up: memory limit reached";
    case SOLVE_BAD_PUZZLE: return "cannot be searched";
    }
    return "?";
}

// Freeze, window and corral deadlocks.
#include "solver/Deadlock.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

size_t HashKey(const uint16_t* key, int length)
{
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (int i = 0; i < length; i++) {
        h ^= key[i];
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    return size_t(h);
}

}  // namespace

CDeadlocks::CDeadlocks(const SolverGrid& grid) : m_Grid(grid)
{
    m_TempWall = grid.m_Wall;
    m_Open.assign(grid.m_nCells, 0);
    for (int p = 0; p < grid.m_nCells; p++) {
        for (int i = 0; i < 4 && !grid.m_Wall[p]; i++) {
            const int q = p + grid.m_Dirs[i];
            if (q >= 0 && q < grid.m_nCells && !grid.m_Wall[q])
                m_Open[p] |= uint8_t(1u << i);
        }
    }
    m_Queue.assign(grid.m_nCells, 0);
    m_Gathered.assign(grid.m_nCells, 0);
    m_Keeper.assign(grid.m_nCells, 0);
    m_Corral.assign(grid.m_nCells, 0);
    m_Scratch.assign(grid.m_nCells, 0);
    m_Child.assign(grid.m_nCells, 0);
    m_SubOccupied.assign(grid.m_nCells, 0);
}

bool CDeadlocks::BlockedOnAxis(const unsigned char* occupied, int p, int d, std::vector<int>* chain)
{
    int a = p - d, b = p + d;
    if (m_TempWall[a] || m_TempWall[b])
        return true;
    if (m_Grid.m_Dead[a] && m_Grid.m_Dead[b])
        return true;
    if (occupied[a] && Frozen(occupied, a, chain))
        return true;
    if (occupied[b] && Frozen(occupied, b, chain))
        return true;
    return false;
}

// A crate is frozen when it can move on neither axis. While its neighbours are examined it counts
// as a wall, which is what it is if it turns out frozen. chain collects the frozen crates.
bool CDeadlocks::Frozen(const unsigned char* occupied, int p, std::vector<int>* chain)
{
    size_t mark = chain->size();
    m_TempWall[p] = 1;
    bool frozen =
        BlockedOnAxis(occupied, p, 1, chain) && BlockedOnAxis(occupied, p, m_Grid.m_nWidth, chain);
    m_TempWall[p] = 0;
    if (frozen)
        chain->push_back(p);
    else
        chain->resize(mark);
    return frozen;
}

bool CDeadlocks::FreezeDeadlock(const unsigned char* occupied, int p)
{
    m_Chain.clear();
    // An axis with free floor on both sides, not both dead, lets the crate move: most crates
    // pushed are answered so, without following the crates around them.
    for (const int d : {1, m_Grid.m_nWidth}) {
        const int a = p - d, b = p + d;
        if (!m_TempWall[a] && !m_TempWall[b] && !occupied[a] && !occupied[b] &&
            !(m_Grid.m_Dead[a] && m_Grid.m_Dead[b]))
            return false;
    }
    if (!Frozen(occupied, p, &m_Chain))
        return false;
    for (int c : m_Chain) {
        if (!m_Grid.m_Goal[c])
            return true;
    }
    return false;
}

// The walls and dead floor of the window whose top left square is anchor, as CDeadlockWindows reads
// them, and its goals in *goals; NO_WINDOW when it leaves the grid.
uint32_t CDeadlocks::WindowBase(int anchor, uint32_t* goals) const
{
    const int side = CDeadlockWindows::SIDE, width = m_Grid.m_nWidth;
    if (anchor % width + side > width || anchor + (side - 1) * width + side > m_Grid.m_nCells)
        return NO_WINDOW;
    const bool dead = int(m_Grid.m_Dead.size()) == m_Grid.m_nCells;
    uint32_t base = 0;
    *goals = 0;
    for (int k = 0; k < CDeadlockWindows::CELLS; k++) {
        const int q = anchor + k / side * width + k % side;
        if (m_Grid.m_Goal[q])
            *goals |= 1u << k;
        else if (m_Grid.m_Wall[q])
            base |= uint32_t(WINDOW_WALL) << (2 * k);
        else if (dead && m_Grid.m_Dead[q])
            base |= uint32_t(WINDOW_DEAD_FLOOR) << (2 * k);
    }
    return base;
}

// The proof of the level's windows under way: the window at m_nAnchor has its sets of crates
// tried one at a time, from m_nPick on.
struct CDeadlocks::WindowProgress {
    int m_nAnchor = 0;
    bool m_bInWindow = false;  // the picks of the window at m_nAnchor are being tried
    uint32_t m_nBase = 0;
    uint32_t m_nGoals = 0;
    int m_Floor[CDeadlockWindows::CELLS] = {};
    int m_nFloors = 0;
    uint32_t m_nPick = 0;
    int m_nProofs = 0;
    std::unordered_map<uint64_t, uint16_t> m_Proven;   // by window and goals
    std::vector<std::pair<int, WindowEntry>> m_Found;  // (square of the crate pushed, entry)
    std::vector<uint64_t> m_Sets;  // of the window: per cell pushed, the crate sets kept
};

CDeadlocks::~CDeadlocks() {}

// Every window of the level is tried with every set of two crates or more on its floor and goals
// (not on its dead floor: no crate is ever pushed there). A set is kept for its crate c when the
// window is dead with c just pushed and c is not frozen off a goal with the window's crates alone:
// more crates around only freeze more, so the freeze test, which runs first, would find it.
bool CDeadlocks::PrepareWindows(CSolverBudget* budget)
{
    if (m_bWindowsReady)
        return true;
    if (!m_pWindows) {
        m_pWindows.reset(new WindowProgress);
        m_pWindows->m_Sets.assign(size_t(CDeadlockWindows::CELLS) * SET_WORDS, 0);
        m_WindowCrates.assign(m_Grid.m_nCells, 0);
    }
    WindowProgress& progress = *m_pWindows;
    while (progress.m_nAnchor < m_Grid.m_nCells) {
        const uint64_t work = progress.m_bInWindow ? TryWindowPick() : StartWindow();
        if (budget && (budget->Tick(work) || budget->SliceUp()))
            return false;
    }
    std::vector<std::pair<int, WindowEntry>>& found = progress.m_Found;
    m_Chain.clear();
    std::stable_sort(found.begin(), found.end(),
                     [](const std::pair<int, WindowEntry>& a,
                        const std::pair<int, WindowEntry>& b) { return a.first < b.first; });
    m_WindowFirst.assign(m_Grid.m_nCells + 1, 0);
    for (const auto& f : found)
        m_WindowFirst[f.first + 1]++;
    for (int p = 0; p < m_Grid.m_nCells; p++)
        m_WindowFirst[p + 1] += m_WindowFirst[p];
    m_WindowEntries.clear();
    for (const auto& f : found)
        m_WindowEntries.push_back(f.second);
    if (budget)
        budget->Tick(found.size() * 4 + m_Grid.m_nCells);
    m_pWindows.reset();
    m_bWindowsReady = true;
    return true;
}

// The window at the progress's anchor, when there is one to prove, or the next anchor; the work.
uint64_t CDeadlocks::StartWindow()
{
    WindowProgress& progress = *m_pWindows;
    const int cells = CDeadlockWindows::CELLS;
    uint32_t goals = 0;
    const uint32_t base = WindowBase(progress.m_nAnchor, &goals);
    if (base == NO_WINDOW) {
        progress.m_nAnchor++;
        return 1;
    }
    int floors = 0;
    for (int k = 0; k < cells; k++) {
        if (((base >> (2 * k)) & 3) == WINDOW_FLOOR)
            progress.m_Floor[floors++] = k;
    }
    if (floors < 2 || progress.m_nProofs + (1 << floors) > WINDOW_PROOFS) {
        progress.m_nAnchor++;
        return cells;
    }
    progress.m_nProofs += 1 << floors;
    std::fill(progress.m_Sets.begin(), progress.m_Sets.end(), 0);
    progress.m_nBase = base;
    progress.m_nGoals = goals;
    progress.m_nFloors = floors;
    progress.m_nPick = 0;
    progress.m_bInWindow = true;
    return cells + progress.m_Sets.size();
}

// The next set of crates of the window being proven, or, after the last, the window's entries;
// the work.
uint64_t CDeadlocks::TryWindowPick()
{
    WindowProgress& progress = *m_pWindows;
    const int side = CDeadlockWindows::SIDE, width = m_Grid.m_nWidth;
    const int cells = CDeadlockWindows::CELLS;
    const int anchor = progress.m_nAnchor;
    if (progress.m_nPick == (1u << progress.m_nFloors)) {
        for (int k = 0; k < cells; k++) {
            const uint64_t* set = &progress.m_Sets[size_t(k) * SET_WORDS];
            uint32_t need = (1u << cells) - 1;
            for (uint32_t crates = 0; crates < (1u << cells); crates++) {
                if ((set[crates / 64] >> (crates % 64)) & 1)
                    need &= crates;
            }
            if (need == (1u << cells) - 1)
                continue;  // no set
            // Crates that every set holds beside the one pushed, to look at first (the one pushed
            // stands in for those missing).
            const int pushed = anchor + k / side * width + k % side;
            WindowEntry entry = {anchor, uint32_t(m_WindowSets.size()), {pushed, pushed, pushed}};
            need &= ~(1u << k);
            for (int i = 0; i < NEED && need != 0; i++, need &= need - 1) {
                const int j = __builtin_ctz(need);
                entry.m_Need[i] = anchor + j / side * width + j % side;
            }
            progress.m_Found.push_back({pushed, entry});
            m_WindowSets.insert(m_WindowSets.end(), set, set + SET_WORDS);
        }
        progress.m_bInWindow = false;
        progress.m_nAnchor++;
        return uint64_t(cells) << cells;
    }
    const uint32_t pick = progress.m_nPick++;
    if (__builtin_popcount(pick) < 2)
        return 1;
    uint32_t window = progress.m_nBase, crates = 0;
    for (int i = 0; i < progress.m_nFloors; i++) {
        if (pick & (1u << i)) {
            window |= uint32_t(WINDOW_CRATE) << (2 * progress.m_Floor[i]);
            crates |= 1u << progress.m_Floor[i];
        }
    }
    uint64_t work = cells;
    const uint64_t key = window | uint64_t(progress.m_nGoals) << 32;
    auto known = progress.m_Proven.find(key);
    if (known == progress.m_Proven.end()) {
        uint64_t proof = 0;
        known = progress.m_Proven
                    .emplace(key, CDeadlockWindows::Prove(window, progress.m_nGoals, &proof))
                    .first;
        work += proof * 16;  // a position of the proof tries a dozen pushes, each a flood
    }
    const uint16_t dead = known->second;
    if (dead == 0)
        return work;
    for (int k = 0; k < cells; k++) {
        if (crates & (1u << k))
            m_WindowCrates[anchor + k / side * width + k % side] = 1;
    }
    for (int k = 0; k < cells; k++) {
        if (!((dead >> k) & 1))
            continue;
        if (!FreezeDeadlock(m_WindowCrates.data(), anchor + k / side * width + k % side))
            progress.m_Sets[size_t(k) * SET_WORDS + crates / 64] |= uint64_t(1) << (crates % 64);
    }
    for (int k = 0; k < cells; k++)
        m_WindowCrates[anchor + k / side * width + k % side] = 0;
    return work + cells * 4;
}

static_assert(CDeadlockWindows::SIDE == 3, "WindowDeadlock reads a window's row as three squares");

bool CDeadlocks::WindowDeadlock(const unsigned char* occupied, int p)
{
    if (!m_bWindowsReady)
        PrepareWindows(nullptr);
    const int side = CDeadlockWindows::SIDE, width = m_Grid.m_nWidth;
    for (uint32_t e = m_WindowFirst[p]; e < m_WindowFirst[p + 1]; e++) {
        const WindowEntry& entry = m_WindowEntries[e];
        if (!occupied[entry.m_Need[0]] || !occupied[entry.m_Need[1]] || !occupied[entry.m_Need[2]])
            continue;
        const unsigned char* at = occupied + entry.m_nAnchor;
        uint32_t crates = 0;
        for (int y = 0; y < side; y++, at += width)
            crates |= uint32_t((at[0] != 0) | (at[1] != 0) << 1 | (at[2] != 0) << 2) << (side * y);
        if (!((m_WindowSets[entry.m_nSet + crates / 64] >> (crates % 64)) & 1))
            continue;
        m_Chain.clear();
        for (int k = 0; k < CDeadlockWindows::CELLS; k++) {
            if ((crates >> k) & 1)
                m_Chain.push_back(entry.m_nAnchor + k / side * width + k % side);
        }
        m_nWindowDeadlocks++;
        return true;
    }
    return false;
}

uint32_t CDeadlocks::NextStamp(std::vector<uint32_t>* seen, uint32_t* stamp)
{
    if (++*stamp == 0) {
        std::fill(seen->begin(), seen->end(), 0);
        *stamp = 1;
    }
    return *stamp;
}

int CDeadlocks::Flood(const unsigned char* occupied, int from, std::vector<uint32_t>* seen,
                      uint32_t stamp, int* lowest)
{
    // Locals, as the stores below may alias any member.
    const int dirs[4] = {m_Grid.m_Dirs[0], m_Grid.m_Dirs[1], m_Grid.m_Dirs[2], m_Grid.m_Dirs[3]};
    const uint8_t* const openDirs = m_Open.data();
    uint32_t* const stamps = seen->data();
    int* const queue = m_Queue.data();
    int head = 0, tail = 0, least = from;
    stamps[from] = stamp;
    queue[tail++] = from;
    while (head < tail) {
        const int c = queue[head++];
        for (unsigned open = openDirs[c]; open != 0; open &= open - 1) {
            const int n = c + dirs[__builtin_ctz(open)];
            if (stamps[n] == stamp || occupied[n])
                continue;
            stamps[n] = stamp;
            least = std::min(least, n);
            queue[tail++] = n;
        }
    }
    *lowest = least;
    return tail;
}

// With the keeper just behind the crate he pushed, its free neighbours are mostly reached through
// the squares beside him: then no corral touches it and no flood is needed.
bool CDeadlocks::NoCorralNear(const unsigned char* occupied, int keeper, int p) const
{
    const int d = p - keeper;
    if (d != 1 && d != -1 && d != m_Grid.m_nWidth && d != -m_Grid.m_nWidth)
        return false;
    const int e = (d == 1 || d == -1) ? m_Grid.m_nWidth : 1;
    auto open = [&](int q) { return !m_Grid.m_Wall[q] && !occupied[q]; };
    // A side of the crate is reached beside the keeper; the square ahead, round either side.
    const bool sideA = open(keeper + e) && open(p + e);
    const bool sideB = open(keeper - e) && open(p - e);
    if ((open(p + e) && !sideA) || (open(p - e) && !sideB))
        return false;
    if (!open(p + d))
        return true;
    return (sideA && open(p + e + d)) || (sideB && open(p - e + d));
}

bool CDeadlocks::CorralDeadlock(const unsigned char* occupied, int keeper, int p,
                                CSolverBudget* budget, const uint32_t* area, uint32_t areaStamp,
                                int areaLowest)
{
    int lowest = 0;
    m_nKeeperSquare = keeper;
    m_nAreaLowest = area ? areaLowest : -1;
    // The free squares beside the crate; a corral beside it holds one that the keeper cannot
    // reach. The keeper's area is flooded only until it holds them all, which is soon (they lie
    // around the crate he just pushed) unless there is a corral.
    if (WindowDeadlock(occupied, p))
        return true;
    int targets[4];
    int wanted = 0;
    for (int d : m_Grid.m_Dirs) {
        if (!m_Grid.m_Wall[p + d] && !occupied[p + d])
            targets[wanted++] = p + d;
    }
    if (wanted == 0 || NoCorralNear(occupied, keeper, p))
        return false;
    uint32_t keeperStamp = areaStamp;
    if (area) {
        int reached = 0;
        for (int t = 0; t < wanted; t++)
            reached += area[targets[t]] == areaStamp;
        if (reached == wanted)
            return false;
    } else {
        keeperStamp = NextStamp(&m_Keeper, &m_nKeeperStamp);
        area = m_Keeper.data();
        int head = 0, tail = 0, reached = 0;
        m_Keeper[keeper] = keeperStamp;
        m_Queue[tail++] = keeper;
        while (head < tail) {
            const int c = m_Queue[head++];
            for (unsigned open = m_Open[c]; open != 0; open &= open - 1) {
                const int n = c + m_Grid.m_Dirs[__builtin_ctz(open)];
                if (m_Keeper[n] == keeperStamp || occupied[n])
                    continue;
                m_Keeper[n] = keeperStamp;
                m_Queue[tail++] = n;
                for (int t = 0; t < wanted; t++)
                    reached += targets[t] == n;
            }
            if (reached == wanted) {
                budget->Tick(uint64_t(tail));
                return false;
            }
        }
        budget->Tick(uint64_t(tail));
    }
    const uint32_t firstCorral = m_nCorralStamp + 1;
    for (int d : m_Grid.m_Dirs) {
        const int s = p + d;
        if (m_Grid.m_Wall[s] || occupied[s] || area[s] == keeperStamp ||
            (m_Corral[s] >= firstCorral && m_Corral[s] <= m_nCorralStamp))
            continue;
        // The corral, flooded from s, and the crates around it as the flood meets them (those
        // inside it are around some square of it too).
        const uint32_t corralStamp = NextStamp(&m_Corral, &m_nCorralStamp);
        bool allHome = true;
        uint16_t* const crates = m_Gathered.data();
        int found = 0;
        // Locals, as the stores below may alias any member.
        const int dirs[4] = {m_Grid.m_Dirs[0], m_Grid.m_Dirs[1], m_Grid.m_Dirs[2],
                             m_Grid.m_Dirs[3]};
        const uint8_t* const openDirs = m_Open.data();
        uint32_t* const corral = m_Corral.data();
        int* const queue = m_Queue.data();
        unsigned char* const gathered = m_SubOccupied.data();
        int head = 0, tail = 0;
        lowest = s;
        corral[s] = corralStamp;
        queue[tail++] = s;
        while (head < tail) {
            const int c = queue[head++];
            for (unsigned open = openDirs[c]; open != 0; open &= open - 1) {
                const int n = c + dirs[__builtin_ctz(open)];
                if (corral[n] == corralStamp)
                    continue;
                if (occupied[n]) {
                    if (!gathered[n]) {
                        gathered[n] = 1;
                        crates[found++] = uint16_t(n);
                        allHome = allHome && m_Grid.m_Goal[n];
                    }
                    continue;
                }
                corral[n] = corralStamp;
                lowest = std::min(lowest, n);
                queue[tail++] = n;
            }
        }
        m_SubCrates.assign(crates, crates + found);
        bool deadlock = false;
        if (!allHome) {
            m_nCorralSearches++;
            deadlock = CorralSearch(lowest, budget);
        }
        for (uint16_t c : m_SubCrates)
            m_SubOccupied[c] = 0;
        if (deadlock) {
            m_nCorralDeadlocks++;
            return true;
        }
    }
    return false;
}

// Breadth first over the corral's crates alone, with the keeper's area named by its smallest
// square. m_SubOccupied holds the crates on entry; it holds them again on return.
bool CDeadlocks::CorralSearch(int corralLowest, CSolverBudget* budget)
{
    const int n = int(m_SubCrates.size());
    const uint32_t corralStamp = m_nCorralStamp;
    // A handful of crates: sorted by insertion.
    for (int i = 1; i < n; i++) {
        const uint16_t c = m_SubCrates[i];
        int j = i;
        for (; j > 0 && m_SubCrates[j - 1] > c; j--)
            m_SubCrates[j] = m_SubCrates[j - 1];
        m_SubCrates[j] = c;
    }
    m_SubKeys.assign(m_SubCrates.begin(), m_SubCrates.end());
    // The keeper's area in the corral search is his area in the whole position, with more room:
    // any square of the latter names the former. The smallest serves when it is known; the
    // search's first position is then named otherwise than those it reaches, which costs at most
    // one position seen twice.
    int lowest = m_nAreaLowest;
    if (lowest < 0) {
        budget->Tick(Flood(m_SubOccupied.data(), m_nKeeperSquare, &m_Scratch,
                           NextStamp(&m_Scratch, &m_nScratchStamp), &lowest));
    }
    m_SubKeys.push_back(uint16_t(lowest));

    // The corral's crates, a square of the keeper's area among them alone and the corral (the
    // area of its lowest square among them alone) decide the answer: it is kept for the next
    // time.
    uint16_t* cached = nullptr;
    if (n <= CACHE_CRATES) {
        if (m_Cache.empty())
            m_Cache.assign(size_t(CACHE_SLOTS) * CACHE_STRIDE, 0);
        uint16_t probe[CACHE_STRIDE] = {};
        probe[0] = uint16_t(n + 1);  // the answer is added on: 0 unknown, 1 open, 2 deadlock
        std::copy(m_SubKeys.begin(), m_SubKeys.end(), probe + 1);
        probe[n + 2] = uint16_t(corralLowest);
        // The hash reads the crates and the two squares; the zeros after them add nothing.
        cached = &m_Cache[(HashKey(probe, n + 3) & (CACHE_SLOTS - 1)) * CACHE_STRIDE];
        if (std::memcmp(cached, probe, sizeof(probe) - sizeof(uint16_t)) == 0 &&
            cached[CACHE_STRIDE - 1] != 0) {
            m_nCacheHits++;
            return cached[CACHE_STRIDE - 1] == 2;
        }
        std::copy(probe, probe + CACHE_STRIDE, cached);
    }
    const bool deadlock = CorralSearchFrom(corralStamp, budget);
    if (cached)
        cached[CACHE_STRIDE - 1] = deadlock ? 2 : 1;
    return deadlock;
}

bool CDeadlocks::CorralSearchFrom(uint32_t corralStamp, CSolverBudget* budget)
{
    const int n = int(m_SubCrates.size());
    const int stride = n + 1;
    const int dirs[4] = {m_Grid.m_Dirs[0], m_Grid.m_Dirs[1], m_Grid.m_Dirs[2], m_Grid.m_Dirs[3]};
    int lowest = 0;
    // A slot holds a position of this search when its generation is this search's.
    if (++m_nSlotGeneration == 0) {
        std::fill(m_SlotGeneration, m_SlotGeneration + SLOTS, 0);
        m_nSlotGeneration = 1;
    }
    const uint32_t generation = m_nSlotGeneration;
    uint32_t* const slotGeneration = m_SlotGeneration;
    int* const slots = m_Slots;
    size_t first = HashKey(m_SubKeys.data(), stride) & (SLOTS - 1);
    slots[first] = 0;
    slotGeneration[first] = generation;
    m_SubStart = m_SubCrates;

    std::vector<uint16_t>& key = m_SubKey;
    std::vector<uint16_t>& child = m_SubChild;
    key.resize(stride);
    child.resize(stride);
    bool deadlock = true;
    for (int head = 0; deadlock && head * stride < int(m_SubKeys.size()); head++) {
        std::copy(m_SubKeys.begin() + head * stride, m_SubKeys.begin() + (head + 1) * stride,
                  key.begin());
        for (int i = 0; i < n; i++)
            m_SubOccupied[key[i]] = 1;
        const uint32_t area = NextStamp(&m_Scratch, &m_nScratchStamp);
        budget->Tick(Flood(m_SubOccupied.data(), key[n], &m_Scratch, area, &lowest));
        for (int i = 0; deadlock && i < n; i++) {
            const int c = key[i];
            for (int d : m_Grid.m_Dirs) {
                const int k = c - d, to = c + d;
                if (m_Scratch[k] != area || m_Grid.m_Wall[to] || m_SubOccupied[to] ||
                    m_Grid.m_Dead[to])
                    continue;
                m_SubOccupied[c] = 0;
                m_SubOccupied[to] = 1;
                bool keep = !FreezeDeadlock(m_SubOccupied.data(), to);
                bool success = false;
                if (keep) {
                    success = true;
                    for (int j = 0; j < n; j++) {
                        const int q = j == i ? to : key[j];
                        success = success && m_Grid.m_Goal[q];
                    }
                }
                int childLowest = c;
                if (keep && !success) {
                    // The keeper stands where the crate was: does his area reach the corral?
                    const uint32_t* const corral = m_Corral.data();
                    const unsigned char* const crates = m_SubOccupied.data();
                    const uint8_t* const openDirs = m_Open.data();
                    int* const queue = m_Queue.data();
                    const uint32_t visit = NextStamp(&m_Child, &m_nChildStamp);
                    uint32_t* const childArea = m_Child.data();
                    int head2 = 0, tail2 = 0;
                    queue[tail2++] = c;
                    childArea[c] = visit;
                    while (head2 < tail2 && !success) {
                        const int q = queue[head2++];
                        if (corral[q] == corralStamp)
                            success = true;
                        for (unsigned open = openDirs[q]; open != 0; open &= open - 1) {
                            const int r = q + dirs[__builtin_ctz(open)];
                            if (childArea[r] == visit || crates[r])
                                continue;
                            childArea[r] = visit;
                            childLowest = std::min(childLowest, r);
                            queue[tail2++] = r;
                        }
                    }
                    budget->Tick(uint64_t(tail2));
                }
                m_SubOccupied[to] = 0;
                m_SubOccupied[c] = 1;
                if (success) {
                    deadlock = false;
                    break;
                }
                if (!keep)
                    continue;
                int at = 0;
                for (int j = 0; j < n; j++) {
                    if (j != i)
                        child[at++] = key[j];
                }
                at = n - 1;
                while (at > 0 && child[at - 1] > to) {
                    child[at] = child[at - 1];
                    at--;
                }
                child[at] = uint16_t(to);
                child[n] = uint16_t(childLowest);
                size_t slot = HashKey(child.data(), stride) & (SLOTS - 1);
                bool known = false;
                while (slotGeneration[slot] == generation) {
                    if (std::memcmp(&m_SubKeys[size_t(slots[slot]) * stride], child.data(),
                                    stride * sizeof(uint16_t)) == 0) {
                        known = true;
                        break;
                    }
                    slot = (slot + 1) & (SLOTS - 1);
                }
                if (known)
                    continue;
                const int count = int(m_SubKeys.size()) / stride;
                if (count >= CORRAL_POSITIONS) {
                    deadlock = false;  // too large to decide
                    break;
                }
                slots[slot] = count;
                slotGeneration[slot] = generation;
                m_SubKeys.insert(m_SubKeys.end(), child.begin(), child.end());
            }
        }
        for (int i = 0; i < n; i++)
            m_SubOccupied[key[i]] = 0;
    }
    for (uint16_t c : m_SubStart)
        m_SubOccupied[c] = 1;
    m_SubCrates = m_SubStart;
    return deadlock;
}

// The searches of the solver.
//
// A position is the set of crate squares plus where the keeper stands. Only pushes change the
// crates, so the search steps from push to push; the walk between two pushes is a shortest path
// over the free squares, found again when the solution is written out.
//
// Two kinds of search share the machinery:
// - With the keeper's exact square (where the last push left him), a push costs the walk to it
//   plus one, and the bound is the cheapest assignment of crates to goals by push distance. Every
//   push moves one crate one square, which changes that bound by at most one, so the bound is
//   consistent: taken by cost + bound (A*), the first solved position has the fewest moves.
//   A ceiling (the moves of a solution already known) keeps out every position that cannot lead
//   to a shorter one.
// - With the keeper's area only (named by its smallest square), positions that differ only by
//   walking merge, and taken by pushes + 3 * bound the search finds solutions in far larger
//   spaces, but proves nothing about moves. It may expand only the pushes of a PI-corral's crates
//   (see Corrals.h), which keeps a solution, and its fewest pushes, wherever one exists. It may
//   take some of its positions by bound alone from a second queue over the same positions (greedy
//   turns, see SearchKind), which dives through plateaus where the weighted order widens.
// Either may take a crate pushed into a tunnel on to the tunnel's end in one step (see Macros.h).
// The search by the keeper's area may also take a crate pushed into a goal room on to the room's
// next goal (see Macros.h): that one may lose solutions, so it cannot prove that there is none.
//
// Both prune positions that cannot be solved: a crate on a dead square, the deadlocks of
// CDeadlocks (frozen crates, closed corrals), goals cut off by crates frozen on goals
// (CFrozenGoals), the deadlock patterns learned during the solve (CPatternDeadlocks, when given:
// a position taken whose last push left the crate among others may have them studied), and crate
// sets that admit no assignment of crates to distinct goals. Positions are kept once, found again
// by hashing.
#include "core/Lurd.h"
#include "solver/Search.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {
const int COST_INF = 1 << 20;
const uint32_t NO_STATE = 0xffffffffu;
const uint64_t NO_ENTRY = ~uint64_t(0);
const uint16_t UNKNOWN_BOUND = 0xffff;
// Beyond this many crates the bound is each crate's distance to its nearest goal, which takes n
// times goals steps where the assignment takes n * n * goals.
const int ASSIGNMENT_MAX_CRATES = 64;
}  // namespace

// Cheapest assignment of n crates to m >= n goals (the Hungarian method on a dense matrix).
class CAssigner {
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
        m_Placed.assign(crates + 1, 0);
    }

    // The cost, or COST_INF when some crate reaches no free goal.
    int Solve(const SolverGrid& grid, const uint16_t* crates)
    {
        const int n = m_nRows;
        m_nDirtyRow = ALL_ROWS;
        for (int i = 0; i < n; i++) {
            if (!FillRow(grid, i, crates[i]))
                return COST_INF;
        }
        // Each crate priced at its nearest goal, and given it when no other took it first: most
        // are placed so, and only the rest need an augmentation.
        const int m = m_nCols;
        std::fill(m_V.begin(), m_V.end(), 0);
        std::fill(m_P.begin(), m_P.end(), 0);
        m_U[0] = 0;
        for (int i = 1; i <= n; i++) {
            const int* row = &m_Cost[size_t(i - 1) * m];
            const int nearest = int(std::min_element(row, row + m) - row);
            m_U[i] = row[nearest];
            m_Placed[i] = 0;
            if (m_P[nearest + 1] == 0) {
                m_P[nearest + 1] = i;
                m_Placed[i] = 1;
            }
        }
        for (int i = 1; i <= n; i++) {
            if (!m_Placed[i])
                Augment(i);
        }
        return Total();
    }

    // The duals and the assignment: (n + 1) + 2 * (m + 1) numbers.
    int StateSize() const { return m_nRows + 1 + 2 * (m_nCols + 1); }
    // Writes the state after a SolveMoved of row to the crates' order in the child, where it is at
    // index at and the others keep their order.
    void SaveMoved(int row, int at, int* out) const
    {
        auto childRow = [&](int r) {  // from 1, 0 for none
            if (r == 0)
                return 0;
            if (r - 1 == row)
                return at + 1;
            const int without = r - 1 < row ? r - 1 : r - 2;
            return (without < at ? without : without + 1) + 1;
        };
        out[0] = m_U[0];
        for (int r = 1; r <= m_nRows; r++)
            out[childRow(r)] = m_U[r];
        for (int j = 0; j <= m_nCols; j++) {
            out[m_nRows + 1 + j] = m_V[j];
            out[m_nRows + m_nCols + 2 + j] = childRow(m_P[j]);
        }
    }
    // Takes a saved state of these crates as the base of SolveMoved.
    void LoadBase(const SolverGrid& grid, const uint16_t* crates, const int* state)
    {
        for (int i = 0; i < m_nRows; i++)
            FillRow(grid, i, crates[i]);
        std::copy(state, state + m_nRows + 1, m_U.begin());
        std::copy(state + m_nRows + 1, state + m_nRows + m_nCols + 2, m_V.begin());
        std::copy(state + m_nRows + m_nCols + 2, state + StateSize(), m_P.begin());
        KeepBase();
    }

    // Keeps the state of the last Solve as the base of SolveMoved.
    void KeepBase()
    {
        m_BaseCost = m_Cost;
        m_nDirtyRow = NO_ROW;
        m_BaseU = m_U;
        m_BaseV = m_V;
        m_BaseP = m_P;
    }
    // The cost of the base's crates with crate row moved to cell. The base's duals stay feasible
    // for every other crate; the moved one takes the smallest that is feasible for it, leaves its
    // goal, and one augmentation places it again: n times cheaper than solving anew. When its
    // goal is still among the cheapest for it at those duals, as it is after most pushes towards
    // that goal, the assignment stays as it was and needs no augmentation. The answer is optimal
    // when every goal that the duals price below zero is taken, as with as many goals as crates;
    // otherwise -1, and the caller solves anew.
    int SolveMoved(const SolverGrid& grid, int row, int cell)
    {
        const int m = m_nCols;
        if (m_nDirtyRow == ALL_ROWS) {
            m_Cost = m_BaseCost;
        } else if (m_nDirtyRow != NO_ROW) {
            std::copy(&m_BaseCost[size_t(m_nDirtyRow) * m],
                      &m_BaseCost[size_t(m_nDirtyRow + 1) * m], &m_Cost[size_t(m_nDirtyRow) * m]);
        }
        m_nDirtyRow = row;
        std::copy(m_BaseU.begin(), m_BaseU.end(), m_U.begin());
        std::copy(m_BaseV.begin(), m_BaseV.end(), m_V.begin());
        std::copy(m_BaseP.begin(), m_BaseP.end(), m_P.begin());
        if (!FillRow(grid, row, cell))
            return COST_INF;
        int lowest = INT32_MAX, held = 0;
        for (int j = 1; j <= m; j++) {
            lowest = std::min(lowest, m_Cost[size_t(row) * m + j - 1] - m_V[j]);
            if (m_P[j] == row + 1) {
                m_P[j] = 0;
                held = j;
            }
        }
        m_U[row + 1] = lowest;
        if (held && m_Cost[size_t(row) * m + held - 1] - m_V[held] == lowest)
            m_P[held] = row + 1;
        else
            Augment(row + 1);
        for (int j = 1; j <= m; j++) {
            if (m_P[j] == 0 && m_V[j] < 0)
                return -1;
        }
        return Total();
    }

private:
    bool FillRow(const SolverGrid& grid, int i, int cell)
    {
        const int m = m_nCols;
        bool any = false;
        for (int j = 0; j < m; j++) {
            const uint16_t d = grid.GoalDist(j, cell);
            m_Cost[size_t(i) * m + j] = d == DIST_INF ? COST_INF : d;
            any = any || d != DIST_INF;
        }
        return any;
    }
    // Places row i (from 1) along a shortest augmenting path, keeping the duals feasible.
    void Augment(int i)
    {
        const int m = m_nCols;
        // The arrays do not overlap: said so, the compiler keeps their values in registers.
        int* __restrict u = m_U.data();
        int* __restrict v = m_V.data();
        int* __restrict p = m_P.data();
        int* __restrict way = m_Way.data();
        int* __restrict minV = m_MinV.data();
        unsigned char* __restrict used = m_Used.data();
        const int* __restrict cost = m_Cost.data();
        p[0] = i;
        int j0 = 0;
        for (int j = 0; j <= m; j++) {
            minV[j] = INT32_MAX;
            used[j] = 0;
        }
        do {
            used[j0] = 1;
            const int i0 = p[j0];
            const int* __restrict row = cost + size_t(i0 - 1) * m;
            const int ui = u[i0];
            int delta = INT32_MAX, j1 = 0;
            for (int j = 1; j <= m; j++) {
                if (used[j])
                    continue;
                const int cur = row[j - 1] - ui - v[j];
                if (cur < minV[j]) {
                    minV[j] = cur;
                    way[j] = j0;
                }
                if (minV[j] < delta) {
                    delta = minV[j];
                    j1 = j;
                }
            }
            for (int j = 0; j <= m; j++) {
                if (used[j]) {
                    u[p[j]] += delta;
                    v[j] -= delta;
                } else {
                    minV[j] -= delta;
                }
            }
            j0 = j1;
        } while (p[j0] != 0);
        do {
            const int j1 = way[j0];
            p[j0] = p[j1];
            j0 = j1;
        } while (j0);
    }
    int Total() const
    {
        const int m = m_nCols;
        long total = 0;
        for (int j = 1; j <= m; j++) {
            if (m_P[j])
                total += m_Cost[size_t(m_P[j] - 1) * m + j - 1];
        }
        return total >= COST_INF ? COST_INF : int(total);
    }

    std::vector<int> m_BaseCost, m_BaseU, m_BaseV, m_BaseP;
    // The row of m_Cost that differs from m_BaseCost, if any.
    static const int NO_ROW = -1;
    static const int ALL_ROWS = -2;
    int m_nDirtyRow = ALL_ROWS;
    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<int> m_Cost;
    std::vector<int> m_U, m_V, m_P, m_Way, m_MinV;
    std::vector<unsigned char> m_Used;
    std::vector<unsigned char> m_Placed;  // rows placed at their nearest goal by Solve
};

// Memory for the large tables of a search, read at random: on large pages where the system gives
// them (largePages), which saves most of the address translation misses. A size of LARGE_PAGE or
// more is rounded up to whole large pages; free it with std::free.
namespace {
const size_t LARGE_PAGE = size_t(2) << 20;
void* AllocateLarge(size_t bytes, bool largePages)
{
    if (bytes < LARGE_PAGE)
        return std::malloc(bytes);
    bytes = (bytes + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
    void* memory = std::aligned_alloc(LARGE_PAGE, bytes);
#ifdef MADV_HUGEPAGE
    if (memory && largePages)
        madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    return memory;
}
}  // namespace

// The hash index of the positions: one large table.
class CSlotTable {
public:
    CSlotTable() = default;
    CSlotTable(const CSlotTable&) = delete;
    CSlotTable& operator=(const CSlotTable&) = delete;
    ~CSlotTable() { std::free(m_pSlots); }

    size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    uint64_t& operator[](size_t i) { return m_pSlots[i]; }
    uint64_t operator[](size_t i) const { return m_pSlots[i]; }
    const uint64_t* Address(size_t i) const { return m_pSlots + i; }
    // A table of size slots, a power of two, whose values are yet to be filled.
    void Allocate(size_t size, bool largePages)
    {
        std::free(m_pSlots);
        m_pSlots = nullptr;
        m_nSize = 0;
        m_pSlots = static_cast<uint64_t*>(AllocateLarge(size * sizeof(uint64_t), largePages));
        if (!m_pSlots)
            throw std::bad_alloc();
        m_nSize = size;
    }
    void Fill(size_t from, size_t to, uint64_t value)
    {
        std::fill(m_pSlots + from, m_pSlots + to, value);
    }
    // See ReleasePages.
    bool Release(size_t piece, size_t* done)
    {
        return ReleasePages(m_pSlots, m_nSize * sizeof(uint64_t), piece, done);
    }

private:
    uint64_t* m_pSlots = nullptr;
    size_t m_nSize = 0;
};

// Positions: keys of (crate squares, sorted; keeper square) with a parent link, a cost, a bound
// and flags per position, and an open-addressing hash index filled to three quarters at most. The
// records lie in blocks, so that growth never copies: a few small ones first, so that a small
// search stays small, then one large page each. All of a position is kept together in one record,
// which is most often one cache line: a lookup that finds a position, or the taking of one, then
// reads one line from memory.
class CPositionStore {
public:
    // zobrist: the search's table of square codes (see CSearch::m_Zobrist).
    // largePages: see SearchKind.
    CPositionStore(int crates, const uint64_t* zobrist, int cells, bool largePages)
        : m_nStride(crates + 1), m_pZobrist(zobrist), m_nCells(cells), m_bLargePages(largePages)
    {
        // Records of cost, parent, bound, flags and key, in 2-byte units, an even number of them;
        // small blocks of about SMALL_BLOCK_BYTES, a power of two of positions each.
        m_nRecord = (KEY_AT + m_nStride + 1) & ~1;
        const size_t perPosition = m_nRecord * sizeof(uint16_t);
        while (m_nBlockShift < 16 && (perPosition << (m_nBlockShift + 1)) <= SMALL_BLOCK_BYTES)
            m_nBlockShift++;
        m_nBlockMask = (uint32_t(1) << m_nBlockShift) - 1;
        m_nSmallIds = uint32_t(SMALL_BLOCKS) << m_nBlockShift;
        m_nLargeRecords = uint32_t(LARGE_PAGE / perPosition);
        // For the division of an id by m_nLargeRecords by a multiplication, exact for every 32-bit
        // id (the divisor is well above 1, as a record is far smaller than a large page).
        m_nLargeReciprocal = UINT64_MAX / m_nLargeRecords + 1;
    }

    size_t Count() const { return m_nCount; }
    const uint16_t* Key(uint32_t id) const { return Record(id) + KEY_AT; }
    uint32_t Parent(uint32_t id) const { return Get32(Record(id) + PARENT_AT); }
    uint32_t Cost(uint32_t id) const { return Get32(Record(id) + COST_AT); }
    // The bound kept with the position; UNKNOWN_BOUND when it did not fit.
    uint16_t Bound(uint32_t id) const { return Record(id)[BOUND_AT]; }
    void SetCost(uint32_t id, uint32_t cost, uint32_t parent)
    {
        Set32(Record(id) + COST_AT, cost);
        Set32(Record(id) + PARENT_AT, parent);
    }
    // Flags of a position: taken (closed), found to have no solution (dead: it stays closed
    // whatever way leads to it), and the direction of the push from its parent when known.
    bool Closed(uint32_t id) const { return (Flags(id) & 3) != 0; }
    void Close(uint32_t id) { Flags(id) |= 1; }
    void Reopen(uint32_t id) { Flags(id) &= ~1; }
    bool Dead(uint32_t id) const { return (Flags(id) & 2) != 0; }
    void SetDead(uint32_t id) { Flags(id) |= 2; }
    void SetPush(uint32_t id, int dir) { Flags(id) = uint16_t((Flags(id) & 3) | 4 | dir << 3); }
    int Push(uint32_t id) const { return Flags(id) & 4 ? Flags(id) >> 3 : -1; }

    size_t Bytes() const { return m_nBytes + m_Index.size() * sizeof(uint64_t); }
    // What the next Add allocates, so that a budget can refuse it beforehand.
    size_t GrowthBytes() const
    {
        size_t bytes = BlockStart(uint32_t(m_nCount)) ? BlockBytes(uint32_t(m_nCount)) : 0;
        if ((m_nCount + 1) * 4 > m_Index.size() * 3)
            bytes += (m_Index.empty() ? 1024 : m_Index.size() * 2) * sizeof(uint64_t);
        return bytes;
    }

    // The codes of the crates' squares and of the keeper's, combined: a push changes it by three
    // codes, which the search does without reading the whole key.
    size_t Hash(const uint16_t* key) const
    {
        uint64_t h = m_pZobrist[m_nCells + key[m_nStride - 1]];
        for (int i = 0; i < m_nStride - 1; i++)
            h ^= m_pZobrist[key[i]];
        return size_t(h);
    }
    // Asks for the index slot of a hash to be read ahead: the index is far larger than the
    // processor's caches, and several lookups waiting together cost about as much as one.
    void Prefetch(size_t hash) const
    {
        if (!m_Index.empty())
            __builtin_prefetch(m_Index.Address(hash & (m_Index.size() - 1)));
    }

    // Asks for a position's record to be read ahead.
    void PrefetchRecord(uint32_t id) const { __builtin_prefetch(Record(id)); }

    // With the slot read, asks for the key that it names, which is most often the one looked for.
    void PrefetchKey(size_t hash) const
    {
        if (m_Index.empty())
            return;
        const uint64_t entry = m_Index[hash & (m_Index.size() - 1)];
        if (entry != NO_ENTRY)
            __builtin_prefetch(Key(uint32_t(entry)));
    }

    // The position's id, or NO_STATE. hash: Hash(key).
    uint32_t Find(const uint16_t* key, size_t hash) const
    {
        if (m_Index.empty())
            return NO_STATE;
        const size_t mask = m_Index.size() - 1;
        const uint32_t tag = uint32_t(hash >> 32);
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const uint64_t entry = m_Index[slot];
            if (entry == NO_ENTRY)
                return NO_STATE;
            const uint32_t id = uint32_t(entry);
            if (uint32_t(entry >> 32) == tag && SameKey(Key(id), key))
                return id;
        }
    }

    // Whether the next Add grows the index: to twice its size, every position hashed anew.
    bool IndexFull() const { return m_bGrowing || (m_nCount + 1) * 4 > m_Index.size() * 3; }
    // The growth of a full index in pieces (a few thousand slots cleared, or a few dozen positions
    // hashed, a piece), for a caller that must not stop for long: call it before the Add until it
    // returns true, with no Find meanwhile. Without a budget, all at once; with one, until its
    // slice is used up (and a piece at least). The index comes out as the Add would make it.
    bool GrowIndex(CSolverBudget* budget)
    {
        if (!m_bGrowing) {
            m_Index.Allocate(m_Index.empty() ? 1024 : m_Index.size() * 2, m_bLargePages);
            m_nCleared = 0;
            m_nHashed = 0;
            m_bGrowing = true;
        }
        const size_t clearPiece = 1 << 15;
        const size_t hashPiece = std::max<size_t>(1, 4096 / (size_t(m_nStride) + 16));
        while (m_nHashed < m_nCount) {
            uint64_t work = 0;
            if (m_nCleared < m_Index.size()) {
                const size_t to = std::min(m_Index.size(), m_nCleared + clearPiece);
                m_Index.Fill(m_nCleared, to, NO_ENTRY);
                work = (to - m_nCleared) / 8;
                m_nCleared = to;
            } else {
                const size_t to = std::min(m_nCount, m_nHashed + hashPiece);
                for (; m_nHashed < to; m_nHashed++)
                    Insert(uint32_t(m_nHashed), Hash(Key(uint32_t(m_nHashed))));
                work = hashPiece * (uint64_t(m_nStride) + 16);
            }
            if (budget) {
                budget->Tick(work);
                if (budget->SliceUp() && m_nHashed < m_nCount)
                    return false;
            }
        }
        if (m_nCleared < m_Index.size())
            m_Index.Fill(m_nCleared, m_Index.size(), NO_ENTRY);  // an empty store
        m_bGrowing = false;
        return true;
    }

    // Frees the store a piece of about piece bytes at a time (blocks, or the index's pages); true
    // once little is left. Nothing else may be asked afterwards.
    bool Release(size_t piece)
    {
        for (size_t freed = 0; !m_Blocks.empty() && freed < piece; freed += LARGE_PAGE)
            m_Blocks.pop_back();
        return m_Blocks.empty() && m_Index.Release(piece, &m_nIndexReleased);
    }

    // Adds a position known to be new. hash: Hash(key).
    uint32_t Add(const uint16_t* key, size_t hash, uint32_t parent, uint32_t cost, int bound)
    {
        if (IndexFull())
            GrowIndex(nullptr);
        uint32_t id = uint32_t(m_nCount);
        if (BlockStart(id)) {
            // On cache lines, so that a record of 32 bytes or less lies on one.
            const size_t bytes = BlockBytes(id);
            void* block = id < m_nSmallIds ? std::aligned_alloc(64, bytes)
                                           : AllocateLarge(bytes, m_bLargePages);
            if (!block)
                throw std::bad_alloc();
            m_Blocks.emplace_back(static_cast<uint16_t*>(block));
            m_nBytes += bytes;
        }
        uint16_t* record = Record(id);
        Set32(record + COST_AT, cost);
        Set32(record + PARENT_AT, parent);
        record[BOUND_AT] = bound < int(UNKNOWN_BOUND) ? uint16_t(bound) : UNKNOWN_BOUND;
        record[FLAGS_AT] = 0;
        std::memcpy(record + KEY_AT, key, m_nStride * sizeof(uint16_t));
        m_nCount++;
        Insert(id, hash);
        return id;
    }

private:
    static const size_t SMALL_BLOCK_BYTES = 256 << 10;
    static const uint32_t SMALL_BLOCKS = 8;
    // A record's 2-byte units: the cost and the parent (two each), the bound, the flags, then
    // the key.
    static const int COST_AT = 0;
    static const int PARENT_AT = 2;
    static const int BOUND_AT = 4;
    static const int FLAGS_AT = 5;
    static const int KEY_AT = 6;
    static uint32_t Get32(const uint16_t* at)
    {
        uint32_t value;
        std::memcpy(&value, at, sizeof(value));
        return value;
    }
    static void Set32(uint16_t* at, uint32_t value) { std::memcpy(at, &value, sizeof(value)); }
    uint16_t* Record(uint32_t id)
    {
        return const_cast<uint16_t*>(static_cast<const CPositionStore*>(this)->Record(id));
    }
    const uint16_t* Record(uint32_t id) const
    {
        if (id < m_nSmallIds)
            return m_Blocks[id >> m_nBlockShift].get() + size_t(id & m_nBlockMask) * m_nRecord;
        const uint32_t at = id - m_nSmallIds;
        const uint32_t block = LargeBlock(at);
        return m_Blocks[SMALL_BLOCKS + block].get() +
               size_t(at - block * m_nLargeRecords) * m_nRecord;
    }
    // at / m_nLargeRecords: the high half of a 128-bit product.
    uint32_t LargeBlock(uint32_t at) const
    {
        __extension__ typedef unsigned __int128 Wide;
        return uint32_t((Wide(at) * m_nLargeReciprocal) >> 64);
    }
    bool BlockStart(uint32_t id) const
    {
        if (id < m_nSmallIds)
            return (id & m_nBlockMask) == 0;
        const uint32_t at = id - m_nSmallIds;
        return at == LargeBlock(at) * m_nLargeRecords;
    }
    // What the block that starts at id allocates.
    size_t BlockBytes(uint32_t id) const
    {
        return id < m_nSmallIds ? (size_t(m_nBlockMask) + 1) * m_nRecord * sizeof(uint16_t)
                                : LARGE_PAGE;
    }
    uint16_t& Flags(uint32_t id) { return Record(id)[FLAGS_AT]; }
    uint16_t Flags(uint32_t id) const { return Record(id)[FLAGS_AT]; }

    bool SameKey(const uint16_t* a, const uint16_t* b) const
    {
        for (int i = 0; i < m_nStride; i++) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
    // An index entry: the upper half of the hash, to pass over most other keys unread, and the id.
    void Insert(uint32_t id, size_t hash)
    {
        const size_t mask = m_Index.size() - 1;
        size_t slot = hash & mask;
        while (m_Index[slot] != NO_ENTRY)
            slot = (slot + 1) & mask;
        m_Index[slot] = (uint64_t(uint32_t(hash >> 32)) << 32) | id;
    }

    int m_nStride;
    int m_nRecord = 0;
    size_t m_nBytes = 0;  // of the blocks
    const uint64_t* m_pZobrist;
    int m_nCells;
    bool m_bLargePages;
    int m_nBlockShift = 0;
    uint32_t m_nBlockMask = 0;
    uint32_t m_nSmallIds = 0;      // positions in the small blocks
    uint32_t m_nLargeRecords = 0;  // positions in each large block
    uint64_t m_nLargeReciprocal = 0;
    size_t m_nCount = 0;
    struct FreeBlock {
        void operator()(uint16_t* block) const { std::free(block); }
    };
    std::vector<std::unique_ptr<uint16_t, FreeBlock>> m_Blocks;
    CSlotTable m_Index;
    // While the index grows: its slots cleared, and the positions hashed into it, so far.
    bool m_bGrowing = false;
    size_t m_nCleared = 0;
    size_t m_nHashed = 0;
    size_t m_nIndexReleased = 0;  // the index's bytes given back by Release
};

// Queue of position ids by integer priority, last in first out within a priority.
class CBucketQueue {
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
        m_nLastPriority = uint32_t(m_nLowest);
        return true;
    }
    size_t Bytes() const { return m_nSize * sizeof(Entry) * 2 + m_Buckets.size() * 24; }
    // Frees the buckets of about piece bytes; true once none is left. Nothing else may be asked
    // afterwards.
    bool Release(size_t piece)
    {
        for (size_t freed = 0; !m_Buckets.empty() && freed < piece; m_Buckets.pop_back())
            freed += m_Buckets.back().capacity() * sizeof(Entry) + 64;
        return m_Buckets.empty();
    }
    uint32_t LastPriority() const { return m_nLastPriority; }
    // The id that Pop gives next unless a lower or equal priority is pushed first; false when the
    // last priority taken has no more.
    bool Next(uint32_t* id) const
    {
        if (m_nLowest >= m_Buckets.size() || m_Buckets[m_nLowest].empty())
            return false;
        *id = m_Buckets[m_nLowest].back().m_nId;
        return true;
    }

private:
    struct Entry {
        uint32_t m_nId;
        uint32_t m_nCost;
    };
    std::vector<std::vector<Entry>> m_Buckets;
    size_t m_nLowest = 0;
    size_t m_nSize = 0;
    uint32_t m_nLastPriority = 0;
};

namespace {
// Shortest walk from from to to around the crates of occupied, appended as move letters.
bool AppendWalk(const SolverGrid& grid, const std::vector<unsigned char>& occupied, int from,
                int to, std::string* out)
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
                steps += LURD_MOVES[k];
        }
    }
    out->append(steps.rbegin(), steps.rend());
    return true;
}

// Writes the pushes of a chain of positions as LURD, walking the keeper between them. The macros
// that the search used, null for none, are found again from each push's direction.
bool WriteSolution(const SolverGrid& grid, const CPositionStore& store,
                   const std::vector<uint32_t>& chain, const CTunnelMacros* tunnels,
                   const CGoalMacros* goals, std::string* out)
{
    // The crates, and the walls with them, kept up push by push: a long solution on a large grid
    // does not lay the grid anew for each push.
    std::vector<unsigned char> occupied(grid.m_nCells, 0);
    std::vector<unsigned char> blocked = grid.m_Wall;
    for (uint16_t c : grid.m_Crates)
        occupied[c] = blocked[c] = 1;
    auto move = [&](int from, int to) {
        occupied[from] = blocked[from] = 0;
        occupied[to] = blocked[to] = 1;
    };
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
        const int pushed = store.Push(chain[s]);
        if (goals && pushed >= 0 && from >= 0 && to >= 0) {
            const int d = grid.m_Dirs[pushed];
            const int line = tunnels ? tunnels->End(blocked.data(), from, pushed) : from + d;
            const CGoalMacros::Macro* macro = goals->Find(blocked.data(), from, pushed, line);
            if (macro && macro->m_nGoal == to) {
                if (!AppendWalk(grid, occupied, keeper, from - d, out))
                    return false;
                out->append(size_t((macro->m_nEntrance - from) / d), LURD_PUSHES[pushed]);
                out->append(macro->m_Moves);
                move(from, to);
                keeper = macro->m_nKeeper;
                continue;
            }
        }
        // One push, or a tunnel macro's pushes in a line.
        int dir = -1, steps = 0;
        for (int k = 0; k < 4 && from >= 0 && to >= 0; k++) {
            const int d = grid.m_Dirs[k];
            int at = from, count = 0;
            while (count < grid.m_nCells && at != to && !grid.m_Wall[at + d]) {
                at += d;
                count++;
            }
            if (at == to && count > 0) {
                dir = k;
                steps = count;
            }
        }
        if (dir < 0 || !AppendWalk(grid, occupied, keeper, from - grid.m_Dirs[dir], out))
            return false;
        out->append(size_t(steps), LURD_PUSHES[dir]);
        move(from, to);
        keeper = to - grid.m_Dirs[dir];
    }
    return true;
}

}  // namespace

CSearch::CSearch(const SolverGrid& grid, const SearchKind& kind)
    : m_Grid(grid), m_Kind(kind), m_nCrates(int(grid.m_Crates.size())), m_pOpen(new CBucketQueue),
      m_pGreedy(new CBucketQueue), m_pAssigner(new CAssigner)
{}

CSearch::~CSearch() {}

uint64_t CSearch::Positions() const { return m_pStore ? m_pStore->Count() : 0; }

std::size_t CSearch::Bytes() const
{
    return (m_pStore ? m_pStore->Bytes() : 0) + m_pOpen->Bytes() + m_pGreedy->Bytes() +
           (m_pDeadlocks ? m_pDeadlocks->Bytes() : 0) +
           (m_pFrozenGoals ? m_pFrozenGoals->Bytes() : 0) +
           (m_pPatterns ? m_pPatterns->Bytes() : 0) +
           (m_BoundCache.capacity() + m_States.capacity() * 2 + m_Children.capacity()) *
               sizeof(uint16_t) +
           m_Zobrist.capacity() * sizeof(uint64_t) + m_Occupied.capacity() * 2 +
           (m_Region.capacity() + m_ChildRegion.capacity() + m_Dist.capacity() +
            m_Queue.capacity()) *
               4;
}

bool CSearch::SetUp(CSolverBudget* budget, ESearchStatus* status)
{
    const SolverGrid& grid = m_Grid;
    const uint64_t cells = uint64_t(grid.m_nCells);
    while (m_eSetUp != SETUP_DONE) {
        if (SliceUp(budget)) {
            *status = SEARCH_RUNNING;
            return false;
        }
        switch (m_eSetUp) {
        case SETUP_CODES: {
            // Fixed codes, so that every run of a search takes the same course.
            m_Zobrist.resize(size_t(2) * grid.m_nCells);
            uint64_t seed = 0x9e3779b97f4a7c15ull;
            for (uint64_t& code : m_Zobrist) {
                uint64_t z = (seed += 0x9e3779b97f4a7c15ull);
                z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
                z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
                code = z ^ (z >> 31);
            }
            m_pStore.reset(new CPositionStore(m_nCrates, m_Zobrist.data(), grid.m_nCells,
                                              m_Kind.m_bLargePages));
            budget->Tick(cells * 2);
            m_eSetUp = SETUP_SCRATCH;
            break;
        }
        case SETUP_SCRATCH: {
            m_Occupied.assign(grid.m_nCells, 0);
            m_Blocked = grid.m_Wall;
            m_Region.assign(grid.m_nCells, 0);
            m_ChildRegion.assign(grid.m_nCells, 0);
            m_Dist.assign(grid.m_nCells, 0);
            m_Queue.assign(grid.m_nCells, 0);
            m_Key.assign(m_nCrates + 1, 0);
            const int batch = std::max(1, std::min(BATCH, 4 * m_nCrates));
            m_Children.assign(size_t(batch) * (m_nCrates + 1), 0);
            m_Pushes.assign(size_t(batch), ChildPush());
            m_Child.assign(m_nCrates + 1, 0);
            uint64_t work = cells * 6 + uint64_t(batch) * (m_nCrates + 1);
            if (m_nCrates <= ASSIGNMENT_MAX_CRATES) {
                m_pAssigner->Init(m_nCrates, int(grid.m_Goals.size()));
                m_BoundCache.assign(size_t(256) * (m_nCrates + 1), DIST_INF);
                const int size = m_pAssigner->StateSize();
                m_NewState.assign(size, 0);
                m_States.assign(size_t(64) * (size + 1), -1);
                work += uint64_t(m_nCrates) * grid.m_Goals.size() + 320 * uint64_t(size + 1);
            }
            budget->Tick(work);
            m_eSetUp = SETUP_DEADLOCKS;
            break;
        }
        case SETUP_DEADLOCKS:
            m_pDeadlocks.reset(new CDeadlocks(grid));
            budget->Tick(cells * 8);
            m_eSetUp = SETUP_TESTS;
            break;
        case SETUP_TESTS:
            m_pFrozenGoals.reset(new CFrozenGoals(grid));
            m_pPiCorrals.reset(new CPiCorrals(grid));
            m_pTunnels.reset(new CTunnelMacros(grid));
            budget->Tick(cells * 8);
            m_eSetUp = SETUP_ROOMS;
            break;
        case SETUP_ROOMS:
            if (m_Kind.m_bGoalMacros && !m_Kind.m_bExactKeeper) {
                if (!m_pGoalMacros)
                    m_pGoalMacros.reset(new CGoalMacros(grid, CGoalMacros::IN_PIECES));
                if (!m_pGoalMacros->Prepare(budget))
                    break;
                // No room with an order, no macro: the pushes need not ask.
                if (!m_pGoalMacros->Any())
                    m_pGoalMacros.reset();
            }
            m_eSetUp = SETUP_ROOT;
            break;
        case SETUP_ROOT:
            m_eSetUp = SETUP_DONE;
            if (!SetUpRoot(budget)) {
                *status = SEARCH_EXHAUSTED;
                return false;
            }
            break;
        case SETUP_DONE: break;
        }
        if (budget->TimeUp()) {
            *status = SEARCH_OUT_OF_TIME;
            return false;
        }
    }
    return true;
}

// The first position, queued with its bound; false when it has none below the ceiling.
bool CSearch::SetUpRoot(CSolverBudget* budget)
{
    const int n = m_nCrates;
    const bool exact = m_Kind.m_bExactKeeper;
    const uint32_t weight = uint32_t(std::max(1, m_Kind.m_nWeight));
    uint16_t* key = m_Key.data();
    std::copy(m_Grid.m_Crates.begin(), m_Grid.m_Crates.end(), key);
    Place(key, 1);
    int startBound = Bound(key);
    key[n] = uint16_t(exact ? m_Grid.m_nStart
                            : Flood(m_Grid.m_nStart, false, &m_Region, &m_nRegionStamp));
    Place(key, 0);
    budget->Tick((n <= ASSIGNMENT_MAX_CRATES ? uint64_t(n) * n * m_Grid.m_Goals.size() : n) +
                 (exact ? 0 : m_nFlooded));
    if (startBound >= COST_INF || uint32_t(startBound) >= m_Kind.m_nCeiling)
        return false;
    uint32_t root = m_pStore->Add(key, m_pStore->Hash(key), NO_STATE, 0, startBound);
    budget->CountPosition();
    Queue(weight * uint32_t(startBound), startBound, root, 0);
    return true;
}

bool CSearch::Release(std::size_t piece)
{
    if (m_pStore && !m_pStore->Release(piece))
        return false;
    if (!m_pOpen->Release(piece) || !m_pGreedy->Release(piece))
        return false;
    if (m_pFrozenGoals && !m_pFrozenGoals->Release(piece))
        return false;
    if (!ReleasePages(m_States.data(), m_States.capacity() * sizeof(int), piece, &m_nReleased))
        return false;
    return ReleasePages(m_BoundCache.data(), m_BoundCache.capacity() * sizeof(uint16_t), piece,
                        &m_nCacheReleased);
}

bool CSearch::Solved(const uint16_t* key) const
{
    for (int i = 0; i < m_nCrates; i++) {
        if (!m_Grid.m_Goal[key[i]])
            return false;
    }
    return true;
}

void CSearch::Place(const uint16_t* key, int value)
{
    for (int i = 0; i < m_nCrates; i++)
        m_Occupied[key[i]] = m_Blocked[key[i]] = (unsigned char)value;
}

// The bound depends on the crates alone, which many positions share with a keeper elsewhere: the
// last ones worked out are kept, a slot for each hash of the crates. The slot's bound is DIST_INF
// when it holds other crates.
size_t CSearch::CrateHash(const uint16_t* key) const
{
    uint64_t h = 0;
    for (int i = 0; i < m_nCrates; i++)
        h ^= m_Zobrist[key[i]];
    return size_t(h);
}

uint16_t* CSearch::BoundSlot(const uint16_t* key, size_t h)
{
    const int n = m_nCrates;
    // It grows with the positions stored, to stay small beside them.
    const size_t slots = m_BoundCache.size() / (n + 1);
    if (slots < BOUND_CACHE_SLOTS && m_pStore->Count() > slots * 8)
        m_BoundCache.assign(slots * 2 * (n + 1), DIST_INF);
    uint16_t* slot = &m_BoundCache[(h & (m_BoundCache.size() / (n + 1) - 1)) * (n + 1)];
    if (!std::equal(key, key + n, slot))
        slot[n] = DIST_INF;
    return slot;
}

int CSearch::Bound(const uint16_t* key)
{
    if (m_nCrates <= ASSIGNMENT_MAX_CRATES) {
        const int n = m_nCrates;
        uint16_t* slot = BoundSlot(key, CrateHash(key));
        if (std::equal(key, key + n, slot) && slot[n] != DIST_INF)
            return slot[n] == DIST_INF - 1 ? COST_INF : slot[n];
        const int bound = m_pAssigner->Solve(m_Grid, key);
        std::copy(key, key + n, slot);
        slot[n] = bound >= DIST_INF - 1 ? DIST_INF - 1 : uint16_t(bound);
        return bound >= DIST_INF - 1 ? COST_INF : bound;
    }
    int total = 0;
    for (int i = 0; i < m_nCrates; i++) {
        const uint16_t d = m_Grid.m_NearestGoal[key[i]];
        if (d == DIST_INF)
            return COST_INF;
        total += d;
    }
    return total;
}

int CSearch::Flood(int from, bool distances, std::vector<uint32_t>* marks, uint32_t* stamp)
{
    if (++*stamp == 0) {
        std::fill(marks->begin(), marks->end(), 0);
        *stamp = 1;
    }
    // The hottest loop of the search: raw arrays, which do not overlap.
    uint32_t* __restrict seen = marks->data();
    const unsigned char* __restrict blocked = m_Blocked.data();
    uint32_t* __restrict dist = m_Dist.data();
    int* __restrict queue = m_Queue.data();
    const int dirs[4] = {m_Grid.m_Dirs[0], m_Grid.m_Dirs[1], m_Grid.m_Dirs[2], m_Grid.m_Dirs[3]};
    const uint32_t mark = *stamp;
    int head = 0, tail = 0, lowest = from;
    seen[from] = mark;
    dist[from] = 0;
    queue[tail++] = from;
    while (head < tail) {
        const int c = queue[head++];
        const uint32_t next = dist[c] + 1;
        for (int d : dirs) {
            const int n = c + d;
            if (blocked[n] || seen[n] == mark)
                continue;
            seen[n] = mark;
            if (distances)
                dist[n] = next;
            lowest = std::min(lowest, n);
            queue[tail++] = n;
        }
    }
    m_nFlooded = tail;
    return lowest;
}

ESearchStatus CSearch::Run(CSolverBudget* budget, uint64_t slice)
{
    m_nRunStart = budget->SliceWork();
    ESearchStatus status = SEARCH_RUNNING;
    if (m_eSetUp != SETUP_DONE && !SetUp(budget, &status))
        return status;
    if (m_nSolved != NO_STATE)
        return SEARCH_SOLVED;
    const uint64_t stopAt = m_pStore->Count() + slice;
    for (;;) {
        if (!m_Expansion.m_bOpen && !Open(budget, stopAt, &status))
            return status;
        if (!Expand(budget, &status))
            return status;
    }
}

bool CSearch::Open(CSolverBudget* budget, uint64_t stopAt, ESearchStatus* status)
{
    const int n = m_nCrates;
    const bool exact = m_Kind.m_bExactKeeper;
    uint16_t* key = m_Key.data();
    uint32_t id = 0, cost = 0;
    CBucketQueue* from = nullptr;
    while (Take(&id, &cost, &from)) {
        if (m_pStore->Closed(id) || cost != m_pStore->Cost(id))
            continue;
        const uint16_t* stored = m_pStore->Key(id);
        std::copy(stored, stored + n + 1, key);
        if (Solved(key)) {
            m_pStore->Close(id);
            m_nSolved = id;
            *status = SEARCH_SOLVED;
            return false;
        }
        m_Expansion.m_nId = id;
        m_Expansion.m_nCost = cost;
        m_Expansion.m_pFrom = from;
        budget->NoteBytes(Bytes());
        *status = SEARCH_RUNNING;
        if (budget->TimeUp())
            *status = SEARCH_OUT_OF_TIME;
        else if (budget->PositionsUp())
            *status = SEARCH_OUT_OF_POSITIONS;
        else if (budget->MemoryUp(Bytes()))
            *status = SEARCH_OUT_OF_MEMORY;
        else if (m_pStore->Count() < stopAt && !SliceUp(budget))
            *status = SEARCH_SOLVED;  // none of them: the position is opened
        if (*status != SEARCH_SOLVED) {
            Interrupt(*status);
            return false;
        }
        // The corral test of the first position after the root needs the deadlock windows: they
        // are proven now, in pieces, the position put back meanwhile. A search that ends sooner
        // never needs them.
        if (m_Kind.m_bCorrals && !m_pDeadlocks->WindowsReady() &&
            m_pStore->Parent(id) != NO_STATE && !m_pDeadlocks->PrepareWindows(budget)) {
            *status = Interrupt(budget->TimeUp() ? SEARCH_OUT_OF_TIME : SEARCH_RUNNING);
            return false;
        }
        m_pStore->Close(id);
        // The position taken next, most often, when no child comes before it: its record is
        // read while this one is expanded.
        uint32_t next = 0;
        const int turn = m_Kind.m_nGreedyTurn;
        const bool greedyNext = turn > 0 && (m_nTaken + 1) % uint64_t(turn) == 0;
        if ((greedyNext ? m_pGreedy : m_pOpen)->Next(&next))
            m_pStore->PrefetchRecord(next);

        Place(key, 1);
        m_nRegionLowest = Flood(key[n], exact, &m_Region, &m_nRegionStamp);
        budget->Tick(uint64_t(n) + 16 + m_nFlooded);
        if (m_Kind.m_bCorrals && CorralDead(id, key, budget)) {
            Place(key, 0);
            m_pStore->SetDead(id);
            continue;
        }
        const CPatternDeadlocks::EStudy study =
            m_pPatterns ? StudyPatterns(id, key, budget) : CPatternDeadlocks::STUDY_LIVE;
        if (study != CPatternDeadlocks::STUDY_LIVE) {
            Place(key, 0);
            if (study == CPatternDeadlocks::STUDY_DEAD) {
                m_pStore->SetDead(id);
                continue;
            }
            *status = Interrupt(budget->TimeUp() ? SEARCH_OUT_OF_TIME : SEARCH_RUNNING);
            return false;
        }
        const bool piCorral =
            m_Kind.m_bPiCorrals &&
            m_pPiCorrals->Find(m_Occupied.data(), m_Region.data(), m_nRegionStamp, key, n);
        if (m_Kind.m_bPiCorrals)
            budget->Tick(uint64_t(n) * 4);
        m_Expansion.m_bOpen = true;
        m_Expansion.m_bPiCorral = piCorral;
        m_Expansion.m_nCrateHash = CrateHash(key);
        m_Expansion.m_nCrate = 0;
        m_Expansion.m_nDir = 0;
        m_Expansion.m_nMade = 0;
        m_Expansion.m_nWeighed = 0;
        m_Expansion.m_bMaking = true;
        m_Expansion.m_bAdding = false;
        m_nParentBound = -1;
        m_nExpanding = id;
        return true;
    }
    *status = SEARCH_EXHAUSTED;
    return false;
}

ESearchStatus CSearch::Interrupt(ESearchStatus status)
{
    if (m_Expansion.m_bOpen)
        Place(m_Key.data(), 0);
    m_Expansion.m_bOpen = false;
    m_pStore->Reopen(m_Expansion.m_nId);
    m_Expansion.m_pFrom->Push(m_Expansion.m_pFrom->LastPriority(), m_Expansion.m_nId,
                              m_Expansion.m_nCost);
    m_nTaken--;  // it is taken again in the same turn
    return status;
}

bool CSearch::Expand(CSolverBudget* budget, ESearchStatus* status)
{
    for (;;) {
        if (m_Expansion.m_bMaking && !MakeChildren(budget)) {
            *status = SEARCH_RUNNING;
            return false;
        }
        for (; m_Expansion.m_nWeighed < m_Expansion.m_nMade; m_Expansion.m_nWeighed++) {
            if (SliceUp(budget)) {
                *status = SEARCH_RUNNING;
                return false;
            }
            if (!Weigh(budget, m_Expansion.m_nWeighed, status))
                return false;
        }
        if (m_Expansion.m_nCrate == m_nCrates)
            break;
        m_Expansion.m_nMade = 0;
        m_Expansion.m_nWeighed = 0;
        m_Expansion.m_bMaking = true;
    }
    Place(m_Key.data(), 0);
    m_Expansion.m_bOpen = false;
    return true;
}

// The pushes from the open position, each child's key made and its index slot asked for first,
// then each looked up and weighed (Weigh).
bool CSearch::MakeChildren(CSolverBudget* budget)
{
    Expansion& open = m_Expansion;
    const int n = m_nCrates;
    const int stride = n + 1;
    const bool exact = m_Kind.m_bExactKeeper;
    const int batch = int(m_Pushes.size());
    const uint16_t* key = m_Key.data();
    const uint32_t stamp = m_nRegionStamp;
    for (; open.m_nCrate < n && open.m_nMade < batch; open.m_nCrate++, open.m_nDir = 0) {
        const int i = open.m_nCrate;
        const int c = key[i];
        if (open.m_bPiCorral && !m_pPiCorrals->Chosen(c))
            continue;
        for (; open.m_nDir < 4; open.m_nDir++) {
            const int dir = open.m_nDir;
            const int d = m_Grid.m_Dirs[dir];
            const int k = c - d;
            if (m_Region[k] != stamp || m_Blocked[c + d] || m_Grid.m_Dead[c + d])
                continue;
            if (open.m_nMade == batch)
                break;
            if (SliceUp(budget))
                return false;
            int to = m_Kind.m_bTunnelMacros ? m_pTunnels->End(m_Blocked.data(), c, dir) : c + d;
            const CGoalMacros::Macro* macro =
                m_pGoalMacros ? m_pGoalMacros->Find(m_Blocked.data(), c, dir, to) : nullptr;
            if (macro)
                to = macro->m_nGoal;
            const int pushes = open.m_nMade;
            // The crate set after the push, kept sorted.
            uint16_t* made = &m_Children[size_t(pushes) * stride];
            int j = 0;
            for (int s = 0; s < n; s++) {
                if (s != i)
                    made[j++] = key[s];
            }
            int at = n - 1;
            while (at > 0 && made[at - 1] > to) {
                made[at] = made[at - 1];
                at--;
            }
            made[at] = uint16_t(to);
            m_Pushes[pushes].m_nAt = at;
            if (!exact) {
                m_Blocked[c] = 0;
                m_Blocked[to] = 1;
                made[n] = uint16_t(Flood(c, false, &m_ChildRegion, &m_nChildStamp));
                m_Blocked[to] = 0;
                m_Blocked[c] = 1;
            } else {
                made[n] = uint16_t(to - d);
            }
            ChildPush& push = m_Pushes[open.m_nMade++];
            push.m_nCrate = i;
            push.m_nDir = dir;
            push.m_nFrom = c;
            push.m_nTo = to;
            push.m_nWalk = exact ? m_Dist[k] : 0;
            push.m_nSteps = 1;
            if (macro) {
                push.m_nSteps = uint32_t((macro->m_nEntrance - c) / d + macro->m_nPushes);
                m_nGoalMacros++;
            } else if (to != c + d) {
                push.m_nSteps = uint32_t((to - c) / d);
                m_nMacroPushes += push.m_nSteps - 1;
            }
            push.m_nCrateHash = open.m_nCrateHash ^ m_Zobrist[c] ^ m_Zobrist[to];
            push.m_nHash = push.m_nCrateHash ^ m_Zobrist[m_Grid.m_nCells + made[n]];
            m_pStore->Prefetch(push.m_nHash);
            if (!m_BoundCache.empty()) {
                __builtin_prefetch(
                    &m_BoundCache[(push.m_nCrateHash & (m_BoundCache.size() / stride - 1)) *
                                  stride]);
            }
            budget->Tick(uint64_t(n) + 8 + (exact ? 0 : m_nFlooded));
        }
        if (open.m_nDir < 4)
            break;  // the batch is full before this crate's pushes are all made
    }
    for (int p = 0; p < open.m_nMade; p++)
        m_pStore->PrefetchKey(m_Pushes[p].m_nHash);
    open.m_bMaking = false;
    return true;
}

bool CSearch::Weigh(CSolverBudget* budget, int p, ESearchStatus* status)
{
    const int n = m_nCrates;
    const int stride = n + 1;
    const bool exact = m_Kind.m_bExactKeeper;
    const uint32_t weight = uint32_t(std::max(1, m_Kind.m_nWeight));
    const uint16_t* key = m_Key.data();
    uint16_t* child = m_Child.data();
    const uint32_t id = m_Expansion.m_nId;
    const uint32_t cost = m_Expansion.m_nCost;
    // Work of one push tried: the child's key built, sorted and hashed.
    const uint64_t pushWork = uint64_t(n) + 8;
    const uint64_t boundWork =
        n <= ASSIGNMENT_MAX_CRATES ? uint64_t(n) * n * m_Grid.m_Goals.size() / 4 + n : n;
    const ChildPush& push = m_Pushes[p];
    const int c = push.m_nFrom, to = push.m_nTo;
    if (m_Expansion.m_bAdding)
        return Add(budget, push, status);
    std::copy(&m_Children[size_t(p) * stride], &m_Children[size_t(p + 1) * stride], child);
    if (budget->Tick(pushWork)) {
        *status = Interrupt(SEARCH_OUT_OF_TIME);
        return false;
    }
    const uint32_t childCost = cost + push.m_nWalk + push.m_nSteps;

    m_Occupied[c] = 0;
    m_Occupied[to] = 1;
    uint32_t known = m_pStore->Find(child, push.m_nHash);
    // Only the freeze tests and the patterns here: the corral test, dearer, waits until the
    // position is taken, which many positions above the ceiling of the proof never are.
    const bool dead =
        known == NO_STATE &&
        (m_pDeadlocks->FreezeDeadlock(m_Occupied.data(), to) || m_pFrozenGoals->Dead(child, n) ||
         (m_pPatterns && m_pPatterns->DeadAfterPush(m_Occupied.data(), to, child[n])));
    m_Occupied[to] = 0;
    m_Occupied[c] = 1;

    if (known != NO_STATE) {
        // A* never finds a cheaper way to a position it has taken; a weighted search can, and
        // takes the position again.
        if (exact && (weight > 1 || !m_pStore->Closed(known)) && !m_pStore->Dead(known) &&
            childCost < m_pStore->Cost(known)) {
            const uint16_t kept = m_pStore->Bound(known);
            int bound = kept;
            if (kept == UNKNOWN_BOUND) {
                bound = Bound(child);
                budget->Tick(boundWork);
            }
            m_pStore->SetCost(known, childCost, id);
            m_pStore->SetPush(known, push.m_nDir);
            m_pStore->Reopen(known);
            Queue(childCost + weight * uint32_t(bound), bound, known, childCost);
        }
        return true;
    }
    if (dead)
        return true;
    m_bStateMade = false;
    int bound = ChildBound(key, push, child);
    budget->Tick(boundWork);
    if (m_pPatterns && m_Kind.m_bPenalties && bound < COST_INF) {
        m_Occupied[c] = 0;
        m_Occupied[to] = 1;
        bound += m_pPatterns->Penalty(m_Occupied.data(), child, n, child[n]);
        m_Occupied[to] = 0;
        m_Occupied[c] = 1;
        budget->Tick(uint64_t(n));
    }
    if (bound >= COST_INF || childCost + uint32_t(bound) >= m_Kind.m_nCeiling)
        return true;
    if (budget->MemoryUp(Bytes() + m_pStore->GrowthBytes())) {
        *status = Interrupt(SEARCH_OUT_OF_MEMORY);
        return false;
    }
    m_Expansion.m_bAdding = true;
    m_Expansion.m_nChildCost = childCost;
    m_Expansion.m_nBound = bound;
    return Add(budget, push, status);
}

// Stores the child being weighed (m_Child) with the cost and bound in m_Expansion, the index grown
// first when it is full; false with *status when the slice ends first (the next Weigh goes on)
// or a budget is spent.
bool CSearch::Add(CSolverBudget* budget, const ChildPush& push, ESearchStatus* status)
{
    if (m_pStore->IndexFull() && !m_pStore->GrowIndex(budget)) {
        *status = SEARCH_RUNNING;
        return false;
    }
    m_Expansion.m_bAdding = false;
    const uint32_t weight = uint32_t(std::max(1, m_Kind.m_nWeight));
    const uint32_t childCost = m_Expansion.m_nChildCost;
    const int bound = m_Expansion.m_nBound;
    uint32_t added =
        m_pStore->Add(m_Child.data(), push.m_nHash, m_Expansion.m_nId, childCost, bound);
    m_pStore->SetPush(added, push.m_nDir);
    if (m_bStateMade) {
        const int size = m_pAssigner->StateSize();
        int* saved = StateSlot(added, true);
        std::copy(m_NewState.begin(), m_NewState.end(), saved);
        saved[size] = int(added);
    }
    budget->CountPosition();
    Queue(childCost + weight * uint32_t(bound), bound, added, childCost);
    budget->NoteBytes(Bytes());
    if (budget->PositionsUp()) {
        *status = Interrupt(SEARCH_OUT_OF_POSITIONS);
        return false;
    }
    return true;
}

bool CSearch::Take(uint32_t* id, uint32_t* cost, CBucketQueue** from)
{
    const int turn = m_Kind.m_nGreedyTurn;
    const bool greedy = turn > 0 && ++m_nTaken % uint64_t(turn) == 0;
    // When the queue whose turn it is is empty, the other's positions are all that are left.
    CBucketQueue* first = greedy ? m_pGreedy.get() : m_pOpen.get();
    CBucketQueue* second = greedy ? m_pOpen.get() : m_pGreedy.get();
    *from = first;
    if (first->Pop(id, cost))
        return true;
    *from = second;
    return second->Pop(id, cost);
}

void CSearch::Queue(uint32_t priority, int bound, uint32_t id, uint32_t cost)
{
    m_pOpen->Push(priority, id, cost);
    if (m_Kind.m_nGreedyTurn > 0)
        m_pGreedy->Push(uint32_t(bound), id, cost);
}

// A child differs from the position expanded by one crate: its bound starts from the
// parent's assignment (see CAssigner::SolveMoved), unless the crate set's bound is cached.
int CSearch::ChildBound(const uint16_t* key, const ChildPush& push, const uint16_t* child)
{
    if (m_nCrates > ASSIGNMENT_MAX_CRATES)
        return Bound(child);
    uint16_t* slot = BoundSlot(child, push.m_nCrateHash);
    if (slot[m_nCrates] != DIST_INF)
        return slot[m_nCrates] == DIST_INF - 1 ? COST_INF : slot[m_nCrates];

    const int size = m_pAssigner->StateSize();
    if (m_nParentBound < 0) {
        // The state of the assignment of a position added lately, which the search, last in
        // first out, often takes next, is kept: then it need not be solved anew.
        const int* saved = StateSlot(m_nExpanding, false);
        if (uint32_t(saved[size]) == m_nExpanding) {
            m_pAssigner->LoadBase(m_Grid, key, saved);
            m_nParentBound = 0;  // finite: the position was kept with its bound
        } else {
            m_nParentBound = m_pAssigner->Solve(m_Grid, key);
            m_pAssigner->KeepBase();
        }
    }
    int bound = m_nParentBound >= COST_INF
                    ? COST_INF
                    : m_pAssigner->SolveMoved(m_Grid, push.m_nCrate, push.m_nTo);
    m_bStateMade = bound >= 0 && bound < COST_INF;
    if (m_bStateMade)
        m_pAssigner->SaveMoved(push.m_nCrate, push.m_nAt, m_NewState.data());
    if (bound < 0)
        bound = m_pAssigner->Solve(m_Grid, child);
    std::copy(child, child + m_nCrates, slot);
    slot[m_nCrates] = bound >= DIST_INF - 1 ? DIST_INF - 1 : uint16_t(bound);
    return bound >= DIST_INF - 1 ? COST_INF : bound;
}

int* CSearch::StateSlot(uint32_t id, bool grow)
{
    const size_t stride = size_t(m_pAssigner->StateSize()) + 1;
    size_t slots = m_States.size() / stride;
    // It grows with the positions stored, to stay small beside them.
    if (grow && slots < STATE_SLOTS && m_pStore->Count() > slots * 16) {
        slots *= 2;
        m_States.assign(slots * stride, -1);
    }
    return &m_States[(id & (slots - 1)) * stride];
}

bool CSearch::CorralDead(uint32_t id, const uint16_t* key, CSolverBudget* budget)
{
    int from = -1;
    const int to = Pushed(id, key, &from);
    budget->Tick(uint64_t(m_nCrates));
    if (from < 0 || to < 0)
        return false;
    return m_pDeadlocks->CorralDeadlock(m_Occupied.data(), from, to, budget, m_Region.data(),
                                        m_nRegionStamp, m_nRegionLowest);
}

int CSearch::Pushed(uint32_t id, const uint16_t* key, int* from)
{
    *from = -1;
    const uint32_t parent = m_pStore->Parent(id);
    if (parent == NO_STATE)
        return -1;
    const int dir = m_pStore->Push(id);
    if (m_Kind.m_bExactKeeper && dir >= 0) {
        // The keeper stands where the crate was.
        *from = key[m_nCrates];
        return key[m_nCrates] + m_Grid.m_Dirs[dir];
    }
    // The crate square new in key, and the one it left (where the keeper stood after the push,
    // in his area either way).
    const uint16_t* before = m_pStore->Key(parent);
    int to = -1;
    for (int i = 0, j = 0; i < m_nCrates || j < m_nCrates;) {
        if (j >= m_nCrates || (i < m_nCrates && key[i] < before[j])) {
            to = key[i++];
        } else if (i >= m_nCrates || before[j] < key[i]) {
            *from = before[j++];
        } else {
            i++;
            j++;
        }
    }
    return to;
}

void CSearch::UsePatterns(CPatternDeadlocks* patterns)
{
    m_pPatterns = patterns;
    if (patterns) {
        patterns->BeginSearch(m_Kind.m_bExactKeeper && m_Kind.m_nWeight == 1
                                  ? CPatternDeadlocks::PROOF_WORK_PER_POSITION
                                  : CPatternDeadlocks::FAST_WORK_PER_POSITION);
    }
}

CPatternDeadlocks::EStudy CSearch::StudyPatterns(uint32_t id, const uint16_t* key,
                                                 CSolverBudget* budget)
{
    const int n = m_nCrates;
    budget->Tick(uint64_t(n));
    if (m_pPatterns->Dead(m_Occupied.data(), key, n, key[n]))
        return CPatternDeadlocks::STUDY_DEAD;
    int from = -1;
    const int to = Pushed(id, key, &from);
    if (to < 0)
        return CPatternDeadlocks::STUDY_LIVE;
    m_pPatterns->Earn(m_pStore->Count());
    return m_pPatterns->Study(id, m_Occupied.data(), key, n, key[n], to, budget);
}

bool CSearch::Solution(std::string* lurd) const
{
    if (m_nSolved == NO_STATE)
        return false;
    std::vector<uint32_t> chain;
    for (uint32_t s = m_nSolved; s != NO_STATE; s = m_pStore->Parent(s))
        chain.push_back(s);
    std::reverse(chain.begin(), chain.end());
    lurd->clear();
    return WriteSolution(m_Grid, *m_pStore, chain,
                         m_Kind.m_bTunnelMacros ? m_pTunnels.get() : nullptr, m_pGoalMacros.get(),
                         lurd);
}

// Positions that cannot be solved, recognised after a push: crates frozen off a goal, small windows
// of crates proven dead (solver/DeadlockTable.h), and corrals whose crates can neither be brought
// home nor opened up.
//
// Every test here is sound for any search: it prunes only positions from which no solution exists
// at all, so a search that uses it still finds the fewest moves.
#pragma once
#include "solver/DeadlockTable.h"
#include "solver/Grid.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDeadlocks {
public:
    explicit CDeadlocks(const SolverGrid& grid);
    ~CDeadlocks();
    CDeadlocks(const CDeadlocks&) = delete;
    CDeadlocks& operator=(const CDeadlocks&) = delete;

    // A crate at square p (occupied[p] set) that can move on neither axis, and with it every crate
    // that blocks it, while one of them stands off a goal. Crates that cannot move never will.
    bool FreezeDeadlock(const unsigned char* occupied, int p);
    // After FreezeDeadlock returned true: the frozen crates it found (on goals and off them); after
    // WindowDeadlock, the crates of the dead window.
    const std::vector<int>& FrozenCrates() const { return m_Chain; }

    // The crate at square p (occupied[p] set) was just pushed, so that the keeper stands on a
    // free square beside it: true when a 3 by 3 window around it holds crates proven never to get
    // out of it or onto its goals (CDeadlockWindows), none of them frozen (frozen crates are
    // FreezeDeadlock's). The windows are proven by PrepareWindows, or what is left of them on the
    // first call, for the level's walls, goals and dead squares.
    bool WindowDeadlock(const unsigned char* occupied, int p);
    // Proves the level's windows in pieces (a set of crates of one window a piece) until done
    // (true), or until the budget's slice is used up or its time spent (false: call again);
    // without a budget, all at once. Nothing else may be asked until it is done, but
    // FreezeDeadlock.
    bool PrepareWindows(CSolverBudget* budget);
    bool WindowsReady() const { return m_bWindowsReady; }

    // The deadlock windows around square p (the crate just pushed), looked up here rather than
    // when the position is stored, as most positions stored are never taken; then the corrals
    // beside p: areas of floor that the keeper at keeper cannot reach. For each, a small search
    // plays the crates around it alone (every other crate taken away, which only makes things
    // easier) and succeeds when the keeper gets into the corral or all those crates stand on
    // goals. A search that runs out of positions without
    // success proves a deadlock: any solution of the whole position would, with the other crates
    // left out, be a success of that search. A search that reaches its position limit proves
    // nothing, and the corral passes.
    // area, when given, holds the keeper's area already flooded: the squares stamped areaStamp,
    // the smallest of them areaLowest.
    bool CorralDeadlock(const unsigned char* occupied, int keeper, int p, CSolverBudget* budget,
                        const uint32_t* area = nullptr, uint32_t areaStamp = 0,
                        int areaLowest = -1);

    // Positions of one corral search, at most.
    static const int CORRAL_POSITIONS = 96;

    uint64_t m_nWindowDeadlocks = 0;  // positions found dead by a window, not frozen
    uint64_t m_nCorralSearches = 0;
    uint64_t m_nCorralDeadlocks = 0;
    uint64_t m_nCacheHits = 0;  // corral searches answered from the cache

    std::size_t Bytes() const
    {
        return m_Cache.capacity() * sizeof(uint16_t) + m_WindowFirst.capacity() * sizeof(uint32_t) +
               m_WindowEntries.capacity() * sizeof(WindowEntry) +
               m_WindowSets.capacity() * sizeof(uint64_t);
    }

private:
    struct WindowProgress;
    uint64_t StartWindow();
    uint64_t TryWindowPick();
    uint32_t WindowBase(int anchor, uint32_t* goals) const;
    bool NoCorralNear(const unsigned char* occupied, int keeper, int p) const;
    bool Frozen(const unsigned char* occupied, int p, std::vector<int>* chain);
    bool BlockedOnAxis(const unsigned char* occupied, int p, int d, std::vector<int>* chain);
    // Floods the squares free of walls and of occupied from "from", stamping them into seen with
    // stamp; returns the number of squares and the smallest in *lowest.
    int Flood(const unsigned char* occupied, int from, std::vector<uint32_t>* seen, uint32_t stamp,
              int* lowest);
    // corralLowest: the corral's smallest square.
    bool CorralSearch(int corralLowest, CSolverBudget* budget);
    bool CorralSearchFrom(uint32_t corralStamp, CSolverBudget* budget);
    uint32_t NextStamp(std::vector<uint32_t>* seen, uint32_t* stamp);

    const SolverGrid& m_Grid;
    // The dead windows of the level that the freeze test misses, made on first use: per window
    // and crate of it just pushed, the sets of the window's crates (a bit each, by cell) proven
    // dead and not frozen. A square's entries are those of the windows it lies in.
    static constexpr int NEED = 3;
    struct WindowEntry {
        int m_nAnchor;     // the window's top left square
        uint32_t m_nSet;   // the crate sets, from m_WindowSets[m_nSet]
        int m_Need[NEED];  // squares that hold a crate in every set
    };
    static constexpr uint32_t NO_WINDOW = UINT32_MAX;
    static constexpr int SET_WORDS = (1 << CDeadlockWindows::CELLS) / 64;
    // Windows proven per level, at most: a large open level is not worth more.
    static constexpr int WINDOW_PROOFS = 1 << 16;
    bool m_bWindowsReady = false;
    std::unique_ptr<WindowProgress> m_pWindows;  // while the windows are being proven
    std::vector<uint32_t> m_WindowFirst;  // per square: m_WindowEntries[first[p], first[p + 1])
    std::vector<WindowEntry> m_WindowEntries;
    std::vector<uint64_t> m_WindowSets;
    std::vector<unsigned char> m_WindowCrates;  // the crates of the window being proven
    std::vector<unsigned char> m_TempWall;  // the walls, and the crates being examined by Frozen
    // Per square: the directions (bits by m_Grid.m_Dirs) to squares that are not walls; none for
    // a wall, which the floods never reach.
    std::vector<uint8_t> m_Open;
    std::vector<int> m_Chain;
    std::vector<int> m_Queue;
    std::vector<uint32_t> m_Keeper;  // stamps of the keeper's area
    uint32_t m_nKeeperStamp = 0;
    std::vector<uint32_t> m_Corral;  // stamps of the corral being examined
    uint32_t m_nCorralStamp = 0;
    int m_nKeeperSquare = 0;
    int m_nAreaLowest = -1;           // the smallest square of the keeper's area, when known
    std::vector<uint32_t> m_Scratch;  // stamps of the keeper's areas inside a corral search
    uint32_t m_nScratchStamp = 0;
    std::vector<uint32_t> m_Child;  // and of his area after one push there
    uint32_t m_nChildStamp = 0;
    // The corral search: its crates (the corral's), the occupancy they make, the positions seen.
    std::vector<uint16_t> m_SubCrates;
    std::vector<uint16_t> m_Gathered;  // the corral's crates, as its flood meets them
    std::vector<unsigned char> m_SubOccupied;
    std::vector<uint16_t> m_SubKeys;  // (crates..., keeper area's smallest square) per position
    std::vector<uint16_t> m_SubStart, m_SubKey, m_SubChild;  // a search's first crates, a key
    // The positions of the search by hash, in slots of its generation.
    static const int SLOTS = 512;  // a power of two above CORRAL_POSITIONS
    int m_Slots[SLOTS] = {};
    uint32_t m_SlotGeneration[SLOTS] = {};
    uint32_t m_nSlotGeneration = 0;
    // Answers of corral searches of up to CACHE_CRATES crates, one a slot: (crates + 1, crates...,
    // keeper area's smallest square, corral's smallest square, zeros..., answer).
    static const int CACHE_CRATES = 12;
    static const int CACHE_STRIDE = CACHE_CRATES + 4;
    // 2 MB, made on the first corral search: a long proof meets the same corrals again and again,
    // and a smaller table loses answers that it then searches anew.
    static const int CACHE_SLOTS = 1 << 16;
    std::vector<uint16_t> m_Cache;
};

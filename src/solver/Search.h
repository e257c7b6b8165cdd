// One search over the positions of a puzzle, resumable: Run stores a given number of positions at
// most and returns, and the next Run goes on where it stopped.
#pragma once
#include "solver/Corrals.h"
#include "solver/Deadlock.h"
#include "solver/FrozenGoals.h"
#include "solver/Macros.h"
#include "solver/Grid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum ESearchStatus {
    SEARCH_RUNNING,  // the slice of positions was used up; call Run again
    SEARCH_SOLVED,
    SEARCH_EXHAUSTED,  // no position left below the bound
    SEARCH_OUT_OF_TIME,
    SEARCH_OUT_OF_POSITIONS,
    SEARCH_OUT_OF_MEMORY,
};

struct SearchKind {
    // The keeper's exact square is part of a position and costs are moves (a push costs the walk
    // to it plus one); otherwise the keeper's area is, and costs are pushes.
    bool m_bExactKeeper = true;
    // Positions are taken by cost + m_nWeight * bound. Exact keeper and weight 1: A*, whose first
    // solution has the fewest moves.
    int m_nWeight = 1;
    // Positions whose cost + bound reach this are not kept: with exact keeper, only solutions
    // with fewer moves are looked for.
    uint32_t m_nCeiling = UINT32_MAX;
    bool m_bCorrals = true;  // test corral deadlocks on each position taken
    // Expand only the pushes of a PI-corral's crates where a position has one (see Corrals.h):
    // sound for finding a solution, or proving there is none, but not for the fewest moves.
    bool m_bPiCorrals = false;
    // A crate pushed into a tunnel goes on to its end in one step (see Macros.h).
    bool m_bTunnelMacros = false;
    // Every m_nGreedyTurn-th position taken comes from a second queue over the same positions,
    // ordered by bound alone (the latest added first among equals): greedy dives towards solved
    // positions where the weighted order spreads over a wide plateau. Each position is still
    // stored and expanded once, so the search is exhausted only when it has taken every one, as
    // without. Not for the fewest moves. 0: one queue.
    int m_nGreedyTurn = 0;
    // A crate pushed into a goal room goes on to the room's next goal in one step (see Macros.h):
    // with the keeper's area only (the flag is not taken with the exact keeper). A search with them
    // that finds no solution proves nothing when one fired (GoalMacros).
    bool m_bGoalMacros = false;
};

class CPositionStore;
class CBucketQueue;
class CAssigner;

class CSearch {
public:
    CSearch(const SolverGrid& grid, const SearchKind& kind);
    ~CSearch();
    CSearch(const CSearch&) = delete;
    CSearch& operator=(const CSearch&) = delete;

    // Goes on searching until it ends, a budget is spent or slice more positions are stored.
    ESearchStatus Run(CSolverBudget* budget, uint64_t slice);
    // The solution found, in LURD; false if none (or it cannot be written, which would be a fault).
    bool Solution(std::string* lurd) const;
    uint64_t Positions() const;
    std::size_t Bytes() const;
    const CDeadlocks& Deadlocks() const { return m_Deadlocks; }
    const CFrozenGoals& FrozenGoals() const { return m_FrozenGoals; }
    const CPiCorrals& PiCorrals() const { return m_PiCorrals; }
    // The pushes that tunnel macros made beyond the first of each.
    uint64_t MacroPushes() const { return m_nMacroPushes; }
    // The pushes that goal macros took on into their rooms.
    uint64_t GoalMacros() const { return m_nGoalMacros; }

private:
    bool Solved(const uint16_t* key) const;
    void Place(const uint16_t* key, int value);
    // Floods the keeper's area from square from into *seen (with a new stamp, returned in
    // *stamp); fills m_Dist when distances are wanted. Returns the smallest square of the area.
    int Flood(int from, bool distances, std::vector<uint32_t>* seen, uint32_t* stamp);
    int Bound(const uint16_t* key);
    std::size_t CrateHash(const uint16_t* key) const;
    uint16_t* BoundSlot(const uint16_t* key, std::size_t crateHash);
    struct ChildPush;
    int ChildBound(const uint16_t* key, const ChildPush& push, const uint16_t* child);
    // The corral test on the position id (with key, its crates placed in m_Occupied), beside the
    // crate its last push moved.
    bool CorralDead(uint32_t id, const uint16_t* key, CSolverBudget* budget);
    // The next position to take, and the queue it came from; false when both are empty.
    bool Take(uint32_t* id, uint32_t* cost, CBucketQueue** from);
    // Queues a position by priority, and by bound alone for the greedy turns.
    void Queue(uint32_t priority, int bound, uint32_t id, uint32_t cost);

    const SolverGrid& m_Grid;
    SearchKind m_Kind;
    int m_nCrates;
    // A random code for each square holding a crate, then for each holding the keeper (or
    // naming his area): a position's hash combines its codes.
    std::vector<uint64_t> m_Zobrist;
    std::unique_ptr<CPositionStore> m_pStore;
    std::unique_ptr<CBucketQueue> m_pOpen;
    std::unique_ptr<CBucketQueue> m_pGreedy;  // by bound alone, when m_Kind.m_nGreedyTurn
    uint64_t m_nTaken = 0;                    // positions taken from the queues
    std::unique_ptr<CAssigner> m_pAssigner;
    CDeadlocks m_Deadlocks;
    CFrozenGoals m_FrozenGoals;
    CPiCorrals m_PiCorrals;
    CTunnelMacros m_Tunnels;
    std::unique_ptr<CGoalMacros>
        m_pGoalMacros;  // null without goal macros, or rooms to use them in
    uint64_t m_nMacroPushes = 0;
    uint64_t m_nGoalMacros = 0;
    bool m_bStarted = false;
    uint32_t m_nSolved = UINT32_MAX;  // the solved position's id
    std::vector<uint16_t> m_Key, m_Child;
    // The pushes from the position being expanded: their children's keys, one after another, and
    // what else each needs.
    struct ChildPush {
        int m_nCrate = 0;       // its index in the parent's key
        int m_nDir = 0;         // of the grid's m_Dirs
        int m_nAt = 0;          // the crate's index in the child's key
        int m_nFrom = 0;        // the crate's square before the push
        int m_nTo = 0;          // and after it (and its macro), the keeper one square behind
        uint32_t m_nWalk = 0;   // the keeper's moves to the push, with the exact keeper
        uint32_t m_nSteps = 1;  // squares the crate moves: more than one by a tunnel macro
        std::size_t m_nHash = 0;
        std::size_t m_nCrateHash = 0;  // CrateHash of the child
    };
    // Bounds of crate sets: (crates..., bound) a slot; DIST_INF: empty, DIST_INF - 1: none.
    static const std::size_t BOUND_CACHE_SLOTS = 1 << 16;
    std::vector<uint16_t> m_BoundCache;
    std::vector<uint16_t> m_Children;
    // The bound of the position being expanded, -1 until worked out (and the assigner's base).
    int m_nParentBound = -1;
    uint32_t m_nExpanding = 0;
    // States of the assignment of positions added lately, (state, id) a slot by id; the state of
    // the child being weighed, made when m_bStateMade.
    static const std::size_t STATE_SLOTS = 1 << 16;
    std::vector<int> m_States;
    // The slot of position id's state; grow: the ring may grow first (losing what it holds).
    int* StateSlot(uint32_t id, bool grow);
    std::vector<int> m_NewState;
    bool m_bStateMade = false;
    std::vector<ChildPush> m_Pushes;
    std::vector<unsigned char> m_Occupied;
    std::vector<unsigned char> m_Blocked;  // a wall or crate on the square: m_Occupied and walls
    std::vector<uint32_t> m_Region;        // the keeper's area in the position being expanded
    uint32_t m_nRegionStamp = 0;
    int m_nRegionLowest = 0;              // its smallest square
    std::vector<uint32_t> m_ChildRegion;  // the keeper's area after one push
    uint32_t m_nChildStamp = 0;
    std::vector<uint32_t> m_Dist;
    std::vector<int> m_Queue;
};

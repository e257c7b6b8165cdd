// One search over the positions of a puzzle, resumable: Run stores a given number of positions at
// most, or does the work the budget's slice allows (CSolverBudget::StartSlice), and returns, and
// the next Run goes on where it stopped. Its set-up (the tables of its tests, the goal rooms, the
// first position) is made by Run as well, in pieces, and so are the deadlock windows when the
// first position after the root needs them, and the pushes of a position, a few at a time:
// constructing a search costs next to nothing. Where Runs stop never changes the search's course.
#pragma once
#include "solver/Corrals.h"
#include "solver/Deadlock.h"
#include "solver/FrozenGoals.h"
#include "solver/Macros.h"
#include "solver/Grid.h"
#include "solver/PatternDeadlocks.h"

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
    // With deadlock patterns (CSearch::UsePatterns), a position's bound is raised by their
    // penalties (see CPatternDeadlocks::Penalty): no longer a bound, so not for the fewest moves.
    bool m_bPenalties = false;
    // The position store on the system's large pages, where it gives them (see SolverLimits).
    bool m_bLargePages = true;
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

    // Goes on searching until it ends, a budget is spent, slice more positions are stored or the
    // budget's slice of work is used up (SEARCH_RUNNING for both).
    ESearchStatus Run(CSolverBudget* budget, uint64_t slice);
    // The solution found, in LURD; false if none (or it cannot be written, which would be a fault).
    bool Solution(std::string* lurd) const;
    uint64_t Positions() const;
    std::size_t Bytes() const;
    // No position is half expanded: a caller that runs another search in turns switches here.
    bool Between() const { return !m_Expansion.m_bOpen; }
    // The tests, once the first Run made them.
    const CDeadlocks& Deadlocks() const { return *m_pDeadlocks; }
    const CFrozenGoals& FrozenGoals() const { return *m_pFrozenGoals; }
    const CPiCorrals& PiCorrals() const { return *m_pPiCorrals; }
    // Frees the search's memory a piece of about piece bytes at a time (for a caller that must not
    // stop for long); true once little is left. Nothing else may be asked afterwards.
    bool Release(std::size_t piece);
    // The pushes that tunnel macros made beyond the first of each.
    uint64_t MacroPushes() const { return m_nMacroPushes; }
    // The pushes that goal macros took on into their rooms.
    uint64_t GoalMacros() const { return m_nGoalMacros; }
    // Prunes with the deadlock patterns of patterns, and learns new ones into it, from the next
    // Run on; null: none. Not owned: it outlives the search and serves the next ones of a solve.
    void UsePatterns(CPatternDeadlocks* patterns);

private:
    // The pieces of the set-up, in order; each makes about the squares of the grid or less.
    enum ESetUp {
        SETUP_CODES,      // the squares' codes, the position store
        SETUP_SCRATCH,    // the work arrays of a position and its pushes
        SETUP_DEADLOCKS,  // CDeadlocks
        SETUP_TESTS,      // CFrozenGoals, CPiCorrals, CTunnelMacros
        SETUP_ROOMS,      // the goal rooms and their orders, a square or a plan a piece
        SETUP_ROOT,       // the first position and its bound
        SETUP_DONE,
    };
    // Makes pieces of the set-up until it is done (true) or it stops with *status: the slice used
    // up (SEARCH_RUNNING), the time budget spent, or no first position (SEARCH_EXHAUSTED).
    bool SetUp(CSolverBudget* budget, ESearchStatus* status);
    bool SetUpRoot(CSolverBudget* budget);
    // The next position to expand taken from the queues and opened (its crates placed, its area
    // flooded, its dead corrals and PI-corral found), the deadlock windows proven first when it
    // is the first to need them; false with *status when the search stops before one.
    bool Open(CSolverBudget* budget, uint64_t stopAt, ESearchStatus* status);
    // Goes on with the pushes of the open position: true when they are all weighed, false with
    // *status when the Run stops first.
    bool Expand(CSolverBudget* budget, ESearchStatus* status);
    // Makes the next pushes' children, BATCH at most, from where the last call stopped; false when
    // the slice ended first.
    bool MakeChildren(CSolverBudget* budget);
    // Weighs child p of the batch (looked up, tested, bounded, stored): true when it is done,
    // false with *status when the Run stops first (SEARCH_RUNNING: the next Weigh of p goes on).
    struct ChildPush;
    bool Weigh(CSolverBudget* budget, int p, ESearchStatus* status);
    bool Add(CSolverBudget* budget, const ChildPush& push, ESearchStatus* status);
    // Puts the open position back in its queue, to be taken first, and closes the expansion.
    ESearchStatus Interrupt(ESearchStatus status);
    // The slice is used up, and this Run made a piece of work.
    bool SliceUp(const CSolverBudget* budget) const
    {
        return budget->SliceUp() && budget->SliceWork() > m_nRunStart;
    }
    bool Solved(const uint16_t* key) const;
    void Place(const uint16_t* key, int value);
    // Floods the keeper's area from square from into *seen (with a new stamp, returned in
    // *stamp); fills m_Dist when distances are wanted. Returns the smallest square of the area.
    int Flood(int from, bool distances, std::vector<uint32_t>* seen, uint32_t* stamp);
    int Bound(const uint16_t* key);
    std::size_t CrateHash(const uint16_t* key) const;
    uint16_t* BoundSlot(const uint16_t* key, std::size_t crateHash);
    int ChildBound(const uint16_t* key, const ChildPush& push, const uint16_t* child);
    // The corral test on the position id (with key, its crates placed in m_Occupied), beside the
    // crate its last push moved.
    bool CorralDead(uint32_t id, const uint16_t* key, CSolverBudget* budget);
    // The square the crate of the push that led to position id (with key) arrived on, and the one
    // it left in *from; -1 for the root.
    int Pushed(uint32_t id, const uint16_t* key, int* from);
    // The patterns on the position id being opened (key, its crates placed): a known one, or one
    // found by a study of the crates round the one pushed last.
    CPatternDeadlocks::EStudy StudyPatterns(uint32_t id, const uint16_t* key,
                                            CSolverBudget* budget);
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
    // All made by the set-up.
    std::unique_ptr<CDeadlocks> m_pDeadlocks;
    std::unique_ptr<CFrozenGoals> m_pFrozenGoals;
    std::unique_ptr<CPiCorrals> m_pPiCorrals;
    std::unique_ptr<CTunnelMacros> m_pTunnels;
    std::unique_ptr<CGoalMacros>
        m_pGoalMacros;                         // null without goal macros, or rooms to use them in
    CPatternDeadlocks* m_pPatterns = nullptr;  // not owned; null without patterns
    uint64_t m_nMacroPushes = 0;
    uint64_t m_nGoalMacros = 0;
    ESetUp m_eSetUp = SETUP_CODES;
    uint64_t m_nRunStart = 0;         // the slice's work when this Run began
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
    // The bytes of m_States and m_BoundCache given back by Release.
    std::size_t m_nReleased = 0;
    std::size_t m_nCacheReleased = 0;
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
    // Children made at a time: m_Children and m_Pushes hold a batch, however many pushes a
    // position has.
    static constexpr int BATCH = 64;
    // The position being expanded, over as many Runs as it takes: taken from m_pFrom at m_nCost,
    // its key in m_Key, its crates placed. The pushes go crate by crate, direction by direction;
    // of the batch made, m_nWeighed are weighed.
    struct Expansion {
        bool m_bOpen = false;
        uint32_t m_nId = 0;
        uint32_t m_nCost = 0;
        CBucketQueue* m_pFrom = nullptr;
        bool m_bPiCorral = false;  // only the PI-corral's crates are pushed
        std::size_t m_nCrateHash = 0;
        int m_nCrate = 0;  // the next push to make a child of
        int m_nDir = 0;
        bool m_bMaking = false;  // the batch is being made
        int m_nMade = 0;         // children of the batch
        int m_nWeighed = 0;
        // The child being weighed is being stored, with this cost and bound.
        bool m_bAdding = false;
        uint32_t m_nChildCost = 0;
        int m_nBound = 0;
    };
    Expansion m_Expansion;
    int m_nFlooded = 0;  // squares of the last Flood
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

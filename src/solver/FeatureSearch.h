// A search for any solution that decides what to expand by features of positions rather than by a
// bound: the feature search of the fast solve, run beside the bounded fast search (Solver.cpp).
//
// Each position is projected onto a cell of a small feature space:
// - packed: the goals of the packing order (PackingOrder.h) filled from its start, without a gap;
// - regions: the areas into which the crates cut the floor (fewer is better);
// - out of plan: crates on goals later in the order than its first empty goal, in the way of the
//   goals to be filled before them.
// A move is one crate pushed any number of times, the other crates staying (CrateReach.h), to any
// square it reaches with the keeper in any area beside it. The search keeps every position found,
// with a transposition table, and cycles over the cells reached: each turn takes the next cell,
// and among the positions projected onto it the move not yet tried whose position's accumulated
// weight plus the move's own is least; the new position joins its cell, a new cell joins the
// cycle. Advisors weigh the moves: of a position's moves, the one that packs the most crates, the
// one that joins the most regions and the one that takes the most crates out of plan weigh 0, any
// other 1, so that lines of advisor moves are tried first in every cell.
//
// Nothing is pruned but positions with no solution (dead squares, frozen crates, frozen goals,
// deadlock windows, corrals, crates that cannot all be matched to goals they reach, and the
// caller's test): given time it tries every move of every
// position. It runs in slices as the other searches do: its set-up (the deadlock windows, the
// packing order) and each position's moves, a crate's state at a time, go in pieces.
#pragma once
#include "solver/Deadlock.h"
#include "solver/FrozenGoals.h"
#include "solver/KeyStore.h"
#include "solver/CrateReach.h"
#include "solver/PackingOrder.h"
#include "solver/PatternDeadlocks.h"
#include "solver/Search.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CFeatureSearch {
public:
    explicit CFeatureSearch(const SolverGrid& grid);
    ~CFeatureSearch();
    CFeatureSearch(const CFeatureSearch&) = delete;
    CFeatureSearch& operator=(const CFeatureSearch&) = delete;

    // Whether the search is worth running on the grid: at most MAX_CRATES crates and MAX_FLOOR
    // squares of floor. A position's moves are all the squares each crate reaches, each weighed
    // by a flood of the floor: on a larger level one position would take longer than the fast
    // search takes for a solution.
    static bool Suits(const SolverGrid& grid);
    static const int MAX_CRATES = 64;
    static const int MAX_FLOOR = 2048;

    // A test consulted for every position before it is kept, beside the search's own: true when
    // the position has no solution (crates: count squares, ascending; keeper: the smallest square
    // of his area). It must be sound: a position it calls dead is never searched.
    using DeadlockTest = std::function<bool(const uint16_t* crates, int count, int keeper)>;
    void SetDeadlockTest(DeadlockTest test) { m_DeadlockTest = std::move(test); }
    // The deadlock patterns the solve's other searches learn, looked up for every position before
    // it is kept (only the proven ones prune; penalties are not used). Not owned; may be null.
    void UsePatterns(const CPatternDeadlocks* patterns) { m_pPatterns = patterns; }

    // Goes on until a solution, every move tried (SEARCH_EXHAUSTED), a budget spent, slice more
    // positions stored or the budget's slice of work used up (SEARCH_RUNNING for both).
    ESearchStatus Run(CSolverBudget* budget, uint64_t slice);
    // The solution found, in LURD, played on the grid before it is given; false when none.
    bool Solution(std::string* lurd) const;
    uint64_t Positions() const { return m_Nodes.size(); }
    // The work counted by the search itself after its set-up, in the budget's units: the same
    // wherever Runs stop.
    uint64_t Work() const { return m_nWork; }
    // No position's moves are half found: a caller that runs another search in turns switches
    // here.
    bool Between() const { return !m_Gen.m_bActive; }
    std::size_t Bytes() const;
    // The cells of the feature space reached.
    std::size_t Cells() const { return m_Cells.size(); }
    // After the set-up: the packing order it follows.
    const CPackingOrder* PackingOrder() const { return m_pOrder.get(); }

    struct Features {
        int m_nPacked = 0;
        int m_nRegions = 0;
        int m_nOutOfPlan = 0;
    };
    // The features of a position given by its crates, placed in occupied (the set-up done).
    Features Measure(const unsigned char* occupied, const uint16_t* crates, int count);

private:
    enum ESetUp { SETUP_TABLES, SETUP_WINDOWS, SETUP_ORDER, SETUP_ROOT, SETUP_DONE };
    struct Node {
        uint32_t m_nParent = UINT32_MAX;
        uint32_t m_nWeight = 0;
        uint32_t m_nCell = 0;
        uint16_t m_nFrom = 0;  // the crate moved from the parent's position, and where to
        uint16_t m_nTo = 0;
        Features m_Features;
    };
    struct Move {
        uint16_t m_nFrom = 0;
        uint16_t m_nTo = 0;
        uint16_t m_nLowest = 0;  // the keeper's area afterwards, by its smallest square
        uint8_t m_nWeight = 0;
    };
    struct Cell {
        // (accumulated weight of the node's next move, node), a heap with the least on top.
        std::vector<std::pair<uint32_t, uint32_t>> m_Heap;
        bool m_bInCycle = false;
    };

    bool SetUp(CSolverBudget* budget, ESearchStatus* status);
    void Tick(CSolverBudget* budget, uint64_t work);
    // Whether the Run stops here, with *status: a budget spent, or the slice used up
    // (SEARCH_RUNNING). The positions of a slice are counted between nodes' generations only.
    bool Stop(const CSolverBudget* budget, uint64_t stopAt, ESearchStatus* status) const;
    // Keeps the position of crates (count, ascending, its keeper's area last) reached from parent
    // by moving a crate from from to to, unless known or dead; then starts finding its moves.
    // m_Occupied holds its crates.
    void Keep(const uint16_t* key, uint32_t parent, int from, int to, int weight,
              CSolverBudget* budget);
    // Goes on finding the moves of the node being generated by one piece (a crate's reach
    // started, or one of its states expanded and weighed); true when they are all found.
    bool Generate(CSolverBudget* budget);
    // Weighs the state found by the crate reach as a move, and keeps it unless it leads to a dead
    // or known position.
    void Consider(const CCrateReach::State& state, CSolverBudget* budget);
    // Takes the next move of the cycle and keeps its position; false when no move is left.
    bool Advance(CSolverBudget* budget);
    const uint16_t* Key(uint32_t node) const { return m_Store.Key(node); }
    void Schedule(uint32_t node);
    // Whether the crates cannot all be given distinct goals that each reaches on the empty grid.
    bool Unmatched(const uint16_t* crates);
    bool Augment(const uint16_t* crates, int c);
    // Unmatched for the position of the node being generated with its crate c moved to square
    // to: from the node's own matching, one augmenting path for c at most.
    bool UnmatchedAfter(int c, int to);
    // The packing features of a position (all but the regions).
    void Plan(const unsigned char* occupied, const uint16_t* crates, int count, Features* f) const;
    // The regions of the position of the node being generated (m_RegionOf, regions many) with
    // the crate on from moved to to; m_Blocked holds its crates but the one on from, and the
    // crate reach of that crate is under way. Looks only around from and to, and takes the areas
    // to cuts from the reach; *work: the squares that floods from the sides of to would visit.
    int RegionsAfter(int from, int to, int regions, uint64_t* work);
    // The squares a flood from reps[0], to taken off, visits until it has reached reps[1] to
    // reps[count - 1], which are in its area.
    uint64_t JoiningFlood(int to, const int* reps, int count);
    // Gives the advisors' moves among the node's moves weight 0, the features of their positions
    // in m_Advice.
    void Advise(const Features& before, std::vector<Move>* moves);

    const SolverGrid& m_Grid;
    int m_nCrates = 0;
    int m_nStride = 0;  // crates and the keeper's area
    ESetUp m_eSetUp = SETUP_TABLES;
    std::unique_ptr<CDeadlocks> m_pDeadlocks;
    std::unique_ptr<CFrozenGoals> m_pFrozenGoals;
    std::unique_ptr<CPackingOrder> m_pOrder;
    std::unique_ptr<CCrateReach> m_pReach;
    DeadlockTest m_DeadlockTest;
    const CPatternDeadlocks* m_pPatterns = nullptr;  // not owned
    std::vector<Node> m_Nodes;
    CKeyStore m_Store;  // the nodes' keys
    std::vector<std::vector<Move>> m_Moves;  // per node: its moves, the least weight first
    std::vector<uint32_t> m_NextMove;        // per node: the next move to try
    std::size_t m_nMoveBytes = 0;
    std::vector<Cell> m_Cells;
    std::unordered_map<uint64_t, uint32_t> m_CellOf;
    std::vector<uint32_t> m_Cycle;  // the cells in the order they were reached
    std::size_t m_nCursor = 0;
    uint32_t m_nSolved = UINT32_MAX;
    uint64_t m_nRunStart = 0;
    uint64_t m_nWork = 0;
    // The node whose moves are being found, crate by crate and state by state.
    struct Generation {
        bool m_bActive = false;
        uint32_t m_nNode = 0;
        int m_nCrate = 0;
        bool m_bReaching = false;       // the reach of crate m_nCrate is under way
        std::size_t m_nConsidered = 0;  // its states weighed as moves
    };
    Generation m_Gen;
    std::vector<unsigned char> m_Occupied;  // the crates of m_Placed
    std::vector<uint16_t> m_Placed;         // the position last kept, or looked at to be
    std::vector<unsigned char> m_Blocked;   // walls and those crates, the moving crate taken off
    std::vector<uint16_t> m_Child;
    // Per move of the node being generated: its position's features and its pushes.
    std::vector<std::pair<Features, int>> m_Advice;
    std::vector<int> m_Floor;  // the squares that are not walls
    std::vector<uint32_t> m_Label;
    uint32_t m_nLabelStamp = 0;
    std::vector<int> m_RegionOf;       // per free square of the position last measured: its region
    std::vector<int> m_RegionSquares;  // per region of the position last measured: its squares
    // The matching of the node being generated: per goal its crate (an index of the node's
    // key) or -1, per crate its goal; m_bBaseMatched false when it has none.
    std::vector<int> m_BaseOwner;
    std::vector<int> m_BaseGoal;
    bool m_bBaseMatched = false;
    std::vector<uint16_t> m_Moved;
    std::vector<int> m_Queue;
    std::vector<int> m_Owner;    // the crate each goal is given to in the matching, or -1
    std::vector<int> m_Unowned;  // the crates the greedy matching gave no goal
    std::vector<unsigned char> m_Visited;
};

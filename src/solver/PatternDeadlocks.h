// Deadlock patterns learned during a solve: small sets of crates that, with the keeper in a given
// part of the level, can never all be brought onto goals, whatever the other crates do.
//
// A pattern is found by a sub-search over a few crates of a position taken by a search (the
// crate just pushed and the crates clustered round it), every other crate taken away. Taking
// crates away only gives the keeper and the crates room, so any solution of the whole position,
// its pushes of the other crates left out, solves the sub-search: when the sub-search runs out
// of positions without success, every position holding those crates on those squares, with the
// keeper in the same area of the board that has only those crates on it, is dead. Only a
// sub-search that was exhaustive makes a pattern, so every pattern is exact: sound for any search,
// the move-optimal proof included. A sub-search that reaches its size without deciding proves
// nothing and is forgotten. A dead set is then shrunk crate by crate while it stays dead, so that
// the pattern stored is small and matches more positions.
//
// The store lives for the whole solve, across its searches, and is looked up by square: each
// square lists the patterns that hold a crate on it, so that a push asks only the patterns of the
// square the crate arrived on.
#pragma once
#include "solver/Deadlock.h"
#include "solver/Grid.h"

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class CPatternDeadlocks {
public:
    explicit CPatternDeadlocks(const SolverGrid& grid);
    ~CPatternDeadlocks();
    CPatternDeadlocks(const CPatternDeadlocks&) = delete;
    CPatternDeadlocks& operator=(const CPatternDeadlocks&) = delete;

    // The queries. occupied: the position's crates (a byte per square, non-zero for a crate);
    // keeper: any square of the keeper's area (his square, or the smallest of his area).
    //
    // Whether a pattern holding a crate on square moved matches: the test after a push.
    bool DeadAfterPush(const unsigned char* occupied, int moved, int keeper) const;
    // Whether any pattern matches the position whose n crates are on squares crates.
    bool Dead(const unsigned char* occupied, const uint16_t* crates, int n, int keeper) const;
    // The pushes the position needs beyond the cheapest assignment of its crates to goals, as far
    // as the penalty patterns know (the largest of those that match; 0 for none). A penalty
    // pattern is a set of crates, with the keeper's area, whose fewest pushes onto goals, by a
    // sub-search that reached its end, exceed their own assignment's. Not a bound on the whole
    // position's pushes: the crates' own assignment may differ from the whole one, so it serves
    // searches that need no proof of the fewest moves.
    int Penalty(const unsigned char* occupied, const uint16_t* crates, int n, int keeper) const;

    // Learning. A study looks at one position: the crates clustered round the crate just pushed
    // (moved) are searched alone, and the position is dead when a pattern is found in it.
    enum EStudy {
        STUDY_LIVE,     // no pattern found (or none looked for)
        STUDY_DEAD,     // a pattern was found: the position is dead
        STUDY_RUNNING,  // the budget's slice ended first: call again with the same position
    };
    // tag names the position (the caller's id for it): a study of another tag first drops the
    // one under way. Counts its work on the budget, and looks at the budget's slice between
    // pieces of a few dozen sub-search positions.
    EStudy Study(uint64_t tag, const unsigned char* occupied, const uint16_t* crates, int n,
                 int keeper, int moved, CSolverBudget* budget);
    // Whether a study would look for a pattern round square moved (crates round it, work share
    // left): cheap, for a caller deciding whether to call Study.
    bool Worth(const unsigned char* occupied, int moved) const;
    // A new search starts: the study under way is dropped, and the work that studies may take is
    // counted from here: FIRST_WORK, and workPerPosition for each position the new search stores
    // (see Earn).
    void BeginSearch(uint64_t workPerPosition);
    // The search has stored this many positions in all: studies may do work in proportion.
    void Earn(uint64_t positions) { m_nEarned = positions; }

    std::size_t Bytes() const;
    std::size_t Count() const { return m_Patterns.size(); }

    uint64_t m_nStudies = 0;         // sub-searches run
    uint64_t m_nUndecided = 0;       // of them, stopped at their size
    uint64_t m_nFound = 0;           // patterns stored
    uint64_t m_nPenalties = 0;       // penalty patterns stored
    mutable uint64_t m_nPruned = 0;  // positions found dead by a pattern

    // The most crates of a pattern, the steps either way from one to the next that a cluster
    // spans, and the positions of one sub-search.
    static const int MAX_CRATES = 6;
    static const int RADIUS = 2;
    static const int SUB_POSITIONS = 2048;
    // The work studies may do per position the search stored (a search stores one for some
    // 300 to 1,500 units of its own work): a search for any solution gains more from the
    // penalties and the deadlocks than the move-optimal proof, whose positions are cheaper and
    // which gains only from the deadlocks. And the work before the search stored any.
    static const uint64_t FAST_WORK_PER_POSITION = 256;
    static const uint64_t PROOF_WORK_PER_POSITION = 8;
    static const uint64_t FIRST_WORK = uint64_t(1) << 20;
    // Patterns kept at most.
    static const std::size_t MAX_PATTERNS = std::size_t(1) << 16;

private:
    struct Pattern {
        uint32_t m_nCells;  // its squares, in m_Cells[m_nCells, + m_nCount)
        uint32_t m_nCount;
        uint32_t m_nKeeper;     // the keeper's squares: bits in m_KeeperWords from m_nKeeper
        uint32_t m_nFirstWord;  // the first word of the grid's bits that the bits stand for
        uint32_t m_nWords;
        int m_nPenalty;  // 0 for a deadlock
    };
    bool Matches(const Pattern& pattern, const unsigned char* occupied, int keeper) const;
    // The sub-search over m_Set from the keeper's square m_nKeeper, in pieces.
    enum ESub { SUB_RUNNING, SUB_SOLVED, SUB_DEAD, SUB_UNDECIDED };
    void StartSub();
    ESub StepSub(CSolverBudget* budget);
    // Floods the free squares of m_Sub from from, with a new stamp; returns the smallest square.
    int FloodSub(int from);
    // Stores m_Set with the keeper's area round m_nKeeper as a pattern: a deadlock with penalty 0.
    void Store(int penalty);
    // The cheapest assignment of the crates of m_Set to distinct goals, by push distance.
    int Assignment();
    // Picks the crates round moved into m_Set: false when there is no cluster to study.
    bool PickSet(const unsigned char* occupied, int moved);
    uint64_t SetKey() const;
    bool SubDead(int moved, int keeper) const;
    void Tick(CSolverBudget* budget, uint64_t work)
    {
        m_nWork += work;
        budget->Tick(work);
    }

    const SolverGrid& m_Grid;
    CDeadlocks m_Freeze;  // for its freeze test on the sub-search's crates
    std::vector<Pattern> m_Patterns;
    std::vector<uint16_t> m_Cells;
    std::vector<uint64_t> m_KeeperWords;
    std::vector<std::vector<uint32_t>> m_BySquare;   // per square, the deadlocks holding it
    std::vector<std::vector<uint32_t>> m_PenaltyAt;  // per square, the penalties first on it
    std::size_t m_nListed = 0;                       // entries of the two
    // Crate sets (with the keeper's area) studied and found live or undecided: not studied again.
    std::unordered_set<uint64_t> m_Tried;
    static const std::size_t MAX_TRIED = std::size_t(1) << 20;

    // The study under way.
    enum EPhase { PHASE_IDLE, PHASE_SEARCH, PHASE_SHRINK };
    EPhase m_ePhase = PHASE_IDLE;
    uint64_t m_nTag = 0;
    std::vector<uint16_t> m_Set;   // the crates searched, sorted
    std::vector<uint16_t> m_Full;  // while shrinking: the dead set, less the crates dropped
    int m_nDrop = 0;               // while shrinking: the index in m_Full of the crate left out
    int m_nKeeper = 0;
    int m_nMoved = 0;
    uint64_t m_nWork = 0;   // of the studies since BeginSearch
    uint64_t m_nShare = 0;  // the work they may do per position stored
    uint64_t m_nEarned = 0;

    // The sub-search: (crates..., smallest square of the keeper's area) per position, its pushes
    // from the start, and the queue of positions by pushes + bound.
    std::vector<uint16_t> m_Keys;
    std::vector<uint16_t> m_Pushes;
    std::vector<std::vector<uint32_t>> m_Queue;
    std::size_t m_nLowest = 0;
    std::vector<int32_t> m_Slots;
    std::vector<uint32_t> m_SlotStamp;
    uint32_t m_nSlotStamp = 0;
    std::vector<unsigned char> m_Sub;  // the sub-search's crates, and its scratch
    std::vector<uint32_t> m_Area;
    uint32_t m_nAreaStamp = 0;
    std::vector<int> m_Flood;
    std::vector<int> m_Around;  // offsets of the squares near a square, nearest first
    std::vector<int> m_Reach;   // pushes of the position expanded: square * 4 + direction
    int m_nFlooded = 0;
    std::vector<uint16_t> m_Key, m_Child;
    uint32_t m_nSolvedPushes = 0;  // the fewest pushes, when the sub-search succeeded
    std::vector<int> m_U, m_V, m_Match, m_Way, m_MinV;  // the assignment's
    std::vector<unsigned char> m_Used;
};

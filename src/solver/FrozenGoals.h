// Crates frozen on goals. A crate on a goal that can move along neither axis (a wall or another
// such crate beside it on the axis, or dead squares on both sides of it; crates that block one
// another so freeze together) never moves again in any solution: for the rest of the level it is
// a wall. The other crates must then reach the other
// goals around it, and a position where they cannot is dead, though every crate in it may still
// move: a goal walled in by frozen crates, a crate whose only ways home they close.
//
// Which crates are frozen depends on the goals that hold crates alone, so it is worked out once
// for each set of filled goals met, with the goals left that each square reaches over the grid
// with those walls. The test is sound for any search: it prunes only positions that no solution
// leaves.
#pragma once
#include "solver/Grid.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CFrozenGoals {
public:
    explicit CFrozenGoals(const SolverGrid& grid);

    // Whether the crates (count of them, in any order) can no longer all reach goals: the crates
    // not frozen on goals cannot all be given distinct goals among those left that they reach.
    // False whenever no crate is frozen on a goal, or the level has more goals than the test
    // follows.
    bool Dead(const uint16_t* crates, int count);

    // The crates frozen on goals with these goals filled (a bit each, by index in the grid's
    // m_Goals).
    uint64_t Frozen(uint64_t filled);

    // The most goals the test follows, and the memory it may take for its tables.
    static const int MAX_GOALS = 64;
    static const std::size_t MAX_TABLE_BYTES = std::size_t(32) << 20;

    uint64_t m_nDeadlocks = 0;
    std::size_t Bytes() const;
    // Frees the tables a piece of about piece bytes at a time; true once little is left. Nothing
    // else may be asked afterwards.
    bool Release(std::size_t piece);

private:
    struct Entry {
        uint64_t m_nFrozen = 0;
        int m_nReach = -1;  // offset in m_Reach of the goals each square reaches, -1 when none
    };
    const Entry& Lookup(uint64_t filled);
    // Marks the crates of the filled goals in m_Crates, and those of them found frozen in m_Walls
    // in their place; returns the frozen ones. ClearMarks takes the marks away again, so that a
    // set of filled goals costs its goals, not the grid's squares.
    uint64_t MarkFrozen(uint64_t filled);
    void ClearMarks(uint64_t filled);
    // Over m_Walls (walls and crates found frozen) and m_Crates (the others on goals): whether the
    // crate at p can move along neither axis, and along the axis of d.
    bool Stuck(int p);
    bool BlockedOnAxis(int p, int d);
    // Kuhn's augmenting path from crate, over the goals its square reaches (a bit each).
    bool Match(int crate, uint64_t* visited, const uint64_t* reach);

    const SolverGrid& m_Grid;
    std::vector<int> m_GoalIndex;  // per square: its goal's index, or -1
    std::unordered_map<uint64_t, Entry> m_Entries;
    // Per square, for each set of frozen crates met: the goals left that a crate there can still
    // be pushed onto, the frozen crates walls (a bit each).
    std::vector<uint64_t> m_Reach;
    std::size_t m_nReachReleased = 0;     // its bytes given back by Release
    std::vector<unsigned char> m_Walls;   // the grid's walls, and the frozen crates while marked
    std::vector<unsigned char> m_Crates;  // the crates on goals while marked
    int m_nSteps = 0;
    std::vector<int> m_Queue;
    std::vector<int> m_Owner;  // the crate each goal is given to in the matching, or -1
};

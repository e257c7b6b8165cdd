// PI-corrals: areas the keeper cannot reach whose crates must be pushed into them before any other
// push can matter, so that a search for any solution may try their pushes alone.
//
// A corral is a set of free squares that the keeper cannot reach; its crates are those beside
// one of its squares. Until one of them moves, no other crate can enter the corral, the keeper
// cannot either, and the corral and its crates stay as they are. The corral is a PI-corral when
// - every push of one of its crates out of it (onto a square outside it) is impossible for as
//   long as its crates stay: the square ahead is a wall, one of its crates or dead, or the
//   keeper's square behind is a wall, one of its crates or inside the corral;
// - every push of one of its crates into it, onto a square that is not dead, can be made now:
//   the keeper's square behind is in his area (or blocked as above, so never usable);
// - and a solution must push one of its crates: one stands off a goal, or (with as many goals as
//   crates) the corral holds a goal.
// Then the first push of one of its crates in any solution goes into the corral and can be made
// now; made first, it leaves every earlier push of the solution as legal as before (it frees a
// square and fills one that no earlier push used), and the solution keeps its number of pushes.
// So a position with a solution of m pushes has one among the pushes of a PI-corral's crates
// that leads to a solution of m - 1. Several corrals together are a corral as well: one that a
// push into or out of another spoils is tried again together with that one. The reordering can
// lengthen the keeper's walks: the cut is sound for finding a solution, and for its pushes, not for
// the fewest moves.
#pragma once
#include "solver/Grid.h"

#include <cstdint>
#include <vector>

class CPiCorrals {
public:
    explicit CPiCorrals(const SolverGrid& grid);

    // occupied: the crates of the position, whose n squares are crates; the keeper's area is the
    // squares stamped areaStamp in area. True when a PI-corral is found; Chosen names the crates
    // of the one found with the fewest.
    bool Find(const unsigned char* occupied, const uint32_t* area, uint32_t areaStamp,
              const uint16_t* crates, int n);
    // After Find returned true: whether the crate on square p is one of the PI-corral's crates.
    bool Chosen(int p) const { return m_Chosen[p] == m_nChosenStamp; }

    uint64_t m_nSearches = 0;  // positions with a corral
    uint64_t m_nFound = 0;     // positions with a PI-corral

private:
    static const int PI = -1;
    static const int NOT_PI = -2;
    // Whether the corral of the components in m_InSet, with its crates (stamped m_nCrateStamp in
    // m_CrateMark), is a PI-corral: PI, NOT_PI, or the index of another component whose square
    // spoils a push, which might make one together with it.
    int IsPi(const std::vector<uint16_t>& crates) const;
    bool Component(int p) const
    {
        return m_Label[p] >= m_nBase && m_Label[p] - m_nBase < m_InSet.size();
    }
    bool InCorral(int p) const { return Component(p) && m_InSet[m_Label[p] - m_nBase]; }
    bool OtherCorral(int p) const { return Component(p) && !m_InSet[m_Label[p] - m_nBase]; }
    // Puts component k in the set, and its crates not yet there in m_Candidate, stamped
    // m_nCrateStamp in m_CrateMark.
    void AddComponent(size_t k);
    static uint32_t NextStamp(std::vector<uint32_t>* marks, uint32_t* stamp);

    const SolverGrid& m_Grid;
    const unsigned char* m_pOccupied = nullptr;
    const uint32_t* m_pArea = nullptr;
    uint32_t m_nAreaStamp = 0;
    int m_nCrates = 0;
    std::vector<uint32_t> m_Label;       // the component of each free square outside the area
    uint32_t m_nLabel = 0;               // the label after the last one given
    uint32_t m_nBase = 0;                // the first label of this position's components
    std::vector<unsigned char> m_InSet;  // the components of the corral being examined
    std::vector<uint32_t> m_CrateMark;
    uint32_t m_nCrateStamp = 0;
    std::vector<uint32_t> m_Chosen;
    uint32_t m_nChosenStamp = 0;
    std::vector<int> m_Queue;
    // Components of the corrals: their squares one after another, and where each ends.
    std::vector<int> m_Squares;
    std::vector<size_t> m_ComponentEnd;
    std::vector<uint16_t> m_CompCrates;  // the crates beside each, one after another
    std::vector<size_t> m_CompCratesEnd;
    std::vector<uint16_t> m_Candidate, m_Best;
};

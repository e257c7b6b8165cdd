// The squares one crate reaches by pushes (or, backwards, by pulls) while the other crates stay,
// found a state at a time so that a caller with a slice of work can stop between any two.
//
// A state is the crate on a square with the keeper in one of the areas beside it: the keeper's
// exact square does not matter, only which of the crate's sides he can walk to. Each state is
// found once, its area named by its smallest square: for pulls by a flood of the keeper's area,
// for pushes from one depth-first tree of the floor the crate moves in, whose cut squares tell
// the areas the crate leaves on each side of it.
#pragma once
#include "solver/Grid.h"

#include <cstdint>
#include <vector>

class CCrateReach {
public:
    explicit CCrateReach(const SolverGrid& grid);

    struct State {
        int m_nCrate = 0;
        int m_nKeeper = 0;     // a square of the keeper's area (where he stood after the last move)
        int m_nLowest = 0;     // the area's smallest square: with the crates, it names the position
        int m_nSides = 0;      // bit d: the square beside the crate in direction d is in the area
        int m_nMoves = 0;      // pushes (pulls) from the start
        int m_nPrevious = -1;  // the state it was found from; -1 for a start
        int m_nDir = 0;        // of the push (pull) from there, of the grid's m_Dirs
    };

    // Pushes: the crate on square crate (free in blocked, the walls and other crates), the keeper
    // on square keeper. The first state is the start itself.
    void StartPushes(const unsigned char* blocked, int crate, int keeper);
    // Pushes from a start the caller knows already (its m_nCrate, m_nKeeper, m_nLowest and
    // m_nSides), its area of areaSquares squares: the same states and Work as the flood's.
    void StartPushes(const unsigned char* blocked, const State& start, int areaSquares);
    // Pulls: the keeper starts in any area beside the crate that holds a square that is not a goal
    // (he comes from outside the goals). Squares dead for pushes are not avoided.
    void StartPulls(const unsigned char* blocked, int crate);
    // Expands the next state found and not yet expanded; false when there is none (the reach is
    // complete). States found are appended to States().
    bool Step();
    const std::vector<State>& States() const { return m_States; }
    // The squares visited by the floods since the last Start.
    uint64_t Work() const { return m_nWork; }

    // Of pushes, the crate on square at (a square of the floor around the crate's start): the
    // area of the floor with at taken off that square q (of that floor, not at) is in. Equal
    // m_nId for two squares when they share an area. Costs no flood but the first, which is not
    // counted in Work.
    struct Area {
        int m_nId = 0;
        int m_nSquares = 0;
        int m_nLowest = 0;
    };
    Area AreaOf(int at, int q);

private:
    // Floods from square from over the squares free in m_pBlocked other than the crate's; fills
    // state's m_nLowest and m_nSides. Returns whether the area holds a square that is not a goal.
    bool Flood(int from, State* state);
    bool Seen(int crate, int side) const { return m_Seen[size_t(crate) * 4 + side] == m_nStamp; }
    void Mark(const State& state);
    // Fills state's m_nLowest and m_nSides of a push: from the area around the crate's start
    // where the squares beside the crate are joined around it, else by a flood.
    void Place(State* state);
    void Begin(const unsigned char* blocked, bool pull, int crate);
    void Add(const State& start);
    // The floor around the crate's start as a depth-first tree: a square whose removal splits it
    // cuts off the subtrees of those children whose back edges reach no higher than itself.
    void BuildTree();
    // Fills m_Cut for the square at.
    void Cut(int at);

    const SolverGrid& m_Grid;
    const unsigned char* m_pBlocked = nullptr;
    bool m_bPull = false;
    std::vector<State> m_States;
    size_t m_nNext = 0;
    std::vector<uint32_t> m_Seen;  // by crate square * 4 + side: stamped when found
    uint32_t m_nStamp = 0;
    std::vector<uint32_t> m_Area;  // stamps of the last flood
    uint32_t m_nAreaStamp = 0;
    std::vector<int> m_Queue;
    int m_nStart = 0;  // the crate's square at the start
    uint64_t m_nWork = 0;
    // Pushes move the crate within the floor around its start (the crate taken off): the
    // keeper's area after each is the part of it, the crate's square taken off, that holds the
    // square he pushed from, found from the tree. Work counts what the floods that found the
    // areas before the tree cost: a flood of the keeper's area where the crate's square may split
    // the floor, else one flood of the floor, once, when the first such state is placed.
    struct TreeNode {
        uint32_t m_nStamp = 0;  // m_nTreeStamp: in the tree
        int m_nPre = 0;         // preorder index
        int m_nLow = 0;         // the least preorder index one back edge from its subtree reaches
        int m_nSize = 0;        // squares in its subtree
        int m_nLowest = 0;      // the smallest square of its subtree
        int m_nParent = -1;
        int m_nNext = 0;  // the next direction of the walk
    };
    std::vector<TreeNode> m_Tree;  // by square
    uint32_t m_nTreeStamp = 0;
    bool m_bTree = false;
    int m_nTreeSquares = 0;
    // By preorder index i, the first m_nTreeSquares: the tree's squares, the smallest of those
    // before i, the smallest of i and those after.
    std::vector<int> m_Preorder;
    std::vector<int> m_LowestBefore;
    std::vector<int> m_LowestFrom;
    std::vector<int> m_Stack;  // the squares on the walk's path from the root
    // The areas of the square last asked about: its children's preorder ranges and their areas.
    struct Cuts {
        int m_nAt = -1;
        int m_nChildren = 0;
        int m_First[4] = {};
        int m_End[4] = {};
        Area m_Areas[4];
        Area m_Rest;
    };
    Cuts m_Cut;
    bool m_bFloorCounted = false;
};

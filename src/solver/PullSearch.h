// A search backwards from the solved position, by pulls: where a level's difficulty is filling a
// goal room or area in a strict order, emptying it is easy, and what is left is bringing the
// crates back to their start squares, which usually lie in the open.
//
// A position is the crates (sorted squares) and the keeper's area (its smallest square). The
// search starts from every solved position at once: the crates on the goals, one position for
// each area of the free floor in which the keeper can make a pull. A move is one pull: the keeper
// beside a crate with a free square behind him steps back onto it, and the crate follows. The
// search ends at the start position: the crates on their start squares, the keeper's start square
// in his area. The path found, reversed, is a push solution from the start.
//
// Pruning, sound for pulls: a crate on a square from which no start crate square can be reached by
// pulling, and positions whose crates cannot all be matched to distinct start squares that they
// can each be pulled to. Positions are taken best first by pulls + WEIGHT x bound, the latest
// found first among equals; the bound is the pull distances of a min-cost matching of crates to
// start squares, made whole for each position taken and mended for each pull. It runs in slices as the other searches
// do: its set-up (the distance table, a start square a piece) and each position's pulls go in
// pieces, and where Runs stop never changes its course.
#pragma once
#include "solver/Grid.h"
#include "solver/KeyStore.h"
#include "solver/Search.h"

#include <cstdint>
#include <string>
#include <vector>

class CPullSearch {
public:
    explicit CPullSearch(const SolverGrid& grid);
    ~CPullSearch();
    CPullSearch(const CPullSearch&) = delete;
    CPullSearch& operator=(const CPullSearch&) = delete;

    // Whether the search can run on the grid: as many crates as goals (with more goals the solved
    // positions are too many to start from), and a table of start squares by squares that fits
    // in 16 bits a crate.
    static bool Suits(const SolverGrid& grid);

    // Goes on until a solution, every position searched (SEARCH_EXHAUSTED: the level has no
    // solution), a budget spent, slice more positions stored or the budget's slice of work used
    // up (SEARCH_RUNNING for both).
    ESearchStatus Run(CSolverBudget* budget, uint64_t slice);
    // The solution found, in LURD, played on the grid before it is given; false when none.
    bool Solution(std::string* lurd) const;
    uint64_t Positions() const { return m_Nodes.size(); }
    std::size_t Bytes() const;
    // No position's pulls are half made: a caller that runs another search in turns switches here.
    bool Between() const { return !m_bOpen; }
    // The work counted by the search itself, in the budget's units: the same wherever Runs stop.
    uint64_t Work() const { return m_nWork; }

    // Positions are taken by pulls + WEIGHT * bound.
    static const int WEIGHT = 3;
    // A move pulls a crate up to this many squares in a line, each a position of its own.
    static const int MAX_LINE = 1;

private:
    enum ESetUp { SETUP_TABLES, SETUP_DISTANCES, SETUP_ROOTS, SETUP_DONE };
    struct Node {
        uint32_t m_nParent = UINT32_MAX;  // UINT32_MAX: a root
        uint32_t m_nCost = 0;             // pulls from its root
        uint16_t m_nFrom = 0;             // the square of the crate pulled from the parent
        uint16_t m_nPulls = 0;            // in a line
        uint8_t m_nDir = 0;               // of the pulls, of the grid's m_Dirs
    };

    bool SetUp(CSolverBudget* budget, ESearchStatus* status);
    void SetUpRoots(CSolverBudget* budget);
    void Tick(CSolverBudget* budget, uint64_t work);
    bool Stop(const CSolverBudget* budget, uint64_t stopAt, ESearchStatus* status) const;
    // Takes the next position from the queue and floods its keeper's area; false when none is left.
    bool Open(CSolverBudget* budget);
    // Makes the open position's next pull; false when they are all made.
    bool NextPull(CSolverBudget* budget);
    // Keeps the position of key (crates ascending, the keeper's area last) unless it is known or
    // dead; m_Occupied holds its crates.
    void Keep(const uint16_t* key, uint32_t parent, uint32_t cost, int from, int dir, int pulls,
              CSolverBudget* budget);
    // The matching of crates to start squares by the Hungarian method, 1-based as it keeps them:
    // the crates' potentials, the start squares' potentials, the crate (its row) of each start
    // square, 0 for none.
    struct Matching {
        std::vector<int64_t> m_U;
        std::vector<int64_t> m_V;
        std::vector<int> m_Row;
    };
    // The min-cost matching of the crates on the squares rows into *matching, from none.
    void Match(const uint16_t* rows, Matching* matching, CSolverBudget* budget);
    // Matches crate row (1-based), unmatched, by one shortest augmenting path.
    void AddRow(const uint16_t* rows, int row, Matching* matching);
    int64_t Cost(const uint16_t* rows, int row, int start) const
    {
        const uint16_t d = Dist(start - 1, rows[row - 1]);
        return d == DIST_INF ? UNREACHABLE : int64_t(d);
    }
    // The pulls of the matching, or -1 when it takes a start square that its crate cannot be
    // pulled to: then no matching of the crates to distinct start squares does.
    int Bound(const uint16_t* rows, const Matching& matching) const;
    // The bound of the open position with its crate m_nOpenCrate moved to square to: its matching
    // mended from the open position's by one augmenting path.
    int BoundAfter(int to, CSolverBudget* budget);
    static constexpr int64_t UNREACHABLE = int64_t(1) << 40;
    // Floods the keeper's area from square from over the squares free of m_Occupied, marking it
    // with stamp in *area, its squares left in m_Queue; returns its smallest square.
    int Flood(int from, std::vector<uint32_t>* area, uint32_t stamp, CSolverBudget* budget);
    // A stamp not yet used in *area.
    static uint32_t NewStamp(std::vector<uint32_t>* area, uint32_t* stamp);
    uint16_t Dist(int start, int square) const
    {
        return m_Dist[std::size_t(start) * std::size_t(m_Grid.m_nCells) + std::size_t(square)];
    }
    const uint16_t* Key(uint32_t node) const { return m_Store.Key(node); }
    void Push(uint32_t node, uint32_t priority);

    const SolverGrid& m_Grid;
    int m_nCrates = 0;
    int m_nStride = 0;  // crates and the keeper's area
    ESetUp m_eSetUp = SETUP_TABLES;
    std::size_t m_nSetUpStart = 0;  // the next start square of SETUP_DISTANCES
    // [start * cells + square]: pulls that bring a crate from square to start square start, on
    // the grid without other crates; DIST_INF where none do.
    std::vector<uint16_t> m_Dist;
    std::vector<unsigned char> m_Dead;  // no start square can be reached by pulling
    std::vector<uint16_t> m_StartKey;   // the start position
    std::vector<Node> m_Nodes;
    CKeyStore m_Store;  // the nodes' keys
    // Node ids by priority, each bucket taken from its end.
    std::vector<std::vector<uint32_t>> m_Buckets;
    std::size_t m_nBucket = 0;  // no bucket below holds a node
    std::size_t m_nQueueBytes = 0;
    uint32_t m_nSolved = UINT32_MAX;
    uint64_t m_nRunStart = 0;
    uint64_t m_nWork = 0;
    // The position whose pulls are being made: its crates in m_Occupied, its area in m_OpenArea,
    // the next pull by crate and direction.
    bool m_bOpen = false;
    uint32_t m_nOpen = 0;
    int m_nOpenCrate = 0;
    int m_nOpenDir = 0;
    int m_nOpenPulls = 1;  // of the next pull in a line
    std::vector<uint32_t> m_OpenArea;  // the open position's keeper's area: m_nOpenStamp
    uint32_t m_nOpenStamp = 0;
    std::vector<unsigned char> m_Occupied;
    std::vector<uint16_t> m_Placed;  // the crates in m_Occupied
    std::vector<uint32_t> m_Area;
    uint32_t m_nAreaStamp = 0;
    std::vector<int> m_Queue;
    std::vector<uint16_t> m_Child;
    // The open position's crates and min-cost matching; the matching of a position kept; the
    // work arrays of the Hungarian method.
    std::vector<uint16_t> m_Rows;
    Matching m_Base;
    Matching m_Matching;
    std::vector<int64_t> m_MinV;
    std::vector<int> m_Way;
    std::vector<unsigned char> m_Used;
};

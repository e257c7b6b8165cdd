// Whether a position on a solver grid can be solved, by breadth first search over every (crates,
// keeper's area) position: the ground truth that the solver's pruning tests are checked against,
// for small rooms only.
#pragma once
#include "solver/Grid.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// The grid of a puzzle with all its tables, made with no budget; its m_Dead is empty when the
// puzzle cannot be searched.
inline SolverGrid MakeGrid(const SolverPuzzle& puzzle)
{
    CSolverBudget budget;
    budget.Start(0, 0, SIZE_MAX);
    SolverGrid grid;
    if (BuildGrid(puzzle, &budget, &grid) != GRID_MADE)
        grid.m_Dead.clear();
    return grid;
}

// Whether the crates can all be brought onto goals from the keeper's square, by breadth first
// search over every (crates, keeper's area) position of the grid.
inline bool Solvable(const SolverGrid& grid, std::vector<int> crates, int keeper)
{
    std::vector<unsigned char> occupied(grid.m_nCells, 0);
    auto area = [&](int from) {
        std::vector<int> seen(grid.m_nCells, 0), queue{from};
        seen[from] = 1;
        int lowest = from;
        for (size_t head = 0; head < queue.size(); head++) {
            for (int d : grid.m_Dirs) {
                const int n = queue[head] + d;
                if (seen[n] || grid.m_Wall[n] || occupied[n])
                    continue;
                seen[n] = 1;
                lowest = std::min(lowest, n);
                queue.push_back(n);
            }
        }
        return std::make_pair(lowest, seen);
    };
    std::sort(crates.begin(), crates.end());
    for (int c : crates)
        occupied[c] = 1;
    std::vector<int> start = crates;
    start.push_back(area(keeper).first);
    for (int c : crates)
        occupied[c] = 0;
    std::set<std::vector<int>> seen{start};
    std::vector<std::vector<int>> queue{start};
    for (size_t head = 0; head < queue.size(); head++) {
        const std::vector<int> now = queue[head];
        const int n = int(now.size()) - 1;
        bool home = true;
        for (int i = 0; i < n; i++)
            home = home && grid.m_Goal[now[i]];
        if (home)
            return true;
        for (int i = 0; i < n; i++)
            occupied[now[i]] = 1;
        const std::vector<int> reach = area(now[n]).second;
        for (int i = 0; i < n; i++) {
            for (int d : grid.m_Dirs) {
                const int c = now[i], to = c + d;
                if (!reach[c - d] || grid.m_Wall[to] || occupied[to])
                    continue;
                std::vector<int> next(now.begin(), now.end() - 1);
                next[i] = to;
                std::sort(next.begin(), next.end());
                occupied[c] = 0;
                occupied[to] = 1;
                next.push_back(area(c).first);
                occupied[to] = 0;
                occupied[c] = 1;
                if (seen.insert(next).second)
                    queue.push_back(next);
            }
        }
        for (int i = 0; i < n; i++)
            occupied[now[i]] = 0;
    }
    return false;
}

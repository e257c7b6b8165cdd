// haulix-levelgen: the generator behind the shipped set's generated levels.
//
// Each try makes a random walled room (wall pieces dropped on an open floor, the largest floor
// region kept, dead ends filled), puts goals on it, then pulls the crates backwards from the goals
// with a breadth-first search over (crate set, keeper region) and keeps the positions farthest from
// solved. Up to three of those are solved forwards with the solver; the one scoring highest
// (pushes, how often the pushed crate changes, moves) is printed as a candidate, with its solution:
//
//   LEVEL seed=.. try=.. size=WxH crates=.. moves=.. pushes=.. changes=.. optimal|found score=..
//   <rows in the level file's characters>
//   SOL <LURD>
//
// Usage: haulix-levelgen SEED TRIES MINW MAXW MINH MAXH MINCRATES MAXCRATES [SECONDS]
// Knobs (environment): RECTS=1 rooms of overlapping rectangles; DENS=lo,hi wall density in percent;
// CLUSTER=1 goals next to each other; CAP=n pull-search positions; TRIM=1 walls on cells the
// solution never uses; FAST=1 no move-optimal search; MW=f weight of moves in the score.
// The same arguments give the same candidates. Candidates were then looked at, played, picked and
// titled by hand; the shipped solutions are the solver's move-optimal ones (haulix-levels solve).
#include "core/Lurd.h"
#include "solver/Solver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

using namespace std;  // a compact research tool, kept as it made the levels
// One generator for the whole run, seeded once in main; every room, goal, shuffle and keeper
// choice draws from it in a fixed order, so adding or removing a single draw changes every later
// candidate of the same seed.
static mt19937 rng;
// Inclusive at both ends: R(2, 4) gives 2, 3 or 4.
static int R(int a, int b) { return uniform_int_distribution<int>(a, b)(rng); }

// A w by h grid stored row by row: at(3, 2) in a room 10 wide is c[23]. There is no bounds check,
// so callers keep x and y inside the grid.
struct Room {
    int w, h;
    vector<char> c;  // '#' wall, ' ' floor
    char& at(int x, int y) { return c[y * w + x]; }
};

// Starts all wall and carves floor only inside the outer ring. Pieces are clipped to the inside
// too, so the border stays wall; that is what lets the neighbour lookups p ± 1 and p ± w here and
// in Gen run without bounds checks. Returns false when fewer than 12 floor cells survive.
static bool MakeRoom(Room& r, int w, int h, int density)
{
    r.w = w;
    r.h = h;
    r.c.assign(w * h, '#');
    if (getenv("RECTS")) {
        int k = R(2, 4);
        for (int i = 0; i < k; i++) {
            // x0 + rw is at most w - 1, so a rectangle's last column is w - 2 and never reaches
            // the border; rows follow the same rule.
            int rw = R(2, w - 2), rh = R(2, h - 2), x0 = R(1, w - 1 - rw), y0 = R(1, h - 1 - rh);
            for (int y = y0; y < y0 + rh; y++)
                for (int x = x0; x < x0 + rw; x++)
                    r.at(x, y) = ' ';
        }
        // Rectangle rooms get half as many wall pieces as an open room of the same density.
        density /= 2;
    } else
        for (int y = 1; y < h - 1; y++)
            for (int x = 1; x < w - 1; x++)
                r.at(x, y) = ' ';
    // random wall pieces
    static const int shapes[][4][2] = {
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {1, 0}, {1, 0}, {1, 0}},
        {{0, 0}, {0, 1}, {0, 1}, {0, 1}}, {{0, 0}, {1, 0}, {0, 1}, {0, 1}},
        {{0, 0}, {1, 0}, {2, 0}, {2, 0}}, {{0, 0}, {0, 1}, {0, 2}, {0, 2}},
        {{0, 0}, {1, 0}, {1, 1}, {1, 1}}, {{0, 0}, {0, 1}, {1, 1}, {1, 1}},
    };
    // Interior area times density percent, rounded down: a 10 by 8 room at 15 gives 6 * 8 * 15 /
    // 100 = 7 pieces. Each shape lists four offsets from its anchor, and repeated offsets make
    // shorter pieces, from a single cell to bars and L shapes of three.
    int pieces = (w - 2) * (h - 2) * density / 100;
    for (int k = 0; k < pieces; k++) {
        int s = R(0, 7), x = R(1, w - 2), y = R(1, h - 2);
        for (auto& o : shapes[s]) {
            int xx = x + o[0], yy = y + o[1];
            // Cells outside the interior are dropped, so a piece anchored at the edge only lands
            // partly.
            if (xx > 0 && yy > 0 && xx < w - 1 && yy < h - 1)
                r.at(xx, yy) = '#';
        }
    }
    // keep the largest component
    vector<int> comp(w * h, -1);
    // Labels floor regions with a stack-based fill. Because the test is a strict >, ties keep the
    // region found first in index order.
    int best = -1, bestSize = 0, id = 0;
    for (int i = 0; i < w * h; i++) {
        if (r.c[i] != ' ' || comp[i] >= 0)
            continue;
        vector<int> st{i};
        comp[i] = id;
        int size = 0;
        while (!st.empty()) {
            int p = st.back();
            st.pop_back();
            size++;
            // p is an inside floor cell, so all four neighbours lie within the grid.
            for (int d : {-1, 1, -w, w}) {
                int q = p + d;
                if (r.c[q] == ' ' && comp[q] < 0) {
                    comp[q] = id;
                    st.push_back(q);
                }
            }
        }
        if (size > bestSize) {
            bestSize = size;
            best = id;
        }
        id++;
    }
    // Every other region becomes wall, leaving one connected floor.
    for (int i = 0; i < w * h; i++)
        if (r.c[i] == ' ' && comp[i] != best)
            r.c[i] = '#';
    // remove dead ends
    bool changed = true;
    // Repeats whole passes until nothing changes. Walling a cell with three or four wall
    // neighbours can turn the cell next to it into a new dead end, so a corridor is eaten back to
    // where it meets open floor.
    while (changed) {
        changed = false;
        for (int i = 0; i < w * h; i++) {
            if (r.c[i] != ' ')
                continue;
            int walls = 0;
            for (int d : {-1, 1, -w, w})
                walls += r.c[i + d] == '#';
            if (walls >= 3) {
                r.c[i] = '#';
                changed = true;
            }
        }
    }
    int floor = count(r.c.begin(), r.c.end(), ' ');
    return floor >= 12;
}

// reverse BFS
struct Key {
    // The sorted crate cells, then one last entry: the lowest cell index of the keeper's reachable
    // region. Two keeper spots in the same region therefore give the same key. Cell indices must
    // fit in 16 bits.
    vector<uint16_t> v;
    bool operator==(const Key& o) const { return v == o.v; }
};
struct KH {
    // Mixes the entries in order, xor then multiply, so keys that compare equal hash equal.
    size_t operator()(const Key& k) const
    {
        size_t h = 1469598103934665603ull;
        for (auto x : k.v) {
            h ^= x;
            h *= 1099511628211ull;
        }
        return h;
    }
};

// W and N are set by Reverse, so Flood relies on Reverse having run first; main keeps that order.
// occ marks crate cells and is scratch shared by both methods.
struct Gen {
    Room room;
    int W, N;
    vector<int> goals;
    vector<char> occ;
    // Marks with stamp every cell reachable from `from` through cells that are neither wall nor
    // crate, and returns the lowest index reached, which names the region. A fresh stamp per call
    // replaces clearing seen, and `from` is marked even when it holds a crate.
    int Flood(int from, vector<int>& seen, int stamp)
    {
        vector<int> st{from};
        seen[from] = stamp;
        int low = from;
        while (!st.empty()) {
            int p = st.back();
            st.pop_back();
            if (p < low)
                low = p;
            for (int d : {-1, 1, -W, W}) {
                int q = p + d;
                if (room.c[q] != '#' && !occ[q] && seen[q] != stamp) {
                    seen[q] = stamp;
                    st.push_back(q);
                }
            }
        }
        return low;
    }
    // returns deepest states (crates + keeper)
    vector<Key> Reverse(int cap, int* depthOut, size_t* statesOut)
    {
        N = room.w * room.h;
        W = room.w;
        occ.assign(N, 0);
        vector<int> seen(N, 0);
        int stamp = 0;
        unordered_set<Key, KH> visited;
        vector<Key> layer;
        // The solved position: a crate on every goal.
        Key k0;
        k0.v.assign(goals.begin(), goals.end());
        sort(k0.v.begin(), k0.v.end());
        for (int g : goals)
            occ[g] = 1;
        // Tags each free region once, so every region the keeper could stand in after solving
        // yields exactly one start key.
        vector<int> regionSeen(N, 0);
        int rs = 1;
        for (int p = 0; p < N; p++) {
            if (room.c[p] == '#' || occ[p] || regionSeen[p])
                continue;
            int low = Flood(p, seen, ++stamp);
            for (int q = 0; q < N; q++)
                if (seen[q] == stamp)
                    regionSeen[q] = rs;
            Key k = k0;
            k.v.push_back(low);
            if (visited.insert(k).second)
                layer.push_back(k);
        }
        for (int g : goals)
            occ[g] = 0;
        int depth = 0;
        vector<Key> last = layer;
        // Breadth-first over pulls, one layer per pull. The cap is only checked between layers, so
        // visited can pass it by up to one layer's growth.
        while (!layer.empty() && (int)visited.size() < cap) {
            vector<Key> next;
            for (auto& k : layer) {
                int n = k.v.size() - 1;
                for (int i = 0; i < n; i++)
                    occ[k.v[i]] = 1;
                // st remembers the parent region's stamp, because the child's flood at 765 takes a
                // new one.
                Flood(k.v[n], seen, ++stamp);
                int st = stamp;
                for (int i = 0; i < n; i++) {
                    int c = k.v[i];
                    for (int d : {-1, 1, -W, W}) {
                        // The keeper must reach the crate's neighbour kp and have a free cell
                        // behind it to step back into. With d = +1, a keeper at c + 1 steps to c +
                        // 2 and the crate follows into c + 1.
                        int kp = c + d, to = c + 2 * d;
                        if (seen[kp] != st)
                            continue;
                        if (room.c[to] == '#' || occ[to])
                            continue;
                        // pull: crate c -> kp, keeper -> to
                        occ[c] = 0;
                        occ[kp] = 1;
                        Key nk;
                        nk.v = k.v;
                        nk.v[i] = kp;
                        // Only the crate part is re-sorted, so one crate set always gives one key
                        // and the region entry stays last.
                        sort(nk.v.begin(), nk.v.begin() + n);
                        nk.v[n] = Flood(to, seen, ++stamp);
                        // Occupancy goes back to the parent's, so the next pull starts from the
                        // parent position.
                        occ[kp] = 0;
                        occ[c] = 1;
                        // restore parent's flood marks
                        if (visited.insert(nk).second)
                            next.push_back(nk);
                        // st moves to the new stamp, so seen[kp] != st keeps testing the parent's
                        // region.
                        Flood(k.v[n], seen, ++stamp);
                        st = stamp;
                    }
                }
                for (int i = 0; i < n; i++)
                    occ[k.v[i]] = 0;
            }
            // last keeps the deepest non-empty layer; depth counts the pulls from solved to it.
            if (next.empty())
                break;
            depth++;
            last = next;
            layer.swap(next);
        }
        *depthOut = depth;
        *statesOut = visited.size();
        return last;
    }
};

// Follows crate identities along a solution: id maps a cell to its crate's number, and each push
// carries the number from t to t + d. The first push always counts, since last starts at -1:
// pushes R, R of crate 0 and then L of crate 1 give 2.
static int BoxChanges(const string& lurd, const SolverPuzzle& p)
{
    // count times the pushed crate differs from the previous pushed crate
    vector<int> id(p.m_nWidth * p.m_nHeight, -1);
    int n = 0;
    for (int c : p.m_Crates)
        id[c] = n++;
    int k = p.m_nStart, w = p.m_nWidth, last = -1, changes = 0;
    for (char ch : lurd) {
        LurdStep step = {0, 0, false};
        ReadLurdLetter(ch, &step);
        const int d = step.m_nDX + step.m_nDY * w;
        int t = k + d;
        // An upper-case letter is a push.
        if (isupper(ch)) {
            int b = id[t];
            id[t + d] = b;
            id[t] = -1;
            if (b != last)
                changes++;
            last = b;
        }
        k = t;
    }
    return changes;
}

int main(int argc, char** argv)
{
    // Eight arguments are needed; SECONDS, the CPU time of each solve, defaults to 10.
    if (argc < 9) {
        fprintf(stderr, "usage: haulix-levelgen SEED TRIES MINW MAXW MINH MAXH MINCRATES MAXCRATES "
                        "[SECONDS]\n");
        return 2;
    }
    int seed = atoi(argv[1]), tries = atoi(argv[2]);
    int minW = atoi(argv[3]), maxW = atoi(argv[4]), minH = atoi(argv[5]), maxH = atoi(argv[6]);
    int minC = atoi(argv[7]), maxC = atoi(argv[8]);
    double secs = argc > 9 ? atof(argv[9]) : 10;
    rng.seed(seed);
    // Tries that fail have already drawn from rng, so a given seed and try number always give the
    // same room.
    for (int t = 0; t < tries; t++) {
        Gen g;
        int w = R(minW, maxW), h = R(minH, maxH);
        // Wall density is drawn from 8 to 22 percent unless DENS gives "lo,hi".
        int dlo = 8, dhi = 22;
        if (getenv("DENS"))
            sscanf(getenv("DENS"), "%d,%d", &dlo, &dhi);
        if (!MakeRoom(g.room, w, h, R(dlo, dhi)))
            continue;
        vector<int> floor;
        for (int i = 0; i < w * h; i++)
            if (g.room.c[i] == ' ')
                floor.push_back(i);
        int nc = R(minC, maxC);
        // At least four floor cells per crate: 5 crates need 20.
        if ((int)floor.size() < nc * 4)
            continue;
        shuffle(floor.begin(), floor.end(), rng);
        // Breadth-first from the shuffled floor's first cell; goals are taken in order of
        // distance, skipping cells with three or more wall neighbours. If the walk runs out first,
        // the try is dropped.
        if (getenv("CLUSTER")) {
            // the nc floor cells nearest to a random one
            vector<int> dist(w * h, -1);
            vector<int> q{floor[0]};
            dist[floor[0]] = 0;
            g.goals.clear();
            for (size_t qi = 0; qi < q.size() && (int)g.goals.size() < nc; qi++) {
                int p = q[qi];
                int walls = 0;
                for (int d : {-1, 1, -w, w})
                    walls += g.room.c[p + d] == '#';
                if (walls < 3)
                    g.goals.push_back(p);
                for (int d : {-1, 1, -w, w}) {
                    int n2 = p + d;
                    if (g.room.c[n2] == ' ' && dist[n2] < 0) {
                        dist[n2] = dist[p] + 1;
                        q.push_back(n2);
                    }
                }
            }
            if ((int)g.goals.size() < nc)
                continue;
        } else
            g.goals.assign(floor.begin(), floor.begin() + nc);
        int depth;
        size_t states;
        vector<Key> deep =
            g.Reverse(getenv("CAP") ? atoi(getenv("CAP")) : 3000000, &depth, &states);
        // The deepest positions must lie at least two pulls per crate from solved: 4 crates need
        // depth 8.
        if (depth < nc * 2)
            continue;
        // evaluate up to 3 candidates
        shuffle(deep.begin(), deep.end(), rng);
        double bestScore = -1;
        string bestText, bestSol;
        int bm = 0, bp = 0, bc = 0;
        size_t bpos = 0;
        bool bopt = false;
        for (int c = 0; c < (int)min<size_t>(3, deep.size()); c++) {
            Key& k = deep[c];
            int n = k.v.size() - 1;
            // keeper: random cell of the region
            g.occ.assign(g.N, 0);
            for (int i = 0; i < n; i++)
                g.occ[k.v[i]] = 1;
            vector<int> seen(g.N, 0);
            g.Flood(k.v[n], seen, 1);
            vector<int> region;
            for (int i = 0; i < g.N; i++)
                if (seen[i] == 1)
                    region.push_back(i);
            // A keeper drawn on a goal moves to the region's first non-goal cell in index order; a
            // region made only of goals drops the candidate.
            int keeper = region[R(0, region.size() - 1)];
            bool keeperOnGoal = find(g.goals.begin(), g.goals.end(), keeper) != g.goals.end();
            if (keeperOnGoal) {
                for (int r : region)
                    if (find(g.goals.begin(), g.goals.end(), r) == g.goals.end()) {
                        keeper = r;
                        keeperOnGoal = false;
                        break;
                    }
            }
            if (keeperOnGoal)
                continue;
            SolverPuzzle p;
            p.m_nWidth = w;
            p.m_nHeight = h;
            for (int i = 0; i < w * h; i++)
                p.m_Cells.push_back(g.room.c[i] == '#' ? SOLVER_WALL : SOLVER_FLOOR);
            for (int gg : g.goals)
                p.m_Cells[gg] = SOLVER_GOAL;
            for (int i = 0; i < n; i++)
                p.m_Crates.push_back(k.v[i]);
            p.m_nStart = keeper;
            SolverLimits lim;
            lim.m_fCpuSeconds = secs;
            lim.m_eMode = getenv("FAST") ? SOLVE_FAST_ONLY : SOLVE_ANYTIME;
            // 3 << 30 bytes, that is 3 GiB.
            lim.m_nMemoryBytes = size_t(3) << 30;
            SolverResult res = SolvePuzzle(p, lim);
            if (res.m_eOutcome != SOLVE_OPTIMAL && res.m_eOutcome != SOLVE_FOUND)
                continue;
            // Marks every cell the keeper or a crate touches along the solution; untouched plain
            // floor turns to wall in both the puzzle and the room the text is printed from, and
            // goals are never walled. The trimmed level is solved again, and the candidate is
            // dropped if that fails.
            if (getenv("TRIM")) {
                vector<char> used(w * h, 0);
                vector<char> crt(w * h, 0);
                for (int cc : p.m_Crates) {
                    crt[cc] = 1;
                    used[cc] = 1;
                }
                int kk = keeper;
                used[kk] = 1;
                for (char ch : res.m_Solution) {
                    LurdStep step = {0, 0, false};
                    ReadLurdLetter(ch, &step);
                    const int d = step.m_nDX + step.m_nDY * w;
                    kk += d;
                    used[kk] = 1;
                    if (isupper(ch)) {
                        crt[kk] = 0;
                        crt[kk + d] = 1;
                        used[kk + d] = 1;
                    }
                }
                for (int i = 0; i < w * h; i++)
                    if (p.m_Cells[i] == SOLVER_FLOOR && !used[i]) {
                        p.m_Cells[i] = SOLVER_WALL;
                        g.room.c[i] = '#';
                    }
                SolverResult r2 = SolvePuzzle(p, lim);
                if (r2.m_eOutcome != SOLVE_OPTIMAL && r2.m_eOutcome != SOLVE_FOUND)
                    continue;
                res = r2;
            }
            int changes = BoxChanges(res.m_Solution, p);
            // Pushes (the pull depth under FAST), two per crate change, and moves times MW: 30
            // pushes, 6 changes and 120 moves at 0.1 score 30 + 12 + 12 = 54.
            double score = (getenv("FAST") ? depth : res.m_nPushes) + 2.0 * changes +
                           res.m_nMoves * (getenv("MW") ? atof(getenv("MW")) : 0.1);
            // The strict > keeps the earliest candidate on equal scores.
            if (score > bestScore) {
                bestScore = score;
                bm = res.m_nMoves;
                bp = res.m_nPushes;
                bc = changes;
                bpos = res.m_nPositions;
                bopt = res.m_eOutcome == SOLVE_OPTIMAL;
                bestSol = res.m_Solution;
                // text
                string text;
                vector<char> cr(w * h, 0);
                for (int cc : p.m_Crates)
                    cr[cc] = 1;
                // outside cells: walls not adjacent to floor become spaces
                for (int y = 0; y < h; y++) {
                    string row;
                    for (int x = 0; x < w; x++) {
                        int i = y * w + x;
                        char ch;
                        if (g.room.c[i] == '#') {
                            bool near = false;
                            for (int dy = -1; dy <= 1; dy++)
                                for (int dx = -1; dx <= 1; dx++) {
                                    int xx = x + dx, yy = y + dy;
                                    if (xx >= 0 && yy >= 0 && xx < w && yy < h &&
                                        g.room.c[yy * w + xx] != '#')
                                        near = true;
                                }
                            ch = near ? '#' : ' ';
                        } else if (p.m_Cells[i] == SOLVER_GOAL)
                            ch = cr[i] ? '*' : '.';
                        else
                            ch = cr[i] ? '$' : ' ';
                        // The keeper was kept off goals above, so its cell only ever needs "@".
                        if (i == keeper)
                            ch = '@';
                        row += ch;
                    }
                    while (!row.empty() && row.back() == ' ')
                        row.pop_back();
                    if (!row.empty())
                        text += row + "\n";
                }
                bestText = text;
            }
        }
        // No candidate solved, so this try prints nothing.
        if (bestScore < 0)
            continue;
        printf("LEVEL seed=%d try=%d size=%dx%d crates=%d depth=%d rstates=%zu moves=%d pushes=%d "
               "changes=%d positions=%zu %s score=%.1f\n%sSOL %s\n",
               seed, t, w, h, (int)g.goals.size(), depth, states, bm, bp, bc, bpos,
               bopt ? "optimal" : "found", bestScore, bestText.c_str(), bestSol.c_str());
        // Each candidate reaches the output as soon as it is found, even when the run is cut
        // short.
        fflush(stdout);
    }
}

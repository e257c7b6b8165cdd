// The pull search: best first backwards from the solved positions to the start.
#include "solver/PullSearch.h"

#include "core/Lurd.h"

#include <algorithm>

namespace {

// Marks a root's missing parent and an unsolved search, and is what the key store's Find gives for
// an unknown key; it is the same value as the UINT32_MAX defaults in the header.
const uint32_t NONE = UINT32_MAX;

// The direction opposite to direction k of the grid's m_Dirs (left, up, right, down).
int Opposite(int k) { return (k + 2) % 4; }

}  // namespace

CPullSearch::CPullSearch(const SolverGrid& grid) : m_Grid(grid) {}
CPullSearch::~CPullSearch() {}

// The 0xffff limit matches keys that hold each square in a uint16_t. A grid with no crates is
// turned away too.
bool CPullSearch::Suits(const SolverGrid& grid)
{
    return !grid.m_Crates.empty() && grid.m_Crates.size() == grid.m_Goals.size() &&
           grid.m_nCells <= 0xffff;
}

// Distances are 2 bytes each and stamp arrays 4. The buckets are counted through m_nQueueBytes,
// which Push keeps up to date, so no scan of the queue is needed.
std::size_t CPullSearch::Bytes() const
{
    return m_Dist.capacity() * 2 + m_Dead.capacity() + m_Store.Bytes() +
           m_Nodes.capacity() * sizeof(Node) +
           m_Buckets.capacity() * sizeof(std::vector<uint32_t>) + m_nQueueBytes +
           (m_OpenArea.capacity() + m_Area.capacity()) * 4 + m_Occupied.capacity();
}

// Work is counted twice: on the budget, and in m_nWork, which Work() reports whatever the Run
// boundaries were.
void CPullSearch::Tick(CSolverBudget* budget, uint64_t work)
{
    m_nWork += work;
    budget->Tick(work);
}

// A state machine resumed by each Run: every turn of the loop does one piece (the tables, one
// start square's distances, or all the roots) and then checks the budget again. It returns true
// only once SETUP_DONE is reached.
bool CPullSearch::SetUp(CSolverBudget* budget, ESearchStatus* status)
{
    while (m_eSetUp != SETUP_DONE) {
        if (budget->TimeUp()) {
            *status = SEARCH_OUT_OF_TIME;
            return false;
        }
        // The slice stops a Run only after that Run has done work of its own, so each Run makes at
        // least one piece of progress.
        if (budget->SliceUp() && budget->SliceWork() > m_nRunStart) {
            *status = SEARCH_RUNNING;
            return false;
        }
        // The roots are kept together, as the children of a position are.
        if (m_eSetUp == SETUP_ROOTS && budget->PositionsUp()) {
            *status = SEARCH_OUT_OF_POSITIONS;
            return false;
        }
        const std::size_t cells = std::size_t(m_Grid.m_nCells);
        switch (m_eSetUp) {
        case SETUP_TABLES: {
            m_nCrates = int(m_Grid.m_Crates.size());
            m_nStride = m_nCrates + 1;
            // An estimate made before allocating: a 16-bit distance per crate and square, plus
            // about 24 bytes per square for the other arrays. For example, 10 crates on 400
            // squares give 10*400*2 + 400*24 = 17,600 bytes.
            if (budget->MemoryUp(std::size_t(m_nCrates) * cells * 2 + cells * 24)) {
                *status = SEARCH_OUT_OF_MEMORY;
                return false;
            }
            m_Dist.assign(std::size_t(m_nCrates) * cells, DIST_INF);
            m_Store.Start(int(cells), m_nCrates);
            m_Occupied.assign(cells, 0);
            m_Area.assign(cells, 0);
            m_OpenArea.assign(cells, 0);
            // The Hungarian arrays are 1-based, with index 0 as the virtual column that holds the
            // row being added, hence the + 1.
            m_MinV.assign(std::size_t(m_nCrates) + 1, 0);
            m_Way.assign(std::size_t(m_nCrates) + 1, 0);
            m_Used.assign(std::size_t(m_nCrates) + 1, 0);
            Tick(budget, cells * 4);
            m_eSetUp = SETUP_DISTANCES;
            break;
        }
        case SETUP_DISTANCES: {
            // The squares a crate pushed from start square s reaches on the grid without other
            // crates are those from which it can be pulled back to s, by as many pulls.
            const std::size_t s = m_nSetUpStart++;
            uint16_t* dist = &m_Dist[s * cells];
            const int from = m_Grid.m_Crates[s];
            dist[from] = 0;
            m_Queue.assign(1, from);
            for (std::size_t head = 0; head < m_Queue.size(); head++) {
                const int c = m_Queue[head];
                for (int d : m_Grid.m_Dirs) {
                    // A push of the crate on c along d needs the keeper's square c - d and the
                    // target c + d off the walls. The keeper's reach is not checked, so a distance
                    // can only be smaller than the pushes that honour it.
                    if (m_Grid.m_Wall[size_t(c - d)] || m_Grid.m_Wall[size_t(c + d)] ||
                        dist[c + d] != DIST_INF)
                        continue;
                    dist[c + d] = uint16_t(dist[c] + 1);
                    m_Queue.push_back(c + d);
                }
            }
            Tick(budget, m_Queue.size() * 4);
            // Once the last start square's row is filled, the roots follow on the next turn.
            if (m_nSetUpStart == std::size_t(m_nCrates))
                m_eSetUp = SETUP_ROOTS;
            break;
        }
        case SETUP_ROOTS:
            SetUpRoots(budget);
            m_eSetUp = SETUP_DONE;
            break;
        case SETUP_DONE: break;
        }
    }
    return true;
}

void CPullSearch::SetUpRoots(CSolverBudget* budget)
{
    const std::size_t cells = std::size_t(m_Grid.m_nCells);
    m_Dead.assign(cells, 1);
    // A square stays dead only when every start square's row holds DIST_INF for it; the inner loop
    // stops at the first start square that reaches it.
    for (std::size_t p = 0; p < cells; p++) {
        for (int s = 0; s < m_nCrates && m_Dead[p]; s++)
            m_Dead[p] = Dist(s, int(p)) == DIST_INF;
    }
    Tick(budget, cells * std::size_t(m_nCrates));

    // The start crates are put in m_Occupied just long enough to flood the keeper's start area;
    // the key's last entry is that area's smallest square.
    m_StartKey.assign(m_Grid.m_Crates.begin(), m_Grid.m_Crates.end());
    for (uint16_t crate : m_StartKey)
        m_Occupied[crate] = 1;
    m_StartKey.push_back(
        uint16_t(Flood(m_Grid.m_nStart, &m_Area, NewStamp(&m_Area, &m_nAreaStamp), budget)));
    for (uint16_t crate : m_Grid.m_Crates)
        m_Occupied[crate] = 0;

    // The solved positions: the crates on the goals, the keeper in any area where he can pull.
    std::vector<uint16_t> key(m_Grid.m_Goals.begin(), m_Grid.m_Goals.end());
    std::sort(key.begin(), key.end());
    // Only the crate part is compared. When the goals are the start squares, the start position is
    // the single root, and Keep marks it solved at once with cost 0.
    if (std::equal(key.begin(), key.end(), m_StartKey.begin())) {
        Keep(m_StartKey.data(), NONE, 0, 0, 0, 0, budget);
        return;
    }
    // The last slot of the key is filled with each root's area. m_Placed records the goals now in
    // m_Occupied, so that the first Open can clear them.
    key.push_back(0);
    m_Placed.assign(key.begin(), key.end() - 1);
    for (uint16_t goal : m_Placed)
        m_Occupied[goal] = 1;
    const uint32_t stamp = NewStamp(&m_Area, &m_nAreaStamp);
    std::vector<uint16_t> roots;
    // The shared stamp floods each free area once, at its first square. The area is named by its
    // smallest square, as every key names the keeper's area.
    for (int p = 0; p < m_Grid.m_nCells; p++) {
        if (m_Grid.m_Wall[size_t(p)] || m_Occupied[size_t(p)] || m_Area[size_t(p)] == stamp)
            continue;
        const int lowest = Flood(p, &m_Area, stamp, budget);
        bool pulls = false;
        for (size_t head = 0; head < m_Queue.size() && !pulls; head++) {
            const int q = m_Queue[head];
            for (int d : m_Grid.m_Dirs) {
                // A pull from q along d: the crate on q - d follows the keeper, who steps from q
                // onto a free q + d. Flood left the area's squares in m_Queue.
                if (m_Occupied[size_t(q - d)] && !m_Grid.m_Wall[size_t(q + d)] &&
                    !m_Occupied[size_t(q + d)])
                    pulls = true;
            }
        }
        if (pulls)
            roots.push_back(uint16_t(lowest));
    }
    // m_Occupied still holds the goals here, as Keep requires of the crates of the key it is
    // given.
    for (uint16_t root : roots) {
        key[size_t(m_nCrates)] = root;
        Keep(key.data(), NONE, 0, 0, 0, 0, budget);
    }
}

uint32_t CPullSearch::NewStamp(std::vector<uint32_t>* area, uint32_t* stamp)
{
    // When the counter wraps to 0 the array is cleared and counting restarts at 1, so a mark left
    // from an earlier round can never equal a new stamp.
    if (++*stamp == 0) {
        std::fill(area->begin(), area->end(), 0);
        *stamp = 1;
    }
    return *stamp;
}

int CPullSearch::Flood(int from, std::vector<uint32_t>* area, uint32_t stamp,
                       CSolverBudget* budget)
{
    int lowest = from;
    m_Queue.assign(1, from);
    (*area)[size_t(from)] = stamp;
    for (size_t head = 0; head < m_Queue.size(); head++) {
        const int p = m_Queue[head];
        lowest = std::min(lowest, p);
        for (int d : m_Grid.m_Dirs) {
            const int q = p + d;
            if (!m_Grid.m_Wall[size_t(q)] && !m_Occupied[size_t(q)] && (*area)[size_t(q)] != stamp) {
                (*area)[size_t(q)] = stamp;
                m_Queue.push_back(q);
            }
        }
    }
    Tick(budget, m_Queue.size());
    return lowest;
}

void CPullSearch::AddRow(const uint16_t* rows, int row, Matching* matching)
{
    // Dijkstra over the reduced costs from row to a free start square, the potentials kept
    // feasible, then the path flipped.
    const int n = m_nCrates;
    std::vector<int64_t>& u = matching->m_U;
    std::vector<int64_t>& v = matching->m_V;
    std::vector<int>& p = matching->m_Row;
    // p[j] is the row matched to column j. Row row waits in the virtual column 0, and the search
    // ends at the first column with no row (p[j0] == 0).
    p[0] = row;
    int j0 = 0;
    std::fill(m_MinV.begin(), m_MinV.end(), INT64_MAX);
    std::fill(m_Used.begin(), m_Used.end(), 0);
    do {
        m_Used[size_t(j0)] = 1;
        const int i0 = p[size_t(j0)];
        int64_t delta = INT64_MAX;
        int j1 = 0;
        for (int j = 1; j <= n; j++) {
            if (m_Used[size_t(j)])
                continue;
            // Unreachable pairs cost UNREACHABLE rather than being left out, so every row is
            // always matched, and Bound tells when such a pair had to be used.
            const int64_t cur = Cost(rows, i0, j) - u[size_t(i0)] - v[size_t(j)];
            if (cur < m_MinV[size_t(j)]) {
                m_MinV[size_t(j)] = cur;
                m_Way[size_t(j)] = j0;
            }
            if (m_MinV[size_t(j)] < delta) {
                delta = m_MinV[size_t(j)];
                j1 = j;
            }
        }
        // The potentials of the visited rows and columns move by delta, which keeps every reduced
        // cost non-negative and the pairs on the tree tight.
        for (int j = 0; j <= n; j++) {
            if (m_Used[size_t(j)]) {
                u[size_t(p[size_t(j)])] += delta;
                v[size_t(j)] -= delta;
            } else {
                m_MinV[size_t(j)] -= delta;
            }
        }
        j0 = j1;
    } while (p[size_t(j0)] != 0);
    // Walks m_Way back from the free column to column 0, shifting each row one column along the
    // augmenting path.
    do {
        const int j1 = m_Way[size_t(j0)];
        p[size_t(j0)] = p[size_t(j1)];
        j0 = j1;
    } while (j0 != 0);
}

// Builds the matching from zero potentials, one row at a time. The tick estimates the cubic work.
void CPullSearch::Match(const uint16_t* rows, Matching* matching, CSolverBudget* budget)
{
    const std::size_t size = std::size_t(m_nCrates) + 1;
    matching->m_U.assign(size, 0);
    matching->m_V.assign(size, 0);
    matching->m_Row.assign(size, 0);
    for (int row = 1; row <= m_nCrates; row++)
        AddRow(rows, row, matching);
    Tick(budget, uint64_t(m_nCrates) * uint64_t(m_nCrates) * uint64_t(m_nCrates) / 4 + 1);
}

int CPullSearch::Bound(const uint16_t* rows, const Matching& matching) const
{
    int bound = 0;
    // Sums the matched costs column by column and gives up at the first pair that no pulls join.
    for (int j = 1; j <= m_nCrates; j++) {
        const int64_t cost = Cost(rows, matching.m_Row[size_t(j)], j);
        if (cost == UNREACHABLE)
            return -1;
        bound += int(cost);
    }
    return bound;
}

int CPullSearch::BoundAfter(int to, CSolverBudget* budget)
{
    // m_nOpenCrate indexes the open key's crate order, which is also m_Rows' order; the matching
    // does not depend on the order of the rows.
    const int row = m_nOpenCrate + 1;
    const uint16_t from = m_Rows[size_t(m_nOpenCrate)];
    m_Rows[size_t(m_nOpenCrate)] = uint16_t(to);
    m_Matching = m_Base;
    int64_t least = INT64_MAX;
    for (int j = 1; j <= m_nCrates; j++) {
        // The moved crate's column is freed. Its row potential becomes the least cost - v, so that
        // its reduced costs are all non-negative and one of them is zero.
        if (m_Matching.m_Row[size_t(j)] == row)
            m_Matching.m_Row[size_t(j)] = 0;
        least = std::min(least, Cost(m_Rows.data(), row, j) - m_Matching.m_V[size_t(j)]);
    }
    // The other crates' potentials stay feasible and their matched pairs tight.
    m_Matching.m_U[size_t(row)] = least;
    AddRow(m_Rows.data(), row, &m_Matching);
    Tick(budget, uint64_t(m_nCrates) * uint64_t(m_nCrates) / 2 + 1);
    const int bound = Bound(m_Rows.data(), m_Matching);
    // m_Rows is restored, so that it keeps holding the open position for its remaining pulls.
    m_Rows[size_t(m_nOpenCrate)] = from;
    return bound;
}

void CPullSearch::Push(uint32_t node, uint32_t priority)
{
    // Buckets grow on demand. The byte count takes in the change in capacity only, and m_nBucket
    // falls to the new priority so that Open's scan finds it.
    if (priority >= m_Buckets.size())
        m_Buckets.resize(std::size_t(priority) + 1);
    std::vector<uint32_t>& bucket = m_Buckets[priority];
    m_nQueueBytes -= bucket.capacity() * 4;
    bucket.push_back(node);
    m_nQueueBytes += bucket.capacity() * 4;
    m_nBucket = std::min(m_nBucket, std::size_t(priority));
}

void CPullSearch::Keep(const uint16_t* key, uint32_t parent, uint32_t cost, int from, int dir,
                       int pulls, CSolverBudget* budget)
{
    const std::size_t hash = m_Store.Hash(key);
    Tick(budget, uint64_t(m_nStride));
    // A known key is dropped before any bound is worked out. A dead one is never stored, so
    // reaching it again costs another bound.
    if (m_Store.Find(key, hash) != NONE)
        return;
    int bound = 0;
    if (parent == NONE) {
        Match(key, &m_Matching, budget);
        bound = Bound(key, m_Matching);
    } else {
        // A child's crate now stands on from + pulls * d. Its bound is mended from the m_Base that
        // Open made for the parent.
        bound = BoundAfter(from + pulls * m_Grid.m_Dirs[dir], budget);
    }
    if (bound < 0)
        return;
    const uint32_t node = uint32_t(m_Nodes.size());
    Node n;
    n.m_nParent = parent;
    n.m_nCost = cost;
    n.m_nFrom = uint16_t(from);
    n.m_nDir = uint8_t(dir);
    n.m_nPulls = uint16_t(pulls);
    m_Nodes.push_back(n);
    m_Store.Add(key, hash);
    budget->CountPosition();
    if (std::equal(key, key + m_nStride, m_StartKey.begin())) {
        m_nSolved = node;
        return;
    }
    // Example: 5 pulls with a bound of 4 give priority 5 + 3 * 4 = 17. The solved node above is
    // never queued.
    Push(node, cost + uint32_t(WEIGHT) * uint32_t(bound));
}

bool CPullSearch::Open(CSolverBudget* budget)
{
    // Empty buckets are skipped. The bucket's back is its latest node, so among equal priorities
    // the latest found is taken first.
    while (m_nBucket < m_Buckets.size() && m_Buckets[m_nBucket].empty())
        m_nBucket++;
    if (m_nBucket == m_Buckets.size())
        return false;
    m_nOpen = m_Buckets[m_nBucket].back();
    m_Buckets[m_nBucket].pop_back();
    const uint16_t* key = Key(m_nOpen);
    // m_Occupied is moved from the last crates placed (a position's or the goals) to the open
    // position's, and m_Placed is updated to match.
    for (uint16_t crate : m_Placed)
        m_Occupied[crate] = 0;
    m_Placed.assign(key, key + m_nCrates);
    for (uint16_t crate : m_Placed)
        m_Occupied[crate] = 1;
    Flood(key[m_nCrates], &m_OpenArea, NewStamp(&m_OpenArea, &m_nOpenStamp), budget);
    m_Rows.assign(key, key + m_nCrates);
    Match(m_Rows.data(), &m_Base, budget);
    m_nOpenCrate = 0;
    m_nOpenDir = 0;
    m_nOpenPulls = 1;
    m_bOpen = true;
    return true;
}

bool CPullSearch::NextPull(CSolverBudget* budget)
{
    // The open key is read afresh: Keep may move the keys.
    for (; m_nOpenCrate < m_nCrates; m_nOpenCrate++, m_nOpenDir = 0) {
        for (; m_nOpenDir < 4; m_nOpenDir++, m_nOpenPulls = 1) {
            const int c = Key(m_nOpen)[m_nOpenCrate];
            const int d = m_Grid.m_Dirs[m_nOpenDir];
            const int k = m_nOpenPulls;
            // After k - 1 pulls the keeper is on c + kd: he steps back onto c + (k + 1)d, and
            // the crate follows onto c + kd. A crate on a dead square cannot be pulled off it
            // onto a square that is not.
            const int to = c + k * d, stand = to + d;
            // A blocked pull ends that line: the loop's step goes on to the next direction with
            // pulls reset to 1. A first pull needs its target, the keeper's square, in the open
            // area.
            if ((k == 1 && m_OpenArea[size_t(to)] != m_nOpenStamp) || m_Grid.m_Wall[size_t(stand)] ||
                m_Occupied[size_t(stand)] || m_Dead[size_t(to)])
                continue;
            m_Child.assign(Key(m_nOpen), Key(m_nOpen) + m_nStride);
            m_Child[size_t(m_nOpenCrate)] = uint16_t(to);
            std::sort(m_Child.begin(), m_Child.begin() + m_nCrates);
            // m_Occupied holds the child only during the flood and Keep, then goes back to the
            // open position for the next pull.
            m_Occupied[size_t(c)] = 0;
            m_Occupied[size_t(to)] = 1;
            m_Child[size_t(m_nCrates)] =
                uint16_t(Flood(stand, &m_Area, NewStamp(&m_Area, &m_nAreaStamp), budget));
            Keep(m_Child.data(), m_nOpen, m_Nodes[m_nOpen].m_nCost + uint32_t(k), c, m_nOpenDir, k,
                 budget);
            m_Occupied[size_t(to)] = 0;
            m_Occupied[size_t(c)] = 1;
            // With MAX_LINE at 1, each crate and direction yields a single pull. True is returned
            // after one pull even when Keep dropped the child, so a Run can stop between pulls.
            if (k < MAX_LINE) {
                m_nOpenPulls++;
            } else {
                m_nOpenDir++;
                m_nOpenPulls = 1;
            }
            return true;
        }
    }
    m_bOpen = false;
    return false;
}

bool CPullSearch::Stop(const CSolverBudget* budget, uint64_t stopAt, ESearchStatus* status) const
{
    // The order fixes which status wins. The positions check stops only between positions, while
    // the slice can stop a Run in the middle of a position's pulls.
    if (budget->TimeUp())
        *status = SEARCH_OUT_OF_TIME;
    else if (budget->PositionsUp())
        *status = SEARCH_OUT_OF_POSITIONS;
    else if (budget->MemoryUp(Bytes()))
        *status = SEARCH_OUT_OF_MEMORY;
    else if ((!m_bOpen && m_Nodes.size() >= stopAt) ||
             (budget->SliceUp() && budget->SliceWork() > m_nRunStart))
        *status = SEARCH_RUNNING;
    else
        return false;
    return true;
}

ESearchStatus CPullSearch::Run(CSolverBudget* budget, uint64_t slice)
{
    // Recorded so that the slice test needs work from this Run before it stops.
    m_nRunStart = budget->SliceWork();
    ESearchStatus status = SEARCH_RUNNING;
    if (m_eSetUp != SETUP_DONE && !SetUp(budget, &status))
        return status;
    const uint64_t stopAt = m_Nodes.size() + slice;
    for (;;) {
        // Checked first, because the Keep of the last pull may have reached the start.
        if (m_nSolved != NONE)
            return SEARCH_SOLVED;
        if (Stop(budget, stopAt, &status))
            return status;
        budget->NoteBytes(Bytes());
        if (m_bOpen)
            NextPull(budget);
        else if (!Open(budget))
            return SEARCH_EXHAUSTED;
    }
}

bool CPullSearch::Solution(std::string* lurd) const
{
    if (m_nSolved == NONE)
        return false;
    lurd->clear();
    std::vector<unsigned char> blocked = m_Grid.m_Wall;
    for (uint16_t crate : m_Grid.m_Crates)
        blocked[crate] = 1;
    // Example with one pull: the crate went from c to c + d and the keeper ended on c + 2d. Here
    // the keeper walks to c + 2d and pushes once toward -d, which brings the crate back to c and
    // leaves him on c + d.
    int keeper = m_Grid.m_nStart;
    // From the start back along the pulls to the root: each pull undone is a push. The k pulls
    // of a node took its crate from m_nFrom to m_nFrom + kd and the keeper to m_nFrom + (k + 1)d;
    // the pushes bring the crate back, the keeper walking to m_nFrom + (k + 1)d first.
    for (uint32_t n = m_nSolved; m_Nodes[n].m_nParent != NONE; n = m_Nodes[n].m_nParent) {
        const Node& node = m_Nodes[n];
        const int d = m_Grid.m_Dirs[node.m_nDir];
        const int to = node.m_nFrom + node.m_nPulls * d;
        if (!WalkOnGrid(m_Grid, blocked, keeper, to + d, lurd))
            return false;
        lurd->append(size_t(node.m_nPulls), LURD_PUSHES[Opposite(node.m_nDir)]);
        blocked[size_t(to)] = 0;
        blocked[size_t(node.m_nFrom)] = 1;
        keeper = node.m_nFrom + d;
    }
    // The whole LURD is replayed from the start, so a walk or push that does not fit makes this
    // return false.
    return SolvesOnGrid(m_Grid, *lurd);
}

// Deadlock patterns learned by sub-searches over a few crates.
//
// The sub-search is best first by pushes plus the sum of each crate's pushes to its nearest goal
// (a bound that one push changes by one at most), over (crates, smallest square of the keeper's
// area) positions of the board with only its crates on it. It prunes what is dead on that board
// whatever happens: a crate on a dead square, crates frozen with one off a goal, and the patterns
// already found. It succeeds when every crate stands on a goal, and proves a pattern when its
// queue runs dry.
#include "solver/PatternDeadlocks.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Marks a square with no path to any goal in the grid's distance tables; both StartSub and
// Assignment test for it.
const uint16_t NO_DISTANCE = 0xffff;
// Sub-search positions expanded between looks at the budget's slice.
const int PIECE = 16;
// Words of keeper bits kept for all patterns, at most (16 MB).
const std::size_t MAX_KEEPER_WORDS = std::size_t(1) << 21;

// Folds v into the running hash h. The result depends on the order of the values, so keys are only
// equal for equal sequences, and every caller feeds crate squares in sorted order.
uint64_t Mix(uint64_t h, uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 32);
}
}  // namespace

CPatternDeadlocks::CPatternDeadlocks(const SolverGrid& grid)
    : m_Grid(grid), m_Freeze(grid), m_BySquare(size_t(grid.m_nCells)),
      m_PenaltyAt(size_t(grid.m_nCells))
{
    m_Sub.assign(size_t(grid.m_nCells), 0);
    m_Area.assign(size_t(grid.m_nCells), 0);
    m_Flood.assign(size_t(grid.m_nCells), 0);
    // The probe table has twice as many slots as the sub-search may store positions (StepSub stops
    // at SUB_POSITIONS), so it is at most half full and a linear probe always reaches a free slot.
    m_Slots.assign(size_t(SUB_POSITIONS) * 2, 0);
    m_SlotStamp.assign(m_Slots.size(), 0);
    // The squares within RADIUS steps either way, the nearest first.
    for (int r = 1; r <= RADIUS; r++) {
        // Ring r holds the squares at exactly r steps in the larger of the two axes: (2r+1)² −
        // (2r−1)² = 8r of them, so 8 at r = 1 and 16 at r = 2. Appending ring by ring puts nearer
        // squares first.
        for (int dy = -r; dy <= r; dy++) {
            for (int dx = -r; dx <= r; dx++) {
                if (std::max(std::abs(dx), std::abs(dy)) == r)
                    m_Around.push_back(dy * grid.m_nWidth + dx);
            }
        }
    }
}

CPatternDeadlocks::~CPatternDeadlocks() {}

std::size_t CPatternDeadlocks::Bytes() const
{
    // The lists by square, counted as they grow: the searches ask after every position stored.
    const std::size_t lists =
        m_nListed * 2 * sizeof(uint32_t) +
        (m_BySquare.capacity() + m_PenaltyAt.capacity()) * sizeof(m_BySquare[0]);
    // The factors for m_Tried (32 per key) and the int-sized scratch arrays (4 per entry) are
    // rough per-element costs, not exact allocator sizes.
    return m_Patterns.capacity() * sizeof(Pattern) + m_Cells.capacity() * sizeof(uint16_t) +
           m_KeeperWords.capacity() * sizeof(uint64_t) + lists + m_Tried.size() * 32 +
           (m_Keys.capacity() + m_Pushes.capacity()) * sizeof(uint16_t) +
           (m_Slots.capacity() + m_SlotStamp.capacity() + m_Area.capacity() + m_Flood.capacity()) *
               4 +
           m_Sub.capacity();
}

bool CPatternDeadlocks::Matches(const Pattern& pattern, const unsigned char* occupied,
                                int keeper) const
{
    const uint16_t* cells = &m_Cells[pattern.m_nCells];
    for (uint32_t i = 0; i < pattern.m_nCount; i++) {
        if (!occupied[cells[i]])
            return false;
    }
    // The keeper bits cover only the words between the lowest and highest squares of the stored
    // area. Keeper square 130, for example, is word 2, bit 2. A keeper outside that range cannot
    // be in the area.
    const uint32_t word = uint32_t(keeper) >> 6;
    if (word < pattern.m_nFirstWord || word >= pattern.m_nFirstWord + pattern.m_nWords)
        return false;
    return (m_KeeperWords[pattern.m_nKeeper + word - pattern.m_nFirstWord] >> (keeper & 63)) & 1;
}

// A push can only create a new deadlock that involves the pushed crate, so only patterns listed
// under the crate's new square are tried. Penalty patterns are kept in m_PenaltyAt, not
// m_BySquare, so they never prune here.
bool CPatternDeadlocks::DeadAfterPush(const unsigned char* occupied, int moved, int keeper) const
{
    for (uint32_t id : m_BySquare[moved]) {
        if (Matches(m_Patterns[id], occupied, keeper)) {
            m_nPruned++;
            return true;
        }
    }
    return false;
}

bool CPatternDeadlocks::Dead(const unsigned char* occupied, const uint16_t* crates, int n,
                             int keeper) const
{
    for (int i = 0; i < n; i++) {
        // Each pattern once: under its first square.
        for (uint32_t id : m_BySquare[crates[i]]) {
            const Pattern& pattern = m_Patterns[id];
            // Dead patterns are listed under every one of their squares. Testing a pattern only
            // when crates[i] is its first (smallest) square checks each pattern once per position.
            if (m_Cells[pattern.m_nCells] == crates[i] && Matches(pattern, occupied, keeper)) {
                m_nPruned++;
                return true;
            }
        }
    }
    return false;
}

// Returns the largest penalty of any matching penalty pattern, or 0. Each penalty pattern is
// listed only under its first square, so scanning the crates visits it once.
int CPatternDeadlocks::Penalty(const unsigned char* occupied, const uint16_t* crates, int n,
                               int keeper) const
{
    int penalty = 0;
    for (int i = 0; i < n; i++) {
        for (uint32_t id : m_PenaltyAt[crates[i]]) {
            const Pattern& pattern = m_Patterns[id];
            // A pattern that cannot raise the current maximum is skipped before the costlier
            // Matches.
            if (pattern.m_nPenalty > penalty && Matches(pattern, occupied, keeper))
                penalty = pattern.m_nPenalty;
        }
    }
    return penalty;
}

// Resetting the phase drops any study left unfinished by the previous search. m_nShare is the work
// each earned position adds to the study allowance checked in Worth.
void CPatternDeadlocks::BeginSearch(uint64_t workPerPosition)
{
    m_nShare = workPerPosition;
    m_ePhase = PHASE_IDLE;
    m_nWork = 0;
    m_nEarned = 0;
}

bool CPatternDeadlocks::Worth(const unsigned char* occupied, int moved) const
{
    // The work allowance grows with m_nEarned. With a share of 10 and 100 earned, work may reach
    // FIRST_WORK + 1000 before studies stop.
    if (m_Patterns.size() >= MAX_PATTERNS || m_nWork >= FIRST_WORK + m_nShare * m_nEarned)
        return false;
    // A study needs a second crate within RADIUS of the pushed one; PickSet rejects a set of one
    // anyway.
    for (int d : m_Around) {
        const int q = moved + d;
        if (q >= 0 && q < m_Grid.m_nCells && occupied[q])
            return true;
    }
    return false;
}

bool CPatternDeadlocks::PickSet(const unsigned char* occupied, int moved)
{
    // The cluster of crates near one another, nearest first.
    m_Set.assign(1, uint16_t(moved));
    // The set grows breadth first: each member adds the occupied squares around it, nearer rings
    // first, until MAX_CRATES. So the crates kept are those closest to the push.
    for (size_t i = 0; i < m_Set.size(); i++) {
        for (int d : m_Around) {
            const int q = m_Set[i] + d;
            if (q < 0 || q >= m_Grid.m_nCells || !occupied[q] || int(m_Set.size()) >= MAX_CRATES ||
                std::find(m_Set.begin(), m_Set.end(), q) != m_Set.end())
                continue;
            m_Set.push_back(uint16_t(q));
        }
    }
    // A set already all on goals would be solved at the sub-search's first pop, so it teaches
    // nothing.
    bool home = true;
    for (uint16_t c : m_Set)
        home = home && m_Grid.m_Goal[c];
    // Sorting makes the set's key canonical and makes m_Set[0] the smallest square, which Dead and
    // Penalty rely on.
    std::sort(m_Set.begin(), m_Set.end());
    return m_Set.size() >= 2 && !home;
}

int CPatternDeadlocks::FloodSub(int from)
{
    // Stamps spare clearing m_Area on every flood. Only when the counter wraps to 0 is the array
    // cleared, so old stamps cannot match.
    if (++m_nAreaStamp == 0) {
        std::fill(m_Area.begin(), m_Area.end(), 0);
        m_nAreaStamp = 1;
    }
    const uint32_t stamp = m_nAreaStamp;
    // The smallest square reached names the keeper's area. Two positions with the keeper anywhere
    // in the same area thus share one key. m_Flood keeps the squares reached, in the order they
    // were reached, for Store.
    int head = 0, tail = 0, lowest = from;
    m_Area[from] = stamp;
    m_Flood[tail++] = from;
    while (head < tail) {
        const int c = m_Flood[head++];
        for (int d : m_Grid.m_Dirs) {
            const int q = c + d;
            if (m_Area[q] == stamp || m_Grid.m_Wall[q] || m_Sub[q])
                continue;
            m_Area[q] = stamp;
            lowest = std::min(lowest, q);
            m_Flood[tail++] = q;
        }
    }
    m_nFlooded = tail;
    return lowest;
}

uint64_t CPatternDeadlocks::SetKey() const
{
    uint64_t h = 0;
    for (uint16_t c : m_Set)
        h = Mix(h, c);
    // The keeper's area and the set's size are mixed in last, so one cluster studied with the
    // keeper in another area is a separate entry in m_Tried.
    return Mix(h, uint64_t(m_nKeeper) << 16 | m_Set.size());
}

// Runs one study as a state machine across calls. IDLE picks a set, SEARCH runs the sub-search on
// the full set, and SHRINK removes crates that the deadlock does not need. A call returns RUNNING
// whenever the sub-search yields to the budget; the next call with the same tag resumes it.
CPatternDeadlocks::EStudy CPatternDeadlocks::Study(uint64_t tag, const unsigned char* occupied,
                                                   const uint16_t* crates, int n, int keeper,
                                                   int moved, CSolverBudget* budget)
{
    (void)crates;
    (void)n;
    // Another tag means another position, and a study half done for the old one is dropped.
    if (m_ePhase != PHASE_IDLE && tag != m_nTag)
        m_ePhase = PHASE_IDLE;
    if (m_ePhase == PHASE_IDLE) {
        if (!Worth(occupied, moved) || !PickSet(occupied, moved))
            return STUDY_LIVE;
        m_nTag = tag;
        m_nMoved = moved;
        // The keeper's area on the board of the set alone, named by its smallest square.
        for (uint16_t c : m_Set)
            m_Sub[c] = 1;
        // The crates of the set alone block the keeper, so its area is flooded on a board without
        // the other crates.
        m_nKeeper = FloodSub(keeper);
        for (uint16_t c : m_Set)
            m_Sub[c] = 0;
        Tick(budget, uint64_t(m_nFlooded) + 16);
        if (m_Tried.count(SetKey()))
            return STUDY_LIVE;
        m_nStudies++;
        m_ePhase = PHASE_SEARCH;
        StartSub();
    }
    for (;;) {
        const ESub result = StepSub(budget);
        if (result == SUB_RUNNING)
            return STUDY_RUNNING;
        if (m_ePhase == PHASE_SEARCH) {
            // A solved or undecided set is live. If it was solved in more pushes than the
            // crate-to-goal matching, the cluster costs extra, and that extra is stored as a
            // penalty pattern.
            if (result != SUB_DEAD) {
                m_nUndecided += result == SUB_UNDECIDED;
                if (result == SUB_SOLVED) {
                    // For example, solved in 7 pushes against a matching of 4: extra 3.
                    const int extra = int(m_nSolvedPushes) - Assignment();
                    if (extra > 0)
                        Store(extra);
                }
                if (m_Tried.size() < MAX_TRIED)
                    m_Tried.insert(SetKey());
                m_ePhase = PHASE_IDLE;
                return STUDY_LIVE;
            }
            // The full set is dead: each crate is now dropped in turn, and it stays out if the
            // rest is still dead.
            m_Full = m_Set;
            m_nDrop = 0;
            m_ePhase = PHASE_SHRINK;
        } else if (result == SUB_DEAD) {
            m_Full.erase(m_Full.begin() + m_nDrop);
        } else {
            m_nDrop++;
        }
        // Trace for {a,b,c}: {b,c} dead, so {a} goes; {c} live, so drop 1; {b} live, so drop 2;
        // the loop ends and {b,c} is stored.
        if (m_Full.size() > 1 && m_nDrop < int(m_Full.size())) {
            m_Set = m_Full;
            m_Set.erase(m_Set.begin() + m_nDrop);
            StartSub();
            continue;
        }
        // An undecided shrink step counts as live, so the stored set may keep a crate it does not
        // need.
        m_Set = m_Full;
        Store(0);
        m_ePhase = PHASE_IDLE;
        return STUDY_DEAD;
    }
}

// Resets the sub-search to its first position: the sorted set plus its keeper area's smallest
// square. That position is stored at id 0 with 0 pushes, in the bucket of its bound.
void CPatternDeadlocks::StartSub()
{
    const int n = int(m_Set.size());
    m_Keys.clear();
    m_Pushes.clear();
    for (std::vector<uint32_t>& bucket : m_Queue)
        bucket.clear();
    m_nLowest = 0;
    // Bumping the stamp empties the hash table without clearing it.
    if (++m_nSlotStamp == 0) {
        std::fill(m_SlotStamp.begin(), m_SlotStamp.end(), 0);
        m_nSlotStamp = 1;
    }
    for (uint16_t c : m_Set)
        m_Sub[c] = 1;
    const int lowest = FloodSub(m_nKeeper);
    for (uint16_t c : m_Set)
        m_Sub[c] = 0;
    // The bound is the sum of each crate's distance to its nearest goal. One push changes it by at
    // most one, so queueing by pushes + bound pops positions in nondecreasing order.
    int bound = 0;
    for (uint16_t c : m_Set) {
        if (m_Grid.m_NearestGoal[c] == NO_DISTANCE)
            return;  // an empty queue: dead
        bound += m_Grid.m_NearestGoal[c];
    }
    // m_Keys holds each position as n crate squares and then the keeper's area name, stride n + 1
    // per id.
    m_Keys.insert(m_Keys.end(), m_Set.begin(), m_Set.end());
    m_Keys.push_back(uint16_t(lowest));
    m_Pushes.push_back(0);
    std::size_t h = 0;
    for (int i = 0; i <= n; i++)
        h = Mix(h, m_Keys[i]);
    const std::size_t mask = m_Slots.size() - 1;
    m_Slots[h & mask] = 0;
    m_SlotStamp[h & mask] = m_nSlotStamp;
    if (m_Queue.size() <= size_t(bound))
        m_Queue.resize(size_t(bound) + 1);
    m_Queue[size_t(bound)].push_back(0);
}

bool CPatternDeadlocks::SubDead(int moved, int keeper) const
{
    return DeadAfterPush(m_Sub.data(), moved, keeper);
}

// Pops the lowest bucket, pushing children into the table and queue. It checks the budget every
// PIECE expansions. All state lives in members, so returning RUNNING and calling again resumes the
// same search.
CPatternDeadlocks::ESub CPatternDeadlocks::StepSub(CSolverBudget* budget)
{
    const int n = int(m_Set.size()), stride = n + 1;
    const std::size_t mask = m_Slots.size() - 1;
    m_Key.resize(size_t(stride));
    m_Child.resize(size_t(stride));
    for (;;) {
        uint64_t work = 0;
        for (int piece = 0; piece < PIECE; piece++) {
            // m_nLowest only moves up here; a child queued lower moves it back down.
            while (m_nLowest < m_Queue.size() && m_Queue[m_nLowest].empty())
                m_nLowest++;
            if (m_nLowest >= m_Queue.size()) {
                Tick(budget, work);
                return SUB_DEAD;
            }
            const uint32_t id = m_Queue[m_nLowest].back();
            m_Queue[m_nLowest].pop_back();
            std::copy(&m_Keys[size_t(id) * stride], &m_Keys[size_t(id + 1) * stride],
                      m_Key.begin());
            uint32_t bound = 0;
            bool home = true;
            for (int i = 0; i < n; i++) {
                home = home && m_Grid.m_Goal[m_Key[i]];
                bound += m_Grid.m_NearestGoal[m_Key[i]];
            }
            if (m_Pushes[id] + bound != m_nLowest)
                continue;  // found again by fewer pushes, and queued anew
            // The goal test is made on pop, so the first position found with every crate on a goal
            // has the fewest pushes.
            if (home) {
                m_nSolvedPushes = m_Pushes[id];
                Tick(budget, work);
                return SUB_SOLVED;
            }
            const uint32_t pushes = m_Pushes[id] + 1u;
            for (int i = 0; i < n; i++)
                m_Sub[m_Key[i]] = 1;
            FloodSub(m_Key[n]);
            const uint32_t area = m_nAreaStamp;
            work += uint64_t(m_nFlooded) + 8;
            // The pushes the keeper can make, gathered first: the children's floods stamp anew.
            m_Reach.clear();
            for (int i = 0; i < n; i++) {
                for (int k = 0; k < 4; k++) {
                    // A crate can be pushed along direction k when the square behind it is in the
                    // keeper's area. All pushes are collected before any is tried, because each
                    // child's flood restamps m_Area.
                    if (m_Area[m_Key[i] - m_Grid.m_Dirs[k]] == area)
                        m_Reach.push_back(m_Key[i] * 4 + k);
                }
            }
            for (int code : m_Reach) {
                const int c = code / 4, d = m_Grid.m_Dirs[code % 4], to = c + d;
                // A push onto a wall, another crate or a dead square is never generated.
                if (m_Grid.m_Wall[to] || m_Sub[to] || m_Grid.m_Dead[to])
                    continue;
                // The crate is moved on m_Sub only for the checks and is put back right after.
                m_Sub[c] = 0;
                m_Sub[to] = 1;
                bool prune = m_Freeze.FreezeDeadlock(m_Sub.data(), to);
                int lowest = 0;
                if (!prune) {
                    // After the push the keeper stands on the vacated square, so the child's
                    // keeper area is flooded from there. The patterns learned so far are also
                    // checked on this board of the set alone.
                    lowest = FloodSub(c);
                    work += uint64_t(m_nFlooded) + 8;
                    prune = SubDead(to, lowest);
                }
                m_Sub[to] = 0;
                m_Sub[c] = 1;
                if (prune)
                    continue;
                int j = 0;
                for (int s = 0; s < n; s++) {
                    if (m_Key[s] != c)
                        m_Child[j++] = m_Key[s];
                }
                // m_Key is sorted, so the others stay sorted and the new square is slid into
                // place. For example, {5,9,14} with 9 pushed to 10 gives {5,10,14}.
                int at = n - 1;
                while (at > 0 && m_Child[at - 1] > to) {
                    m_Child[at] = m_Child[at - 1];
                    at--;
                }
                m_Child[at] = uint16_t(to);
                m_Child[n] = uint16_t(lowest);
                std::size_t h = 0;
                for (int s = 0; s <= n; s++)
                    h = Mix(h, m_Child[s]);
                std::size_t slot = h & mask;
                bool known = false;
                // Linear probing: a slot stamped in this sub-search holds an id; the first
                // unstamped slot ends the chain.
                for (; m_SlotStamp[slot] == m_nSlotStamp; slot = (slot + 1) & mask) {
                    if (std::equal(m_Child.begin(), m_Child.end(),
                                   &m_Keys[size_t(m_Slots[slot]) * stride])) {
                        known = true;
                        break;
                    }
                }
                uint32_t childBound = 0;
                for (int s = 0; s < n; s++)
                    childBound += m_Grid.m_NearestGoal[m_Child[s]];
                // A known position reached in fewer pushes is requeued at its lower priority. Its
                // old queue entry becomes stale and is skipped on pop.
                if (known) {
                    const int32_t again = m_Slots[slot];
                    if (pushes < m_Pushes[size_t(again)]) {
                        m_Pushes[size_t(again)] = uint16_t(pushes);
                        const std::size_t priority = pushes + childBound;
                        if (m_Queue.size() <= priority)
                            m_Queue.resize(priority + 1);
                        m_Queue[priority].push_back(uint32_t(again));
                        m_nLowest = std::min(m_nLowest, priority);
                    }
                    continue;
                }
                const uint32_t count = uint32_t(m_Pushes.size());
                // With the position cap reached the set is neither proved dead nor solved. m_Sub
                // is cleared before returning, since the expansion had marked the crates.
                if (count >= uint32_t(SUB_POSITIONS)) {
                    for (int i = 0; i < n; i++)
                        m_Sub[m_Key[i]] = 0;
                    Tick(budget, work);
                    return SUB_UNDECIDED;
                }
                m_Slots[slot] = int32_t(count);
                m_SlotStamp[slot] = m_nSlotStamp;
                m_Keys.insert(m_Keys.end(), m_Child.begin(), m_Child.end());
                m_Pushes.push_back(uint16_t(pushes));
                const std::size_t priority = pushes + childBound;
                if (m_Queue.size() <= priority)
                    m_Queue.resize(priority + 1);
                m_Queue[priority].push_back(count);
                m_nLowest = std::min(m_nLowest, priority);
            }
            for (int i = 0; i < n; i++)
                m_Sub[m_Key[i]] = 0;
        }
        Tick(budget, work);
        if (budget->SliceUp() || budget->TimeUp())
            return SUB_RUNNING;
    }
}

// Returns the least total GoalDist over a matching of the set's crates to distinct goals, or inf
// when the matching needs an unreachable pair. Study compares it with the sub-search's push count.
int CPatternDeadlocks::Assignment()
{
    // The Hungarian method, rows the crates and columns the goals, from 1.
    const int n = int(m_Set.size()), m = int(m_Grid.m_Goals.size());
    m_U.assign(size_t(n) + 1, 0);
    m_V.assign(size_t(m) + 1, 0);
    m_Match.assign(size_t(m) + 1, 0);
    m_Way.assign(size_t(m) + 1, 0);
    const int inf = 1 << 28;
    // Rows and columns count from 1; column 0 is the start of the augmenting path for the row
    // being added.
    auto cost = [&](int i, int j) {
        const uint16_t d = m_Grid.GoalDist(j - 1, m_Set[size_t(i) - 1]);
        return d == NO_DISTANCE ? inf : int(d);
    };
    // Rows are added one at a time. Each grows a shortest path of reduced costs (cost − u − v)
    // from column 0 until it reaches an unmatched column. m_Way records each column's predecessor.
    for (int i = 1; i <= n; i++) {
        m_Match[0] = i;
        int j0 = 0;
        m_MinV.assign(size_t(m) + 1, inf * 2);
        m_Used.assign(size_t(m) + 1, 0);
        do {
            m_Used[size_t(j0)] = 1;
            const int i0 = m_Match[size_t(j0)];
            int delta = inf * 2, j1 = 0;
            for (int j = 1; j <= m; j++) {
                if (m_Used[size_t(j)])
                    continue;
                const int cur = cost(i0, j) - m_U[size_t(i0)] - m_V[size_t(j)];
                if (cur < m_MinV[size_t(j)]) {
                    m_MinV[size_t(j)] = cur;
                    m_Way[size_t(j)] = j0;
                }
                if (m_MinV[size_t(j)] < delta) {
                    delta = m_MinV[size_t(j)];
                    j1 = j;
                }
            }
            // Shifting the potentials by delta keeps every reduced cost nonnegative and makes
            // column j1 tight.
            for (int j = 0; j <= m; j++) {
                if (m_Used[size_t(j)]) {
                    m_U[size_t(m_Match[size_t(j)])] += delta;
                    m_V[size_t(j)] -= delta;
                } else {
                    m_MinV[size_t(j)] -= delta;
                }
            }
            j0 = j1;
        } while (m_Match[size_t(j0)] != 0);
        // Walks m_Way back from the free column, shifting each match one step, which assigns the
        // new row.
        do {
            const int j1 = m_Way[size_t(j0)];
            m_Match[size_t(j0)] = m_Match[size_t(j1)];
            j0 = j1;
        } while (j0);
    }
    // For costs [[1,3],[2,1]] the matching picks 1 + 1 = 2.
    int total = 0;
    for (int j = 1; j <= m; j++) {
        if (m_Match[size_t(j)])
            total += cost(m_Match[size_t(j)], j);
    }
    return total >= inf ? inf : total;
}

// Records m_Set with the keeper area it was studied in. A penalty of 0 makes a dead pattern; a
// positive penalty makes a penalty pattern.
void CPatternDeadlocks::Store(int penalty)
{
    for (uint16_t c : m_Set)
        m_Sub[c] = 1;
    FloodSub(m_nKeeper);
    for (uint16_t c : m_Set)
        m_Sub[c] = 0;
    int low = m_nKeeper, high = m_nKeeper;
    for (int i = 0; i < m_nFlooded; i++) {
        low = std::min(low, m_Flood[i]);
        high = std::max(high, m_Flood[i]);
    }
    // Area squares 70 to 200, for example, give first word 1 and 3 words.
    const uint32_t first = uint32_t(low) >> 6, words = (uint32_t(high) >> 6) - first + 1;
    // Once the keeper bits reach the cap, new patterns are not stored at all.
    if (m_KeeperWords.size() + words > MAX_KEEPER_WORDS)
        return;
    Pattern pattern;
    pattern.m_nCells = uint32_t(m_Cells.size());
    pattern.m_nCount = uint32_t(m_Set.size());
    pattern.m_nKeeper = uint32_t(m_KeeperWords.size());
    pattern.m_nFirstWord = first;
    pattern.m_nWords = words;
    pattern.m_nPenalty = penalty;
    m_KeeperWords.resize(m_KeeperWords.size() + words, 0);
    for (int i = 0; i < m_nFlooded; i++) {
        const uint32_t q = uint32_t(m_Flood[i]);
        m_KeeperWords[pattern.m_nKeeper + (q >> 6) - first] |= uint64_t(1) << (q & 63);
    }
    m_Cells.insert(m_Cells.end(), m_Set.begin(), m_Set.end());
    const uint32_t id = uint32_t(m_Patterns.size());
    m_Patterns.push_back(pattern);
    // m_nListed counts list entries for Bytes: one per penalty pattern, one per square for a dead
    // pattern.
    m_nListed += penalty > 0 ? 1 : m_Set.size();
    // Penalty patterns are listed only under their first square, as Penalty scans every crate
    // anyway.
    if (penalty > 0) {
        m_PenaltyAt[m_Set[0]].push_back(id);
        m_nPenalties++;
        return;
    }
    // Dead patterns go under every square so that DeadAfterPush finds them from whichever crate
    // moved.
    for (uint16_t c : m_Set)
        m_BySquare[c].push_back(id);
    m_nFound++;
}

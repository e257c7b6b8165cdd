// The feature search: a cycle over the cells of the feature space, advisor moves first.
#include "solver/FeatureSearch.h"

#include "core/Lurd.h"

#include <algorithm>

namespace {

// Marks no node: the root's parent, m_nSolved before a solution is found, and m_Store.Find's
// answer for a key it does not hold.
const uint32_t NONE = UINT32_MAX;

// Packs the three features into one key, each capped at 0xffff so it cannot spill into its
// neighbour's 16 bits. For example, packed 3, regions 2 and out of plan 1 give 0x0000000300020001.
// Values above the cap share a cell.
uint64_t CellKey(const CFeatureSearch::Features& f)
{
    auto cap = [](int v) { return uint64_t(std::min(v, 0xffff)); };
    return cap(f.m_nPacked) << 32 | cap(f.m_nRegions) << 16 | cap(f.m_nOutOfPlan);
}

// Example: (2, 7) is popped before (3, 1), and (2, 4) before (2, 7).
bool HeapLess(const std::pair<uint32_t, uint32_t>& a, const std::pair<uint32_t, uint32_t>& b)
{
    // std::push_heap keeps the greatest on top: the least weight first, then the oldest node.
    return a > b;
}

}  // namespace

CFeatureSearch::CFeatureSearch(const SolverGrid& grid) : m_Grid(grid) {}
CFeatureSearch::~CFeatureSearch() {}

// Adds work both to this search's m_nWork and to the budget; the setup steps tick the budget
// alone.
void CFeatureSearch::Tick(CSolverBudget* budget, uint64_t work)
{
    m_nWork += work;
    budget->Tick(work);
}

// Accepts a level only when it has at most MAX_CRATES crates and at most MAX_FLOOR squares that
// are not walls.
bool CFeatureSearch::Suits(const SolverGrid& grid)
{
    return grid.m_Crates.size() <= size_t(MAX_CRATES) &&
           std::count(grid.m_Wall.begin(), grid.m_Wall.end(), 0) <= MAX_FLOOR;
}

// Vectors count by capacity. The fixed factors approximate the rest: 8 bytes a node for its heap
// entry (a node has at most one at a time), 32 bytes a feature cell for its lookup entry, and 2
// bytes a square for m_Occupied and m_Blocked together.
std::size_t CFeatureSearch::Bytes() const
{
    std::size_t bytes = m_Nodes.capacity() * sizeof(Node) + m_Store.Bytes() +
                        m_Moves.capacity() * sizeof(std::vector<Move>) + m_nMoveBytes +
                        m_NextMove.capacity() * 4 +
                        m_Cells.capacity() * sizeof(Cell) + m_Nodes.size() * 8 +
                        m_CellOf.size() * 32 +
                        m_Occupied.capacity() * 2 + m_Label.capacity() * 4;
    if (m_pDeadlocks)
        bytes += m_pDeadlocks->Bytes();
    if (m_pFrozenGoals)
        bytes += m_pFrozenGoals->Bytes();
    return bytes;
}

// Setup is a resumable sequence of stages, so long window proofs or a long packing order are
// spread over several calls to Run. Each pass checks the clock and the slice first, and m_eSetUp
// stays at the stage reached. On false, *status tells why: out of time, or still running with the
// slice spent.
bool CFeatureSearch::SetUp(CSolverBudget* budget, ESearchStatus* status)
{
    while (m_eSetUp != SETUP_DONE) {
        if (budget->TimeUp()) {
            *status = SEARCH_OUT_OF_TIME;
            return false;
        }
        // The slice ends setup only once work has been counted since this Run began, so every call
        // runs at least one step even when it starts with the slice already used.
        if (budget->SliceUp() && budget->SliceWork() > m_nRunStart) {
            *status = SEARCH_RUNNING;
            return false;
        }
        const int cells = m_Grid.m_nCells;
        switch (m_eSetUp) {
        // Sizes the per-square tables and builds the helpers. m_Blocked starts as the walls alone;
        // Keep adds each stored position's crates.
        case SETUP_TABLES: {
            m_nCrates = int(m_Grid.m_Crates.size());
            m_nStride = m_nCrates + 1;
            m_Store.Start(cells, m_nCrates);
            m_Occupied.assign(size_t(cells), 0);
            m_Blocked = m_Grid.m_Wall;
            m_Label.assign(size_t(cells), 0);
            m_RegionOf.assign(size_t(cells), 0);
            m_Floor.clear();
            for (int p = 0; p < cells; p++) {
                if (!m_Grid.m_Wall[p])
                    m_Floor.push_back(p);
            }
            m_pDeadlocks.reset(new CDeadlocks(m_Grid));
            m_pFrozenGoals.reset(new CFrozenGoals(m_Grid));
            m_pOrder.reset(new CPackingOrder(m_Grid));
            m_pReach.reset(new CCrateReach(m_Grid));
            budget->Tick(uint64_t(cells) * 16);
            m_eSetUp = SETUP_WINDOWS;
            break;
        }
        // Stays in this stage until PrepareWindows reports every window proven; each pass proves
        // some more.
        case SETUP_WINDOWS:
            if (m_pDeadlocks->PrepareWindows(budget))
                m_eSetUp = SETUP_ORDER;
            break;
        // The order must be ready before the root, since Keep's Measure calls Plan, which reads
        // it.
        case SETUP_ORDER:
            if (m_pOrder->Prepare(budget))
                m_eSetUp = SETUP_ROOT;
            break;
        // The root's key is the starting crates followed by the smallest square of the keeper's
        // area. Naming the area rather than the keeper's square makes positions that differ only
        // in where he stands within one area share a key.
        case SETUP_ROOT: {
            // The keeper's area at the start, named by its smallest square.
            std::vector<uint16_t> key(m_Grid.m_Crates.begin(), m_Grid.m_Crates.end());
            // Crates are put into m_Blocked only for this flood and taken off again, because Keep
            // places the crates of every position it stores.
            for (uint16_t crate : key)
                m_Blocked[crate] = 1;
            const uint32_t stamp = ++m_nLabelStamp;
            int lowest = m_Grid.m_nStart;
            m_Queue.assign(1, m_Grid.m_nStart);
            m_Label[m_Grid.m_nStart] = stamp;
            for (size_t head = 0; head < m_Queue.size(); head++) {
                // Example: a keeper starting at 40 whose area also holds 23 and 57 gives lowest
                // 23.
                lowest = std::min(lowest, m_Queue[head]);
                for (int d : m_Grid.m_Dirs) {
                    const int q = m_Queue[head] + d;
                    if (!m_Blocked[q] && m_Label[q] != stamp) {
                        m_Label[q] = stamp;
                        m_Queue.push_back(q);
                    }
                }
            }
            for (uint16_t crate : key)
                m_Blocked[crate] = 0;
            key.push_back(uint16_t(lowest));
            budget->Tick(m_Queue.size() * 4);
            // Keep stores the root and starts its generation, which Run then drives. If every
            // crate already stands on a goal, Keep sets m_nSolved instead, and Run reports it at
            // once.
            m_eSetUp = SETUP_DONE;
            Keep(key.data(), NONE, 0, 0, 0, budget);
            break;
        }
        case SETUP_DONE: break;
        }
    }
    return true;
}

// Measures a position: Plan's packed and out-of-plan counts, then the number of areas of free
// floor. Each area is numbered in m_RegionOf and its size recorded in m_RegionSquares; Generate
// and RegionsAfter later read both for this node.
CFeatureSearch::Features CFeatureSearch::Measure(const unsigned char* occupied,
                                                 const uint16_t* crates, int count)
{
    Features f;
    Plan(occupied, crates, count, &f);
    // The areas of free floor: each square is labelled once.
    const uint32_t stamp = ++m_nLabelStamp;
    // When the stamp wraps to 0, every label is cleared and the whole measure is redone with stamp
    // 1. Otherwise a label left from 2^32 stamps earlier could match.
    if (stamp == 0) {
        std::fill(m_Label.begin(), m_Label.end(), 0);
        return Measure(occupied, crates, count);
    }
    m_RegionSquares.clear();
    for (int p : m_Floor) {
        if (occupied[p] || m_Label[p] == stamp)
            continue;
        m_Queue.assign(1, p);
        m_Label[p] = stamp;
        for (size_t head = 0; head < m_Queue.size(); head++) {
            // Regions are numbered from 0 in the order of m_Floor, so region r holds
            // m_RegionSquares[r] squares.
            m_RegionOf[size_t(m_Queue[head])] = f.m_nRegions;
            for (int d : m_Grid.m_Dirs) {
                const int q = m_Queue[head] + d;
                if (!m_Grid.m_Wall[q] && !occupied[q] && m_Label[q] != stamp) {
                    m_Label[q] = stamp;
                    m_Queue.push_back(q);
                }
            }
        }
        m_RegionSquares.push_back(int(m_Queue.size()));
        f.m_nRegions++;
    }
    return f;
}

// m_nPacked is the length of the run of occupied squares at the start of the order. If its first
// three squares hold crates and the fourth does not, it is 3, whatever lies further on.
// m_nOutOfPlan counts crates on goals whose Rank exceeds that count.
void CFeatureSearch::Plan(const unsigned char* occupied, const uint16_t* crates, int count,
                          Features* f) const
{
    const std::vector<int>& order = m_pOrder->Order();
    f->m_nPacked = 0;
    while (f->m_nPacked < int(order.size()) && occupied[order[size_t(f->m_nPacked)]])
        f->m_nPacked++;
    f->m_nOutOfPlan = 0;
    for (int i = 0; i < count; i++) {
        if (m_Grid.m_Goal[crates[i]] && m_pOrder->Rank(crates[i]) > f->m_nPacked)
            f->m_nOutOfPlan++;
    }
}

// Counts the free-floor areas after the crate moves from "from" to "to". It starts from the
// parent's count (regions) and the parent's m_RegionOf, without relabelling: first from's square
// joins the areas beside it, then to's square may split its area. m_Blocked must hold walls and
// the other crates but neither from nor to, as during Generate's reach. *work is charged what real
// floods would have cost.
int CFeatureSearch::RegionsAfter(int from, int to, int regions, uint64_t* work)
{
    if (from == to)
        return regions;
    // The crate taken off from joins the regions beside it.
    int beside[4];
    int distinct = 0;
    for (int d : m_Grid.m_Dirs) {
        const int q = from + d;
        if (m_Blocked[q])
            continue;
        const int region = m_RegionOf[size_t(q)];
        if (std::find(beside, beside + distinct, region) == beside + distinct)
            beside[distinct++] = region;
    }
    // Example: if from's free neighbours lie in regions 1, 1 and 4, there are two distinct regions
    // and the count drops by one. With no free neighbour, from becomes a new one-square area and
    // the count rises by one.
    regions += 1 - distinct;
    // The crate put on to splits its region only where the squares beside it are not joined
    // around it; then the crate reach's tree tells the areas of the squares beside it.
    int reps[4];
    const int groups = m_Grid.NeighbourGroups(m_Blocked.data(), to, reps);
    *work += 16;
    // Zero groups means to was a one-square area that the crate now fills, so that area
    // disappears. One group keeps its area whole.
    if (groups <= 1)
        return regions - (groups == 0 ? 1 : 0);
    // Groups whose AreaOf ids match are still joined somewhere other than around to; each distinct
    // id is a separate part.
    CCrateReach::Area areas[4];
    for (int g = 0; g < groups; g++)
        areas[g] = m_pReach->AreaOf(to, reps[g]);
    // *work counts what floods from the groups would visit: a flood from each group's square not
    // yet reached, ending once it has reached every group (else its whole area).
    int parts = 0;
    for (int g = 0; g < groups; g++) {
        bool reached = false;
        for (int h = 0; h < g; h++)
            reached = reached || areas[h].m_nId == areas[g].m_nId;
        if (reached)
            continue;
        parts++;
        // The flood from reps[g] looks for the later groups' squares of the areas not flooded.
        int sought[4] = {reps[g]};
        int count = 1;
        bool apart = false;
        for (int h = g + 1; h < groups; h++) {
            bool before = false;
            for (int e = 0; e < g; e++)
                before = before || areas[e].m_nId == areas[h].m_nId;
            if (before)
                continue;
            if (areas[h].m_nId != areas[g].m_nId)
                apart = true;
            else
                sought[count++] = reps[h];
        }
        // For the work estimate: if a later group lies in another area, a flood from this group
        // would have to fill its whole area to prove them apart. If every later group not yet
        // flooded shares its area, JoiningFlood measures how far a flood goes before meeting them.
        // A lone group costs a token 4.
        if (apart)
            *work += uint64_t(areas[g].m_nSquares) * 4;
        else if (count > 1)
            *work += JoiningFlood(to, sought, count) * 4;
        else
            *work += 4;
    }
    // Example: three groups in areas A, B and A make two parts, so the split area becomes two and
    // the count rises by one.
    return regions + parts - 1;
}

// Floods from reps[0], with to blocked, until every other square in reps is labelled. It returns
// the number of squares queued, which RegionsAfter turns into work. to is freed again afterwards,
// so m_Blocked is left as it was. The stamp is shared with Measure's labels, so the wrap to 0 is
// handled here too.
uint64_t CFeatureSearch::JoiningFlood(int to, const int* reps, int count)
{
    m_Blocked[to] = 1;
    uint32_t stamp = ++m_nLabelStamp;
    if (stamp == 0) {
        std::fill(m_Label.begin(), m_Label.end(), 0);
        stamp = m_nLabelStamp = 1;
    }
    m_Queue.assign(1, reps[0]);
    m_Label[size_t(reps[0])] = stamp;
    int unreached = count - 1;
    for (size_t head = 0; head < m_Queue.size() && unreached > 0; head++) {
        for (int d : m_Grid.m_Dirs) {
            const int q = m_Queue[head] + d;
            if (m_Blocked[q] || m_Label[q] == stamp)
                continue;
            m_Label[q] = stamp;
            m_Queue.push_back(q);
            for (int h = 1; h < count; h++)
                unreached -= reps[h] == q;
        }
    }
    m_Blocked[to] = 0;
    return m_Queue.size();
}

// True when the child (crate c of the generating node moved to "to") leaves some crate without a
// goal of its own. If the parent had no full matching, the child is matched from scratch.
// Otherwise the parent's matching is kept and only crate c is repaired.
bool CFeatureSearch::UnmatchedAfter(int c, int to)
{
    if (!m_bBaseMatched) {
        const uint16_t* key = Key(m_Gen.m_nNode);
        m_Moved.assign(key, key + m_nCrates);
        // Crate c keeps its index, so the moved crates need no re-sorting for the matching.
        m_Moved[size_t(c)] = uint16_t(to);
        return Unmatched(m_Moved.data());
    }
    // The others keep their goals; the moved crate keeps its own or finds a path to another.
    const int goal = m_BaseGoal[size_t(c)];
    if (m_Grid.GoalDist(goal, to) != DIST_INF)
        return false;
    const uint16_t* key = Key(m_Gen.m_nNode);
    m_Moved.assign(key, key + m_nCrates);
    m_Moved[size_t(c)] = uint16_t(to);
    // The parent's matching is copied back each time because Augment rewrites m_Owner. Freeing c's
    // goal lets an augmenting path give it to any crate, c included.
    m_Owner = m_BaseOwner;
    m_Owner[size_t(goal)] = -1;
    m_Visited.assign(m_Grid.m_Goals.size(), 0);
    return !Augment(m_Moved.data(), c);
}

// Stores a position unless it is already stored or proven dead, and makes it the node being
// generated. key holds the crates, then the smallest square of the keeper's area. weight is the
// cost of the move that led here, 0 or 1.
void CFeatureSearch::Keep(const uint16_t* key, uint32_t parent, int from, int to, int weight,
                          CSolverBudget* budget)
{
    const std::size_t hash = m_Store.Hash(key);
    Tick(budget, uint64_t(m_nStride) * 2);
    if (m_Store.Find(key, hash) != NONE)
        return;
    // The crates of the position in m_Occupied and m_Blocked, those of the last one taken off.
    for (uint16_t crate : m_Placed)
        m_Occupied[crate] = m_Blocked[crate] = 0;
    m_Placed.assign(key, key + m_nCrates);
    for (uint16_t crate : m_Placed)
        m_Occupied[crate] = m_Blocked[crate] = 1;
    Tick(budget, uint64_t(m_nCrates) * 4);
    // The area's smallest square stands in for the keeper: every square of his area reaches the
    // same floor, so the corral test gives the same answer.
    const int keeper = key[m_nCrates];
    // The root is skipped, as it has no pushed crate to look around.
    if (parent != NONE && m_pDeadlocks->CorralDeadlock(m_Occupied.data(), keeper, to, budget))
        return;
    if (m_DeadlockTest && m_DeadlockTest(key, m_nCrates, keeper))
        return;
    if (m_pPatterns && m_pPatterns->Dead(m_Occupied.data(), key, m_nCrates, keeper))
        return;

    const uint32_t id = uint32_t(m_Nodes.size());
    Node node;
    node.m_nParent = parent;
    // A node's weight counts the moves on its path that no advisor named, since advised moves
    // weigh 0. Schedule orders a cell's nodes by it.
    node.m_nWeight = parent == NONE ? 0 : m_Nodes[parent].m_nWeight + uint32_t(weight);
    node.m_nFrom = uint16_t(from);
    node.m_nTo = uint16_t(to);
    node.m_Features = Measure(m_Occupied.data(), key, m_nCrates);
    Tick(budget, m_Floor.size() * 4);
    // The node joins the cell of its features. A new cell enters the cycle at once, and Advance
    // drops it at the end of a turn if its heap is still empty.
    const uint64_t cellKey = CellKey(node.m_Features);
    auto cell = m_CellOf.find(cellKey);
    if (cell == m_CellOf.end()) {
        cell = m_CellOf.emplace(cellKey, uint32_t(m_Cells.size())).first;
        m_Cells.emplace_back();
        m_Cells.back().m_bInCycle = true;
        m_Cycle.push_back(cell->second);
    }
    node.m_nCell = cell->second;
    m_Nodes.push_back(node);
    m_Moves.emplace_back();
    m_NextMove.push_back(0);
    m_Store.Add(key, hash);
    budget->CountPosition();
    budget->NoteBytes(Bytes());

    // A position with every crate on a goal is stored but not expanded; Run returns SEARCH_SOLVED
    // on its next turn.
    int home = 0;
    for (int i = 0; i < m_nCrates; i++)
        home += m_Grid.m_Goal[key[i]];
    if (home == m_nCrates) {
        m_nSolved = id;
        return;
    }
    // The matching is kept (m_BaseOwner, and m_BaseGoal from crate index to goal index) so that
    // UnmatchedAfter can test each child by repairing one crate's goal instead of matching
    // everything again.
    m_bBaseMatched = !Unmatched(key);
    if (m_bBaseMatched) {
        m_BaseOwner = m_Owner;
        m_BaseGoal.assign(size_t(m_nCrates), -1);
        for (size_t g = 0; g < m_Owner.size(); g++) {
            if (m_Owner[g] >= 0)
                m_BaseGoal[size_t(m_Owner[g])] = int(g);
        }
    }
    Tick(budget, uint64_t(m_nCrates) * m_Grid.m_Goals.size());
    m_Gen = Generation();
    m_Gen.m_bActive = true;
    m_Gen.m_nNode = id;
}

// Handles one state the reach found for the generating crate: a push of it to state.m_nCrate, with
// the keeper's area named by state.m_nLowest. Children already stored or proven dead are dropped.
// Each other child becomes a move of weight 1, and its features after the push go into m_Advice at
// the same index, for Advise.
void CFeatureSearch::Consider(const CCrateReach::State& state, CSolverBudget* budget)
{
    const uint16_t* key = Key(m_Gen.m_nNode);
    const int from = key[m_Gen.m_nCrate];
    const int to = state.m_nCrate;
    // The child's key: the moved crate in its place among the others, ascending.
    m_Child.assign(key, key + m_nStride);
    // Example: key 5, 9, 14 with crate 0 moved to 12 gives 12, 9, 14, and one swap to the right
    // makes it 9, 12, 14.
    int at = m_Gen.m_nCrate;
    m_Child[size_t(at)] = uint16_t(to);
    while (at > 0 && m_Child[size_t(at) - 1] > m_Child[size_t(at)]) {
        std::swap(m_Child[size_t(at) - 1], m_Child[size_t(at)]);
        at--;
    }
    while (at + 1 < m_nCrates && m_Child[size_t(at) + 1] < m_Child[size_t(at)]) {
        std::swap(m_Child[size_t(at) + 1], m_Child[size_t(at)]);
        at++;
    }
    m_Child[size_t(m_nCrates)] = uint16_t(state.m_nLowest);
    Tick(budget, uint64_t(m_nStride) * 3);
    if (m_Store.Find(m_Child.data(), m_Store.Hash(m_Child.data())) != NONE)
        return;
    // The crate is moved in m_Occupied only for the tests and features, and put back at the end.
    // m_Blocked is untouched, since Generate has already freed the crate's square there.
    m_Occupied[from] = 0;
    m_Occupied[to] = 1;
    const bool dead = m_pDeadlocks->FreezeDeadlock(m_Occupied.data(), to) ||
                      m_pDeadlocks->WindowDeadlock(m_Occupied.data(), to) ||
                      m_pFrozenGoals->Dead(m_Child.data(), m_nCrates) ||
                      UnmatchedAfter(m_Gen.m_nCrate, to);
    uint64_t work = uint64_t(m_nCrates) * 4 + 16;
    if (!dead) {
        Features after;
        Plan(m_Occupied.data(), m_Child.data(), m_nCrates, &after);
        after.m_nRegions =
            RegionsAfter(from, to, m_Nodes[m_Gen.m_nNode].m_Features.m_nRegions, &work);
        Move move;
        move.m_nFrom = uint16_t(from);
        move.m_nTo = uint16_t(to);
        move.m_nLowest = uint16_t(state.m_nLowest);
        move.m_nWeight = 1;
        m_Moves[m_Gen.m_nNode].push_back(move);
        // The second part is the state's move count, which Advise uses to break ties.
        m_Advice.push_back({after, state.m_nMoves});
        m_nMoveBytes += sizeof(Move);
    }
    m_Occupied[to] = 0;
    m_Occupied[from] = 1;
    Tick(budget, work);
}

void CFeatureSearch::Advise(const Features& before, std::vector<Move>* moves)
{
    // Each advisor names the move that improves its feature most, by the fewest pushes among
    // equals: packing a crate, joining areas of the floor, taking a crate out of plan.
    int gain[3] = {0, 0, 0};
    int pushes[3] = {0, 0, 0};
    int best[3] = {-1, -1, -1};
    // Gains start at 0, so an advisor names a move only if it strictly improves its feature, and
    // one move may be named by several advisors. Example: before packed 2 and regions 3, a move
    // reaching packed 3 gains 1 for the first advisor, and one reaching regions 2 gains 1 for the
    // second.
    for (size_t m = 0; m < m_Advice.size(); m++) {
        const Features& after = m_Advice[m].first;
        const int gains[3] = {after.m_nPacked - before.m_nPacked,
                              before.m_nRegions - after.m_nRegions,
                              before.m_nOutOfPlan - after.m_nOutOfPlan};
        for (int a = 0; a < 3; a++) {
            if (gains[a] > gain[a] ||
                (gains[a] > 0 && gains[a] == gain[a] && m_Advice[m].second < pushes[a])) {
                gain[a] = gains[a];
                pushes[a] = m_Advice[m].second;
                best[a] = int(m);
            }
        }
    }
    // Consider filled m_Advice and the node's moves together, so index m names the same move in
    // both. Clearing m_Advice readies it for the next node.
    for (int a = 0; a < 3; a++) {
        if (best[a] >= 0)
            (*moves)[size_t(best[a])].m_nWeight = 0;
    }
    m_Advice.clear();
}

// Returns true when some crate can be given no goal it reaches, with each goal taking at most one
// crate. m_Owner then holds the matching: per goal, the crate index, or -1 when free.
bool CFeatureSearch::Unmatched(const uint16_t* crates)
{
    // Kuhn's augmenting paths over the goals each crate reaches by pushes on the empty grid,
    // from a greedy matching: most crates take a free goal at once.
    const int goals = int(m_Grid.m_Goals.size());
    m_Owner.assign(size_t(goals), -1);
    m_Unowned.clear();
    for (int c = 0; c < m_nCrates; c++) {
        int g = 0;
        while (g < goals && (m_Owner[size_t(g)] >= 0 || m_Grid.GoalDist(g, crates[c]) == DIST_INF))
            g++;
        if (g < goals)
            m_Owner[size_t(g)] = c;
        else
            m_Unowned.push_back(c);
    }
    for (int c : m_Unowned) {
        m_Visited.assign(size_t(goals), 0);
        if (!Augment(crates, c))
            return true;
    }
    return false;
}

// Gives crate c a goal it reaches: a free one, or one whose owner can be moved on to another.
// m_Visited marks goals already tried in this search, so each is tried once and the recursion
// ends; the caller clears it beforehand.
bool CFeatureSearch::Augment(const uint16_t* crates, int c)
{
    const int goals = int(m_Grid.m_Goals.size());
    for (int g = 0; g < goals; g++) {
        if (m_Visited[size_t(g)] || m_Grid.GoalDist(g, crates[c]) == DIST_INF)
            continue;
        m_Visited[size_t(g)] = 1;
        if (m_Owner[size_t(g)] < 0 || Augment(crates, m_Owner[size_t(g)])) {
            m_Owner[size_t(g)] = c;
            return true;
        }
    }
    return false;
}

// Enters a node with a move left into its cell's heap, at its weight plus that move's weight. A
// node has at most one entry at a time: it is scheduled when its generation ends, and in Advance
// only after its entry was popped. Its cell rejoins the cycle if it had left.
void CFeatureSearch::Schedule(uint32_t node)
{
    const std::vector<Move>& moves = m_Moves[node];
    if (m_NextMove[node] >= moves.size())
        return;
    Cell& cell = m_Cells[m_Nodes[node].m_nCell];
    cell.m_Heap.push_back({m_Nodes[node].m_nWeight + moves[m_NextMove[node]].m_nWeight, node});
    std::push_heap(cell.m_Heap.begin(), cell.m_Heap.end(), HeapLess);
    if (!cell.m_bInCycle) {
        cell.m_bInCycle = true;
        m_Cycle.push_back(m_Nodes[node].m_nCell);
    }
}

// One step of the generating node's expansion per call, so Run can stop between steps. Each
// crate's pushes are found by the reach, a step at a time. After the last crate, the node's moves
// are ranked and the node is scheduled; only that step returns true.
bool CFeatureSearch::Generate(CSolverBudget* budget)
{
    const uint16_t* key = Key(m_Gen.m_nNode);
    if (!m_Gen.m_bReaching) {
        if (m_Gen.m_nCrate >= m_nCrates) {
            std::vector<Move>& moves = m_Moves[m_Gen.m_nNode];
            Advise(m_Nodes[m_Gen.m_nNode].m_Features, &moves);
            // The stable sort puts advised moves (weight 0) first, and the rest keep the order
            // Consider made them in.
            std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) {
                return a.m_nWeight < b.m_nWeight;
            });
            Schedule(m_Gen.m_nNode);
            m_Gen.m_bActive = false;
            return true;
        }
        // The reach starts in the node's own area, from its labelling (Measure).
        const int crate = key[m_Gen.m_nCrate];
        // The crate's own square is freed for its reach and blocked again when the reach ends.
        m_Blocked[crate] = 0;
        CCrateReach::State start;
        start.m_nCrate = crate;
        start.m_nKeeper = start.m_nLowest = key[m_nCrates];
        const int region = m_RegionOf[size_t(start.m_nKeeper)];
        // Bit k of the sides is set when the neighbour in direction m_Dirs[k] is free and lies in
        // the keeper's region of this node's labelling, so he can stand there.
        for (int k = 0; k < 4; k++) {
            const int beside = crate + m_Grid.m_Dirs[k];
            if (!m_Blocked[beside] && m_RegionOf[size_t(beside)] == region)
                start.m_nSides |= 1 << k;
        }
        m_pReach->StartPushes(m_Blocked.data(), start, m_RegionSquares[size_t(region)]);
        Tick(budget, m_pReach->Work());
        m_Gen.m_bReaching = true;
        // The reach's first state is the crate where it stands, which is not a push.
        m_Gen.m_nConsidered = 1;  // the start is no move
        return false;
    }
    const uint64_t work = m_pReach->Work();
    const bool more = m_pReach->Step();
    // States found in this step are considered at once, so m_nConsidered always marks the first
    // state not yet handled.
    Tick(budget, m_pReach->Work() - work + 16);
    const std::vector<CCrateReach::State>& states = m_pReach->States();
    while (m_Gen.m_nConsidered < states.size())
        Consider(states[m_Gen.m_nConsidered++], budget);
    if (!more) {
        m_Blocked[key[m_Gen.m_nCrate]] = 1;
        m_Gen.m_bReaching = false;
        m_Gen.m_nCrate++;
    }
    return false;
}

// Takes the next cell of the cycle, pops its lightest node, and makes that node's next move,
// storing the child through Keep. Each cell with a move left gets one move per turn. Returns false
// only when no cell has a move left.
bool CFeatureSearch::Advance(CSolverBudget* budget)
{
    for (;;) {
        if (m_nCursor >= m_Cycle.size()) {
            // A turn of the cycle is over: the cells with no move left leave it (a cell comes
            // back when a node of it is scheduled again).
            std::size_t kept = 0;
            for (uint32_t cell : m_Cycle) {
                m_Cells[cell].m_bInCycle = !m_Cells[cell].m_Heap.empty();
                if (m_Cells[cell].m_bInCycle)
                    m_Cycle[kept++] = cell;
            }
            m_Cycle.resize(kept);
            m_nCursor = 0;
            Tick(budget, kept + 16);
            if (m_Cycle.empty())
                return false;
        }
        Cell& cell = m_Cells[m_Cycle[m_nCursor++]];
        if (cell.m_Heap.empty())
            continue;
        std::pop_heap(cell.m_Heap.begin(), cell.m_Heap.end(), HeapLess);
        const uint32_t node = cell.m_Heap.back().second;
        cell.m_Heap.pop_back();
        std::vector<Move>& moves = m_Moves[node];
        const Move move = moves[m_NextMove[node]++];
        if (m_NextMove[node] < moves.size()) {
            Schedule(node);
        } else {
            // A node whose moves are spent frees its list by swapping in an empty vector, and the
            // byte count drops accordingly.
            m_nMoveBytes -= moves.size() * sizeof(Move);
            std::vector<Move>().swap(moves);
        }
        // The child key is rebuilt from the move: from replaced by to, the crates sorted, then the
        // move's m_nLowest. This is the same key Consider built when it made the move.
        m_Child.assign(Key(node), Key(node) + m_nStride);
        for (int i = 0; i < m_nCrates; i++) {
            if (m_Child[size_t(i)] == move.m_nFrom)
                m_Child[size_t(i)] = move.m_nTo;
        }
        std::sort(m_Child.begin(), m_Child.begin() + m_nCrates);
        m_Child[size_t(m_nCrates)] = move.m_nLowest;
        const std::vector<uint16_t> child = m_Child;
        Keep(child.data(), node, move.m_nFrom, move.m_nTo, move.m_nWeight, budget);
        return true;
    }
}

// Time, positions and memory end the search with their own status. Otherwise the run pauses with
// SEARCH_RUNNING once slice nodes have been added (checked only between generations), or once the
// slice's work is spent and this run has done some.
bool CFeatureSearch::Stop(const CSolverBudget* budget, uint64_t stopAt, ESearchStatus* status) const
{
    if (budget->TimeUp())
        *status = SEARCH_OUT_OF_TIME;
    else if (budget->PositionsUp())
        *status = SEARCH_OUT_OF_POSITIONS;
    else if (budget->MemoryUp(Bytes()))
        *status = SEARCH_OUT_OF_MEMORY;
    else if ((!m_Gen.m_bActive && m_Nodes.size() >= stopAt) ||
             (budget->SliceUp() && budget->SliceWork() > m_nRunStart))
        *status = SEARCH_RUNNING;
    else
        return false;
    return true;
}

// Runs setup first if it is unfinished, then alternates the active generation's steps with
// Advance. A solution is checked before any stop, so a node stored solved on the last step still
// counts.
ESearchStatus CFeatureSearch::Run(CSolverBudget* budget, uint64_t slice)
{
    m_nRunStart = budget->SliceWork();
    ESearchStatus status = SEARCH_RUNNING;
    if (m_eSetUp != SETUP_DONE && !SetUp(budget, &status))
        return status;
    const uint64_t stopAt = m_Nodes.size() + slice;
    for (;;) {
        if (m_nSolved != NONE)
            return SEARCH_SOLVED;
        if (Stop(budget, stopAt, &status))
            return status;
        if (m_Gen.m_bActive)
            Generate(budget);
        else if (!Advance(budget))
            return SEARCH_EXHAUSTED;
    }
}

namespace {

// The pushes of one move: the crate from from to to, the keeper from *keeper, ending in the area
// of square lowest; appended to *lurd, *keeper where he ends. blocked: walls and the other crates.
bool PushPath(const SolverGrid& grid, std::vector<unsigned char>* blocked, int from, int to,
              int lowest, int* keeper, std::string* lurd)
{
    // A fresh reach from the keeper's actual square is needed, because the search kept only his
    // area's smallest square.
    CCrateReach reach(grid);
    (*blocked)[size_t(from)] = 0;
    reach.StartPushes(blocked->data(), from, *keeper);
    // The reach finds each crate square with each area beside it once, by the fewest pushes: the
    // state of the move is the one at to whose area holds lowest.
    int found = -1;
    for (;;) {
        const std::vector<CCrateReach::State>& states = reach.States();
        for (size_t s = 1; s < states.size() && found < 0; s++) {
            if (states[s].m_nCrate == to && states[s].m_nLowest == lowest)
                found = int(s);
        }
        if (found >= 0 || !reach.Step())
            break;
    }
    // No state reaches to with that area, so the move cannot be replayed.
    if (found < 0)
        return false;
    std::vector<int> chain;
    // States link back through m_nPrevious to state 0, the crate's start. Reversing the chain puts
    // the first push first.
    for (int s = found; s > 0; s = reach.States()[size_t(s)].m_nPrevious)
        chain.push_back(s);
    std::reverse(chain.begin(), chain.end());
    int crate = from;
    // Each push: the keeper walks to the square behind the crate with the crate blocked, then
    // steps into the crate's square as it advances. Example: a crate at 50 pushed with a direction
    // of +1 needs the keeper at 49, leaving keeper 50 and crate 51.
    for (int s : chain) {
        const CCrateReach::State& state = reach.States()[size_t(s)];
        const int d = grid.m_Dirs[state.m_nDir];
        (*blocked)[size_t(crate)] = 1;
        if (!WalkOnGrid(grid, *blocked, *keeper, crate - d, lurd))
            return false;
        (*blocked)[size_t(crate)] = 0;
        lurd->push_back(LURD_PUSHES[state.m_nDir]);
        *keeper = crate;
        crate += d;
    }
    (*blocked)[size_t(to)] = 1;
    return true;
}

}  // namespace

// Replays the path from the root to the solved node, move by move, each starting from the keeper's
// square where the last left him. The whole string is then checked with SolvesOnGrid before
// success is reported.
bool CFeatureSearch::Solution(std::string* lurd) const
{
    if (m_nSolved == NONE)
        return false;
    std::vector<uint32_t> chain;
    for (uint32_t n = m_nSolved; n != NONE; n = m_Nodes[n].m_nParent)
        chain.push_back(n);
    std::reverse(chain.begin(), chain.end());
    std::vector<unsigned char> blocked = m_Grid.m_Wall;
    for (uint16_t crate : m_Grid.m_Crates)
        blocked[crate] = 1;
    int keeper = m_Grid.m_nStart;
    lurd->clear();
    for (size_t k = 1; k < chain.size(); k++) {
        const Node& node = m_Nodes[chain[k]];
        // The key's last entry, the smallest square of the keeper's area after this move, picks
        // the right reach state at to.
        if (!PushPath(m_Grid, &blocked, node.m_nFrom, node.m_nTo, Key(chain[k])[m_nCrates], &keeper,
                      lurd))
            return false;
    }
    return SolvesOnGrid(m_Grid, *lurd);
}

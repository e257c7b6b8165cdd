// One crate's reach by pushes or pulls, a state at a time.
#include "solver/CrateReach.h"

#include <algorithm>

namespace {

// Hands out a fresh stamp, so a mark counts as set only while it equals the current stamp and
// clearing costs nothing. When the counter wraps to 0, every mark is zeroed and the stamp restarts
// at 1, so no stale mark can match.
uint32_t NextStamp(std::vector<uint32_t>* marks, uint32_t* stamp)
{
    if (++*stamp == 0) {
        std::fill(marks->begin(), marks->end(), 0);
        *stamp = 1;
    }
    return *stamp;
}

}  // namespace

// m_Seen keeps four entries per square, one for each side of a crate there; m_Area keeps one per
// square. Both start at zero, so the first stamp, 1, matches nothing.
CCrateReach::CCrateReach(const SolverGrid& grid)
    : m_Grid(grid), m_Seen(size_t(grid.m_nCells) * 4, 0), m_Area(size_t(grid.m_nCells), 0)
{}

// Breadth-first flood through m_Queue that treats the crate's square as blocked. The squares it
// reaches keep this flood's stamp in m_Area, which afterwards tells which sides of the crate the
// area touches.
bool CCrateReach::Flood(int from, State* state)
{
    const uint32_t stamp = NextStamp(&m_Area, &m_nAreaStamp);
    const int crate = state->m_nCrate;
    bool outside = false;
    int lowest = from;
    m_Queue.clear();
    m_Queue.push_back(from);
    m_Area[from] = stamp;
    for (size_t head = 0; head < m_Queue.size(); head++) {
        const int p = m_Queue[head];
        lowest = std::min(lowest, p);
        // Set as soon as the area holds one square that is not a goal; StartPulls drops areas made
        // only of goals.
        outside = outside || !m_Grid.m_Goal[p];
        for (int d : m_Grid.m_Dirs) {
            const int q = p + d;
            if (m_pBlocked[q] || q == crate || m_Area[q] == stamp)
                continue;
            m_Area[q] = stamp;
            m_Queue.push_back(q);
        }
    }
    // Charged at four neighbour checks per square reached plus 8, so an area of 10 squares adds
    // 48.
    m_nWork += m_Queue.size() * 4 + 8;
    state->m_nLowest = lowest;
    state->m_nSides = 0;
    // Bit k is set when the crate's neighbour in direction k was reached. For example, neighbours
    // 0 and 2 reached give m_nSides 5.
    for (int k = 0; k < 4; k++) {
        if (m_Area[crate + m_Grid.m_Dirs[k]] == stamp)
            state->m_nSides |= 1 << k;
    }
    return outside;
}

// Stamps each side the state's area touches, so a later state with the same crate square and any
// of those sides counts as seen and is never added.
void CCrateReach::Mark(const State& state)
{
    for (int k = 0; k < 4; k++) {
        if (state.m_nSides & (1 << k))
            m_Seen[size_t(state.m_nCrate) * 4 + k] = m_nStamp;
    }
}

void CCrateReach::BuildTree()
{
    // Stamps let a rebuild skip clearing m_Tree; on wraparound every node is zeroed once.
    if (++m_nTreeStamp == 0) {
        for (TreeNode& node : m_Tree)
            node.m_nStamp = 0;
        m_nTreeStamp = 1;
    }
    const size_t cells = size_t(m_Grid.m_nCells);
    if (m_Tree.empty()) {
        m_Tree.resize(cells);
        m_Preorder.resize(cells);
        m_Stack.resize(cells);
        m_LowestBefore.resize(cells + 1);
        m_LowestFrom.resize(cells + 1);
    }
    const uint32_t stamp = m_nTreeStamp;
    const int* dirs = m_Grid.m_Dirs;
    TreeNode* tree = m_Tree.data();
    int* order = m_Preorder.data();
    int* stack = m_Stack.data();
    int n = 0, top = 0;
    // Gives p the next preorder index and starts its low at that index. p is pushed on the walk's
    // stack.
    auto visit = [&](int p, int parent) {
        TreeNode& node = tree[p];
        node.m_nStamp = stamp;
        node.m_nPre = node.m_nLow = n;
        node.m_nLowest = p;
        node.m_nParent = parent;
        node.m_nNext = 0;
        order[n++] = p;
        stack[top++] = p;
    };
    visit(m_nStart, -1);
    while (top > 0) {
        const int p = stack[top - 1];
        TreeNode& node = tree[p];
        // Resumes the direction scan where this square's walk last left off, so each square's four
        // neighbours are looked at once in all.
        int k = node.m_nNext;
        int child = -1;
        for (; k < 4; k++) {
            const int q = p + dirs[k];
            if (m_pBlocked[q] || q == node.m_nParent)
                continue;
            if (tree[q].m_nStamp != stamp) {
                child = q;
                break;
            }
            // A neighbour already in the tree that is not the parent can only lower low, by a back
            // edge. A finished descendant has a larger preorder index and changes nothing.
            node.m_nLow = std::min(node.m_nLow, tree[q].m_nPre);
        }
        if (child >= 0) {
            node.m_nNext = k + 1;
            visit(child, p);
            continue;
        }
        top--;
        // Every square numbered since p's own preorder index lies in its subtree.
        node.m_nSize = n - node.m_nPre;
        if (node.m_nParent >= 0) {
            TreeNode& parent = tree[node.m_nParent];
            parent.m_nLow = std::min(parent.m_nLow, node.m_nLow);
            parent.m_nLowest = std::min(parent.m_nLowest, node.m_nLowest);
        }
    }
    m_nTreeSquares = n;
    m_Cut.m_nAt = -1;
    int* before = m_LowestBefore.data();
    int* from = m_LowestFrom.data();
    // m_nCells exceeds any square, so it is the minimum of an empty range. For order {12, 7, 9},
    // before is {cells, 12, 7, 7} and from is {7, 7, 9, cells}.
    before[0] = from[n] = m_Grid.m_nCells;
    for (int i = 0; i < n; i++)
        before[i + 1] = std::min(before[i], order[i]);
    for (int i = n; i-- > 0;)
        from[i] = std::min(from[i + 1], order[i]);
    m_bTree = true;
}

void CCrateReach::Cut(int at)
{
    // The children whose subtrees the square at cuts off are areas of their own; the rest of the
    // tree, at taken off, is one area, of id -1.
    const TreeNode& cut = m_Tree[size_t(at)];
    Area& rest = m_Cut.m_Rest;
    rest.m_nId = -1;
    // One less for the square at itself.
    rest.m_nSquares = m_nTreeSquares - 1;
    // The squares outside at's subtree take the preorder positions before it and the positions
    // from the end of its subtree on. For pre 3 and size 4, this is min(before[3], from[7]).
    rest.m_nLowest = std::min(m_LowestBefore[size_t(cut.m_nPre)],
                              m_LowestFrom[size_t(cut.m_nPre + cut.m_nSize)]);
    int children = 0;
    bool own[4];
    for (int d : m_Grid.m_Dirs) {
        const int child = at + d;
        const TreeNode& node = m_Tree[size_t(child)];
        if (node.m_nStamp != m_nTreeStamp || node.m_nParent != at)
            continue;
        m_Cut.m_First[children] = node.m_nPre;
        m_Cut.m_End[children] = node.m_nPre + node.m_nSize;
        // No back edge from this subtree climbs above at, so taking at off detaches the subtree as
        // an area named by the child's square.
        own[children] = node.m_nLow >= cut.m_nPre;
        if (own[children]) {
            m_Cut.m_Areas[children] = Area{child, node.m_nSize, node.m_nLowest};
            rest.m_nSquares -= node.m_nSize;
        } else {
            // The subtree stays joined to the rest by a back edge, so its squares, never
            // subtracted, and its lowest belong to the rest.
            rest.m_nLowest = std::min(rest.m_nLowest, node.m_nLowest);
        }
        children++;
    }
    // Filled only after the loop, once the rest's lowest square is final.
    for (int c = 0; c < children; c++) {
        if (!own[c])
            m_Cut.m_Areas[c] = rest;
    }
    m_Cut.m_nChildren = children;
    m_Cut.m_nAt = at;
}

// Builds the tree on first use and recomputes the cut only when at changes, so the queries of one
// Place about the same crate square share a cut. q's area is the child range holding its preorder
// index, else the rest.
CCrateReach::Area CCrateReach::AreaOf(int at, int q)
{
    if (!m_bTree)
        BuildTree();
    if (m_Cut.m_nAt != at)
        Cut(at);
    const int pre = m_Tree[size_t(q)].m_nPre;
    for (int c = 0; c < m_Cut.m_nChildren; c++) {
        if (pre >= m_Cut.m_First[c] && pre < m_Cut.m_End[c])
            return m_Cut.m_Areas[c];
    }
    return m_Cut.m_Rest;
}

void CCrateReach::Place(State* state)
{
    // Pulls always flood the keeper's area.
    if (m_bPull) {
        Flood(state->m_nKeeper, state);
        return;
    }
    const int crate = state->m_nCrate;
    const Area area = AreaOf(crate, state->m_nKeeper);
    state->m_nLowest = area.m_nLowest;
    state->m_nSides = 0;
    for (int k = 0; k < 4; k++) {
        const int q = crate + m_Grid.m_Dirs[k];
        // Area ids are child squares or -1 for the rest, so equal ids mean the same area.
        if (q == state->m_nKeeper || (!m_pBlocked[q] && AreaOf(crate, q).m_nId == area.m_nId))
            state->m_nSides |= 1 << k;
    }
    // Where the squares beside the crate are joined around it, the keeper has all of the floor
    // but the crate's square, once flooded; elsewhere his area was flooded.
    int reps[4];
    if (m_Grid.NeighbourGroups(m_pBlocked, crate, reps) != 1) {
        // Charged as Flood would charge for the keeper's area: squares × 4 + 8.
        m_nWork += uint64_t(area.m_nSquares) * 4 + 8;
        return;
    }
    // The whole floor's flood is charged once per start; each later joined state adds only 8.
    if (!m_bFloorCounted)
        m_nWork += uint64_t(m_nTreeSquares) * 4 + 8;
    m_bFloorCounted = true;
    m_nWork += 8;
}

void CCrateReach::Begin(const unsigned char* blocked, bool pull, int crate)
{
    m_pBlocked = blocked;
    m_bPull = pull;
    // The tree is rebuilt lazily, since blocked and the start square may differ from the last run.
    m_bTree = false;
    m_bFloorCounted = false;
    m_nStart = crate;
    m_States.clear();
    m_nNext = 0;
    m_nWork = 0;
    // A fresh stamp forgets every state marked by earlier runs.
    NextStamp(&m_Seen, &m_nStamp);
}

void CCrateReach::Add(const State& start)
{
    Mark(start);
    m_States.push_back(start);
}

void CCrateReach::StartPushes(const unsigned char* blocked, int crate, int keeper)
{
    Begin(blocked, false, crate);
    State start;
    start.m_nCrate = crate;
    start.m_nKeeper = keeper;
    Flood(keeper, &start);
    Add(start);
}

void CCrateReach::StartPushes(const unsigned char* blocked, const State& start, int areaSquares)
{
    Begin(blocked, false, start.m_nCrate);
    // Charged as the flood of the start's area would be, so Work matches the other StartPushes.
    m_nWork += uint64_t(areaSquares) * 4 + 8;
    Add(start);
}

void CCrateReach::StartPulls(const unsigned char* blocked, int crate)
{
    Begin(blocked, true, crate);
    for (int k = 0; k < 4; k++) {
        const int beside = crate + m_Grid.m_Dirs[k];
        // A side already seen joined the area of an earlier side, and flooding it again would only
        // duplicate that start.
        if (blocked[beside] || Seen(crate, k))
            continue;
        State start;
        start.m_nCrate = crate;
        start.m_nKeeper = beside;
        const bool outside = Flood(beside, &start);
        // An area of goals alone is not where the keeper comes from; it stays unmarked, though
        // nothing else can reach it.
        if (!outside)
            continue;
        Add(start);
    }
}

// m_States works as a FIFO queue through m_nNext, so states are expanded in order of moves. The
// first find of any crate square and side is therefore the one with fewest moves.
bool CCrateReach::Step()
{
    if (m_nNext >= m_States.size())
        return false;
    const size_t index = m_nNext++;
    // Copied, because push_back below may reallocate m_States.
    const State from = m_States[index];
    const int* dirs = m_Grid.m_Dirs;
    for (int k = 0; k < 4; k++) {
        State next;
        next.m_nPrevious = int(index);
        next.m_nDir = k;
        next.m_nMoves = from.m_nMoves + 1;
        next.m_nCrate = from.m_nCrate + dirs[k];
        if (m_pBlocked[next.m_nCrate])
            continue;
        int side;
        if (m_bPull) {
            // The keeper beside the crate in direction k steps back, the crate following him.
            next.m_nKeeper = next.m_nCrate + dirs[k];
            // For example, with dirs[k] = +1 and the crate at c, the keeper goes from c+1 to c+2
            // and the crate moves to c+1.
            if (!(from.m_nSides & (1 << k)) || m_pBlocked[next.m_nKeeper])
                continue;
            side = k;
        } else {
            // The keeper behind the crate pushes it one square and stands where it was.
            if (!(from.m_nSides & (1 << ((k + 2) & 3))) ||
                (m_Grid.m_Dead[next.m_nCrate] && !m_Grid.m_Goal[next.m_nCrate]))
                continue;
            next.m_nKeeper = from.m_nCrate;
            side = (k + 2) & 3;
        }
        // Checked before Place, so a state already found costs no flood or tree query.
        if (Seen(next.m_nCrate, side))
            continue;
        Place(&next);
        Mark(next);
        m_States.push_back(next);
    }
    return true;
}

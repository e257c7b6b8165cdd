// Tunnel macros (see Macros.h).
#include "solver/Macros.h"

#include <algorithm>

CTunnelMacros::CTunnelMacros(const SolverGrid& grid) : m_Grid(grid)
{
    m_Narrow.assign(grid.m_nCells, 0);
    const int w = grid.m_nWidth;
    for (int p = w; p < grid.m_nCells - w; p++) {
        if (grid.m_Wall[p])
            continue;
        if (grid.m_Wall[p - w] && grid.m_Wall[p + w])
            m_Narrow[p] |= 1;
        if (grid.m_Wall[p - 1] && grid.m_Wall[p + 1])
            m_Narrow[p] |= 2;
    }
}

int CTunnelMacros::End(const unsigned char* blocked, int from, int dir) const
{
    const int d = m_Grid.m_Dirs[dir];
    int keeper = from, at = from + d;
    while (Narrow(keeper, dir) && Narrow(at, dir) && !m_Grid.m_Goal[at]) {
        const int next = at + d;
        if (blocked[next] || m_Grid.m_Dead[next] || !Narrow(next, dir))
            break;
        keeper = at;
        at = next;
    }
    return at;
}

namespace {
// Rooms larger than this are not planned in: a plan takes squares * squares states, and the
// order up to goals * goals / 2 plans.
const int MAX_ROOM_SQUARES = 100;
const int MAX_ROOM_GOALS = 32;
const char MOVE_LETTERS[] = "lurd";
const char PUSH_LETTERS[] = "LURD";
}  // namespace

// The search for the rooms under way.
struct CGoalMacros::RoomSearch {
    enum EStage { FLOOR, PARTS, ORDERS };
    EStage m_eStage = FLOOR;
    // The floor the keeper could walk over without crates.
    std::vector<unsigned char> m_Floor;
    // PARTS: the next square to try as an entrance, the marks of the floods from it.
    int m_nSquare = 0;
    std::vector<int> m_Mark;
    int m_nStamp = 0;
    std::vector<Room> m_Found;
    // ORDERS: the room of m_Found being ordered, its goals and the pushes into it tried (sets of
    // directions), the entry tried, and the order found so far backwards with the goals left;
    // m_nCandidate is the next goal of those left to try as the last.
    std::size_t m_nRoom = 0;
    bool m_bRoomOpen = false;
    std::vector<int> m_Goals;
    bool m_bAll = false;  // the room holds every goal of the level
    std::vector<int> m_Entries;
    std::size_t m_nEntry = 0;
    std::vector<int> m_Left, m_Order;
    std::size_t m_nCandidate = 0;
    // Then the macros of the room kept (m_Rooms.back()), direction by direction, goal by goal.
    bool m_bMacros = false;
    int m_nMacroDir = 0;
    std::vector<int> m_Filled;
};

CGoalMacros::CGoalMacros(const SolverGrid& grid, EPrepare prepare) : m_Grid(grid)
{
    m_Entry.assign(size_t(grid.m_nCells) * 4, -1);
    m_Local.assign(grid.m_nCells, -1);
    if (grid.m_Goals.size() != grid.m_Crates.size() || grid.m_nStart < 0)
        return;
    m_pSearch.reset(new RoomSearch);
    if (prepare == AT_ONCE)
        Prepare(nullptr);
}

CGoalMacros::~CGoalMacros() {}

bool CGoalMacros::Prepare(CSolverBudget* budget)
{
    while (m_pSearch) {
        const uint64_t work = RoomStep();
        if (budget && m_pSearch && (budget->Tick(work) || budget->SliceUp()))
            return false;
    }
    return true;
}

// One piece of the search for rooms: the floor, a square tried as an entrance, a goal tried as
// the last of a room's order, or a room's macro planned. Returns the work.
uint64_t CGoalMacros::RoomStep()
{
    const SolverGrid& g = m_Grid;
    RoomSearch& search = *m_pSearch;
    switch (search.m_eStage) {
    case RoomSearch::FLOOR: {
        std::vector<unsigned char>& floor = search.m_Floor;
        floor.assign(g.m_nCells, 0);
        std::vector<int> queue{g.m_nStart};
        floor[g.m_nStart] = 1;
        for (size_t head = 0; head < queue.size(); head++) {
            for (int d : g.m_Dirs) {
                const int n = queue[head] + d;
                if (!g.m_Wall[n] && !floor[n]) {
                    floor[n] = 1;
                    queue.push_back(n);
                }
            }
        }
        search.m_Mark.assign(g.m_nCells, -1);
        search.m_eStage = RoomSearch::PARTS;
        return uint64_t(g.m_nCells) * 2;
    }
    case RoomSearch::PARTS:
        if (search.m_nSquare == g.m_nCells) {
            search.m_eStage = RoomSearch::ORDERS;
            return 1;
        }
        return FindRoomsAt(search.m_nSquare++);
    case RoomSearch::ORDERS:
        if (search.m_nRoom == search.m_Found.size()) {
            m_pSearch.reset();
            return 1;
        }
        return search.m_bMacros ? PlanRoomMacro() : OrderRoom();
    }
    return 1;
}

// Each square's parts of the floor without it, flooded from its neighbours up to one square more
// than a room may have; of rooms with the same goals, the smallest is kept (its entrance the
// nearest to them). Returns the work.
uint64_t CGoalMacros::FindRoomsAt(int e)
{
    const SolverGrid& g = m_Grid;
    RoomSearch& search = *m_pSearch;
    const std::vector<unsigned char>& floor = search.m_Floor;
    std::vector<int>& mark = search.m_Mark;
    std::vector<Room>& found = search.m_Found;
    if (!floor[e] || g.m_Goal[e])
        return 1;
    uint64_t work = 4;
    struct Part {
        std::vector<int> m_Squares;
        bool m_bWhole;  // flooded to its end
    };
    std::vector<Part> parts;
    for (int d : g.m_Dirs) {
        const int start = e + d;
        if (!floor[start])
            continue;
        bool seen = false;
        for (const Part& part : parts)
            seen = seen || std::find(part.m_Squares.begin(), part.m_Squares.end(), start) !=
                               part.m_Squares.end();
        if (seen)
            continue;
        const int stamp = ++search.m_nStamp;
        Part part;
        part.m_Squares.push_back(start);
        mark[start] = stamp;
        mark[e] = stamp;
        size_t head = 0;
        while (head < part.m_Squares.size() && int(part.m_Squares.size()) <= MAX_ROOM_SQUARES) {
            const int c = part.m_Squares[head++];
            for (int dd : g.m_Dirs) {
                const int n = c + dd;
                if (floor[n] && mark[n] != stamp) {
                    mark[n] = stamp;
                    part.m_Squares.push_back(n);
                }
            }
        }
        part.m_bWhole = head == part.m_Squares.size();
        work += part.m_Squares.size() * 8;
        parts.push_back(part);
    }
    if (parts.size() < 2)
        return work;
    for (Part& part : parts) {
        if (!part.m_bWhole)
            continue;
        int goals = 0;
        for (int p : part.m_Squares)
            goals += g.m_Goal[p];
        if (goals == 0 || goals > MAX_ROOM_GOALS)
            continue;
        std::sort(part.m_Squares.begin(), part.m_Squares.end());
        // Crates come into a room from the rest of the level: a part that holds all of them
        // is the level less a pocket, not a room.
        bool outside = false;
        for (uint16_t c : g.m_Crates)
            outside = outside ||
                      (floor[c] && c != e &&
                       !std::binary_search(part.m_Squares.begin(), part.m_Squares.end(), int(c)));
        work += g.m_Crates.size() * 4 + found.size() * part.m_Squares.size();
        if (!outside)
            continue;
        Room room;
        room.m_nEntrance = e;
        room.m_Squares = part.m_Squares;
        bool kept = false;
        for (Room& other : found) {
            bool same = true;
            for (int p : room.m_Squares)
                same = same && (!g.m_Goal[p] || std::binary_search(other.m_Squares.begin(),
                                                                   other.m_Squares.end(), p));
            for (int p : other.m_Squares)
                same = same && (!g.m_Goal[p] || std::binary_search(room.m_Squares.begin(),
                                                                   room.m_Squares.end(), p));
            if (same) {
                if (room.m_Squares.size() < other.m_Squares.size())
                    other = room;
                kept = true;
                break;
            }
        }
        if (!kept)
            found.push_back(room);
    }
    return work;
}

// A packing order for the room being ordered, one candidate at a time: backwards from the room
// full, a goal that can be filled last of those left, for every push of the entry tried; the
// entries tried are all of the room's together, then each alone. Returns the work.
uint64_t CGoalMacros::OrderRoom()
{
    const SolverGrid& g = m_Grid;
    RoomSearch& search = *m_pSearch;
    Room& room = search.m_Found[search.m_nRoom];
    const int e = room.m_nEntrance;
    if (!search.m_bRoomOpen) {
        auto inRoom = [&](int p) {
            return std::binary_search(room.m_Squares.begin(), room.m_Squares.end(), p);
        };
        search.m_Goals.clear();
        for (int p : room.m_Squares) {
            if (g.m_Goal[p])
                search.m_Goals.push_back(p);
        }
        // The whole level's last crate need not let the keeper out.
        search.m_bAll = search.m_Goals.size() == g.m_Goals.size();
        // Pushes into the room from outside, each tried alone when not all share an order.
        int every = 0;
        for (int k = 0; k < 4; k++) {
            const int d = g.m_Dirs[k];
            if (search.m_Floor[e - d] && !inRoom(e - d) && inRoom(e + d))
                every |= 1 << k;
        }
        search.m_Entries.clear();
        if (every != 0)
            search.m_Entries.push_back(every);
        for (int k = 0; k < 4; k++) {
            if ((every >> k & 1) && every != 1 << k)
                search.m_Entries.push_back(1 << k);
        }
        search.m_nEntry = 0;
        search.m_Left = search.m_Goals;
        search.m_Order.clear();
        search.m_nCandidate = 0;
        search.m_bRoomOpen = true;
        return room.m_Squares.size() * 4;
    }
    if (search.m_nEntry < search.m_Entries.size() && search.m_Left.empty()) {
        std::reverse(search.m_Order.begin(), search.m_Order.end());
        room.m_Order = search.m_Order;
        room.m_nEntries = search.m_Entries[search.m_nEntry];
        search.m_nEntry = search.m_Entries.size();
    }
    if (search.m_nEntry == search.m_Entries.size()) {
        // The room is kept, with its order when one was found; its macros follow.
        m_Rooms.push_back(room);
        m_Macros.emplace_back(4);
        search.m_bRoomOpen = false;
        search.m_bMacros = !room.m_Order.empty();
        search.m_nMacroDir = 0;
        search.m_Filled.clear();
        if (!search.m_bMacros)
            search.m_nRoom++;
        return 1;
    }
    if (search.m_nCandidate == search.m_Left.size()) {
        // No goal can be filled last: the next entry, from the room full again.
        search.m_nEntry++;
        search.m_Left = search.m_Goals;
        search.m_Order.clear();
        search.m_nCandidate = 0;
        return 1;
    }
    const int dirs = search.m_Entries[search.m_nEntry];
    const size_t i = search.m_nCandidate;
    std::vector<int> others(search.m_Left);
    others.erase(others.begin() + i);
    const bool exit = !(search.m_bAll && search.m_Left.size() == search.m_Goals.size());
    bool everyDir = true;
    Macro unused;
    const uint64_t before = m_nPlanWork;
    for (int k = 0; k < 4 && everyDir; k++) {
        if (dirs >> k & 1)
            everyDir = Plan(room, k, others, search.m_Left[i], exit, &unused);
    }
    if (everyDir) {
        search.m_Order.push_back(search.m_Left[i]);
        search.m_Left.erase(search.m_Left.begin() + i);
        search.m_nCandidate = 0;
    } else {
        search.m_nCandidate++;
    }
    return m_nPlanWork - before + 1;
}

// The macro of the next goal of the last room kept, for the direction being planned: the crate
// comes with the goals before it in the order filled. Returns the work.
uint64_t CGoalMacros::PlanRoomMacro()
{
    RoomSearch& search = *m_pSearch;
    const int index = int(m_Rooms.size()) - 1;
    const Room& room = m_Rooms[index];
    const int k = search.m_nMacroDir;
    if (k == 4) {
        search.m_bMacros = false;
        search.m_nRoom++;
        return 1;
    }
    if (!(room.m_nEntries >> k & 1)) {
        search.m_nMacroDir++;
        return 1;
    }
    std::vector<Macro>& macros = m_Macros[index][k];
    const size_t i = macros.size();
    // The whole level's last crate need not let the keeper out.
    const bool all = search.m_Goals.size() == m_Grid.m_Goals.size();
    Macro macro;
    const bool exit = !(all && i + 1 == room.m_Order.size());
    const uint64_t before = m_nPlanWork;
    Plan(room, k, search.m_Filled, room.m_Order[i], exit, &macro);
    macros.push_back(macro);
    search.m_Filled.push_back(room.m_Order[i]);
    if (macros.size() == room.m_Order.size()) {
        m_Entry[size_t(room.m_nEntrance) * 4 + k] = index;
        m_bAny = true;
        search.m_nMacroDir++;
        search.m_Filled.clear();
    }
    return m_nPlanWork - before + 1;
}

bool CGoalMacros::Plan(const Room& room, int dir, const std::vector<int>& filled, int goal,
                       bool exit, Macro* macro)
{
    const SolverGrid& g = m_Grid;
    const int e = room.m_nEntrance, d = g.m_Dirs[dir];
    // The squares planned over: the room, its entrance, and the keeper's square behind it.
    std::vector<int> squares(room.m_Squares);
    squares.push_back(e);
    squares.push_back(e - d);
    const int n = int(squares.size());
    for (int i = 0; i < n; i++)
        m_Local[squares[i]] = i;
    std::vector<unsigned char> blocked(n, 0);
    for (int p : filled)
        blocked[m_Local[p]] = 1;
    const int outside = n - 1;
    // States crate * n + keeper, by breadth first search in moves.
    std::vector<int> via(size_t(n) * n, -1);
    std::vector<int> queue;
    const int start = (n - 2) * n + outside;
    via[start] = start;
    queue.push_back(start);
    int found = -1;
    std::vector<int> area;
    std::vector<unsigned char> seen(n);
    for (size_t head = 0; head < queue.size() && found < 0; head++) {
        const int state = queue[head];
        const int crate = state / n, keeper = state % n;
        for (int k = 0; k < 4; k++) {
            const int step = squares[keeper] + g.m_Dirs[k];
            const int to = m_Local[step];
            if (g.m_Wall[step] || to < 0 || blocked[to])
                continue;
            int next;
            if (to == crate) {
                const int ahead = m_Local[step + g.m_Dirs[k]];
                if (g.m_Wall[step + g.m_Dirs[k]] || ahead < 0 || ahead == outside || blocked[ahead])
                    continue;
                next = ahead * n + to;
            } else {
                next = crate * n + to;
            }
            if (via[next] >= 0)
                continue;
            via[next] = state;
            queue.push_back(next);
            if (next / n != m_Local[goal])
                continue;
            // On the goal: the keeper must reach the entrance, unless told otherwise.
            bool out = !exit;
            if (!out) {
                std::fill(seen.begin(), seen.end(), 0);
                area.assign(1, next % n);
                seen[next % n] = 1;
                for (size_t a = 0; a < area.size() && !out; a++) {
                    out = area[a] == n - 2;
                    for (int dd : g.m_Dirs) {
                        const int q = m_Local[squares[area[a]] + dd];
                        if (g.m_Wall[squares[area[a]] + dd] || q < 0 || blocked[q] ||
                            q == next / n || seen[q])
                            continue;
                        seen[q] = 1;
                        area.push_back(q);
                    }
                }
            }
            if (out) {
                found = next;
                break;
            }
        }
    }
    m_nPlanWork += queue.size() * 4 + area.size() + size_t(n);
    if (found >= 0) {
        std::string moves;
        for (int s = found; s != start; s = via[s]) {
            const int before = via[s];
            const int from = squares[before % n], to = squares[s % n];
            for (int k = 0; k < 4; k++) {
                if (from + g.m_Dirs[k] == to) {
                    moves += before / n == s / n ? MOVE_LETTERS[k] : PUSH_LETTERS[k];
                }
            }
        }
        std::reverse(moves.begin(), moves.end());
        macro->m_nPushes = 0;
        for (char c : moves)
            macro->m_nPushes += c >= 'A' && c <= 'Z';
        macro->m_nEntrance = e;
        macro->m_nGoal = goal;
        macro->m_nKeeper = squares[found % n];
        macro->m_Moves = moves;
    }
    for (int p : squares)
        m_Local[p] = -1;
    return found >= 0;
}

const CGoalMacros::Macro* CGoalMacros::Fire(const unsigned char* blocked, int room, int dir) const
{
    const Room& r = m_Rooms[room];
    const std::vector<Macro>& macros = m_Macros[room][dir];
    size_t k = 0;
    while (k < r.m_Order.size() && blocked[r.m_Order[k]])
        k++;
    if (k == r.m_Order.size())
        return nullptr;
    size_t crates = 0;
    for (int p : r.m_Squares)
        crates += blocked[p];
    return crates == k ? &macros[k] : nullptr;
}

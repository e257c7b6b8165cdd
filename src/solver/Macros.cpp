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

CGoalMacros::CGoalMacros(const SolverGrid& grid) : m_Grid(grid)
{
    m_Entry.assign(size_t(grid.m_nCells) * 4, -1);
    m_Local.assign(grid.m_nCells, -1);
    if (grid.m_Goals.size() != grid.m_Crates.size() || grid.m_nStart < 0)
        return;
    FindRooms();
}

void CGoalMacros::FindRooms()
{
    const SolverGrid& g = m_Grid;
    // The floor the keeper could walk over without crates.
    std::vector<unsigned char> floor(g.m_nCells, 0);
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
    // Each square's parts of the floor without it, flooded from its neighbours up to one square
    // more than a room may have; of rooms with the same goals, the smallest is kept (its
    // entrance the nearest to them).
    std::vector<int> mark(g.m_nCells, -1);
    int stamp = 0;
    std::vector<Room> found;
    for (int e = 0; e < g.m_nCells; e++) {
        if (!floor[e] || g.m_Goal[e])
            continue;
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
            stamp++;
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
            parts.push_back(part);
        }
        if (parts.size() < 2)
            continue;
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
                outside = outside || (floor[c] && c != e &&
                                      !std::binary_search(part.m_Squares.begin(),
                                                          part.m_Squares.end(), int(c)));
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
    }

    for (Room& room : found) {
        const int e = room.m_nEntrance;
        auto inRoom = [&](int p) {
            return std::binary_search(room.m_Squares.begin(), room.m_Squares.end(), p);
        };
        std::vector<int> goals;
        for (int p : room.m_Squares) {
            if (g.m_Goal[p])
                goals.push_back(p);
        }
        // The whole level's last crate need not let the keeper out.
        const bool all = goals.size() == g.m_Goals.size();
        // Pushes into the room from outside, each tried alone when not all share an order.
        std::vector<int> entries;
        int every = 0;
        for (int k = 0; k < 4; k++) {
            const int d = g.m_Dirs[k];
            if (floor[e - d] && !inRoom(e - d) && inRoom(e + d))
                every |= 1 << k;
        }
        if (every == 0) {
            m_Rooms.push_back(room);
            m_Macros.emplace_back(4);
            continue;
        }
        entries.push_back(every);
        for (int k = 0; k < 4; k++) {
            if ((every >> k & 1) && every != 1 << k)
                entries.push_back(1 << k);
        }
        for (int dirs : entries) {
            // Backwards from the room full: a goal that can be filled last of those left.
            std::vector<int> left(goals), order;
            Macro unused;
            while (!left.empty()) {
                bool took = false;
                for (size_t i = 0; i < left.size() && !took; i++) {
                    std::vector<int> others(left);
                    others.erase(others.begin() + i);
                    const bool exit = !(all && left.size() == goals.size());
                    bool every_dir = true;
                    for (int k = 0; k < 4 && every_dir; k++) {
                        if (dirs >> k & 1)
                            every_dir = Plan(room, k, others, left[i], exit, &unused);
                    }
                    if (every_dir) {
                        order.push_back(left[i]);
                        left.erase(left.begin() + i);
                        took = true;
                    }
                }
                if (!took)
                    break;
            }
            if (!left.empty())
                continue;
            std::reverse(order.begin(), order.end());
            room.m_Order = order;
            room.m_nEntries = dirs;
            break;
        }
        const int index = int(m_Rooms.size());
        m_Rooms.push_back(room);
        m_Macros.emplace_back(4);
        if (room.m_Order.empty())
            continue;
        for (int k = 0; k < 4; k++) {
            if (!(room.m_nEntries >> k & 1))
                continue;
            std::vector<Macro>& macros = m_Macros[index][k];
            std::vector<int> filled;
            for (size_t i = 0; i < room.m_Order.size(); i++) {
                Macro macro;
                const bool exit = !(all && i + 1 == room.m_Order.size());
                Plan(room, k, filled, room.m_Order[i], exit, &macro);
                macros.push_back(macro);
                filled.push_back(room.m_Order[i]);
            }
            m_Entry[size_t(e) * 4 + k] = index;
            m_bAny = true;
        }
    }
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

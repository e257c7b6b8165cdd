// Tunnel macros: a crate pushed along a one-wide tunnel goes on being pushed, as one step of the
// search, for as long as that loses no solution.
//
// A square is narrow along an axis when walls close both of its sides across it. Say the keeper
// pushes a crate from c to t, both narrow along the push, t is not a goal, and the square ahead
// of t is free, not dead and narrow as well. Take a solution from there with the fewest pushes
// (or moves). The crate must move again, being off a goal, and no other crate can reach the
// square ahead before it does (from there it could leave only through t). Its next push is not
// back to c: the keeper would have gone round to the far side, which he could have done without
// the two pushes, with fewer pushes and moves. So its next push is forward, and made at once it
// leaves every push between as legal as before (they never needed the square ahead, a dead end
// for the keeper while the crate stands at t) and costs no more moves: the keeper's walks from
// the tunnel gain one step where the walk back to the crate loses one. The crate's new square is
// again such a t, and so on to the end of the tunnel. Sound for every search, move-optimal too.
//
// Goal macros: a crate pushed into a goal room goes on to the room's next goal in one step.
//
// A goal room is a set of floor squares holding goals that the rest of the level reaches only
// through one square, its entrance (not a goal itself): the entrance is a cut square of the floor,
// and the room one of the parts that its removal leaves, small enough to plan in, while the others
// hold a crate (else the room is the level less a pocket). Of rooms with the same goals the
// smallest is kept, its entrance the nearest to them. Rooms are looked for only with as many goals
// as crates, where every goal of a room must be filled. A packing order of the room's goals is one
// in which crates pushed in from the entrance, one at a time, each reach their goal with the goals
// before them filled and the later ones empty, the keeper able to walk back to the entrance
// afterwards. Filling can only get harder with more crates in place, so the order is found
// backwards: of the room full, take out a crate that can be brought in last, and again with the
// rest; when none can, the room has no order and no macro. When a crate is pushed onto the entrance
// from outside, towards the room, and the room's crates stand exactly on a prefix of the order, the
// crate goes on to the next goal of the order along the fewest moves that get it there with the
// keeper inside the room.
//
// The macro forces a filling order and a moment. Making the room's pushes at once loses nothing by
// itself: no other crate can pass the entrance meanwhile, and the keeper's area afterwards holds
// the one he would have had with the crate waiting on the entrance. But a solution that turns a
// crate on the entrance away, parks one in the room and takes it out again, or fills the room in a
// way no prefix describes may be lost. The search that uses it (the fast search) is therefore not
// sound for "no solution" on its own: its caller searches again without goal macros when one fired
// in a search that found no solution (see Solver.cpp).
#pragma once
#include "solver/Grid.h"

#include <memory>
#include <string>
#include <vector>

class CTunnelMacros {
public:
    explicit CTunnelMacros(const SolverGrid& grid);

    // The square where a crate pushed from square from in direction dir (of the grid's m_Dirs)
    // comes to rest, the macro's further pushes made: from + the direction when none follows.
    // blocked: the walls and crates of the position before the push. The push itself must be
    // legal.
    int End(const unsigned char* blocked, int from, int dir) const;

private:
    bool Narrow(int p, int dir) const { return (m_Narrow[p] >> (dir & 1)) & 1; }

    const SolverGrid& m_Grid;
    // Bit 0: walls above and below (narrow for pushes left and right, dirs 0 and 2); bit 1: walls
    // left and right (for pushes up and down).
    std::vector<unsigned char> m_Narrow;
};

class CGoalMacros {
public:
    enum EPrepare { AT_ONCE, IN_PIECES };
    // Finds the goal rooms of the grid and their packing orders; none when the grid has more
    // goals than crates (a room need not then be filled at all). IN_PIECES: Prepare finds them.
    explicit CGoalMacros(const SolverGrid& grid, EPrepare prepare = AT_ONCE);
    ~CGoalMacros();
    CGoalMacros(const CGoalMacros&) = delete;
    CGoalMacros& operator=(const CGoalMacros&) = delete;
    // Finds the rooms in pieces (a square tried as an entrance, a goal tried as the last of an
    // order, a macro planned) until done (true), or until the budget's slice is used up or its
    // time spent (false: call again); without a budget, all at once. Nothing else may be asked
    // until it is done. The rooms come out as found at once.
    bool Prepare(CSolverBudget* budget);

    struct Room {
        int m_nEntrance = -1;
        std::vector<int> m_Squares;  // the room's floor, without the entrance, ascending
        // Its goals in a packing order; empty when there is none.
        std::vector<int> m_Order;
        int m_nEntries = 0;  // bit k: pushes onto the entrance in direction k have macros
    };
    // One step of the macro: the crate on the entrance, the keeper just behind it (outside).
    struct Macro {
        int m_nEntrance = -1;
        int m_nGoal = -1;     // where the crate comes to rest
        int m_nKeeper = -1;   // where the keeper ends, beside it
        int m_nPushes = 0;    // from the entrance to the goal
        std::string m_Moves;  // LURD from the keeper behind the entrance
    };

    // Every room found, with or without an order.
    const std::vector<Room>& Rooms() const { return m_Rooms; }
    bool Any() const { return m_bAny; }
    // A crate pushed from square from in direction dir (of the grid's m_Dirs), which moves along
    // the line to lineEnd (from + the direction, or a tunnel macro's end): the macro that takes it
    // over on the first entrance along the way where one fires, or null. blocked: the walls and
    // crates of the position before the push.
    const Macro* Find(const unsigned char* blocked, int from, int dir, int lineEnd) const
    {
        const int d = m_Grid.m_Dirs[dir];
        for (int at = from + d;; at += d) {
            const int entry = m_Entry[size_t(at) * 4 + dir];
            if (entry >= 0) {
                const Macro* fired = Fire(blocked, entry, dir);
                if (fired)
                    return fired;
            }
            if (at == lineEnd)
                return nullptr;
        }
    }

private:
    // The macro of room entry (an index of m_Rooms) for the crate on its entrance, pushed in
    // direction dir, when the room's crates stand on a prefix of its order.
    const Macro* Fire(const unsigned char* blocked, int room, int dir) const;
    struct RoomSearch;
    uint64_t RoomStep();
    uint64_t FindRoomsAt(int e);
    uint64_t OrderRoom();
    uint64_t PlanRoomMacro();
    // The fewest moves that bring a crate from the entrance (the keeper behind it, in direction
    // dir) onto goal, the squares of filled taken by crates, the keeper staying in the room; and,
    // with exit, able to walk back to the entrance at the end. False when there is no such way.
    bool Plan(const Room& room, int dir, const std::vector<int>& filled, int goal, bool exit,
              Macro* macro);

    const SolverGrid& m_Grid;
    std::vector<Room> m_Rooms;
    // [room][dir][k]: the macro for a crate that comes with the first k goals of the order filled.
    std::vector<std::vector<std::vector<Macro>>> m_Macros;
    // [square * 4 + dir]: the room whose entrance square is, entered by pushes in direction dir;
    // -1 for none.
    std::vector<int> m_Entry;
    bool m_bAny = false;
    // Work space of Plan, by square: its index in the squares planned over, or -1.
    std::vector<int> m_Local;
    uint64_t m_nPlanWork = 0;  // the states and squares that Plan went through, all told
    std::unique_ptr<RoomSearch> m_pSearch;  // while the rooms are being found
};

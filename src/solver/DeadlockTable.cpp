// The 3 by 3 deadlock windows.
//
// Each window is proven on a 5 by 5 board: the window and a ring of floor around it, which stands
// for all the free floor outside (the ring's squares are joined round the window, so the keeper
// on one reaches every other). Squares are bits of a 25-bit mask, so the keeper's area is flooded
// by shifts. A crate pushed onto the ring has left the window and is taken away; the window is
// cleared when every crate left stands on a goal. The keeper's area is named by its smallest
// square.
#include "solver/DeadlockTable.h"

#include <algorithm>
#include <vector>

namespace {

const int PAD = CDeadlockWindows::SIDE + 2;
const uint32_t BOARD = (1u << (PAD * PAD)) - 1;

constexpr uint32_t Column(int x)
{
    uint32_t mask = 0;
    for (int y = 0; y < PAD; y++)
        mask |= 1u << (y * PAD + x);
    return mask;
}

constexpr uint32_t Ring()
{
    uint32_t mask = 0;
    for (int y = 0; y < PAD; y++) {
        for (int x = 0; x < PAD; x++) {
            if (x == 0 || y == 0 || x == PAD - 1 || y == PAD - 1)
                mask |= 1u << (y * PAD + x);
        }
    }
    return mask;
}

const uint32_t LEFT = Column(0), RIGHT = Column(PAD - 1), RING = Ring();
const int DIRS[4] = {-1, -PAD, 1, PAD};

// The board square of window cell k.
int Square(int k)
{
    return (k / CDeadlockWindows::SIDE + 1) * PAD + k % CDeadlockWindows::SIDE + 1;
}

uint32_t Flood(uint32_t from, uint32_t blocked)
{
    const uint32_t open = BOARD & ~blocked;
    uint32_t area = from & open;
    for (;;) {
        const uint32_t grown = (area | ((area << 1) & ~LEFT) | ((area >> 1) & ~RIGHT) |
                                (area << PAD) | (area >> PAD)) &
                               open;
        if (grown == area)
            return area;
        area = grown;
    }
}

int Lowest(uint32_t mask) { return __builtin_ctz(mask); }

// The window's crates as 9 bits, for the positions seen.
uint32_t Packed(uint32_t crates)
{
    return ((crates >> 6) & 0x7) | ((crates >> 8) & 0x38) | ((crates >> 10) & 0x1c0);
}

class CProver {
public:
    CProver() : m_Seen(size_t(1u << CDeadlockWindows::CELLS) * PAD * PAD, 0) {}

    uint16_t Prove(uint32_t window, uint32_t goals)
    {
        m_nWall = 0;
        m_nDeadFloor = 0;
        m_nGoal = 0;
        m_nSearched = 0;
        uint32_t crates = 0;
        for (int k = 0; k < CDeadlockWindows::CELLS; k++) {
            const uint32_t bit = 1u << Square(k);
            switch ((window >> (2 * k)) & 3) {
            case WINDOW_DEAD_FLOOR: m_nDeadFloor |= bit; break;
            case WINDOW_WALL: m_nWall |= bit; break;
            case WINDOW_CRATE: crates |= bit; break;
            default: break;
            }
            if ((goals >> k) & 1)
                m_nGoal |= bit;
        }
        if ((crates & ~m_nGoal) == 0)
            return 0;
        // The squares of the keeper's areas from which the crates cannot be cleared.
        const uint32_t blocked = m_nWall | crates;
        uint32_t tried = 0, failed = 0;
        for (int s = 0; s < PAD * PAD; s++) {
            const uint32_t bit = 1u << s;
            if ((blocked & bit) || (tried & bit))
                continue;
            const uint32_t area = Flood(bit, blocked);
            tried |= area;
            const bool clears = Clears(crates, area);
            m_nSearched += m_Queue.size();
            if (!clears)
                failed |= area;
        }
        uint16_t dead = 0;
        for (int k = 0; k < CDeadlockWindows::CELLS; k++) {
            const int c = Square(k);
            if (!(crates & (1u << c)))
                continue;
            bool beside = false, all = true;
            for (int d : DIRS) {
                const uint32_t n = 1u << (c + d);
                if (blocked & n)
                    continue;
                beside = true;
                all = all && (failed & n);
            }
            if (beside && all)
                dead |= uint16_t(1u << k);
        }
        return dead;
    }

    // Positions searched by the last Prove.
    uint64_t Searched() const { return m_nSearched; }

private:
    // Breadth first from crates with the keeper in area; true when every crate leaves or stands on
    // a goal.
    bool Clears(uint32_t crates, uint32_t area)
    {
        if (++m_nStamp == 0) {
            std::fill(m_Seen.begin(), m_Seen.end(), 0);
            m_nStamp = 1;
        }
        m_Queue.clear();
        m_Queue.push_back({crates, area});
        m_Seen[Packed(crates) * PAD * PAD + Lowest(area)] = m_nStamp;
        for (size_t head = 0; head < m_Queue.size(); head++) {
            const uint32_t now = m_Queue[head].m_nCrates, keeper = m_Queue[head].m_nArea;
            for (uint32_t left = now; left != 0; left &= left - 1) {
                const int c = Lowest(left);
                for (int d : DIRS) {
                    if (!(keeper & (1u << (c - d))))
                        continue;
                    const uint32_t to = 1u << (c + d);
                    uint32_t next = now & ~(1u << c);
                    if ((m_nWall | m_nDeadFloor | now) & to)
                        continue;
                    if (!(to & RING))
                        next |= to;
                    if ((next & ~m_nGoal) == 0)
                        return true;
                    const uint32_t reach = Flood(1u << c, m_nWall | next);
                    uint32_t& seen = m_Seen[Packed(next) * PAD * PAD + Lowest(reach)];
                    if (seen == m_nStamp)
                        continue;
                    seen = m_nStamp;
                    m_Queue.push_back({next, reach});
                }
            }
        }
        return false;
    }

    struct Position {
        uint32_t m_nCrates;
        uint32_t m_nArea;
    };
    uint32_t m_nWall = 0;
    uint32_t m_nDeadFloor = 0;
    uint32_t m_nGoal = 0;
    uint64_t m_nSearched = 0;
    std::vector<uint32_t> m_Seen;  // stamps per (crates, keeper area's smallest square)
    uint32_t m_nStamp = 0;
    std::vector<Position> m_Queue;
};

}  // namespace

uint16_t CDeadlockWindows::Prove(uint32_t window, uint32_t goals, uint64_t* work)
{
    // Its scratch (the positions seen) is kept for the next window.
    static thread_local CProver prover;
    const uint16_t dead = prover.Prove(window, goals);
    if (work)
        *work += prover.Searched();
    return dead;
}

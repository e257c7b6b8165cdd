// The pointer work: the pointer position, walking along a path, the hovered cell, grabbing and
// dragging a crate, the distance search and the path built from it.
#include "haulix/GamePointer.h"

#include "base/Log.h"
#include "core/GameSession.h"

CGamePointer::CGamePointer() { ResetDistances(); }

bool CGamePointer::TakePress()
{
    const bool pressed = m_bPressPending;
    m_bPressPending = false;
    return pressed;
}

void CGamePointer::ClearPath()
{
    ResetDistances();
    m_Path.clear();
    m_bWalking = false;
    m_fWalkTimer = 0;
}

void CGamePointer::WalkAlong(const std::vector<PathStep>& path)
{
    ClearPath();
    m_Path = path;
    m_bWalking = !m_Path.empty();
    m_bGrabArmed = !m_bWalking;
    m_fWalkTimer = WALK_STEP_SECONDS;
}

void CGamePointer::ForgetCell()
{
    m_nHoverX = -1;
    m_nHoverY = -1;
    ClearPath();
}

void CGamePointer::Reset()
{
    ForgetCell();
    m_bGrabArmed = true;
    m_nGrabX = -1;
    m_nGrabY = -1;
}

void CGamePointer::Update(float seconds, const CGameSession& session, const BoardPlace& place,
                          bool inside, bool held, bool pressed, bool levelOn, CKeeperMover& mover)
{
    if (!held)
        m_bPressSpent = false;
    if (m_bPressSpent)
        held = false;
    if (!m_bWalking)
        m_bGrabArmed = true;
    if (!held) {
        m_nGrabX = -1;
        m_nGrabY = -1;
    }
    // A press acts on the cell under it: the pointer may have come there since the last frame,
    // and the path shown then led elsewhere.
    int cx, cy;
    if (pressed && levelOn && !m_bWalking && !IsGrabbing())
        UpdateHoveredCell(session, place, inside, false, &cx, &cy);
    StartWalk(session, held || pressed, inside, mover);
    WalkDueSteps(seconds, mover);
    if (!levelOn)
        return;
    if (!UpdateHoveredCell(session, place, inside, held, &cx, &cy))
        return;
    DragGrabbedCrate(session, cx, cy, mover);
}

// A press over the item starts walking the path shown, unless a crate is held.
void CGamePointer::StartWalk(const CGameSession& session, bool pressed, bool inside,
                             CKeeperMover& mover)
{
    if (session.IsFinished() || !inside || !pressed || IsGrabbing() || m_bWalking)
        return;
    if (!m_Path.empty()) {
        m_bGrabArmed = false;
        m_bWalking = true;
        m_fWalkTimer = WALK_STEP_SECONDS;
    } else {
        mover.FaceFront();
    }
}

// Due walk steps; a long frame makes several. Each is an ordinary, undoable move.
void CGamePointer::WalkDueSteps(float seconds, CKeeperMover& mover)
{
    if (!m_bWalking)
        return;
    m_fWalkTimer -= seconds;
    while (m_fWalkTimer < 0 && m_bWalking) {
        m_fWalkTimer += WALK_STEP_SECONDS;
        if (!m_Path.empty()) {
            const PathStep step = m_Path.front();
            mover.MoveKeeper(step.m_nDX, step.m_nDY);
            if (!m_Path.empty())
                m_Path.erase(m_Path.begin());
        }
        if (m_Path.empty()) {
            ClearPath();
            mover.FaceFront();
        }
    }
}

bool CGamePointer::GetPointerCell(const CGameSession& session, const BoardPlace& place, int* cx,
                                  int* cy) const
{
    const int tile = place.m_nTile;
    if (tile <= 0)
        return false;
    const int ox = place.m_nLeft, oy = place.m_nTop;
    if (m_nPointerX < 0 || m_nPointerY < 0 || m_nPointerX >= place.m_nViewWidth ||
        m_nPointerY >= place.m_nViewHeight)
        return false;
    if (m_nPointerX < ox || m_nPointerX >= ox + session.Width() * tile || m_nPointerY < oy ||
        m_nPointerY >= oy + session.Height() * tile)
        return false;
    *cx = (m_nPointerX - ox) / tile;
    *cy = (m_nPointerY - oy) / tile;
    return true;
}

namespace {

bool IsNextToKeeper(const CGameSession& session, int cx, int cy)
{
    const int dx = cx - session.PlayerX(), dy = cy - session.PlayerY();
    return (dx == 0 && (dy == 1 || dy == -1)) || (dy == 0 && (dx == 1 || dx == -1));
}

}  // namespace

bool CGamePointer::UpdateHoveredCell(const CGameSession& session, const BoardPlace& place,
                                     bool inside, bool held, int* cellX, int* cellY)
{
    int cx = -1, cy = -1;
    const bool overBoard = GetPointerCell(session, place, &cx, &cy);
    if (session.IsFinished() || !inside || !overBoard) {
        m_nHoverX = -1;
        m_nHoverY = -1;
        if (!m_bWalking)
            ClearPath();
        return false;
    }

    const bool newCell = cx != m_nHoverX || cy != m_nHoverY;
    m_nHoverX = cx;
    m_nHoverY = cy;
    *cellX = cx;
    *cellY = cy;

    if (m_bGrabArmed && IsCrateCell(session.Cell(cx, cy))) {
        ClearPath();
        if (IsNextToKeeper(session, cx, cy) && held && !IsGrabbing()) {
            m_nGrabX = cx;
            m_nGrabY = cy;
        }
    } else if (!m_bWalking && newCell) {
        ClearPath();
        FloodDistances(session, cx, cy, 0);
        if (IsOnBoard(session.PlayerX(), session.PlayerY()) &&
            m_Distance[session.PlayerX()][session.PlayerY()] != DISTANCE_UNREACHED)
            BuildPath(session);
    }
    return true;
}

// The held crate follows the pointer away from the keeper along the line through both, one push
// per cell, until it reaches the pointer's cell (cx, cy) or a push is refused.
void CGamePointer::DragGrabbedCrate(const CGameSession& session, int cx, int cy,
                                    CKeeperMover& mover)
{
    if (!IsGrabbing() || (cx == m_nGrabX && cy == m_nGrabY))
        return;
    const int ddx = cx - m_nGrabX;
    const int ddy = cy - m_nGrabY;
    if (ddx != 0 && ddy != 0)
        return;
    const int sx = ddx < -1 ? -1 : (ddx > 1 ? 1 : ddx);
    const int sy = ddy < -1 ? -1 : (ddy > 1 ? 1 : ddy);
    while (m_nGrabX != cx || m_nGrabY != cy) {
        const int px = session.PlayerX();
        const int py = session.PlayerY();
        if (px + sx == m_nGrabX && py + sy == m_nGrabY)
            mover.MoveKeeper(sx, sy);
        if (session.PlayerX() == px && session.PlayerY() == py)
            break;
        m_nGrabX = session.PlayerX() + sx;
        m_nGrabY = session.PlayerY() + sy;
    }
}

// Breadth-first search from (x, y). Cells are taken in order of distance, so each one is stored
// once, with its smallest distance: the same map as relaxing the cells depth-first, without a
// nesting depth that grows with the walking distance; paths end at the keeper and never pass
// through him.
//
// The queue holds flat indices (column * BOARD_SIZE + row, the layout of m_Distance) in the fixed
// m_SearchQueue. On a clean map every cell written is queued exactly once, so the queue is also the
// list of written cells that ResetDistances puts back; on a map that still holds an earlier search
// the list is lost and the next reset clears the whole map.
void CGamePointer::FloodDistances(const CGameSession& session, int x, int y, int d)
{
    // Distances start at 0 and stay below DISTANCE_UNREACHED; a start outside them is no search.
    if (d < 0 || d >= DISTANCE_UNREACHED)
        return;
    // The level's size never exceeds the board; the bounds keep a broken size inside the arrays.
    const int width = session.Width() < BOARD_SIZE ? session.Width() : BOARD_SIZE;
    const int height = session.Height() < BOARD_SIZE ? session.Height() : BOARD_SIZE;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    unsigned short* distance = &m_Distance[0][0];
    const unsigned char* board = &session.Board()[0][0];
    unsigned short* queue = m_SearchQueue;
    const int start = x * BOARD_SIZE + y;
    if (!IsWalkableCell(board[start]) || distance[start] <= d)
        return;
    const bool clean = m_nDistanceWritten == 0;
    const int player = IsOnBoard(session.PlayerX(), session.PlayerY())
                           ? session.PlayerX() * BOARD_SIZE + session.PlayerY()
                           : -1;

    distance[start] = d;
    queue[0] = static_cast<unsigned short>(start);
    // A neighbour already holding next or less is passed over (a well-predicted branch on open
    // floor); otherwise whether it is floor or goal is decided without a branch (walls come at
    // random in a maze): its index is written past the queue's end and kept only when the cell is
    // taken. Floor (1) and goal (9) are the cell codes with (code | 8) == 9.
    static_assert(CELL_FLOOR == 1 && CELL_GOAL == 9, "the walkable test below");
    auto visit = [distance, board, queue](unsigned n, int next, unsigned tail) -> unsigned {
        const int old = distance[n];
        if (old <= next)
            return tail;
        const unsigned take = (board[n] | 8u) == 9u;
        distance[n] = static_cast<unsigned short>(take ? next : old);
        queue[tail] = static_cast<unsigned short>(n);
        return tail + take;
    };
    // Bounds on the flat index: a column to the left and right, a row above and below.
    const unsigned firstOfLastColumn = static_cast<unsigned>(width - 1) * BOARD_SIZE;
    const unsigned lastY = static_cast<unsigned>(height - 1);
    // One distance after the other: the queue's cells from head to the end of the level all hold
    // the same distance (each was queued from the level before), so next is known without reading
    // the map, and the cells of a level do not wait for each other.
    unsigned head = 0, tail = 1;
    for (int next = d + 1; head < tail; ++next) {
        const unsigned levelEnd = tail;
        for (; head < levelEnd; ++head) {
            const unsigned cell = queue[head];
            if (static_cast<int>(cell) == player)
                continue;
            const unsigned cy = cell % BOARD_SIZE;
            if (cell >= BOARD_SIZE)
                tail = visit(cell - BOARD_SIZE, next, tail);
            if (cell < firstOfLastColumn)
                tail = visit(cell + BOARD_SIZE, next, tail);
            if (cy > 0)
                tail = visit(cell - 1, next, tail);
            if (cy < lastY)
                tail = visit(cell + 1, next, tail);
        }
    }
    m_nDistanceWritten = clean ? static_cast<int>(tail) : -1;
}

void CGamePointer::ResetDistances()
{
    unsigned short* distance = &m_Distance[0][0];
    // Past an eighth of the map, one sweep over all of it costs less than the scattered writes.
    if (m_nDistanceWritten < 0 || m_nDistanceWritten > BOARD_SIZE * BOARD_SIZE / 8) {
        for (int n = 0; n < BOARD_SIZE * BOARD_SIZE; ++n)
            distance[n] = DISTANCE_UNREACHED;
    } else {
        for (int i = 0; i < m_nDistanceWritten; ++i)
            distance[m_SearchQueue[i]] = DISTANCE_UNREACHED;
    }
    m_nDistanceWritten = 0;
}

// Walks the distance map downhill from the keeper to the hovered cell, preferring at each cell the
// step left, then right, then up, then down.
void CGamePointer::BuildPath(const CGameSession& session)
{
    static const PathStep steps[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    int x = session.PlayerX();
    int y = session.PlayerY();
    if (!IsOnBoard(x, y))
        return;
    int d = m_Distance[x][y];
    while (d > 0) {
        bool found = false;
        for (const PathStep& step : steps) {
            const int nx = x + step.m_nDX;
            const int ny = y + step.m_nDY;
            if (!IsOnBoard(nx, ny))
                continue;
            if (m_Distance[nx][ny] == d - 1) {
                m_Path.push_back(step);
                x = nx;
                y = ny;
                found = true;
                break;
            }
        }
        if (!found) {
            ASSERT(0);
            return;
        }
        d--;
    }
}

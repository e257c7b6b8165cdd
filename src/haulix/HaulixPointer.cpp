// CHaulix's pointer work: the pointer position, walking along a path, the hovered cell, grabbing
// and dragging a crate, the distance search and the path built from it.
#include "haulix/Haulix.h"
#include "base/Log.h"

bool CHaulix::OnMouseMove(int x, int y, int dx, int dy)
{
    (void)dx;
    (void)dy;
    m_nPointerX = x;
    m_nPointerY = y;
    return true;
}

void CHaulix::GetBoardOrigin(int tile, int* ox, int* oy) const
{
    int x = (m_nWidth - PANEL_WIDTH - m_nBoardWidth * tile) / 2;
    int y = (m_nHeight - STATUS_BAR_HEIGHT - m_nBoardHeight * tile) / 2;
    *ox = x < 0 ? 0 : x;
    *oy = y < 0 ? 0 : y;
}

void CHaulix::UpdatePointer(float seconds, int tile, bool held, bool pressed)
{
    StartWalk(held || pressed);
    WalkDueSteps(seconds);
    if (!m_pLevelList || m_nLevel < 0)
        return;
    int cx, cy;
    if (!UpdateHoveredCell(tile, held, &cx, &cy))
        return;
    DragGrabbedCrate(cx, cy);
}

// A press over the item starts walking the path shown, unless a crate is held.
void CHaulix::StartWalk(bool pressed)
{
    if (m_bLevelFinished || !m_bMouseInside || !pressed || (m_nGrabX != -1 && m_nGrabY != -1) ||
        m_bWalking)
        return;
    if (!m_Path.empty()) {
        m_bGrabArmed = false;
        m_bWalking = true;
        m_fWalkTimer = WALK_STEP_SECONDS;
    } else {
        m_nFacing = 0;
    }
}

// Due walk steps; a long frame makes several. Each is an ordinary, undoable move.
void CHaulix::WalkDueSteps(float seconds)
{
    if (!m_bWalking)
        return;
    m_fWalkTimer -= seconds;
    while (m_fWalkTimer < 0 && m_bWalking) {
        m_fWalkTimer += WALK_STEP_SECONDS;
        if (!m_Path.empty()) {
            PathStep step = m_Path.front();
            Move(step.m_nDX, step.m_nDY);
            if (!m_Path.empty())
                m_Path.erase(m_Path.begin());
        }
        if (m_Path.empty()) {
            ClearPath();
            m_nFacing = 0;
        }
    }
}

bool CHaulix::GetPointerCell(int tile, int* cx, int* cy) const
{
    if (tile <= 0)
        return false;
    int ox, oy;
    GetBoardOrigin(tile, &ox, &oy);
    if (m_nPointerX < ox || m_nPointerX >= ox + m_nBoardWidth * tile || m_nPointerY < oy ||
        m_nPointerY >= oy + m_nBoardHeight * tile)
        return false;
    *cx = (m_nPointerX - ox) / tile;
    *cy = (m_nPointerY - oy) / tile;
    return true;
}

bool CHaulix::IsNextToKeeper(int cx, int cy) const
{
    const int dx = cx - m_nPlayerX, dy = cy - m_nPlayerY;
    return (dx == 0 && (dy == 1 || dy == -1)) || (dy == 0 && (dx == 1 || dx == -1));
}

bool CHaulix::UpdateHoveredCell(int tile, bool held, int* cellX, int* cellY)
{
    int cx = -1, cy = -1;
    const bool overBoard = GetPointerCell(tile, &cx, &cy);
    if (m_bLevelFinished || !m_bMouseInside || !overBoard) {
        m_nHoverX = -1;
        m_nHoverY = -1;
        if (!m_bWalking)
            ClearPath();
        return false;
    }

    bool newCell = cx != m_nHoverX || cy != m_nHoverY;
    m_nHoverX = cx;
    m_nHoverY = cy;
    *cellX = cx;
    *cellY = cy;

    if (m_bGrabArmed && IsCrate(m_Board[cx][cy])) {
        ClearPath();
        if (IsNextToKeeper(cx, cy) && held && m_nGrabX == -1 && m_nGrabY == -1) {
            m_nGrabX = cx;
            m_nGrabY = cy;
        }
    } else if (!m_bWalking && newCell) {
        ClearPath();
        FloodDistances(cx, cy, 0);
        bool playerOnBoard = m_nPlayerX >= 0 && m_nPlayerX < BOARD_SIZE && m_nPlayerY >= 0 &&
                             m_nPlayerY < BOARD_SIZE;
        if (playerOnBoard && m_Distance[m_nPlayerX][m_nPlayerY] != DISTANCE_UNREACHED)
            BuildPath();
    }
    return true;
}

// The held crate follows the pointer away from the player along the line through both, one push
// per cell, until it reaches the pointer's cell (cx, cy) or a push is refused.
void CHaulix::DragGrabbedCrate(int cx, int cy)
{
    if (m_nGrabX == -1 || m_nGrabY == -1 || (cx == m_nGrabX && cy == m_nGrabY))
        return;
    int ddx = cx - m_nGrabX;
    int ddy = cy - m_nGrabY;
    if (ddx != 0 && ddy != 0)
        return;
    int sx = ddx < -1 ? -1 : (ddx > 1 ? 1 : ddx);
    int sy = ddy < -1 ? -1 : (ddy > 1 ? 1 : ddy);
    while (m_nGrabX != cx || m_nGrabY != cy) {
        int px = m_nPlayerX;
        int py = m_nPlayerY;
        if (px + sx == m_nGrabX && py + sy == m_nGrabY)
            Move(sx, sy);
        if (m_nPlayerX == px && m_nPlayerY == py)
            break;
        m_nGrabX = m_nPlayerX + sx;
        m_nGrabY = m_nPlayerY + sy;
    }
}

// Breadth-first search from (x, y). A cell takes distance d when it lies on the level, is floor or
// goal and holds more than d; the player's cell takes its distance but is not searched beyond, so
// paths end at the player and never pass through it. Cells are taken in order of distance, so each
// one is stored once, with its smallest distance: the same map as relaxing the cells depth-first,
// without a nesting depth that grows with the walking distance.
//
// The queue holds flat indices (column * BOARD_SIZE + row, the layout of m_Distance) in the fixed
// m_SearchQueue. On a clean map every cell written is queued exactly once, so the queue is also the
// list of written cells that ResetDistances puts back; on a map that still holds an earlier search
// the list is lost and the next reset clears the whole map.
void CHaulix::FloodDistances(int x, int y, int d)
{
    // Distances start at 0 and stay below DISTANCE_UNREACHED; a start outside them is no search.
    if (d < 0 || d >= DISTANCE_UNREACHED)
        return;
    // The level's size never exceeds the board; the bounds keep a broken size inside the arrays.
    const int width = m_nBoardWidth < BOARD_SIZE ? m_nBoardWidth : BOARD_SIZE;
    const int height = m_nBoardHeight < BOARD_SIZE ? m_nBoardHeight : BOARD_SIZE;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    unsigned short* distance = &m_Distance[0][0];
    const unsigned char* board = &m_Board[0][0];
    unsigned short* queue = m_SearchQueue;
    const int start = x * BOARD_SIZE + y;
    if (!IsWalkableCell(board[start]) || distance[start] <= d)
        return;
    const bool clean = m_nDistanceWritten == 0;
    const bool playerOnBoard =
        m_nPlayerX >= 0 && m_nPlayerX < BOARD_SIZE && m_nPlayerY >= 0 && m_nPlayerY < BOARD_SIZE;
    const int player = playerOnBoard ? m_nPlayerX * BOARD_SIZE + m_nPlayerY : -1;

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

void CHaulix::ResetDistances()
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

// Walks the distance map downhill from the player to the hovered cell, preferring at each cell the
// step left, then right, then up, then down.
void CHaulix::BuildPath()
{
    static const PathStep steps[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    int x = m_nPlayerX;
    int y = m_nPlayerY;
    if (x < 0 || y < 0 || x >= BOARD_SIZE || y >= BOARD_SIZE)
        return;
    int d = m_Distance[x][y];
    while (d > 0) {
        bool found = false;
        for (const PathStep& step : steps) {
            int nx = x + step.m_nDX;
            int ny = y + step.m_nDY;
            if (nx < 0 || ny < 0 || nx >= BOARD_SIZE || ny >= BOARD_SIZE)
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

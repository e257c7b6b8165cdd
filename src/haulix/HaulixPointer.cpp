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
    int x = (m_nWidth - PANEL_WIDTH) / 2 - (m_nBoardWidth * tile) / 2;
    int y = m_nHeight / 2 - (m_nBoardHeight * tile) / 2;
    *ox = x < 0 ? 0 : x;
    *oy = y < 0 ? 0 : y;
}

void CHaulix::UpdatePointer(float seconds, int tile, bool held)
{
    // Start of a walk: a held button over the item starts walking the path shown, unless a crate
    // is held.
    if (!m_bLevelFinished && m_bMouseInside && held && (m_nGrabX == -1 || m_nGrabY == -1) &&
        !m_bWalking) {
        if (!m_Path.empty()) {
            m_bGrabArmed = false;
            m_bWalking = true;
            m_fWalkTimer = WALK_STEP_SECONDS;
        } else {
            m_nFacing = 0;
        }
    }

    // Due walk steps; a long frame makes several. Each is an ordinary, undoable move.
    if (m_bWalking) {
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

    if (!m_pLevelList || m_nLevel < 0)
        return;

    // The pointer over the board.
    int ox, oy;
    GetBoardOrigin(tile, &ox, &oy);
    bool overBoard = tile > 0 && m_nPointerX >= ox && m_nPointerX < ox + m_nBoardWidth * tile &&
                     m_nPointerY >= oy && m_nPointerY < oy + m_nBoardHeight * tile;
    if (m_bLevelFinished || !m_bMouseInside || !overBoard) {
        m_nHoverX = -1;
        m_nHoverY = -1;
        if (!m_bWalking)
            ClearPath();
        return;
    }

    int cx = (m_nPointerX - ox) / tile;
    int cy = (m_nPointerY - oy) / tile;
    bool newCell = cx != m_nHoverX || cy != m_nHoverY;
    m_nHoverX = cx;
    m_nHoverY = cy;

    if (m_bGrabArmed && IsCrate(m_Board[cx][cy])) {
        ClearPath();
        int ddx = cx - m_nPlayerX;
        int ddy = cy - m_nPlayerY;
        bool nextToPlayer =
            (ddx == 0 && (ddy == 1 || ddy == -1)) || (ddy == 0 && (ddx == 1 || ddx == -1));
        if (nextToPlayer && held && m_nGrabX == -1 && m_nGrabY == -1) {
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

    // Drag: the held crate follows the pointer away from the player along the line through both,
    // one push per cell, until it reaches the pointer's cell or a push is refused.
    if (m_nGrabX != -1 && m_nGrabY != -1 && (cx != m_nGrabX || cy != m_nGrabY)) {
        int ddx = cx - m_nGrabX;
        int ddy = cy - m_nGrabY;
        if (ddx == 0 || ddy == 0) {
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
    }
}

// Breadth-first search from (x, y). A cell takes distance d when it lies on the level, is floor or
// goal and holds more than d; the player's cell takes its distance but is not searched beyond, so
// paths end at the player and never pass through it. Cells are taken in order of distance, so each
// one is stored once, with its smallest distance: the same map as relaxing the cells depth-first,
// without a nesting depth that grows with the walking distance.
void CHaulix::FloodDistances(int x, int y, int d)
{
    struct Cell {
        unsigned char m_nX;
        unsigned char m_nY;
    };
    std::vector<Cell> queue;
    auto visit = [&](int cx, int cy, int distance) {
        if (cx < 0 || cy < 0 || cx >= m_nBoardWidth || cy >= m_nBoardHeight)
            return;
        // The level's size never exceeds the board; this keeps a broken size inside the arrays.
        if (cx >= BOARD_SIZE || cy >= BOARD_SIZE)
            return;
        if (!IsWalkable(m_Board[cx][cy]))
            return;
        if (m_Distance[cx][cy] <= distance)
            return;
        m_Distance[cx][cy] = distance;
        if (cx == m_nPlayerX && cy == m_nPlayerY)
            return;
        queue.push_back(Cell{(unsigned char)cx, (unsigned char)cy});
    };

    visit(x, y, d);
    for (size_t head = 0; head < queue.size(); head++) {
        int cx = queue[head].m_nX;
        int cy = queue[head].m_nY;
        int next = m_Distance[cx][cy] + 1;
        visit(cx - 1, cy, next);
        visit(cx + 1, cy, next);
        visit(cx, cy - 1, next);
        visit(cx, cy + 1, next);
    }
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

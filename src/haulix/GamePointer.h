// CGamePointer: the game's pointer work. It keeps where the pointer is, the board cell it hovers
// with the shortest path to it, a walk along that path, and a crate grabbed and dragged. Every
// step it makes is a move of the game (a mover it is given), so the rules stay in one place. It
// draws nothing and needs no display.
#pragma once
#include "core/Cells.h"
#include "haulix/PathStep.h"

#include <climits>
#include <vector>

class CGameSession;

const int DISTANCE_UNREACHED = 16384;
const float WALK_STEP_SECONDS = 0.028f;

// Where the board lies in the game item: the top-left of its first cell, relative to the item
// (negative when the board is scrolled), and the tile size. Cell (c, r) covers
// [left + c * tile, left + (c + 1) * tile). The board is seen only through its view, the item's
// rectangle from (0, 0) of the view's width and height: a pointer outside it is over no cell.
struct BoardPlace {
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nTile = 0;
    int m_nViewWidth = INT_MAX;
    int m_nViewHeight = INT_MAX;
};

// What the pointer work asks of the game: a move (a walk step or a drag push, through the game's
// one way of making moves), and turning the keeper to face the player (a walk's end, a press with
// no path).
class CKeeperMover {
public:
    virtual ~CKeeperMover() = default;
    virtual void MoveKeeper(int dx, int dy) = 0;
    virtual void FaceFront() = 0;
};

class CGamePointer {
public:
    CGamePointer();

    // The pointer at (x, y), relative to the game item.
    void MoveTo(int x, int y) { m_nPointerX = x, m_nPointerY = y; }
    int PointerX() const { return m_nPointerX; }
    int PointerY() const { return m_nPointerY; }
    // A left press not yet seen by an update, so that a press released within one frame still
    // walks.
    void Press() { m_bPressPending = true; }
    // A press that did something else (closed the about screen, went on after a solved level):
    // until the button is released, the held button neither walks nor grabs.
    void SpendPress() { m_bPressSpent = true; }

    // The press kept for this frame, taken once: true when one came since the last frame.
    bool TakePress();
    // The frame's pointer work: the start of a walk, due walk steps, the hovered cell with its
    // path, grabbing and dragging. inside: the pointer is over the game item; held: the left
    // button is down; pressed: TakePress said so; levelOn: a level is started.
    void Update(float seconds, const CGameSession& session, const BoardPlace& place, bool inside,
                bool held, bool pressed, bool levelOn, CKeeperMover& mover);

    // Starts a walk along path from the keeper's cell; its first step is one step time away.
    void WalkAlong(const std::vector<PathStep>& path);
    // Drops the hovered cell and the path (a walk with it), so that the next update searches again
    // from where the keeper stands.
    void ForgetCell();
    // Drops the path and stops a walk; the hovered cell stays.
    void ClearPath();
    // A new level: nothing hovered, grabbed or walked.
    void Reset();

    // The cell under the pointer; false when the pointer is off the level's rectangle or outside
    // the board's view (or the tile is not positive). Drawing and pointer work share it.
    bool GetPointerCell(const CGameSession& session, const BoardPlace& place, int* cx,
                        int* cy) const;

    bool IsWalking() const { return m_bWalking; }
    float WalkTimer() const { return m_fWalkTimer; }  // seconds to the walk's next step
    const std::vector<PathStep>& Path() const { return m_Path; }
    int HoverX() const { return m_nHoverX; }
    int HoverY() const { return m_nHoverY; }
    bool IsGrabArmed() const { return m_bGrabArmed; }
    bool IsGrabbing() const { return m_nGrabX != -1 && m_nGrabY != -1; }
    int GrabX() const { return m_nGrabX; }
    int GrabY() const { return m_nGrabY; }
    // In a walk, a drag, or neither: a move made now belongs to the gesture under way.
    bool InGesture() const { return m_bWalking || IsGrabbing(); }

    // The distance search from (x, y) with start distance d over the session's board. A cell
    // takes distance d when it lies on the level, is floor or goal and holds more than d; the
    // keeper's cell takes its distance but is not searched beyond.
    void FloodDistances(const CGameSession& session, int x, int y, int d);
    // Every distance back to DISTANCE_UNREACHED, writing only the cells that searches wrote since
    // the last reset.
    void ResetDistances();
    int GetDistance(int x, int y) const
    {
        return IsOnBoard(x, y) ? m_Distance[x][y] : DISTANCE_UNREACHED;
    }
    // The path from the keeper down the distance map to the cell the search started from.
    void BuildPath(const CGameSession& session);

private:
    void StartWalk(const CGameSession& session, bool pressed, bool inside, CKeeperMover& mover);
    void WalkDueSteps(float seconds, CKeeperMover& mover);
    bool UpdateHoveredCell(const CGameSession& session, const BoardPlace& place, bool inside,
                           bool held, int* cellX, int* cellY);
    void DragGrabbedCrate(const CGameSession& session, int cellX, int cellY, CKeeperMover& mover);

    int m_nPointerX = 0;
    int m_nPointerY = 0;
    int m_nHoverX = -1;
    int m_nHoverY = -1;
    std::vector<PathStep> m_Path;  // first step first
    bool m_bWalking = false;
    float m_fWalkTimer = 0;
    bool m_bGrabArmed = true;
    int m_nGrabX = -1;
    int m_nGrabY = -1;
    bool m_bPressPending = false;
    bool m_bPressSpent = false;
    // [column][row]. Every distance on the board is below DISTANCE_UNREACHED, so 16 bits hold it;
    // half the bytes of ints keep the search's map, board and queue closer to the processor.
    unsigned short m_Distance[BOARD_SIZE][BOARD_SIZE];
    // The search's queue of flat cell indices (column * BOARD_SIZE + row); its first
    // m_nDistanceWritten entries name the cells of m_Distance written since the last reset, -1 when
    // that is not known (the whole map is reset then).
    unsigned short m_SearchQueue[BOARD_SIZE * BOARD_SIZE + 1];
    int m_nDistanceWritten = -1;
};

// CmzItem: a rectangle in the screen's item tree, with the event, update, draw and pointer walks.
#pragma once
#include <SDL.h>
#include <vector>

class CmzItem {
public:
    CmzItem();
    // Releases the name, then deletes the children in order.
    virtual ~CmzItem();
    CmzItem(const CmzItem&) = delete;
    CmzItem& operator=(const CmzItem&) = delete;

    virtual bool OnCreate();
    virtual bool Destroy();
    virtual bool OnEvent(SDL_Event* event, int modifiers);
    // Children first; the first item that answers true ends the walk.
    virtual bool DispatchEvent(SDL_Event* event, int modifiers);
    virtual bool OnUpdate(float seconds);
    virtual bool OnPostUpdate(float seconds);
    // x, y: the item's absolute top-left.
    virtual void OnDraw(SDL_Surface* surface, int x, int y);
    // Pointer positions relative to the item's top-left.
    virtual void OnMouseEnter(int x, int y);
    virtual bool OnMouseMove(int x, int y, int dx, int dy);
    virtual void OnMouseLeave();
    virtual bool OnMouseDown(int button);
    virtual bool OnMouseUp(int button);
    // Takes ownership of child.
    virtual void AddChild(CmzItem* child);
    // Tells the item that its size changed: the resize walk has given it the new m_nWidth and
    // m_nHeight (width, height) and its filling children theirs; never called for an unchanged
    // size. It runs while the frame's events are dispatched, before the frame's update and draw
    // walks, which then see the new size on the new screen (draw on the surface OnDraw is given;
    // keep none). An item whose layout depends on its size (tile choice, centred windows, pictures
    // cut to its size) lays itself and its other children out here. Does nothing by default.
    virtual void OnResize(int width, int height);

    // Sets the position and size alone: no OnResize, children untouched.
    void SetRect(int x, int y, int width, int height);
    // The resize walk: sets the size; when it changed, children with m_bFillsParent are placed at
    // (0, 0) and resized the same way (their OnResize first), then this item's OnResize runs.
    // The desktop starts it whenever its display takes a new size.
    void Resize(int width, int height);
    void SetName(const char* name);
    const char* GetName() const;
    unsigned GetChildCount() const;
    CmzItem* GetChild(int index) const;

    void DestroyTree();
    bool UpdateTree(float seconds);
    // parentX, parentY: the parent's absolute top-left.
    void DrawTree(SDL_Surface* surface, int parentX, int parentY);
    // x, y: this item's own absolute top-left. The pointer position comes from g_pDesktop.
    bool TrackMouse(int x, int y);
    bool RouteMouseDown(int button, int x, int y);
    void RouteMouseUp(int button, int x, int y);

    int m_nX;
    int m_nY;
    int m_nWidth;
    int m_nHeight;
    bool m_bMouseInside;
    // True when OnDraw paints every pixel of the item's rectangle (within the surface's clip
    // rectangle) opaquely, whatever lay there before: the desktop then leaves uncleared what the
    // item covers. An item that sets it must keep that promise in every state it can be in.
    bool m_bOpaque = false;
    // True when the item always covers its parent, at (0, 0) with the parent's size: the resize
    // walk keeps it so. The shell sets it on the game item, the desktop's child.
    bool m_bFillsParent = false;
    CmzItem* m_pParent;                // not owned; null for the root
    std::vector<CmzItem*> m_Children;  // owned, in the order they were added
    char* m_pName;                     // owned; null while unnamed
};

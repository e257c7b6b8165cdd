// CmzItem: the tree walks that carry events, updates, drawing and the pointer to every item.
#include "toolkit/Item.h"

#include "toolkit/Desktop.h"
#include "base/Log.h"
#include "base/Util.h"

namespace {

// Pointer motion and crossing: left and top edges inside, right and bottom edges outside.
bool IsUnderMotion(long long px, long long py, long long x, long long y, int width, int height)
{
    // Example: an item at x = 10 of width 20 holds pointer columns 10 to 29; long long keeps x +
    // width from overflowing.
    return x <= px && px < x + width && y <= py && py < y + height;
}

// Presses and releases: all four edges inside, one pixel more each way than for motion.
bool IsUnderButton(long long px, long long py, long long x, long long y, int width, int height)
{
    // The same item holds columns 10 to 30 for buttons.
    return x <= px && px <= x + width && y <= py && py <= y + height;
}

}  // namespace

CmzItem::CmzItem()
    : m_nX(0), m_nY(0), m_nWidth(0), m_nHeight(0), m_bMouseInside(false), m_pParent(nullptr),
      m_pName(nullptr)
{}

CmzItem::~CmzItem()
{
    // The item owns its name and, through AddChild, its children.
    delete[] m_pName;
    m_pName = nullptr;
    for (CmzItem* child : m_Children)
        delete child;
    m_Children.clear();
}

bool CmzItem::OnCreate() { return true; }
bool CmzItem::Destroy() { return true; }
bool CmzItem::OnEvent(SDL_Event*, int) { return false; }

bool CmzItem::DispatchEvent(SDL_Event* event, int modifiers)
{
    // Children hear the event first, in order; the first that returns true ends the walk, and this
    // item's OnEvent runs only if none took it.
    for (CmzItem* child : m_Children) {
        if (child->DispatchEvent(event, modifiers))
            return true;
    }
    return OnEvent(event, modifiers);
}

bool CmzItem::OnUpdate(float) { return true; }
bool CmzItem::OnPostUpdate(float) { return true; }
void CmzItem::OnDraw(SDL_Surface*, int, int) {}
void CmzItem::OnMouseEnter(int, int) {}
bool CmzItem::OnMouseMove(int, int, int, int) { return false; }
void CmzItem::OnMouseLeave() {}
bool CmzItem::OnMouseDown(int) { return false; }
bool CmzItem::OnMouseUp(int) { return false; }
void CmzItem::OnResize(int, int) {}

void CmzItem::AddChild(CmzItem* child)
{
    // The child is now owned here and deleted by the destructor.
    child->m_pParent = this;
    m_Children.push_back(child);
}

void CmzItem::SetRect(int x, int y, int width, int height)
{
    m_nX = x;
    m_nY = y;
    m_nWidth = width;
    m_nHeight = height;
}

void CmzItem::Resize(int width, int height)
{
    // An unchanged size does nothing, children and OnResize included.
    if (width == m_nWidth && height == m_nHeight)
        return;
    m_nWidth = width;
    m_nHeight = height;
    for (CmzItem* child : m_Children) {
        // Only children marked m_bFillsParent follow the new size, moved to (0, 0); OnResize runs
        // after them, so it sees them already resized.
        if (child->m_bFillsParent) {
            child->m_nX = 0;
            child->m_nY = 0;
            child->Resize(width, height);
        }
    }
    OnResize(width, height);
}

void CmzItem::SetName(const char* name)
{
    // Copy first: name may be the very string being replaced.
    char* copy = DuplicateString(name);
    delete[] m_pName;
    m_pName = copy;
}

const char* CmzItem::GetName() const { return m_pName; }

unsigned CmzItem::GetChildCount() const { return static_cast<unsigned>(m_Children.size()); }

// The index goes to the vector unchecked: it must be below GetChildCount.
CmzItem* CmzItem::GetChild(int index) const { return m_Children[index]; }

void CmzItem::DestroyTree()
{
    // Children are destroyed before their parent.
    for (CmzItem* child : m_Children)
        child->DestroyTree();
    Destroy();
}

bool CmzItem::UpdateTree(float seconds)
{
    // OnUpdate before the children, OnPostUpdate after them; their results are ignored.
    OnUpdate(seconds);
    for (CmzItem* child : m_Children)
        child->UpdateTree(seconds);
    OnPostUpdate(seconds);
    return true;
}

void CmzItem::DrawTree(SDL_Surface* surface, int parentX, int parentY)
{
    const int x = m_nX + parentX;
    const int y = m_nY + parentY;
    // The parent paints first, so children paint over it; x and y are absolute, summed down the
    // tree.
    OnDraw(surface, x, y);
    for (CmzItem* child : m_Children)
        child->DrawTree(surface, x, y);
}

bool CmzItem::TrackMouse(int x, int y)
{
    bool taken = false;
    for (CmzItem* child : m_Children)
        taken = child->TrackMouse(child->m_nX + x, child->m_nY + y) || taken;

    const int mx = g_pDesktop->m_nMouseX;
    const int my = g_pDesktop->m_nMouseY;
    const char* name = m_pName ? m_pName : "(unnamed)";
    // Enter and leave go to every item the pointer crosses; only the first item under it in walk
    // order (children before parents) gets OnMouseMove.
    if (IsUnderMotion(mx, my, x, y, m_nWidth, m_nHeight)) {
        if (!m_bMouseInside) {
            LogPrintf("%s:OnMouseEnter (%d %d)", name, x, y);
            OnMouseEnter(mx - x, my - y);
            m_bMouseInside = true;
        }
        if (!taken) {
            taken = true;
            // The last two arguments are the pointer's move since the previous position
            // SetMousePosition kept.
            OnMouseMove(mx - x, my - y, mx - g_pDesktop->m_nLastMouseX,
                        my - g_pDesktop->m_nLastMouseY);
        }
    } else if (m_bMouseInside) {
        LogPrintf("%s:OnMouseLeave", name);
        OnMouseLeave();
        m_bMouseInside = false;
    }
    return taken;
}

bool CmzItem::RouteMouseDown(int button, int x, int y)
{
    bool taken = false;
    for (CmzItem* child : m_Children)
        taken = child->RouteMouseDown(button, child->m_nX + x, child->m_nY + y) || taken;

    const int mx = g_pDesktop->m_nMouseX;
    const int my = g_pDesktop->m_nMouseY;
    // Every child sees the press, but this item's OnMouseDown runs only when none took it; its
    // result decides what the parent sees.
    if (!taken && IsUnderButton(mx, my, x, y, m_nWidth, m_nHeight))
        taken = OnMouseDown(button);
    return taken;
}

void CmzItem::RouteMouseUp(int button, int x, int y)
{
    for (CmzItem* child : m_Children)
        child->RouteMouseUp(button, child->m_nX + x, child->m_nY + y);

    const int mx = g_pDesktop->m_nMouseX;
    const int my = g_pDesktop->m_nMouseY;
    // Nothing takes a release: every item under the pointer, parent and children alike, gets
    // OnMouseUp.
    if (IsUnderButton(mx, my, x, y, m_nWidth, m_nHeight))
        OnMouseUp(button);
}

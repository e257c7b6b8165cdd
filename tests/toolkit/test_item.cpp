// The item tree: event, update, draw and destroy walks, and the pointer walks with their hit tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/Desktop.h"
#include "toolkit/Item.h"
#include "base/Settings.h"
#include "support/TestSupport.h"

namespace {

using Journal = std::vector<std::string>;

// Writes every hook call into a shared journal as "name.Hook".
class Probe : public CmzItem {
public:
    // The journal is borrowed, not owned; in the fixture it is a member, and TearDown deletes the
    // tree while the journal still exists.
    Probe(Journal* journal, const char* name, int x, int y, int width, int height)
        : m_pJournal(journal)
    {
        SetName(name);
        SetRect(x, y, width, height);
    }
    // Logs "~" from the derived destructor body, before the base part is torn down, so GetName is
    // still readable and a parent's line lands before its children's.
    ~Probe() override { Note("~"); }

    bool Destroy() override
    {
        Note("Destroy");
        return true;
    }
    // Returns the per-probe flag, so each case picks which single item takes the event and so
    // where the walk stops.
    bool OnEvent(SDL_Event*, int) override
    {
        Note("OnEvent");
        return m_bHandlesEvents;
    }
    bool OnUpdate(float) override
    {
        Note("OnUpdate");
        return true;
    }
    bool OnPostUpdate(float) override
    {
        Note("OnPostUpdate");
        return true;
    }
    // Logs the absolute origin passed in, so the draw test can check how offsets add up down the
    // tree.
    void OnDraw(SDL_Surface*, int x, int y) override
    {
        Note("OnDraw(" + std::to_string(x) + " " + std::to_string(y) + ")");
    }
    void OnMouseEnter(int x, int y) override
    {
        Note("OnMouseEnter(" + std::to_string(x) + " " + std::to_string(y) + ")");
    }
    // The first pair is the pointer relative to the item's own corner, the second the move since
    // the previous pointer position.
    bool OnMouseMove(int x, int y, int dx, int dy) override
    {
        Note("OnMouseMove(" + std::to_string(x) + " " + std::to_string(y) + " " +
             std::to_string(dx) + " " + std::to_string(dy) + ")");
        return false;
    }
    void OnMouseLeave() override { Note("OnMouseLeave"); }
    // Returning false hands the press on to the parent, as the press-fallback test shows.
    bool OnMouseDown(int button) override
    {
        Note("OnMouseDown(" + std::to_string(button) + ")");
        return m_bTakesPress;
    }
    // Taking the release does not stop it from also reaching the parent, which the overlap test
    // checks.
    bool OnMouseUp(int button) override
    {
        Note("OnMouseUp(" + std::to_string(button) + ")");
        return true;
    }
    // Called after the walk has already set the rectangle, so the logged size matches the
    // argument.
    void OnResize(int width, int height) override
    {
        // What the item sees of itself when told: the size given and its own rectangle.
        Note("OnResize(" + std::to_string(width) + " " + std::to_string(height) + ") at " +
             std::to_string(m_nX) + " " + std::to_string(m_nY) + " " + std::to_string(m_nWidth) +
             "x" + std::to_string(m_nHeight));
    }

    // Default false: unless a case picks a probe, none takes a key or other event.
    bool m_bHandlesEvents = false;
    // Default true: a probe under the pointer claims a press unless a case turns this off.
    bool m_bTakesPress = true;

private:
    // An item with no name is logged as "?".
    void Note(const std::string& what)
    {
        m_pJournal->push_back(std::string(GetName() ? GetName() : "?") + "." + what);
    }
    Journal* m_pJournal;
};

// A desktop that is never opened holds the pointer position for the walks.
class ItemTest : public ::testing::Test {
protected:
    // A fresh desktop per test keeps the pointer position from carrying over between tests; it is
    // never opened, only holding the pointer for the walks.
    void SetUp() override
    {
        ResetLog();
        g_pDesktop = new CmzDesktop;
    }
    // The root goes first, while the desktop still exists; deleting a null root does nothing, and
    // clearing the settings and the log keeps the tests apart.
    void TearDown() override
    {
        delete m_pRoot;
        delete g_pDesktop;
        g_pDesktop = nullptr;
        g_Settings.Clear();
        ResetLog();
    }

    // With no parent the probe becomes the root and replaces m_pRoot without freeing it, so the
    // loops delete the old root first; a probe added to a parent is freed along with that parent.
    Probe* Add(CmzItem* parent, const char* name, int x, int y, int width, int height)
    {
        Probe* probe = new Probe(&m_Journal, name, x, y, width, height);
        if (parent)
            parent->AddChild(probe);
        else
            m_pRoot = probe;
        return probe;
    }
    // Sets the desktop's pointer first, then runs one motion walk from the root, passing the
    // root's own corner as the origin so each child adds its offset to it.
    void MoveTo(int x, int y)
    {
        g_pDesktop->SetMousePosition(x, y);
        m_pRoot->TrackMouse(m_pRoot->m_nX, m_pRoot->m_nY);
    }
    // Returns whether any item under the pointer took the press.
    bool Press(int button) { return m_pRoot->RouteMouseDown(button, m_pRoot->m_nX, m_pRoot->m_nY); }
    void Release(int button) { m_pRoot->RouteMouseUp(button, m_pRoot->m_nX, m_pRoot->m_nY); }
    int Count(const std::string& line) const
    {
        int count = 0;
        for (const std::string& entry : m_Journal)
            count += entry == line;
        return count;
    }
    // Counts entries that begin with prefix, so "item.OnMouseMove" matches any coordinates.
    int CountPrefix(const std::string& prefix) const
    {
        int count = 0;
        for (const std::string& entry : m_Journal)
            count += entry.compare(0, prefix.size(), prefix) == 0;
        return count;
    }

    TempDir m_Dir;  // the walks log to the working directory
    Journal m_Journal;
    // Owned by the fixture and deleted in TearDown; cases that rebuild the tree delete it
    // themselves first.
    CmzItem* m_pRoot = nullptr;
};

TEST_F(ItemTest, MotionExcludesTheFarEdgesButButtonsIncludeThem)
{
    struct Case {
        const char* name;
        int x, y;
        bool underMotion;
        bool underButtons;
    } cases[] = {
        // The probe's absolute rectangle is (15, 25) to (45, 65), 30 by 40, inside a parent at (10,
        // 20).
        {"top-left corner", 15, 25, true, true},
        {"last pixel inside", 44, 64, true, true},
        {"right edge line", 45, 40, false, true},
        {"bottom edge line", 30, 65, false, true},
        {"bottom-right corner of the edge lines", 45, 65, false, true},
        {"left of the left edge", 14, 40, false, false},
        {"above the top edge", 30, 24, false, false},
        {"right of the right edge line", 46, 40, false, false},
        {"below the bottom edge line", 30, 66, false, false},
    };
    // Each case builds a fresh tree so a new OnMouseEnter is never hidden by an earlier one; the
    // parent is 0 by 0, so only the item can react.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete m_pRoot;
        m_Journal.clear();
        Probe* parent = Add(nullptr, "parent", 10, 20, 0, 0);
        Add(parent, "item", 5, 5, 30, 40);

        // Motion tests x in [15, 45) and y in [25, 65); presses use the closed ranges [15, 45] and
        // [25, 65], hence the edge-line cases.
        MoveTo(c.x, c.y);
        EXPECT_EQ(CountPrefix("item.OnMouseEnter"), c.underMotion ? 1 : 0);
        EXPECT_EQ(CountPrefix("item.OnMouseMove"), c.underMotion ? 1 : 0);
        Press(1);
        EXPECT_EQ(Count("item.OnMouseDown(1)"), c.underButtons ? 1 : 0);
        Release(1);
        EXPECT_EQ(Count("item.OnMouseUp(1)"), c.underButtons ? 1 : 0);
    }
}

TEST_F(ItemTest, EmptyItemIsNeverEnteredButTakesAPressAtItsCorner)
{
    Probe* root = Add(nullptr, "root", 0, 0, 0, 0);
    // The root declines, so the press result depends on the dot alone.
    root->m_bTakesPress = false;
    // Width and height 0: the half-open motion range [50, 50) is empty, but the closed press range
    // [50, 50] still holds the point (50, 50).
    Add(root, "dot", 50, 50, 0, 0);
    MoveTo(50, 50);
    EXPECT_EQ(CountPrefix("dot.OnMouse"), 0);
    EXPECT_TRUE(Press(3));
    EXPECT_EQ(Count("dot.OnMouseDown(3)"), 1);
    MoveTo(51, 50);
    // At (51, 50) the dot is missed and the 0 by 0 root covers only (0, 0), so nothing takes the
    // press.
    EXPECT_FALSE(Press(3));
    EXPECT_EQ(Count("dot.OnMouseDown(3)"), 1);
}

TEST_F(ItemTest, EventsGoToChildrenFirstAndStopAtTheFirstTaker)
{
    struct Case {
        const char* taker;  // "" for none
        Journal visits;
    } cases[] = {
        {"", {"A1.OnEvent", "A2.OnEvent", "A.OnEvent", "B.OnEvent", "root.OnEvent"}},
        {"A1", {"A1.OnEvent"}},
        {"A2", {"A1.OnEvent", "A2.OnEvent"}},
        {"A", {"A1.OnEvent", "A2.OnEvent", "A.OnEvent"}},
        {"B", {"A1.OnEvent", "A2.OnEvent", "A.OnEvent", "B.OnEvent"}},
        {"root", {"A1.OnEvent", "A2.OnEvent", "A.OnEvent", "B.OnEvent", "root.OnEvent"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("taker: ") + c.taker);
        delete m_pRoot;
        m_Journal.clear();
        Probe* root = Add(nullptr, "root", 0, 0, 10, 10);
        Probe* a = Add(root, "A", 0, 0, 10, 10);
        Probe* probes[] = {root, a, Add(a, "A1", 0, 0, 1, 1), Add(a, "A2", 0, 0, 1, 1),
                           Add(root, "B", 0, 0, 1, 1)};
        // Exactly one probe takes the event, matched by name; the empty taker matches none.
        for (Probe* probe : probes)
            probe->m_bHandlesEvents = std::string(probe->GetName()) == c.taker;

        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        // The walk is post-order, children left to right before their parent, and DispatchEvent is
        // true only when some probe took the event.
        EXPECT_EQ(m_pRoot->DispatchEvent(&event, 0), *c.taker != '\0');
        EXPECT_EQ(m_Journal, c.visits);
    }
}

TEST_F(ItemTest, UpdateDrawAndDestroyWalkTheTreeInTheirOrders)
{
    Probe* root = Add(nullptr, "root", 1, 2, 100, 100);
    Probe* a = Add(root, "A", 10, 20, 50, 50);
    Add(a, "A1", 3, 4, 5, 5);
    Add(a, "A2", -30, -40, 5, 5);
    Add(root, "B", 7, 8, 5, 5);

    // OnUpdate runs on the way down and OnPostUpdate after all of an item's children, so A's
    // post-update follows A2's.
    EXPECT_TRUE(m_pRoot->UpdateTree(0.25f));
    EXPECT_EQ(m_Journal, (Journal{"root.OnUpdate", "A.OnUpdate", "A1.OnUpdate", "A1.OnPostUpdate",
                                  "A2.OnUpdate", "A2.OnPostUpdate", "A.OnPostUpdate", "B.OnUpdate",
                                  "B.OnPostUpdate", "root.OnPostUpdate"}));

    m_Journal.clear();
    // Worked: root draws at (100 + 1, 200 + 2) = (101, 202); A adds (10, 20) for (111, 222); A2's
    // negative offset gives (81, 182), outside its parent, and it is still drawn.
    m_pRoot->DrawTree(nullptr, 100, 200);  // the parent's origin; each item adds its own place
    EXPECT_EQ(m_Journal, (Journal{"root.OnDraw(101 202)", "A.OnDraw(111 222)", "A1.OnDraw(114 226)",
                                  "A2.OnDraw(81 182)", "B.OnDraw(108 210)"}));

    m_Journal.clear();
    // Destroy reaches children before their parent, left to right, like the event walk.
    m_pRoot->DestroyTree();
    EXPECT_EQ(m_Journal,
              (Journal{"A1.Destroy", "A2.Destroy", "A.Destroy", "B.Destroy", "root.Destroy"}));

    m_Journal.clear();
    // Deleting the root also deletes its children; the root's destructor line comes first, then
    // the rest in pre-order.
    delete m_pRoot;
    m_pRoot = nullptr;
    EXPECT_EQ(m_Journal, (Journal{"root.~", "A.~", "A1.~", "A2.~", "B.~"}));
}

// Filling children follow their parent's size, at its top-left, and are told before it; other
// children keep their rectangles and hear nothing. SetRect tells no one.
TEST_F(ItemTest, ResizeWalkReachesFillingChildrenBeforeTheirParent)
{
    Probe* root = Add(nullptr, "root", 1, 2, 800, 600);
    Probe* a = Add(root, "A", 5, 6, 800, 600);
    a->m_bFillsParent = true;
    Add(a, "A1", 0, 0, 100, 100)->m_bFillsParent = true;
    Probe* a2 = Add(a, "A2", 3, 4, 50, 60);
    Probe* b = Add(root, "B", 7, 8, 800, 600);
    Probe* b1 = Add(b, "B1", 0, 0, 800, 600);
    b1->m_bFillsParent = true;

    // Worked: root keeps its corner (1, 2) and takes 1000 by 700; A fills it, so it moves to (0,
    // 0) at that size, and A1 fills A likewise; B does not fill, so it stays 800 by 600 and B1 is
    // never told.
    root->Resize(1000, 700);
    EXPECT_EQ(m_Journal, (Journal{"A1.OnResize(1000 700) at 0 0 1000x700",
                                  "A.OnResize(1000 700) at 0 0 1000x700",
                                  "root.OnResize(1000 700) at 1 2 1000x700"}));
    EXPECT_EQ(a2->m_nX, 3);
    EXPECT_EQ(a2->m_nWidth, 50);
    EXPECT_EQ(a2->m_nHeight, 60);
    EXPECT_EQ(b->m_nWidth, 800);
    EXPECT_EQ(b1->m_nWidth, 800) << "filling a child that did not change";

    m_Journal.clear();
    // The same size as now starts no walk.
    root->Resize(1000, 700);
    // SetRect silently moves root to (0, 0), which is why the next log shows "at 0 0".
    root->SetRect(0, 0, 640, 480);
    EXPECT_EQ(m_Journal, Journal{}) << "an unchanged size and SetRect tell no one";
    root->Resize(640, 481);
    EXPECT_EQ(m_Journal,
              (Journal{"A1.OnResize(640 481) at 0 0 640x481", "A.OnResize(640 481) at 0 0 640x481",
                       "root.OnResize(640 481) at 0 0 640x481"}));
}

TEST_F(ItemTest, AddChildKeepsOrderAndSetsTheParent)
{
    // AddChild appends in call order and sets each child's parent; the root keeps a null parent.
    Probe* root = Add(nullptr, "root", 0, 0, 0, 0);
    Probe* first = Add(root, "first", 0, 0, 0, 0);
    Probe* second = Add(root, "second", 0, 0, 0, 0);
    EXPECT_EQ(root->GetChildCount(), 2u);
    EXPECT_EQ(root->GetChild(0), first);
    EXPECT_EQ(root->GetChild(1), second);
    EXPECT_EQ(second->m_pParent, root);
    EXPECT_EQ(root->m_pParent, nullptr);
}

TEST_F(ItemTest, OverlappingSiblingsBothGetMotionAndPressButNotTheirParent)
{
    Probe* parent = Add(nullptr, "parent", 0, 0, 100, 100);
    Add(parent, "first", 10, 10, 50, 50);
    Add(parent, "second", 30, 30, 50, 50);

    // (40, 40) lies in both children; each logs it relative to its own corner, (30, 30) and (10,
    // 10), with the same delta.
    MoveTo(40, 40);
    EXPECT_EQ(Count("first.OnMouseMove(30 30 40 40)"), 1);
    EXPECT_EQ(Count("second.OnMouseMove(10 10 40 40)"), 1);
    EXPECT_EQ(Count("parent.OnMouseEnter(40 40)"), 1)
        << "entry is tracked whatever the children do";
    EXPECT_EQ(CountPrefix("parent.OnMouseMove"), 0);

    // Both children take the press, and since one did, the parent is skipped.
    EXPECT_TRUE(Press(1));
    EXPECT_EQ(Count("first.OnMouseDown(1)"), 1);
    EXPECT_EQ(Count("second.OnMouseDown(1)"), 1);
    EXPECT_EQ(CountPrefix("parent.OnMouseDown"), 0);

    // Unlike the press, the release goes to every item under the pointer, children first.
    Release(1);
    EXPECT_EQ(Count("first.OnMouseUp(1)"), 1);
    EXPECT_EQ(Count("second.OnMouseUp(1)"), 1);
    EXPECT_EQ(Count("parent.OnMouseUp(1)"), 1) << "a release reaches every item under the pointer";
    EXPECT_EQ(m_Journal.back(), "parent.OnMouseUp(1)") << "children before their parent";
}

TEST_F(ItemTest, APressThatNoChildTakesGoesToTheParent)
{
    for (bool childTakes : {true, false}) {
        SCOPED_TRACE(childTakes ? "child takes the press" : "child declines the press");
        delete m_pRoot;
        m_Journal.clear();
        Probe* parent = Add(nullptr, "parent", 0, 0, 100, 100);
        Add(parent, "child", 10, 10, 20, 20)->m_bTakesPress = childTakes;
        MoveTo(15, 15);
        // Press is true either way: when the child declines, the parent takes it.
        EXPECT_TRUE(Press(2));
        EXPECT_EQ(Count("child.OnMouseDown(2)"), 1);
        EXPECT_EQ(Count("parent.OnMouseDown(2)"), childTakes ? 0 : 1);
    }
}

TEST_F(ItemTest, ChildOutsideItsParentIsStillEnteredMovedAndPressed)
{
    Probe* parent = Add(nullptr, "parent", 0, 0, 50, 50);
    Add(parent, "child", 100, 100, 20, 20);
    // The child at (100, 100) lies outside its 50 by 50 parent; the walks still reach it, and the
    // parent, not under (110, 105), sees nothing.
    MoveTo(110, 105);
    EXPECT_EQ(Count("child.OnMouseEnter(10 5)"), 1);
    EXPECT_EQ(Count("child.OnMouseMove(10 5 110 105)"), 1);
    EXPECT_EQ(CountPrefix("parent.OnMouse"), 0);
    EXPECT_TRUE(Press(1));
    EXPECT_EQ(Count("child.OnMouseDown(1)"), 1);
    EXPECT_EQ(CountPrefix("parent.OnMouseDown"), 0);
}

TEST_F(ItemTest, ChildUnderThePointerKeepsTheMotionFromItsParent)
{
    Probe* parent = Add(nullptr, "parent", 0, 0, 100, 100);
    Add(parent, "child", 10, 10, 20, 20);
    // (5, 5) is in the parent only; (15, 15) then lies in the child at (10, 10).
    MoveTo(5, 5);
    MoveTo(15, 15);
    EXPECT_EQ(m_Journal, (Journal{"parent.OnMouseEnter(5 5)", "parent.OnMouseMove(5 5 5 5)",
                                  "child.OnMouseEnter(5 5)", "child.OnMouseMove(5 5 10 10)"}));
    m_Journal.clear();
    // Leaving the child hands motion back to the parent, with the delta 50 - 15 = 35.
    MoveTo(50, 50);
    EXPECT_EQ(m_Journal, (Journal{"child.OnMouseLeave", "parent.OnMouseMove(50 50 35 35)"}));
}

TEST_F(ItemTest, PressedItemLeftBeforeTheReleaseGetsNoRelease)
{
    Probe* parent = Add(nullptr, "parent", 0, 0, 100, 100);
    Add(parent, "button", 10, 10, 20, 20);
    MoveTo(15, 15);
    EXPECT_TRUE(Press(1));
    // (60, 60) is outside the button's (10, 10) to (30, 30), so the button is left; the release
    // reaches only the parent still under the pointer.
    MoveTo(60, 60);
    Release(1);
    EXPECT_EQ(CountPrefix("button.OnMouseUp"), 0);
    EXPECT_EQ(Count("parent.OnMouseUp(1)"), 1);
}

TEST_F(ItemTest, ItemPlacedUnderAStillPointerIsEnteredAtTheNextMotion)
{
    Probe* root = Add(nullptr, "root", 0, 0, 0, 0);
    Probe* item = Add(root, "item", 100, 100, 10, 10);
    MoveTo(5, 5);
    // SetRect puts the item under the still pointer without any notice; the next motion, even with
    // a zero delta, enters it.
    item->SetRect(0, 0, 10, 10);
    EXPECT_EQ(CountPrefix("item.OnMouse"), 0);
    MoveTo(5, 5);
    EXPECT_EQ(m_Journal, (Journal{"item.OnMouseEnter(5 5)", "item.OnMouseMove(5 5 0 0)"}));
}

TEST_F(ItemTest, LogShowsOneLinePerEntryAndPerExit)
{
    Probe* root = Add(nullptr, "Probe", 10, 20, 30, 40);
    // A plain item with no name shows in the log as "(unnamed)"; the root takes ownership of it.
    CmzItem* unnamed = new CmzItem;
    unnamed->SetRect(100, 100, 10, 10);
    root->AddChild(unnamed);

    // Worked: for motion Probe covers x 10..39 and y 20..59, so (40, 25) on its right edge line
    // leaves it; the child sits at (10 + 100, 20 + 100) = (110, 120), so (115, 125) enters it and
    // leaves Probe in the same walk.
    const int path[][2] = {{5, 5},   {15, 25}, {16, 26},   {39, 59},   {40, 25},
                           {41, 25}, {39, 59}, {115, 125}, {116, 126}, {0, 0}};
    for (const auto& point : path)
        MoveTo(point[0], point[1]);
    // Only entries and exits are logged, each with the item's absolute corner; moves inside an
    // item add no lines.
    EXPECT_EQ(ReadFile("zuphaulixlog.txt"),
              "Probe:OnMouseEnter (10 20)\n"
              "Probe:OnMouseLeave\n"
              "Probe:OnMouseEnter (10 20)\n"
              "(unnamed):OnMouseEnter (110 120)\n"  // children are walked before their parent
              "Probe:OnMouseLeave\n"
              "(unnamed):OnMouseLeave\n");
}

TEST_F(ItemTest, SetNameKeepsItsOwnCopy)
{
    CmzItem item;
    char name[] = "first";
    item.SetName(name);
    name[0] = 'X';
    EXPECT_STREQ(item.GetName(), "first");
    // Setting the name from the item's own copy still leaves "first".
    item.SetName(item.GetName());
    EXPECT_STREQ(item.GetName(), "first");
    item.SetName(nullptr);
    EXPECT_EQ(item.GetName(), nullptr);
}

}  // namespace

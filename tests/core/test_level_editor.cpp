// The level being edited: the tools, strokes and the wall rectangle, undo and redo, the extent
// growing and shrinking within 128 by 128, the one keeper, loading a level and writing it back.
#include "support/EditorFixture.h"
#include "core/CommonLevels.h"
#include "core/Level.h"
#include "core/LevelEditor.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The new level's room.
const char NEW_ROOM[] = "#######|#@----#|#-----#|#-----#|#-----#|#######";

// One scripted editor call. m_eKind chooses which call RunOp makes, and only the fields that call
// reads matter: the square and tool for PAINT, both corners for RECT, and none for the others.
struct Op {
    enum Kind { PAINT, RECT, BEGIN, END, UNDO, REDO } m_eKind;
    // The square for Paint, or the first corner for WallRectangle, counted from the extent's
    // current top-left corner. Negative values reach left of or above the extent, which is how the
    // cases grow it.
    int m_nX = 0, m_nY = 0;
    EEditTool m_eTool = EDIT_TOOL_WALL;
    // The second corner of a rectangle. The cases give it on either side of the first, as Rect(4,
    // 4, 2, 2) does, so the corners need no order.
    int m_nX1 = 0, m_nY1 = 0;
};

Op Paint(int x, int y, EEditTool tool) { return {Op::PAINT, x, y, tool, 0, 0}; }
// The wall tool here only fills the slot before m_nX1 and m_nY1 in aggregate order; WallRectangle
// never receives it.
Op Rect(int x0, int y0, int x1, int y1) { return {Op::RECT, x0, y0, EDIT_TOOL_WALL, x1, y1}; }
// These carry only their kind; every other field takes its default.
const Op BEGIN = {Op::BEGIN};
const Op END = {Op::END};
const Op UNDO = {Op::UNDO};
const Op REDO = {Op::REDO};

// Makes the call that op names on editor and returns its outcome. BeginStroke and EndStroke give
// no outcome, so they count as EDIT_UNCHANGED. That is why a case whose script ends with END
// expects EDIT_UNCHANGED as the last outcome, even when the stroke changed squares.
EEditOutcome RunOp(CLevelEditor* editor, const Op& op)
{
    switch (op.m_eKind) {
    case Op::PAINT: return editor->Paint(op.m_nX, op.m_nY, op.m_eTool);
    case Op::RECT: return editor->WallRectangle(op.m_nX, op.m_nY, op.m_nX1, op.m_nY1);
    case Op::BEGIN: editor->BeginStroke(); return EDIT_UNCHANGED;
    case Op::END: editor->EndStroke(); return EDIT_UNCHANGED;
    case Op::UNDO: return editor->Undo();
    case Op::REDO: return editor->Redo();
    }
    // No kind of the enum reaches this line; it gives every path a return value.
    return EDIT_UNCHANGED;
}

// What a case ends with beside the squares.
struct After {
    EEditOutcome m_eLast;  // the last operation's outcome
    // The extent's top-left corner after the case, in a frame that stays put while the extent
    // grows or shrinks. Painting one column left of it, at (-1, 1), leaves 7 + 1 = 8 columns and
    // moves the corner to x = -1.
    int m_nOriginX, m_nOriginY;
    // Whether Undo and Redo would find a step after the case.
    bool m_bCanUndo, m_bCanRedo;
};

// Lets each case state its expectations on one line, in the order of After's fields.
After Then(EEditOutcome last, int originX, int originY, bool canUndo, bool canRedo)
{
    return {last, originX, originY, canUndo, canRedo};
}

// One row of the table: a name for failure messages, the operations run in order on a fresh new
// level, the squares expected afterwards as Show draws them, and the rest of the end state.
struct EditCase {
    const char* m_pName;
    std::vector<Op> m_Ops;  // on the new level
    // Rows joined by '|', top row first. In the cases '#' is a wall, '-' floor, a blank an empty
    // square, '@' the keeper, '+' the keeper on a goal, '.' a goal, '$' a crate and '*' a crate on
    // a goal.
    const char* m_pSquares;
    After m_After;
};

// Runs each case on its own editor, so no case sees another's history, extent or keeper.
TEST(LevelEditor, EditOperations)
{
    // A worked shrink: NEW_ROOM is 7 by 6 with walls down column 0. Erasing those six squares in
    // one stroke empties the column, so the extent drops to 6 columns and its corner moves right
    // to x = 1. Growing up by two: Paint(1, -2) adds two rows above, giving 8 rows with the corner
    // at y = -2 and an empty row between the goal and the old top wall.
    const EditCase cases[] = {
        {"a wall painted inside",
         {Paint(2, 2, EDIT_TOOL_WALL)},
         "#######|#@----#|#-#---#|#-----#|#-----#|#######",
         Then(EDIT_CHANGED, 0, 0, true, false)},
        {"a square painted as it is changes nothing and leaves no step",
         {Paint(0, 0, EDIT_TOOL_WALL)},
         NEW_ROOM,
         Then(EDIT_UNCHANGED, 0, 0, false, false)},
        {"a goal, a crate and a crate on a goal",
         {Paint(2, 2, EDIT_TOOL_GOAL), Paint(3, 2, EDIT_TOOL_CRATE),
          Paint(4, 2, EDIT_TOOL_CRATE_ON_GOAL)},
         "#######|#@----#|#-.$*-#|#-----#|#-----#|#######",
         Then(EDIT_CHANGED, 0, 0, true, false)},
        {"a crate painted over a goal replaces it",
         {Paint(2, 2, EDIT_TOOL_GOAL), Paint(2, 2, EDIT_TOOL_CRATE)},
         "#######|#@----#|#-$---#|#-----#|#-----#|#######",
         Then(EDIT_CHANGED, 0, 0, true, false)},
        {"erasing a corner leaves the extent",
         {Paint(0, 0, EDIT_TOOL_ERASE)},
         " ######|#@----#|#-----#|#-----#|#-----#|#######",
         Then(EDIT_CHANGED, 0, 0, true, false)},
        {"erasing the left column shrinks the extent from the left",
         {BEGIN, Paint(0, 0, EDIT_TOOL_ERASE), Paint(0, 1, EDIT_TOOL_ERASE),
          Paint(0, 2, EDIT_TOOL_ERASE), Paint(0, 3, EDIT_TOOL_ERASE), Paint(0, 4, EDIT_TOOL_ERASE),
          Paint(0, 5, EDIT_TOOL_ERASE), END},
         "######|@----#|-----#|-----#|-----#|######",
         Then(EDIT_UNCHANGED, 1, 0, true, false)},
        {"erasing the bottom row shrinks the extent from below",
         {BEGIN, Paint(0, 5, EDIT_TOOL_ERASE), Paint(1, 5, EDIT_TOOL_ERASE),
          Paint(2, 5, EDIT_TOOL_ERASE), Paint(3, 5, EDIT_TOOL_ERASE), Paint(4, 5, EDIT_TOOL_ERASE),
          Paint(5, 5, EDIT_TOOL_ERASE), Paint(6, 5, EDIT_TOOL_ERASE), END},
         "#######|#@----#|#-----#|#-----#|#-----#",
         Then(EDIT_UNCHANGED, 0, 0, true, false)},
        {"painting right of the extent grows it",
         {Paint(7, 1, EDIT_TOOL_WALL)},
         "####### |#@----##|#-----# |#-----# |#-----# |####### ",
         Then(EDIT_CHANGED, 0, 0, true, false)},
        {"painting left of the extent grows it and moves its corner",
         {Paint(-1, 1, EDIT_TOOL_WALL)},
         " #######|##@----#| #-----#| #-----#| #-----#| #######",
         Then(EDIT_CHANGED, -1, 0, true, false)},
        {"painting two rows above grows it up by two",
         {Paint(1, -2, EDIT_TOOL_GOAL)},
         " .     |       |#######|#@----#|#-----#|#-----#|#-----#|#######",
         Then(EDIT_CHANGED, 0, -2, true, false)},
        {"painting below grows it down",
         {Paint(2, 6, EDIT_TOOL_WALL)},
         "#######|#@----#|#-----#|#-----#|#-----#|#######|  #    ",
         Then(EDIT_CHANGED, 0, 0, true, false)},
        {"the keeper placed twice moves",
         {Paint(3, 3, EDIT_TOOL_KEEPER)},
         "#######|#-----#|#-----#|#--@--#|#-----#|#######",
         Then(EDIT_CHANGED, 0, 0, true, false)},
        {"the keeper moved off a goal leaves the goal",
         {Paint(1, 1, EDIT_TOOL_GOAL), Paint(3, 3, EDIT_TOOL_KEEPER_ON_GOAL)},
         "#######|#.----#|#-----#|#--+--#|#-----#|#######",
         Then(EDIT_CHANGED, 0, 0, true, false)},
        {"a goal painted on the keeper goes under him",
         {Paint(1, 1, EDIT_TOOL_GOAL)},
         "#######|#+----#|#-----#|#-----#|#-----#|#######",
         Then(EDIT_CHANGED, 0, 0, true, false)},
        {"floor painted on the keeper on a goal takes the goal from under him",
         {Paint(1, 1, EDIT_TOOL_GOAL), Paint(1, 1, EDIT_TOOL_FLOOR)},
         NEW_ROOM,
         Then(EDIT_CHANGED, 0, 0, true, false)},
        {"a crate painted on the keeper takes his place",
         {Paint(1, 1, EDIT_TOOL_CRATE)},
         "#######|#$----#|#-----#|#-----#|#-----#|#######",
         Then(EDIT_CHANGED, 0, 0, true, false)},
        {"a wall rectangle inside: its outline walls, its inside as it was",
         {Paint(3, 3, EDIT_TOOL_GOAL), Rect(4, 4, 2, 2)},
         "#######|#@----#|#-###-#|#-#.#-#|#-###-#|#######",
         Then(EDIT_CHANGED, 0, 0, true, false)},
        {"a wall rectangle beyond the extent grows it",
         {Rect(5, 3, 8, 7)},
         "#######  |#@----#  |#-----#  |#----####|#----## #|####### #|     #  #|     ####",
         Then(EDIT_CHANGED, 0, 0, true, false)},
        {"a wall rectangle over the keeper walls him",
         {Rect(1, 1, 2, 2)},
         "#######|###---#|###---#|#-----#|#-----#|#######",
         Then(EDIT_CHANGED, 0, 0, true, false)},
        {"a rectangle is one undo step",
         {Rect(1, 1, 3, 3), UNDO},
         NEW_ROOM,
         Then(EDIT_CHANGED, 0, 0, false, true)},
        {"a stroke is one undo step",
         {BEGIN, Paint(2, 2, EDIT_TOOL_WALL), Paint(3, 2, EDIT_TOOL_WALL),
          Paint(4, 2, EDIT_TOOL_WALL), END, UNDO},
         NEW_ROOM,
         Then(EDIT_CHANGED, 0, 0, false, true)},
        {"a stroke that comes back to where it started leaves no step",
         {BEGIN, Paint(2, 2, EDIT_TOOL_WALL), Paint(2, 2, EDIT_TOOL_FLOOR), END},
         NEW_ROOM,
         Then(EDIT_UNCHANGED, 0, 0, false, false)},
        {"redo brings back the stroke",
         {BEGIN, Paint(2, 2, EDIT_TOOL_WALL), Paint(3, 2, EDIT_TOOL_WALL), END, UNDO, REDO},
         "#######|#@----#|#-##--#|#-----#|#-----#|#######",
         Then(EDIT_CHANGED, 0, 0, true, false)},
        {"undo of a growth to the left puts the corner back",
         {Paint(-2, 0, EDIT_TOOL_WALL), UNDO},
         NEW_ROOM,
         Then(EDIT_CHANGED, 0, 0, false, true)},
        {"undo of a shrink from the top puts the rows back",
         {BEGIN, Paint(0, 0, EDIT_TOOL_ERASE), Paint(1, 0, EDIT_TOOL_ERASE),
          Paint(2, 0, EDIT_TOOL_ERASE), Paint(3, 0, EDIT_TOOL_ERASE), Paint(4, 0, EDIT_TOOL_ERASE),
          Paint(5, 0, EDIT_TOOL_ERASE), Paint(6, 0, EDIT_TOOL_ERASE), END, UNDO},
         NEW_ROOM,
         Then(EDIT_CHANGED, 0, 0, false, true)},
        {"a new edit drops what was left to redo",
         {Paint(2, 2, EDIT_TOOL_WALL), UNDO, Paint(3, 3, EDIT_TOOL_GOAL)},
         "#######|#@----#|#-----#|#--.--#|#-----#|#######",
         Then(EDIT_CHANGED, 0, 0, true, false)},
        {"nothing to undo", {UNDO}, NEW_ROOM, Then(EDIT_UNCHANGED, 0, 0, false, false)},
        {"undo ends an open stroke and takes it back whole",
         {BEGIN, Paint(2, 2, EDIT_TOOL_WALL), Paint(3, 2, EDIT_TOOL_WALL), UNDO},
         NEW_ROOM,
         Then(EDIT_CHANGED, 0, 0, false, true)},
    };
    for (const EditCase& c : cases) {
        CLevelEditor editor;
        // The new level is the walled 7 by 6 room with the keeper at (1, 1) and its corner at (0,
        // 0); each case's coordinates count from there.
        editor.NewLevel();
        // Only the last operation's outcome is kept and checked; earlier outcomes are not.
        EEditOutcome last = EDIT_UNCHANGED;
        for (const Op& op : c.m_Ops)
            last = RunOp(&editor, op);
        // Streaming the case name into each check names the failing case, since all cases run
        // under one test.
        EXPECT_EQ(Show(editor), c.m_pSquares) << c.m_pName;
        EXPECT_EQ(last, c.m_After.m_eLast) << c.m_pName;
        EXPECT_EQ(editor.OriginX(), c.m_After.m_nOriginX) << c.m_pName;
        EXPECT_EQ(editor.OriginY(), c.m_After.m_nOriginY) << c.m_pName;
        EXPECT_EQ(editor.CanUndo(), c.m_After.m_bCanUndo) << c.m_pName;
        EXPECT_EQ(editor.CanRedo(), c.m_After.m_bCanRedo) << c.m_pName;
    }
}

// The keeper starts at (1, 1), moves to (3, 3), then onto a new goal at (5, 4). Each undo or redo
// must leave exactly one keeper, on the square he had at that step.
TEST(LevelEditor, OneKeeperWhateverTheOrderOfUndoAndRedo)
{
    CLevelEditor editor;
    editor.NewLevel();
    editor.Paint(3, 3, EDIT_TOOL_KEEPER);
    editor.Paint(5, 4, EDIT_TOOL_KEEPER_ON_GOAL);
    int x = -1, y = -1;
    ASSERT_TRUE(editor.Keeper(&x, &y));
    // Packs both coordinates into one number for a single comparison: (5, 4) gives 54. This stays
    // unambiguous because every coordinate here is below 10.
    EXPECT_EQ(x * 10 + y, 54);
    editor.Undo();
    ASSERT_TRUE(editor.Keeper(&x, &y));
    EXPECT_EQ(x * 10 + y, 33);
    // Undoing the move onto the goal takes the goal at (5, 4) away as well, since the
    // keeper-on-goal paint laid both in one step.
    EXPECT_EQ(Show(editor), "#######|#-----#|#-----#|#--@--#|#-----#|#######");
    editor.Undo();
    ASSERT_TRUE(editor.Keeper(&x, &y));
    EXPECT_EQ(x * 10 + y, 11);
    editor.Redo();
    editor.Redo();
    // Both steps are back: (1, 1) is floor again and the keeper stands on the goal at (5, 4).
    EXPECT_EQ(Show(editor), "#######|#-----#|#-----#|#-----#|#----+#|#######");
    editor.Paint(5, 4, EDIT_TOOL_ERASE);
    // Erasing his square leaves no keeper at all, and Keeper reports false.
    EXPECT_FALSE(editor.Keeper(&x, &y));
    editor.Paint(2, 2, EDIT_TOOL_KEEPER);
    // With no keeper left, painting one adds him at (2, 2) without touching any other square; (5,
    // 4) stays the blank the erase made.
    EXPECT_EQ(Show(editor), "#######|#-----#|#-@---#|#-----#|#---- #|#######");
}

// The extent reaches 128 squares either way and no further; a refused paint changes nothing,
// also in a stroke, and leaves no step.
TEST(LevelEditor, GrowsTo128By128AndNoFurther)
{
    CLevelEditor editor;
    editor.NewLevel();
    EXPECT_EQ(editor.Paint(BOARD_SIZE - 1, 1, EDIT_TOOL_WALL), EDIT_CHANGED);
    // Column BOARD_SIZE - 1, counted from corner 0, makes the width exactly BOARD_SIZE.
    EXPECT_EQ(editor.Width(), BOARD_SIZE);
    // A snapshot to prove that the refused calls below change no square.
    const std::string full = Show(editor);
    // Column BOARD_SIZE, or column -1 left of the corner, would need BOARD_SIZE + 1 columns. The
    // floor tool is refused just like the wall.
    EXPECT_EQ(editor.Paint(BOARD_SIZE, 1, EDIT_TOOL_WALL), EDIT_TOO_LARGE);
    EXPECT_EQ(editor.Paint(-1, 1, EDIT_TOOL_FLOOR), EDIT_TOO_LARGE);
    // The rectangle is refused whole rather than clipped: Show below finds none of its walls.
    EXPECT_EQ(editor.WallRectangle(2, 2, BOARD_SIZE, 3), EDIT_TOO_LARGE);
    EXPECT_EQ(Show(editor), full);
    EXPECT_STRNE(EditOutcomeText(EDIT_TOO_LARGE), "");

    // The level is 6 rows tall here. Painting at row -(BOARD_SIZE - 6), that is 122 rows above its
    // top, gives 122 + 6 = 128 rows and moves the corner to y = -122.
    EXPECT_EQ(editor.Paint(1, -(BOARD_SIZE - 6), EDIT_TOOL_WALL), EDIT_CHANGED);
    EXPECT_EQ(editor.Height(), BOARD_SIZE);
    EXPECT_EQ(editor.OriginY(), -(BOARD_SIZE - 6));
    editor.BeginStroke();
    // Coordinates count from the new top row. Row -1 would therefore be a 129th row above it, and
    // row BOARD_SIZE would be one below the bottom; both are refused inside the open stroke.
    EXPECT_EQ(editor.Paint(1, -1, EDIT_TOOL_WALL), EDIT_TOO_LARGE);
    EXPECT_EQ(editor.Paint(1, BOARD_SIZE, EDIT_TOOL_WALL), EDIT_TOO_LARGE);
    // The only accepted paint in the stroke is this goal in the top row, beside the wall painted
    // above. The single Undo below removes it, so the refused paints added nothing to the stroke's
    // step.
    EXPECT_EQ(editor.Paint(2, 0, EDIT_TOOL_GOAL), EDIT_CHANGED);
    editor.EndStroke();
    EXPECT_EQ(editor.Height(), BOARD_SIZE);
    editor.Undo();
    EXPECT_EQ(editor.Cell(2, 0), EDIT_EMPTY);

    // Once the far wall is erased the level may grow the other way: the squares move in the
    // editor's frame, and undo brings everything back in place.
    editor.Undo();
    // Erasing the wall at column BOARD_SIZE - 1 empties every column past the room's 7, so the
    // width shrinks back to 7.
    editor.Paint(BOARD_SIZE - 1, 1, EDIT_TOOL_ERASE);
    EXPECT_EQ(editor.Width(), 7);
    // 121 columns left of the corner plus the room's 7 is exactly 128, and the corner moves to x =
    // -121.
    EXPECT_EQ(editor.Paint(-(BOARD_SIZE - 7), 2, EDIT_TOOL_CRATE), EDIT_CHANGED);
    EXPECT_EQ(editor.Width(), BOARD_SIZE);
    EXPECT_EQ(editor.OriginX(), -(BOARD_SIZE - 7));
    // Cell counts from the corner too. The crate sits in column 0, and the keeper, who was at
    // column 1 of the room, is now at 1 + 121 = 122.
    EXPECT_EQ(editor.Cell(0, 2), EDIT_CRATE);
    EXPECT_EQ(editor.Cell(BOARD_SIZE - 6, 1), EDIT_KEEPER);
    // Two undos take back the crate and the erase, restoring the full-width level. The two redos
    // after them repeat both steps, shift of the corner included.
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(Show(editor), full);
    editor.Redo();
    editor.Redo();
    EXPECT_EQ(editor.Cell(0, 2), EDIT_CRATE);
    EXPECT_EQ(editor.OriginX(), -(BOARD_SIZE - 7));
}

// Each of the 300 paints changes its square. i % 4 walks columns 2 to 5 of row 2, and the tool
// switches between goal and wall every four paints, so every paint meets floor or the other tool's
// mark. Undo therefore finds exactly 300 steps, reports EDIT_CHANGED for each, then stops.
TEST(LevelEditor, UndoHasNoLimit)
{
    CLevelEditor editor;
    editor.NewLevel();
    const std::string start = Show(editor);
    for (int i = 0; i < 300; ++i)
        editor.Paint(2 + i % 4, 2, (i / 4) % 2 ? EDIT_TOOL_WALL : EDIT_TOOL_GOAL);
    const std::string end = Show(editor);
    int undone = 0;
    while (editor.Undo() == EDIT_CHANGED)
        ++undone;
    EXPECT_EQ(undone, 300);
    EXPECT_EQ(Show(editor), start);
    // Redoes until nothing is left; the loop needs no body.
    while (editor.Redo() == EDIT_CHANGED) {
    }
    EXPECT_EQ(Show(editor), end);
}

// Modification is judged against the state last marked saved. Going back to that state by undo or
// redo clears the flag, leaving it sets the flag, and a title change sets it too.
TEST(LevelEditor, ModifiedSinceTheLastSave)
{
    CLevelEditor editor;
    editor.NewLevel();
    EXPECT_FALSE(editor.IsModified());
    editor.Paint(2, 2, EDIT_TOOL_WALL);
    EXPECT_TRUE(editor.IsModified());
    editor.Undo();
    EXPECT_FALSE(editor.IsModified());
    editor.Redo();
    editor.MarkSaved();
    EXPECT_FALSE(editor.IsModified());
    editor.Undo();
    // The save was marked after the redo, so this undo moves away from the saved state.
    EXPECT_TRUE(editor.IsModified());
    editor.Redo();
    EXPECT_FALSE(editor.IsModified());
    editor.SetTitle("Named");
    EXPECT_TRUE(editor.IsModified());
    editor.MarkSaved();
    // Undo then another edit of the same square is another state, though it looks the same.
    editor.Undo();
    editor.Paint(2, 2, EDIT_TOOL_WALL);
    EXPECT_TRUE(editor.IsModified());
}

// The common format: "+" kept, trailing blanks trimmed, empty squares as blanks, the title on a
// "Title:" line as the reader gives it back.
TEST(LevelEditor, WritesTheCommonFormat)
{
    // In DrawLevel's rows '-' is floor, which is written out as a blank.
    CLevelEditor editor;
    DrawLevel(&editor, {"  #####", "###-.-#", "#+$*$-#", "#--.--#", "#######"});
    editor.SetTitle("  Two\trooms  ");
    // The title "  Two\trooms  " comes out as "Two rooms": the outer blanks go and the tab becomes
    // one space.
    EXPECT_EQ(editor.CommonText(),
              "  #####\n### . #\n#+$*$ #\n#  .  #\n#######\nTitle: Two rooms\n");
    // An empty title writes no Title line at all.
    editor.SetTitle("");
    EXPECT_EQ(editor.CommonText().find("Title"), std::string::npos);
    editor.SetTitle(std::string(150, 'a') + " " + std::string(150, 'b'));
    // 150 + 1 + 150 = 301 characters are cut to 200: 150 a's, the blank, and 49 b's.
    EXPECT_EQ(editor.WrittenTitle(), std::string(150, 'a') + " " + std::string(49, 'b'));
    editor.SetTitle(std::string(200, 'a') + " b");
    // 200 + 2 characters are cut to 200, which leaves the a's alone with no trailing blank.
    EXPECT_EQ(editor.WrittenTitle(), std::string(200, 'a'));
}

// What is written reads back as the same level, and loading it gives the same squares: the
// reader's walls outside the level become empty again.
TEST(LevelEditor, WrittenLevelReadsBackTheSame)
{
    // The first level starts its top row with blanks, and the last has two empty squares between
    // walls, so empty squares are tried both at the start of a row and inside it.
    const std::vector<std::vector<std::string>> levels = {
        {"  #####", "###-.-#", "#+$*$-#", "#-----#", "#######"},
        {"#####", "#@$.#", "#####"},
        {" ###", "##.##", "#-$-#", "#-@-#", "#####"},
        {"####  ####", "#.-####-$#", "#-$@----.#", "##########"},
    };
    for (const auto& rows : levels) {
        CLevelEditor editor;
        DrawLevel(&editor, rows);
        editor.SetTitle("Back");
        // Each level goes out through CommonText, back through ReadCommonLevels and in through
        // LoadLevel. The loaded copy must match the first in squares, text and title, and start
        // with no history and no unsaved change.
        const std::string text = editor.CommonText();
        std::unique_ptr<CLevelList> list(ReadCommonLevels(text, nullptr, nullptr));
        ASSERT_EQ(list->m_Levels.size(), 1u) << text;
        const CLevel& level = *list->m_Levels[0];
        EXPECT_EQ(level.m_Title, "Back");
        CLevelEditor back;
        back.LoadLevel(level);
        EXPECT_EQ(Show(back), Show(editor)) << text;
        EXPECT_EQ(back.CommonText(), text);
        EXPECT_EQ(back.Title(), "Back");
        EXPECT_FALSE(back.IsModified());
        EXPECT_FALSE(back.CanUndo());

        // MakeLevel must give the same board rows and start square as the level read from the
        // text, so the editor's own level and the written one agree.
        std::unique_ptr<CLevel> played(editor.MakeLevel());
        ASSERT_TRUE(played);
        EXPECT_EQ(LevelBoardRows(*played), LevelBoardRows(level));
        EXPECT_EQ(played->m_nStartX, level.m_nStartX);
        EXPECT_EQ(played->m_nStartY, level.m_nStartY);
    }
}

// A level of the game's own format keeps floor outside its walls; a level has walls no move can
// touch. Both are the outside for the editor.
TEST(LevelEditor, LoadLevelEmptiesTheOutside)
{
    // This is the game format as the reader tests use it: a number line, the rows, then '~'. Here
    // four blanks lie left of the walls, and the right end of the bottom row is wall that no floor
    // square touches.
    const char text[] = "1 Spaces\n"
                        "    #####\n"
                        "    #@$.#\n"
                        "##### ###\n"
                        "#########\n"
                        "~\n";
    // fmemopen reads the array as a stream. sizeof(text) - 1 leaves out the terminating NUL, so
    // the reader sees the text alone.
    FILE* file = fmemopen(const_cast<char*>(text), sizeof(text) - 1, "r");
    std::unique_ptr<CLevelList> list(ReadLevelStream(file, nullptr));
    fclose(file);
    ASSERT_EQ(list->m_Levels.size(), 1u);
    CLevelEditor editor;
    editor.LoadLevel(*list->m_Levels[0]);
    // Columns 0 to 3 hold nothing but outside, so the extent starts at column 4. The blank below
    // the keeper is kept as floor. Of the bottom row, only the walls at columns 4 to 6 stay,
    // because they touch that floor square at least at a corner.
    EXPECT_EQ(Show(editor), "#####|#@$.#|#-###|###  ");
    EXPECT_EQ(editor.OriginX(), 4);
    EXPECT_EQ(editor.Title(), "Spaces");
    // The loaded level is the first in its list; NewLevel sets this to -1.
    EXPECT_EQ(editor.SourceOrdinal(), 0);
    EXPECT_EQ(editor.SourceRows(), LevelBoardRows(*list->m_Levels[0]));

    // An open level keeps the floor the keeper walks on.
    CLevelEditor open;
    // The middle row "#@$. " ends in a blank, and loading keeps it as floor '-' rather than empty.
    std::unique_ptr<CLevel> level(
        MakeCommonLevel({"#####", "#@$. ", "#####"}, "", nullptr, nullptr, nullptr));
    open.LoadLevel(*level);
    EXPECT_EQ(Show(open), "#####|#@$.-|#####");
}

// Emptied whole, the level keeps its corner: painting starts there again.
TEST(LevelEditor, EmptiedLevelKeepsItsCorner)
{
    // Paint(-3, -2) grows the extent to 10 by 8 with its corner at (-3, -2). Erasing at (0, 0)
    // then erases that lone wall, which shrinks the extent back to the room at (0, 0).
    CLevelEditor editor;
    editor.NewLevel();
    editor.Paint(-3, -2, EDIT_TOOL_WALL);
    editor.Paint(0, 0, EDIT_TOOL_ERASE);
    editor.BeginStroke();
    for (int y = 0; y < NEW_LEVEL_HEIGHT; ++y)
        for (int x = 0; x < NEW_LEVEL_WIDTH; ++x)
            editor.Paint(x - editor.OriginX(), y - editor.OriginY(), EDIT_TOOL_ERASE);
    editor.EndStroke();
    // With everything erased, width and height drop to 0, while the corner is kept.
    EXPECT_EQ(editor.Width(), 0);
    EXPECT_EQ(editor.Height(), 0);
    const int x = editor.OriginX(), y = editor.OriginY();
    EXPECT_EQ(editor.Paint(0, 0, EDIT_TOOL_GOAL), EDIT_CHANGED);
    EXPECT_EQ(Show(editor), ".");
    // Both coordinates are packed into one number for one comparison. Painting at (0, 0) of an
    // empty level lands on the kept corner.
    EXPECT_EQ(editor.OriginX() * 1000 + editor.OriginY(), x * 1000 + y);
    editor.Undo();
    // Two undos take back the goal and the erasing stroke. The single erase of the lone wall
    // before the stroke stays done, so the room returns alone at corner 0.
    editor.Undo();
    EXPECT_EQ(Show(editor), NEW_ROOM);
    EXPECT_EQ(editor.OriginX(), 0);
}

// The squares as the game's cells, for drawing with its tiles.
TEST(LevelEditor, CellsAreLaidAsTheGameLaysALevel)
{
    // LayCells fills board, indexed by column then row, with the game's cells, and reports the
    // keeper's square through x and y. The keeper in "##+*#" is at column 2, row 1, packed as 21.
    CLevelEditor editor;
    DrawLevel(&editor, {" ###", "##+*#", "#-$.#", "#####"});
    BoardCells board;
    int x = 0, y = 0;
    editor.LayCells(board, &x, &y);
    EXPECT_EQ(x * 10 + y, 21);
    EXPECT_EQ(board[0][0], CELL_OUTSIDE);
    EXPECT_EQ(board[4][0], CELL_OUTSIDE) << "beyond the row's end is empty too";
    EXPECT_EQ(board[2][1], CELL_GOAL) << "the keeper's square holds its ground";
    EXPECT_EQ(board[3][1], CELL_CRATE_ON_GOAL);
    EXPECT_EQ(board[1][2], CELL_FLOOR);
    EXPECT_EQ(board[2][2], CELL_CRATE);
    EXPECT_EQ(board[1][1], CELL_WALL + 1 + 8) << "walls are shaped by their neighbours";
    EXPECT_EQ(board[5][3], CELL_OUTSIDE) << "beyond the extent";
    // Every wall shape passes IsWallCell, so the bottom-left wall is checked without its exact
    // value.
    EXPECT_TRUE(IsWallCell(board[0][3]));

    // Erasing the keeper's square leaves no keeper, and LayCells reports -1 for both coordinates.
    editor.Paint(2, 1, EDIT_TOOL_ERASE);
    editor.LayCells(board, &x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    EXPECT_STREQ(EditToolName(EDIT_TOOL_CRATE_ON_GOAL), "crate on goal");
}

// NewLevel replaces what was set before: the title, the source ordinal, the history and the
// modified flag all start fresh.
TEST(LevelEditor, NewLevelIsAWalledRoomWithTheKeeper)
{
    CLevelEditor editor;
    editor.SetTitle("Old");
    editor.NewLevel();
    EXPECT_EQ(Show(editor), NEW_ROOM);
    EXPECT_EQ(editor.Width(), NEW_LEVEL_WIDTH);
    EXPECT_EQ(editor.Height(), NEW_LEVEL_HEIGHT);
    EXPECT_EQ(editor.Title(), "");
    EXPECT_EQ(editor.SourceOrdinal(), -1);
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_FALSE(editor.IsModified());
}

}  // namespace

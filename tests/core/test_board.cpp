// The board rules without the game item: move attempts and their undo, the solved test, laying a
// level and shaping its walls. Built without SDL, as the core library is.
#include "core/Board.h"
#include "core/Level.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

namespace {

// The first level of a level file made of rows, laid onto board (unshaped).
std::unique_ptr<CLevel> Lay(const std::string& rows, BoardCells board, int* w, int* h)
{
    std::string text = "1\n" + rows + "~\n";
    FILE* stream = fmemopen(&text[0], text.size(), "r");
    std::unique_ptr<CLevelList> list(ReadLevelStream(stream, nullptr));
    fclose(stream);
    EXPECT_EQ(list->m_Levels.size(), 1u);
    std::unique_ptr<CLevel> level(list->m_Levels.at(0));
    list->m_Levels.clear();
    LayLevel(board, *level, w, h);
    return level;
}

char Letter(unsigned char code)
{
    if (IsWallCell(code))
        return '#';
    switch (code) {
    case CELL_FLOOR: return ' ';
    case CELL_GOAL: return '.';
    case CELL_CRATE: return '$';
    case CELL_CRATE_ON_GOAL: return '*';
    default: return '?';
    }
}

std::string Row(const BoardCells board, int y, int w)
{
    std::string row;
    for (int x = 0; x < w; ++x)
        row += Letter(board[x][y]);
    return row;
}

}  // namespace

TEST(BoardRules, MoveAttemptsAndTheirUndo)
{
    struct Case {
        const char* name;
        const char* row;  // one row; the keeper stands at column 1 and moves right
        bool allowPush;
        EMoveResult result;
        const char* after;
    } cases[] = {
        {"StepOntoFloor", "#@ #", true, MOVE_STEP, "#  #"},
        {"StepOntoGoal", "#@.$ #", true, MOVE_STEP, "# .$ #"},
        {"PushOntoFloor", "#@$ .#", true, MOVE_PUSH, "#  $.#"},
        {"PushOntoGoal", "#@$.#", true, MOVE_PUSH, "#  *#"},
        {"PushOffGoal", "#@* $.#", true, MOVE_PUSH, "# .$$.#"},
        {"WallBlocks", "#@#$.#", true, MOVE_BLOCKED, "# #$.#"},
        {"TwoCratesBlock", "#@$$..#", true, MOVE_BLOCKED, "# $$..#"},
        {"CrateAgainstWallBlocks", "#@$#.#", true, MOVE_BLOCKED, "# $#.#"},
        {"PushesRefused", "#@$ .#", false, MOVE_BLOCKED, "# $ .#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static BoardCells board;
        int w = 0, h = 0;
        auto level = Lay(std::string(c.row) + "\n", board, &w, &h);
        const std::string before = Row(board, 0, w);
        UndoRecord record;
        EXPECT_EQ(ApplyMove(board, 1, 0, 1, 0, c.allowPush, &record), c.result);
        EXPECT_EQ(Row(board, 0, w), c.after);
        if (c.result == MOVE_STEP || c.result == MOVE_PUSH) {
            EXPECT_EQ(record.m_bPush, c.result == MOVE_PUSH);
            EXPECT_EQ(record.m_nPlayerX, 1);
            EXPECT_EQ(record.m_nFacing, FACING_RIGHT);
            RevertMove(board, record);
            EXPECT_EQ(Row(board, 0, w), before);
        }
    }
}

TEST(BoardRules, MovesOverTheBoardsEdgeAreOffBoard)
{
    static BoardCells board;
    int w = 0, h = 0;
    auto level = Lay("@$.\n", board, &w, &h);
    UndoRecord record;
    EXPECT_EQ(ApplyMove(board, 0, 0, -1, 0, true, &record), MOVE_OFF_BOARD);
    EXPECT_EQ(ApplyMove(board, 0, 0, 0, -1, true, &record), MOVE_OFF_BOARD);
    board[BOARD_SIZE - 1][0] = CELL_FLOOR;
    EXPECT_EQ(ApplyMove(board, BOARD_SIZE - 2, 0, 1, 0, true, &record), MOVE_STEP);
    board[BOARD_SIZE - 1][0] = CELL_CRATE;
    EXPECT_EQ(ApplyMove(board, BOARD_SIZE - 2, 0, 1, 0, true, &record), MOVE_BLOCKED);
}

TEST(BoardRules, FacingFavoursLeftAndRight)
{
    EXPECT_EQ(FacingOf(-1, 1), FACING_LEFT);
    EXPECT_EQ(FacingOf(1, -1), FACING_RIGHT);
    EXPECT_EQ(FacingOf(0, -1), FACING_UP);
    EXPECT_EQ(FacingOf(0, 1), FACING_DOWN);
    EXPECT_EQ(FacingOf(0, 0), FACING_NONE);
}

TEST(BoardRules, SolvedLooksOnlyInsideTheRectangle)
{
    static BoardCells board;
    int w = 0, h = 0;
    auto level = Lay("#@*#\n#  #\n", board, &w, &h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_TRUE(IsBoardSolved(board, w, h));
    // Just outside the rectangle on each side, then its first and last cells.
    for (auto [x, y] : {std::pair{w, 0}, {0, h}, {w, h}}) {
        board[x][y] = CELL_CRATE;
        EXPECT_TRUE(IsBoardSolved(board, w, h)) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, h - 1}}) {
        const unsigned char was = board[x][y];
        board[x][y] = CELL_CRATE;
        EXPECT_FALSE(IsBoardSolved(board, w, h)) << x << "," << y;
        board[x][y] = was;
    }
}

TEST(BoardRules, ShapingAddsTheNeighbourMask)
{
    static BoardCells board;
    int w = 0, h = 0;
    auto level = Lay("###\n#@#\n###\n", board, &w, &h);
    ShapeWalls(board, w, h);
    EXPECT_EQ(board[0][0], CELL_WALL + 2 + 4);
    EXPECT_EQ(board[1][0], CELL_WALL + 2 + 8);
    EXPECT_EQ(board[2][0], CELL_WALL + 4 + 8);
    EXPECT_EQ(board[2][2], CELL_WALL + 1 + 8);
    EXPECT_TRUE(board[0][1] == CELL_WALL_VERTICAL || board[0][1] == CELL_WALL_ALT);
    EXPECT_EQ(board[1][1], CELL_FLOOR);
    EXPECT_EQ(board[3][1], CELL_OUTSIDE);
}

TEST(Board, ShapingTheRectangleShapesEveryWall)
{
    // Ragged rows, walls on the rectangle's last column and row, and long vertical runs, so that
    // the decoration's rand() calls count too: shaping the rectangle gives what shaping the whole
    // board gives.
    const std::string rows = "#####\n#   ####\n# $ .  #\n#  #####\n#  #\n#@ #\n#  #\n####\n";
    static BoardCells rectangle, whole;
    int w = 0, h = 0;
    auto level = Lay(rows, rectangle, &w, &h);
    memcpy(whole, rectangle, sizeof(BoardCells));
    srand(11);
    ShapeWalls(rectangle, w, h);
    srand(11);
    ShapeWalls(whole, BOARD_SIZE, BOARD_SIZE);
    EXPECT_EQ(memcmp(rectangle, whole, sizeof(BoardCells)), 0);
    EXPECT_EQ(rectangle[7][1], CELL_WALL + 4 + 8);
    EXPECT_EQ(rectangle[3][7], CELL_WALL + 1 + 8);
}

TEST(Board, ShapingYieldsOnlyWallPieces)
{
    // Wall codes that a level file can bring besides "#": the decorated piece "%" and the bytes 24
    // to 31, which already carry mask bits. Each stands in the middle of a plus of walls, the
    // position whose mask once lifted such a code to a crate or a crate on a goal.
    for (int code : {int(CELL_WALL_ALT), 24, 25, 26, 27, 28, 29, 30, 31}) {
        SCOPED_TRACE(code);
        static BoardCells board;
        int w = 0, h = 0;
        std::string middle = "#" + std::string(1, char(code)) + "#";
        auto level = Lay(" # \n" + middle + "\n # \n", board, &w, &h);
        ASSERT_EQ(board[1][1], code);
        ShapeWalls(board, w, h);
        EXPECT_EQ(board[1][1], CELL_WALL + 1 + 2 + 4 + 8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_TRUE(board[x][y] == CELL_FLOOR || IsWallCell(board[x][y])) << x << "," << y;
    }
}

TEST(Board, NothingLeavesTheLevelsRectangle)
{
    // An open row: floor and a goal run to the rectangle's right edge, and a shorter row leaves
    // floor inside the rectangle.
    static BoardCells board;
    int w = 0, h = 0;
    auto level = Lay("#@$. \n#\n", board, &w, &h);
    ASSERT_EQ(w, 5);
    ASSERT_EQ(h, 2);
    EXPECT_EQ(board[4][1], CELL_FLOOR);
    UndoRecord record;
    // The keeper at the right edge cannot step out; a crate at the edge cannot be pushed out.
    EXPECT_EQ(ApplyMove(board, 4, 0, 1, 0, true, &record), MOVE_BLOCKED);
    board[4][0] = CELL_CRATE;
    EXPECT_EQ(ApplyMove(board, 3, 0, 1, 0, true, &record), MOVE_BLOCKED);
    EXPECT_EQ(board[4][0], CELL_CRATE);
    // Below the last row as well.
    EXPECT_EQ(ApplyMove(board, 4, 1, 0, 1, true, &record), MOVE_BLOCKED);
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y)
            if (x >= w || y >= h) {
                ASSERT_EQ(board[x][y], CELL_OUTSIDE) << x << "," << y;
            }
}

// CHaulix::OnDraw on the dummy driver's real display: the board's place, frame, cells and shadows,
// the keeper, pointer highlights and walking path, and the panel, status bar, prompt and about
// screen. The tile and glyph sheets are synthetic: every cell one colour of its own, so each drawn
// pixel tells which cell it came from, and a drawn cell is compared with the sheet's cell itself.
#include "support/BoardFixture.h"
#include "haulix/KeyTable.h"
#include "haulix/PanelLayout.h"
#include "toolkit/Desktop.h"
#include "toolkit/Font.h"
#include "toolkit/Picture.h"
#include "support/SdlFixture.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const Uint8 SPRITE_TINT = 30;
const Uint8 BORDER_TINT = 90;
const char NO_GLYPH = '|';

// A one-colour picture in the display format; the caller frees it.
SDL_Surface* SolidPicture(int width, int height, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* raw =
        SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(raw, nullptr, SDL_MapRGB(raw->format, r, g, b));
    SDL_Surface* picture = SDL_DisplayFormat(raw);
    SDL_FreeSurface(raw);
    return picture;
}

// A path as the letters of its steps, "lrud".
std::string Letters(const std::vector<PathStep>& path)
{
    std::string letters;
    for (const PathStep& step : path)
        letters += step.m_nDX < 0 ? 'l' : step.m_nDX > 0 ? 'r' : step.m_nDY < 0 ? 'u' : 'd';
    return letters;
}

class BoardDrawTest : public SdlFixture {
protected:
    void SetUp() override
    {
        SdlFixture::SetUp();
        WriteToolkitData(false);
        g_pDesktop = new CmzDesktop;
        g_pDesktop->m_pBoldFont = new CmzFont;
        g_pDesktop->m_pBoldFont->Load("data/font8x13bold.bmp", 8, 13);
        ASSERT_NE(g_pDesktop->m_pBoldFont->m_pSurface, nullptr);
    }

    void TearDown() override
    {
        delete g_pDesktop;  // with its font
        g_pDesktop = nullptr;
        SdlFixture::TearDown();
    }

    // Gives the game a tile set of size tile (even) with synthetic sheets: sprites 8 cells across
    // and 6 down; borders N wide and 3N high, made of H by H cells two a row, so that each frame
    // piece shows the colours of the H cells it covers.
    void Equip(TestGame& game, int tile)
    {
        game.UseTileSize(tile);
        CTileSet* set = game->View().GetTileSet();
        SDL_Surface* sprites = MakeCellSheet(8, 6, tile, tile, SPRITE_TINT);
        set->m_pSprites = SDL_DisplayFormat(sprites);
        SDL_FreeSurface(sprites);
        SDL_Surface* borders = MakeCellSheet(2, 6, tile / 2, tile / 2, BORDER_TINT);
        set->m_pBorders = SDL_DisplayFormat(borders);
        SDL_FreeSurface(borders);
        m_nTile = tile;
        m_pSprites = set->m_pSprites;
    }

    void Draw(TestGame& game)
    {
        SDL_FillRect(m_pScreen, nullptr, Rgb(0, 0, 0));
        game->OnDraw(m_pScreen, 0, 0);
    }

    // The board's top-left on the screen (the item lies at (0, 0)).
    void Origin(TestGame& game, int* left, int* top) const
    {
        const BoardPlace place = game->GetBoardPlace();
        EXPECT_EQ(place.m_nTile, m_nTile);
        *left = place.m_nLeft;
        *top = place.m_nTop;
    }

    // The sprite cell drawn with its top-left at (x, y): -1 unless all T by T pixels equal that
    // cell of the sprite sheet; the outer margin pixels of each side are left out.
    int DrawnCell(int x, int y, int margin = 0) const
    {
        Uint8 r, g, b;
        SDL_GetRGB(Pixel(x + margin, y + margin), m_pScreen->format, &r, &g, &b);
        const int n = r;
        if (g != 255 - n || b != SPRITE_TINT)
            return -1;
        const int columns = m_pSprites->w / m_nTile;
        const int sx = (n % columns) * m_nTile, sy = (n / columns) * m_nTile;
        for (int py = margin; py < m_nTile - margin; ++py)
            for (int px = margin; px < m_nTile - margin; ++px)
                if (Pixel(x + px, y + py) != ReadPixel(m_pSprites, sx + px, sy + py))
                    return -1;
        return n;
    }

    // The sprite cell drawn at board cell (c, r). A dead crate carries the help's red frame, two
    // pixels thick (test_help.cpp), which is no concern of these tests: there only the cell inside
    // the frame is compared.
    int BoardCell(TestGame& game, int c, int r) const
    {
        int left, top;
        Origin(game, &left, &top);
        const std::vector<int>& dead = game->Help().DeadCrates();
        const bool framed = std::find(dead.begin(), dead.end(), c * BOARD_SIZE + r) != dead.end();
        return DrawnCell(left + c * m_nTile, top + r * m_nTile, framed ? 2 : 0);
    }

    // A frame of the loop as far as the pointer goes: the desktop's button, then the update.
    static void Frame(TestGame& game, float seconds, bool held)
    {
        g_pDesktop->m_nMouseButtons = held ? 1 : 0;
        game->OnUpdate(seconds);
    }

    // The characters of the bold font drawn in count cells from (x, y), read from the glyph cells'
    // colours; NO_GLYPH where there is none.
    std::string ReadText(int x, int y, int count) const
    {
        std::string text;
        for (int i = 0; i < count; ++i) {
            Uint8 r, g, b;
            SDL_GetRGB(Pixel(x + 8 * i, y), m_pScreen->format, &r, &g, &b);
            text += (g == 255 - r && b == BOLD_FONT_TINT) ? static_cast<char>(r) : NO_GLYPH;
        }
        return text;
    }

    TempDir m_Dir;
    int m_nTile = 0;
    SDL_Surface* m_pSprites = nullptr;  // the equipped game's sprite sheet, owned by its tile set
};

// Ten columns and eight rows.
const char* const ROOM_10_BY_8 = "##########\n"
                                 "#@ $   . #\n"
                                 "#        #\n"
                                 "#        #\n"
                                 "#        #\n"
                                 "#        #\n"
                                 "#        #\n"
                                 "##########\n";

}  // namespace

TEST_F(BoardDrawTest, FramePiecesLieAroundTheBoardCentredBesideThePanel)
{
    TestGame game(ROOM_10_BY_8);
    Equip(game, 32);
    Draw(game);
    // (800 - 140 - 320) / 2 = 170 and (600 - 23 - 256) / 2 = 160: the 16-pixel frame starts at
    // (154, 144).
    auto border = [&](int n) { return Cell(n, BORDER_TINT); };
    EXPECT_EQ(Pixel(154, 144), border(0));  // top-left corner
    EXPECT_EQ(Pixel(168, 158), border(0));
    EXPECT_EQ(Pixel(490, 144), border(1));  // top-right corner
    EXPECT_EQ(Pixel(490, 416), border(5));  // bottom-right corner
    EXPECT_EQ(Pixel(154, 416), border(4));  // bottom-left corner
    for (int c = 0; c < 10; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        EXPECT_EQ(Pixel(170 + 32 * c, 144), border(2));  // top edge: its two halves
        EXPECT_EQ(Pixel(186 + 32 * c, 159), border(3));
        EXPECT_EQ(Pixel(170 + 32 * c, 416), border(6));  // bottom edge
        EXPECT_EQ(Pixel(186 + 32 * c, 431), border(7));
    }
    for (int r = 0; r < 8; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(Pixel(154, 160 + 32 * r), border(8));  // left edge: upper and lower half
        EXPECT_EQ(Pixel(169, 191 + 32 * r - 1), border(10));
        EXPECT_EQ(Pixel(490, 160 + 32 * r), border(9));  // right edge
        EXPECT_EQ(Pixel(505, 191 + 32 * r - 1), border(11));
    }
    // Nothing outside the frame, and the board itself inside it.
    EXPECT_EQ(Pixel(153, 144), Rgb(0, 0, 0));
    EXPECT_EQ(Pixel(154, 143), Rgb(0, 0, 0));
    EXPECT_EQ(Pixel(506, 432), Rgb(0, 0, 0));
    EXPECT_EQ(BoardCell(game, 0, 0), game.Cell(0, 0));
    EXPECT_EQ(DrawnCell(170, 160), game.Cell(0, 0));
}

TEST_F(BoardDrawTest, BoardTooLargeForItsTileSizeIsClampedToTheItemsCorner)
{
    // 30 columns and 20 rows at 32 pixels: 960 by 640, wider and taller than the item.
    std::string rows = std::string(30, '#') + "\n";
    for (int r = 1; r < 19; ++r)
        rows += "#" + std::string(28, r == 1 ? ' ' : ' ') + "#\n";
    rows += std::string(30, '#') + "\n";
    rows[31 + 2] = '@';
    rows[31 + 5] = '$';
    rows[31 + 8] = '.';
    TestGame game(rows);
    Equip(game, 32);
    Draw(game);
    int left, top;
    Origin(game, &left, &top);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    // The first cell sits at the item's corner; the frame's top and left pieces lie off the item.
    EXPECT_EQ(DrawnCell(0, 0), game.Cell(0, 0));
    EXPECT_EQ(DrawnCell(32, 32), 1 + 5);  // floor under the corner of the wall
    EXPECT_EQ(DrawnCell(96, 0), game.Cell(3, 0));
}

TEST_F(BoardDrawTest, ShadowMasksChooseTheFloorAndGoalCells)
{
    TestGame game("########\n"
                  "#$ #   #\n"
                  "#  .   #\n"
                  "# @  $.#\n"
                  "########\n");
    Equip(game, 16);
    game->View().SetShadows(true);
    Draw(game);
    struct Row {
        const char* name;
        int c, r;
        int cell;
    } rows[] = {
        {"wall above and crate left: the diagonal is not tested", 2, 1, 1 + 5},
        {"a crate only diagonally above-left", 2, 2, 1 + 2},
        {"a wall above and diagonally", 5, 1, 1 + 3},
        {"nothing around", 5, 2, 1},
        {"goal with a wall above", 3, 2, 9 + 1},
        {"goal with a crate to the left", 6, 3, 9 + 4},
        {"crate", 1, 1, 39},
        {"crate casts, itself unshaded", 5, 3, 39},
        {"wall piece: its shaped code", 3, 1, game.Cell(3, 1)},
        {"keeper over its floor cell", 2, 3, 32},
    };
    for (const Row& row : rows)
        EXPECT_EQ(BoardCell(game, row.c, row.r), row.cell) << row.name;

    game->View().SetShadows(false);
    Draw(game);
    for (int r = 0; r < game->Session().Height(); ++r)
        for (int c = 0; c < game->Session().Width(); ++c) {
            const unsigned char code = game.Cell(c, r);
            if ((code != CELL_FLOOR && code != CELL_GOAL) || (c == 2 && r == 3))
                continue;
            EXPECT_EQ(BoardCell(game, c, r), code == CELL_FLOOR ? 1 : 9)
                << "cell " << c << "," << r;
        }
}

TEST_F(BoardDrawTest, ShadowsFollowACrateThatMoved)
{
    TestGame game("#######\n"
                  "#     #\n"
                  "#@$  .#\n"
                  "#     #\n"
                  "#######\n");
    Equip(game, 16);
    Draw(game);
    EXPECT_EQ(BoardCell(game, 2, 2), 39);
    EXPECT_EQ(BoardCell(game, 3, 2), 1 + 4);  // crate to the left
    EXPECT_EQ(BoardCell(game, 3, 3), 1 + 2);  // crate diagonally
    EXPECT_EQ(BoardCell(game, 4, 3), 1);
    game->Move(1, 0);
    Draw(game);
    EXPECT_EQ(BoardCell(game, 3, 2), 39);
    EXPECT_EQ(BoardCell(game, 4, 2), 1 + 4);
    EXPECT_EQ(BoardCell(game, 3, 3), 1 + 1);  // crate above
    EXPECT_EQ(BoardCell(game, 4, 3), 1 + 2);
}

TEST_F(BoardDrawTest, KeeperCellFollowsFacingPushPoseAndFinish)
{
    TestGame game("######\n"
                  "#@$ .#\n"
                  "######\n");
    Equip(game, 16);
    // One game played on, row by row: the row's move (none when dx and dy are 0), then a frame of
    // its seconds (none when 0), which the pushing pose's timer counts down; then the state
    // reached, and the cell drawn where the keeper stands.
    struct Row {
        const char* name;
        int dx, dy;
        float seconds;
        bool finished, pose;
        int facing;
        int cell;
    } rows[] = {
        {"standing, no facing", 0, 0, 0, false, false, FACING_NONE, 32},
        {"standing, facing down: the refused move's pose run out", 0, 1, PUSH_POSE_SECONDS, false,
         false, FACING_DOWN, 35},
        {"standing, facing left", -1, 0, PUSH_POSE_SECONDS, false, false, FACING_LEFT, 36},
        {"pushing up: a refused move", 0, -1, 0, false, true, FACING_UP, 41},
        {"pushing right", 1, 0, 0, false, true, FACING_RIGHT, 42},
        {"pose timer run out below zero", 0, 0, PUSH_POSE_SECONDS + 0.01f, false, false,
         FACING_RIGHT, 34},
        {"finished while the pose runs: the solving push", 1, 0, 0, true, true, FACING_RIGHT, 40},
        {"finished, facing left", -1, 0, PUSH_POSE_SECONDS, true, false, FACING_LEFT, 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.dx != 0 || row.dy != 0)
            game->Move(row.dx, row.dy);
        if (row.seconds > 0)
            game->OnUpdate(row.seconds);
        ASSERT_EQ(game->IsLevelFinished(), row.finished);
        ASSERT_EQ(game->IsPushPoseShown(), row.pose);
        ASSERT_EQ(game->Session().Facing(), row.facing);
        Draw(game);
        EXPECT_EQ(BoardCell(game, game->Session().PlayerX(), game->Session().PlayerY()), row.cell);
    }
}

TEST_F(BoardDrawTest, AGoalUnderTheKeeperStaysInSightInTheCellsCorners)
{
    TestGame game("######\n"
                  "#@.$*#\n"
                  "######\n");
    Equip(game, 16);
    const Uint32 ring = Rgb(GOAL_MARK_RGB[0], GOAL_MARK_RGB[1], GOAL_MARK_RGB[2]);
    int left, top;
    for (bool onGoal : {false, true}) {
        SCOPED_TRACE(onGoal ? "on the goal" : "on the floor");
        if (onGoal)
            game->Move(1, 0);
        Draw(game);
        Origin(game, &left, &top);
        const int x = left + game->Session().PlayerX() * 16, y = top + 16;
        for (const auto& corner : {std::make_pair(0, 0), std::make_pair(15, 0),
                                   std::make_pair(0, 15), std::make_pair(15, 15)})
            EXPECT_EQ(Pixel(x + corner.first, y + corner.second) == ring, onGoal)
                << corner.first << "," << corner.second;
        EXPECT_NE(Pixel(x + 8, y + 8), ring) << "the keeper's figure itself is not covered";
    }
}

TEST_F(BoardDrawTest, PointerHighlightsAHeldOrGrabbableCrate)
{
    TestGame game("########\n"
                  "#$ @$ .#\n"
                  "#     .#\n"
                  "########\n");
    Equip(game, 32);
    int left, top;
    Origin(game, &left, &top);
    const Uint32 held = Rgb(120, 120, 255), grabbable = Rgb(70, 70, 200);
    auto centre = [&](int c, int r) {
        return std::make_pair(left + c * 32 + 16, top + r * 32 + 16);
    };
    auto point = [&](std::pair<int, int> at) { game->OnMouseMove(at.first, at.second, 0, 0); };
    // One game played on, row by row: the row's steps with the pointer and the game, then the
    // state they reached, and the frame drawn.
    struct Row {
        const char* name;
        std::function<void()> steps;
        std::pair<int, int> pointer;
        bool inside, armed, finished;
        int grabX, grabY;
        int frameX, frameY;  // the framed cell, or -1
        Uint32 colour;
    } rows[] = {
        {"crate next to the keeper",
         [&] {
             game.SetPointerInside(true);
             point(centre(4, 1));
         },
         centre(4, 1), true, true, false, -1, -1, 4, 1, grabbable},
        {"crate away from the keeper", [&] { point(centre(1, 1)); }, centre(1, 1), true, true,
         false, -1, -1, -1, -1, 0},
        {"floor under the pointer", [&] { point(centre(5, 2)); }, centre(5, 2), true, true, false,
         -1, -1, -1, -1, 0},
        {"pointer outside the item: it left from over the crate",
         [&] {
             point(centre(4, 1));
             game.SetPointerInside(false);
         },
         centre(4, 1), false, true, false, -1, -1, -1, -1, 0},
        {"held crate, pointer elsewhere on the board before the next frame",
         [&] {
             game.SetPointerInside(true);
             point(centre(4, 1));
             Frame(game, 0, true);
             point(centre(5, 2));
         },
         centre(5, 2), true, true, false, 4, 1, 4, 1, held},
        {"held crate, pointer off the board",
         [&] {
             point({5, 5});
             Frame(game, 0, true);
         },
         std::make_pair(5, 5), true, true, false, 4, 1, -1, -1, 0},
        {"grabbing not armed: a walk of one step down has started",
         [&] {
             Frame(game, 0, false);
             point(centre(3, 2));
             Frame(game, 0, false);
             Frame(game, 0, true);
             ASSERT_TRUE(game->Pointer().IsWalking());
             point(centre(4, 1));
         },
         centre(4, 1), true, false, false, -1, -1, -1, -1, 0},
        {"finished level: the walk done, the keeper back, the crate held and the level skipped",
         [&] {
             Frame(game, 2 * WALK_STEP_SECONDS, false);
             ASSERT_FALSE(game->Pointer().IsWalking());
             game->Move(0, -1);
             Frame(game, 0, true);
             game->SkipLevel();
         },
         centre(4, 1), true, true, true, 4, 1, -1, -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.steps();
        ASSERT_EQ(game->Pointer().PointerX(), row.pointer.first);
        ASSERT_EQ(game->Pointer().PointerY(), row.pointer.second);
        ASSERT_EQ(game->m_bMouseInside, row.inside);
        ASSERT_EQ(game->Pointer().IsGrabArmed(), row.armed);
        ASSERT_EQ(game->IsLevelFinished(), row.finished);
        ASSERT_EQ(game->Pointer().GrabX(), row.grabX);
        ASSERT_EQ(game->Pointer().GrabY(), row.grabY);
        ASSERT_EQ(game->Session().PlayerX(), 3);
        ASSERT_EQ(game->Session().PlayerY(), 1);
        Draw(game);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 8; ++c) {
                if (c == 3 && r == 1)
                    continue;  // the keeper
                const int x = left + c * 32, y = top + r * 32;
                if (c == row.frameX && r == row.frameY) {
                    EXPECT_EQ(Pixel(x, y), row.colour);
                    EXPECT_EQ(Pixel(x + 31, y + 31), row.colour);
                    EXPECT_EQ(Pixel(x + 1, y + 1), Cell(39, SPRITE_TINT));  // a one-pixel outline
                } else {
                    EXPECT_NE(BoardCell(game, c, r), -1) << "cell " << c << "," << r;
                }
            }
    }
}

TEST_F(BoardDrawTest, WalkingPathIsALineFromCentreToCentreFadingTowardsWhite)
{
    TestGame game(std::string(27, '#') + "\n#@" + std::string(23, ' ') + ".#\n#$" +
                  std::string(24, ' ') + "#\n#" + std::string(25, ' ') + "#\n" +
                  std::string(27, '#') + "\n");
    Equip(game, 16);
    int left, top;
    Origin(game, &left, &top);
    // 22 steps right, then two down; no frame has made a step yet.
    std::vector<PathStep> path(22, PathStep{1, 0});
    path.push_back(PathStep{0, 1});
    path.push_back(PathStep{0, 1});
    game->Pointer().WalkAlong(path);
    Draw(game);
    auto colour = [&](int i) {
        return Rgb(std::min(100 + 25 * i, 255), 255, std::min(60 + 10 * i, 255));
    };
    EXPECT_EQ(colour(0), Rgb(100, 255, 60));
    EXPECT_EQ(colour(3), Rgb(175, 255, 90));
    for (int i = 0; i < 22; ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        // Piece i runs from the centre of cell (1 + i, 1) to that of (2 + i, 1), two pixels thick;
        // its middle lies on the border between the two cells.
        const int x = left + (2 + i) * 16, y = top + 16 + 8;
        EXPECT_EQ(Pixel(x, y), colour(i));
        EXPECT_EQ(Pixel(x, y + 1), colour(i));
        EXPECT_NE(Pixel(x, y + 2), colour(i));
        EXPECT_NE(Pixel(x, y - 1), colour(i));
    }
    EXPECT_EQ(colour(7), Rgb(255, 255, 130));
    EXPECT_EQ(colour(20), Rgb(255, 255, 255));
    for (int i = 22; i < 24; ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        const int x = left + 23 * 16 + 8, y = top + (2 + i - 22) * 16;
        EXPECT_EQ(Pixel(x, y), colour(i));
        EXPECT_EQ(Pixel(x + 1, y), colour(i));
        EXPECT_NE(Pixel(x + 2, y), colour(i));
    }
    // Each piece reaches the centre of the cell it goes to, the last one included.
    EXPECT_EQ(Pixel(left + 23 * 16 + 8, top + 3 * 16 + 8), colour(23));
    EXPECT_NE(Pixel(left + 23 * 16 + 8, top + 3 * 16 + 9), colour(23));
    // The keeper is drawn over the start of the line.
    EXPECT_EQ(BoardCell(game, 1, 1), 32);

    // Three steps or fewer left: no line, and no hover frame either while walking.
    path.resize(3);
    game->Pointer().WalkAlong(path);
    Draw(game);
    EXPECT_EQ(BoardCell(game, 2, 1), 1 + 3);  // wall above and diagonally: whole cells, no line
    EXPECT_EQ(BoardCell(game, 3, 1), 1 + 3);
}

TEST_F(BoardDrawTest, FoundPathFramesTheHoveredCellUntilTheWalkStarts)
{
    TestGame game("#######\n"
                  "#@   .#\n"
                  "#$    #\n"
                  "#######\n");
    Equip(game, 32);
    int left, top;
    Origin(game, &left, &top);
    // A frame with the pointer over (4, 2) finds the path there.
    game.SetPointerInside(true);
    game->OnMouseMove(left + 4 * 32 + 16, top + 2 * 32 + 16, 0, 0);
    Frame(game, 0, false);
    ASSERT_EQ(Letters(game->Pointer().Path()), "rrrd");
    Draw(game);
    const int x = left + 4 * 32, y = top + 2 * 32;
    EXPECT_EQ(Pixel(x, y), Rgb(80, 255, 80));
    EXPECT_EQ(Pixel(x + 31, y + 31), Rgb(80, 255, 80));
    EXPECT_EQ(Pixel(x + 1, y + 1), Cell(1, SPRITE_TINT));

    // Over a wall there is no path: no frame.
    game->OnMouseMove(left + 6 * 32 + 16, top + 2 * 32 + 16, 0, 0);
    Frame(game, 0, false);
    ASSERT_TRUE(game->Pointer().Path().empty());
    Draw(game);
    EXPECT_EQ(BoardCell(game, 4, 2), 1);
}

TEST_F(BoardDrawTest, StatusTextIsRightAlignedAndCompletionTextCountsMoves)
{
    std::string file;
    for (int n = 1; n <= 50; ++n)
        file += std::to_string(n) + "\n#########\n#@$    .#\n#########\n~\n";
    TestGame game(LevelFileText{file});
    Equip(game, 32);
    game->StartLevel(2);
    // Four pushes, four steps back and four on: 12 moves, the crate one short of its goal.
    for (int dx : {1, -1, 1})
        for (int i = 0; i < 4; ++i)
            game->Move(dx, 0);
    ASSERT_FALSE(game->IsLevelFinished());
    ASSERT_EQ(game->GetBestMoves(), -1);
    Draw(game);
    // 33 characters, 8 pixels each, ending 8 pixels from the right edge: x = 800 - 264 - 8.
    EXPECT_EQ(ReadText(520, 583, 35),
              NO_GLYPH + std::string("Level: 3/50  Moves: 12  Pushes: 4") + NO_GLYPH);
    EXPECT_EQ(ReadText(8, 583, 1), std::string(1, NO_GLYPH));

    struct Row {
        int best;
        const char* text;
    } rows[] = {{1, "Completed (1 move)"},
                {2, "Completed (2 moves)"},
                {0, "Completed (0 moves)"},
                {25, "Completed (25 moves)"}};
    for (const Row& row : rows) {
        // The record as the level's start reads it.
        g_Settings.SetString("Haulix1.00-LevelsCompleted",
                             ("2." + std::to_string(row.best) + ".").c_str());
        game->StartLevel(2);
        ASSERT_EQ(game->GetBestMoves(), row.best);
        Draw(game);
        const std::string text = row.text;
        EXPECT_EQ(ReadText(8, 583, static_cast<int>(text.size()) + 1), text + NO_GLYPH);
    }
}

TEST_F(BoardDrawTest, ContinuePromptOnlyForAFinishedLevelNotYetAdvancing)
{
    TestGame game("#####\n"
                  "#@$.#\n"
                  "#####\n");
    Equip(game, 32);
    const std::string prompt = "SPACE or mouse click to continue";
    // One game played on, row by row: the row's step, then the state it reached.
    struct Row {
        const char* name;
        std::function<void()> step;
        bool finished, advance, shown;
    } rows[] = {
        {"solved, waiting", [&] { game->Move(1, 0); }, true, false, true},
        {"advancing (SPACE, click or key M)", [&] { game->AdvanceLevel(); }, true, true, false},
        {"in play: the next frame started the next level", [&] { game->OnUpdate(0); }, false, false,
         false},
    };
    for (const Row& row : rows) {
        row.step();
        ASSERT_EQ(game->IsLevelFinished(), row.finished) << row.name;
        ASSERT_EQ(game->IsAdvancing(), row.advance) << row.name;
        Draw(game);
        // Centred over the board area: 660 / 2 - 256 / 2 = 202, 600 - 13 - 24 = 563.
        EXPECT_EQ(ReadText(194, 563, 34),
                  row.shown ? NO_GLYPH + prompt + NO_GLYPH : std::string(34, NO_GLYPH))
            << row.name;
    }
}

TEST_F(BoardDrawTest, PanelHelpAndStatusBar)
{
    TestGame game("#####\n"
                  "#@$.#\n"
                  "#####\n");
    Equip(game, 32);
    game->View().AdoptPanelImage(SolidPicture(140, 600, 200, 30, 30));
    Draw(game);
    EXPECT_EQ(Pixel(659, 10), Rgb(0, 0, 0));
    EXPECT_EQ(Pixel(660, 10), Rgb(60, 60, 60));  // the separator over the picture's first column
    EXPECT_EQ(Pixel(661, 10), Rgb(200, 30, 30));
    EXPECT_EQ(Pixel(799, 300), Rgb(200, 30, 30));
    // The key list from the top of the box's inside, 8 pixels from the panel's edge, in the bold
    // font: every line of the key table fits at 600 pixels.
    const std::vector<PanelLine> lines = LayOutPanelKeys(600, 13, 8);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().m_nY, PANEL_BOX_TOP + PANEL_BOX_RIM + PANEL_BOX_PADDING);
    for (const PanelLine& line : lines) {
        EXPECT_FALSE(line.m_bSmall) << line.m_Text;
        EXPECT_EQ(line.m_nX, 8) << line.m_Text;
        const int length = static_cast<int>(line.m_Text.size());
        EXPECT_EQ(ReadText(660 + line.m_nX, line.m_nY, length + 1),
                  line.m_Text + std::string(1, NO_GLYPH));
        EXPECT_EQ(Pixel(660 + line.m_nX - 1, line.m_nY), Rgb(200, 30, 30)) << line.m_Text;
    }
    // The status bar across the whole width, under the panel too.
    for (int x : {0, 400, 799}) {
        EXPECT_EQ(Pixel(x, 576), x < 660 ? Rgb(0, 0, 0) : Rgb(200, 30, 30));
        EXPECT_EQ(Pixel(x, 577), Rgb(182, 182, 182));
        EXPECT_EQ(Pixel(x, 578), Rgb(162, 162, 162));
        EXPECT_EQ(Pixel(x, 579), Rgb(110, 110, 110));
        EXPECT_EQ(Pixel(x, 599), Rgb(110, 110, 110));
    }
}

// The shipped panel picture at item heights from the smallest window's up: the key list holds
// every panel line of the key table, in its order, and no pixel of its text lies outside the
// picture's box (text pixels: those that change when the list is drawn without fonts).
// In the small font, whose glyphs fill their 8 rows, the lines keep a blank row between them
// wherever the box holds them all so: from the smallest window (540 high) up.
TEST(PanelLayout, SmallFontLinesDoNotTouchWhereTheBoxHasRoom)
{
    for (int height : {540, 560, 574}) {
        const std::vector<PanelLine> lines = LayOutPanelKeys(height, 13, 8);
        ASSERT_FALSE(lines.empty());
        ASSERT_TRUE(lines.front().m_bSmall) << height;
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_GE(lines[i].m_nY - lines[i - 1].m_nY, 9) << height << ": " << lines[i].m_Text;
    }
}

TEST_F(BoardDrawTest, PanelListsEveryKeyInsideTheBoxAtEveryHeight)
{
    std::vector<std::string> table;
    for (const KeyTableRow& row : KEY_TABLE)
        for (size_t start = 0, end; row.m_pPanel && start <= strlen(row.m_pPanel); start = end + 1) {
            const std::string panel = row.m_pPanel;
            end = std::min(panel.find('\n', start), panel.size());
            table.push_back(panel.substr(start, end - start));
        }
    g_pDesktop->m_pFont = new CmzFont;
    g_pDesktop->m_pFont->Load("data/font.bmp", 8, 8);
    ASSERT_NE(g_pDesktop->m_pFont->m_pSurface, nullptr);
    TestGame game("#####\n"
                  "#@$.#\n"
                  "#####\n");
    Equip(game, 32);
    SDL_Surface* picture = LoadDisplayPicture(
        (std::string(HAULIX_SOURCE_DIR) + "/data/haulix/themes/default/haulix.bmp").c_str(),
        PICTURE_OPAQUE, false);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->h, PANEL_PICTURE_HEIGHT);
    game->View().AdoptPanelImage(picture);
    for (int height : {480, 540, 600, 768, 1080, 1600}) {
        SCOPED_TRACE(height);
        game->SetRect(0, 0, 800, height);
        SDL_Surface* surface = SDL_CreateRGBSurface(
            SDL_SWSURFACE, 800, height, 32, m_pScreen->format->Rmask, m_pScreen->format->Gmask,
            m_pScreen->format->Bmask, 0);
        std::vector<Uint32> frames[2];
        CmzFont* fonts[2] = {g_pDesktop->m_pFont, g_pDesktop->m_pBoldFont};
        for (int bare = 1; bare >= 0; --bare) {  // the surface keeps the frame with text
            g_pDesktop->m_pFont = bare ? nullptr : fonts[0];
            g_pDesktop->m_pBoldFont = bare ? nullptr : fonts[1];
            SDL_FillRect(surface, nullptr, 0);
            game->OnDraw(surface, 0, 0);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < 800; ++x)
                    frames[bare].push_back(ReadPixel(surface, x, y));
        }
        g_pDesktop->m_pFont = fonts[0];
        g_pDesktop->m_pBoldFont = fonts[1];

        // The box's inside: within its rim, from its top to 28 pixels above the item's bottom.
        const int left = 660 + PANEL_BOX_LEFT + PANEL_BOX_RIM;
        const int right = 660 + PANEL_BOX_LEFT + PANEL_BOX_WIDTH - PANEL_BOX_RIM;
        const int top = PANEL_BOX_TOP + PANEL_BOX_RIM;
        const int bottom = height - (PANEL_PICTURE_HEIGHT - PANEL_BOX_BOTTOM) - PANEL_BOX_RIM;
        int outside = 0, inside = 0;
        for (int y = 0; y < height - STATUS_BAR_HEIGHT; ++y)
            for (int x = 660; x < 800; ++x) {
                const size_t i = static_cast<size_t>(y) * 800 + x;
                if (frames[0][i] == frames[1][i])
                    continue;
                const bool in = x >= left && x < right && y >= top && y < bottom;
                (in ? inside : outside)++;
                if (!in && outside == 1)
                    ADD_FAILURE() << "text at (" << x << ", " << y << ")";
            }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 0);

        // The lines as they read down the column, each once, in either font.
        std::vector<std::string> shown;
        std::string previous;
        for (int y = top; y < bottom; ++y) {
            std::string text;
            for (int x = 668; x < right; x += 8) {
                Uint8 r, g, b;
                SDL_GetRGB(ReadPixel(surface, x, y), surface->format, &r, &g, &b);
                if (g != 255 - r || (b != BOLD_FONT_TINT && b != FONT_TINT))
                    break;
                text += static_cast<char>(r);
            }
            if (!text.empty() && text != previous)
                shown.push_back(text);
            previous = text;
        }
        EXPECT_EQ(shown, table);
        SDL_FreeSurface(surface);
    }
}

TEST_F(BoardDrawTest, WithoutLevelsPanelBarAndTheLineThatSaysWhy)
{
    // The line stands centred in the board's area, (600 - 23 - 13) / 2 = 282 from the top, away
    // from the top-left corner where the cursor starts; no board and no counts.
    struct Case {
        const char* name;
        const char* file;  // null: no level file
        std::string line;
    } cases[] = {
        {"NoFile", nullptr, "No levels: data/haulix/levels/default.txt cannot be read"},
        {"EmptyFile", "", "No levels: data/haulix/levels/default.txt holds no level"},
        {"NoBlockKept", "1\n#@$$.#\n~\n",
         "No levels: data/haulix/levels/default.txt holds no level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file) {
            MakeDirs("data/haulix/levels");
            WriteFile("data/haulix/levels/default.txt", c.file);
        } else {
            unlink("data/haulix/levels/default.txt");
        }
        TestGame game(LevelFileText{""});
        Equip(game, 32);
        game->View().UseTileSet(nullptr);  // as after creation: no level, so no size chosen
        EXPECT_FALSE(game->LoadLevels("data/haulix/levels/default.txt"));
        Draw(game);
        const int left = (660 - 8 * static_cast<int>(c.line.size())) / 2;
        EXPECT_EQ(ReadText(left, 282, static_cast<int>(c.line.size()) + 1),
                  c.line + std::string(1, NO_GLYPH));
        EXPECT_EQ(CountLit(0, 0, 660, 280), 0);
        EXPECT_EQ(CountLit(0, 296, 660, 281), 0);
        EXPECT_EQ(Pixel(660, 0), Rgb(60, 60, 60));
        const PanelLine first = LayOutPanelKeys(600, 13, 8).front();
        EXPECT_EQ(ReadText(660 + first.m_nX, first.m_nY, static_cast<int>(first.m_Text.size())),
                  first.m_Text);
        int glyphs = 0;
        for (int x = 0; x < 800; ++x)
            glyphs += ReadText(x, 583, 1) != std::string(1, NO_GLYPH);
        EXPECT_EQ(glyphs, 0);
    }
}

TEST_F(BoardDrawTest, LevelWithoutStartSquareDrawsNoKeeper)
{
    TestGame game("######\n"
                  "# $ .#\n"
                  "######\n");
    Equip(game, 16);
    ASSERT_EQ(game->Session().PlayerX(), -1);
    Draw(game);
    // A keeper at (-1, -1) would cover the tile above and left of the board: the frame's corner
    // piece and the black beyond it.
    int left, top;
    Origin(game, &left, &top);
    EXPECT_EQ(CountLit(left - 16, top - 16, 16, 8), 0);
    EXPECT_EQ(CountLit(left - 16, top - 8, 8, 8), 0);
    EXPECT_EQ(Pixel(left - 8, top - 8), Cell(0, BORDER_TINT));
    EXPECT_EQ(BoardCell(game, 1, 1), game->View().Shadows() ? 1 + 1 + 4 : 1) << "floor, no keeper";
}

TEST_F(BoardDrawTest, AboutScreenDrawsOnlyItsPictureCentred)
{
    TestGame game(ROOM_10_BY_8);
    Equip(game, 32);
    game->View().AdoptAboutImage(SolidPicture(320, 240, 20, 200, 40));
    Draw(game);
    EXPECT_EQ(Pixel(240, 180), Rgb(20, 200, 40));
    EXPECT_EQ(Pixel(559, 419), Rgb(20, 200, 40));
    EXPECT_EQ(CountLit(0, 0, 800, 600), 320 * 240);

    // A larger picture keeps its corner at (240, 180).
    game->View().AdoptAboutImage(SolidPicture(400, 300, 20, 200, 40));
    Draw(game);
    EXPECT_EQ(Pixel(240, 180), Rgb(20, 200, 40));
    EXPECT_EQ(Pixel(639, 479), Rgb(20, 200, 40));
    EXPECT_EQ(Pixel(239, 180), Rgb(0, 0, 0));

    // Closed: the board again.
    game->ShowAbout(false);
    EXPECT_FALSE(game->View().IsAboutShown());
    Draw(game);
    EXPECT_EQ(BoardCell(game, 0, 0), game.Cell(0, 0));
}

TEST_F(BoardDrawTest, WithoutTileSetOnlyTheErrorMessageIsDrawn)
{
    TestGame game(ROOM_10_BY_8);
    ASSERT_EQ(game->View().GetTileSet(), nullptr);
    Draw(game);
    EXPECT_EQ(ReadText(0, 0, 18), "ERROR: NO TILESET" + std::string(1, NO_GLYPH));
    // Every glyph cell but its transparent corner pixel, and nothing else.
    EXPECT_EQ(CountLit(0, 0, 800, 600), 17 * (8 * 13 - 1));
}

// The bitmap font and the drawing primitives, drawn on a real display and read back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "toolkit/Draw.h"
#include "toolkit/Font.h"
#include "support/SdlFixture.h"
#include "support/TestSupport.h"

namespace {

// Passed to every sheet builder and to Cell, so the colours the tests expect match the sheets they
// draw.
const Uint8 TINT = 60;

class DrawTest : public SdlFixture {
protected:
    void SetUp() override
    {
        SdlFixture::SetUp();
        // The screen is cleared to black only after a successful base set-up. The lit counts in
        // every test assume an all-black start.
        if (!HasFatalFailure())
            SDL_FillRect(m_pScreen, nullptr, Rgb(0, 0, 0));
    }
};

class FontTest : public DrawTest {
protected:
    // A font over a sheet of 16 cells a row with the given number of rows.
    void LoadSheet(int rows, int cellWidth = 8, int cellHeight = 8)
    {
        // The sheet is written and loaded by the same relative name. A fatal assertion here
        // returns only from this helper, not from the calling test.
        ASSERT_TRUE(SaveCellSheet("sheet.bmp", 16, rows, cellWidth, cellHeight, TINT));
        m_Font.Load("sheet.bmp", cellWidth, cellHeight);
        ASSERT_NE(m_Font.m_pSurface, nullptr);
    }
    void TearDown() override
    {
        // The font's surface is released before the base fixture's tear-down runs.
        m_Font.Free();
        DrawTest::TearDown();
    }

    TempDir m_Dir;
    CmzFont m_Font;
};

// 'A' and 'B' are bytes 65 and 66, so with 8-pixel cells 'A' covers x 10 to 17 and 'B' starts at
// 18. Pixel (17, 27) is the last pixel of the 'A' cell and stays black. The expected lit count is
// 63 per glyph, one of each cell's 64 pixels being the transparent one.
TEST_F(FontTest, DrawsEachByteFromItsCellOneCellApart)
{
    LoadSheet(16);
    EXPECT_EQ(m_Font.DrawText(m_pScreen, 10, 20, "AB"), 0);

    EXPECT_EQ(Pixel(10, 20), Cell(65, TINT));
    EXPECT_EQ(Pixel(16, 27), Cell(65, TINT));
    EXPECT_EQ(Pixel(17, 27), Rgb(0, 0, 0)) << "magenta is transparent";
    EXPECT_EQ(Pixel(18, 20), Cell(66, TINT));
    EXPECT_EQ(Pixel(25, 26), Cell(66, TINT));
    EXPECT_EQ(CountLit(0, 0, 60, 60), 2 * 63);
}

// Control bytes and bytes above 127 are drawn like any other glyph. Byte 0xC8 must pick cell 200,
// so the byte is read as unsigned. The screen is cleared on each pass so every case counts only
// its own glyph.
TEST_F(FontTest, EveryByteValueIsAGlyph)
{
    LoadSheet(16);
    struct Case {
        const char* name;
        const char* text;
        int cell;
    } cases[] = {
        {"line feed", "\n", 10},       {"tab", "\t", 9},
        {"delete", "\x7F", 127},       {"high byte counts unsigned", "\xC8", 200},
        {"highest byte", "\xFF", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_FillRect(m_pScreen, nullptr, Rgb(0, 0, 0));
        EXPECT_EQ(m_Font.DrawText(m_pScreen, 40, 40, c.text), 0);
        EXPECT_EQ(Pixel(40, 40), Cell(c.cell, TINT));
        EXPECT_EQ(CountLit(30, 30, 30, 30), 63);
    }
}

TEST_F(FontTest, EmptyTextDrawsNothing)
{
    LoadSheet(16);
    EXPECT_EQ(m_Font.DrawText(m_pScreen, 10, 10, ""), 0);
    EXPECT_EQ(m_Font.GetTextWidth(""), 0);
    EXPECT_EQ(CountLit(0, 0, 40, 40), 0);
}

// Four rows of 16 give cells 0 to 63, so 'A' (65) has no cell. It is still given its 8 pixels,
// which puts byte 6 at 100 + 2 * 8 = 116.
TEST_F(FontTest, ByteBelowTheSheetIsSkippedButStillAdvances)
{
    LoadSheet(4);  // cells 0 to 63
    EXPECT_EQ(m_Font.DrawText(m_pScreen, 100, 100,
                              "\x05"
                              "A"
                              "\x06"),
              0);
    EXPECT_EQ(Pixel(100, 100), Cell(5, TINT));
    EXPECT_EQ(CountLit(108, 100, 8, 8), 0);
    EXPECT_EQ(Pixel(116, 100), Cell(6, TINT));
}

// The screen is 800 by 600. At x = 790, 'A' fills 790 to 797 and 'B' only 798 to 799, so 'C' at
// 806 is fully off the screen. At x = -4, only columns 4 to 7 of 'A' show, and 'B' covers 4 to 11.
// At y = 596, rows 596 to 599 remain.
TEST_F(FontTest, TextIsCutAtTheScreenEdges)
{
    LoadSheet(16);
    EXPECT_EQ(m_Font.DrawText(m_pScreen, 790, 300, "ABC"), 0);
    EXPECT_EQ(Pixel(790, 300), Cell('A', TINT));
    EXPECT_EQ(Pixel(797, 300), Cell('A', TINT));
    EXPECT_EQ(Pixel(798, 300), Cell('B', TINT));
    EXPECT_EQ(Pixel(799, 300), Cell('B', TINT));
    EXPECT_EQ(CountLit(0, 300, 790, 8), 0) << "nothing wraps round";

    EXPECT_EQ(m_Font.DrawText(m_pScreen, -4, 400, "AB"), 0);
    EXPECT_EQ(Pixel(0, 400), Cell('A', TINT));
    EXPECT_EQ(Pixel(3, 400), Cell('A', TINT));
    EXPECT_EQ(Pixel(4, 400), Cell('B', TINT));
    EXPECT_EQ(Pixel(12, 400), Rgb(0, 0, 0));

    EXPECT_EQ(m_Font.DrawText(m_pScreen, 0, 596, "C"), 0);
    EXPECT_EQ(Pixel(0, 599), Cell('C', TINT));
}

// The saved sheet has 8 by 13 cells, yet loading it as 8 by 8 still reports height 8. Width and
// height come from the sizes passed to Load, not from the sheet, and "AB" measures 2 * 8 = 16 even
// with no surface.
TEST_F(FontTest, MeasuresWithTheCellSizeEvenWhenTheSheetIsMissing)
{
    struct Case {
        const char* name;
        bool sheet;
        int cellHeight;
    } cases[] = {
        {"8 by 8 loaded", true, 8},
        {"8 by 13 loaded", true, 13},
        {"8 by 8 missing", false, 8},
        {"8 by 13 missing", false, 13},
    };
    ASSERT_TRUE(SaveCellSheet("sheet.bmp", 16, 16, 8, 13, TINT));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CmzFont font;
        font.Load(c.sheet ? "sheet.bmp" : "missing.bmp", 8, c.cellHeight);
        EXPECT_EQ(font.m_pSurface != nullptr, c.sheet);
        EXPECT_EQ(font.GetTextWidth("AB"), 16);
        EXPECT_EQ(font.GetHeight(), c.cellHeight);
    }
}

TEST_F(FontTest, LoadingAMissingFileAfterAGoodOneEmptiesTheFont)
{
    LoadSheet(16);
    // A failed load drops the earlier surface but keeps the newly given cell size.
    m_Font.Load("missing.bmp", 8, 13);
    EXPECT_EQ(m_Font.m_pSurface, nullptr);
    EXPECT_EQ(m_Font.GetHeight(), 13);
    EXPECT_EQ(m_Font.DrawText(m_pScreen, 10, 10, "A"), -1);
    EXPECT_EQ(CountLit(0, 0, 40, 40), 0);
}

TEST_F(FontTest, LoadingANonBitmapFileLeavesTheFontEmpty)
{
    // The length 13 is passed so the embedded zero bytes stay in the string. The content starts
    // with the bitmap signature but is not a valid bitmap.
    WriteFile("junk.bmp", std::string("BM\x10\0\0\0garbage", 13));
    m_Font.Load("junk.bmp", 8, 8);
    EXPECT_EQ(m_Font.m_pSurface, nullptr);
    EXPECT_EQ(m_Font.DrawText(m_pScreen, 10, 10, "A"), -1);
}

TEST_F(FontTest, NothingDrawnWithoutDestinationSheetOrCellSize)
{
    LoadSheet(16);
    struct Case {
        const char* name;
        bool destination;
        int cellWidth;
        int cellHeight;
    } cases[] = {
        {"no destination", false, 8, 8},       {"cell width 0", true, 0, 8},
        {"cell height 0", true, 8, 0},         {"negative cell width", true, -8, 8},
        {"negative cell height", true, 8, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cell size is changed directly on the loaded font. The surface stays valid, so only
        // the size or the missing destination causes the -1.
        m_Font.m_nCellWidth = c.cellWidth;
        m_Font.m_nCellHeight = c.cellHeight;
        EXPECT_EQ(m_Font.DrawText(c.destination ? m_pScreen : nullptr, 10, 10, "AB"), -1);
        EXPECT_EQ(CountLit(0, 0, 60, 60), 0);
    }
    // A font that was never loaded also refuses to draw.
    CmzFont empty;
    EXPECT_EQ(empty.DrawText(m_pScreen, 10, 10, "AB"), -1);
}

TEST_F(FontTest, FreeEmptiesTheFontAndResetsTheCellSize)
{
    LoadSheet(16);
    m_Font.Free();
    EXPECT_EQ(m_Font.m_pSurface, nullptr);
    EXPECT_EQ(m_Font.m_nCellWidth, 0);
    EXPECT_EQ(m_Font.GetHeight(), 0);
}

TEST_F(DrawTest, DrawImagePlacesTheTopLeftCornerAndRefusesNullSurfaces)
{
    // One cell of 3 by 2 pixels. The test expects its last pixel to be magenta.
    SDL_Surface* image = MakeCellSheet(1, 1, 3, 2, TINT);
    EXPECT_EQ(DrawImage(m_pScreen, nullptr, 5, 7), -1);
    EXPECT_EQ(DrawImage(nullptr, image, 5, 7), -1);
    EXPECT_EQ(CountLit(0, 0, 800, 600), 0);

    EXPECT_EQ(DrawImage(m_pScreen, image, 5, 7), 0);
    EXPECT_EQ(Pixel(5, 7), Cell(0, TINT));
    EXPECT_EQ(Pixel(6, 8), Cell(0, TINT));
    // DrawImage applies no colour key, so the magenta pixel is copied and counts among the 6 lit
    // pixels.
    EXPECT_EQ(Pixel(7, 8), Rgb(255, 0, 255)) << "no colour key on a plain image";
    EXPECT_EQ(CountLit(0, 0, 20, 20), 6);

    // At (-2, -1) only the image's last pixel, the magenta one at (2, 1), lands on the screen at
    // (0, 0).
    EXPECT_EQ(DrawImage(m_pScreen, image, -2, -1), 0);
    EXPECT_EQ(Pixel(0, 0), Rgb(255, 0, 255));
    EXPECT_EQ(CountLit(0, 0, 3, 3), 1);
    SDL_FreeSurface(image);
}

TEST_F(DrawTest, DrawImagePartCopiesTheSourceRectangle)
{
    SDL_Surface* sheet = MakeCellSheet(4, 2, 8, 8, TINT);
    EXPECT_EQ(DrawImagePart(m_pScreen, nullptr, 0, 0, 0, 0, 8, 8), -1);
    EXPECT_EQ(DrawImagePart(nullptr, sheet, 0, 0, 0, 0, 8, 8), -1);
    // Source (16, 8) is column 2, row 1 of a 4-column sheet, which is cell 1 * 4 + 2 = 6. An 8 by
    // 4 part leaves out the cell's transparent bottom-right pixel, so all 32 pixels are lit.
    EXPECT_EQ(DrawImagePart(m_pScreen, sheet, 30, 40, 16, 8, 8, 4), 0);
    EXPECT_EQ(Pixel(30, 40), Cell(6, TINT));
    EXPECT_EQ(Pixel(37, 43), Cell(6, TINT));
    EXPECT_EQ(CountLit(20, 30, 30, 30), 32);
    SDL_FreeSurface(sheet);
}

// For index 17 with 5 cells a row: 17 / 5 = row 3 and 17 % 5 = column 2, giving source (64, 96).
// The "- 1" in the lit counts is the colour-keyed corner pixel. For x = -4, 28 columns show. For y
// = -31, only the cell's last row shows, 32 - 1 = 31 pixels. With extraWidth 4 the sheet is 20
// wide, which is 2 whole cells a row, so index 3 is row 1, column 1. Index 20 lies past the 4 rows
// of 5 and draws nothing, yet still returns 0.
TEST_F(DrawTest, DrawCellNumbersCellsInReadingOrderAndSkipsOnlyPastTheFarEdges)
{
    struct Case {
        const char* name;
        int columns, rows, cellSize;  // sheet of equal square cells
        int extraWidth;               // unused pixels right of the last whole cell
        int index, x, y;
        int drawnCell;  // the cell whose colour lands at (max(x,0), max(y,0)); -1: none
        int litPixels;  // pixels lit on the whole screen
    } cases[] = {
        {"index 17, five 32-pixel cells a row: source (64, 96)", 5, 4, 32, 0, 17, 100, 100, 17,
         32 * 32 - 1},
        {"pixels right of the last whole cell are no cell", 2, 3, 8, 4, 3, 10, 10, 3, 63},
        {"row below the sheet", 5, 4, 32, 0, 20, 100, 100, -1, 0},
        {"x at the destination width", 5, 4, 32, 0, 1, 800, 100, -1, 0},
        {"y at the destination height", 5, 4, 32, 0, 1, 100, 600, -1, 0},
        {"x = -4 draws the visible part", 5, 4, 32, 0, 2, -4, 100, 2, 28 * 32 - 1},
        {"y = -31 draws the last row", 5, 4, 32, 0, 2, 10, -31, 2, 31},
        {"last pixels at the far corner", 5, 4, 32, 0, 0, 799, 599, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_FillRect(m_pScreen, nullptr, Rgb(0, 0, 0));
        SDL_Surface* cells = MakeCellSheet(c.columns, c.rows, c.cellSize, c.cellSize, TINT);
        // The cells are copied onto a wider 32-bit sheet filled with dark grey, so any wrongly
        // drawn spare column would count as lit. Magenta is then made the colour key.
        SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, cells->w + c.extraWidth, cells->h,
                                                  32, 0xFF0000, 0xFF00, 0xFF, 0);
        SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 9, 9, 9));
        SDL_BlitSurface(cells, nullptr, sheet, nullptr);
        SDL_SetColorKey(sheet, SDL_SRCCOLORKEY, SDL_MapRGB(sheet->format, 255, 0, 255));

        EXPECT_EQ(DrawCell(c.index, m_pScreen, sheet, c.x, c.y, c.cellSize, c.cellSize), 0);
        if (c.drawnCell >= 0) {
            EXPECT_EQ(Pixel(c.x < 0 ? 0 : c.x, c.y < 0 ? 0 : c.y), Cell(c.drawnCell, TINT));
        }
        EXPECT_EQ(CountLit(0, 0, 800, 600), c.litPixels);
        SDL_FreeSurface(sheet);
        SDL_FreeSurface(cells);
    }
}

// A null destination or sheet returns -1. Unusable cell sizes return 0 but draw nothing. A
// 16-pixel-wide sheet holds no 17-pixel cell.
TEST_F(DrawTest, DrawCellWithoutUsableCellsDrawsNothing)
{
    SDL_Surface* sheet = MakeCellSheet(2, 2, 8, 8, TINT);
    struct Case {
        const char* name;
        bool destination;
        bool hasSheet;
        int cellWidth, cellHeight;
        int result;
    } cases[] = {
        {"no destination", false, true, 8, 8, -1},
        {"no sheet", true, false, 8, 8, -1},
        {"sheet narrower than one cell", true, true, 17, 8, 0},
        {"cell width 0", true, true, 0, 8, 0},
        {"cell height 0", true, true, 8, 0, 0},
        {"negative cell width", true, true, -8, 8, 0},
        {"negative cell height", true, true, 8, -8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawCell(1, c.destination ? m_pScreen : nullptr, c.hasSheet ? sheet : nullptr, 10,
                           10, c.cellWidth, c.cellHeight),
                  c.result);
        EXPECT_EQ(CountLit(0, 0, 800, 600), 0);
    }
    SDL_FreeSurface(sheet);
}

// 10 by 5 lights two full rows of 10 plus two side columns of 3 each, 26 pixels, all inside x 100
// to 109 and y 100 to 104. Width 0 gives two 6-high columns, at x and x - 1, for 12. At (795,
// 595), only the top row (5 pixels) and the left column (4 more) are on screen, 9 in all.
TEST_F(DrawTest, DrawFrameOutlinesTheInsideOfTheRectangle)
{
    struct Case {
        const char* name;
        int x, y, width, height;
        int lit;
        std::vector<std::pair<int, int>> on;
        std::vector<std::pair<int, int>> off;
    } cases[] = {
        {"10 by 5",
         100,
         100,
         10,
         5,
         26,
         {{100, 100}, {109, 100}, {100, 104}, {109, 104}, {104, 100}, {100, 102}},
         {{101, 101}, {108, 103}, {110, 100}, {100, 105}, {99, 100}}},
        {"1 by 1 is one pixel", 50, 60, 1, 1, 1, {{50, 60}}, {{51, 60}, {50, 61}, {49, 60}}},
        {"width 0: columns at x and x - 1",
         200,
         200,
         0,
         6,
         12,
         {{200, 200}, {199, 200}, {200, 205}, {199, 205}},
         {{201, 200}, {200, 206}, {200, 199}}},
        {"2 by 2 is all border", 300, 300, 2, 2, 4, {{300, 300}, {301, 301}}, {}},
        {"cut at the screen edge",
         795,
         595,
         10,
         10,
         9,
         {{795, 595}, {799, 595}, {795, 599}},
         {{796, 596}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_FillRect(m_pScreen, nullptr, Rgb(0, 0, 0));
        DrawFrame(m_pScreen, c.x, c.y, c.width, c.height, Rgb(255, 255, 255));
        EXPECT_EQ(CountLit(0, 0, 800, 600), c.lit);
        for (auto [px, py] : c.on)
            EXPECT_EQ(Pixel(px, py), Rgb(255, 255, 255)) << px << "," << py;
        for (auto [px, py] : c.off)
            EXPECT_EQ(Pixel(px, py), Rgb(0, 0, 0)) << px << "," << py;
    }
}

TEST_F(DrawTest, FillBoxFillsExactlyTheRectangle)
{
    FillBox(m_pScreen, 5, 6, 3, 2, Rgb(1, 2, 3));
    EXPECT_EQ(CountLit(0, 0, 800, 600), 6);
    EXPECT_EQ(Pixel(5, 6), Rgb(1, 2, 3));
    EXPECT_EQ(Pixel(7, 7), Rgb(1, 2, 3));
    // The box spans -5 to 1 on each axis, so only the 2 by 2 corner from 0 to 1 is filled.
    FillBox(m_pScreen, -5, -5, 7, 7, Rgb(1, 2, 3));
    EXPECT_EQ(CountLit(0, 0, 3, 3), 4);
}

}  // namespace

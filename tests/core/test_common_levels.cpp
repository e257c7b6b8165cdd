// The common text format: telling it from the game's own, boards, titles, the keeper on a goal,
// the outside of a level read as wall, and what is left out.
#include "core/Cells.h"
#include "core/CommonLevels.h"
#include "core/Level.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every drop as "ordinal:reason:title".
class DropLog : public CLevelReadObserver {
public:
    // Records each drop in the order the reader reports it, with the title the dropped level
    // carries; the three unnamed ints are not checked here.
    void OnLevelDropped(int ordinal, int, const CLevel& level, ELevelDrop reason, int, int) override
    {
        // The reason goes in as its enum number, so the expected strings below are built with
        // std::to_string of the same constants rather than spelled out.
        m_Drops.push_back(std::to_string(ordinal) + ":" + std::to_string(reason) + ":" +
                          level.m_Title);
    }
    // One entry per dropped level, e.g. "2:<reason>:Uneven" for the third board of a file.
    std::vector<std::string> m_Drops;
};

// A kept level's rows as letters: "#" wall, " " floor, "." goal, "$" crate, "*" crate on goal,
// with "@" or "+" at the start square.
std::string Rows(const CLevel& level)
{
    std::string out;
    for (size_t y = 0; y < level.m_Rows.size(); ++y) {
        // Each row is read up to its terminating zero byte, so rows of one level may differ in
        // length and each comes out as long as the reader made it; nothing is padded here.
        for (size_t x = 0; level.m_Rows[y][x]; ++x) {
            const unsigned char c = static_cast<unsigned char>(level.m_Rows[y][x]);
            // The keeper is no cell value of its own: it is drawn from the level's start position,
            // as "+" when that square is a goal and "@" otherwise. Any cell value not listed below
            // becomes "?", so an unexpected value fails the comparison visibly.
            const bool start = int(x) == level.m_nStartX && int(y) == level.m_nStartY;
            if (start)
                out += c == CELL_GOAL ? '+' : '@';
            else if (c == CELL_WALL)
                out += '#';
            else if (c == CELL_GOAL)
                out += '.';
            else if (c == CELL_CRATE)
                out += '$';
            else if (c == CELL_CRATE_ON_GOAL)
                out += '*';
            else if (c == CELL_FLOOR)
                out += ' ';
            else
                out += '?';
        }
        // Every row ends with a newline, the last one included, so a three-row level gives three
        // newlines.
        out += '\n';
    }
    return out;
}

}  // namespace

// As the cases show, game format is told by the first non-blank line being a number, with a sign
// only if it touches the digits, and by some line starting with "~". Text with no lines, or only
// blank ones, also counts as game format, and "\r" alone ends a line as "\n" does.
TEST(CommonLevels, FormatIsToldByContent)
{
    struct Case {
        const char* name;
        const char* text;
        bool game;
    } cases[] = {
        {"GameFormat", "1 First\n#####\n#@$.#\n#####\n~\n", true},
        {"GameFormatAfterBlankLines", "\n\n 7\n#@$.#\n~\n", true},
        {"CommonFormat", "#####\n#@$.#\n#####\n", false},
        {"NumberedCommonFormat", "1\n\n#####\n#@$.#\n#####\n", false},
        {"CommentFirst", "; 1\n#####\n#@$.#\n#####\n~\n", false},
        {"Empty", "", true},
        {"BlankLinesWithCarriageReturnsAndASign", " \t\r\n\r\n\t-3\r\n#@$.#\r\n~\r\n", true},
        {"SignWithoutItsNumber", "- 3\n#@$.#\n~\n", false},
        {"NoLineStartsWithTheTilde", "1\n#@$.#\n ~\n", false},
        {"OnlyBlankLines", " \n\t\r\n", true},
        {"GameFormatWithCarriageReturnsAlone", "1 First\r#####\r#@$.#\r#####\r~\r", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is checked on its own, and SCOPED_TRACE above puts its name in any failure.
        EXPECT_EQ(IsGameLevelFormat(c.text), c.game);
    }
}

TEST(CommonLevels, BoardsTitlesAndTheSetTitle)
{
    // The text holds a header paragraph naming the set and three boards titled three ways, among
    // traps. The "1" before the first board loses to the "Title:" line after it, and the
    // "Solution" section titles nothing. The "Title:" inside the Comment:/Comment-End: block is
    // ignored.
    const std::string text = "Set: Warehouse Tales\n"
                             "Author: Someone\n"
                             "\n"
                             "1\n"
                             "\n"
                             "#####\n"
                             "#@$.#\n"
                             "#####\n"
                             "Title: Short Hall\n"
                             "Author: Someone\n"
                             "\n"
                             "Solution\n"
                             "RR\n"
                             "\n"
                             "; The Second\n"
                             "#####\n"
                             "#+$ #\n"
                             "#####\n"
                             "Comment:\n"
                             "Title: not a title\n"
                             "Comment-End:\n"
                             "\n"
                             "12\n"
                             "#####\r\n"
                             "#@*_#\r\n"
                             "#####\r\n";
    std::string setTitle;
    std::unique_ptr<CLevelList> list(ReadCommonLevels(text, nullptr, &setTitle));
    // Only the "Set:" value of the header paragraph becomes the set title; its "Author:" line
    // leaves no trace there.
    EXPECT_EQ(setTitle, "Warehouse Tales");
    ASSERT_EQ(list->m_Levels.size(), 3u);
    EXPECT_EQ(list->m_Levels[0]->m_Title, "Short Hall");
    EXPECT_EQ(list->m_Levels[1]->m_Title, "The Second");
    EXPECT_EQ(list->m_Levels[2]->m_Title, "12");
    // The second board has "+" where the keeper starts, so the keeper stands on a goal and reads
    // back as "+" through the start position.
    EXPECT_EQ(Rows(*list->m_Levels[1]), "#####\n#+$ #\n#####\n");
    // The third board's "_" reads as floor and its lines end in "\r\n"; the "*" is a crate on a
    // goal.
    EXPECT_EQ(Rows(*list->m_Levels[2]), "#####\n#@* #\n#####\n");
    // Ordinals count boards from zero in file order, so the third board is 2.
    EXPECT_EQ(list->m_Levels[2]->m_nOrdinal, 2);
}

TEST(CommonLevels, LineEndsAndAByteOrderMarkReadAlike)
{
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"LineFeeds", "; Hall\n#####\n#@$.#\n#####\n"},
        {"CarriageReturnLineFeeds", "; Hall\r\n#####\r\n#@$.#\r\n#####\r\n"},
        {"ByteOrderMarkBeforeTheBoard", "\xEF\xBB\xBF#####\n#@$.#\n#####\nTitle: Hall\n"},
        {"ByteOrderMarkBeforeTheTitle", "\xEF\xBB\xBF; Hall\r\n#####\r\n#@$.#\r\n#####\r\n"},
        {"CarriageReturnsAlone", "; Hall\r#####\r#@$.#\r#####\r"},
        {"ByteOrderMarkAndCarriageReturns", "\xEF\xBB\xBF#####\r#@$.#\r#####\rTitle: Hall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the observer and the set-title pointer may be null when the caller wants neither.
        std::unique_ptr<CLevelList> list(ReadCommonLevels(c.text, nullptr, nullptr));
        ASSERT_EQ(list->m_Levels.size(), 1u);
        EXPECT_EQ(Rows(*list->m_Levels[0]), "#####\n#@$.#\n#####\n");
        // The title comes from a "; " line above the board or a "Title:" line below it; every case
        // gives "Hall".
        EXPECT_EQ(list->m_Levels[0]->m_Title, "Hall");
    }
}

TEST(CommonLevels, NoSetTitleWithoutAHeaderParagraph)
{
    // Seeded with a sentinel so the check below shows the reader wrote nothing, not even an empty
    // title.
    std::string setTitle = "unchanged";
    std::unique_ptr<CLevelList> list(
        ReadCommonLevels("Title: First Level\n#####\n#@$.#\n#####\n", nullptr, &setTitle));
    // The first paragraph here is itself a level, so there is no header paragraph to take a set
    // title from.
    EXPECT_EQ(setTitle, "unchanged");
    ASSERT_EQ(list->m_Levels.size(), 1u);
}

TEST(CommonLevels, OutsideTheWallsIsWall)
{
    // The leading spaces of the first and last rows lie outside the walls, and the last row is one
    // cell short of the widest.
    std::unique_ptr<CLevelList> list(ReadCommonLevels("  #####\n"
                                                      "###   #\n"
                                                      "#@$  .#\n"
                                                      "#### ##\n"
                                                      "   ###\n",
                                                      nullptr, nullptr));
    ASSERT_EQ(list->m_Levels.size(), 1u);
    // Squares outside the walls come back as wall, and the short last row is filled out to the
    // widest row's 7 cells, so every row of the result has the same length.
    EXPECT_EQ(Rows(*list->m_Levels[0]), "#######\n"
                                        "###   #\n"
                                        "#@$  .#\n"
                                        "#### ##\n"
                                        "#######\n");
}

TEST(CommonLevels, AnOpenLevelIsLeftAsItIs)
{
    // The goal at the right end of the second row and the gap in the third leave the inside of
    // this board open to its edge.
    std::unique_ptr<CLevelList> list(ReadCommonLevels("####\n"
                                                      "#@$.\n"
                                                      "## #\n",
                                                      nullptr, nullptr));
    ASSERT_EQ(list->m_Levels.size(), 1u);
    // Open to the edge, the rows come back exactly as written: no square is turned into wall.
    EXPECT_EQ(Rows(*list->m_Levels[0]), "####\n#@$.\n## #\n");
}

TEST(CommonLevels, LevelsThatCannotBeKeptAreReportedWithTheirTitles)
{
    DropLog log;
    // A row of 129 walls, which the reader drops as too large.
    const std::string wide(129, '#');
    // Each dropped board has one fault. "No Keeper" has no "@", and "Two Keepers" has two.
    // "Uneven" has a crate and no goal, and "Wide" starts with the 129-cell row.
    std::unique_ptr<CLevelList> list(ReadCommonLevels("; No Keeper\n#####\n# $.#\n#####\n\n"
                                                      "; Two Keepers\n#####\n#@$@#\n#.###\n\n"
                                                      "; Uneven\n#####\n#@$ #\n#####\n\n"
                                                      "; Wide\n" +
                                                          wide +
                                                          "\n#@$.#\n\n"
                                                          "; Kept\n#####\n#@$.#\n#####\n",
                                                      &log, nullptr));
    ASSERT_EQ(list->m_Levels.size(), 1u);
    EXPECT_EQ(list->m_Levels[0]->m_Title, "Kept");
    // Ordinals count dropped boards too, so the one kept level, the fifth board, keeps ordinal 4.
    EXPECT_EQ(list->m_Levels[0]->m_nOrdinal, 4);
    // Drops come in file order, each with its ordinal and "; " title. Two keepers are reported
    // with the same reason as none.
    EXPECT_EQ(log.m_Drops, (std::vector<std::string>{
                               "0:" + std::to_string(LEVEL_DROP_NO_KEEPER) + ":No Keeper",
                               "1:" + std::to_string(LEVEL_DROP_NO_KEEPER) + ":Two Keepers",
                               "2:" + std::to_string(LEVEL_DROP_CRATES_GOALS) + ":Uneven",
                               "3:" + std::to_string(LEVEL_DROP_TOO_LARGE) + ":Wide"}));
}

// A level far too large for the board keeps only the rows, and the cells of each, that show it
// too large, whatever the file gives: the memory of a hostile file is that of one board. Both
// readers, a table of shapes.
TEST(CommonLevels, ALevelTooLargeKeepsOnlyWhatShowsItTooLarge)
{
    // Records the shape of what the reader kept of the dropped level and the size the file gave
    // for it; with several drops only the last one's values remain.
    struct Dropped : CLevelReadObserver {
        void OnLevelDropped(int, int, const CLevel& level, ELevelDrop reason, int, int) override
        {
            rows = level.m_Rows.size();
            for (const char* row : level.m_Rows)
                longest = std::max(longest, strlen(row));
            width = level.m_nFileWidth;
            height = level.m_nFileHeight;
            tooLarge = reason == LEVEL_DROP_TOO_LARGE;
        }
        size_t rows = 0, longest = 0;
        int width = 0, height = 0;
        bool tooLarge = false;
    };
    struct Case {
        const char* name;
        bool common;
        std::string text;
        int width, height;
    } cases[] = {
        {"common format, 20,000 rows", true, "#@$.#\n", 5, 20001},
        {"common format, a row of 50,000 cells", true, "#@$." + std::string(50000, '#') + "\n",
         50004, 1},
        {"game format, 20,000 rows", false, "1\n#@$.#\n", 5, 20001},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Adds height - 1 rows of one wall each; the row of 50,000 cells has height 1 and gets
        // none.
        for (int i = 1; i < c.height; ++i)
            c.text += "#\n";
        // Game format ends a level with a "~" line.
        if (!c.common)
            c.text += "~\n";
        Dropped dropped;
        std::unique_ptr<CLevelList> list;
        if (c.common) {
            list.reset(ReadCommonLevels(c.text, &dropped, nullptr));
        } else {
            // fmemopen gives a stdio stream over the string's own bytes, so the game-format reader
            // reads it as a file; the stream is closed only after reading.
            FILE* stream = fmemopen(&c.text[0], c.text.size(), "r");
            list.reset(ReadLevelStream(stream, &dropped));
            fclose(stream);
        }
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->m_Levels.empty());
        EXPECT_TRUE(dropped.tooLarge);
        // At most BOARD_SIZE + 1 rows, and as many cells per row, are kept. One past the board is
        // enough to show the level too large, so memory stays that of one board whatever the file
        // holds.
        EXPECT_LE(dropped.rows, static_cast<size_t>(BOARD_SIZE) + 1);
        EXPECT_LE(dropped.longest, static_cast<size_t>(BOARD_SIZE) + 1);
        // m_nFileWidth and m_nFileHeight still count the whole level as the file gives it: 50004 =
        // 4 + 50000 cells, or 20001 rows.
        EXPECT_EQ(dropped.width, c.width) << "the size the file gives is still told";
        EXPECT_EQ(dropped.height, c.height);
    }
}

// "Solution" sections after boards: the forms of their first line, moves over several lines and
// run lengths, each with the line that starts it and its level; they title nothing.
TEST(CommonLevels, SolutionSectionsAreReadWithTheirLevelsAndLines)
{
    // The numbers in the comments are the one-based lines that m_nLine reports. "Uneven" has a
    // crate and no goal, so its board is dropped while its solution is still read.
    const std::string text = "Solution\n"  // 1: before any board, plain text
                             "\n"
                             "; First\n"
                             "#####\n"
                             "#@$.#\n"
                             "#####\n"
                             "Solution (moves 1, pushes 1)\n"  // 7
                             "R\n"
                             "solution/Moves\n"  // 9
                             "ll rr\n"
                             "R\n"
                             "\n"
                             "#####\n"  // 13: no title of its own, the "R" above is none
                             "#@$.#\n"
                             "#####\n"
                             "Solution: rU\n"  // 16
                             "\n"
                             "; Uneven\n"
                             "######\n"
                             "#@$  #\n"
                             "######\n"
                             "Solution: RR\n"  // 22: of a level left out
                             "\n"
                             "; Second\n"
                             "######\n"
                             "#@$ .#\n"
                             "######\n"
                             "Title: Hall\n"
                             "SOLUTION: 2(lr)2R\n"               // 29
                             "Solutions of the set\n"            // no section, no title
                             "Solution (12 moves): not moves\n"  // 31
                             "Solution\n"                        // 32
                             "Solution\n"                        // 33
                             "3r(\n"
                             "4\n"  // a number alone is no moves: it titles the next level
                             "######\n"
                             "#@$ .#\n"
                             "######\n";
    std::vector<CCommonSolution> solutions;
    std::unique_ptr<CLevelList> list(ReadCommonLevels(text, nullptr, nullptr, &solutions));
    ASSERT_EQ(list->m_Levels.size(), 4u);
    EXPECT_EQ(list->m_Levels[0]->m_Title, "First");
    // The second board has no title: the "R" line above it belongs to the solution before it, not
    // to the board.
    EXPECT_EQ(list->m_Levels[1]->m_Title, "");
    EXPECT_EQ(list->m_Levels[2]->m_Title, "Hall");
    // "4" alone after the broken section titles the fourth board, as a number line does.
    EXPECT_EQ(list->m_Levels[3]->m_Title, "4");

    std::vector<std::string> read;
    for (const CCommonSolution& s : solutions)
        read.push_back(std::to_string(s.m_nLine) + " " + std::to_string(s.m_nOrdinal) + " " +
                       std::to_string(s.m_nIndex) + " " + s.m_Lurd + "|" + s.m_Problem);
    EXPECT_EQ(read, (std::vector<std::string>{
                        "7 0 0 R|",
                        "9 0 0 llrrR|",
                        "16 1 1 rU|",
                        "22 2 -1 RR|",
                        "29 3 2 lrlrRR|",
                        "31 3 2 |'n' is not a move",
                        "32 3 2 |no moves",
                        "33 3 2 |a \"(\" without its \")\"",
                    }));
}

TEST(CommonLevels, SolutionMovesThatDoNotReadSayWhy)
{
    // The longest allowed solution, MAX_COMMON_SOLUTION_MOVES moves right. The case 1024 × 4096 =
    // 4194304 reaches it exactly and reads, while 2049 × 2048 = 4196352 goes over.
    const std::string longest(MAX_COMMON_SOLUTION_MOVES, 'r');
    struct Case {
        std::string moves;
        std::string lurd;
        std::string problem;
    } cases[] = {
        {"uU dD", "uUdD", ""},
        {"3(2(lr)u)", "lrlrulrlrulrlru", ""},
        {"0R l", "l", ""},
        {"3r12", "", "a run length without its move"},
        {"2 r", "", "a run length without its move"},
        {"lu)", "", "a \")\" without its \"(\""},
        {"((l)", "", "a \"(\" without its \")\""},
        {"99999999999999999999r", "", "longer than 4194304 moves"},
        {"2049(2048(r))", "", "longer than 4194304 moves"},
        {"1024(4096(r))", longest, ""},
        {std::string(40, '(') + "r" + std::string(40, ')'), "", "groups nested more than 32 deep"},
    };
    // As the cases show, a zero run length drops its move ("0R l" gives "l"). A count must touch
    // its move or group, so "2 r" and a trailing "12" fail. A count too large to hold is reported
    // as too long, and nesting past 32 groups is refused.
    for (const Case& c : cases) {
        // Only the first 40 characters name the case, since some inputs run much longer.
        SCOPED_TRACE(c.moves.substr(0, 40));
        std::vector<CCommonSolution> solutions;
        std::unique_ptr<CLevelList> list(ReadCommonLevels(
            "#####\n#@$.#\n#####\nSolution\n" + c.moves + "\n", nullptr, nullptr, &solutions));
        ASSERT_EQ(solutions.size(), 1u);
        // EXPECT_TRUE on == rather than EXPECT_EQ, so a failure prints only the first 40 moves
        // instead of up to 4194304.
        EXPECT_TRUE(solutions[0].m_Lurd == c.lurd) << solutions[0].m_Lurd.substr(0, 40);
        EXPECT_EQ(solutions[0].m_Problem, c.problem);
    }
}

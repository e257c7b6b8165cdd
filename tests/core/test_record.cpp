// The text of the completed-levels record: reading it, appending a first solution and rewriting
// for a better one.
#include "core/Record.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

// The record is a run of level.moves tokens read in pairs, so only the first token of each pair is
// looked up as a level. Numbers are read with leading blanks and a sign, stop at the first
// non-digit, count as 0 when they have no digits, and are capped at INT_MAX. For example, "..."
// holds the pair (0, 0). When a level is absent, its moves read as -1.
TEST(RecordText, Reading)
{
    struct Case {
        const char* name;
        const char* text;
        int level;
        bool has;
        int moves;
    } cases[] = {
        {"Null", nullptr, 0, false, -1},
        {"Empty", "", 0, false, -1},
        {"OnePair", "2.55.", 2, true, 55},
        {"OtherLevel", "2.55.", 55, false, -1},
        {"SecondPair", "2.55.4.120.", 4, true, 120},
        {"CountIsNoLevel", "2.55.4.120.", 120, false, -1},
        {"CountWithoutFinalStop", "5.40", 5, true, 40},
        {"LevelWithoutStopIsNoToken", "5", 5, false, -1},
        {"LevelWithEmptyCount", "5.", 5, true, 0},
        {"FirstOfDuplicatesCounts", "3.10.3.20.", 3, true, 10},
        {"NoDigitsReadAsZero", "abc.7.", 0, true, 7},
        {"LeadingBlanksAndSign", " -1. +8.", -1, true, 8},
        {"DigitsThenGarbage", "12xy.9z.", 12, true, 9},
        {"HugeNumbersClamped", "99999999999999999999.99999999999999999999.", INT_MAX, true,
         INT_MAX},
        {"OnlyStops", "...", 0, true, 0},
        {"AboveEightyNine", "90.5.1000.6.", 1000, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecordHasLevel(c.text, c.level), c.has);
        EXPECT_EQ(RecordGetMoves(c.text, c.level), c.moves);
    }
}

// Appending adds the new pair at the end, after closing a damaged last pair: "5." gets its count
// as 0. Rewriting keeps one pair per level, and in each case the expected text comes out in
// ascending level order.
TEST(RecordText, AppendAndRewrite)
{
    EXPECT_EQ(RecordAppend("", 0, 7), "0.7.");
    EXPECT_EQ(RecordAppend(nullptr, 3, 1), "3.1.");
    EXPECT_EQ(RecordAppend("4.120.2.55.", 0, 9), "4.120.2.55.0.9.")
        << "order of first solutions kept";
    EXPECT_EQ(RecordAppend("5.40", 1, 3), "5.40.1.3.")
        << "a damaged last pair does not swallow the new one";
    EXPECT_EQ(RecordAppend("5.", 1, 3), "5.0.1.3.");
    EXPECT_EQ(RecordRewrite("4.120.2.55.", 2, 50), "2.50.4.120.");
    EXPECT_EQ(RecordRewrite("200.3.95.300.2.55.", 2, 50), "2.50.95.300.200.3.");
    EXPECT_EQ(RecordRewrite("2.55.2.60.7.1.", 2, 50), "2.50.7.1.") << "one pair per level";
}

// Every pair of the level is removed. A trailing pair that has no final stop is removed as a
// whole.
TEST(RecordText, Remove)
{
    EXPECT_EQ(RecordRemove("4.120.2.55.7.1.2.60.", 2), "4.120.7.1.") << "every pair of the level";
    EXPECT_EQ(RecordRemove("4.120.", 3), "4.120.");
    EXPECT_EQ(RecordRemove("5.40", 5), "") << "a damaged last pair is a pair";
    EXPECT_EQ(RecordRemove(nullptr, 0), "");
}

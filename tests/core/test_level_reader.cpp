// The level file reader: blocks, cell codes, what is kept and dropped, and what is reported.
#include "core/Cells.h"
#include "core/Level.h"
#include "support/TestSupport.h"

#include <climits>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes every observer call as one line, so a whole read compares as a list of strings.
class RecordingObserver : public CLevelReadObserver {
public:
    void OnUnknownChar(int line, int column, int value) override
    {
        m_Events.push_back("unknown " + std::to_string(line) + ":" + std::to_string(column) + " " +
                           std::to_string(value));
    }
    void OnLevelKept(int ordinal, int index, int firstLine, const CLevel& level, int crates,
                     int goals) override
    {
        m_Events.push_back("kept #" + std::to_string(ordinal) + " as " + std::to_string(index) +
                           " line " + std::to_string(firstLine) + " rows " +
                           std::to_string(level.m_Rows.size()) + " " + std::to_string(crates) +
                           "/" + std::to_string(goals));
    }
    void OnLevelDropped(int ordinal, int firstLine, const CLevel& level, ELevelDrop reason,
                        int crates, int goals) override
    {
        const char* why = reason == LEVEL_DROP_CRATES_GOALS ? "crates-goals"
                          : reason == LEVEL_DROP_TOO_LARGE  ? "too-large"
                                                            : "unterminated";
        m_Events.push_back("dropped #" + std::to_string(ordinal) + " line " +
                           std::to_string(firstLine) + " rows " +
                           std::to_string(level.m_Rows.size()) + " " + std::to_string(crates) +
                           "/" + std::to_string(goals) + " " + why);
    }
    std::vector<std::string> m_Events;
};

std::unique_ptr<CLevelList> ReadText(std::string text, CLevelReadObserver* observer)
{
    if (text.empty())
        return std::unique_ptr<CLevelList>(ReadLevelStream(tmpfile(), observer));
    FILE* file = fmemopen(&text[0], text.size(), "r");
    std::unique_ptr<CLevelList> list(ReadLevelStream(file, observer));
    fclose(file);
    return list;
}

// Expected rows are written with one letter per cell code: W wall, f floor, g goal, c crate,
// C crate on goal; any other character stands for its own byte value.
std::string Codes(const std::string& letters)
{
    std::string out;
    for (char ch : letters) {
        switch (ch) {
        case 'W': out += static_cast<char>(CELL_WALL); break;
        case 'f': out += static_cast<char>(CELL_FLOOR); break;
        case 'g': out += static_cast<char>(CELL_GOAL); break;
        case 'c': out += static_cast<char>(CELL_CRATE); break;
        case 'C': out += static_cast<char>(CELL_CRATE_ON_GOAL); break;
        default: out += ch; break;
        }
    }
    return out;
}

struct ExpectedLevel {
    int number;
    int startX;
    int startY;
    std::vector<std::string> rows;  // in the letters of Codes
};

struct ReaderCase {
    const char* name;
    std::string text;
    std::vector<ExpectedLevel> levels;
    std::vector<std::string> events;
};

std::string Repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

}  // namespace

TEST(LevelReader, ReadsBlocksAsTheTableSays)
{
    const std::string row128 = "#@" + Repeat(" ", 126);
    const std::string rows128 = "@\n" + Repeat("#\n", 127);
    const ReaderCase cases[] = {
        {"EveryCellCharacter",
         "5\n#@$.* \n~\n",
         {{5, 1, 0, {"WfcgCf"}}},
         {"kept #0 as 0 line 1 rows 1 2/2"}},
        {"DroppedLevelShiftsIndices",
         "1\n#@$$.#\n~\n2\n#@$.#\n~\n",
         {{2,
           1,
           0,
           {"Wfcg"
            "W"}}},
         {"dropped #0 line 1 rows 1 2/1 crates-goals", "kept #1 as 0 line 4 rows 1 1/1"}},
        {"NoCratesNoGoalsAccepted",
         "1\n# #\n~\n",
         {{1, -1, -1, {"WfW"}}},
         {"kept #0 as 0 line 1 rows 1 0/0"}},
        {"NoRowsAccepted", "7\n~\n", {{7, -1, -1, {}}}, {"kept #0 as 0 line 1 rows 0 0/0"}},
        {"TwoStartsLaterWins",
         "1\n@ @\n @\n~\n",
         {{1, 1, 1, {"fff", "ff"}}},
         {"kept #0 as 0 line 1 rows 2 0/0"}},
        {"RaggedRowsKeptAsRead",
         "1\n#####\n#  #\n~\n",
         {{1, -1, -1, {"WWWWW", "WffW"}}},
         {"kept #0 as 0 line 1 rows 2 0/0"}},
        {"CrLfLineEndsLeaveAFloorCell",
         "3\r\n#@#\r\n~\r\n4\r\n#\r\n~\r\n",
         {{3, 1, 0, {"WfWf"}}, {4, -1, -1, {"Wf"}}},
         {"kept #0 as 0 line 1 rows 1 0/0", "kept #1 as 1 line 4 rows 1 0/0"}},
        {"BlankLineInsideIsEmptyRow",
         "1\n#\n\n#\n~\n",
         {{1, -1, -1, {"W", "", "W"}}},
         {"kept #0 as 0 line 1 rows 3 0/0"}},
        {"BlankNumberLineCountsAsNumberLine",
         "\n#\n~\n",
         {{0, -1, -1, {"W"}}},
         {"kept #0 as 0 line 1 rows 1 0/0"}},
        {"NumberLineReadLikeScanf",
         "  -12 apples\n~\nLevel 9\n~\n99999999999999999999\n~\n",
         {{-12, -1, -1, {}}, {0, -1, -1, {}}, {INT_MAX, -1, -1, {}}},
         {"kept #0 as 0 line 1 rows 0 0/0", "kept #1 as 1 line 3 rows 0 0/0",
          "kept #2 as 2 line 5 rows 0 0/0"}},
        {"TerminatorRestIgnored",
         "1\n#\n~~ end of level 1 ~~\n2\n~\n",
         {{1, -1, -1, {"W"}}, {2, -1, -1, {}}},
         {"kept #0 as 0 line 1 rows 1 0/0", "kept #1 as 1 line 4 rows 0 0/0"}},
        {"LastLineWithoutLineFeedIsNotRead",
         "1\n#\n~\n2\n#\n~",
         {{1, -1, -1, {"W"}}},
         {"kept #0 as 0 line 1 rows 1 0/0", "dropped #1 line 4 rows 1 0/0 unterminated"}},
        {"FileEndingInsideLevel", "1\n#@$.\n", {}, {"dropped #0 line 1 rows 1 1/1 unterminated"}},
        {"TabWarnsAndStaysNine",
         "1\n#\t@#\n~\n",
         {{1, 2, 0, {"W\tfW"}}},
         {"unknown 2:2 9", "kept #0 as 0 line 1 rows 1 0/0"}},
        {"PlusIsTheKeeperOnAGoal",
         "1\n#+$#\n~\n",
         {{1, 1, 0, {"WgcW"}}},
         {"kept #0 as 0 line 1 rows 1 1/1"}},
        {"HighByteReportedUnsigned",
         "1\n\xff\n~\n",
         {{1, -1, -1, {"\xff"}}},
         {"unknown 2:1 255", "kept #0 as 0 line 1 rows 1 0/0"}},
        {"ZeroByteBecomesFloor",
         std::string("1\n#\0#\n~\n", 8),
         {{1, -1, -1, {"WfW"}}},
         {"unknown 2:2 0", "kept #0 as 0 line 1 rows 1 0/0"}},
        {"Row128CellsFits",
         "1\n" + row128 + "\n~\n",
         {{1, 1, 0, {"Wf" + Repeat("f", 126)}}},
         {"kept #0 as 0 line 1 rows 1 0/0"}},
        {"Row129CellsLeftOut",
         "1\n" + row128 + " \n~\n2\n~\n",
         {{2, -1, -1, {}}},
         {"dropped #0 line 1 rows 1 0/0 too-large", "kept #1 as 0 line 4 rows 0 0/0"}},
        {"Rows128Fit",
         "1\n" + rows128 + "~\n",
         {{1, 0, 0,
           [] {
               std::vector<std::string> rows{"f"};
               for (int i = 0; i < 127; ++i)
                   rows.push_back("W");
               return rows;
           }()}},
         {"kept #0 as 0 line 1 rows 128 0/0"}},
        {"Rows129LeftOut",
         "1\n" + rows128 + "#\n~\n",
         {},
         {"dropped #0 line 1 rows 129 0/0 too-large"}},
        {"TooLargeAndUnbalancedCountsAsTooLarge",
         "1\n$" + Repeat(" ", 200) + "\n~\n",
         {},
         {"dropped #0 line 1 rows 1 1/0 too-large"}},
        {"VeryLongLineIsOneRow",
         "1\n" + Repeat("#", 5000) + "\n~\n",
         {},
         {"dropped #0 line 1 rows 1 0/0 too-large"}},
        {"VeryLongTerminatorIsOneLine",
         "1\n~" + Repeat("x", 3000) + "\n2\n~\n",
         {{1, -1, -1, {}}, {2, -1, -1, {}}},
         {"kept #0 as 0 line 1 rows 0 0/0", "kept #1 as 1 line 3 rows 0 0/0"}},
        {"EmptyFile", "", {}, {}},
        {"OnlyNumberLine", "1\n", {}, {"dropped #0 line 1 rows 0 0/0 unterminated"}},
    };

    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingObserver observer;
        std::unique_ptr<CLevelList> list = ReadText(c.text, &observer);
        ASSERT_TRUE(list);
        EXPECT_EQ(observer.m_Events, c.events);
        ASSERT_EQ(list->m_Levels.size(), c.levels.size());
        for (size_t i = 0; i < c.levels.size(); ++i) {
            const CLevel* level = list->m_Levels[i];
            const ExpectedLevel& want = c.levels[i];
            EXPECT_EQ(level->m_nNumber, want.number) << "level " << i;
            EXPECT_EQ(level->m_nStartX, want.startX) << "level " << i;
            EXPECT_EQ(level->m_nStartY, want.startY) << "level " << i;
            ASSERT_EQ(level->m_Rows.size(), want.rows.size()) << "level " << i;
            for (size_t r = 0; r < want.rows.size(); ++r)
                EXPECT_EQ(std::string(level->m_Rows[r]), Codes(want.rows[r]))
                    << "level " << i << " row " << r;
        }
    }
}

TEST(LevelReader, MissingFileGivesNoList)
{
    TempDir dir;
    EXPECT_EQ(ReadLevelFile("no-such-file.txt", nullptr), nullptr);
    EXPECT_EQ(ReadLevelFile(nullptr, nullptr), nullptr);
}

TEST(LevelReader, GameObserverPrintsWarningLines)
{
    ChildResult result = RunInChild([] {
        CLevelWarningPrinter printer;
        // Unknown chars, a level too large (third block, number 7), and silent drops.
        std::unique_ptr<CLevelList> list =
            ReadText("1\n#\t%$+#\n~\n2\n$\n~\n7\n" + Repeat(" ", 129) + "\n~\n8\n#", &printer);
        return list->m_Levels.size() == 1 ? 0 : 1;
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output,
              "Warn: unkown char 9\n"
              "Warn: unkown char 37\n"
              "Warn: level 3 (number 7) is larger than 128 by 128 cells and is left out\n");
}

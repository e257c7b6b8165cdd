// The level file reader: blocks, cell codes, what is kept and dropped, and what is reported.
#include "core/Cells.h"
#include "core/Level.h"
#include "support/TestSupport.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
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
    // ordinal counts every block read, dropped ones included, while index counts only kept levels.
    // So after one dropped block, the next is "kept #1 as 0".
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
        // Any reason other than the two named is written "unterminated".
        const char* why = reason == LEVEL_DROP_CRATES_GOALS ? "crates-goals"
                          : reason == LEVEL_DROP_TOO_LARGE  ? "too-large"
                                                            : "unterminated";
        m_Events.push_back("dropped #" + std::to_string(ordinal) + " line " +
                           std::to_string(firstLine) + " rows " +
                           std::to_string(level.m_Rows.size()) + " " + std::to_string(crates) +
                           "/" + std::to_string(goals) + " " + why);
    }
    void OnFileRefused(const char* path, const char* why) override
    {
        // A null path stands for a stream, which is how ReadLevelStream reports.
        m_Events.push_back(std::string("refused ") + (path ? path : "stream") + ": " + why);
    }
    std::vector<std::string> m_Events;
};

// text is taken by value so that its buffer is writable for fmemopen, and the stream is closed
// once the list is read. fmemopen may refuse a size of 0, so an empty text is read from a new,
// empty temporary file instead.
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
        // Other characters pass through as their own bytes, matching the reader, which keeps
        // unknown bytes such as the tab and 0xff.
        default: out += ch; break;
        }
    }
    return out;
}

// startX and startY are -1 when the level has no keeper; number is the value read from the block's
// first line.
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
    // The observer lines, in the order a read must produce them.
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
    // row128 is '#', '@' and 126 blanks, which makes 128 cells in one row. rows128 is '@' followed
    // by 127 walls, which makes 128 rows of one cell each.
    const std::string row128 = "#@" + Repeat(" ", 126);
    const std::string rows128 = "@\n" + Repeat("#\n", 127);
    // Some worked cases. A CR before the LF stays in the row as a floor cell, so "#@#\r" reads as
    // wall, floor, wall, floor. A number line is read like scanf: "  -12 apples" gives -12, "Level
    // 9" gives 0, and twenty nines give INT_MAX. With two '@', the later one, at (1, 1), is the
    // start.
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
        {"CarriageReturnsAloneEndLines",
         "3\r#@#\r~\r4\r#\r\r#$.\r~\r",
         {{3, 1, 0, {"WfW"}}, {4, -1, -1, {"W", "", "Wcg"}}},
         {"kept #0 as 0 line 1 rows 1 0/0", "kept #1 as 1 line 4 rows 3 1/1"}},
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
               // The expected rows for rows128: the keeper's row as floor, then 127 walls.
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
        {"LongestLineIsOneRow",
         "1\n" + Repeat("#", MAX_LEVEL_LINE_BYTES) + "\n~\n",
         {},
         {"dropped #0 line 1 rows 1 0/0 too-large"}},
        {"VeryLongTerminatorIsOneLine",
         "1\n~" + Repeat("x", MAX_LEVEL_LINE_BYTES - 1) + "\n2\n~\n",
         {{1, -1, -1, {}}, {2, -1, -1, {}}},
         {"kept #0 as 0 line 1 rows 0 0/0", "kept #1 as 1 line 3 rows 0 0/0"}},
        {"EmptyFile", "", {}, {}},
        {"OnlyNumberLine", "1\n", {}, {"dropped #0 line 1 rows 0 0/0 unterminated"}},
    };

    for (const ReaderCase& c : cases) {
        // SCOPED_TRACE adds the case name to every failure in this iteration.
        SCOPED_TRACE(c.name);
        RecordingObserver observer;
        std::unique_ptr<CLevelList> list = ReadText(c.text, &observer);
        ASSERT_TRUE(list);
        // Compares the whole list in order, so an unknown character's report must come before the
        // kept line of its level.
        EXPECT_EQ(observer.m_Events, c.events);
        ASSERT_EQ(list->m_Levels.size(), c.levels.size());
        for (size_t i = 0; i < c.levels.size(); ++i) {
            // m_Levels holds kept levels only, in the order they were kept.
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

// A line longer than any level can use ends the read: the file is refused, with its line number.
TEST(LevelReader, OverlongLineRefusesTheFile)
{
    RecordingObserver observer;
    // The first level is kept and reported before the second block's line of MAX_LEVEL_LINE_BYTES
    // + 1 bytes refuses the whole file. The read still returns no list.
    const std::string text = "1\n#\n~\n2\n" + Repeat("#", MAX_LEVEL_LINE_BYTES + 1) + "\n~\n";
    EXPECT_EQ(ReadText(text, &observer), nullptr);
    EXPECT_EQ(observer.m_Events,
              (std::vector<std::string>{"kept #0 as 0 line 1 rows 1 0/0",
                                        "refused stream: line 5 is longer than 4096 bytes"}));
}

// Files that are not level files are refused at once, with one line each that says why (a missing
// file alone goes without one: the game says "No levels"): nothing waits on a FIFO or reads an
// endless device. The child is killed if it is still reading after 10 seconds.
TEST(LevelReader, OnlyRegularFilesWithinTheCapAreRead)
{
    TempDir dir;
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    // A FIFO whose name holds an escape sequence and a line feed, to check how the printed name
    // shows them.
    ASSERT_EQ(mkfifo("\x1b[2J\nfifo", 0600), 0);
    MakeDirs(dir.File("folder"));
    WriteFile("huge", "");
    // truncate makes the file one byte over MAX_LEVEL_FILE_BYTES without writing its data.
    ASSERT_EQ(truncate("huge", MAX_LEVEL_FILE_BYTES + 1), 0);  // sparse
    WriteFile("good", "1\n@\n~\n");
    // A link to itself: opening it fails with the system's "Too many levels of symbolic links"
    // error, which the printed line carries.
    ASSERT_EQ(symlink("loop", "loop"), 0);
    struct Case {
        const char* path;
        const char* line;  // what the game prints; empty: nothing
        bool read;
    } cases[] = {
        {"good", "", true},
        {"missing", "", false},
        {"loop", "Cannot read the level file loop (Too many levels of symbolic links)\n", false},
        // A name's control bytes neither reach the terminal nor split the line.
        {"\x1b[2J\nfifo", "Cannot read the level file ?[2J?fifo (not a regular file)\n", false},
        {"fifo", "Cannot read the level file fifo (not a regular file)\n", false},
        {"folder", "Cannot read the level file folder (not a regular file)\n", false},
        {"/dev/zero", "Cannot read the level file /dev/zero (not a regular file)\n", false},
        {"/dev/urandom", "Cannot read the level file /dev/urandom (not a regular file)\n", false},
        {"huge", "Cannot read the level file huge (larger than 16777216 bytes)\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each path is read in a child process whose printed output is captured. alarm(10) raises
        // SIGALRM, whose default action ends the child, if the read has not finished by then.
        ChildResult result = RunInChild([&c] {
            alarm(10);
            CLevelWarningPrinter printer;
            std::unique_ptr<CLevelList> list(ReadLevelFile(c.path, &printer));
            // Exit status 0 means a list came back, and 1 means none did.
            return list ? 0 : 1;
        });
        // exited is false when a signal ended the child rather than a return.
        ASSERT_TRUE(result.exited) << "killed: still reading";
        EXPECT_EQ(result.exitStatus, c.read ? 0 : 1);
        EXPECT_EQ(result.output, c.line);
    }
}

// A stream longer than any level file (here an endless one) is read up to the cap, then refused.
TEST(LevelReader, StreamIsReadNoFurtherThanTheCap)
{
    // /dev/zero gives NUL bytes and never a line feed, so its first line passes the line cap long
    // before the byte cap.
    FILE* lines = fopen("/dev/zero", "r");
    ASSERT_TRUE(lines);
    RecordingObserver observer;
    EXPECT_EQ(ReadLevelStream(lines, &observer), nullptr);
    fclose(lines);
    ASSERT_FALSE(observer.m_Events.empty());
    EXPECT_EQ(observer.m_Events.back(), "refused stream: line 1 is longer than 4096 bytes");

    // Lines within the cap all the way: the byte cap ends it.
    FILE* endless = popen("yes \"$(printf '%4000s')\"", "r");
    ASSERT_TRUE(endless);
    RecordingObserver counter;
    EXPECT_EQ(ReadLevelStream(endless, &counter), nullptr);
    pclose(endless);
    EXPECT_EQ(counter.m_Events.back(), "refused stream: larger than 16777216 bytes");
}

TEST(LevelReader, MissingFileGivesNoList)
{
    TempDir dir;
    EXPECT_EQ(ReadLevelFile("no-such-file.txt", nullptr), nullptr);
    // A null path gives no list either, and a null observer is accepted.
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
    // The printer writes each unknown byte's value and the too-large level, numbering blocks from
    // 1 with the level's own number in brackets. The crate-goal mismatch and the unterminated
    // block print nothing.
    EXPECT_EQ(result.output,
              "Warn: unkown char 9\n"
              "Warn: unkown char 37\n"
              "Warn: level 3 (number 7) is larger than 128 by 128 cells and is left out\n");
}

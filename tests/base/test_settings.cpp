// The settings store: file reading and writing, typed getters, the safe save.
#include "base/Settings.h"
#include "support/TestSupport.h"
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Dump(const CSettings& settings)
{
    std::string text;
    for (const auto& entry : settings.m_Entries)
        text += std::string(entry.first) + "=" + entry.second + "|";
    return text;
}

TEST(Settings, LoadReadsKeyValueLines)
{
    struct Case {
        const char* name;
        std::string file;
        const char* pairs;  // key=value| per loaded pair, in store order
    } cases[] = {
        {"empty file", "", ""},
        {"plain pairs", "a=1\nb=2\n", "a=1|b=2|"},
        {"last line without newline is dropped", "a=1\nb=2", "a=1|"},
        {"value keeps further equals signs", "k=x=y=\n", "k=x=y=|"},
        {"line without equals is skipped", "junk\n\nk=v\n", "k=v|"},
        {"empty key and empty value", "=\n", "=|"},
        {"duplicate keys both kept", "k=1\nk=2\n", "k=1|k=2|"},
        {"carriage return stays in the value", "k=1\r\n", "k=1\r|"},
        {"no trimming around equals", " k = v \n", " k = v |"},
        // A zero byte ends the text of its own line and never swallows the next line.
        {"zero byte in a value costs the rest of its line",
         std::string("a=1\0junk\nrecord=0.12.\n", 22), "a=1|record=0.12.|"},
        {"zero byte before the equals sign drops its line",
         std::string("k\0=v\nrecord=0.12.\n", 19), "record=0.12.|"},
        {"line longer than 2047 characters read whole",
         "long=" + std::string(5000, 'x') + "\nnext=1\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile("settings", c.file);
        CSettings settings;
        EXPECT_TRUE(settings.Load("settings"));
        if (c.pairs) {
            EXPECT_EQ(Dump(settings), c.pairs);
        } else {
            ASSERT_EQ(settings.m_Entries.size(), 2u);
            EXPECT_EQ(std::string(settings.GetString("long")), std::string(5000, 'x'));
            EXPECT_STREQ(settings.GetString("next"), "1");
        }
    }
}

TEST(Settings, LoadOfMissingFileFailsAndLeavesStoreAlone)
{
    TempDir dir;
    CSettings settings;
    settings.SetString("kept", "1");
    EXPECT_FALSE(settings.Load("no-such-file"));
    EXPECT_FALSE(settings.m_bFileUnread) << "a missing file is a first run: saving is fine";
    EXPECT_EQ(Dump(settings), "kept=1|");
}

// A file that is there but refused leaves the store unchanged, even when its first lines were
// good, and marks the file as not to be saved over.
TEST(Settings, RefusedFileLeavesStoreAloneAndIsMarkedUnread)
{
    TempDir dir;
    WriteFile("settings", "a=1\nlong=" + std::string(MAX_SETTINGS_LINE_BYTES, 'x') + "\n");
    CSettings settings;
    settings.SetString("kept", "1");
    EXPECT_FALSE(settings.Load("settings"));
    EXPECT_TRUE(settings.m_bFileUnread);
    EXPECT_EQ(settings.m_LoadProblem, "a line longer than 4194304 bytes");
    EXPECT_EQ(Dump(settings), "kept=1|");

    WriteFile("settings", "a=" + std::string(MAX_SETTINGS_LINE_BYTES - 2, 'x') + "\n");
    EXPECT_TRUE(settings.Load("settings")) << "the longest line allowed";
    EXPECT_FALSE(settings.m_bFileUnread);
    EXPECT_EQ(strlen(settings.GetString("a")), MAX_SETTINGS_LINE_BYTES - 2);
}

TEST(Settings, TypedGettersFollowTheFirstCharacterOrConversion)
{
    struct Case {
        const char* name;
        const char* value;  // null: key missing
        bool boolean;       // GetBool with default true
        int integer;        // GetInt with default 7
        float real;         // GetFloat with default 2.5
    } cases[] = {
        {"missing key gives defaults", nullptr, true, 7, 2.5f},
        {"empty value gives defaults", "", true, 7, 2.5f},
        {"zero", "0", false, 0, 0.0f},
        {"one", "1", true, 1, 1.0f},
        {"0x1 is false by its first character, a hex float for atof", "0x1", false, 0, 1.0f},
        {"f, F, n, N are false", "no", false, 0, 0.0f},
        {"F", "False", false, 0, 0.0f},
        {"leading space is true", " 0", true, 0, 0.0f},
        {"carriage return after a digit", "0\r", false, 0, 0.0f},
        {"text without digits converts to 0", "yes", true, 0, 0.0f},
        {"sign and digits", "-42abc", true, -42, -42.0f},
        {"decimal", "3.75", true, 3, 3.75f},
        {"huge number saturates", "99999999999999999999", true, 2147483647, 1e20f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSettings settings;
        if (c.value)
            settings.SetString("k", c.value);
        EXPECT_EQ(settings.GetBool("k", true), c.boolean);
        EXPECT_EQ(settings.GetInt("k", 7), c.integer);
        EXPECT_FLOAT_EQ(settings.GetFloat("k", 2.5f), c.real);
    }
}

TEST(Settings, SettersReplaceInPlaceAndAppendNewKeys)
{
    CSettings settings;
    settings.SetString("a", "1");
    settings.SetString("b", "2");
    settings.SetString("a", "3");
    settings.SetBool("c", true);
    settings.SetInt("d", -5);
    settings.SetFloat("e", 0.5f);
    EXPECT_EQ(Dump(settings), "a=3|b=2|c=1|d=-5|e=0.500000|");

    settings.SetString("a", settings.GetString("a"));  // setting a key to its own text
    EXPECT_STREQ(settings.GetString("a"), "3");
}

TEST(Settings, DefaultsOnlyFillMissingKeys)
{
    CSettings settings;
    settings.SetString("Haulix1.00-Shadows", "");
    settings.SetDefaultBool("Haulix1.00-Shadows", true);
    settings.SetDefaultBool("DesktopFullScreenMode", false);
    settings.SetDefault("Haulix1.00-LevelsCompleted", "");
    EXPECT_EQ(Dump(settings),
              "Haulix1.00-Shadows=|DesktopFullScreenMode=0|Haulix1.00-LevelsCompleted=|");
    // An empty value keeps its default at reading time: shadows read as off with default false.
    EXPECT_FALSE(settings.GetBool("Haulix1.00-Shadows", false));
}

TEST(Settings, SaveWritesPairsInStoreOrderAndReloadsUnchanged)
{
    TempDir dir;
    WriteFile("settings", "z=last\nk=x=y\nk=dup\nnoequals\n");
    CSettings settings;
    ASSERT_TRUE(settings.Load("settings"));
    settings.SetString("k", "new");
    settings.SetString("added", "");
    ASSERT_TRUE(settings.Save("settings"));
    EXPECT_EQ(ReadFile("settings"), "z=last\nk=new\nk=dup\nadded=\n");

    CSettings again;
    ASSERT_TRUE(again.Load("settings"));
    EXPECT_EQ(Dump(again), Dump(settings));
    EXPECT_EQ(ReadFile("settings").find("XXXXXX"), std::string::npos);
}

TEST(Settings, FailedSaveKeepsTheOldFile)
{
    TempDir dir;
    WriteFile("settings", "Haulix1.00-LevelsCompleted=0.12.1.30.\n");
    CSettings settings;
    settings.SetString("big", std::string(100000, 'v').c_str());

    // A write that runs out of room: the file size limit makes every write past it fail.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    bool saved = settings.Save("settings");
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile("settings"), "Haulix1.00-LevelsCompleted=0.12.1.30.\n");
    EXPECT_EQ(system("test $(ls -A | wc -l) -eq 1"), 0) << "the temporary file was left behind";

    EXPECT_FALSE(settings.Save("no-such-folder/settings"));
}

TEST(Settings, SaveKeepsPermissionBitsAndWritesThroughASymbolicLink)
{
    TempDir dir;
    CSettings settings;
    settings.SetString("k", "v");

    // A first file is private to its owner; a file there keeps its bits.
    ASSERT_TRUE(settings.Save("fresh"));
    struct stat info;
    ASSERT_EQ(stat("fresh", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    for (mode_t mode : {0644u, 0640u, 0664u}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(chmod("fresh", mode), 0);
        ASSERT_TRUE(settings.Save("fresh"));
        ASSERT_EQ(stat("fresh", &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
    }

    // A dotfile kept elsewhere and linked, relatively and through a second link: the links stay,
    // and the file at the end of them gets the settings.
    MakeDirs("dotfiles");
    WriteFile("dotfiles/settings", "old=1\n");
    ASSERT_EQ(chmod("dotfiles/settings", 0644), 0);
    ASSERT_EQ(symlink("dotfiles/settings", "inner"), 0);
    ASSERT_EQ(symlink("inner", "link"), 0);
    ASSERT_TRUE(settings.Save("link"));
    struct stat linkInfo;
    ASSERT_EQ(lstat("link", &linkInfo), 0);
    EXPECT_TRUE(S_ISLNK(linkInfo.st_mode));
    ASSERT_EQ(lstat("inner", &linkInfo), 0);
    EXPECT_TRUE(S_ISLNK(linkInfo.st_mode));
    EXPECT_EQ(ReadFile("dotfiles/settings"), "k=v\n");
    ASSERT_EQ(stat("dotfiles/settings", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    EXPECT_EQ(system("test $(ls -A dotfiles | wc -l) -eq 1"), 0) << "a temporary file was left";

    // A link that loops is refused, and left as it was.
    ASSERT_EQ(symlink("loop", "loop"), 0);
    EXPECT_FALSE(settings.Save("loop"));
    ASSERT_EQ(lstat("loop", &linkInfo), 0);
    EXPECT_TRUE(S_ISLNK(linkInfo.st_mode));
}

// The store never takes a change after which the file it saves would be refused by Load: the
// setter fails, the store keeps what it had, and the file saved after it reads back whole.
namespace {

// Loads a file of count pairs "k<n>=" (of each value) into settings.
void LoadPairs(CSettings* settings, size_t count, const std::string& value)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += "k" + std::to_string(i) + "=" + value + "\n";
    WriteFile("pairs", text);
    ASSERT_TRUE(settings->Load("pairs")) << settings->m_LoadProblem;
}

}  // namespace

// The store never takes a change after which the file it saves would be refused by Load: the
// setter fails, the store keeps what it had, and the file saved after it reads back whole.
TEST(Settings, AChangeThatWouldMakeTheFileUnreadableIsRefused)
{
    const std::string key = "Haulix1.00-LevelsCompleted";
    const size_t lineRoom = MAX_SETTINGS_LINE_BYTES - key.size() - 1;  // the longest value
    // Four lines that, with the record's, come within a few bytes of the file cap.
    const std::string quarter(MAX_SETTINGS_LINE_BYTES - 13, 'v');
    struct Case {
        const char* name;
        size_t pairs;        // loaded before the record's pair is set
        std::string filler;  // their values
        std::string value;   // then set for key
        bool taken;
    } cases[] = {
        {"a line at the cap", 0, "", std::string(lineRoom, '1'), true},
        {"a line over the cap", 0, "", std::string(lineRoom + 1, '1'), false},
        {"a value whose line ends make short lines", 0, "",
         std::string(lineRoom / 2, '1') + "\n" + std::string(lineRoom / 2, '2'), true},
        {"pairs at the cap", MAX_SETTINGS_PAIRS - 1, "", "0.12.", true},
        {"a value with lines that read as pairs", MAX_SETTINGS_PAIRS - 2, "", "0.12.\nx=1\ny=2",
         false},
        {"a file at the cap", 4, quarter, "0.", true},
        {"a file over the cap", 4, quarter, std::string(100, '1'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CSettings settings;
        ASSERT_TRUE(settings.SetString(key.c_str(), "0."));
        LoadPairs(&settings, c.pairs, c.filler);
        const size_t pairs = settings.m_Entries.size();
        EXPECT_EQ(settings.Fits(key.c_str(), c.value.c_str()), c.taken);
        EXPECT_EQ(settings.SetString(key.c_str(), c.value.c_str()), c.taken);
        EXPECT_EQ(settings.GetString(key.c_str()), c.taken ? c.value : std::string("0."));
        EXPECT_EQ(settings.m_Entries.size(), pairs);
        ASSERT_TRUE(settings.Save("settings"));
        CSettings again;
        EXPECT_TRUE(again.Load("settings")) << again.m_LoadProblem;
        EXPECT_EQ(again.m_Entries.size(), pairs);
    }

    // A new key past the pairs cap is not added, whichever setter tries; a key there is changed.
    TempDir dir;
    CSettings full;
    LoadPairs(&full, MAX_SETTINGS_PAIRS, "");
    EXPECT_FALSE(full.SetBool("Haulix1.00-Shadows", true));
    EXPECT_FALSE(full.SetDefaultBool("Haulix1.00-Shadows", true));
    EXPECT_FALSE(full.SetFloat("f", 1.0f));
    EXPECT_EQ(full.GetString("Haulix1.00-Shadows"), nullptr);
    EXPECT_TRUE(full.SetDefault("k7", "x")) << "a key already there keeps its value";
    EXPECT_TRUE(full.SetInt("k7", 1));
    EXPECT_EQ(full.m_Entries.size(), MAX_SETTINGS_PAIRS);
    // Clear forgets what the file held.
    full.Clear();
    EXPECT_TRUE(full.SetBool("Haulix1.00-Shadows", true));
}

// Two running copies of the game share one settings file: each save takes in what the other saved
// since, so that the last copy to save erases nothing.
const char RECORD[] = "Haulix1.00-LevelsCompleted";
const char SET_RECORD[] = "Haulix1.00-Levels-mine.xsb";

TEST(Settings, CopiesSavingInTurnKeepEachOthersSolvedLevels)
{
    TempDir dir;
    WriteFile("settings", "Haulix1.00-LevelsCompleted=0.30.\nHaulix1.00-Shadows=1\n");
    CSettings first, second;
    ASSERT_TRUE(first.Load("settings"));
    ASSERT_TRUE(second.Load("settings"));

    // Each solves a level the other has not, and both solve level 1.
    ASSERT_TRUE(first.SetString(RECORD, "0.30.1.40.3.9."));
    ASSERT_TRUE(first.SetString("Haulix1.00-Shadows", "0"));
    ASSERT_TRUE(first.Save("settings"));
    ASSERT_TRUE(second.SetString(RECORD, "0.30.2.50.1.35."));
    ASSERT_TRUE(second.SetString(SET_RECORD, "4.12."));
    ASSERT_TRUE(second.Save("settings"));
    EXPECT_EQ(ReadFile("settings"), "Haulix1.00-LevelsCompleted=0.30.1.35.2.50.3.9.\n"
                                    "Haulix1.00-Shadows=0\n"
                                    "Haulix1.00-Levels-mine.xsb=4.12.\n")
        << "the union, the better count of level 1, and the first copy's shadows, which the "
           "second left alone";
    EXPECT_STREQ(second.GetString(RECORD), "0.30.1.35.2.50.3.9.") << "the store took them in";

    // The first copy saves again in the middle of its run: it takes in the second's solves, and
    // its own better count of level 2 stands.
    ASSERT_TRUE(first.SetString(RECORD, "0.30.1.40.2.20.3.9."));
    first.SetPath("settings");
    ASSERT_TRUE(first.SaveNow());
    EXPECT_EQ(ReadFile("settings"), "Haulix1.00-LevelsCompleted=0.30.1.35.2.20.3.9.\n"
                                    "Haulix1.00-Shadows=0\n"
                                    "Haulix1.00-Levels-mine.xsb=4.12.\n");
    EXPECT_STREQ(first.GetString(SET_RECORD), "4.12.");

    // A save over a file that nobody changed since writes this run's values as they are, even a
    // record this run emptied.
    ASSERT_TRUE(first.SetString(RECORD, ""));
    ASSERT_TRUE(first.Save("settings"));
    EXPECT_EQ(ReadFile("settings"), "Haulix1.00-LevelsCompleted=\n"
                                    "Haulix1.00-Shadows=0\n"
                                    "Haulix1.00-Levels-mine.xsb=4.12.\n");
}

TEST(Settings, AFileChangedBetweenLoadAndSaveKeepsTheOtherWritersSolves)
{
    struct Case {
        const char* name;
        const char* before;  // the file when this run loads it; null: no file
        const char* ours;    // this run's record
        const char* other;   // the file written by the other writer meanwhile
        const char* after;
    } cases[] = {
        {"a first run of two copies at once", nullptr, "1.10.",
         "Haulix1.00-LevelsCompleted=5.9.\nDesktopFullScreenMode=1\n",
         "Haulix1.00-LevelsCompleted=1.10.5.9.\nDesktopFullScreenMode=0\n"
         "Haulix1.00-Shadows=1\n"},
        {"solves, a new set's record and a changed setting", "Haulix1.00-LevelsCompleted=2.55.\n",
         "2.55.1.10.",
         "Haulix1.00-Levels-mine.xsb=0.7.\nHaulix1.00-LevelsCompleted=2.50.5.9.\n"
         "DesktopFullScreenMode=1\nWindowWidth=1024\n",
         "Haulix1.00-LevelsCompleted=1.10.2.50.5.9.\nDesktopFullScreenMode=0\n"
         "Haulix1.00-Shadows=1\nHaulix1.00-Levels-mine.xsb=0.7.\nWindowWidth=1024\n"},
        {"a worse count of a level this run has", "Haulix1.00-LevelsCompleted=2.55.\n",
         "2.55.1.10.", "Haulix1.00-LevelsCompleted=2.60.\n",
         "Haulix1.00-LevelsCompleted=2.55.1.10.\nDesktopFullScreenMode=0\n"
         "Haulix1.00-Shadows=1\n"},
        {"a file the other writer cannot have written", "Haulix1.00-LevelsCompleted=2.55.\n",
         "2.55.", nullptr,
         "Haulix1.00-LevelsCompleted=2.55.\nDesktopFullScreenMode=0\nHaulix1.00-Shadows=1\n"},
        {"a file removed", "Haulix1.00-LevelsCompleted=2.55.\n", "2.55.", "",
         "Haulix1.00-LevelsCompleted=2.55.\nDesktopFullScreenMode=0\nHaulix1.00-Shadows=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.before)
            WriteFile("settings", c.before);
        CSettings settings;
        EXPECT_EQ(settings.Load("settings"), c.before != nullptr);
        ASSERT_TRUE(settings.SetString(RECORD, c.ours));
        ASSERT_TRUE(settings.SetBool("DesktopFullScreenMode", false));
        ASSERT_TRUE(settings.SetDefaultBool("Haulix1.00-Shadows", true));
        if (!c.other)  // a line longer than any copy of the game writes: not read, not kept
            WriteFile("settings", "x=" + std::string(MAX_SETTINGS_LINE_BYTES, 'x') + "\n");
        else if (!*c.other)
            ASSERT_EQ(unlink("settings"), 0);
        else
            WriteFile("settings", c.other);
        ASSERT_TRUE(settings.Save("settings"));
        EXPECT_EQ(ReadFile("settings"), c.after);
    }
}

TEST(Settings, RecordsMergeAsTheUnionWithTheSmallerCountOfEachLevel)
{
    struct Case {
        const char* ours;
        const char* theirs;
        const char* merged;
    } cases[] = {
        {"", "", ""},
        {"4.120.2.55.", "2.55.", "4.120.2.55."},  // nothing new: this run's text as it is
        {"4.120.2.55.", "2.60.4.200.", "4.120.2.55."},
        {"4.120.2.55.", "2.50.", "2.50.4.120."},
        {"", "3.9.1.4.", "1.4.3.9."},
        {"2.55.2.10.", "2.50.", "2.50."},  // a level's first count is its count, as the game reads
        {"5.40", "1.3.", "1.3.5.40."},     // the last count without its full stop
        {"9.1.", "7.", "7.0.9.1."},        // a level without its count reads 0, as the game reads
        {"1.2147483647.", "1.99999999999.", "1.2147483647."},  // counts clamped as the game clamps
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSettings::MergeRecords(c.ours, c.theirs), c.merged)
            << c.ours << " + " << c.theirs;

    for (const char* key : {"Haulix1.00-LevelsCompleted", "Haulix1.00-Levels-default.txt",
                            "Haulix1.00-Levels-my_file.xsb-1f2e"})
        EXPECT_TRUE(CSettings::IsRecordKey(key)) << key;
    for (const char* key :
         {"Haulix1.00-Shadows", "Haulix1.00-LevelsCompletedX", "Haulix1.00-Levels",
          "haulix1.00-LevelsCompleted", "DesktopFullScreenMode"})
        EXPECT_FALSE(CSettings::IsRecordKey(key)) << key;
}

TEST(Settings, SaveNowWritesToThePathOfTheRun)
{
    TempDir dir;
    CSettings settings;
    settings.SetString("k", "v");
    EXPECT_FALSE(settings.SaveNow()) << "no path set";
    settings.SetPath("run");
    ASSERT_TRUE(settings.SaveNow());
    EXPECT_EQ(ReadFile("run"), "k=v\n");
}

}  // namespace

// The completed-levels record through the game: what solving a level records, and the first
// level started at load.
#include "base/Settings.h"
#include "haulix/Haulix.h"
#include "support/BoardFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <string>

namespace {

// The settings key that holds the completed-levels record, a run of "level.moves." pairs such as
// "2.55.4.120.".
const char* const KEY = "Haulix1.00-LevelsCompleted";

// Reads the record from the global settings. "(missing)" keeps an unset key apart from one set to
// an empty record.
std::string Record()
{
    const char* value = g_Settings.GetString(KEY);
    return value ? value : "(missing)";
}

// count levels, each solved by one push to the right.
std::string OnePushLevels(int count)
{
    std::string text;
    // Each level is its number, the row "#@$.#" (keeper, crate, goal side by side, so one step
    // right solves it) and a "~" line.
    for (int i = 0; i < count; ++i)
        text += std::to_string(i + 1) + "\n#@$.#\n~\n";
    return text;
}

}  // namespace

TEST(Record, ValuesBeforeAndAfter)
{
    // Each case holds the record at load, the level and move count passed to RecordCompletion, the
    // expected record and the best count RecordCompletion returns, which is -1 when the level had
    // none.
    struct Case {
        const char* name;
        const char* before;
        int level;
        int moves;
        const char* after;
        int bestMovesAfter;
    } cases[] = {
        {"FirstSolutionAppended", "2.55.", 4, 120, "2.55.4.120.", -1},
        {"BetterSolutionRewrites", "2.55.4.120.", 2, 50, "2.50.4.120.", 50},
        {"RewriteSortsAscending", "4.120.2.55.", 2, 50, "2.50.4.120.", 50},
        {"EqualSolutionChangesNothing", "2.55.", 2, 55, "2.55.", 55},
        {"WorseSolutionChangesNothing", "2.55.", 2, 70, "2.55.", 55},
        {"RewriteKeepsLevelsAbove89", "95.300.2.55.120.9.", 2, 50, "2.50.95.300.120.9.", 50},
        {"FirstSolutionOfEmptyRecord", "", 0, 7, "0.7.", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Six levels make every level index used here exist. The second argument seeds the record
        // before the game reads it.
        TestGame game(LevelFileText{OnePushLevels(6)}, c.before);
        // The level is started first so GetBestMoves holds its recorded count for RecordCompletion
        // to compare. From "2.55.", 50 moves beats 55, so the pair becomes "2.50." and 50 comes
        // back; 70 moves leaves the record alone and returns 55.
        game->StartLevel(c.level);
        const int best = game->Levels().RecordCompletion(c.level, c.moves, game->GetBestMoves());
        EXPECT_EQ(Record(), c.after);
        EXPECT_EQ(best, c.bestMovesAfter);
    }
}

TEST(Record, StartLevelReadsTheRecordedCount)
{
    // The pair lacks its closing dot, yet it still reads as 40, and only starting a level does not
    // rewrite it.
    TestGame game(LevelFileText{OnePushLevels(6)}, "5.40");
    game->StartLevel(5);
    EXPECT_EQ(game->GetBestMoves(), 40);
    EXPECT_EQ(Record(), "5.40");
    game->StartLevel(4);
    EXPECT_EQ(game->GetBestMoves(), -1);
}

TEST(Record, SolvingRecordsAndShowsTheCountFromTheNextStart)
{
    // Keeper, a space, the crate and the goal: two pushes right would solve it, so the four moves
    // below make a first solution of 4.
    TestGame game(LevelFileText{"1\n#@ $.#\n~\n"});
    // A roundabout first solution: a step back and forth before the push.
    for (int dx : {1, -1, 1, 1})
        game->Move(dx, 0);
    ASSERT_TRUE(game->IsLevelFinished());
    EXPECT_EQ(Record(), "0.4.");
    EXPECT_EQ(game->GetBestMoves(), -1);

    // Walking on runs the solved test again; the record stays.
    game->Move(-1, 0);
    game->Move(1, 0);
    EXPECT_EQ(Record(), "0.4.");

    // Two moves beat the recorded 4, so the pair is rewritten and the shown count follows at once.
    game->StartLevel(0);
    EXPECT_EQ(game->GetBestMoves(), 4);
    game->Move(1, 0);
    game->Move(1, 0);
    ASSERT_TRUE(game->IsLevelFinished());
    EXPECT_EQ(Record(), "0.2.");
    EXPECT_EQ(game->GetBestMoves(), 2);
}

TEST(Record, EveryChangeOfTheRecordIsInTheSettingsFileAtOnce)
{
    TempDir dir;
    // Settings are saved to a file named "settings" while the temporary directory lives.
    g_Settings.SetPath("settings");
    {
        TestGame game(LevelFileText{"1\n#@ $.#\n~\n"});
        // A separate CSettings loads the file, so the check sees what reached disk and not what
        // g_Settings holds in memory.
        auto fileRecord = [] {
            CSettings file;
            file.Load("settings");
            const char* value = file.GetString("Haulix1.00-LevelsCompleted");
            return std::string(value ? value : "(no file or key)");
        };
        EXPECT_EQ(fileRecord(), "(no file or key)");
        for (int dx : {1, -1, 1, 1})
            game->Move(dx, 0);
        ASSERT_TRUE(game->IsLevelFinished());
        EXPECT_EQ(fileRecord(), "0.4.") << "a first solution";

        // A solution no better changes nothing and writes nothing.
        ASSERT_EQ(unlink("settings"), 0);
        // With the file deleted, a repeat of 4 moves must not bring it back.
        game->StartLevel(0);
        for (int dx : {1, -1, 1, 1})
            game->Move(dx, 0);
        EXPECT_EQ(fileRecord(), "(no file or key)");

        game->StartLevel(0);
        game->Move(1, 0);
        game->Move(1, 0);
        EXPECT_EQ(fileRecord(), "0.2.") << "a better solution";
    }
    // The path is cleared so later tests write no file.
    g_Settings.SetPath("");
}

TEST(Record, ASolutionThatCannotBeKeptSaysWhyOnTheStatusLine)
{
    struct Case {
        const char* name;
        const char* path;         // the settings file's path
        bool nearlyFull;          // the record before leaves no room for one more pair
        const char* note;         // what the status line says after the solution
        bool kept;                // the solution is in the record
    } cases[] = {
        {"the file's folder is gone", "gone/settings", false,
         "Solved, but not saved: No such file or directory", true},
        {"the record would pass what the file may hold", "settings", true,
         "Solved, but the record is full: this solution is not kept", false},
        {"all is well", "settings", false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Clearing keeps one case's record out of the next.
        g_Settings.Clear();
        g_Settings.SetPath(c.path);
        std::string before;
        // Pairs of other levels until not even a pair as short as "0.1." fits any more: as many
        // long pairs as fit, then as many short ones (each count found by halving).
        for (const std::string pair : {"1000000.5.", "1.5."}) {
            // high is the most pairs a whole line could hold. It is zero when the record need not
            // be nearly full, so before stays empty.
            size_t low = 0, high = c.nearlyFull ? MAX_SETTINGS_LINE_BYTES / pair.size() : 0;
            auto fits = [&](size_t n) {
                std::string text = before;
                for (size_t i = 0; i < n; ++i)
                    text += pair;
                return g_Settings.Fits(KEY, text.c_str());
            };
            while (low < high) {
                // Rounding up makes each step move a bound: with low 0 and high 1, middle is 1,
                // and either low or high becomes 1 or 0, which ends the loop.
                const size_t middle = (low + high + 1) / 2;
                if (fits(middle))
                    low = middle;
                else
                    high = middle - 1;
            }
            for (size_t i = 0; i < low; ++i)
                before += pair;
        }
        // One push solves this level, so a kept solution appends "0.1.".
        TestGame game(LevelFileText{"1\n#@$.#\n~\n"}, before);
        EXPECT_EQ(game->GetNote(), "");
        game->Move(1, 0);
        ASSERT_TRUE(game->IsLevelFinished());
        EXPECT_EQ(game->GetNote(), c.note);
        EXPECT_TRUE(Record() == (c.kept ? before + "0.1." : before))
            << "a record of " << Record().size() << " bytes";
        game->StartLevel(0);
        EXPECT_EQ(game->GetNote(), "") << "the note goes with the level";
        g_Settings.SetPath("");
    }
    g_Settings.Clear();
}

TEST(Record, SkippedLevelIsNotRecorded)
{
    TestGame game(LevelFileText{OnePushLevels(2)});
    EXPECT_TRUE(game.PressKey(SDLK_m));
    // The skip takes effect on the update, which moves the game to level 1.
    game->OnUpdate(0.01f);
    EXPECT_EQ(game->GetLevel(), 1);
    // An empty string, not "(missing)": the key exists but holds no pair.
    EXPECT_EQ(Record(), "");
}

TEST(Record, LoadStartsTheFirstLevelNotSolved)
{
    TempDir dir;
    WriteFile("levels.txt", OnePushLevels(4));
    struct Case {
        const char* name;
        const char* record;
        int level;
        int bestMoves;
    } cases[] = {
        {"NoneSolved", "", 0, -1},
        {"FirstTwoSolved", "0.5.1.7.", 2, -1},
        {"GapAfterFirst", "0.5.2.7.", 1, -1},
        {"OnlyLaterSolved", "1.5.", 0, -1},
        {"AllSolvedStartsLast", "0.1.1.1.2.1.3.9.", 3, 9},
        {"AllSolvedAnyOrder", "3.9.0.1.2.1.1.1.", 3, 9},
        {"MoreSolvedThanLevels", "0.1.1.1.2.1.3.9.4.1.", 3, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The game starts with no levels. LoadLevels then picks the first level index without a
        // pair. When every level has one, it starts the last level with its count. Pairs for
        // levels past the file's four are ignored.
        TestGame game(LevelFileText{""}, c.record);
        ASSERT_TRUE(game->LoadLevels("levels.txt"));
        EXPECT_EQ(game->GetLevel(), c.level);
        EXPECT_EQ(game->GetBestMoves(), c.bestMoves);
    }
}

// The progress store's records kept across a close and an open: the game in progress with its
// redo, solutions and the best of them, snapshots, the level last played, the old record taken in
// once, the chooser's summaries; its place, its folder and its schema.
#include "store/ProgressStore.h"
#include "StoreTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh TempDir, and the store's path lies two folders deep in it, so Open has to
// make those folders.
class ProgressStoreTest : public ::testing::Test {
protected:
    // ASSERT in SetUp stops the test before any body runs against a store that did not open.
    void SetUp() override { ASSERT_TRUE(m_Store.Open(m_Path)) << m_Store.Error(); }
    // Closes and opens again, so that what a test reads comes from the file.
    void Reopen()
    {
        m_Store.Close();
        ASSERT_TRUE(m_Store.Open(m_Path)) << m_Store.Error();
    }

    TempDir m_Dir;
    // This initializer reads m_Dir, so m_Dir must stay declared above m_Path.
    std::string m_Path = m_Dir.File("data/haulix/progress.db");
    // Declared last, so m_Store is destroyed before m_Dir.
    CProgressStore m_Store;
};

}  // namespace

TEST_F(ProgressStoreTest, OpenMakesAPrivateFolderAndAWriteAheadLoggedStoreOfTheSchema)
{
    struct stat info;
    ASSERT_EQ(stat(m_Dir.File("data").c_str(), &info), 0);
    // Only the owner may read, write or enter the made folders, checked on both levels of the
    // path.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(m_Dir.File("data/haulix").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The store is closed so that only QueryText's own read-only connection has the file open.
    m_Store.Close();
    // WAL mode is stored in the database file, so a fresh connection reports it.
    EXPECT_EQ(QueryText(m_Path, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(QueryText(m_Path, "SELECT value FROM meta WHERE name = 'schema'"), "1");
    EXPECT_TRUE(m_Store.Open(m_Path));
    EXPECT_TRUE(m_Store.CanWrite());
    EXPECT_EQ(m_Store.TakeNotice(), "");
}

TEST_F(ProgressStoreTest, FoldedLogLeavesTheWorkInTheDatabaseFileAlone)
{
    CGameProgress game;
    game.m_Lurd = "urdl";
    ASSERT_TRUE(m_Store.SaveGame(TestLevel(1), game));
    ASSERT_TRUE(m_Store.FoldLog()) << m_Store.Error();
    // A copy of the database file without its log: what a fold left in the file itself.
    const std::string copy = m_Dir.File("copy.db");
    // Only the main file is copied, not its log, so the game can be found only if FoldLog moved it
    // into that file.
    WriteFile(copy, ReadFile(m_Path));
    CProgressStore alone;
    ASSERT_TRUE(alone.Open(copy)) << alone.Error();
    CGameProgress read;
    bool found = false;
    ASSERT_TRUE(alone.LoadGame(TestLevel(1), &read, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(read.m_Lurd, "urdl");
}

TEST(ProgressStorePlace, DefaultPathFollowsXdgDataHomeThenHome)
{
    struct Case {
        const char* xdg;   // null: unset
        const char* home;  // null: unset
        const char* path;
    };
    // XDG_DATA_HOME counts only when it is an absolute path; an empty or relative one falls back
    // to HOME. With neither usable, the path is "".
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/haulix/progress.db"},
        {"", "/home/p", "/home/p/.local/share/haulix/progress.db"},
        {"relative/data", "/home/p", "/home/p/.local/share/haulix/progress.db"},
        {nullptr, "/home/p", "/home/p/.local/share/haulix/progress.db"},
        {nullptr, "", ""},
        {nullptr, nullptr, ""},
        {"/x/data", "", "/x/data/haulix/progress.db"},
    };
    ScopedEnv xdg("XDG_DATA_HOME"), home("HOME");
    for (const Case& c : cases) {
        // A null field unsets the variable, while "" sets it to empty, and these two are different
        // cases.
        xdg.Set(c.xdg);
        home.Set(c.home);
        EXPECT_EQ(CProgressStore::DefaultPath(), c.path)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(ProgressStorePlace, NoPlaceIsReportedAndRefusesWrites)
{
    CProgressStore store;
    // "" is what DefaultPath gives when there is no place, and the error then names HOME.
    EXPECT_FALSE(store.Open(""));
    EXPECT_NE(store.Error().find("HOME"), std::string::npos) << store.Error();
    EXPECT_FALSE(store.CanWrite());
    // Once the open has failed, a write is refused with the same kind of error instead of failing
    // later.
    EXPECT_FALSE(store.SaveLastPlayed("a.txt", 1));
    EXPECT_NE(store.Error().find("HOME"), std::string::npos) << store.Error();
    EXPECT_FALSE(store.FoldLog());
}

TEST_F(ProgressStoreTest, GameInProgressKeepsItsRedoAndIsReplacedAndDropped)
{
    const CLevelId level = TestLevel(1);
    CGameProgress game;
    game.m_Lurd = "rrUdlLLuR";
    game.m_nPosition = 4;  // "lLLuR" can be redone
    game.m_SetPath = "/levels/set.xsb";
    game.m_nLevelIndex = 7;
    ASSERT_TRUE(m_Store.SaveGame(level, game)) << m_Store.Error();
    Reopen();
    CGameProgress read;
    bool found = false;
    ASSERT_TRUE(m_Store.LoadGame(level, &read, &found)) << m_Store.Error();
    ASSERT_TRUE(found);
    EXPECT_EQ(read.m_Lurd, game.m_Lurd);
    EXPECT_EQ(read.m_nPosition, 4);
    EXPECT_EQ(read.m_SetPath, game.m_SetPath);
    EXPECT_EQ(read.m_nLevelIndex, 7);
    // The store stamps the date itself; it was never set on game.
    EXPECT_GT(read.m_nDate, 0);

    game.m_Lurd = "d";
    game.m_nPosition = 1;
    // A second save of the same level replaces the first rather than adding a record.
    ASSERT_TRUE(m_Store.SaveGame(level, game));
    ASSERT_TRUE(m_Store.LoadGame(level, &read, &found));
    EXPECT_EQ(read.m_Lurd, "d");
    // A level with no game loads successfully with found false.
    EXPECT_TRUE(m_Store.LoadGame(TestLevel(2), &read, &found));
    EXPECT_FALSE(found);
    ASSERT_TRUE(m_Store.DropGame(level));
    EXPECT_TRUE(m_Store.DropGame(TestLevel(2)));  // nothing to drop is no failure
    ASSERT_TRUE(m_Store.LoadGame(level, &read, &found));
    EXPECT_FALSE(found);
}

TEST_F(ProgressStoreTest, HistoryThatIsNotLurdWithinItsLengthIsRefused)
{
    struct Case {
        const char* lurd;
        int position;
    };
    // These are, in order: a position past the end (4 > 3), a negative position, a letter that is
    // not LURD, and a position in an empty history.
    const Case cases[] = {{"rrl", 4}, {"rrl", -1}, {"rxl", 1}, {"", 1}};
    for (const Case& c : cases) {
        CGameProgress game;
        game.m_Lurd = c.lurd;
        game.m_nPosition = c.position;
        EXPECT_FALSE(m_Store.SaveGame(TestLevel(1), game)) << c.lurd << " " << c.position;
        EXPECT_NE(m_Store.Error().find("LURD"), std::string::npos) << m_Store.Error();
        CSnapshot snapshot;
        snapshot.m_Lurd = c.lurd;
        snapshot.m_nPosition = c.position;
        EXPECT_FALSE(m_Store.SaveSnapshot(TestLevel(1), snapshot));
    }
    // An empty solution and one with a trailing space are refused too.
    EXPECT_FALSE(m_Store.AddSolution(TestLevel(1), "", nullptr));
    EXPECT_FALSE(m_Store.AddSolution(TestLevel(1), "rr ", nullptr));
    CGameProgress read;
    // found starts true, so the check below proves that LoadGame clears it.
    bool found = true;
    ASSERT_TRUE(m_Store.LoadGame(TestLevel(1), &read, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(m_Store.Error(), "");  // a success clears the last failure
}

TEST_F(ProgressStoreTest, SolutionsAreKeptOnceAndRankedByMovesAndByPushes)
{
    const CLevelId level = TestLevel(1);
    // Moves count every letter and pushes count the capitals: R, R, L, L and L make 5.
    const std::string fewMoves = "rrRRuLLLdr";      // 10 moves, 5 pushes
    const std::string fewPushes = "ulllldrrrrrRR";  // 13 moves, 2 pushes
    const std::string tiedMoves = "RRRRRRRRRR";     // 10 moves, 10 pushes
    bool added = false;
    // tiedMoves goes in first, so fewMoves ranking above it on equal moves comes from its fewer
    // pushes, not from the order of insertion.
    ASSERT_TRUE(m_Store.AddSolution(level, tiedMoves, &added)) << m_Store.Error();
    EXPECT_TRUE(added);
    ASSERT_TRUE(m_Store.AddSolution(level, fewPushes, &added));
    ASSERT_TRUE(m_Store.AddSolution(level, fewMoves, &added));
    // Adding an identical solution succeeds but reports added false.
    ASSERT_TRUE(m_Store.AddSolution(level, fewMoves, &added));
    EXPECT_FALSE(added);
    Reopen();

    std::vector<CSolution> solutions;
    ASSERT_TRUE(m_Store.LoadSolutions(level, &solutions));
    ASSERT_EQ(solutions.size(), 3u);
    EXPECT_EQ(solutions[0].m_Lurd, fewMoves);
    EXPECT_EQ(solutions[0].m_nMoves, 10);
    EXPECT_EQ(solutions[0].m_nPushes, 5);
    CSolution byMoves, byPushes;
    bool solved = false;
    ASSERT_TRUE(m_Store.LoadBest(level, &byMoves, &byPushes, &solved));
    ASSERT_TRUE(solved);
    EXPECT_EQ(byMoves.m_Lurd, fewMoves);
    EXPECT_EQ(byPushes.m_Lurd, fewPushes);
    EXPECT_EQ(byPushes.m_nMoves, 13);
    EXPECT_EQ(byPushes.m_nPushes, 2);

    // A level with no solution loads successfully with solved false.
    ASSERT_TRUE(m_Store.LoadBest(TestLevel(2), &byMoves, &byPushes, &solved));
    EXPECT_FALSE(solved);
}

TEST_F(ProgressStoreTest, LevelsWhoseKeysCollideKeepTheirOwnProgress)
{
    CLevelId a = TestLevel(1), b = TestLevel(2);
    // Forcing equal keys shows that the store also tells levels apart by their board.
    b.m_Key = a.m_Key;
    ASSERT_TRUE(m_Store.AddSolution(a, "rrR", nullptr));
    CSolution byMoves, byPushes;
    // solved starts true so that the check proves LoadBest clears it.
    bool solved = true;
    ASSERT_TRUE(m_Store.LoadBest(b, &byMoves, &byPushes, &solved));
    EXPECT_FALSE(solved);
    ASSERT_TRUE(m_Store.AddSolution(b, "lL", nullptr));
    ASSERT_TRUE(m_Store.LoadBest(a, &byMoves, &byPushes, &solved));
    EXPECT_EQ(byMoves.m_Lurd, "rrR");
    ASSERT_TRUE(m_Store.LoadBest(b, &byMoves, &byPushes, &solved));
    EXPECT_EQ(byMoves.m_Lurd, "lL");
}

TEST_F(ProgressStoreTest, SnapshotsAreKeptByNameReplacedAndDeleted)
{
    const CLevelId level = TestLevel(1);
    CSnapshot snapshot;
    snapshot.m_Name = "before the corner";
    snapshot.m_Lurd = "rrUU";
    snapshot.m_nPosition = 3;
    ASSERT_TRUE(m_Store.SaveSnapshot(level, snapshot)) << m_Store.Error();
    snapshot.m_Name = "2";
    snapshot.m_Lurd = "ld";
    snapshot.m_nPosition = 2;
    ASSERT_TRUE(m_Store.SaveSnapshot(level, snapshot));
    snapshot.m_Name = "before the corner";
    snapshot.m_Lurd = "rrUUl";
    // m_nPosition is still 2 from the last save, so the replaced snapshot reads back 2, not 3.
    ASSERT_TRUE(m_Store.SaveSnapshot(level, snapshot));
    Reopen();

    std::vector<CSnapshot> snapshots;
    ASSERT_TRUE(m_Store.LoadSnapshots(level, &snapshots));
    ASSERT_EQ(snapshots.size(), 2u);
    // "2" is listed first, although "before the corner" was saved first.
    EXPECT_EQ(snapshots[0].m_Name, "2");
    EXPECT_EQ(snapshots[1].m_Name, "before the corner");
    EXPECT_EQ(snapshots[1].m_Lurd, "rrUUl");
    EXPECT_EQ(snapshots[1].m_nPosition, 2);
    ASSERT_TRUE(m_Store.DeleteSnapshot(level, "2"));
    ASSERT_TRUE(m_Store.LoadSnapshots(level, &snapshots));
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0].m_Name, "before the corner");
    ASSERT_TRUE(m_Store.LoadSnapshots(TestLevel(2), &snapshots));
    EXPECT_TRUE(snapshots.empty());
}

TEST_F(ProgressStoreTest, LastPlayedIsOneRecordReplaced)
{
    std::string set;
    int index = -1;
    bool found = true;
    // found starts true so that the check proves an empty store clears it.
    ASSERT_TRUE(m_Store.LoadLastPlayed(&set, &index, &found));
    EXPECT_FALSE(found);
    ASSERT_TRUE(m_Store.SaveLastPlayed("/a/one.txt", 3));
    ASSERT_TRUE(m_Store.SaveLastPlayed("/b/two.xsb", 12));
    Reopen();
    ASSERT_TRUE(m_Store.LoadLastPlayed(&set, &index, &found));
    ASSERT_TRUE(found);
    EXPECT_EQ(set, "/b/two.xsb");
    EXPECT_EQ(index, 12);
}

TEST_F(ProgressStoreTest, OldRecordIsTakenInOnceAsSolvedWithMovesAlone)
{
    // Numbers 0 and 2 solved (2 twice: the first count holds), 9 is no level of the set.
    const char* record = "0.55.2.120.2.99.9.10.";
    std::vector<CRecordedLevel> levels;
    for (int n = 0; n < 3; ++n)
        levels.push_back({n, TestLevel(n)});
    int imported = -1;
    // The first argument keys the old record; a second import under the same key takes nothing in.
    ASSERT_TRUE(m_Store.ImportLegacyRecord("Haulix1.00-Levels-a.txt", record, levels, &imported))
        << m_Store.Error();
    EXPECT_EQ(imported, 2);
    // 59 moves and one push make 60 moves and 1 push, above the old record's 55 moves.
    ASSERT_TRUE(m_Store.AddSolution(TestLevel(0), std::string(59, 'r') + "R", nullptr));
    Reopen();
    ASSERT_TRUE(
        m_Store.ImportLegacyRecord("Haulix1.00-Levels-a.txt", "0.1.1.1.", levels, &imported));
    EXPECT_EQ(imported, 0);

    std::vector<CLevelSummary> summaries;
    ASSERT_TRUE(m_Store.LoadSummaries({TestLevel(0), TestLevel(1), TestLevel(2)}, &summaries));
    ASSERT_EQ(summaries.size(), 3u);
    EXPECT_TRUE(summaries[0].m_bSolved);
    // The best by moves (55) comes from the old record, and the best by pushes (1) from the added
    // solution.
    EXPECT_EQ(summaries[0].m_nBestMoves, 55);
    EXPECT_EQ(summaries[0].m_nBestPushes, 1);
    EXPECT_FALSE(summaries[1].m_bSolved);
    EXPECT_TRUE(summaries[2].m_bSolved);
    EXPECT_EQ(summaries[2].m_nBestMoves, 120);
    // Level 2 has only the old record, which has no push count, so the best pushes read -1.
    EXPECT_EQ(summaries[2].m_nBestPushes, -1);

    CSolution byMoves, byPushes;
    bool solved = false;
    ASSERT_TRUE(m_Store.LoadBest(TestLevel(0), &byMoves, &byPushes, &solved));
    EXPECT_EQ(byMoves.m_nMoves, 55);
    EXPECT_EQ(byMoves.m_nPushes, -1);
    // The old record has no moves to replay, so its solution has an empty LURD.
    EXPECT_EQ(byMoves.m_Lurd, "");
    EXPECT_EQ(byPushes.m_nMoves, 60);  // the count the old record lacks ranks last
}

TEST_F(ProgressStoreTest, SummariesTellSolvedAndInProgressLevelsApart)
{
    CGameProgress game;
    game.m_Lurd = "ll";
    ASSERT_TRUE(m_Store.SaveGame(TestLevel(1), game));
    ASSERT_TRUE(m_Store.AddSolution(TestLevel(2), "uU", nullptr));
    ASSERT_TRUE(m_Store.AddSolution(TestLevel(2), "RRRR", nullptr));
    std::vector<CLevelSummary> summaries;
    ASSERT_TRUE(m_Store.LoadSummaries({TestLevel(0), TestLevel(1), TestLevel(2)}, &summaries));
    ASSERT_EQ(summaries.size(), 3u);
    EXPECT_FALSE(summaries[0].m_bSolved || summaries[0].m_bInProgress);
    EXPECT_TRUE(summaries[1].m_bInProgress);
    EXPECT_FALSE(summaries[1].m_bSolved);
    EXPECT_TRUE(summaries[2].m_bSolved);
    // "uU" has 2 moves and 1 push and "RRRR" has 4 of each, so both bests come from "uU".
    EXPECT_EQ(summaries[2].m_nBestMoves, 2);
    EXPECT_EQ(summaries[2].m_nBestPushes, 1);
}

TEST_F(ProgressStoreTest, SummariesOfAFewLevelsAndOfManyAgree)
{
    // A few levels are looked up one by one, many found in one pass over the store: both give
    // the same, a level listed twice included.
    const int count = 40;
    std::vector<CRecordedLevel> recorded;
    for (int n = 0; n < count; ++n) {
        // Levels 0, 3, …, 39 (14 of them) get n + 2 moves with 1 push; for level 3 that is
        // "rrrrU", with 5 moves.
        if (n % 3 == 0) {
            ASSERT_TRUE(m_Store.AddSolution(TestLevel(n), std::string(n + 1, 'r') + "U", nullptr));
        }
        if (n % 4 == 0) {
            CGameProgress game;
            game.m_Lurd = "u";
            ASSERT_TRUE(m_Store.SaveGame(TestLevel(n), game));
        }
        recorded.push_back({n, TestLevel(n)});
    }
    // The record solves level 1 in 5 moves and level 3 in 2 moves; nullptr skips the imported
    // count.
    ASSERT_TRUE(m_Store.ImportLegacyRecord("key", "1.5.3.2.", recorded, nullptr));
    std::vector<CLevelId> many;
    // Levels 40 to 44 have nothing stored, and TestLevel(3) is appended again to list one level
    // twice.
    for (int n = 0; n < count + 5; ++n)
        many.push_back(TestLevel(n));
    many.push_back(TestLevel(3));
    std::vector<CLevelSummary> all;
    ASSERT_TRUE(m_Store.LoadSummaries(many, &all)) << m_Store.Error();
    ASSERT_EQ(all.size(), many.size());
    int solved = 0;
    for (size_t i = 0; i < many.size(); ++i) {
        std::vector<CLevelSummary> one;
        // Each level is looked up alone and must match its entry in the single pass over all of
        // them.
        ASSERT_TRUE(m_Store.LoadSummaries({many[i]}, &one));
        EXPECT_EQ(one[0].m_bSolved, all[i].m_bSolved) << i;
        EXPECT_EQ(one[0].m_nBestMoves, all[i].m_nBestMoves) << i;
        EXPECT_EQ(one[0].m_nBestPushes, all[i].m_nBestPushes) << i;
        EXPECT_EQ(one[0].m_bInProgress, all[i].m_bInProgress) << i;
        solved += all[i].m_bSolved;
    }
    EXPECT_EQ(solved, 14 + 1 + 1);      // n % 3 == 0, the old record's 1, and 3 listed twice
    EXPECT_EQ(all[3].m_nBestMoves, 2);  // the old record's 2 below the solution's 5
    // The single push comes from the solution, because the old record has no push count.
    EXPECT_EQ(all[3].m_nBestPushes, 1);
    // Level 4 is a multiple of 4 and not of 3, so it is in progress but unsolved.
    EXPECT_TRUE(all[4].m_bInProgress);
}

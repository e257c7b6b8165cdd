// The progress store under faults: two programs saving at once, a damaged file, a store that
// cannot be written, a full disk, a newer schema, and a program killed while it saves.
#include "store/ProgressStore.h"
#include "StoreTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// A LURD solution of its own for each n and who.
std::string Solution(int n, int who = 0)
{
    // Each bit of n * 2 + who + 1 becomes a letter, lowest bit first, 'R' for 1 and 'r' for 0. For
    // example, n = 1, who = 0 gives 3, so "RR", and n = 0, who = 1 gives 2, so "rR". For who 0 or
    // 1 the numbers differ, so the strings differ too.
    std::string lurd;
    for (int bits = n * 2 + who + 1; bits; bits >>= 1)
        lurd += bits & 1 ? 'R' : 'r';
    return lurd;
}

// Every level of numbers solved with the given solution, read in one summary.
::testing::AssertionResult AllSolved(CProgressStore& store, const std::vector<int>& numbers)
{
    std::vector<CLevelId> levels;
    for (int n : numbers)
        levels.push_back(TestLevel(n));
    std::vector<CLevelSummary> summaries;
    if (!store.LoadSummaries(levels, &summaries))
        return ::testing::AssertionFailure() << store.Error();
    // Summaries are matched to numbers by position, so this relies on LoadSummaries giving one
    // entry per requested level, in the same order.
    for (size_t i = 0; i < numbers.size(); ++i)
        if (!summaries[i].m_bSolved)
            return ::testing::AssertionFailure() << "level " << numbers[i] << " is not solved";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(StoreFaults, TwoProgramsSavingAtOnceBothKeepAllTheirWork)
{
    TempDir dir;
    const std::string path = dir.File("progress.db");
    const int count = 60;
    // The gate is a pipe that nobody writes to. A child's read returns only at end of file, which
    // comes once every write end is closed, so both children start together.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int who = 0; who < 2; ++who) {
        children.push_back(StartChild([&, who]() {
            // The child closes its own copy of the write end first; otherwise its read would never
            // see end of file and it would wait forever.
            close(gate[1]);
            char byte;
            (void)!read(gate[0], &byte, 1);  // both start when the gate closes
            CProgressStore store;
            if (!store.Open(path)) {
                fprintf(stderr, "%s\n", store.Error().c_str());
                return 2;
            }
            for (int i = 0; i < count; ++i) {
                CGameProgress game;
                game.m_Lurd = Solution(i, who);
                // Child 0 solves levels 1..60 and child 1 solves levels 61..120, so the two never
                // overlap. Both add to level 0 with Solution(i, who): child 0 uses the odd numbers
                // 2i+1 and child 1 the even numbers 2i+2, so all 120 shared solutions differ. The
                // distinct exit codes 2 and 3 tell the failing step apart.
                if (!store.AddSolution(TestLevel(1 + who * count + i), Solution(i), nullptr) ||
                    !store.AddSolution(TestLevel(0), Solution(i, who), nullptr) ||
                    !store.SaveGame(TestLevel(1 + who * count + i), game)) {
                    fprintf(stderr, "%s\n", store.Error().c_str());
                    return 3;
                }
            }
            return 0;
        }));
    }
    // Closing both ends here releases the gate: the parent's write end is the last one still open.
    close(gate[0]);
    close(gate[1]);
    for (pid_t child : children)
        EXPECT_EQ(WaitChild(child), 0);

    CProgressStore store;
    ASSERT_TRUE(store.Open(path)) << store.Error();
    std::vector<int> numbers;
    // Levels 0..120: the shared level 0 and every level that either child solved.
    for (int n = 0; n <= 2 * count; ++n)
        numbers.push_back(n);
    EXPECT_TRUE(AllSolved(store, numbers));
    std::vector<CSolution> shared;
    ASSERT_TRUE(store.LoadSolutions(TestLevel(0), &shared));
    EXPECT_EQ(shared.size(), static_cast<size_t>(2 * count));
    for (int n = 1; n <= 2 * count; ++n) {
        CGameProgress game;
        bool found = false;
        ASSERT_TRUE(store.LoadGame(TestLevel(n), &game, &found));
        EXPECT_TRUE(found) << n;
    }
}

TEST(StoreFaults, DamagedFileIsSetAsideSaidOnceAndNeverOverwritten)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> damage;
        const char* reason;  // a part of the notice
    };
    const Case cases[] = {
        {"not a database", [](const std::string& path) { WriteFile(path, std::string(8192, 'x')); },
         "not a database"},
        {"a page overwritten",
         [](const std::string& path) {
             std::string bytes = ReadFile(path);
             // The file must be longer than three pages of 4096 bytes; the third page, at offset
             // 8192, is then filled with one repeated byte.
             ASSERT_GT(bytes.size(), 3 * 4096u);
             bytes.replace(2 * 4096, 4096, std::string(4096, '\x55'));
             WriteFile(path, bytes);
         },
         "the check finds: "},
        {"another program's database",
         [](const std::string& path) {
             // The file is replaced with a valid database that has an unrelated table and no
             // progress tables.
             ASSERT_EQ(remove(path.c_str()), 0);
             ASSERT_TRUE(ExecSql(path, "CREATE TABLE notes(text); INSERT INTO notes VALUES('x')"));
         },
         "no progress store"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("progress.db");
        {
            CProgressStore store;
            ASSERT_TRUE(store.Open(path));
            for (int n = 0; n < 3; ++n)
                ASSERT_TRUE(store.AddSolution(TestLevel(n), Solution(n), nullptr));
        }
        c.damage(path);
        // The damaged bytes are captured before the log is written, so the set-aside copy can be
        // compared with them.
        const std::string damaged = ReadFile(path);
        // A log of the damaged file beside it goes with it: played into a new store it would
        // damage that one too.
        WriteFile(path + "-wal", "the damaged file's log");

        CProgressStore store;
        ASSERT_TRUE(store.Open(path)) << store.Error();
        const std::string notice = store.TakeNotice();
        EXPECT_NE(notice.find(c.reason), std::string::npos) << notice;
        // A second TakeNotice returns "", so the notice is reported only once.
        EXPECT_EQ(store.TakeNotice(), "");
        const size_t at = notice.find(path + ".damaged-");
        ASSERT_NE(at, std::string::npos) << notice;
        // The set-aside path runs from its start to the next space. If there is no space, find
        // gives npos and substr takes the rest of the notice.
        const std::string aside = notice.substr(at, notice.find(' ', at) - at);
        EXPECT_EQ(ReadFile(aside), damaged);
        EXPECT_EQ(ReadFile(aside + "-wal"), "the damaged file's log");
        EXPECT_TRUE(store.CanWrite());
        EXPECT_TRUE(store.AddSolution(TestLevel(7), "R", nullptr)) << store.Error();
        std::vector<CLevelSummary> summaries;
        ASSERT_TRUE(store.LoadSummaries({TestLevel(0)}, &summaries));
        // Level 0 was solved in the damaged file, so a fresh store must not know it.
        EXPECT_FALSE(summaries[0].m_bSolved);

        // Damaged again within the same second: the first file set aside stays as it was.
        store.Close();
        WriteFile(path, "damaged again");
        remove((path + "-wal").c_str());
        ASSERT_TRUE(store.Open(path)) << store.Error();
        const std::string second = store.TakeNotice();
        // The new notice must not name the first set-aside path, so a different name was chosen.
        EXPECT_EQ(second.find(aside + " "), std::string::npos) << second;
        EXPECT_EQ(ReadFile(aside), damaged);
        store.Close();
        // Reopening the repaired store must be silent.
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.TakeNotice(), "");
    }
}

TEST(StoreFaults, StoreThatCannotBeWrittenSaysWhyAndTheGameGoesOn)
{
    struct Case {
        const char* name;
        int folderMode;
        int fileMode;
        const char* why;
    };
    const Case cases[] = {
        {"read-only folder and file", 0555, 0444, "the file cannot be written"},
        {"read-only folder", 0555, 0666, "cannot be written (Permission denied)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = dir.File("haulix");
        const std::string path = folder + "/progress.db";
        {
            CProgressStore store;
            ASSERT_TRUE(store.Open(path));
            ASSERT_TRUE(store.AddSolution(TestLevel(1), "uR", nullptr));
        }
        const std::string before = ReadFile(path);
        // Others get read and search rights on the temporary folder, which the child needs once it
        // no longer runs as the superuser.
        ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
        ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        // The superuser writes whatever the modes say: the check runs as nobody then.
        const ChildResult result = RunInChild([&]() {
            // The group is set before the user, because after setuid drops root, setgid would no
            // longer be allowed.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                return 10;
            CProgressStore store;
            // Open must fail and CanWrite must be false, yet the store stays usable for reading
            // below.
            if (store.Open(path) || store.CanWrite())
                return 11;
            printf("%s\n", store.Error().c_str());
            CGameProgress game;
            game.m_Lurd = "ll";
            if (store.SaveGame(TestLevel(1), game) || store.Error().empty())
                return 12;
            printf("%s\n", store.Error().c_str());
            CSolution byMoves, byPushes;
            bool solved = false;
            // Reading still works: the best solution stored before the modes changed is returned.
            if (!store.LoadBest(TestLevel(1), &byMoves, &byPushes, &solved) || !solved ||
                byMoves.m_Lurd != "uR")
                return 13;
            return 0;
        });
        // The folder is made writable again, since removing the file inside a 0555 folder would
        // fail when the temporary folder is cleaned up.
        chmod(folder.c_str(), 0755);
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        EXPECT_NE(result.output.find(path), std::string::npos) << result.output;
        EXPECT_NE(result.output.find(c.why), std::string::npos) << result.output;
        // The file is unchanged byte for byte.
        EXPECT_EQ(ReadFile(path), before);
    }
}

TEST(StoreFaults, StoreInNoFolderSaysWhy)
{
    TempDir dir;
    WriteFile(dir.File("file"), "a file where a folder should be");
    CProgressStore store;
    // Creating a folder under a regular file fails with ENOTDIR, and its text has to reach
    // Error().
    EXPECT_FALSE(store.Open(dir.File("file/haulix/progress.db")));
    EXPECT_NE(store.Error().find("Not a directory"), std::string::npos) << store.Error();
    EXPECT_FALSE(store.AddSolution(TestLevel(1), "R", nullptr));
    std::vector<CLevelSummary> summaries;
    // Even when it fails, LoadSummaries leaves one summary per requested level.
    EXPECT_FALSE(store.LoadSummaries({TestLevel(1)}, &summaries));
    EXPECT_EQ(summaries.size(), 1u);
}

TEST(StoreFaults, FullDiskFailsTheSaveWithItsReasonAndKeepsWhatWasStored)
{
    TempDir dir;
    const std::string path = dir.File("progress.db");
    const ChildResult result = RunInChild([&]() {
        CProgressStore store;
        CGameProgress game;
        game.m_Lurd = "rrU";
        if (!store.Open(path) || !store.SaveGame(TestLevel(1), game) ||
            !store.AddSolution(TestLevel(2), "lL", nullptr))
            return 10;
        // Files of this process may grow by a page and no more: a disk all but full.
        struct stat db, log;
        // The store must already have a "-wal" log beside it; otherwise the child exits with 11.
        if (stat(path.c_str(), &db) != 0 || stat((path + "-wal").c_str(), &log) != 0)
            return 11;
        // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG ("File too large")
        // instead of killing the process.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is the larger of the two files plus one page. For example, a 12288-byte
        // database and a 40000-byte log give 44096.
        const rlim_t limit = static_cast<rlim_t>(std::max(db.st_size, log.st_size) + 4096);
        const struct rlimit cap = {limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &cap) != 0)
            return 12;
        CGameProgress big;
        // A history of 1 MiB needs far more than one page, so this save must fail.
        big.m_Lurd = std::string(1 << 20, 'u');
        if (store.SaveGame(TestLevel(1), big))
            return 13;
        printf("%s\n", store.Error().c_str());
        CGameProgress read;
        bool found = false;
        // The same process must still read the earlier game "rrU" after the failed save.
        if (!store.LoadGame(TestLevel(1), &read, &found) || !found || read.m_Lurd != "rrU")
            return 14;
        return 0;
    });
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_NE(result.output.find("Cannot save the game in " + path + ": "), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("File too large"), std::string::npos) << result.output;

    CProgressStore store;
    ASSERT_TRUE(store.Open(path)) << store.Error();
    // Reopening without the limit gives no notice, so the failed save did not leave the file
    // looking damaged.
    EXPECT_EQ(store.TakeNotice(), "");
    CGameProgress read;
    bool found = false;
    ASSERT_TRUE(store.LoadGame(TestLevel(1), &read, &found));
    EXPECT_EQ(read.m_Lurd, "rrU");
    EXPECT_TRUE(AllSolved(store, {2}));
}

TEST(StoreFaults, StoreOfANewerSchemaIsReadButNotWritten)
{
    TempDir dir;
    const std::string path = dir.File("progress.db");
    {
        CProgressStore store;
        ASSERT_TRUE(store.Open(path));
        ASSERT_TRUE(store.AddSolution(TestLevel(1), "dD", nullptr));
    }
    // The schema number is changed directly in the meta table, out of the store's reach.
    ASSERT_TRUE(ExecSql(path, "UPDATE meta SET value = 99 WHERE name = 'schema'"));
    CProgressStore store;
    // Open reports failure, yet the store still answers reads below.
    EXPECT_FALSE(store.Open(path));
    EXPECT_NE(store.Error().find("newer"), std::string::npos) << store.Error();
    // A newer schema is not treated as damage: nothing is set aside.
    EXPECT_EQ(store.TakeNotice(), "");
    EXPECT_TRUE(AllSolved(store, {1}));
    EXPECT_FALSE(store.AddSolution(TestLevel(2), "R", nullptr));
    EXPECT_NE(store.Error().find("newer"), std::string::npos) << store.Error();
    store.Close();
    // After Close the raised schema number is still there, so the store wrote nothing to the file.
    EXPECT_EQ(QueryText(path, "SELECT value FROM meta WHERE name = 'schema'"), "99");
}

namespace {

// What the saving child tells the parent after each change came back stored.
struct Report {
    // Reports go through a pipe as raw 8-byte structs. Pipe writes of up to PIPE_BUF bytes are
    // atomic, so each read gets a whole report.
    int m_nKind;  // 0: solution m_nValue; 1: game of history length m_nValue
    int m_nValue;
};

// The game saved again and again: each save a longer prefix of one history.
std::string History(int length)
{
    std::string lurd;
    for (int i = 0; i < length; ++i)
        lurd += "lurdLURD"[(i * 7 + i / 5) % 8];
    return lurd;
}

// Saves solutions from level first on, and a longer game after each, until killed; reports each
// change after its save returned.
int SaveUntilKilled(const std::string& path, int first, int report)
{
    CProgressStore store;
    if (!store.Open(path))
        return 2;
    // The loop ends only on failure; otherwise it runs until the parent kills the process.
    for (int n = first;; ++n) {
        if (!store.AddSolution(TestLevel(n), Solution(n), nullptr))
            return 3;
        Report solved = {0, n};
        // A report is sent only after AddSolution has returned, so the parent counts only changes
        // the store confirmed.
        if (write(report, &solved, sizeof solved) != sizeof solved)
            return 4;
        CGameProgress game;
        // Each round saves a longer prefix of the same history: 250 letters for n = 1, 300 for n =
        // 2.
        game.m_Lurd = History(200 + 50 * n);
        game.m_nPosition = 100;
        if (!store.SaveGame(TestLevel(0), game))
            return 5;
        Report saved = {1, static_cast<int>(game.m_Lurd.size())};
        if (write(report, &saved, sizeof saved) != sizeof saved)
            return 4;
    }
}

}  // namespace

// A program saving in a loop is killed at random moments, HAULIX_STORE_KILLS times (200 when
// unset): each time the store opens undamaged and holds every solution and at least the game that
// the program saw stored.
TEST(StoreFaults, KilledWhileSavingLosesNoSolvedLevel)
{
    const char* env = getenv("HAULIX_STORE_KILLS");
    // A missing, zero or negative value gives 200 kills.
    const int kills = env && atoi(env) > 0 ? atoi(env) : 200;
    const unsigned seed = std::random_device()();
    // The seed is part of every failure message, so a failing run can be repeated.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    TempDir dir;
    std::string path;
    std::vector<int> solved;
    int gameLength = 0;
    for (int round = 0; round < kills; ++round) {
        // Now and then a new file, so that kills also land while a store is made.
        if (round % 25 == 0) {
            path = dir.File("store-" + std::to_string(round) + "/progress.db");
            solved.clear();
            gameLength = 0;
        }
        int reports[2];
        ASSERT_EQ(pipe(reports), 0);
        // Numbering continues after the last reported level, while solved keeps every earlier
        // level as required.
        const int first = solved.empty() ? 1 : solved.back() + 1;
        const pid_t child = StartChild([&]() {
            close(reports[0]);
            return SaveUntilKilled(path, first, reports[1]);
        });
        // The parent closes its write end, so after the kill the draining read below sees end of
        // file instead of blocking.
        close(reports[1]);
        // The kill moment: after a random number of reported changes (none: while it opens),
        // then a random part of the next one.
        const int wait = static_cast<int>(random() % 6);
        Report report;
        auto take = [&]() {
            if (report.m_nKind == 0)
                solved.push_back(report.m_nValue);
            else
                gameLength = report.m_nValue;
        };
        // The loop also stops early if the pipe ends first.
        for (int n = 0; n < wait && read(reports[0], &report, sizeof report) == sizeof report; ++n)
            take();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        kill(child, SIGKILL);
        // WaitChild must give -1, which the message ties to the child being killed rather than
        // stopping by itself.
        ASSERT_EQ(WaitChild(child), -1) << "the saving child stopped by itself";
        // Reports written just before the kill are still counted, since each one followed a
        // completed save.
        while (read(reports[0], &report, sizeof report) == sizeof report)
            take();
        close(reports[0]);

        CProgressStore store;
        ASSERT_TRUE(store.Open(path)) << "kill " << round << ": " << store.Error();
        ASSERT_EQ(store.TakeNotice(), "") << "kill " << round;
        ASSERT_TRUE(AllSolved(store, solved)) << "kill " << round;
        CGameProgress game;
        bool found = false;
        ASSERT_TRUE(store.LoadGame(TestLevel(0), &game, &found)) << store.Error();
        // The stored game may be longer than the last reported one, because a save may have
        // finished after its report was never sent. Only a game that is shorter, or absent, counts
        // as lost.
        if (gameLength > 0) {
            ASSERT_TRUE(found) << "kill " << round;
            EXPECT_GE(game.m_Lurd.size(), static_cast<size_t>(gameLength)) << "kill " << round;
            // The game must be an exact prefix of the one history; this holds because History only
            // ever extends itself.
            EXPECT_EQ(game.m_Lurd, History(static_cast<int>(game.m_Lurd.size())));
        }
    }
}

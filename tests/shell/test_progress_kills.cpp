// The player's work through the whole program: its start-up, frame loop and shutdown on SDL's
// dummy display, played by a driver in place of a player (the shipped levels' solutions, a key a
// frame, with pauses), killed at random moments while it saves; and two copies playing at once.
// After every kill the store opens undamaged, holds every level the program said it solved, and
// the next start opens the level the store says was last played. HAULIX_GAME_KILLS kills (200
// by default).
#include "core/GameSession.h"
#include "core/Level.h"
#include "haulix/Haulix.h"
#include "shell/App.h"
#include "shell/GameRegistry.h"
#include "store/ProgressStore.h"
#include "support/TestSupport.h"
#include "toolkit/Desktop.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string DATA_ROOT = HAULIX_SOURCE_DIR;
const std::string LEVEL_FILE = DATA_ROOT + "/data/haulix/levels/default.txt";

// What the driven program tells the test, over a pipe.
struct Report {
    char m_nKind;  // 'S': a level started (the first of the run), 'V': a level solved
    int m_nLevel;
};

// The driver's orders, set before the program is forked.
struct DriverOrders {
    std::vector<std::string> m_Solutions;  // by level index
    int m_nReportFd = -1;
    unsigned m_nSeed = 0;
    int m_nCopies = 1;        // the copy plays the levels whose index % copies == its number
    int m_nCopy = 0;
    int m_nStopAfter = -1;    // the run ends after solving this many levels; -1: until killed
};
DriverOrders g_Orders;

void Send(char kind, int level)
{
    const Report report = {kind, level};
    if (write(g_Orders.m_nReportFd, &report, sizeof report) != sizeof report)
        _exit(90);
}

// The game played by the driver: each frame one key's work, now and then a pause long enough for
// the game to save; a frame is 50 ms of the game's time, whatever it took.
class DrivenGame : public CHaulix {
public:
    bool OnUpdate(float) override
    {
        Drive();
        return CHaulix::OnUpdate(0.05f);
    }

private:
    void Drive()
    {
        if (GetLevelCount() <= 0 || GetLevel() < 0)
            return;
        const int level = GetLevel();
        if (!m_bStarted) {
            m_bStarted = true;
            Send('S', level);
        }
        if (m_nIdle > 0) {
            --m_nIdle;
            return;
        }
        if (IsLevelFinished()) {
            AdvanceLevel();
            return;
        }
        if (level % g_Orders.m_nCopies != g_Orders.m_nCopy) {
            SkipLevel();  // another copy's level
            return;
        }
        if (level != m_nLevelPlayed) {
            // A level given back where it was left starts again (a step the store keeps too).
            m_nLevelPlayed = level;
            m_nStep = 0;
            RestartLevel();
        }
        const std::string& lurd = g_Orders.m_Solutions.at(static_cast<size_t>(level));
        if (m_nStep >= lurd.size())
            _exit(91);  // the solution did not solve the level
        const char c = static_cast<char>(tolower(lurd[m_nStep++]));
        Move(c == 'l' ? -1 : c == 'r' ? 1 : 0, c == 'u' ? -1 : c == 'd' ? 1 : 0);
        if (IsSolved()) {
            Send('V', level);
            if (++m_nSolved == g_Orders.m_nStopAfter)
                g_pDesktop->m_bRunning = false;
        }
        if (m_Random() % 16 == 0)
            m_nIdle = static_cast<int>(m_Random() % 30);  // up to 1.5 s: a pause saves the game
    }

    std::mt19937 m_Random{g_Orders.m_nSeed};
    bool m_bStarted = false;
    int m_nLevelPlayed = -1;
    size_t m_nStep = 0;
    int m_nIdle = 0;
    int m_nSolved = 0;
};

CmzItem* CreateDrivenGame() { return new DrivenGame; }
void RegisterDrivenGame()
{
    g_GameRegistry.Register("CHaulix", "Haulix", "1.00", "Haulix", CreateDrivenGame);
}
void UnregisterDrivenGame() { g_GameRegistry.Unregister("CHaulix"); }

std::vector<std::string> ReadSolutions()
{
    std::vector<std::string> solutions;
    std::ifstream file(DATA_ROOT + "/data/haulix/levels/default.lurd");
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int index = 0, moves = 0, pushes = 0;
        std::string lurd;
        fields >> index >> moves >> pushes >> lurd;
        solutions.resize(static_cast<size_t>(index) + 1);
        solutions[static_cast<size_t>(index)] = lurd;
    }
    return solutions;
}

// Starts the program in a child with home as its HOME, reporting on a new pipe whose reading end
// goes to *reports.
pid_t StartProgram(const std::string& home, int* reports)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = StartChild([&]() {
        close(pipeEnds[0]);
        g_Orders.m_nReportFd = pipeEnds[1];
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        setenv("HAULIX_DATA_DIR", DATA_ROOT.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (chdir(home.c_str()) != 0)
            return 92;
        return RunApp(RegisterDrivenGame, UnregisterDrivenGame);
    });
    close(pipeEnds[1]);
    *reports = pipeEnds[0];
    return child;
}

// The next report, waiting up to a minute; false at the end of the pipe or when none came.
bool NextReport(int fd, Report* report)
{
    pollfd wait = {fd, POLLIN, 0};
    if (poll(&wait, 1, 60000) <= 0)
        return false;
    return read(fd, report, sizeof *report) == sizeof *report;
}

// What the store at home holds, checked: open without damage, every level of solved solved, and
// the game in progress of the level last played playing whole through the rules. *lastPlayed is
// that level (-1 when none).
void CheckStore(const std::string& home, const CLevelList& levels, const std::set<int>& solved,
                int* lastPlayed)
{
    CProgressStore store;
    ASSERT_TRUE(store.Open(home + "/.local/share/haulix/progress.db")) << store.Error();
    ASSERT_EQ(store.TakeNotice(), "");
    for (int level : solved) {
        CSolution byMoves, byPushes;
        bool isSolved = false;
        ASSERT_TRUE(store.LoadBest(IdentifyLevel(*levels.m_Levels.at(level)), &byMoves, &byPushes,
                                   &isSolved));
        ASSERT_TRUE(isSolved) << "level " << level << " was solved and is lost";
    }
    std::string setPath;
    bool found = false;
    *lastPlayed = -1;
    ASSERT_TRUE(store.LoadLastPlayed(&setPath, lastPlayed, &found));
    if (!found)
        return;
    ASSERT_GE(*lastPlayed, 0);
    ASSERT_LT(*lastPlayed, static_cast<int>(levels.m_Levels.size()));
    const CLevel& level = *levels.m_Levels[*lastPlayed];
    CGameProgress game;
    ASSERT_TRUE(store.LoadGame(IdentifyLevel(level), &game, &found));
    if (found) {
        CGameSession session;
        session.Start(level);
        EXPECT_TRUE(session.Resume(game.m_Lurd, game.m_nPosition)) << game.m_Lurd;
    }
}

}  // namespace

TEST(ProgressKills, AProgramKilledWhileItSavesLosesNoSolvedLevelAndStartsWhereItWas)
{
    const char* env = getenv("HAULIX_GAME_KILLS");
    const int kills = env && atoi(env) > 0 ? atoi(env) : 200;
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::unique_ptr<CLevelList> levels(ReadLevelFile(LEVEL_FILE.c_str(), nullptr));
    ASSERT_TRUE(levels);
    g_Orders = DriverOrders();
    g_Orders.m_Solutions = ReadSolutions();
    ASSERT_EQ(g_Orders.m_Solutions.size(), levels->m_Levels.size());

    TempDir dir;
    const std::string home = dir.File("home");
    MakeDirs(home);
    std::set<int> solved;
    int lastPlayed = -1;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        g_Orders.m_nSeed = static_cast<unsigned>(random());
        int reports = -1;
        const pid_t child = StartProgram(home, &reports);
        ASSERT_GT(child, 0);
        // The kill moment: after a random number of levels solved (none: while it starts or plays
        // its first), then a random part of the next one's work.
        const int wait = static_cast<int>(random() % 3);
        Report report;
        int solvedNow = 0;
        auto take = [&]() {
            if (report.m_nKind == 'V') {
                solved.insert(report.m_nLevel);
                ++solvedNow;
            } else if (lastPlayed >= 0) {
                EXPECT_EQ(report.m_nLevel, lastPlayed) << "the level last played opens";
            }
        };
        while (solvedNow < wait && NextReport(reports, &report))
            take();
        usleep(static_cast<useconds_t>(random() % 30000));
        kill(child, SIGKILL);
        ASSERT_EQ(WaitChild(child), -1) << "the program ended by itself";
        while (NextReport(reports, &report))
            take();
        close(reports);
        CheckStore(home, *levels, solved, &lastPlayed);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(solved.size(), 0u);
}

TEST(ProgressKills, TwoCopiesPlayingAtOnceLoseNoSolvedLevel)
{
    std::unique_ptr<CLevelList> levels(ReadLevelFile(LEVEL_FILE.c_str(), nullptr));
    ASSERT_TRUE(levels);
    g_Orders = DriverOrders();
    g_Orders.m_Solutions = ReadSolutions();
    g_Orders.m_nCopies = 2;
    g_Orders.m_nStopAfter = 5;
    TempDir dir;
    const std::string home = dir.File("home");
    MakeDirs(home);

    std::vector<pid_t> children;
    std::vector<int> pipes;
    for (int copy = 0; copy < 2; ++copy) {
        g_Orders.m_nCopy = copy;
        g_Orders.m_nSeed = 7u + static_cast<unsigned>(copy);
        int reports = -1;
        children.push_back(StartProgram(home, &reports));
        pipes.push_back(reports);
    }
    std::set<int> solved;
    for (int copy = 0; copy < 2; ++copy) {
        Report report;
        while (NextReport(pipes[copy], &report))
            if (report.m_nKind == 'V')
                solved.insert(report.m_nLevel);
        close(pipes[copy]);
        EXPECT_EQ(WaitChild(children[copy]), 0) << "copy " << copy;
    }
    EXPECT_EQ(solved.size(), 10u);
    int lastPlayed = -1;
    CheckStore(home, *levels, solved, &lastPlayed);
    EXPECT_GE(lastPlayed, 0);
}

// The player's progress through the game: a level's game kept however it is left and given back
// with undo and redo, saved after a pause, R taken back by U, solutions and their bests, snapshots,
// the replay, the level last played, two files of one name, the old record taken in, and a store
// that fails. Each test has a store of its own in a temporary folder.
#include "base/Settings.h"
#include "core/Level.h"
#include "haulix/Haulix.h"
#include "store/ProgressStore.h"
#include "support/BoardFixture.h"
#include "support/TestSupport.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// Crate at (3, 1), goal at (5, 1): "rRR" solves it in 3 moves and 2 pushes, "druRR" in 5 and 2.
const char* const ROOM = "1\n#######\n#@ $ .#\n#     #\n#######\n~\n";
// Two levels: the room, and a corridor.
const char* const TWO_LEVELS =
    "1\n#######\n#@ $ .#\n#     #\n#######\n~\n2\n########\n#@ $  .#\n########\n~\n";

void Play(TestGame& game, const std::string& lurd)
{
    for (char letter : lurd) {
        const char c = static_cast<char>(tolower(letter));
        game->Move(c == 'l' ? -1 : c == 'r' ? 1 : 0, c == 'u' ? -1 : c == 'd' ? 1 : 0);
    }
}

// A game on the levels of a level file's text with its progress store at path, level 0 started.
std::unique_ptr<TestGame> GameWithStore(const std::string& levels, const std::string& path)
{
    auto game = std::make_unique<TestGame>(LevelFileText{levels});
    (*game)->OpenProgress(path);
    (*game)->StartLevel(0);
    return game;
}

// The game as the player finds it: position, counters and both halves of the history.
std::string State(const CHaulix& game)
{
    const CGameSession& session = game.Session();
    return session.BoardText() + session.History() + "|" + session.RedoText() + " " +
           std::to_string(session.Moves()) + "/" + std::to_string(session.Pushes());
}

// What a second program reading the store finds of level 0 of levels.
bool StoredGame(const std::string& path, const std::string& levels, CGameProgress* game)
{
    TestGame reader(LevelFileText{levels});
    CProgressStore store;
    bool found = false;
    EXPECT_TRUE(store.Open(path)) << store.Error();
    EXPECT_TRUE(store.LoadGame(IdentifyLevel(*reader->Levels().GetLevel(0)), game, &found));
    return found;
}

class Progress : public ::testing::Test {
protected:
    Progress() { m_Data.Set(m_Dir.Path().c_str()); }
    std::string StorePath() const { return m_Dir.File("haulix/progress.db"); }

    TempDir m_Dir;
    ScopedEnv m_Data{"XDG_DATA_HOME"};
};

}  // namespace

TEST_F(Progress, ALevelLeftByAnyRoadComesBackWithItsUndoAndRedo)
{
    struct Road {
        const char* name;
        // Leaves level 0 of game, and returns the game that comes back to it.
        std::unique_ptr<TestGame> (*leave)(std::unique_ptr<TestGame> game, const std::string& path,
                                           std::vector<std::unique_ptr<TestGame>>* killed);
    } roads[] = {
        {"another level and back (M, N, the chooser)",
         [](std::unique_ptr<TestGame> game, const std::string&, auto*) {
             (*game)->StartLevel(1);
             Play(*game, "rR");
             (*game)->StartLevel(0);
             return game;
         }},
        {"the program ended and started again",
         [](std::unique_ptr<TestGame> game, const std::string& path, auto*) {
             game.reset();
             return GameWithStore(TWO_LEVELS, path);
         }},
        {"killed after a pause: a second program finds the game",
         [](std::unique_ptr<TestGame> game, const std::string& path,
            std::vector<std::unique_ptr<TestGame>>* killed) {
             (*game)->OnUpdate(0.0f);  // the frame of the last change
             (*game)->OnUpdate(1.1f);
             // Read while the first still runs, as after a kill: it saves nothing more first.
             auto second = GameWithStore(TWO_LEVELS, path);
             killed->push_back(std::move(game));
             return second;
         }},
    };
    std::vector<std::unique_ptr<TestGame>> killed;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const std::string path = m_Dir.File(std::string("road-") + road.name[0] + ".db");
        auto game = GameWithStore(TWO_LEVELS, path);
        Play(*game, "drur");
        (*game)->Undo();
        const std::string before = State(**game);
        game = road.leave(std::move(game), path, &killed);
        EXPECT_EQ(State(**game), before);
        (*game)->Undo();
        EXPECT_EQ((*game)->Session().History(), "dr") << "U goes on where it stood";
        (*game)->Redo();
        (*game)->Redo();
        EXPECT_EQ((*game)->Session().History(), "druR") << "and so does Y";
    }
}

TEST_F(Progress, TheGameIsSavedAfterASecondWithoutChangeAndNotBefore)
{
    auto game = GameWithStore(ROOM, StorePath());
    Play(*game, "dr");
    CGameProgress stored;
    (*game)->OnUpdate(0.0f);  // the frame of the change: the pause begins after it
    for (int frame = 0; frame < 9; ++frame)
        (*game)->OnUpdate(0.1f);
    EXPECT_FALSE(StoredGame(StorePath(), ROOM, &stored)) << "0.9 s: not yet";
    (*game)->OnUpdate(0.15f);
    ASSERT_TRUE(StoredGame(StorePath(), ROOM, &stored));
    EXPECT_EQ(stored.m_Lurd, "dr");
    EXPECT_EQ(stored.m_nPosition, 2);

    // Each change starts the pause again.
    Play(*game, "u");
    (*game)->OnUpdate(0.0f);
    (*game)->OnUpdate(0.9f);
    (*game)->Undo();
    (*game)->OnUpdate(0.0f);
    (*game)->OnUpdate(0.9f);
    ASSERT_TRUE(StoredGame(StorePath(), ROOM, &stored));
    EXPECT_EQ(stored.m_Lurd, "dr");
    (*game)->OnUpdate(0.2f);
    ASSERT_TRUE(StoredGame(StorePath(), ROOM, &stored));
    EXPECT_EQ(stored.m_Lurd, "dru");
    EXPECT_EQ(stored.m_nPosition, 2);
}

TEST_F(Progress, RIsAStepThatUTakesBack)
{
    auto game = GameWithStore(ROOM, StorePath());
    Play(*game, "drur");
    const std::string before = State(**game);
    EXPECT_TRUE(game->PressKey(SDLK_r));
    EXPECT_EQ((*game)->Session().Moves(), 0);
    EXPECT_EQ(game->Board(), "#######\n#@ $ .#\n#     #\n#######\n");
    EXPECT_TRUE(game->PressKey(SDLK_u));
    EXPECT_EQ(State(**game), before);

    // Left right after R, the game before it is kept to redo from the start.
    game->PressKey(SDLK_r);
    game.reset();
    game = GameWithStore(ROOM, StorePath());
    EXPECT_EQ((*game)->Session().Moves(), 0);
    EXPECT_EQ((*game)->Session().RedoText(), "druR");
}

TEST_F(Progress, SolutionsKeepTheBestAndANewBestIsSaid)
{
    auto game = GameWithStore(ROOM, StorePath());
    Play(*game, "druRR");
    ASSERT_TRUE((*game)->IsSolved());
    EXPECT_EQ((*game)->GetNote(), "New best: 5 moves, 2 pushes");
    game->PressKey(SDLK_r);
    Play(*game, "rRR");
    EXPECT_EQ((*game)->GetNote(), "New best: 3 moves");
    game->PressKey(SDLK_r);
    Play(*game, "druRR");
    EXPECT_EQ((*game)->GetNote(), "") << "a worse solve is no news";

    (*game)->StartLevel(0);
    EXPECT_EQ((*game)->GetBestMoves(), 3);
    EXPECT_EQ((*game)->Session().Moves(), 0) << "a solved level opens at its start";
    EXPECT_EQ((*game)->Session().RedoText(), "druRR") << "its last game to redo";
    CSolution byMoves, byPushes;
    CProgressStore store;
    bool solved = false;
    ASSERT_TRUE(store.Open(StorePath()));
    ASSERT_TRUE(store.LoadBest((*game)->Progress().Level(), &byMoves, &byPushes, &solved));
    EXPECT_EQ(byMoves.m_Lurd, "rRR");
    EXPECT_EQ(byPushes.m_nPushes, 2);
    std::vector<CSolution> all;
    ASSERT_TRUE(store.LoadSolutions((*game)->Progress().Level(), &all));
    EXPECT_EQ(all.size(), 2u);
}

TEST_F(Progress, F5KeepsASnapshotAndF9GoesBackToItAsAStepUTakesBack)
{
    auto game = GameWithStore(ROOM, StorePath());
    EXPECT_TRUE(game->PressKey(SDLK_F9));
    EXPECT_EQ((*game)->GetNote(), "No snapshot of this level: F5 saves one");
    Play(*game, "dr");
    EXPECT_TRUE(game->PressKey(SDLK_F5));
    const std::string snapshot = State(**game);
    Play(*game, "uR");
    const std::string later = State(**game);

    // It outlives the program.
    game.reset();
    game = GameWithStore(ROOM, StorePath());
    EXPECT_EQ(State(**game), later);
    EXPECT_TRUE(game->PressKey(SDLK_F9));
    EXPECT_EQ(State(**game), snapshot);
    EXPECT_TRUE(game->PressKey(SDLK_u));
    EXPECT_EQ(State(**game), later);

    TestGame withoutStore(ROOM);
    withoutStore.PressKey(SDLK_F5);
    EXPECT_EQ(withoutStore->GetNote(), "No snapshot without a progress store");
}

TEST_F(Progress, TheReplayPlaysTheBestSolutionAtASteadyPaceAndStopsWherePlayCanGoOn)
{
    auto game = GameWithStore(ROOM, StorePath());
    EXPECT_TRUE(game->PressKey(SDLK_p));
    EXPECT_EQ((*game)->GetNote(), "No solution of this level to replay");
    Play(*game, "druRR");
    game->PressKey(SDLK_r);
    Play(*game, "rRR");
    game->PressKey(SDLK_r);
    Play(*game, "d");

    game->PressKey(SDLK_p);
    ASSERT_TRUE((*game)->Replay().IsOn());
    EXPECT_EQ((*game)->Session().Moves(), 0);
    (*game)->OnUpdate(CGameReplay::STEP_SECONDS * 0.5f);
    EXPECT_EQ((*game)->Session().Moves(), 0) << "not before its time";
    (*game)->OnUpdate(CGameReplay::STEP_SECONDS * 0.5f);
    EXPECT_EQ((*game)->Session().History(), "r");

    EXPECT_TRUE(game->PressKey(SDLK_SPACE));
    EXPECT_TRUE((*game)->Replay().IsPaused());
    (*game)->OnUpdate(1.0f);
    EXPECT_EQ((*game)->Session().Moves(), 1) << "paused";
    game->PressKey(SDLK_y);
    EXPECT_EQ((*game)->Session().History(), "rR") << "a step";
    game->PressKey(SDLK_u);
    game->PressKey(SDLK_u);
    EXPECT_EQ((*game)->Session().Moves(), 0) << "steps back";

    // Esc stops it where it stands; the rest of the solution is left to redo.
    game->PressKey(SDLK_SPACE);
    (*game)->OnUpdate(CGameReplay::STEP_SECONDS);
    EXPECT_TRUE(game->PressKey(SDLK_ESCAPE));
    EXPECT_FALSE((*game)->Replay().IsOn());
    EXPECT_EQ((*game)->Session().History(), "r");
    EXPECT_EQ((*game)->Session().RedoText(), "RR");
    EXPECT_EQ((*game)->GetNote(), "");

    // Played to its end it reaches the solved position and stops.
    game->PressKey(SDLK_p);
    for (int frame = 0; frame < 10; ++frame)
        (*game)->OnUpdate(CGameReplay::STEP_SECONDS);
    EXPECT_TRUE((*game)->IsSolved());
    EXPECT_FALSE((*game)->Replay().IsOn());
    EXPECT_EQ((*game)->Session().History(), "rRR");

    // U at its start takes the replay back: the game before it returns.
    game->PressKey(SDLK_r);
    Play(*game, "d");
    game->PressKey(SDLK_p);
    game->PressKey(SDLK_u);
    EXPECT_FALSE((*game)->Replay().IsOn());
    EXPECT_EQ((*game)->Session().History(), "d");
}

TEST_F(Progress, TheSetAndLevelLastPlayedOpenAtStartUnlessAFileIsNamed)
{
    const std::string shipped = m_Dir.File("default.txt"), other = m_Dir.File("other.txt"),
                      third = m_Dir.File("third.txt");
    WriteFile(shipped, ROOM);
    WriteFile(other, TWO_LEVELS);
    WriteFile(third, TWO_LEVELS);
    auto start = [&](const std::vector<std::string>& named) {
        auto game = std::make_unique<TestGame>(LevelFileText{""});
        (*game)->OpenProgress(StorePath());
        (*game)->LoadLevels(shipped.c_str());
        (*game)->AddLevelSets(shipped.c_str(), "", named);
        return game;
    };
    auto game = start({other});
    EXPECT_EQ((*game)->Levels().SetName(), "other.txt");
    (*game)->StartLevel(1);
    Play(*game, "rR");
    (*game)->OnUpdate(0.0f);
    (*game)->OnUpdate(1.1f);
    // Started again while the first still runs, as after a kill: it saves nothing more first.
    auto second = start({});
    EXPECT_EQ((*second)->Levels().SetName(), "other.txt");
    EXPECT_EQ((*second)->GetLevel(), 1);
    EXPECT_EQ((*second)->Session().History(), "rR");
    second.reset();

    game = start({third});
    EXPECT_EQ((*game)->Levels().SetName(), "third.txt") << "a named file wins";
    EXPECT_EQ((*game)->GetLevel(), 0);
    game.reset();
    game = start({});
    EXPECT_EQ((*game)->Levels().SetName(), "third.txt");
}

TEST_F(Progress, TwoFilesOfOneNameKeepTwoRecords)
{
    const std::string shipped = m_Dir.File("default.txt");
    WriteFile(shipped, ROOM);
    MakeDirs(m_Dir.File("a"));
    MakeDirs(m_Dir.File("b"));
    WriteFile(m_Dir.File("a/mine.xsb"), "#####\n#@$.#\n#####\n");
    WriteFile(m_Dir.File("b/mine.xsb"), "######\n#@$ .#\n######\n");
    TestGame game(LevelFileText{""});
    game->OpenProgress(StorePath());
    game->LoadLevels(shipped.c_str());
    game->AddLevelSets(shipped.c_str(), "", {m_Dir.File("a/mine.xsb"), m_Dir.File("b/mine.xsb")});
    const int setA = game->Levels().CurrentSet();
    Play(game, "R");
    ASSERT_TRUE(game->IsSolved());

    const int setB = setA + 1;
    ASSERT_EQ(game->Levels().Manager()->m_Sets[setB].m_LevelFile, m_Dir.File("b/mine.xsb"));
    ASSERT_TRUE(game->OpenLevelSet(setB));
    EXPECT_EQ(game->GetBestMoves(), -1) << "the settings record, keyed by the name, says solved";
    std::vector<CLevelSummary> summaries;
    ASSERT_TRUE(game->LevelSummaries(setB, *game->Levels().List(), &summaries));
    EXPECT_FALSE(summaries.at(0).m_bSolved);
    std::unique_ptr<CLevelList> listA(game->Levels().ReadSet(setA));
    ASSERT_TRUE(game->LevelSummaries(setA, *listA, &summaries));
    EXPECT_TRUE(summaries.at(0).m_bSolved);
    EXPECT_EQ(summaries.at(0).m_nBestMoves, 1);
    EXPECT_EQ(summaries.at(0).m_nBestPushes, 1);
}

TEST_F(Progress, TheOldRecordIsTakenInOnce)
{
    const std::string shipped = m_Dir.File("default.txt");
    WriteFile(shipped, TWO_LEVELS);
    TestGame game(LevelFileText{""}, "1.7.");
    game->OpenProgress(StorePath());
    game->LoadLevels(shipped.c_str());
    EXPECT_EQ(game->GetLevel(), 0) << "the first unsolved level";
    game->StartLevel(1);
    EXPECT_EQ(game->GetBestMoves(), 7);

    // Taken in once: a record changed since is not read into the store again.
    g_Settings.SetString("Haulix1.00-LevelsCompleted", "0.9.1.7.");
    game->LoadLevels(shipped.c_str());
    game->StartLevel(0);
    EXPECT_EQ(game->GetBestMoves(), -1);
}

TEST_F(Progress, AStoreThatFailsIsSaidOnceAndTheGamePlaysOn)
{
    // No folder can be made where a file stands.
    WriteFile(m_Dir.File("file"), "");
    auto game = GameWithStore(ROOM, m_Dir.File("file/progress.db"));
    (*game)->OnUpdate(0.0f);
    EXPECT_EQ((*game)->GetNote().rfind("Progress is not saved: cannot make the folder", 0), 0u)
        << (*game)->GetNote();
    (*game)->StartLevel(0);
    Play(*game, "dr");
    (*game)->OnUpdate(0.0f);
    (*game)->OnUpdate(1.5f);
    EXPECT_EQ((*game)->GetNote(), "") << "said once";
    EXPECT_EQ((*game)->Session().History(), "dr");

    // A damaged store is set aside under another name and said.
    MakeDirs(m_Dir.File("haulix"));
    WriteFile(StorePath(), std::string(8192, 'x'));
    game = GameWithStore(ROOM, StorePath());
    (*game)->OnUpdate(0.0f);
    EXPECT_EQ((*game)->GetNote(), "The progress store was damaged: set aside, a new one begun");
    EXPECT_EQ(ReadFile(StorePath()).find(std::string(64, 'x')), std::string::npos);

    // A full disk: the save fails with its reason on the status line, and play goes on.
    game.reset();
    const ChildResult full = RunInChild([&]() {
        auto child = GameWithStore(ROOM, StorePath());
        signal(SIGXFSZ, SIG_IGN);
        const struct rlimit cap = {0, 0};
        if (setrlimit(RLIMIT_FSIZE, &cap) != 0)
            return 10;
        Play(*child, "dr");
        (*child)->OnUpdate(0.0f);
        (*child)->OnUpdate(1.5f);
        printf("%s\n", (*child)->GetNote().c_str());
        Play(*child, "u");
        return (*child)->Session().History() == "dru" ? 0 : 11;
    });
    EXPECT_EQ(full.exitStatus, 0) << full.output;
    EXPECT_EQ(full.output.rfind("Not saved: ", 0), 0u) << full.output;
}

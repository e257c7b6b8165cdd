// The game's keys and mouse buttons, the level navigation they lead to through OnUpdate, and the
// about screen.
#include "support/BoardFixture.h"
#include "haulix/Haulix.h"
#include "base/Settings.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Three levels; in the second the player steps once, then one push solves it.
const char* const THREE_LEVELS = "1\n#@$. #\n~\n"
                                 "2\n#@ $.#\n~\n"
                                 "3\n#  @$.#\n~\n";

// One row of the key table: the key, whether the about screen is up before the press, an optional
// extra setup run after the shared start, the value PressKey must return, and the check run
// afterwards.
struct KeyCase {
    const char* name;
    SDLKey key;
    bool aboutShown;
    std::function<void(TestGame&)> setUp;  // may be empty
    bool handled;
    // Called for every row without a null test, so each row must supply one.
    std::function<void(TestGame&)> check;
};

// The about screen with a small picture of its own, as the A key shows it with the real one.
void ShowAboutPicture(TestGame& game)
{
    // The surface is not freed here; every row with aboutShown relies on IsAboutShown being true
    // once this returns.
    game->View().AdoptAboutImage(SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0, 0, 0, 0));
}

// The state the loop's shared start leaves: level 1, player at column 2 after one step, one move,
// neither finished nor advancing. Rows whose key must change nothing check against it.
void ExpectUntouched(TestGame& game)
{
    EXPECT_EQ(game->GetLevel(), 1);
    EXPECT_EQ(game->Session().PlayerX(), 2);
    EXPECT_EQ(game->Session().Moves(), 1);
    EXPECT_FALSE(game->IsLevelFinished());
    EXPECT_FALSE(game->IsAdvancing());
}

}  // namespace

TEST(Keys, KeyTable)
{
    g_Settings.SetString("Haulix1.00-Shadows", "1");
    const KeyCase cases[] = {
        {"Up", SDLK_UP, false, nullptr, true,
         [](TestGame& g) {
             // Level 1 is a single row, so Up is refused: facing turns to 1 but the move count
             // stays at the shared step's 1.
             EXPECT_EQ(g->Session().Facing(), 1);
             EXPECT_EQ(g->Session().Moves(), 1);
         }},
        {"Down", SDLK_DOWN, false, nullptr, true, [](TestGame& g) { EXPECT_EQ(g->Session().Facing(), 3); }},
        {"Right", SDLK_RIGHT, false, nullptr, true,
         [](TestGame& g) {
             // From column 2 the crate sits at column 3, so Right pushes it onto the goal at 4:
             // player at 3, one push.
             EXPECT_EQ(g->Session().PlayerX(), 3);
             EXPECT_EQ(g->Session().Pushes(), 1);
         }},
        {"Left", SDLK_LEFT, false, nullptr, true,
         [](TestGame& g) {
             // Column 1 is floor, so Left walks back without a push and moves go from 1 to 2.
             EXPECT_EQ(g->Session().PlayerX(), 1);
             EXPECT_EQ(g->Session().Moves(), 2);
         }},
        {"ArrowDuringWalkIgnored", SDLK_RIGHT, false, [](TestGame& g) { g->Pointer().WalkAlong({{1, 0}}); },
         true,
         [](TestGame& g) {
             // The walk in progress takes the arrow: PressKey still returns true, but position,
             // moves and facing stay as the shared step left them.
             EXPECT_EQ(g->Session().PlayerX(), 2);
             EXPECT_EQ(g->Session().Moves(), 1);
             EXPECT_EQ(g->Session().Facing(), 2);
         }},
        {"MSkipsToNextOnUpdate", SDLK_m, false, nullptr, true,
         [](TestGame& g) {
             // M only marks the level finished and advancing; the level number changes on the next
             // OnUpdate, 1 to 2.
             EXPECT_TRUE(g->IsLevelFinished());
             EXPECT_TRUE(g->IsAdvancing());
             EXPECT_EQ(g->GetLevel(), 1);
             g->OnUpdate(0.01f);
             EXPECT_EQ(g->GetLevel(), 2);
             EXPECT_FALSE(g->IsLevelFinished());
         }},
        {"MOnLastLevelWraps", SDLK_m, false, [](TestGame& g) { g->StartLevel(2); }, true,
         [](TestGame& g) {
             // setUp has already moved to level 2, the last of three (zero-based), so the advance
             // wraps to 0.
             g->OnUpdate(0.01f);
             EXPECT_EQ(g->GetLevel(), 0);
         }},
        {"NGoesBack", SDLK_n, false, nullptr, true,
         [](TestGame& g) {
             // Unlike M, N changes level at once, with no OnUpdate, and the new level starts with
             // 0 moves.
             EXPECT_EQ(g->GetLevel(), 0);
             EXPECT_EQ(g->Session().Moves(), 0);
         }},
        {"NOnFirstLevelDoesNothing", SDLK_n, false,
         [](TestGame& g) {
             // Level 0 plus one move: N must leave both the level and that move alone.
             g->StartLevel(0);
             g->Move(1, 0);
         },
         true,
         [](TestGame& g) {
             EXPECT_EQ(g->GetLevel(), 0);
             EXPECT_EQ(g->Session().Moves(), 1);
         }},
        {"RRestarts", SDLK_r, false, nullptr, true,
         [](TestGame& g) {
             EXPECT_EQ(g->GetLevel(), 1);
             EXPECT_EQ(g->Session().Moves(), 0);
             EXPECT_EQ(g->Session().PlayerX(), 1);
             // The board text is the second level of THREE_LEVELS as loaded, so the shared step is
             // undone on the board as well.
             EXPECT_EQ(g.Board(), "#@ $.#\n");
         }},
        {"UUndoes", SDLK_u, false, nullptr, true,
         [](TestGame& g) {
             // U takes back the shared step: moves 1 to 0, player column 2 to 1.
             EXPECT_EQ(g->Session().Moves(), 0);
             EXPECT_EQ(g->Session().PlayerX(), 1);
         }},
        {"STogglesAndStoresShadows", SDLK_s, false, nullptr, true,
         [](TestGame& g) {
             // The loop stores "1" before each game, so one S turns shadows off and stores "0"; a
             // second S restores both.
             EXPECT_FALSE(g->View().Shadows());
             EXPECT_STREQ(g_Settings.GetString("Haulix1.00-Shadows"), "0");
             g.PressKey(SDLK_s);
             EXPECT_TRUE(g->View().Shadows());
             EXPECT_STREQ(g_Settings.GetString("Haulix1.00-Shadows"), "1");
         }},
        {"AWithoutPictureShowsNothing", SDLK_a, false, nullptr, true,
         [](TestGame& g) {
             // No about picture exists in the TempDir, so A is taken but shows nothing.
             EXPECT_FALSE(g->View().IsAboutShown());
         }},
        {"SpaceOnPlayingLevelDoesNothing", SDLK_SPACE, false, nullptr, true, ExpectUntouched},
        {"SpaceAfterSolvingAdvances", SDLK_SPACE, false, [](TestGame& g) { g->Move(1, 0); }, true,
         [](TestGame& g) {
             EXPECT_TRUE(g->IsAdvancing());
             g->OnUpdate(0.01f);
             EXPECT_EQ(g->GetLevel(), 2);
         }},
        {"OtherKeyGoesOn", SDLK_x, false, nullptr, false, ExpectUntouched},
        {"EscapeGoesOn", SDLK_ESCAPE, false, nullptr, false, ExpectUntouched},
        {"ReturnGoesOn", SDLK_RETURN, false, nullptr, false, ExpectUntouched},

        {"AboutSpaceCloses", SDLK_SPACE, true, nullptr, true,
         [](TestGame& g) { EXPECT_FALSE(g->View().IsAboutShown()); }},
        {"AboutACloses", SDLK_a, true, nullptr, true,
         [](TestGame& g) { EXPECT_FALSE(g->View().IsAboutShown()); }},
        {"AboutArrowGoesOn", SDLK_LEFT, true, nullptr, false,
         [](TestGame& g) {
             // The arrow neither moves the player nor turns him: column and facing stay at the
             // shared step's 2.
             EXPECT_TRUE(g->View().IsAboutShown());
             EXPECT_EQ(g->Session().PlayerX(), 2);
             EXPECT_EQ(g->Session().Facing(), 2);
         }},
        {"AboutMGoesOn", SDLK_m, true, nullptr, false,
         [](TestGame& g) {
             EXPECT_TRUE(g->View().IsAboutShown());
             ExpectUntouched(g);
         }},
        {"AboutNGoesOn", SDLK_n, true, nullptr, false, ExpectUntouched},
        {"AboutRGoesOn", SDLK_r, true, nullptr, false, ExpectUntouched},
        {"AboutUGoesOn", SDLK_u, true, nullptr, false, ExpectUntouched},
        {"AboutSGoesOn", SDLK_s, true, nullptr, false,
         [](TestGame& g) { EXPECT_TRUE(g->View().Shadows()); }},
        {"AboutEscapeGoesOn", SDLK_ESCAPE, true, nullptr, false,
         [](TestGame& g) { EXPECT_TRUE(g->View().IsAboutShown()); }},
    };

    TempDir dir;  // no about picture here
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset per row because the S row changes the setting and the game reads it when built.
        g_Settings.SetString("Haulix1.00-Shadows", "1");
        TestGame game(LevelFileText{THREE_LEVELS});
        // Zero-based: the second level, where one step and then one push solve it.
        game->StartLevel(1);
        game->Move(1, 0);  // one step: facing right, player at column 2
        ASSERT_EQ(game->Session().PlayerX(), 2);
        // Runs after the shared start, so it can switch level or add moves on top of it.
        if (c.setUp)
            c.setUp(game);
        if (c.aboutShown)
            ShowAboutPicture(game);
        // PressKey returns whether the game took the key.
        EXPECT_EQ(game.PressKey(c.key), c.handled);
        c.check(game);
    }
}

TEST(Keys, EscWhileTheHintThinksCancelsItAndIsTakenSoTheGameGoesOn)
{
    TestGame game("#######\n#@ $ .#\n#######\n");
    game.PressKey(SDLK_h);
    // Asserted so the Esc checks below start from a hint really thinking.
    ASSERT_EQ(game->Help().State(), HINT_THINKING);
    EXPECT_TRUE(game.PressKey(SDLK_ESCAPE)) << "taken: the desktop does not end the program";
    EXPECT_EQ(game->Help().State(), HINT_NONE);
    EXPECT_FALSE(game.PressKey(SDLK_ESCAPE)) << "with no hint thinking, Esc is the desktop's";
}

TEST(Keys, ModifiersAreIgnored)
{
    TestGame game("#@ $.#\n");
    // Right with Shift and Ctrl still walks one step, and Alt+U still undoes it, so moves end at 0
    // while facing stays right (2).
    EXPECT_TRUE(game.PressKey(SDLK_RIGHT, KMOD_LSHIFT | KMOD_LCTRL));
    EXPECT_TRUE(game.PressKey(SDLK_u, KMOD_LALT));
    EXPECT_EQ(game->Session().Moves(), 0);
    EXPECT_EQ(game->Session().Facing(), 2);
}

TEST(Keys, OnlyKeyPressesAreLookedAt)
{
    TestGame game("#@ $.#\n");
    SDL_Event event = {};
    // A key release of Right: OnEvent returns false and the player does not move.
    event.type = SDL_KEYUP;
    event.key.type = SDL_KEYUP;
    event.key.keysym.sym = SDLK_RIGHT;
    EXPECT_FALSE(game->OnEvent(&event, 0));
    event = {};
    event.type = SDL_MOUSEMOTION;
    EXPECT_FALSE(game->OnEvent(&event, 0));
    EXPECT_EQ(game->Session().Moves(), 0);
}

TEST(Keys, LevelKeysWithoutLevelsAreTakenAndIgnored)
{
    TestGame game(LevelFileText{""});
    // An empty level file leaves no level list.
    ASSERT_EQ(game->Levels().List(), nullptr);
    const SDLKey keys[] = {SDLK_r, SDLK_m, SDLK_n, SDLK_SPACE, SDLK_u, SDLK_UP, SDLK_LEFT};
    for (SDLKey key : keys) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(game.PressKey(key));
        EXPECT_FALSE(game->OnUpdate(0.01f)) << "no tile set";
        // No level is ever started: the level stays at -1 after every key.
        EXPECT_EQ(game->GetLevel(), -1);
        EXPECT_FALSE(game->IsAdvancing());
    }
    // Asking to go on starts nothing either.
    game->SkipLevel();
    // Called directly rather than through keys, and still no level starts.
    game->AdvanceLevel();
    game->OnUpdate(0.01f);
    EXPECT_EQ(game->GetLevel(), -1);
}

TEST(MouseButtons, LeftButtonClosesAboutOrGoesOn)
{
    struct Case {
        const char* name;
        int button;
        bool aboutShown;
        bool solved;
        bool aboutAfter;
        bool advanceAfter;
    } cases[] = {
        {"LeftOnPlayingLevel", SDL_BUTTON_LEFT, false, false, false, false},
        {"LeftOnSolvedLevel", SDL_BUTTON_LEFT, false, true, false, true},
        {"LeftWithAboutOnlyCloses", SDL_BUTTON_LEFT, true, true, false, false},
        {"RightOnSolvedLevel", SDL_BUTTON_RIGHT, false, true, false, false},
        {"MiddleWithAbout", SDL_BUTTON_MIDDLE, true, false, true, false},
        {"WheelOnSolvedLevel", SDL_BUTTON_WHEELUP, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One push right solves this level, which is how the solved rows are made.
        TestGame game("#@$.#\n");
        if (c.solved)
            game->Move(1, 0);
        ASSERT_EQ(game->IsLevelFinished(), c.solved);
        if (c.aboutShown)
            ShowAboutPicture(game);
        EXPECT_TRUE(game->OnMouseDown(c.button));
        EXPECT_EQ(game->View().IsAboutShown(), c.aboutAfter);
        EXPECT_EQ(game->IsAdvancing(), c.advanceAfter);
    }
}

TEST(Update, AdvanceAfterSolvingStartsTheNextLevel)
{
    TestGame game(LevelFileText{THREE_LEVELS});
    // One push solves level 0 of THREE_LEVELS.
    game->Move(1, 0);
    ASSERT_TRUE(game->IsLevelFinished());
    game->OnUpdate(0.01f);
    EXPECT_EQ(game->GetLevel(), 0) << "no advance without SPACE or a click";
    game->OnMouseDown(SDL_BUTTON_LEFT);
    game->Move(-1, 0);  // an arrow after SPACE in the same frame cancels the advance
    game->OnUpdate(0.01f);
    EXPECT_EQ(game->GetLevel(), 0);
    // SPACE with no arrow after it: the next update starts level 1 with zero moves.
    game.PressKey(SDLK_SPACE);
    game->OnUpdate(0.01f);
    EXPECT_EQ(game->GetLevel(), 1);
    EXPECT_EQ(game->Session().Moves(), 0);
}

TEST(Update, PoseTimerRunsDownOnlyWithATileSet)
{
    // Column 3 is a wall, so the push is refused; the refusal sets the pose timer.
    TestGame game("#@$#.\n");
    game->Move(1, 0);
    ASSERT_FLOAT_EQ(game->GetPushPoseTimer(), PUSH_POSE_SECONDS);
    // Without a tile set OnUpdate returns false and the timer does not move.
    EXPECT_FALSE(game->OnUpdate(0.1f));
    EXPECT_FLOAT_EQ(game->GetPushPoseTimer(), PUSH_POSE_SECONDS);
    game.UseTileSize(16);
    EXPECT_TRUE(game->OnUpdate(0.1f));
    // 0.1 s taken leaves 0.15, so the timer started at 0.25.
    EXPECT_FLOAT_EQ(game->GetPushPoseTimer(), 0.15f);
    game->OnUpdate(0.2f);
    // 0.15 - 0.2 = -0.05: below zero.
    EXPECT_LT(game->GetPushPoseTimer(), 0);
    game->OnUpdate(0.2f);
    EXPECT_LT(game->GetPushPoseTimer(), 0) << "stops once at or below zero";
    // Still -0.05, not -0.25: at or below zero the timer is not counted down again.
    EXPECT_GT(game->GetPushPoseTimer(), -0.1f);
}

// ---- The about screen, with a real picture ----

class AboutScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dummy driver lets SDL set a video mode with no real display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(800, 600, 32, 0), nullptr) << SDL_GetError();
        MakeDirs(m_Dir.File("data/haulix"));
        SDL_Surface* picture =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 24, 24, 0xff, 0xff00, 0xff0000, 0);
        ASSERT_NE(picture, nullptr);
        // Written to a relative path; the A test's width check of 32 shows the game loads this
        // file.
        ASSERT_EQ(SDL_SaveBMP(picture, "data/haulix/about.bmp"), 0);
        SDL_FreeSurface(picture);
    }
    // Balances the SDL_Init in SetUp, so each test starts SDL afresh.
    void TearDown() override { SDL_Quit(); }

    TempDir m_Dir;
};

TEST_F(AboutScreen, AOpensAndClosesLoadingThePictureEachTime)
{
    TestGame game("#@$.#\n");
    EXPECT_TRUE(game.PressKey(SDLK_a));
    ASSERT_TRUE(game->View().IsAboutShown());
    // Width 32 is the picture written in SetUp, not the 4-pixel one ShowAboutPicture makes.
    EXPECT_EQ(game->View().GetAboutImage()->w, 32);
    EXPECT_TRUE(game.PressKey(SDLK_a));
    EXPECT_FALSE(game->View().IsAboutShown());

    // Opened a second time after closing: the picture is loaded again.
    EXPECT_TRUE(game.PressKey(SDLK_a));
    EXPECT_TRUE(game->View().IsAboutShown());
    EXPECT_TRUE(game->OnMouseDown(SDL_BUTTON_LEFT));
    EXPECT_FALSE(game->View().IsAboutShown());
}

TEST_F(AboutScreen, TimersAndWalkStandStillWhileShown)
{
    TestGame game("#@ $.#\n");
    game.UseTileSize(16);
    // Left of the player is a wall, so the refused push sets the pose timer.
    game->Move(-1, 0);  // refused: pose
    game->Pointer().WalkAlong({{1, 0}});
    game.PressKey(SDLK_a);
    ASSERT_TRUE(game->View().IsAboutShown());
    // A whole second passes with the about screen up, yet the player stays at column 1 and the
    // walk is still pending.
    EXPECT_TRUE(game->OnUpdate(1.0f));
    EXPECT_EQ(game->Session().PlayerX(), 1);
    EXPECT_TRUE(game->Pointer().IsWalking());
    // Closed again: both timers go on from where they stood, not a second on.
    game.PressKey(SDLK_a);
    ASSERT_FALSE(game->View().IsAboutShown());
    // Half a step's time after closing: had the second counted, the walk would have moved and the
    // pose ended.
    game->OnUpdate(WALK_STEP_SECONDS / 2);
    EXPECT_EQ(game->Session().PlayerX(), 1) << "the walk's first step is still half a step away";
    EXPECT_TRUE(game->IsPushPoseShown());
}

TEST_F(AboutScreen, DestroyReleasesAShownPicture)
{
    // A bare CHaulix, not a TestGame: ShowAbout loads the picture from SetUp's file.
    CHaulix* game = new CHaulix;
    game->ShowAbout(true);
    ASSERT_TRUE(game->View().IsAboutShown());
    EXPECT_TRUE(game->Destroy());
    EXPECT_FALSE(game->View().IsAboutShown());
    delete game;
}

TEST(Keys, ShadowsStartFromTheSetting)
{
    struct Case {
        const char* name;
        const char* stored;  // null: key missing
        bool shadows;
        const char* storedAfter;
    } cases[] = {
        {"MissingKeyAddedAsOn", nullptr, true, "1"},
        {"StoredOff", "0", false, "0"},
        {"EmptyValueReadsOff", "", false, ""},
        {"OtherTextReadsOn", "yes", true, "yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per row so one row's stored value cannot leak into the next.
        g_Settings.Clear();
        if (c.stored)
            g_Settings.SetString("Haulix1.00-Shadows", c.stored);
        TestGame game("#@$.#\n");
        EXPECT_EQ(game->View().Shadows(), c.shadows);
        EXPECT_STREQ(g_Settings.GetString("Haulix1.00-Shadows"), c.storedAfter);
    }
    // Cleared again so later tests start with no stored setting.
    g_Settings.Clear();
}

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

struct KeyCase {
    const char* name;
    SDLKey key;
    bool aboutShown;
    std::function<void(TestGame&)> setUp;  // may be empty
    bool handled;
    std::function<void(TestGame&)> check;
};

void ExpectUntouched(TestGame& game)
{
    EXPECT_EQ(game->m_nLevel, 1);
    EXPECT_EQ(game->m_nPlayerX, 2);
    EXPECT_EQ(game->m_nMoves, 1);
    EXPECT_FALSE(game->m_bLevelFinished);
    EXPECT_FALSE(game->m_bAdvanceLevel);
}

}  // namespace

TEST(Keys, KeyTable)
{
    g_Settings.SetString("Haulix1.00-Shadows", "1");
    const KeyCase cases[] = {
        {"Up", SDLK_UP, false, nullptr, true,
         [](TestGame& g) {
             EXPECT_EQ(g->m_nFacing, 1);
             EXPECT_EQ(g->m_nMoves, 1);
         }},
        {"Down", SDLK_DOWN, false, nullptr, true, [](TestGame& g) { EXPECT_EQ(g->m_nFacing, 3); }},
        {"Right", SDLK_RIGHT, false, nullptr, true,
         [](TestGame& g) {
             EXPECT_EQ(g->m_nPlayerX, 3);
             EXPECT_EQ(g->m_nPushes, 1);
         }},
        {"Left", SDLK_LEFT, false, nullptr, true,
         [](TestGame& g) {
             EXPECT_EQ(g->m_nPlayerX, 1);
             EXPECT_EQ(g->m_nMoves, 2);
         }},
        {"ArrowDuringWalkIgnored", SDLK_RIGHT, false, [](TestGame& g) { g->m_bWalking = true; },
         true,
         [](TestGame& g) {
             EXPECT_EQ(g->m_nPlayerX, 2);
             EXPECT_EQ(g->m_nMoves, 1);
             EXPECT_EQ(g->m_nFacing, 2);
         }},
        {"MSkipsToNextOnUpdate", SDLK_m, false, nullptr, true,
         [](TestGame& g) {
             EXPECT_TRUE(g->m_bLevelFinished);
             EXPECT_TRUE(g->m_bAdvanceLevel);
             EXPECT_EQ(g->m_nLevel, 1);
             g->OnUpdate(0.01f);
             EXPECT_EQ(g->m_nLevel, 2);
             EXPECT_FALSE(g->m_bLevelFinished);
         }},
        {"MOnLastLevelWraps", SDLK_m, false, [](TestGame& g) { g->StartLevel(2); }, true,
         [](TestGame& g) {
             g->OnUpdate(0.01f);
             EXPECT_EQ(g->m_nLevel, 0);
         }},
        {"NGoesBack", SDLK_n, false, nullptr, true,
         [](TestGame& g) {
             EXPECT_EQ(g->m_nLevel, 0);
             EXPECT_EQ(g->m_nMoves, 0);
         }},
        {"NOnFirstLevelDoesNothing", SDLK_n, false,
         [](TestGame& g) {
             g->StartLevel(0);
             g->Move(1, 0);
         },
         true,
         [](TestGame& g) {
             EXPECT_EQ(g->m_nLevel, 0);
             EXPECT_EQ(g->m_nMoves, 1);
         }},
        {"RRestarts", SDLK_r, false, nullptr, true,
         [](TestGame& g) {
             EXPECT_EQ(g->m_nLevel, 1);
             EXPECT_EQ(g->m_nMoves, 0);
             EXPECT_EQ(g->m_nPlayerX, 1);
             EXPECT_EQ(g.Board(), "#@ $.#\n");
         }},
        {"UUndoes", SDLK_u, false, nullptr, true,
         [](TestGame& g) {
             EXPECT_EQ(g->m_nMoves, 0);
             EXPECT_EQ(g->m_nPlayerX, 1);
         }},
        {"STogglesAndStoresShadows", SDLK_s, false, nullptr, true,
         [](TestGame& g) {
             EXPECT_FALSE(g->m_bShadows);
             EXPECT_STREQ(g_Settings.GetString("Haulix1.00-Shadows"), "0");
             g.PressKey(SDLK_s);
             EXPECT_TRUE(g->m_bShadows);
             EXPECT_STREQ(g_Settings.GetString("Haulix1.00-Shadows"), "1");
         }},
        {"AWithoutPictureShowsNothing", SDLK_a, false, nullptr, true,
         [](TestGame& g) {
             EXPECT_FALSE(g->m_bAboutShown);
             EXPECT_EQ(g->m_pAboutImage, nullptr);
         }},
        {"SpaceOnPlayingLevelDoesNothing", SDLK_SPACE, false, nullptr, true, ExpectUntouched},
        {"SpaceAfterSolvingAdvances", SDLK_SPACE, false, [](TestGame& g) { g->Move(1, 0); }, true,
         [](TestGame& g) {
             EXPECT_TRUE(g->m_bAdvanceLevel);
             g->OnUpdate(0.01f);
             EXPECT_EQ(g->m_nLevel, 2);
         }},
        {"OtherKeyGoesOn", SDLK_x, false, nullptr, false, ExpectUntouched},
        {"EscapeGoesOn", SDLK_ESCAPE, false, nullptr, false, ExpectUntouched},
        {"ReturnGoesOn", SDLK_RETURN, false, nullptr, false, ExpectUntouched},

        {"AboutSpaceCloses", SDLK_SPACE, true, nullptr, true,
         [](TestGame& g) { EXPECT_FALSE(g->m_bAboutShown); }},
        {"AboutACloses", SDLK_a, true, nullptr, true,
         [](TestGame& g) { EXPECT_FALSE(g->m_bAboutShown); }},
        {"AboutArrowGoesOn", SDLK_LEFT, true, nullptr, false,
         [](TestGame& g) {
             EXPECT_TRUE(g->m_bAboutShown);
             EXPECT_EQ(g->m_nPlayerX, 2);
             EXPECT_EQ(g->m_nFacing, 2);
         }},
        {"AboutMGoesOn", SDLK_m, true, nullptr, false,
         [](TestGame& g) {
             EXPECT_TRUE(g->m_bAboutShown);
             ExpectUntouched(g);
         }},
        {"AboutNGoesOn", SDLK_n, true, nullptr, false, ExpectUntouched},
        {"AboutRGoesOn", SDLK_r, true, nullptr, false, ExpectUntouched},
        {"AboutUGoesOn", SDLK_u, true, nullptr, false, ExpectUntouched},
        {"AboutSGoesOn", SDLK_s, true, nullptr, false,
         [](TestGame& g) { EXPECT_TRUE(g->m_bShadows); }},
        {"AboutEscapeGoesOn", SDLK_ESCAPE, true, nullptr, false,
         [](TestGame& g) { EXPECT_TRUE(g->m_bAboutShown); }},
    };

    TempDir dir;  // no about picture here
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_Settings.SetString("Haulix1.00-Shadows", "1");
        TestGame game(LevelFileText{THREE_LEVELS});
        game->StartLevel(1);
        game->Move(1, 0);  // one step: facing right, player at column 2
        ASSERT_EQ(game->m_nPlayerX, 2);
        if (c.setUp)
            c.setUp(game);
        game->m_bAboutShown = c.aboutShown;
        EXPECT_EQ(game.PressKey(c.key), c.handled);
        c.check(game);
    }
}

TEST(Keys, ModifiersAreIgnored)
{
    TestGame game("#@ $.#\n");
    EXPECT_TRUE(game.PressKey(SDLK_RIGHT, KMOD_LSHIFT | KMOD_LCTRL));
    EXPECT_TRUE(game.PressKey(SDLK_u, KMOD_LALT));
    EXPECT_EQ(game->m_nMoves, 0);
    EXPECT_EQ(game->m_nFacing, 2);
}

TEST(Keys, OnlyKeyPressesAreLookedAt)
{
    TestGame game("#@ $.#\n");
    SDL_Event event = {};
    event.type = SDL_KEYUP;
    event.key.type = SDL_KEYUP;
    event.key.keysym.sym = SDLK_RIGHT;
    EXPECT_FALSE(game->OnEvent(&event, 0));
    event = {};
    event.type = SDL_MOUSEMOTION;
    EXPECT_FALSE(game->OnEvent(&event, 0));
    EXPECT_EQ(game->m_nMoves, 0);
}

TEST(Keys, LevelKeysWithoutLevelsAreTakenAndIgnored)
{
    TestGame game(LevelFileText{""});
    ASSERT_EQ(game->m_pLevelList, nullptr);
    const SDLKey keys[] = {SDLK_r, SDLK_m, SDLK_n, SDLK_SPACE, SDLK_u, SDLK_UP, SDLK_LEFT};
    for (SDLKey key : keys) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(game.PressKey(key));
        EXPECT_FALSE(game->OnUpdate(0.01f)) << "no tile set";
        EXPECT_EQ(game->m_nLevel, -1);
        EXPECT_FALSE(game->m_bAdvanceLevel);
    }
    // An advance that is somehow pending starts nothing either.
    game->m_bLevelFinished = true;
    game->m_bAdvanceLevel = true;
    game->OnUpdate(0.01f);
    EXPECT_EQ(game->m_nLevel, -1);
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
        TestGame game("#@$.#\n");
        if (c.solved)
            game->Move(1, 0);
        ASSERT_EQ(game->m_bLevelFinished, c.solved);
        game->m_bAboutShown = c.aboutShown;
        EXPECT_TRUE(game->OnMouseDown(c.button));
        EXPECT_EQ(game->m_bAboutShown, c.aboutAfter);
        EXPECT_EQ(game->m_bAdvanceLevel, c.advanceAfter);
    }
}

TEST(Update, AdvanceAfterSolvingStartsTheNextLevel)
{
    TestGame game(LevelFileText{THREE_LEVELS});
    game->Move(1, 0);
    ASSERT_TRUE(game->m_bLevelFinished);
    game->OnUpdate(0.01f);
    EXPECT_EQ(game->m_nLevel, 0) << "no advance without SPACE or a click";
    game->OnMouseDown(SDL_BUTTON_LEFT);
    game->Move(-1, 0);  // an arrow after SPACE in the same frame cancels the advance
    game->OnUpdate(0.01f);
    EXPECT_EQ(game->m_nLevel, 0);
    game.PressKey(SDLK_SPACE);
    game->OnUpdate(0.01f);
    EXPECT_EQ(game->m_nLevel, 1);
    EXPECT_EQ(game->m_nMoves, 0);
}

TEST(Update, PoseTimerRunsDownOnlyWithATileSet)
{
    TestGame game("#@$#.\n");
    game->Move(1, 0);
    ASSERT_FLOAT_EQ(game->m_fPushPoseTimer, PUSH_POSE_SECONDS);
    EXPECT_FALSE(game->OnUpdate(0.1f));
    EXPECT_FLOAT_EQ(game->m_fPushPoseTimer, PUSH_POSE_SECONDS);
    game.UseTileSize(16);
    EXPECT_TRUE(game->OnUpdate(0.1f));
    EXPECT_FLOAT_EQ(game->m_fPushPoseTimer, 0.15f);
    game->OnUpdate(0.2f);
    EXPECT_LT(game->m_fPushPoseTimer, 0);
    game->OnUpdate(0.2f);
    EXPECT_LT(game->m_fPushPoseTimer, 0) << "stops once at or below zero";
    EXPECT_GT(game->m_fPushPoseTimer, -0.1f);
}

// ---- The about screen, with a real picture ----

class AboutScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(800, 600, 32, 0), nullptr) << SDL_GetError();
        MakeDirs(m_Dir.File("data/haulix"));
        SDL_Surface* picture =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 24, 24, 0xff, 0xff00, 0xff0000, 0);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(SDL_SaveBMP(picture, "data/haulix/about.bmp"), 0);
        SDL_FreeSurface(picture);
    }
    void TearDown() override { SDL_Quit(); }

    TempDir m_Dir;
};

TEST_F(AboutScreen, AOpensAndClosesLoadingThePictureEachTime)
{
    TestGame game("#@$.#\n");
    EXPECT_TRUE(game.PressKey(SDLK_a));
    ASSERT_TRUE(game->m_bAboutShown);
    ASSERT_NE(game->m_pAboutImage, nullptr);
    EXPECT_EQ(game->m_pAboutImage->w, 32);
    EXPECT_TRUE(game.PressKey(SDLK_a));
    EXPECT_FALSE(game->m_bAboutShown);
    EXPECT_EQ(game->m_pAboutImage, nullptr);

    EXPECT_TRUE(game.PressKey(SDLK_a));
    EXPECT_TRUE(game->m_bAboutShown);
    EXPECT_TRUE(game->OnMouseDown(SDL_BUTTON_LEFT));
    EXPECT_FALSE(game->m_bAboutShown);
    EXPECT_EQ(game->m_pAboutImage, nullptr);
}

TEST_F(AboutScreen, TimersAndWalkStandStillWhileShown)
{
    TestGame game("#@ $.#\n");
    game.UseTileSize(16);
    game->Move(-1, 0);  // refused: pose
    game->m_Path.push_back({1, 0});
    game->m_bWalking = true;
    game->m_fWalkTimer = WALK_STEP_SECONDS;
    game.PressKey(SDLK_a);
    ASSERT_TRUE(game->m_bAboutShown);
    EXPECT_TRUE(game->OnUpdate(1.0f));
    EXPECT_FLOAT_EQ(game->m_fPushPoseTimer, PUSH_POSE_SECONDS);
    EXPECT_FLOAT_EQ(game->m_fWalkTimer, WALK_STEP_SECONDS);
    EXPECT_EQ(game->m_nPlayerX, 1);
    EXPECT_TRUE(game->m_bWalking);
}

TEST_F(AboutScreen, ShownWithoutPictureClosesAtNextUpdate)
{
    TestGame game("#@$.#\n");
    game->m_bAboutShown = true;
    EXPECT_TRUE(game->OnUpdate(0.01f));
    EXPECT_FALSE(game->m_bAboutShown);
}

TEST_F(AboutScreen, DestroyReleasesAShownPicture)
{
    CHaulix* game = new CHaulix;
    game->ShowAbout(true);
    ASSERT_NE(game->m_pAboutImage, nullptr);
    EXPECT_TRUE(game->Destroy());
    EXPECT_EQ(game->m_pAboutImage, nullptr);
    EXPECT_FALSE(game->m_bAboutShown);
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
        g_Settings.Clear();
        if (c.stored)
            g_Settings.SetString("Haulix1.00-Shadows", c.stored);
        TestGame game("#@$.#\n");
        EXPECT_EQ(game->m_bShadows, c.shadows);
        EXPECT_STREQ(g_Settings.GetString("Haulix1.00-Shadows"), c.storedAfter);
    }
    g_Settings.Clear();
}

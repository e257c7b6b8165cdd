// The level chooser: what it lists from each set's record, its keys and the pause of the game
// under it, choosing a level of another set by key and by mouse, and what follows a solved last
// level.
#include "haulix/HaulixChooser.h"

#include "base/Settings.h"
#include "core/Level.h"
#include "core/LevelSets.h"
#include "haulix/Haulix.h"
#include "support/BoardFixture.h"
#include "support/TestSupport.h"
#include "toolkit/Desktop.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Three levels, each solved by one push to the right.
const char* const DEFAULT_LEVELS = "1 Alpha\n#####\n#@$.#\n#####\n~\n"
                                   "2 Beta\n#####\n#@$.#\n#####\n~\n"
                                   "3 Gamma\n#####\n#@$.#\n#####\n~\n";
// Its second board has no keeper and is left out, so the level at index 1 is board 2 in the record.
const char* const OTHER_LEVELS = "Title: Other\n\n"
                                 "; First\n#####\n#@$.#\n#####\n\n"
                                 "; Broken\n#####\n# $.#\n#####\n\n"
                                 "; Third\n######\n#@ $.#\n######\n";
const char* const OTHER_KEY = "Haulix1.00-Levels-other.xsb";

class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFile("default.txt", DEFAULT_LEVELS);
        WriteFile("other.xsb", OTHER_LEVELS);
        g_Settings.SetString(OTHER_KEY, "2.4.");
    }
    void TearDown() override { g_Settings.Clear(); }

    // The catalogue as OnCreate and AddLevelSets make it, without looking at any folder.
    static void MakeCatalogue(TestGame& game)
    {
        CLevelManager* manager = new CLevelManager;
        manager->AddLevelSet("Default", "-", "-", "-", "-", "default.txt", "default.desc");
        manager->m_Sets[0].m_RecordKey = DEFAULT_RECORD_KEY;
        manager->m_Sets[0].m_nLevelCount = 3;
        manager->AddLevelSet("Other", "-", "-", "-", "-", "other.xsb", "");
        manager->m_Sets[1].m_RecordKey = OTHER_KEY;
        manager->m_Sets[1].m_nLevelCount = 2;
        game->Levels().AdoptLevelManager(manager);
    }

    static CHaulixChooser* Chooser(TestGame& game)
    {
        if (!game->GetChooserWindow() || game->GetChooserWindow()->GetChildCount() != 1)
            return nullptr;
        return dynamic_cast<CHaulixChooser*>(game->GetChooserWindow()->GetChild(0));
    }

    // A key press through the item tree, as the desktop offers it: the chooser sees it first.
    static bool Key(TestGame& game, SDLKey sym, int modifiers = 0)
    {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = sym;
        return game->DispatchEvent(&event, modifiers);
    }

    static std::string Ends(const std::string& text, size_t n)
    {
        return text.size() < n ? text : text.substr(text.size() - n);
    }

    TempDir m_Dir;
};

}  // namespace

TEST_F(ChooserTest, ListsEverySetAndTheLevelsOfOneWithTheirOwnRecord)
{
    TestGame game(LevelFileText{DEFAULT_LEVELS}, "1.7.");
    MakeCatalogue(game);
    game->StartLevel(2);
    EXPECT_TRUE(game.PressKey(SDLK_l));
    CHaulixChooser* chooser = Chooser(game);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(game->GetChildCount(), 1u) << "a window over the board";

    const CmzList& sets = *chooser->m_pSets;
    ASSERT_EQ(sets.m_Rows.size(), 2u);
    EXPECT_EQ(sets.m_Rows[0].m_Text.substr(0, 8), "Default ");
    EXPECT_EQ(Ends(sets.m_Rows[0].m_Text, 4), " 1/3");
    EXPECT_EQ(Ends(sets.m_Rows[1].m_Text, 4), " 1/2");
    EXPECT_EQ(sets.m_nSelected, 0) << "the current set is selected";

    const CmzList& levels = *chooser->m_pLevels;
    ASSERT_EQ(levels.m_Rows.size(), 3u);
    EXPECT_EQ(levels.m_nSelected, 2) << "the current level is selected";
    for (const CmzListRow& row : levels.m_Rows)
        EXPECT_EQ(static_cast<int>(row.m_Text.size()), levels.GetTextColumns()) << row.m_Text;
    EXPECT_EQ(levels.m_Rows[0].m_Text.substr(0, 8), "1 Alpha ");
    EXPECT_EQ(levels.m_Rows[0].m_nMark, 0);
    EXPECT_EQ(levels.m_Rows[1].m_nMark, 1);
    EXPECT_EQ(Ends(levels.m_Rows[1].m_Text, 8), " 7 moves");
    EXPECT_EQ(Ends(levels.m_Rows[0].m_Text, 8), std::string(8, ' '));

    // Down in the set list shows the other set from its file: its record counts its level at
    // index 1 as board 2. The board the game cannot play stays in the list as the file counts
    // it, greyed, with why, and the levels keep the file's numbers.
    EXPECT_TRUE(Key(game, SDLK_LEFT));
    EXPECT_TRUE(Key(game, SDLK_DOWN));
    EXPECT_EQ(chooser->m_nShownSet, 1);
    ASSERT_EQ(levels.m_Rows.size(), 3u);
    EXPECT_EQ(levels.m_Rows[0].m_Text.substr(0, 8), "1 First ");
    EXPECT_EQ(levels.m_Rows[0].m_nMark, 0);
    EXPECT_EQ(levels.m_Rows[1].m_Text.substr(0, 9), "2 Broken ");
    EXPECT_EQ(Ends(levels.m_Rows[1].m_Text, 27), "no keeper, or more than one");
    EXPECT_TRUE(levels.m_Rows[1].m_bGreyed);
    EXPECT_EQ(levels.m_Rows[1].m_nMark, -1);
    EXPECT_EQ(levels.m_Rows[2].m_Text.substr(0, 8), "3 Third ");
    EXPECT_FALSE(levels.m_Rows[2].m_bGreyed);
    EXPECT_EQ(levels.m_Rows[2].m_nMark, 1);
    EXPECT_EQ(Ends(levels.m_Rows[2].m_Text, 8), " 4 moves");
    EXPECT_EQ(levels.m_nSelected, 0) << "another set opens at its first unsolved level";
    chooser->PlayRow(1);
    EXPECT_TRUE(game->IsChooserOpen()) << "a greyed row plays nothing";
    EXPECT_EQ(game->Levels().CurrentSet(), 0) << "looking at a set does not open it";
}

TEST_F(ChooserTest, OpeningReadsNoFileAndCountsComeInFromTheBackground)
{
    TestGame game(LevelFileText{DEFAULT_LEVELS});
    MakeCatalogue(game);
    CLevelManager& sets = *game->Levels().Manager();
    sets.m_Sets[1].m_nLevelCount = -1;  // listed, not read yet
    sets.m_Sets[1].m_Name = "other.xsb";
    game.PressKey(SDLK_l);
    ASSERT_TRUE(game->IsChooserOpen());
    const CmzList& rows = *Chooser(game)->m_pSets;
    EXPECT_EQ(sets.m_Sets[1].m_nLevelCount, -1) << "the frame that opens it reads no file";
    EXPECT_EQ(Ends(rows.m_Rows[1].m_Text, 4), " ...");

    game->Levels().StartCounting();
    game->Levels().FinishCounting();
    game->OnUpdate(0.0f);
    EXPECT_EQ(sets.m_Sets[1].m_nLevelCount, 2);
    EXPECT_EQ(sets.m_Sets[1].m_Name, "Other") << "the file's own title";
    EXPECT_EQ(Ends(rows.m_Rows[1].m_Text, 4), " 1/2") << "shown while the chooser is open";
}

// The chooser window lies whole inside the game item above the status bar at every window size
// from the smallest on, centred over the board where it fits, its lists as long as the height
// allows; a resize places it again.
TEST_F(ChooserTest, TheWindowFitsAndIsPlacedAgainAtEveryItemSize)
{
    TestGame game(LevelFileText{DEFAULT_LEVELS});
    MakeCatalogue(game);
    EXPECT_TRUE(game.PressKey(SDLK_l));
    CHaulixChooser* chooser = Chooser(game);
    ASSERT_NE(chooser, nullptr);
    const CmzItem& window = *game->GetChooserWindow();
    struct Size {
        int width, height;
        int rows;
        int x, y;  // the window's place; -1: not looked at
    } sizes[] = {
        {800, 600, CHOOSER_LIST_ROWS, 19, 36},
        {640, 480, 23, 0, -1},
        {1920, 1080, CHOOSER_LIST_ROWS, (1920 - 140 - 622) / 2, (1080 - 23 - 504) / 2},
        {700, 520, 25, -1, -1},
        {800, 600, CHOOSER_LIST_ROWS, 19, 36},
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " by " + std::to_string(size.height));
        game->Resize(size.width, size.height);
        EXPECT_EQ(chooser->m_pLevels->GetVisibleRows(), size.rows);
        EXPECT_EQ(chooser->m_pSets->GetVisibleRows(), size.rows);
        EXPECT_EQ(chooser->m_nHeight, ChooserHeight(size.rows));
        EXPECT_GE(window.m_nX, 0);
        EXPECT_GE(window.m_nY, 0);
        EXPECT_LE(window.m_nX + window.m_nWidth, size.width);
        EXPECT_LE(window.m_nY + window.m_nHeight, size.height - 23);
        // The content and its buttons inside the window.
        EXPECT_LE(chooser->m_nY + chooser->m_nHeight, window.m_nHeight);
        EXPECT_LE(chooser->m_pPlay->m_nY + chooser->m_pPlay->m_nHeight, chooser->m_nHeight);
        if (size.x >= 0) {
            EXPECT_EQ(window.m_nX, size.x);
        }
        if (size.y >= 0) {
            EXPECT_EQ(window.m_nY, size.y);
        }
    }
}

TEST_F(ChooserTest, KeysStayInTheChooserTheGameStandsStillAndEscClosesIt)
{
    TestGame game(LevelFileText{DEFAULT_LEVELS});
    MakeCatalogue(game);
    game.UseTileSize(16);
    // A walk of one step under way when the chooser opens.
    game->Pointer().WalkAlong({{1, 0}});

    EXPECT_TRUE(Key(game, SDLK_l));
    ASSERT_TRUE(game->IsChooserOpen());
    EXPECT_TRUE(Key(game, SDLK_RIGHT)) << "the chooser's: focus to the levels";
    EXPECT_FALSE(Key(game, SDLK_u)) << "a board key is taken by no one";
    EXPECT_FALSE(Key(game, SDLK_m));
    EXPECT_FALSE(Key(game, SDLK_a)) << "no about screen over the chooser";
    EXPECT_FALSE(Key(game, SDLK_TAB, KMOD_LCTRL)) << "Ctrl+Tab stays the desktop's";
    game->OnUpdate(1.0f);
    EXPECT_EQ(game->Session().PlayerX(), 1) << "the walk waits";
    EXPECT_EQ(game->Session().Moves(), 0);
    EXPECT_EQ(game->GetLevel(), 0);
    EXPECT_FALSE(game->View().IsAboutShown());

    EXPECT_TRUE(Key(game, SDLK_ESCAPE)) << "taken, so the desktop does not end the program";
    EXPECT_FALSE(game->IsChooserOpen());
    game->OnUpdate(0.0f);
    EXPECT_EQ(game->GetChooserWindow(), nullptr);
    EXPECT_EQ(game->GetChildCount(), 0u);
    game->OnUpdate(1.0f);
    EXPECT_EQ(game->Session().PlayerX(), 2) << "the walk goes on";

    EXPECT_TRUE(game.PressKey(SDLK_l));
    EXPECT_TRUE(Key(game, SDLK_l)) << "L closes it too";
    game->OnUpdate(0.0f);
    EXPECT_EQ(game->GetChildCount(), 0u);
}

TEST_F(ChooserTest, EnterOnALevelOfAnotherSetOpensTheSetAndStartsTheLevel)
{
    TestGame game(LevelFileText{DEFAULT_LEVELS});
    MakeCatalogue(game);
    game->Move(1, 0);  // solved under the shipped set's record
    game.PressKey(SDLK_l);
    Key(game, SDLK_LEFT);
    Key(game, SDLK_END);
    Key(game, SDLK_RETURN);  // the set: the focus goes to its levels
    EXPECT_EQ(Chooser(game)->m_pFocus, Chooser(game)->m_pLevels);
    Key(game, SDLK_DOWN);  // the left-out level's row
    Key(game, SDLK_DOWN);
    Key(game, SDLK_RETURN);

    EXPECT_EQ(game->Levels().CurrentSet(), 1);
    EXPECT_EQ(game->GetLevel(), 1);
    EXPECT_EQ(game->Levels().List()->m_Levels[1]->m_Title, "Third");
    EXPECT_EQ(game->Levels().GetLevelNumber(1), 3) << "numbered as its file counts it";
    EXPECT_EQ(game->Levels().GetFileLevelCount(), 3);
    EXPECT_EQ(game->GetBestMoves(), 4) << "the set's own record";
    EXPECT_FALSE(game->IsChooserOpen());
    EXPECT_EQ(std::string(g_Settings.GetString(DEFAULT_RECORD_KEY)), "0.1.");
}

TEST_F(ChooserTest, PlayButtonClickedThroughTheDesktopStartsTheSelectedLevel)
{
    g_pDesktop = new CmzDesktop;
    TestGame game(LevelFileText{DEFAULT_LEVELS});
    MakeCatalogue(game);
    game.PressKey(SDLK_l);
    Key(game, SDLK_DOWN);
    Key(game, SDLK_DOWN);
    g_pDesktop->AddChild(game.Get());

    // The Play button's middle on the screen.
    const CmzButton* play = Chooser(game)->m_pPlay;
    int x = play->m_nX + play->m_nWidth / 2, y = play->m_nY + play->m_nHeight / 2;
    for (const CmzItem* item = play->m_pParent; item; item = item->m_pParent) {
        x += item->m_nX;
        y += item->m_nY;
    }
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Uint16>(x);
    event.motion.y = static_cast<Uint16>(y);
    g_pDesktop->DispatchEvent(&event, 0);
    event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = static_cast<Uint16>(x);  // a button event carries where it happened
    event.button.y = static_cast<Uint16>(y);
    g_pDesktop->DispatchEvent(&event, 0);
    event.type = SDL_MOUSEBUTTONUP;
    EXPECT_EQ(game->GetLevel(), 0);
    g_pDesktop->DispatchEvent(&event, 0);
    EXPECT_EQ(game->GetLevel(), 2);
    EXPECT_FALSE(game->IsChooserOpen());

    // Held again before the chooser goes: the game waits for the release, so no walk starts.
    event.type = SDL_MOUSEBUTTONDOWN;
    g_pDesktop->DispatchEvent(&event, 0);
    EXPECT_TRUE(game->UpdateLevelChoice());
    EXPECT_EQ(game->GetChooserWindow(), nullptr);
    event.type = SDL_MOUSEBUTTONUP;
    g_pDesktop->DispatchEvent(&event, 0);
    EXPECT_FALSE(game->UpdateLevelChoice());

    g_pDesktop->m_Children.clear();  // the game belongs to the fixture
    delete g_pDesktop;
    g_pDesktop = nullptr;
}

TEST_F(ChooserTest, AfterASolvedLastLevelComesTheFirstUnsolvedAndASolvedSetSaysSo)
{
    struct Case {
        const char* name;
        const char* record;
        int level;
        bool solve;  // else skipped with M
        int next;
        int note;  // 1: "All N levels of SET solved" shows
    } cases[] = {
        {"last solved, none before", "", 2, true, 0, 0},
        {"last solved, the first solved before", "0.1.", 2, true, 1, 0},
        {"last solved, all others solved before", "0.1.1.1.", 2, true, 0, 1},
        {"last skipped with M wraps to the first", "0.1.", 2, false, 0, 0},
        {"a middle level completing the set", "0.1.2.1.", 1, true, 2, 1},
        {"a middle level", "", 1, true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(LevelFileText{DEFAULT_LEVELS}, c.record);
        MakeCatalogue(game);
        game->StartLevel(c.level);
        if (c.solve) {
            game->Move(1, 0);
            game->OnUpdate(0.0f);
            EXPECT_EQ(game->IsSetSolvedNoteShown(), c.note == 1);
            game.PressKey(SDLK_SPACE);
        } else {
            game.PressKey(SDLK_m);
        }
        game->OnUpdate(0.0f);
        EXPECT_EQ(game->GetLevel(), c.next);
        EXPECT_FALSE(game->IsSetSolvedNoteShown()) << "the note goes with the next level";
    }
}

TEST(ChooserRows, OnlyTheBodyGivesWay)
{
    struct Case {
        const char* head;
        const char* body;
        const char* tail;
        int columns;
        const char* row;
    } cases[] = {
        {"1 ", "Alpha", " 7 moves", 20, "1 Alpha      7 moves"},
        {"1 ", "A long title here", " 7 moves", 20, "1 A long ... 7 moves"},
        {"1 ", "A long title here", " 7 moves", 13, "1 A l 7 moves"},
        {"12 ", "Title", " 1 move", 10, "12  1 move"},
        {"", "Default", " 4/76", 12, "Default 4/76"},
        {"", "", "", 3, "   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(FitChooserRow(c.head, c.body, c.tail, c.columns), c.row);
    }
}

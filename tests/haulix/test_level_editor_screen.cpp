// The level editor's screen over the game: opening and leaving it, strokes and rectangles made with
// the pointer as one step each, the view kept still as the level grows up and left, the solve in
// slices with its replay, the test play that leaves the game's own level as it was, and the save
// that the chooser's catalogue learns of.
#include "haulix/LevelEditorScreen.h"

#include "base/Settings.h"
#include "core/EditorDraft.h"
#include "core/Level.h"
#include "core/LevelSets.h"
#include "haulix/EditorSaveDialog.h"
#include "haulix/Haulix.h"
#include "haulix/HaulixChooser.h"
#include "haulix/TileSet.h"
#include "support/BoardFixture.h"
#include "support/SdlFixture.h"
#include "support/TestSupport.h"
#include "toolkit/Desktop.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Two steps right solve it: a walk, then the push.
const char* const ROOM = "######\n"
                         "#@ $.#\n"
                         "######\n";

std::string Joined(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

class EditorScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pDesktop = new CmzDesktop;  // the pointer's buttons; no display is opened
        g_pDesktop = m_pDesktop;
        m_Game.UseTileSize(16);
    }
    void TearDown() override
    {
        g_pDesktop = nullptr;
        delete m_pDesktop;
        g_Settings.Clear();
    }

    // A key through the item tree, as the desktop offers it: the editor sees it first.
    bool Key(SDLKey key, int modifiers = 0)
    {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        return m_Game->DispatchEvent(&event, modifiers);
    }

    CLevelEditorScreen* OpenEditor()
    {
        m_Game.PressKey(SDLK_e);
        m_Game->OnUpdate(0);
        return m_Game->Editor();
    }

    // The pointer to the middle of square (fx, fy), in the coordinates that never move.
    void PointAt(CLevelEditorScreen* editor, int fx, int fy)
    {
        const int tile = editor->GetTile();
        editor->OnMouseMove(editor->SquareLeft(fx) + tile / 2, editor->SquareTop(fy) + tile / 2, 0,
                            0);
    }

    // A drag with the left button through the squares given.
    void Drag(CLevelEditorScreen* editor, const std::vector<std::pair<int, int>>& squares)
    {
        PointAt(editor, squares.front().first, squares.front().second);
        m_pDesktop->m_nMouseButtons = 1;
        editor->OnMouseDown(SDL_BUTTON_LEFT);
        for (const auto& square : squares)
            PointAt(editor, square.first, square.second);
        m_pDesktop->m_nMouseButtons = 0;
        editor->OnMouseUp(SDL_BUTTON_LEFT);
    }

    CmzDesktop* m_pDesktop = nullptr;
    TestGame m_Game{ROOM};
};

TEST_F(EditorScreenTest, EOpensTheLevelInPlayAndEscLeavesItKeptWithItsHistory)
{
    m_Game->Move(1, 0);
    CLevelEditorScreen* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(m_Game->IsEditorShown());
    EXPECT_EQ(Joined(editor->Model().Rows()), ROOM);
    EXPECT_GT(editor->GetTile(), 0);

    // Every key is the editor's, Esc too: it leaves the editor, not the program.
    EXPECT_TRUE(Key(SDLK_q));
    Drag(editor, {{6, 1}});  // a wall beside the level
    EXPECT_TRUE(Key(SDLK_ESCAPE));
    m_Game->OnUpdate(0);
    EXPECT_FALSE(m_Game->IsEditorShown());
    EXPECT_EQ(m_Game->GetChildCount(), 0u);
    EXPECT_EQ(m_Game.Board(), "######\n# @$.#\n######\n");  // the game stood still
    EXPECT_EQ(m_Game->Session().Moves(), 1);

    // Unsaved work: E brings the editor back as it was, its step still to undo.
    ASSERT_EQ(OpenEditor(), editor);
    EXPECT_EQ(editor->Model().Width(), 7);
    EXPECT_TRUE(editor->HasUnsavedWork());
    Key(SDLK_u);
    EXPECT_EQ(Joined(editor->Model().Rows()), ROOM);
    Key(SDLK_y);
    EXPECT_EQ(editor->Model().Width(), 7);
}

TEST_F(EditorScreenTest, ADragIsOneStepAndTheViewStaysStillAsTheLevelGrowsUpAndLeft)
{
    CLevelEditorScreen* editor = OpenEditor();
    const int left = editor->SquareLeft(0), top = editor->SquareTop(0);
    Key(SDLK_1);  // walls
    // Up the margin at the left, then along the top: the level grows left and up.
    Drag(editor, {{-1, 2}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}});
    EXPECT_EQ(editor->Model().OriginX(), -1);
    EXPECT_EQ(editor->Model().OriginY(), -1);
    EXPECT_EQ(editor->SquareLeft(0), left);
    EXPECT_EQ(editor->SquareTop(0), top);
    EXPECT_EQ(Joined(editor->Model().Rows()), "###\n"
                                              "#######\n"
                                              "##@ $.#\n"
                                              "#######\n");
    Key(SDLK_z, KMOD_CTRL);
    EXPECT_EQ(Joined(editor->Model().Rows()), ROOM);
    Key(SDLK_z, KMOD_CTRL | KMOD_SHIFT);
    EXPECT_EQ(editor->Model().Height(), 4);

    // A quick drag that skips squares between two motions paints the squares between as well.
    Key(SDLK_3);  // goals
    Drag(editor, {{1, 4}, {5, 4}});
    EXPECT_EQ(editor->Model().Cell(3 + 1, 4 + 1), EDIT_GOAL);  // (3, 4) in the extent's terms
    Key(SDLK_u);
    EXPECT_EQ(editor->Model().Height(), 4);
}

// Each square shows the theme's sprite the game would show for it (walls by their neighbours, floor
// and goals with their shadows, the keeper over his ground); the margin is dark; D marks the dead
// squares.
TEST_F(EditorScreenTest, SquaresAreDrawnWithTheThemesSpritesWhereTheViewPlacesThem)
{
    CTileSet* tiles = m_Game->View().GetTileSets().front();
    tiles->m_pSprites = MakeCellSheet(8, 6, 16, 16, 7);
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    CLevelEditorScreen* editor = OpenEditor();
    auto centre = [&](int fx, int fy) {
        editor->OnDraw(surface, 0, 0);
        Uint8 r, g, b;
        SDL_GetRGB(ReadPixel(surface, editor->SquareLeft(fx) + 8, editor->SquareTop(fy) + 8),
                   surface->format, &r, &g, &b);
        return std::vector<int>{r, g, b};
    };
    auto sprite = [](int n) { return std::vector<int>{n, 255 - n, 7}; };
    const struct {
        int m_nX, m_nY;
        std::vector<int> m_Colour;
    } cases[] = {
        {0, 0, sprite(16 + 2 + 4)},  // a corner wall: walls right and below
        {1, 1, sprite(32)},          // the keeper
        {2, 1, sprite(1 + 3)},       // floor: shadows from above and above-left
        {3, 1, sprite(39)},          // a crate
        {4, 1, sprite(9 + 5)},       // a goal: shadows from above and from the crate at its left
        {-1, -1, {34, 34, 46}},      // the margin
    };
    for (const auto& row : cases)
        EXPECT_EQ(centre(row.m_nX, row.m_nY), row.m_Colour) << row.m_nX << "," << row.m_nY;

    Key(SDLK_d);
    EXPECT_EQ(centre(1, 1), (std::vector<int>{230, 40, 40}));  // no crate leaves that corner
    EXPECT_EQ(centre(2, 1), sprite(1 + 3));
    Key(SDLK_d);
    EXPECT_EQ(centre(1, 1), sprite(32));
    SDL_FreeSurface(surface);
}

TEST_F(EditorScreenTest, TheRectangleToolWallsTheOutlineOfTheDraggedRectangle)
{
    CLevelEditorScreen* editor = OpenEditor();
    Key(SDLK_9);
    EXPECT_EQ(editor->GetTool(), EDITOR_TOOL_RECTANGLE);
    Drag(editor, {{0, 4}, {3, 5}, {3, 6}});
    EXPECT_EQ(Joined(editor->Model().Rows()), ROOM + std::string("\n"
                                                                 "####\n"
                                                                 "#  #\n"
                                                                 "####\n"));
    Key(SDLK_u);
    EXPECT_EQ(Joined(editor->Model().Rows()), ROOM);
}

TEST_F(EditorScreenTest, TestPlayPlaysTheEditedLevelAndGivesTheGameBackAsItWas)
{
    m_Game->Move(1, 0);
    CLevelEditorScreen* editor = OpenEditor();
    Drag(editor, {{6, 1}});  // a wall beside the level
    Key(SDLK_t);
    ASSERT_TRUE(m_Game->IsTestPlaying());
    m_Game->OnUpdate(0);
    EXPECT_FALSE(m_Game->IsEditorShown());
    EXPECT_EQ(m_Game->GetChildCount(), 0u);
    EXPECT_EQ(m_Game->Session().Moves(), 0);

    // The game's keys play it; those that would leave it or touch the records do nothing.
    EXPECT_TRUE(m_Game.PressKey(SDLK_m));
    EXPECT_FALSE(m_Game->IsLevelFinished());
    m_Game.PressKey(SDLK_RIGHT);
    m_Game.PressKey(SDLK_RIGHT);
    EXPECT_TRUE(m_Game->IsSolved());
    EXPECT_STREQ(g_Settings.GetString("Haulix1.00-LevelsCompleted"), "");

    // Space (or Esc, or E) goes back to the editor where it was.
    m_Game.PressKey(SDLK_SPACE);
    EXPECT_FALSE(m_Game->IsTestPlaying());
    m_Game->OnUpdate(0);
    EXPECT_TRUE(m_Game->IsEditorShown());
    EXPECT_EQ(m_Game.Board(), "######\n# @$.#\n######\n");
    EXPECT_EQ(m_Game->Session().Moves(), 1);
    EXPECT_EQ(m_Game->GetLevel(), 0);
    EXPECT_TRUE(editor->Model().CanUndo());
}

TEST_F(EditorScreenTest, SolveRunsInSlicesSaysTheMovesAndShowMeReplaysTheSolution)
{
    CLevelEditorScreen* editor = OpenEditor();
    Key(SDLK_v);
    EXPECT_EQ(editor->Solver().State(), EDITOR_SOLVE_THINKING);
    for (int frame = 0; frame < 10000 && editor->Solver().State() == EDITOR_SOLVE_THINKING; ++frame)
        m_Game->UpdateTree(0.01f);
    ASSERT_EQ(editor->Solver().State(), EDITOR_SOLVE_SOLVED);
    EXPECT_EQ(editor->Solver().Text(), "Solvable in 2 moves (fewest)");

    Key(SDLK_w);
    ASSERT_TRUE(m_Game->IsTestPlaying());
    EXPECT_TRUE(m_Game->Replay().IsOn());
    for (int frame = 0; frame < 100 && !m_Game->IsSolved(); ++frame)
        m_Game->OnUpdate(0.1f);
    EXPECT_TRUE(m_Game->IsSolved());
    m_Game.PressKey(SDLK_e);
    m_Game->OnUpdate(0);
    EXPECT_TRUE(m_Game->IsEditorShown());

    // A change of the squares makes the answer stale: it goes.
    Drag(editor, {{2, 1}});  // a wall between the keeper and the crate
    EXPECT_EQ(editor->Solver().State(), EDITOR_SOLVE_NONE);
    Key(SDLK_v);
    for (int frame = 0; frame < 10000 && editor->Solver().State() == EDITOR_SOLVE_THINKING; ++frame)
        m_Game->UpdateTree(0.01f);
    EXPECT_EQ(editor->Solver().Text(), "No solution");
}

TEST_F(EditorScreenTest, TheChoosersEditOpensTheSelectedLevelOfAnySetAndNewANewLevel)
{
    TempDir dir;
    WriteFile("other.xsb",
              "; First\n#####\n#@$.#\n#####\n\n; Second\n#######\n#@ $ .#\n#  .$ #\n#######\n");
    CLevelManager* manager = new CLevelManager;
    manager->AddLevelSet("Default", "-", "-", "-", "-", "default.txt", "");
    manager->AddLevelSet("Other", "-", "-", "-", "-", "other.xsb", "");
    manager->m_Sets[1].m_nLevelCount = 2;
    m_Game->Levels().AdoptLevelManager(manager);

    m_Game.PressKey(SDLK_l);
    ASSERT_TRUE(m_Game->IsChooserOpen());
    CHaulixChooser* chooser = static_cast<CHaulixChooser*>(m_Game->GetChooserWindow()->GetChild(0));
    chooser->m_pSets->Select(1);
    chooser->m_pLevels->Select(1);
    EXPECT_TRUE(Key(SDLK_e));
    m_Game->OnUpdate(0);  // the chooser goes
    m_Game->OnUpdate(0);  // the editor comes
    EXPECT_FALSE(m_Game->IsChooserOpen());
    ASSERT_TRUE(m_Game->IsEditorShown());
    CLevelEditorScreen* editor = m_Game->Editor();
    EXPECT_EQ(Joined(editor->Model().Rows()), "#######\n#@ $ .#\n#  .$ #\n#######\n");
    EXPECT_EQ(editor->SourceFile(), "other.xsb");
    EXPECT_EQ(editor->Model().SourceOrdinal(), 1);
    EXPECT_EQ(m_Game->Levels().CurrentSet(), 0);  // the game's set stays open

    Key(SDLK_ESCAPE);
    m_Game->OnUpdate(0);
    m_Game.PressKey(SDLK_l);
    EXPECT_TRUE(Key(SDLK_n));
    m_Game->OnUpdate(0);
    m_Game->OnUpdate(0);
    ASSERT_TRUE(m_Game->IsEditorShown());
    EXPECT_EQ(editor->Model().Width(), NEW_LEVEL_WIDTH);
    EXPECT_EQ(editor->Model().Height(), NEW_LEVEL_HEIGHT);
    EXPECT_EQ(editor->SourceFile(), "");
}

TEST_F(EditorScreenTest, SaveWritesANewFileAndTheCatalogueOpensItWithTheLevelInPlay)
{
    TempDir dir;
    ScopedEnv data("XDG_DATA_HOME");
    data.Set(dir.Path().c_str());
    CLevelManager* manager = new CLevelManager;
    manager->AddLevelSet("Default", "-", "-", "-", "-", "default.txt", "");
    m_Game->Levels().AdoptLevelManager(manager);

    CLevelEditorScreen* editor = OpenEditor();
    Key(SDLK_s);
    m_Game->UpdateTree(0);
    CEditorSaveDialog* dialog = editor->SaveDialog();
    ASSERT_NE(dialog, nullptr);
    // The keys are the dialog's now.
    EXPECT_TRUE(Key(SDLK_u));
    EXPECT_EQ(editor->Model().Rows().size(), 3u);
    dialog->m_pTitle->SetText("Two Steps");
    dialog->Save();
    ASSERT_EQ(dialog->m_Why, "");
    m_Game->UpdateTree(0);
    EXPECT_EQ(editor->SaveDialog(), nullptr);
    EXPECT_FALSE(editor->HasUnsavedWork());

    const std::string path = UserLevelFolder() + "/Two_Steps.txt";
    ASSERT_TRUE(FileExists(path));
    EXPECT_NE(ReadFile(path).find("Title: Two Steps"), std::string::npos);
    // The set is in the catalogue, open, with the saved level in play under the editor.
    const CLevelManager& sets = *m_Game->Levels().Manager();
    ASSERT_EQ(sets.m_Sets.size(), 2u);
    EXPECT_EQ(m_Game->Levels().CurrentSet(), 1);
    EXPECT_EQ(m_Game->GetLevelCount(), 1);
    EXPECT_EQ(m_Game->Levels().GetLevel(0)->m_Title, "Two Steps");
    EXPECT_TRUE(m_Game->IsEditorShown());

    // The level now comes from that file: the dialog offers, and chooses, its place there.
    Drag(editor, {{2, 1}, {2, 0}});  // walls: the keeper shut in, still a level to save
    Key(SDLK_s);
    m_Game->UpdateTree(0);
    dialog = editor->SaveDialog();
    ASSERT_NE(dialog, nullptr);
    const CEditorSaveDialog::Target& chosen = dialog->m_Targets[dialog->m_pTargets->m_nSelected];
    EXPECT_EQ(chosen.m_eKind, SAVE_IN_PLACE);
    dialog->Save();
    ASSERT_EQ(dialog->m_Why, "");
    m_Game->UpdateTree(0);
    EXPECT_EQ(m_Game->GetLevelCount(), 1);
    EXPECT_EQ(m_Game.Board(), "######\n#@#$.#\n######\n");
}

// The unsaved level outlives the program: written at the end (and after a pause), given back by
// the next run's E with a note, kept when the chooser's New first comes over it, gone once the
// author starts afresh.
TEST_F(EditorScreenTest, UnsavedLevelComesBackAtTheNextRunsE)
{
    TempDir dir;
    const std::string store = dir.File("haulix/progress.db");
    const std::string draft = dir.File("haulix/editor-draft.txt");
    std::string drawn;
    {
        TestGame first{ROOM};
        first.UseTileSize(16);
        first->OpenProgress(store);
        first.PressKey(SDLK_e);
        first->OnUpdate(0);
        CLevelEditorScreen* editor = first->Editor();
        ASSERT_NE(editor, nullptr);
        Drag(editor, {{1, 3}, {2, 3}});
        drawn = Joined(editor->Model().Rows());
        EXPECT_FALSE(FileExists(draft)) << "written before a pause";
        editor->OpenSaveDialog();
        first->UpdateTree(0);
        ASSERT_NE(editor->SaveDialog(), nullptr);
        editor->SaveDialog()->m_pTitle->SetText("Typed, not saved");
    }  // the program ends with the editor and its save dialog open
    ASSERT_TRUE(FileExists(draft));

    TestGame second{ROOM};
    second.UseTileSize(16);
    second->OpenProgress(store);
    second.PressKey(SDLK_e);
    second->OnUpdate(0);
    CLevelEditorScreen* editor = second->Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Joined(editor->Model().Rows()), drawn);
    EXPECT_EQ(editor->Model().Title(), "Typed, not saved");
    EXPECT_TRUE(editor->HasUnsavedWork());
    EXPECT_EQ(editor->Message(), "Your unsaved level of last time is back");

    // A pause in editing writes the draft as it stands.
    Drag(editor, {{5, 3}});
    for (int frame = 0; frame < 12; ++frame)
        second->UpdateTree(0.1f);
    EXPECT_EQ(ReadFile(draft), EditorDraftText(editor->Model(), ""));
    // So does a test play, which hides the editor at once.
    const unsigned changes = editor->Model().Changes();
    Drag(editor, {{6, 3}});
    ASSERT_NE(editor->Model().Changes(), changes);
    editor->TestPlay();
    ASSERT_TRUE(second->IsTestPlaying());
    EXPECT_EQ(ReadFile(draft), EditorDraftText(editor->Model(), ""));
    second->EndTestPlay();
    second->OnUpdate(0);

    // The chooser's New over it shows it, with how to keep it; an edit, and New must be asked
    // for again. Asked for twice running, the author starts afresh: nothing unsaved is left, and
    // the draft goes when the editor closes.
    const std::string kept = Joined(editor->Model().Rows());
    second->NewLevelInEditor();
    EXPECT_EQ(Joined(editor->Model().Rows()), kept);
    EXPECT_EQ(editor->Message(), "This level is not saved: S saves it, New again leaves it");
    Drag(editor, {{5, 4}});
    second->NewLevelInEditor();
    EXPECT_TRUE(editor->HasUnsavedWork()) << "New taken at once after an edit";
    second->NewLevelInEditor();
    EXPECT_EQ(editor->Model().Width(), NEW_LEVEL_WIDTH);
    EXPECT_FALSE(editor->HasUnsavedWork());
    second->OnUpdate(0);
    editor->Close();
    EXPECT_FALSE(FileExists(draft));
}

// The pointer moved while the editor was hidden (a test play): a press that comes without motion,
// as the desktop sends one where the pointer already stands, paints where it stands now.
TEST_F(EditorScreenTest, APressAfterATestPlayActsWhereThePointerStandsNow)
{
    CLevelEditorScreen* editor = OpenEditor();
    PointAt(editor, 6, 0);
    Key(SDLK_t);
    m_Game->OnUpdate(0);
    ASSERT_TRUE(m_Game->IsTestPlaying());
    const int tile = editor->GetTile();
    m_pDesktop->m_nMouseX = editor->SquareLeft(1) + tile / 2;
    m_pDesktop->m_nMouseY = editor->SquareTop(4) + tile / 2;
    m_Game->TrackMouse(0, 0);
    m_Game.PressKey(SDLK_ESCAPE);
    m_Game->OnUpdate(0);
    ASSERT_TRUE(m_Game->IsEditorShown());

    editor->SelectTool(EDIT_TOOL_WALL);
    m_pDesktop->m_nMouseButtons = 1;
    m_Game->RouteMouseDown(SDL_BUTTON_LEFT, 0, 0);
    m_pDesktop->m_nMouseButtons = 0;
    m_Game->RouteMouseUp(SDL_BUTTON_LEFT, 0, 0);
    EXPECT_EQ(editor->Model().Cell(6, 0), EDIT_EMPTY);
    EXPECT_EQ(editor->Model().Cell(1, 4), EDIT_WALL) << Joined(editor->Model().Rows());
}

// T (or W) pressed with the button held mid-stroke: the stroke ends there as its own step, and
// back in the editor the pointer moving with no button paints nothing.
TEST_F(EditorScreenTest, AStrokeHeldWhenTestPlayStartsEndsThere)
{
    CLevelEditorScreen* editor = OpenEditor();
    const std::string before = Joined(editor->Model().Rows());
    PointAt(editor, 1, 4);
    m_pDesktop->m_nMouseButtons = 1;
    editor->OnMouseDown(SDL_BUTTON_LEFT);
    Key(SDLK_t);
    ASSERT_TRUE(m_Game->IsTestPlaying());
    m_Game->OnUpdate(0);
    m_pDesktop->m_nMouseButtons = 0;  // released during the test play: the game's
    m_Game.PressKey(SDLK_ESCAPE);
    m_Game->OnUpdate(0);
    ASSERT_TRUE(m_Game->IsEditorShown());
    const std::string stroke = Joined(editor->Model().Rows());
    EXPECT_NE(stroke, before);
    PointAt(editor, 2, 4);
    PointAt(editor, 3, 4);
    m_Game->UpdateTree(0);
    EXPECT_EQ(Joined(editor->Model().Rows()), stroke) << "painted by a pointer with no button";
    EXPECT_FALSE(editor->Model().InStroke());
    Key(SDLK_u);
    EXPECT_EQ(Joined(editor->Model().Rows()), before);
}

// While the save dialog is open the panel's buttons do nothing, as their keys do: the editor
// neither closes under the dialog nor starts a test play.
TEST_F(EditorScreenTest, PanelButtonsWaitForTheSaveDialog)
{
    CLevelEditorScreen* editor = OpenEditor();
    Key(SDLK_s);
    m_Game->UpdateTree(0);
    ASSERT_TRUE(editor->IsSaveDialogOpen());
    for (size_t i = EDITOR_TOOL_COUNT; i < editor->GetChildCount(); ++i) {
        CmzButton* button = dynamic_cast<CmzButton*>(editor->GetChild(i));
        if (button && button->m_OnClick)
            button->m_OnClick();
    }
    m_Game->UpdateTree(0);
    EXPECT_TRUE(m_Game->IsEditorShown());
    EXPECT_FALSE(m_Game->IsTestPlaying());
    EXPECT_TRUE(editor->IsSaveDialogOpen());
    EXPECT_EQ(editor->Solver().State(), EDITOR_SOLVE_NONE);
}

// A draft that does not read: E opens the level in play and says so, the draft set aside.
TEST_F(EditorScreenTest, DamagedDraftIsSaidAndSetAside)
{
    TempDir dir;
    WriteFile(dir.File("editor-draft.txt"), "Draft: 1\nRow: #@x#\n");
    m_Game->OpenProgress(dir.File("progress.db"));
    CLevelEditorScreen* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Joined(editor->Model().Rows()), ROOM);
    EXPECT_EQ(editor->Message().rfind("The unsaved level of last time could not be read back", 0),
              0u)
        << editor->Message();
    EXPECT_FALSE(FileExists(dir.File("editor-draft.txt")));
    EXPECT_TRUE(FileExists(dir.File("editor-draft.txt.damaged")));
}

}  // namespace

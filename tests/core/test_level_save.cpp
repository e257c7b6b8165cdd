// Saving from the editor: file names made from titles, new files, appending to a file of the
// folder, replacing a level in place, refusing a file that is not ours, and the record entry of a
// level saved in place.
#include "base/Settings.h"
#include "core/CommonLevels.h"
#include "core/Level.h"
#include "core/LevelSave.h"
#include "core/LevelSets.h"
#include "support/EditorFixture.h"
#include "support/TestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The table shows how a title becomes a stem. Spaces, slashes, backslashes and colons each become
// an underscore. Leading dots, dashes and separators are dropped, and so are bytes outside ASCII
// and a trailing separator. If nothing is left, the stem is "level". Dashes and underscores inside
// the title are kept, and the stem is cut at 40 characters. For example, "../../etc/passwd" loses
// its leading "../../", and its inner slash turns into an underscore, giving "etc_passwd".
TEST(LevelSave, FileStemsAreSafe)
{
    const struct {
        const char* m_pTitle;
        const char* m_pStem;
    } cases[] = {
        {"My Level", "My_Level"},
        {"../../etc/passwd", "etc_passwd"},
        {".hidden", "hidden"},
        {"", "level"},
        {"  ", "level"},
        {"---", "level"},
        {"-rf *", "rf"},
        {"a/b\\c:d", "a_b_c_d"},
        {"\xC3\x9c"
         "ber den Berg",
         "ber_den_Berg"},
        {"keep-dashes_and_underscores", "keep-dashes_and_underscores"},
        {"0123456789012345678901234567890123456789 and more",
         "0123456789012345678901234567890123456789"},
    };
    // The title is streamed after a failed expectation, so the failing row of the table is named
    // in the output.
    for (const auto& c : cases)
        EXPECT_EQ(SafeFileStem(c.m_pTitle), c.m_pStem) << c.m_pTitle;
}

// A new file is named after the first free stem, starting with the bare name and then counting
// from 2, so "Box-1" is never used.
TEST(LevelSave, NewFileNamesNeverTakeAnExistingOne)
{
    TempDir dir;
    EXPECT_EQ(NewLevelFilePath(dir.Path(), "Box"), dir.File("Box.txt"));
    WriteFile(dir.File("Box.txt"), "");
    WriteFile(dir.File("Box-2.txt"), "");
    // The link's target does not exist, but the name is still in use, so "Box-3.txt" must count as
    // taken.
    EXPECT_EQ(symlink("nowhere", dir.File("Box-3.txt").c_str()), 0);
    // The folder is given with a trailing slash, yet the expected path has only one separator.
    EXPECT_EQ(NewLevelFilePath(dir.Path() + "/", "Box"), dir.File("Box-4.txt"));
}

// Builds a one-row board with a keeper, one crate and one goal, which is the least that the saving
// code accepts, and titles it.
CLevelEditor SmallLevel(const char* title)
{
    CLevelEditor editor;
    DrawLevel(&editor, {"#####", "#@$.#", "#####"});
    editor.SetTitle(title);
    return editor;
}

// The folder data/haulix/levels does not exist before this save, so saving must create it. The
// level is written as its rows followed by a "Title:" line.
TEST(LevelSave, NewFileHoldsTheLevelAndIsNamedAfterItsTitle)
{
    TempDir dir;
    const std::string folder = dir.File("data/haulix/levels");
    CLevelEditor editor = SmallLevel("First try");
    CSavedLevel saved;
    std::string why;
    ASSERT_TRUE(SaveLevelToNewFile(&editor, folder, &saved, &why)) << why;
    EXPECT_EQ(saved.m_Path, folder + "/First_try.txt");
    // In a new file the level is the first board and also the first readable level, so the ordinal
    // and the index are both 0.
    EXPECT_EQ(saved.m_nOrdinal, 0);
    EXPECT_EQ(saved.m_nIndex, 0);
    EXPECT_EQ(ReadFile(saved.m_Path), "#####\n#@$.#\n#####\nTitle: First try\n");
    struct stat info;
    ASSERT_EQ(stat(saved.m_Path.c_str(), &info), 0);
    // The umask can only be read by setting it, so it is set to 0 here and put back on the next
    // line.
    const mode_t mask = umask(0);
    umask(mask);
    // With a umask of 022, for example, the expected mode is 0666 & ~022 = 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << "the usual permissions of a new file";
    // After a save the editor is tied to the saved board: it is no longer modified, and its source
    // is board 0.
    EXPECT_FALSE(editor.IsModified());
    EXPECT_EQ(editor.SourceOrdinal(), 0);

    std::unique_ptr<CLevelList> list(ReadAnyLevelFile(saved.m_Path.c_str(), nullptr, nullptr));
    ASSERT_EQ(list->m_Levels.size(), 1u);
    EXPECT_EQ(list->m_Levels[0]->m_Title, "First try");

    // The same title saved again must not overwrite "First_try.txt", so the counted name is used.
    CLevelEditor again = SmallLevel("First try");
    ASSERT_TRUE(SaveLevelToNewFile(&again, folder, &saved, &why)) << why;
    EXPECT_EQ(saved.m_Path, folder + "/First_try-2.txt");
}

// Each board breaks a rule that reading the file back would enforce. The save must fail with a
// reason, must not create the file, and must leave the editor tied to no board (-1).
TEST(LevelSave, LevelThatWouldNotReadBackIsRefused)
{
    TempDir dir;
    const std::vector<std::vector<std::string>> faulty = {
        {"#####", "#-$.#", "#####"},               // no keeper
        {"######", "#@$$.#", "######"},            // crates and goals differ
        {"####", "#@-#", "####"},                  // no crates
        {"#####", "#@$.#", "#####", "", "#####"},  // an empty row
        {"#####", "#@$.#", "#####", "  -"},        // floor outside the walls
    };
    for (const auto& rows : faulty) {
        CLevelEditor editor;
        DrawLevel(&editor, rows);
        editor.SetTitle("Faulty");
        CSavedLevel saved;
        std::string why;
        // The second row differs between most of the cases, so it names the failing one.
        EXPECT_FALSE(SaveLevelToNewFile(&editor, dir.Path(), &saved, &why)) << rows[1];
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(FileExists(dir.File("Faulty.txt"))) << rows[1];
        EXPECT_EQ(editor.SourceOrdinal(), -1);
    }
}

// The set title "Mine" comes before the first blank line. The file holds four boards. Board 1,
// "Left out", has two crates and one goal, so reading skips it. This is why ordinals, which count
// boards, and indexes, which count readable levels, differ from board 1 on. The file has no final
// newline.
const char COLLECTION[] = "Title: Mine\n"
                          "\n"
                          "; one\n"
                          "####\n"
                          "#@$.#\n"
                          "#####\n"
                          "Title: One\n"
                          "\n"
                          "#####\n"
                          "#@$$.#\n"
                          "######\n"
                          "Title: Left out\n"
                          "\n"
                          "; heading of three\n"
                          "######\n"
                          "#@ $.#\n"
                          "######\n"
                          "Title: Three\n"
                          "Author: me\n"
                          "Solution (moves 2, pushes 1)\n"
                          "rR\n"
                          "\n"
                          "#####\n"
                          "#.$@#\n"
                          "#####\n"
                          "Title: Four";

// The existing text is kept byte for byte. Because it ends without a newline, two newlines come
// before the new board: one ends "Title: Four" and one makes the blank separating line. "Five" is
// the fifth board, so its ordinal is 4, but it is only the fourth readable level, so its index is
// 3.
TEST(LevelSave, AppendedLevelFollowsEveryLevelOfTheFile)
{
    TempDir dir;
    WriteFile(dir.File("mine.txt"), COLLECTION);
    CLevelEditor editor = SmallLevel("Five");
    CSavedLevel saved;
    std::string why;
    ASSERT_TRUE(AppendLevelToFile(&editor, dir.File("mine.txt"), &saved, &why)) << why;
    EXPECT_EQ(ReadFile(dir.File("mine.txt")),
              std::string(COLLECTION) + "\n\n#####\n#@$.#\n#####\nTitle: Five\n");
    EXPECT_EQ(saved.m_nOrdinal, 4);
    EXPECT_EQ(saved.m_nIndex, 3);
    std::string title;
    std::unique_ptr<CLevelList> list(
        ReadAnyLevelFile(dir.File("mine.txt").c_str(), nullptr, &title));
    ASSERT_EQ(list->m_Levels.size(), 4u);
    EXPECT_EQ(list->m_Levels[3]->m_Title, "Five");
    EXPECT_EQ(title, "Mine");
}

// Only the board's own text is replaced. The heading comment above it and its "Author:" line stay.
// The "Solution" lines of the old board are not written back once the board has changed.
TEST(LevelSave, LevelReplacedInPlaceKeepsTheRestOfTheFile)
{
    TempDir dir;
    const std::string path = dir.File("mine.txt");
    WriteFile(path, COLLECTION);
    std::unique_ptr<CLevelList> list(ReadAnyLevelFile(path.c_str(), nullptr, nullptr));
    ASSERT_EQ(list->m_Levels.size(), 3u);
    CLevelEditor editor;
    editor.LoadLevel(*list->m_Levels[1]);  // "Three", the third board
    ASSERT_EQ(editor.SourceOrdinal(), 2);
    // These two paints swap the crate with the floor at its left, which turns "#@ $.#" into "#@$
    // .#".
    editor.Paint(2, 1, EDIT_TOOL_CRATE);
    editor.Paint(3, 1, EDIT_TOOL_FLOOR);
    editor.SetTitle("Three again");
    CSavedLevel saved;
    std::string why;
    ASSERT_TRUE(ReplaceLevelInFile(&editor, path, &saved, &why)) << why;
    EXPECT_EQ(saved.m_nOrdinal, 2);
    EXPECT_EQ(saved.m_nIndex, 1);
    std::string expected = COLLECTION;
    expected.replace(expected.find("######\n#@ $.#\n######\nTitle: Three\nAuthor: me\n"
                                   "Solution (moves 2, pushes 1)\nrR\n"),
                     strlen("######\n#@ $.#\n######\nTitle: Three\nAuthor: me\n"
                            "Solution (moves 2, pushes 1)\nrR\n"),
                     "######\n#@$ .#\n######\nTitle: Three again\nAuthor: me\n");
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_FALSE(editor.IsModified());
    // The board differs from the one in the file, so the save reports a new board.
    EXPECT_TRUE(saved.m_bNewBoard);

    // The title alone changed: the same board, known to the record as it was.
    editor.SetTitle("Three once more");
    ASSERT_TRUE(ReplaceLevelInFile(&editor, path, &saved, &why)) << why;
    EXPECT_FALSE(saved.m_bNewBoard);
    expected.replace(expected.find("Three again"), strlen("Three again"), "Three once more");
    EXPECT_EQ(ReadFile(path), expected);

    // Saved in place again: the file holds the level as the editor left it.
    editor.Paint(2, 1, EDIT_TOOL_FLOOR);
    editor.Paint(3, 1, EDIT_TOOL_CRATE);
    ASSERT_TRUE(ReplaceLevelInFile(&editor, path, &saved, &why)) << why;
    // The painting puts back the board as it first was. Since the comparison is with the file's
    // text as last saved, this still counts as a new board. The 6 is the length of "#@$ .#".
    expected.replace(expected.find("#@$ .#"), 6, "#@ $.#");
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_TRUE(saved.m_bNewBoard);
}

// The first board is changed on disk after the editor loaded it. Saving in place must then fail
// with a reason that mentions "changed", and must leave the changed file as it is.
TEST(LevelSave, ReplaceRefusesALevelThatIsNoLongerThere)
{
    TempDir dir;
    const std::string path = dir.File("mine.txt");
    WriteFile(path, COLLECTION);
    std::unique_ptr<CLevelList> list(ReadAnyLevelFile(path.c_str(), nullptr, nullptr));
    CLevelEditor editor;
    editor.LoadLevel(*list->m_Levels[0]);
    std::string changed = COLLECTION;
    // The first "#@$.#" in the collection is the second row of board 0, the level the editor
    // loaded. The keeper and the crate swap places in it, and the 5 is its length.
    changed.replace(changed.find("#@$.#"), 5, "#$@.#");
    WriteFile(path, changed);
    CSavedLevel saved;
    std::string why;
    EXPECT_FALSE(ReplaceLevelInFile(&editor, path, &saved, &why));
    EXPECT_NE(why.find("changed"), std::string::npos) << why;
    EXPECT_EQ(ReadFile(path), changed);

    CLevelEditor fresh;
    // A new level comes from no board of the file, so there is nothing to replace.
    fresh.NewLevel();
    EXPECT_FALSE(ReplaceLevelInFile(&fresh, path, &saved, &why));
    EXPECT_EQ(ReadFile(path), changed);
}

// A game-format file, a FIFO and a missing path are each refused. The first two keep their
// content, the missing file is not created, and the editor stays modified, since nothing was
// saved.
TEST(LevelSave, FileNotOursIsRefusedAndLeftAsItWas)
{
    TempDir dir;
    const std::string game = dir.File("game.txt");
    const char gameText[] = "1 Own format\n#####\n#@$.#\n#####\n~\n";
    WriteFile(game, gameText);
    ASSERT_EQ(mkfifo(dir.File("pipe.txt").c_str(), 0600), 0);
    CLevelEditor editor = SmallLevel("Mine");
    CSavedLevel saved;
    std::string why;
    EXPECT_FALSE(AppendLevelToFile(&editor, game, &saved, &why));
    EXPECT_NE(why.find("own level format"), std::string::npos) << why;
    EXPECT_EQ(ReadFile(game), gameText);
    EXPECT_FALSE(AppendLevelToFile(&editor, dir.File("pipe.txt"), &saved, &why));
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
    EXPECT_FALSE(AppendLevelToFile(&editor, dir.File("missing.txt"), &saved, &why));
    EXPECT_FALSE(FileExists(dir.File("missing.txt")));
    EXPECT_TRUE(editor.IsModified());

    WriteFile(dir.File("common.txt"), "#####\n#@$.#\n#####\n");
    // The list is sorted by name. A game-format file is listed but marked not writable, with a
    // reason. A common-format file is writable and has its level count.
    const std::vector<CLevelFileEntry> files = ListSaveFiles(dir.Path());
    ASSERT_EQ(files.size(), 2u);  // the FIFO is no level file
    EXPECT_EQ(files[0].m_Name, "common.txt");
    EXPECT_TRUE(files[0].m_bWritable);
    EXPECT_EQ(files[0].m_nLevels, 1);
    EXPECT_EQ(files[1].m_Name, "game.txt");
    EXPECT_FALSE(files[1].m_bWritable);
    EXPECT_FALSE(files[1].m_Why.empty());
}

// The record of a set other than the shipped one knows its levels by their position among the
// file's boards: the level saved in place is dropped from it, the others stay.
TEST(LevelSave, RecordEntryOfTheLevelSavedInPlaceIsDropped)
{
    CSettings settings;
    const std::string path = "/somewhere/levels/mine.txt";
    const std::string key = LevelSetRecordKey(path);
    // The record holds level.moves pairs keyed by ordinal: (0,12), (2,30), (3,8) and (2,40).
    // Forgetting ordinal 2 removes both of its pairs and leaves "0.12.3.8.".
    settings.SetString(key.c_str(), "0.12.2.30.3.8.2.40.");
    settings.SetString("Haulix1.00-LevelsCompleted", "2.55.");
    EXPECT_TRUE(ForgetRecordedLevel(&settings, path, 2));
    EXPECT_STREQ(settings.GetString(key.c_str()), "0.12.3.8.");
    // The record of the shipped set has its own key and must be left untouched.
    EXPECT_STREQ(settings.GetString("Haulix1.00-LevelsCompleted"), "2.55.");
    // An ordinal that has no pair still returns true and leaves the text unchanged. So does a path
    // that has no record at all.
    EXPECT_TRUE(ForgetRecordedLevel(&settings, path, 7));
    EXPECT_STREQ(settings.GetString(key.c_str()), "0.12.3.8.");
    EXPECT_TRUE(ForgetRecordedLevel(&settings, "/elsewhere/other.txt", 0));
}

}  // namespace

// The level editor's draft: a half-drawn level given back square for square with its title and
// source, hostile drafts refused whole, and the draft's file written after a pause, read back,
// and removed once nothing is left unsaved.
#include "core/CommonLevels.h"
#include "core/EditorDraft.h"
#include "core/Level.h"
#include "core/LevelSave.h"
#include "core/LevelSets.h"
#include "support/EditorFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Open at the left, a row with no wall, a hole, and a square apart: nothing a level file keeps.
const std::vector<std::string> HALF_DRAWN = {
    "#####   #", "-@-$.", "#-#-#", "", "     *",
};

// What an editor shows right after NewLevel; a refused draft must leave the editor looking like
// this.
std::string NewLevelShown()
{
    CLevelEditor editor;
    editor.NewLevel();
    return Show(editor);
}

TEST(EditorDraft, HalfDrawnLevelComesBackSquareForSquare)
{
    CLevelEditor editor;
    DrawLevel(&editor, HALF_DRAWN);
    editor.SetTitle("Work in progress");
    // An empty source file name: the level belongs to no file.
    const std::string text = EditorDraftText(editor, "");

    CLevelEditor back;
    // Seeded with "stale" so the check below shows ReadEditorDraft writes the empty name back
    // rather than leaving the old one.
    std::string file = "stale", why;
    ASSERT_TRUE(ReadEditorDraft(text, &back, &file, &why)) << why << "\n" << text;
    EXPECT_EQ(Show(back), Show(editor));
    EXPECT_EQ(back.Title(), "Work in progress");
    EXPECT_EQ(file, "");
    // -1 as the source ordinal marks a level with no place in a file.
    EXPECT_EQ(back.SourceOrdinal(), -1);
    EXPECT_TRUE(back.IsModified());  // still to save
    EXPECT_FALSE(back.CanUndo());    // no history across runs
    int x, y;
    // The keeper is at x 1, y 1, the "@" of the second row "-@-$.".
    ASSERT_TRUE(back.Keeper(&x, &y));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    // Writing the read-back editor gives the same bytes, so a draft written again from what it
    // gave is unchanged.
    EXPECT_EQ(EditorDraftText(back, ""), text);
    back.MarkSaved();
    EXPECT_FALSE(back.IsModified());
}

// A level edited from a file keeps its place there: the save in place still finds it.
TEST(EditorDraft, LevelOfAFileIsSavedInPlaceAfterItCameBack)
{
    TempDir dir;
    const std::string path = dir.File("mine.txt");
    WriteFile(path, "; mine\n\n#####\n#@$.#\n#####\nTitle: One\n\n######\n#@ $.#\n######\n"
                    "Title: Two\n");
    std::unique_ptr<CLevelList> list(ReadAnyLevelFile(path.c_str(), nullptr, nullptr));
    ASSERT_EQ(list->m_Levels.size(), 2u);
    CLevelEditor editor;
    // The file's second level, ordinal 1.
    editor.LoadLevel(*list->m_Levels[1]);
    // The crate moves from x 3 to x 2 and x 3 becomes floor: row "#@ $.#" becomes "#@$ .#".
    editor.Paint(2, 1, EDIT_TOOL_CRATE);
    editor.Paint(3, 1, EDIT_TOOL_FLOOR);

    CLevelEditor back;
    std::string file, why;
    // The draft carries the path, the ordinal and the rows as loaded, which the save in place
    // below needs.
    ASSERT_TRUE(ReadEditorDraft(EditorDraftText(editor, path), &back, &file, &why)) << why;
    EXPECT_EQ(file, path);
    EXPECT_EQ(back.SourceOrdinal(), 1);
    // SourceRows are the rows as they stood in the file, kept apart from the edits.
    EXPECT_EQ(back.SourceRows(), editor.SourceRows());
    EXPECT_EQ(back.Title(), "Two");
    CSavedLevel saved;
    ASSERT_TRUE(ReplaceLevelInFile(&back, path, &saved, &why)) << why;
    // Only the second board's middle row changes; the "; mine" line, the first level and both
    // Title lines stay as they were.
    EXPECT_EQ(ReadFile(path), "; mine\n\n#####\n#@$.#\n#####\nTitle: One\n\n######\n#@$ .#\n"
                              "######\nTitle: Two\n");
    // A save in place marks the editor saved.
    EXPECT_FALSE(back.IsModified());
}

TEST(EditorDraft, HostileDraftsAreRefusedWhole)
{
    const std::string head = "Draft: 1\n";
    // One cell wider than the board. "tall" below has BOARD_SIZE + 1 rows, as its loop runs from 0
    // to BOARD_SIZE inclusive.
    const std::string wide(BOARD_SIZE + 1, '#');
    std::string tall = head;
    for (int i = 0; i <= BOARD_SIZE; ++i)
        tall += "Row: #\n";
    // The NUL case passes an explicit length of 10, so the zero byte stays in the string.
    const struct {
        const char* m_pName;
        std::string m_Text;
    } cases[] = {
        {"empty", ""},
        {"no version", "Row: #@#\n"},
        {"another version", "Draft: 2\nRow: #@#\n"},
        {"a letter no level has", head + "Row: #@x#\n"},
        {"a control byte in a row", head + "Row: #@\t#\n"},
        {"two keepers", head + "Row: #@@#\n"},
        {"a row wider than the board", head + "Row: " + wide + "\n"},
        {"more rows than the board", tall},
        {"a line no draft has", head + "Row: #@#\nrm -rf /\n"},
        {"a place that is no number", head + "Source ordinal: -1\nRow: #@#\n"},
        {"a place beyond any number", head + "Source ordinal: 99999999999999999999\nRow: #@#\n"},
        {"a source row no level has", head + "Source row: #@%#\nRow: #@#\n"},
        {"a file name with a control byte", head + "Source file: a\x1b[2Jb\nRow: #@#\n"},
        {"a NUL in a row", head + std::string("Row: #@\0#\n", 10)},
    };
    // Each case starts from a drawn level. A refusal must give a reason, leave the file name
    // untouched and leave the editor as a new level, so no part of a bad draft is kept.
    for (const auto& c : cases) {
        CLevelEditor editor;
        DrawLevel(&editor, {"#####", "#@$.#", "#####"});
        std::string file = "kept", why;
        EXPECT_FALSE(ReadEditorDraft(c.m_Text, &editor, &file, &why)) << c.m_pName;
        EXPECT_FALSE(why.empty()) << c.m_pName;
        EXPECT_EQ(Show(editor), NewLevelShown()) << c.m_pName;
        EXPECT_EQ(file, "kept") << c.m_pName;
    }
}

// Whatever bytes a damaged draft holds, it is refused or gives a level within the board.
TEST(EditorDraft, DamagedBytesNeverGiveMoreThanABoard)
{
    CLevelEditor editor;
    DrawLevel(&editor, HALF_DRAWN);
    editor.SetTitle("Title");
    // A source path is included, so the damage also reaches the source lines.
    const std::string text = EditorDraftText(editor, "/levels/mine.txt");
    // A fixed seed: every run damages the same bytes.
    std::mt19937 random(7);
    int read = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = text;
        // One to four damages per round, cycling with the round number.
        for (int n = 1 + round % 4; n > 0; --n) {
            const size_t at = random() % damaged.size();
            // Overwrite a byte with a random one, erase 1 to 8 bytes, or insert a copy of 1 to 40
            // bytes taken from elsewhere in the text.
            switch (random() % 3) {
            case 0: damaged[at] = static_cast<char>(random()); break;
            case 1: damaged.erase(at, 1 + random() % 8); break;
            default:
                damaged.insert(at, damaged.substr(random() % damaged.size(), 1 + random() % 40));
            }
            // Erasing can empty the text; keeping it non-empty stops the modulo by its size above
            // from dividing by zero.
            if (damaged.empty())
                damaged = "x";
        }
        CLevelEditor back;
        std::string file, why;
        if (ReadEditorDraft(damaged, &back, &file, &why))
            ++read;
        // The bounds hold whether the draft was read or refused.
        EXPECT_LE(back.Width(), BOARD_SIZE);
        EXPECT_LE(back.Height(), BOARD_SIZE);
        EXPECT_LE(back.WrittenTitle().size(), MAX_COMMON_TITLE_LENGTH);
    }
    EXPECT_GT(read, 0);  // some damage leaves a draft that reads
}

TEST(EditorDraft, FileIsWrittenAfterAPauseAndRemovedOnceSaved)
{
    TempDir dir;
    // PathBeside puts "editor-draft.txt" in the directory of the given file; an empty path gives
    // an empty one.
    const std::string path = CEditorDraft::PathBeside(dir.File("haulix/progress.db"));
    EXPECT_EQ(path, dir.File("haulix/editor-draft.txt"));
    EXPECT_EQ(CEditorDraft::PathBeside(""), "");
    struct stat info;
    // The lambda also fills info, which the mode check below reads.
    auto exists = [&]() { return stat(path.c_str(), &info) == 0; };

    CEditorDraft draft;
    draft.SetPath(path);
    CLevelEditor editor;
    editor.NewLevel();
    std::string why;
    // A new level has nothing unsaved, so even five seconds of Update write nothing.
    EXPECT_TRUE(draft.Update(5.0f, editor, "", &why));
    EXPECT_FALSE(exists()) << "nothing unsaved, nothing written";

    editor.Paint(3, 3, EDIT_TOOL_CRATE);
    // The times add up: 0.1 and 0.5 give 0.6 s after the change, too soon to write; another 0.6
    // makes 1.2 s and the file appears.
    EXPECT_TRUE(draft.Update(0.1f, editor, "", &why));
    EXPECT_TRUE(draft.Update(0.5f, editor, "", &why));
    EXPECT_FALSE(exists()) << "written before the pause";
    EXPECT_TRUE(draft.Update(0.6f, editor, "", &why));
    ASSERT_TRUE(exists()) << "not written after the pause";
    // Written readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFile(path), EditorDraftText(editor, ""));

    // The next run's editor has it back.
    CEditorDraft next;
    next.SetPath(path);
    CLevelEditor back;
    std::string file;
    // A second CEditorDraft on the same path plays the next run.
    ASSERT_TRUE(next.Load(&back, &file, &why)) << why;
    EXPECT_EQ(Show(back), Show(editor));

    // Saved (or made anew): nothing unsaved, and the file goes.
    back.MarkSaved();
    // With nothing unsaved, Sync removes the file at once.
    EXPECT_TRUE(next.Sync(back, "", &why)) << why;
    EXPECT_FALSE(exists());
    // A missing draft is not a fault: Load returns false with an empty reason.
    EXPECT_FALSE(next.Load(&back, &file, &why));
    EXPECT_EQ(why, "") << "no draft is no fault";
}

TEST(EditorDraft, UnreadableFileIsSaidAndSetAside)
{
    TempDir dir;
    const std::string path = dir.File("editor-draft.txt");
    CEditorDraft draft;
    draft.SetPath(path);
    CLevelEditor editor;
    std::string file, why;

    // Two keepers: a draft that ReadEditorDraft refuses.
    WriteFile(path, "Draft: 1\nRow: #@@#\n");
    EXPECT_FALSE(draft.Load(&editor, &file, &why));
    // Load keeps the bad file's bytes in a ".damaged" file beside it, names that file in the
    // reason, and leaves the editor as a new level.
    EXPECT_NE(why.find("kept as editor-draft.txt.damaged"), std::string::npos) << why;
    EXPECT_EQ(Show(editor), NewLevelShown());
    EXPECT_EQ(ReadFile(path + ".damaged"), "Draft: 1\nRow: #@@#\n");
    editor.Paint(3, 3, EDIT_TOOL_CRATE);
    // Sync writes at once, without the pause Update waits for, and leaves the .damaged file as it
    // was.
    EXPECT_TRUE(draft.Sync(editor, "", &why));
    EXPECT_EQ(ReadFile(path), EditorDraftText(editor, ""));
    EXPECT_EQ(ReadFile(path + ".damaged"), "Draft: 1\nRow: #@@#\n");
    editor.MarkSaved();
    // Once saved, Sync removes the draft file but not the .damaged one.
    EXPECT_TRUE(draft.Sync(editor, "", &why));
    struct stat info;
    EXPECT_NE(stat(path.c_str(), &info), 0);

    // A directory in the draft's place is refused with a reason.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);  // not a regular file: refused, never waited on
    EXPECT_FALSE(draft.Load(&editor, &file, &why));
    EXPECT_NE(why, "");
    rmdir(path.c_str());

    // One byte over MAX_BYTES is set aside whole: all MAX_BYTES + 1 bytes end up in the .damaged
    // file.
    WriteFile(path, std::string(CEditorDraft::MAX_BYTES + 1, '#'));
    EXPECT_FALSE(draft.Load(&editor, &file, &why));
    EXPECT_NE(why.find("kept as editor-draft.txt.damaged"), std::string::npos) << why;
    EXPECT_EQ(ReadFile(path + ".damaged").size(), size_t(CEditorDraft::MAX_BYTES + 1));
}

}  // namespace

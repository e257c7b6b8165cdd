// The level editor's draft: the level being edited while it holds unsaved work, kept in a file of
// the player's data folder (beside the progress store) so that quitting loses nothing, and given
// back when the editor opens at the next run. No SDL here.
//
// The draft is text: a heading line, "Key: value" lines, then the level's rows each on a "Row: "
// line in the common format's letters but for two: "-" floor and " " no square, so that a level
// half drawn (open, without walls on a row, with holes) comes back square for square. A draft is
// read with no more trust than a level file: letters, sizes and the title as the common reader
// takes them, and anything else refuses it whole. The history of edits is not kept.
#pragma once
#include "core/LevelEditor.h"

#include <string>

// The draft's text of editor, edited from the level file sourceFile ("" for a new level).
std::string EditorDraftText(const CLevelEditor& editor, const std::string& sourceFile);
// Gives the draft of text back into editor: its squares, title and source, marked unsaved.
// False, with *why a short reason and the editor as NewLevel leaves it, when text is not a draft
// this reads.
bool ReadEditorDraft(const std::string& text, CLevelEditor* editor, std::string* sourceFile,
                     std::string* why);

// The draft's file kept in step with the editor: written whole (base/FileReplace.h) while the
// editor holds unsaved work, removed when it holds none.
class CEditorDraft {
public:
    // Seconds without a change of the level after which the draft is written.
    static constexpr float PAUSE_SECONDS = 1.0f;
    // The largest draft file read: a 128 by 128 level with its source and some room.
    static const long long MAX_BYTES = 1 << 20;

    // The draft's file; "" for none (nothing is then read or written).
    void SetPath(const std::string& path);
    const std::string& Path() const { return m_Path; }
    // The draft's place beside the progress store at storePath; "" for "".
    static std::string PathBeside(const std::string& storePath);

    // Gives the draft file back into editor. False when there is none (*why "") or it cannot be
    // read (*why says why; a draft that does not read is renamed "<file>.damaged", over the one
    // set aside before, so that the next draft does not take its place).
    bool Load(CLevelEditor* editor, std::string* sourceFile, std::string* why);
    // Now: the draft written when the editor holds unsaved work, else removed; nothing done when
    // the file already says so. False, with *why, when the file could not be written or removed.
    bool Sync(const CLevelEditor& editor, const std::string& sourceFile, std::string* why);
    // The frame's work: Sync once the level has not changed for PAUSE_SECONDS.
    bool Update(float seconds, const CLevelEditor& editor, const std::string& sourceFile,
                std::string* why);

private:
    // The draft file renamed "<file>.damaged", said in *why and in the log.
    void SetAside(std::string* why) const;

    std::string m_Path;
    bool m_bKnown = false;  // m_Written is what the file holds ("" for no file)
    std::string m_Written;
    unsigned m_nSynced = 0;  // the editor's change count at the last Sync
    unsigned m_nSeen = 0;    // the change count the pause is measured from
    float m_fQuiet = 0;
};

// Saving a level from the editor into the player's levels folder (core/LevelSets.h,
// UserLevelFolder) in the common format: into a new file named after its title, or into a level
// file of that folder, appended or in place of the level it was loaded from. No SDL here.
//
// Every save writes the whole file anew through base/FileReplace.h, and only after the new text,
// read back by the common reader, gives the levels it had (untouched) and the edited level as the
// editor has it. A file that is not ours to rewrite (unreadable, in the game's own format, too
// large, not a regular file) is refused with a reason and left as it was.
#pragma once
#include "core/LevelEditor.h"

#include <string>
#include <vector>

class CSettings;

// A level file of the folder, as the save dialog lists it.
struct CLevelFileEntry {
    std::string m_Path;
    std::string m_Name;        // the file's name, made printable
    int m_nLevels = 0;         // the levels the game reads from it; 0 when it cannot be written
    bool m_bWritable = false;  // the save can append to it
    std::string m_Why;         // why it cannot, when it cannot
};

// The level files of folder (ListLevelFiles), each read and judged; sorted by name.
std::vector<CLevelFileEntry> ListSaveFiles(const std::string& folder);

// A file name made from title: letters, digits, "_" and "-" kept, blanks and other bytes as "_"
// (runs as one, none at the ends), at most 40 bytes, "level" when nothing is left; never a path
// part nor a hidden file. Without the extension.
std::string SafeFileStem(const std::string& title);
// folder/<stem>.txt, or folder/<stem>-2.txt, -3... : the first name no file takes.
std::string NewLevelFilePath(const std::string& folder, const std::string& title);

// Where a save put the level.
struct CSavedLevel {
    std::string m_Path;
    int m_nOrdinal = -1;  // its position among the file's boards (the set's record number)
    int m_nIndex = -1;    // its index among the levels the game reads from the file
    // The board at m_nOrdinal is not the one that stood there before (always, but for a level
    // saved in place with only its title changed): call ForgetRecordedLevel.
    bool m_bNewBoard = true;
};

// Each returns false, with *why (a sentence to show) and the file untouched, when it cannot save.
// The level must be one the checks call fine (solver/LevelChecks.h); what the reader would not
// give back as it is, is refused. On success the editor's source is the saved level (SetSource)
// and it is marked saved.

// Into a new file of folder (created with its parents when missing), named after the title.
bool SaveLevelToNewFile(CLevelEditor* editor, const std::string& folder, CSavedLevel* saved,
                        std::string* why);
// Appended to the level file at path, which must be in the common format.
bool AppendLevelToFile(CLevelEditor* editor, const std::string& path, CSavedLevel* saved,
                       std::string* why);
// In place of the level the editor was loaded from, the board at SourceOrdinal() of the file at
// path, which must still hold that level as it was loaded (SourceRows); its "Title:" line is
// replaced, or added after the board, and the "Solution" sections after it are dropped (they
// solve the level that was). The file's other lines stay as they were.
bool ReplaceLevelInFile(CLevelEditor* editor, const std::string& path, CSavedLevel* saved,
                        std::string* why);

// The completed-levels record of the set read from path (LevelSetRecordKey) knows a level by its
// ordinal: a level saved in place, or at an ordinal that some earlier content of the file had,
// must not show as solved. Drops the record's pairs of that ordinal from settings; true when the
// record holds none now (false only when settings refuses the new value). The caller saves the
// settings file (CSettings::SaveNow). The progress store needs nothing: it knows a level by its
// content, and an edited level is a new one there.
bool ForgetRecordedLevel(CSettings* settings, const std::string& path, int ordinal);

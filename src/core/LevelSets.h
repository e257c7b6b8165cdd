// Level sets beyond the shipped one: reading a level file of either format, the files of a levels
// folder, the player's own levels folder, and the record key of a set. No SDL here.
#pragma once
#include "core/Level.h"

#include <string>
#include <vector>

// The shipped set is the first of the game's catalogue of sets: it is read with the design's
// reader, and its record numbers levels by their place in the list.
const int SHIPPED_SET = 0;

// The settings key of the shipped set's record; every other set has a key of its own.
const char* const DEFAULT_RECORD_KEY = "Haulix1.00-LevelsCompleted";

// Reads the level file at path in the game's own format or the common one, told apart by content
// (core/CommonLevels.h). Null when the file cannot be read, with OnFileRefused and why (a missing
// file too: the player named it); otherwise a new list, possibly empty. *title (may be null)
// receives the file's own title, or "" when it has none.
CLevelList* ReadAnyLevelFile(const char* path, CLevelReadObserver* observer, std::string* title);

// The whole of the level file at path: a regular file within MAX_LEVEL_FILE_BYTES. False, with
// errno and *why (a short reason), for anything else (base/InputFile.h) or when it cannot be read.
bool ReadLevelFileText(const char* path, std::string* text, std::string* why);

// The record key of the set read from path: "Haulix1.00-Levels-" and the file's name, with every
// byte other than a letter, digit, ".", "-" or "_" written as "_" and, when any was, a hash of the
// name added, so that no two names share a key and a key never holds "=" or a line end. A renamed
// copy of a file gets a key, and so a record, of its own.
std::string LevelSetRecordKey(const std::string& path);

// The level files of folder (names ending in .txt, .xsb or .sok, any case), sorted by name; empty
// when the folder cannot be read. An entry of such a name that is not a regular file the user may
// read (a FIFO, a device, a link that leads nowhere, a file without read permission) is left out
// and reported to observer (may be null) with OnFileRefused and why, in name order; a folder is
// left out without a word.
std::vector<std::string> ListLevelFiles(const std::string& folder,
                                        CLevelReadObserver* observer = nullptr);

// The player's own levels folder: $XDG_DATA_HOME/haulix/levels, or ~/.local/share/haulix/levels
// when XDG_DATA_HOME is unset or not an absolute path; "" when neither gives a folder.
std::string UserLevelFolder();

// Creates folder and its missing parents (mode 0700 for new ones); false when it cannot.
bool MakeFolders(const std::string& folder);

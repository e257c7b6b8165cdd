// The settings store: text keys to text values, kept in a key=value file between runs.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

// What Load accepts: a regular file of at most this many bytes, lines and pairs of at most these
// many. No real file comes near: the system stores four keys, and a completed-levels record of a
// hundred thousand levels takes about one megabyte.
const long long MAX_SETTINGS_FILE_BYTES = 16LL << 20;
const size_t MAX_SETTINGS_LINE_BYTES = 4u << 20;
const size_t MAX_SETTINGS_PAIRS = 65536;

class CSettings {
public:
    CSettings() = default;
    ~CSettings();
    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    // Appends one pair per key=value line; false (store unchanged) when the file cannot be read.
    // A zero byte ends the text of its line: the rest of that line is lost, never the next line.
    // Only a regular file within the caps above is read; a file that exists but is refused or
    // cannot be read whole sets m_bFileUnread, and m_LoadProblem says why. What the file held (or
    // that there was none) is remembered for the saves to path (Save).
    bool Load(const char* path);
    // Writes every pair in store order to a temporary file beside path, then renames it over path
    // (over the file a symbolic link at path points to, keeping the link), with the old file's
    // permission bits (base/FileReplace.h: a save killed half-way leaves a temporary file that
    // RemoveStaleTemporaries removes at the next start). False, with the old file left as it was,
    // when any step fails (errno tells why). The caller never saves over a file that Load found but
    // could not read (m_bFileUnread).
    //
    // Another running copy of the program may have saved to path since this store last loaded or
    // saved it. Its changes are merged into the store first (MergeChanges), so that neither copy
    // erases the other's solved levels. A key whose value in the file is no longer the one this
    // store last read or wrote there was changed by the other copy: a record of solved levels
    // (IsRecordKey) becomes the union of both records (MergeRecords); any other key keeps this
    // store's value when this run changed it too, else takes the file's. A save to a file this
    // store never loaded nor saved writes the store as it is.
    bool Save(const char* path);
    // The file of this run, for saves in the middle of it (SaveNow); empty: none.
    void SetPath(const char* path);
    // Save to the path set with SetPath; false when none is set, when the last Load found a file
    // it could not read (m_bFileUnread), or when the save fails.
    bool SaveNow();

    // The first pair's value, owned by the store (valid until the key is set again); null if
    // absent.
    const char* GetString(const char* key) const;

    // The setters never store what Load would refuse to read back: a change after which the file
    // that Save writes would have a line longer than MAX_SETTINGS_LINE_BYTES, more than
    // MAX_SETTINGS_PAIRS pairs or more than MAX_SETTINGS_FILE_BYTES bytes is refused. They return
    // false then, with the store unchanged (the old value, or no pair), so that the caller can say
    // what was not kept; true when the value is stored (SetDefault: or the key already had one).
    bool SetString(const char* key, const char* value);
    bool SetDefault(const char* key, const char* value);
    bool SetDefaultBool(const char* key, bool value);
    // True when SetString(key, value) would be taken.
    bool Fits(const char* key, const char* value) const;

    bool GetBool(const char* key, bool defaultValue) const;
    bool SetBool(const char* key, bool value);
    int GetInt(const char* key, int defaultValue) const;
    bool SetInt(const char* key, int value);
    float GetFloat(const char* key, float defaultValue) const;
    bool SetFloat(const char* key, float value);

    // Forgets the pairs and what Load and Save saw of their file.
    void Clear();

    // The keys that hold a record of solved levels (the pairs "level.moves." of the game's record,
    // core/Record.h): the shipped set's "Haulix1.00-LevelsCompleted" and every other set's
    // "Haulix1.00-Levels-..." (core/LevelSets.h).
    static bool IsRecordKey(const char* key);
    // Two records of the same key as one: every level of either, with the smaller move count of
    // the two (a record's count of a level is its first pair's, as the game reads it), in
    // ascending order of levels. ours itself when theirs adds nothing to it.
    static std::string MergeRecords(const char* ours, const char* theirs);

    // Owned new[] copies, key first, in the order the keys first entered the store.
    std::vector<std::pair<char*, char*>> m_Entries;
    // Set by the last Load when its file exists but was not read: it may hold what the store
    // lacks (the record of solved levels), so saving over it would lose it.
    bool m_bFileUnread = false;
    std::string m_LoadProblem;  // why the last Load returned false; empty after a good Load
    std::string m_Path;         // set by SetPath; empty when unset

    // What Load would make of the file that Save writes now: its bytes, the lines it reads as
    // pairs, and the lines longer than it takes. Kept up to date by every change, so that a setter
    // checks its change in the time of its own text.
    struct WrittenText {
        size_t m_nBytes = 0;
        size_t m_nPairs = 0;
        size_t m_nLongLines = 0;
        void Add(const WrittenText& other, int sign);  // sign 1 adds, -1 takes away
        bool Readable() const;
    };

private:
    // Takes in what another copy changed in the file at path since this store last read or wrote
    // it there; nothing when this store has not seen that file, or it cannot be read now.
    void MergeChanges(const char* path);
    // Remembers the first value of each key of pairs as what the file at path holds.
    void SetSeen(const char* path, const std::vector<std::pair<char*, char*>>& pairs);

    WrittenText m_Written;
    // The file this store last loaded or saved, and the first value of each key it held then; a
    // file found missing by Load is seen, and empty. m_SeenPath is empty when no file was seen.
    std::string m_SeenPath;
    std::map<std::string, std::string> m_Seen;
};

extern CSettings g_Settings;

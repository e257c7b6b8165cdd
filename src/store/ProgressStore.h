// The player's progress, kept in one SQLite database: per level (by its identity, store/LevelKey.h)
// the game in progress, the solutions and the snapshots; the level last played; the solved levels
// of the old settings record, taken in once. No SDL here.
//
// Every change is one transaction, so a kill at any moment leaves each change whole or not made.
// A change is kept through any kill of the program once its call returns; solutions and the old
// record are also synced to the disk then (kept through a power cut), the rest when the log is
// folded (FoldLog, closing).
// The database runs in write-ahead logging with a busy timeout, so two running copies of the game
// both keep their work. A store that cannot be written (read-only, a full disk, a newer schema)
// says why and the game plays on: operations return false and Error() holds the reason.
#pragma once
#include "store/LevelKey.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The game of a level as the player left it: the whole history, moves taken back included, and how
// far into it the board stands, so that redo survives.
struct CGameProgress {
    std::string m_Lurd;      // letters of "lurdLURD"
    int m_nPosition = 0;     // moves of m_Lurd played, 0 to its length; the rest can be redone
    std::string m_SetPath;   // the level file it was last played from
    int m_nLevelIndex = -1;  // the level's index in that file's list
    long long m_nDate = 0;   // seconds since the epoch; set by the store when saved
};

struct CSolution {
    int m_nMoves = -1;      // -1 when unknown (an old record with no count)
    int m_nPushes = -1;     // -1 when unknown (an old record holds the moves alone)
    std::string m_Lurd;     // empty for a solution taken from an old record
    long long m_nDate = 0;  // seconds since the epoch, when it was stored
};

struct CSnapshot {
    std::string m_Name;  // the player's name or number for it; unique per level
    std::string m_Lurd;  // the history, as CGameProgress
    int m_nPosition = 0;
    long long m_nDate = 0;  // set by the store when saved
};

// What the level chooser shows of a level.
struct CLevelSummary {
    bool m_bSolved = false;
    int m_nBestMoves = -1;   // the fewest moves of its solutions; -1 when none or unknown
    int m_nBestPushes = -1;  // the fewest pushes; -1 when none is known
    bool m_bInProgress = false;
};

// A level of a set as the old record counts it: the record's level number (the index in the list
// for the shipped set, the position among the file's boards for another) and its identity.
struct CRecordedLevel {
    int m_nNumber;
    CLevelId m_Id;
};

class CProgressStore {
public:
    CProgressStore() = default;
    ~CProgressStore();  // closes the database
    CProgressStore(const CProgressStore&) = delete;
    CProgressStore& operator=(const CProgressStore&) = delete;

    // The store's place: "$XDG_DATA_HOME/haulix/progress.db", or
    // "$HOME/.local/share/haulix/progress.db" when XDG_DATA_HOME is unset, empty or relative;
    // "" when HOME is unset or empty too.
    static std::string DefaultPath();

    // Opens the store at path, creating its folders (mode 0700) and the database as needed. A
    // damaged file (or one that is no progress store) is renamed "<path>.damaged-<time>", never
    // overwritten, and a new store started; TakeNotice() says so once. False with Error() when the
    // store cannot be written: it is then open for reading where the file could be read, and every
    // write returns false with the same reason.
    bool Open(const std::string& path);
    void Close();

    bool CanWrite() const { return m_pDb && m_WriteRefusal.empty(); }
    const std::string& Path() const { return m_Path; }
    // Why the last operation failed; "" after one that succeeded.
    const std::string& Error() const { return m_Error; }
    // What the player should be told once about the store (a damaged file set aside); "" when
    // nothing, and "" from the second call on.
    std::string TakeNotice();

    // Folds the write-ahead log into the database, syncing both: a few milliseconds, for a moment
    // when the game waits anyway (a level left, the chooser opened, a pause). Saves leave it to
    // this, to closing, and to a log grown past 16 MiB, so that a save takes a fraction of a frame.
    bool FoldLog();

    // The game in progress of a level: saving replaces it. *found is false when the level has none.
    bool SaveGame(const CLevelId& level, const CGameProgress& game);
    bool LoadGame(const CLevelId& level, CGameProgress* game, bool* found);
    bool DropGame(const CLevelId& level);

    // Stores a solution as LURD letters (moves and pushes counted from them); *added (may be null)
    // is false when the level already has the same solution.
    bool AddSolution(const CLevelId& level, const std::string& lurd, bool* added);
    // Every solution of a level, fewest moves first.
    bool LoadSolutions(const CLevelId& level, std::vector<CSolution>* solutions);
    // The best solution by moves (then pushes) and the best by pushes (then moves); an unknown
    // count ranks last. *solved is false, and the two untouched, when the level has none.
    bool LoadBest(const CLevelId& level, CSolution* byMoves, CSolution* byPushes, bool* solved);

    // Saving a snapshot replaces the level's snapshot of the same name.
    bool SaveSnapshot(const CLevelId& level, const CSnapshot& snapshot);
    // The level's snapshots, oldest first.
    bool LoadSnapshots(const CLevelId& level, std::vector<CSnapshot>* snapshots);
    bool DeleteSnapshot(const CLevelId& level, const std::string& name);

    bool SaveLastPlayed(const std::string& setPath, int levelIndex);
    bool LoadLastPlayed(std::string* setPath, int* levelIndex, bool* found);

    // Takes in the solved levels of an old settings record (core/Record.h) once per record key:
    // each level of levels whose number the record holds gets a solution of the record's move
    // count with no LURD and no push count. *imported (may be null) counts the levels taken in;
    // 0 when the key was taken in before.
    bool ImportLegacyRecord(const std::string& recordKey, const char* recordText,
                            const std::vector<CRecordedLevel>& levels, int* imported);

    // The chooser's view of many levels at once, in one read: (*summaries)[i] is levels[i]'s.
    bool LoadSummaries(const std::vector<CLevelId>& levels, std::vector<CLevelSummary>* summaries);

private:
    class CStatement;
    enum EOpened { OPENED, OPENED_DAMAGED, OPEN_FAILED };
    EOpened OpenDatabase(std::string* damage);
    EOpened OpenAndCheck(const std::string& name, int flags, std::string* damage);
    std::string CannotWriteHere() const;
    EOpened CheckDatabase(std::string* damage);
    bool UseWriteAheadLog();
    bool MigrateSchema();
    bool SetAside(const std::string& damage);
    bool Refuse(const std::string& why);
    bool Fail(const std::string& what, const std::string& why);
    // osError: errno right after the failure, for a failure whose system error SQLite keeps not.
    bool FailDatabase(const std::string& what, int osError = 0);
    std::string DatabaseError(int osError = 0) const;
    std::string WhyNoWrites() const;
    sqlite3_stmt* Prepare(const char* sql);
    bool Exec(const char* sql);
    // Runs body in one write transaction, rolled back when body or the commit fails; durable
    // commits reach the disk before they return (the log is synced), others survive any kill of the
    // program but may be lost with the machine's power.
    bool Write(const char* what, bool durable, const std::function<bool()>& body);
    bool FindLevel(const CLevelId& level, long long* id, bool* found);
    bool LookUpSummaries(const std::vector<CLevelId>& levels,
                         std::vector<CLevelSummary>* summaries);
    // rows: the highest level row of the store.
    bool ScanSummaries(const std::vector<CLevelId>& levels, long long rows,
                       std::vector<CLevelSummary>* summaries);
    bool LevelRow(const CLevelId& level, long long* id);
    // Runs sql on the level's row in one write: ?1 is the row's id, bind sets the rest. A row is
    // made for a level without one when make is true; else such a level is left alone.
    // *changed (may be null) tells whether sql changed a row.
    bool WriteLevel(const char* what, bool durable, const CLevelId& level, bool make,
                    const char* sql, const std::function<void(CStatement*)>& bind,
                    bool* changed = nullptr);

    sqlite3* m_pDb = nullptr;                           // owned; null while closed
    std::map<const char*, sqlite3_stmt*> m_Statements;  // owned, prepared once, by SQL text
    std::string m_Path;
    std::string m_Error;
    std::string m_WriteRefusal;  // why the store takes no writes; "" when it does
    std::string m_Notice;
    unsigned long long m_nDevice = 0;  // the file opened, to tell whether another program set
    unsigned long long m_nInode = 0;   // it aside and started a new one meanwhile
};

// The player's progress in SQLite: opening (folders, write-ahead log, schema and its migrations,
// a damaged file set aside), one transaction per change, and the reads. No SDL here.
#include "store/ProgressStore.h"

#include "core/LevelSets.h"
#include "core/Record.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unordered_map>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The schema this program writes. A store of an older schema is brought up to it when opened; a
// store of a newer one is read but not written.
const int SCHEMA_VERSION = 1;

// MIGRATIONS[v] takes a store of schema v to schema v + 1; the first creates the tables. Each runs
// in the transaction that records the new version, so a kill leaves either schema whole.
const char* const MIGRATIONS[SCHEMA_VERSION] = {
    "CREATE TABLE meta(name TEXT PRIMARY KEY, value) WITHOUT ROWID;"
    // hash is BoardKey(board); board the normal form, compared so that a collision of hashes never
    // merges two levels.
    "CREATE TABLE levels(id INTEGER PRIMARY KEY, hash TEXT NOT NULL, board TEXT NOT NULL);"
    "CREATE INDEX levels_hash ON levels(hash);"
    "CREATE TABLE games(level INTEGER PRIMARY KEY REFERENCES levels(id), lurd TEXT NOT NULL,"
    " position INTEGER NOT NULL, set_path TEXT NOT NULL, level_index INTEGER NOT NULL,"
    " date INTEGER NOT NULL);"
    // moves is null when an old record gave no count; pushes when it gave none (always); lurd is ''
    // for a solution of an old record.
    "CREATE TABLE solutions(id INTEGER PRIMARY KEY, level INTEGER NOT NULL REFERENCES levels(id),"
    " moves INTEGER, pushes INTEGER, lurd TEXT NOT NULL, date INTEGER NOT NULL,"
    " UNIQUE(level, lurd));"
    "CREATE INDEX solutions_moves ON solutions(level, moves);"
    "CREATE INDEX solutions_pushes ON solutions(level, pushes);"
    "CREATE TABLE snapshots(level INTEGER NOT NULL REFERENCES levels(id), name TEXT NOT NULL,"
    " lurd TEXT NOT NULL, position INTEGER NOT NULL, date INTEGER NOT NULL,"
    " PRIMARY KEY(level, name));"
    "CREATE TABLE last_played(id INTEGER PRIMARY KEY CHECK(id = 1), set_path TEXT NOT NULL,"
    " level_index INTEGER NOT NULL, date INTEGER NOT NULL);"
    "CREATE TABLE legacy_imports(record_key TEXT PRIMARY KEY, levels INTEGER NOT NULL,"
    " date INTEGER NOT NULL) WITHOUT ROWID;",
};

// Long enough for another copy of the game to finish any one change; a change is a few rows.
const int BUSY_TIMEOUT_MS = 5000;

// Folding the log into the database syncs both files, which can take longer than a frame: a save
// does it only when the log has grown this far (16 MiB of 4 KiB pages); FoldLog and closing the
// last connection do it at moments the game chooses.
const int LOG_PAGES_BEFORE_FOLD = 4096;

bool IsLurd(const std::string& text)
{
    for (char c : text)
        if (!c || !strchr("lurdLURD", c))
            return false;
    return true;
}

bool IsDamage(int code)
{
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The path within a "file:" name: the bytes a name gives a meaning to written as %XX.
std::string UriPath(const std::string& path)
{
    std::string uri;
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Renames from to to unless to exists; false with errno EEXIST when it does.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a link fails on an existing name, as the rename would.
    if (link(from.c_str(), to.c_str()) != 0)
        return false;
    return unlink(from.c_str()) == 0;
}

bool IsHistory(const std::string& lurd, int position)
{
    return IsLurd(lurd) && position >= 0 && static_cast<size_t>(position) <= lurd.size();
}

// The first problem of a check's report, on one line: the report starts with a line naming the
// database ("*** in database main ***") and lists one problem a line.
std::string FirstProblem(const std::string& report)
{
    std::string text = report;
    if (text.compare(0, 3, "***") == 0 && text.find('\n') != std::string::npos)
        text.erase(0, text.find('\n') + 1);
    text = text.substr(0, text.find('\n'));
    return text.empty() ? "the check reports nothing" : "the check finds: " + text;
}

long long Now() { return static_cast<long long>(time(nullptr)); }

}  // namespace

// A cached statement in use: bound, stepped, and reset (its bindings cleared) when it goes. Text is
// bound without a copy: it must outlive the steps.
class CProgressStore::CStatement {
public:
    CStatement(CProgressStore* store, const char* sql) : m_pStatement(store->Prepare(sql)) {}
    ~CStatement()
    {
        if (m_pStatement) {
            sqlite3_reset(m_pStatement);
            sqlite3_clear_bindings(m_pStatement);
        }
    }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    bool Ok() const { return m_pStatement != nullptr; }
    void Bind(int index, long long value) { sqlite3_bind_int64(m_pStatement, index, value); }
    void Bind(int index, const std::string& text)
    {
        sqlite3_bind_text(m_pStatement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_STATIC);
    }
    void BindNull(int index) { sqlite3_bind_null(m_pStatement, index); }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return m_pStatement ? sqlite3_step(m_pStatement) : SQLITE_ERROR; }
    // *row true for a row to read, false at the end; false on an error.
    bool Next(bool* row)
    {
        const int rc = Step();
        *row = rc == SQLITE_ROW;
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }
    bool Run() { return Step() == SQLITE_DONE; }
    // Calls onRow for each row; false on an error.
    bool EachRow(const std::function<void()>& onRow)
    {
        for (;;) {
            bool row = false;
            if (!Next(&row))
                return false;
            if (!row)
                return true;
            onRow();
        }
    }
    // Ready to be bound and stepped again.
    void Reset() { sqlite3_reset(m_pStatement); }
    long long Int(int column) const { return sqlite3_column_int64(m_pStatement, column); }
    // -1 for null.
    int Count(int column) const
    {
        return sqlite3_column_type(m_pStatement, column) == SQLITE_NULL
                   ? -1
                   : sqlite3_column_int(m_pStatement, column);
    }
    std::string Text(int column) const
    {
        const unsigned char* text = sqlite3_column_text(m_pStatement, column);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<size_t>(sqlite3_column_bytes(m_pStatement, column)))
                    : std::string();
    }

    bool TextEquals(int column, const std::string& text) const
    {
        const void* bytes = sqlite3_column_text(m_pStatement, column);
        return bytes &&
               static_cast<size_t>(sqlite3_column_bytes(m_pStatement, column)) == text.size() &&
               memcmp(bytes, text.data(), text.size()) == 0;
    }

private:
    sqlite3_stmt* m_pStatement;  // owned by the store's cache
};

CProgressStore::~CProgressStore() { Close(); }

std::string CProgressStore::DefaultPath()
{
    const char* data = getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data) + "/haulix/progress.db";
    const char* home = getenv("HOME");
    if (home && home[0])
        return std::string(home) + "/.local/share/haulix/progress.db";
    return "";
}

void CProgressStore::Close()
{
    for (auto& entry : m_Statements)
        sqlite3_finalize(entry.second);
    m_Statements.clear();
    if (m_pDb)
        sqlite3_close_v2(m_pDb);
    m_pDb = nullptr;
}

std::string CProgressStore::TakeNotice()
{
    std::string notice;
    notice.swap(m_Notice);
    return notice;
}

bool CProgressStore::Open(const std::string& path)
{
    Close();
    m_Path = path;
    m_Error.clear();
    m_WriteRefusal.clear();
    m_Notice.clear();
    if (path.empty())
        return Refuse("there is no place for it: neither XDG_DATA_HOME nor HOME is set");
    const std::string folder = FolderOf(path);
    if (!MakeFolders(folder))
        return Refuse("cannot make the folder " + folder + " (" +
                      (errno == EEXIST ? "a file of that name is there" : strerror(errno)) + ")");

    std::string damage;
    EOpened opened = OpenDatabase(&damage);
    if (opened == OPENED_DAMAGED) {
        // Closing would play the log into the damaged file and delete it: both go aside as found.
        sqlite3_db_config(m_pDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Close();
        if (!SetAside(damage))
            return false;
        opened = OpenDatabase(&damage);
        if (opened == OPENED_DAMAGED) {
            Close();
            return Refuse("a new store made in its place is damaged too (" + damage + ")");
        }
    }
    if (opened == OPEN_FAILED) {
        Close();
        return false;
    }
    if (!m_WriteRefusal.empty()) {
        m_Error = "The progress store " + m_Path + " cannot be written: " + m_WriteRefusal;
        return false;
    }
    return true;
}

// Opens the file and checks it: OPENED (writable or not: m_WriteRefusal), OPENED_DAMAGED with the
// reason, or OPEN_FAILED with m_Error when it cannot even be read.
CProgressStore::EOpened CProgressStore::OpenDatabase(std::string* damage)
{
    const EOpened opened = OpenAndCheck(m_Path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, damage);
    const std::string why = CannotWriteHere();
    if (opened != OPEN_FAILED || why.empty())
        return opened;
    // A store in a file or folder that cannot be written cannot keep the log's shared memory
    // beside it either: it is read as a file nobody changes, and never written.
    Close();
    m_WriteRefusal.clear();
    const EOpened readOnly = OpenAndCheck("file:" + UriPath(m_Path) + "?immutable=1",
                                          SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, damage);
    if (readOnly != OPEN_FAILED)
        m_WriteRefusal = why;
    else
        Refuse(why);
    return readOnly;
}

CProgressStore::EOpened CProgressStore::OpenAndCheck(const std::string& name, int flags,
                                                     std::string* damage)
{
    m_nDevice = m_nInode = 0;
    if (sqlite3_open_v2(name.c_str(), &m_pDb, flags, nullptr) != SQLITE_OK) {
        Refuse(DatabaseError());
        Close();
        return OPEN_FAILED;
    }
    struct stat info;
    if (stat(m_Path.c_str(), &info) == 0) {
        m_nDevice = info.st_dev;
        m_nInode = info.st_ino;
    }
    sqlite3_busy_timeout(m_pDb, BUSY_TIMEOUT_MS);
    sqlite3_wal_autocheckpoint(m_pDb, LOG_PAGES_BEFORE_FOLD);
    sqlite3_extended_result_codes(m_pDb, 1);
    if (sqlite3_db_readonly(m_pDb, "main") == 1) {
        const std::string why = CannotWriteHere();
        m_WriteRefusal = why.empty() ? "the file is opened read-only" : why;
    }
    return CheckDatabase(damage);
}

// Why the store's file or folder cannot be written; "" when both can.
std::string CProgressStore::CannotWriteHere() const
{
    if (access(m_Path.c_str(), W_OK) != 0 && errno != ENOENT)
        return std::string("the file cannot be written (") + strerror(errno) + ")";
    const std::string folder = FolderOf(m_Path);
    if (access(folder.c_str(), W_OK) != 0)
        return "its folder " + folder + " cannot be written (" + strerror(errno) + ")";
    return "";
}

CProgressStore::EOpened CProgressStore::CheckDatabase(std::string* damage)
{
    // The whole file is read once: a damaged page found now is set aside with the rest, where one
    // found later would fail every change to it.
    {
        CStatement check(this, "PRAGMA quick_check");
        bool row = false;
        if (!check.Ok() || !check.Next(&row)) {
            const int code = sqlite3_errcode(m_pDb);
            if (IsDamage(code)) {
                *damage = sqlite3_errmsg(m_pDb);
                return OPENED_DAMAGED;
            }
            Refuse(DatabaseError());
            return OPEN_FAILED;
        }
        const std::string result = row ? check.Text(0) : "";
        if (result != "ok") {
            *damage = FirstProblem(result);
            return OPENED_DAMAGED;
        }
    }
    if (m_WriteRefusal.empty() && !UseWriteAheadLog())
        m_WriteRefusal = "cannot keep a write-ahead log (" + DatabaseError() + ")";
    Exec("PRAGMA synchronous=NORMAL");

    int version = 0;
    {
        CStatement tables(this, "SELECT count(*), count(*) FILTER (WHERE name = 'meta')"
                                " FROM sqlite_schema WHERE type = 'table'");
        bool row = false;
        if (!tables.Next(&row) || !row) {
            Refuse(DatabaseError());
            return OPEN_FAILED;
        }
        if (tables.Int(0) > 0 && tables.Int(1) == 0) {
            *damage = "it holds tables but no progress store";
            return OPENED_DAMAGED;
        }
        if (tables.Int(1) > 0) {
            CStatement schema(this, "SELECT value FROM meta WHERE name = 'schema'");
            if (!schema.Next(&row)) {
                Refuse(DatabaseError());
                return OPEN_FAILED;
            }
            version = row ? static_cast<int>(schema.Int(0)) : 0;
        }
    }
    if (version > SCHEMA_VERSION && m_WriteRefusal.empty())
        m_WriteRefusal = "it was made by a newer Haulix (schema " + std::to_string(version) + ")";
    if (version < SCHEMA_VERSION && m_WriteRefusal.empty() && !MigrateSchema()) {
        m_WriteRefusal = m_Error;
        m_Error.clear();
    }
    return OPENED;
}

// Another copy of the game making the store at the same moment may hold the lock that the switch
// to the log needs, and SQLite does not wait for that one: the switch is tried again until the
// busy timeout.
bool CProgressStore::UseWriteAheadLog()
{
    for (int waited = 0;; waited += 10) {
        bool busy = false;
        {
            CStatement mode(this, "PRAGMA journal_mode=WAL");
            bool row = false;
            if (mode.Next(&row) && row && mode.Text(0) == "wal")
                return true;
            busy = (sqlite3_errcode(m_pDb) & 0xff) == SQLITE_BUSY;
        }
        if (!busy || waited >= BUSY_TIMEOUT_MS)
            return false;
        sqlite3_sleep(10);
    }
}

// Brings the schema up to SCHEMA_VERSION in one transaction. Another copy of the game
// may have done it meanwhile: the version is read again inside.
bool CProgressStore::MigrateSchema()
{
    return Write("cannot set up the store", true, [this]() {
        int current = 0;
        {
            CStatement tables(this, "SELECT count(*) FROM sqlite_schema WHERE name = 'meta'");
            bool row = false;
            if (!tables.Next(&row) || !row)
                return false;
            if (tables.Int(0) > 0) {
                CStatement schema(this, "SELECT value FROM meta WHERE name = 'schema'");
                if (!schema.Next(&row))
                    return false;
                current = row ? static_cast<int>(schema.Int(0)) : 0;
            }
        }
        for (int step = current; step < SCHEMA_VERSION; ++step)
            if (!Exec(MIGRATIONS[step]))
                return false;
        CStatement set(this, "INSERT OR REPLACE INTO meta(name, value) VALUES('schema', ?1)");
        set.Bind(1, static_cast<long long>(SCHEMA_VERSION));
        return set.Run();
    });
}

// Renames the damaged file (and its log) to "<path>.damaged-<time>", a free name, never over
// another file. When the path no longer names the file found damaged, another copy of the game
// set it aside already (and may have started a new store there).
bool CProgressStore::SetAside(const std::string& damage)
{
    struct stat info;
    if (stat(m_Path.c_str(), &info) != 0 ||
        static_cast<unsigned long long>(info.st_dev) != m_nDevice ||
        static_cast<unsigned long long>(info.st_ino) != m_nInode)
        return true;

    char stamp[32];
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string target;
    for (int n = 1;; ++n) {
        target = m_Path + ".damaged-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
        if (!Exists(target) && !Exists(target + "-wal"))
            break;
    }
    // The log goes first: a log left beside a new store would be played into it.
    const std::string log = m_Path + "-wal";
    if (Exists(log) && !RenameNoReplace(log, target + "-wal"))
        return Refuse("it is damaged (" + damage + ") and its log cannot be set aside (" +
                      strerror(errno) + ")");
    unlink((m_Path + "-shm").c_str());
    if (!RenameNoReplace(m_Path, target))
        return Refuse("it is damaged (" + damage + ") and cannot be set aside (" + strerror(errno) +
                      ")");
    m_Notice = "The progress store " + m_Path + " was damaged (" + damage + "); it is kept as " +
               target + " and a new one is started.";
    return true;
}

bool CProgressStore::Refuse(const std::string& why)
{
    m_WriteRefusal = why;
    m_Error = "The progress store " + m_Path + " cannot be written: " + why;
    return false;
}

bool CProgressStore::Fail(const std::string& what, const std::string& why)
{
    m_Error = what + " in " + m_Path + ": " + why;
    return false;
}

bool CProgressStore::FailDatabase(const std::string& what, int osError)
{
    if (m_pDb && IsDamage(sqlite3_extended_errcode(m_pDb)))
        m_WriteRefusal = "it is damaged (" + std::string(sqlite3_errmsg(m_pDb)) +
                         "); it is set aside when the game starts again";
    return Fail(what, DatabaseError(osError));
}

std::string CProgressStore::WhyNoWrites() const
{
    return m_WriteRefusal.empty() ? "the store is not open" : m_WriteRefusal;
}

std::string CProgressStore::DatabaseError(int osError) const
{
    if (!m_pDb)
        return WhyNoWrites();
    std::string text = sqlite3_errmsg(m_pDb);
    // The system's error is kept from the last failed call into the file system: it belongs to
    // this failure only when this failure is one of the file's. SQLite keeps none for a failed
    // write of a commit: then the caller's errno, taken right after the failure, tells it.
    const int extended = sqlite3_extended_errcode(m_pDb);
    const int code = extended & 0xff;
    int system = sqlite3_system_errno(m_pDb);
    if (system == 0 && (extended == SQLITE_IOERR_WRITE || extended == SQLITE_IOERR_FSYNC ||
                        extended == SQLITE_IOERR_TRUNCATE || code == SQLITE_FULL))
        system = osError;
    if (system != 0 && (code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_CANTOPEN ||
                        code == SQLITE_READONLY || code == SQLITE_PERM))
        text += std::string(" (") + strerror(system) + ")";
    return text;
}

sqlite3_stmt* CProgressStore::Prepare(const char* sql)
{
    if (!m_pDb)
        return nullptr;
    auto found = m_Statements.find(sql);
    if (found != m_Statements.end())
        return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_pDb, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK)
        return nullptr;
    m_Statements[sql] = statement;
    return statement;
}

bool CProgressStore::Exec(const char* sql)
{
    return m_pDb && sqlite3_exec(m_pDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool CProgressStore::Write(const char* what, bool durable, const std::function<bool()>& body)
{
    m_Error.clear();
    if (!m_pDb || !m_WriteRefusal.empty())
        return Fail(what, WhyNoWrites());
    if (durable)
        Exec("PRAGMA synchronous=FULL");
    errno = 0;
    bool ok = Exec("BEGIN IMMEDIATE");
    if (ok) {
        ok = body() && Exec("COMMIT");
        const int osError = errno;
        if (!ok && m_Error.empty())
            FailDatabase(what, osError);
        if (!ok && !sqlite3_get_autocommit(m_pDb))
            Exec("ROLLBACK");
    } else {
        FailDatabase(what);
    }
    if (durable)
        Exec("PRAGMA synchronous=NORMAL");
    return ok;
}

bool CProgressStore::FoldLog()
{
    m_Error.clear();
    const char* what = "Cannot fold the log into the store";
    if (!m_pDb || !m_WriteRefusal.empty())
        return Fail(what, WhyNoWrites());
    errno = 0;
    if (sqlite3_wal_checkpoint_v2(m_pDb, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) !=
        SQLITE_OK)
        return FailDatabase(what, errno);
    return true;
}

bool CProgressStore::FindLevel(const CLevelId& level, long long* id, bool* found)
{
    CStatement find(this, "SELECT id FROM levels WHERE hash = ?1 AND board = ?2");
    find.Bind(1, level.m_Key);
    find.Bind(2, level.m_Board);
    if (!find.Next(found))
        return false;
    if (*found)
        *id = find.Int(0);
    return true;
}

// The level's row, made when it has none; inside a write.
bool CProgressStore::LevelRow(const CLevelId& level, long long* id)
{
    bool found = false;
    if (!FindLevel(level, id, &found))
        return false;
    if (found)
        return true;
    CStatement insert(this, "INSERT INTO levels(hash, board) VALUES(?1, ?2)");
    insert.Bind(1, level.m_Key);
    insert.Bind(2, level.m_Board);
    if (!insert.Run())
        return false;
    *id = sqlite3_last_insert_rowid(m_pDb);
    return true;
}

bool CProgressStore::WriteLevel(const char* what, bool durable, const CLevelId& level, bool make,
                                const char* sql, const std::function<void(CStatement*)>& bind,
                                bool* changed)
{
    bool wrote = false;
    const bool ok = Write(what, durable, [&]() {
        long long id = 0;
        bool found = true;
        if (!(make ? LevelRow(level, &id) : FindLevel(level, &id, &found)))
            return false;
        if (!found)
            return true;
        CStatement statement(this, sql);
        statement.Bind(1, id);
        bind(&statement);
        if (!statement.Run())
            return false;
        wrote = sqlite3_changes(m_pDb) > 0;
        return true;
    });
    if (changed)
        *changed = ok && wrote;
    return ok;
}

bool CProgressStore::SaveGame(const CLevelId& level, const CGameProgress& game)
{
    const char* what = "Cannot save the game";
    if (!IsHistory(game.m_Lurd, game.m_nPosition))
        return Fail(what, "the history is not LURD letters with a position within them");
    return WriteLevel(what, false, level, true,
                      "INSERT OR REPLACE INTO games(level, lurd, position, set_path, level_index,"
                      " date) VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
                      [&](CStatement* save) {
                          save->Bind(2, game.m_Lurd);
                          save->Bind(3, static_cast<long long>(game.m_nPosition));
                          save->Bind(4, game.m_SetPath);
                          save->Bind(5, static_cast<long long>(game.m_nLevelIndex));
                          save->Bind(6, Now());
                      });
}

bool CProgressStore::LoadGame(const CLevelId& level, CGameProgress* game, bool* found)
{
    m_Error.clear();
    CStatement load(this, "SELECT g.lurd, g.position, g.set_path, g.level_index, g.date"
                          " FROM games g JOIN levels l ON l.id = g.level"
                          " WHERE l.hash = ?1 AND l.board = ?2");
    load.Bind(1, level.m_Key);
    load.Bind(2, level.m_Board);
    if (!load.Next(found))
        return FailDatabase("Cannot read the game");
    if (*found) {
        game->m_Lurd = load.Text(0);
        game->m_nPosition = static_cast<int>(load.Int(1));
        game->m_SetPath = load.Text(2);
        game->m_nLevelIndex = static_cast<int>(load.Int(3));
        game->m_nDate = load.Int(4);
    }
    return true;
}

bool CProgressStore::DropGame(const CLevelId& level)
{
    return WriteLevel("Cannot drop the game", false, level, false,
                      "DELETE FROM games WHERE level = ?1", [](CStatement*) {});
}

bool CProgressStore::AddSolution(const CLevelId& level, const std::string& lurd, bool* added)
{
    const char* what = "Cannot save the solution";
    if (lurd.empty() || !IsLurd(lurd))
        return Fail(what, "a solution is one or more LURD letters");
    int pushes = 0;
    for (char c : lurd)
        pushes += c >= 'A' && c <= 'Z';
    return WriteLevel(
        what, true, level, true,
        "INSERT INTO solutions(level, moves, pushes, lurd, date)"
        " VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(level, lurd) DO NOTHING",
        [&](CStatement* add) {
            add->Bind(2, static_cast<long long>(lurd.size()));
            add->Bind(3, static_cast<long long>(pushes));
            add->Bind(4, lurd);
            add->Bind(5, Now());
        },
        added);
}

namespace {

// Unknown counts rank after known ones; then a solution with its letters before one without, then
// the older one.
bool RanksBefore(const CSolution& a, const CSolution& b, bool byPushes)
{
    auto known = [](int count) { return count < 0 ? 1LL << 40 : static_cast<long long>(count); };
    const long long firstA = known(byPushes ? a.m_nPushes : a.m_nMoves);
    const long long firstB = known(byPushes ? b.m_nPushes : b.m_nMoves);
    if (firstA != firstB)
        return firstA < firstB;
    const long long secondA = known(byPushes ? a.m_nMoves : a.m_nPushes);
    const long long secondB = known(byPushes ? b.m_nMoves : b.m_nPushes);
    if (secondA != secondB)
        return secondA < secondB;
    if (a.m_Lurd.empty() != b.m_Lurd.empty())
        return !a.m_Lurd.empty();
    return a.m_nDate < b.m_nDate;
}

}  // namespace

bool CProgressStore::LoadSolutions(const CLevelId& level, std::vector<CSolution>* solutions)
{
    m_Error.clear();
    solutions->clear();
    CStatement load(this, "SELECT s.moves, s.pushes, s.lurd, s.date"
                          " FROM solutions s JOIN levels l ON l.id = s.level"
                          " WHERE l.hash = ?1 AND l.board = ?2 ORDER BY s.id");
    load.Bind(1, level.m_Key);
    load.Bind(2, level.m_Board);
    if (!load.EachRow([&]() {
            CSolution solution;
            solution.m_nMoves = load.Count(0);
            solution.m_nPushes = load.Count(1);
            solution.m_Lurd = load.Text(2);
            solution.m_nDate = load.Int(3);
            solutions->push_back(solution);
        }))
        return FailDatabase("Cannot read the solutions");
    std::stable_sort(
        solutions->begin(), solutions->end(),
        [](const CSolution& a, const CSolution& b) { return RanksBefore(a, b, false); });
    return true;
}

bool CProgressStore::LoadBest(const CLevelId& level, CSolution* byMoves, CSolution* byPushes,
                              bool* solved)
{
    std::vector<CSolution> solutions;
    if (!LoadSolutions(level, &solutions))
        return false;
    *solved = !solutions.empty();
    if (!*solved)
        return true;
    *byMoves = solutions.front();
    *byPushes = *std::min_element(
        solutions.begin(), solutions.end(),
        [](const CSolution& a, const CSolution& b) { return RanksBefore(a, b, true); });
    return true;
}

bool CProgressStore::SaveSnapshot(const CLevelId& level, const CSnapshot& snapshot)
{
    const char* what = "Cannot save the snapshot";
    if (!IsHistory(snapshot.m_Lurd, snapshot.m_nPosition))
        return Fail(what, "the history is not LURD letters with a position within them");
    return WriteLevel(what, false, level, true,
                      "INSERT OR REPLACE INTO snapshots(level, name, lurd, position, date)"
                      " VALUES(?1, ?2, ?3, ?4, ?5)",
                      [&](CStatement* save) {
                          save->Bind(2, snapshot.m_Name);
                          save->Bind(3, snapshot.m_Lurd);
                          save->Bind(4, static_cast<long long>(snapshot.m_nPosition));
                          save->Bind(5, Now());
                      });
}

bool CProgressStore::LoadSnapshots(const CLevelId& level, std::vector<CSnapshot>* snapshots)
{
    m_Error.clear();
    snapshots->clear();
    CStatement load(this, "SELECT s.name, s.lurd, s.position, s.date"
                          " FROM snapshots s JOIN levels l ON l.id = s.level"
                          " WHERE l.hash = ?1 AND l.board = ?2 ORDER BY s.date, s.rowid");
    load.Bind(1, level.m_Key);
    load.Bind(2, level.m_Board);
    if (!load.EachRow([&]() {
            CSnapshot snapshot;
            snapshot.m_Name = load.Text(0);
            snapshot.m_Lurd = load.Text(1);
            snapshot.m_nPosition = static_cast<int>(load.Int(2));
            snapshot.m_nDate = load.Int(3);
            snapshots->push_back(snapshot);
        }))
        return FailDatabase("Cannot read the snapshots");
    return true;
}

bool CProgressStore::DeleteSnapshot(const CLevelId& level, const std::string& name)
{
    return WriteLevel("Cannot delete the snapshot", false, level, false,
                      "DELETE FROM snapshots WHERE level = ?1 AND name = ?2",
                      [&](CStatement* drop) { drop->Bind(2, name); });
}

bool CProgressStore::SaveLastPlayed(const std::string& setPath, int levelIndex)
{
    return Write("Cannot save the level last played", false, [&]() {
        CStatement save(this, "INSERT OR REPLACE INTO last_played(id, set_path, level_index, date)"
                              " VALUES(1, ?1, ?2, ?3)");
        save.Bind(1, setPath);
        save.Bind(2, static_cast<long long>(levelIndex));
        save.Bind(3, Now());
        return save.Run();
    });
}

bool CProgressStore::LoadLastPlayed(std::string* setPath, int* levelIndex, bool* found)
{
    m_Error.clear();
    CStatement load(this, "SELECT set_path, level_index FROM last_played WHERE id = 1");
    if (!load.Next(found))
        return FailDatabase("Cannot read the level last played");
    if (*found) {
        *setPath = load.Text(0);
        *levelIndex = static_cast<int>(load.Int(1));
    }
    return true;
}

bool CProgressStore::ImportLegacyRecord(const std::string& recordKey, const char* recordText,
                                        const std::vector<CRecordedLevel>& levels, int* imported)
{
    // The first count of each level number, as the old record was read.
    std::map<int, int> moves;
    for (const RecordPair& pair : ParseRecord(recordText))
        moves.insert({pair.m_nLevel, pair.m_nMoves});
    int count = 0;
    const bool ok = Write("Cannot take in the old record", true, [&]() {
        count = 0;
        CStatement done(this, "SELECT 1 FROM legacy_imports WHERE record_key = ?1");
        done.Bind(1, recordKey);
        bool taken = false;
        if (!done.Next(&taken))
            return false;
        if (taken)
            return true;
        for (const CRecordedLevel& level : levels) {
            auto found = moves.find(level.m_nNumber);
            if (found == moves.end())
                continue;
            long long id = 0;
            if (!LevelRow(level.m_Id, &id))
                return false;
            // A known count replaces an unknown or larger one of an earlier old record.
            CStatement add(this, "INSERT INTO solutions(level, moves, pushes, lurd, date)"
                                 " VALUES(?1, ?2, NULL, '', ?3) ON CONFLICT(level, lurd) DO UPDATE"
                                 " SET moves = CASE WHEN excluded.moves IS NOT NULL AND"
                                 " (moves IS NULL OR excluded.moves < moves)"
                                 " THEN excluded.moves ELSE moves END");
            add.Bind(1, id);
            if (found->second >= 0)
                add.Bind(2, static_cast<long long>(found->second));
            else
                add.BindNull(2);
            add.Bind(3, Now());
            if (!add.Run())
                return false;
            ++count;
        }
        CStatement mark(this,
                        "INSERT INTO legacy_imports(record_key, levels, date) VALUES(?1, ?2, ?3)");
        mark.Bind(1, recordKey);
        mark.Bind(2, static_cast<long long>(count));
        mark.Bind(3, Now());
        return mark.Run();
    });
    if (imported)
        *imported = ok ? count : 0;
    return ok;
}

bool CProgressStore::LoadSummaries(const std::vector<CLevelId>& levels,
                                   std::vector<CLevelSummary>* summaries)
{
    m_Error.clear();
    summaries->assign(levels.size(), CLevelSummary());
    const char* what = "Cannot read the solved levels";
    if (!m_pDb)
        return Fail(what, DatabaseError());
    // One read transaction: one snapshot of the store, and its lock taken once.
    if (!Exec("BEGIN"))
        return FailDatabase(what);
    long long rows = 0;
    bool ok = false;
    {
        CStatement count(this, "SELECT max(id) FROM levels");
        bool row = false;
        if (count.Next(&row) && row) {
            rows = count.Int(0);
            ok = true;
        }
    }
    // A few levels are looked up one by one; many are found in one pass over the store's rows.
    if (ok)
        ok = static_cast<long long>(levels.size()) * 4 < rows
                 ? LookUpSummaries(levels, summaries)
                 : ScanSummaries(levels, rows, summaries);
    if (!ok)
        FailDatabase(what);
    Exec(ok ? "COMMIT" : "ROLLBACK");
    return ok;
}

bool CProgressStore::LookUpSummaries(const std::vector<CLevelId>& levels,
                                     std::vector<CLevelSummary>* summaries)
{
    CStatement find(this, "SELECT EXISTS(SELECT 1 FROM solutions WHERE level = l.id),"
                          " (SELECT min(moves) FROM solutions WHERE level = l.id),"
                          " (SELECT min(pushes) FROM solutions WHERE level = l.id),"
                          " EXISTS(SELECT 1 FROM games WHERE level = l.id)"
                          " FROM levels l WHERE l.hash = ?1 AND l.board = ?2");
    for (size_t i = 0; i < levels.size(); ++i) {
        find.Bind(1, levels[i].m_Key);
        find.Bind(2, levels[i].m_Board);
        bool row = false;
        if (!find.Next(&row))
            return false;
        if (row) {
            CLevelSummary& summary = (*summaries)[i];
            summary.m_bSolved = find.Int(0) != 0;
            summary.m_nBestMoves = find.Count(1);
            summary.m_nBestPushes = find.Count(2);
            summary.m_bInProgress = find.Int(3) != 0;
        }
        find.Reset();
    }
    return true;
}

// Three passes: the level rows matched to the levels by key and board, then every level's
// solutions summed up, then the games in progress. A level may stand in the list more than once.
bool CProgressStore::ScanSummaries(const std::vector<CLevelId>& levels, long long rows,
                                   std::vector<CLevelSummary>* summaries)
{
    const int count = static_cast<int>(levels.size());
    std::unordered_map<std::string, int> byKey;  // the first level of each key
    std::vector<int> sameKey(count, -1);         // the next level of the same key
    for (int i = count - 1; i >= 0; --i) {
        auto inserted = byKey.insert({levels[i].m_Key, i});
        if (!inserted.second) {
            sameKey[i] = inserted.first->second;
            inserted.first->second = i;
        }
    }
    std::vector<int> byRow(static_cast<size_t>(rows) + 1, -1);  // the first level of a row
    std::vector<int> sameRow(count, -1);                        // the next level of the same row
    {
        CStatement scan(this, "SELECT id, hash, board FROM levels");
        if (!scan.EachRow([&]() {
                const long long id = scan.Int(0);
                auto found = byKey.find(scan.Text(1));
                if (found == byKey.end() || id < 0 || id > rows)
                    return;
                for (int i = found->second; i >= 0; i = sameKey[i]) {
                    if (!scan.TextEquals(2, levels[i].m_Board))
                        continue;
                    sameRow[i] = byRow[id];
                    byRow[id] = i;
                }
            }))
            return false;
    }
    auto eachLevelOf = [&](long long id, const std::function<void(CLevelSummary*)>& fill) {
        if (id < 0 || id > rows)
            return;
        for (int i = byRow[id]; i >= 0; i = sameRow[i])
            fill(&(*summaries)[i]);
    };
    {
        CStatement scan(this,
                        "SELECT level, min(moves), min(pushes) FROM solutions GROUP BY level");
        if (!scan.EachRow([&]() {
                eachLevelOf(scan.Int(0), [&](CLevelSummary* summary) {
                    summary->m_bSolved = true;
                    summary->m_nBestMoves = scan.Count(1);
                    summary->m_nBestPushes = scan.Count(2);
                });
            }))
            return false;
    }
    CStatement scan(this, "SELECT level FROM games");
    return scan.EachRow([&]() {
        eachLevelOf(scan.Int(0), [](CLevelSummary* summary) { summary->m_bInProgress = true; });
    });
}

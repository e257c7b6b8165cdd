// Helpers of the store's tests.
#include "StoreTestSupport.h"

#include <sqlite3.h>

#include <cstdlib>

CLevelId TestLevel(int n)
{
    // For n = 1 the three rows are "#####", "#@ $.#" and "#####"; each larger n lengthens the
    // middle row, so no two values of n give the same board.
    const std::string board =
        std::string(n + 4, '#') + "\n#@" + std::string(n, ' ') + "$.#\n" + std::string(n + 4, '#');
    return CLevelId{BoardKey(board), board};
}

std::string QueryText(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string text;
    // The read-only open neither changes the file nor creates it, so a path with no database gives
    // "" rather than an empty new file.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    // This runs even when the open failed, because sqlite3_open_v2 can still hand back a handle
    // that must be released; closing a null handle does nothing.
    sqlite3_close(db);
    return text;
}

bool ExecSql(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    // Unlike QueryText, this open creates the file when it is missing; the && skips sqlite3_exec
    // when the open fails.
    const bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Helpers of the store's tests: level identities without level files, a look into a store file
// with SQLite itself, and environment variables set for a test's length.
#pragma once
#include "store/LevelKey.h"

#include <string>

// A level of its own for each n: a corridor of n + 1 floor squares.
CLevelId TestLevel(int n);

// The first column of the first row of sql run on the database at path; "" when none or on an
// error.
std::string QueryText(const std::string& path, const std::string& sql);

// Runs sql on the database at path; false on an error.
bool ExecSql(const std::string& path, const std::string& sql);

// An environment variable restored, or unset again, when the object goes.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    void Set(const char* value);  // null unsets

private:
    std::string m_Name;
    std::string m_Old;
    bool m_bWasSet;
};

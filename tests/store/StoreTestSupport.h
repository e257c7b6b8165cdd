// Helpers of the store's tests: level identities without level files, a look into a store file
// with SQLite itself (ScopedEnv, for environment variables, is in support/TestSupport.h).
#pragma once
#include "store/LevelKey.h"
#include "support/TestSupport.h"

#include <string>

// A level of its own for each n: a corridor of n + 1 floor squares.
CLevelId TestLevel(int n);

// The first column of the first row of sql run on the database at path; "" when none or on an
// error.
std::string QueryText(const std::string& path, const std::string& sql);

// Runs sql on the database at path; false on an error.
bool ExecSql(const std::string& path, const std::string& sql);

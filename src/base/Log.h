// The log file "zuphaulixlog.txt", and assertions that end the program. The log goes to the
// working directory when it is writable, else to "$XDG_STATE_HOME/haulix/" (by default
// "~/.local/state/haulix/"); it is opened only as a regular file, never through a symbolic link,
// and a log that cannot be opened never stops the game.
#pragma once
#include <cstdio>

// Process-wide log stream; null until the first LogPrintf of a run opens it. Never closed.
extern FILE* g_pLogFile;

// Appends one formatted line (a newline is added) to the log file and flushes it.
// Lines are cut at 1022 characters; when the file cannot be opened the line is dropped and the
// next line tries again.
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Returns when value is non-zero; otherwise logs and prints the assertion message and exits with
// -1.
void ReportAssert(int value, const char* file, int line, const char* condition);

#define ASSERT(condition) ReportAssert((condition) ? 1 : 0, __FILE__, __LINE__, #condition)

// Helpers shared by the tests: a temporary working directory, the log file, files, and running a
// piece of the program in a child process to see its standard output and exit status.
#pragma once
#include "base/Log.h"
#include <functional>
#include <string>
#include <sys/types.h>

// Creates a fresh directory under /tmp and makes it the working directory; on destruction goes
// back and removes it with everything inside.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_Path; }
    // Absolute path of name inside the directory.
    std::string File(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
    std::string m_OldDir;
};

// Closes the process-wide log so that the next LogPrintf opens a new one in the working directory.
void ResetLog();

std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
// Creates the directories of path, like mkdir -p.
void MakeDirs(const std::string& path);

struct ChildResult {
    int exitStatus;      // the low 8 bits, as the shell sees it; -1 reads as 255
    bool exited;         // false when the child died of a signal
    std::string output;  // everything the child wrote to standard output
};

// Runs body in a forked child whose standard output is captured; the child exits with body's
// result (or with whatever status body itself exits with).
ChildResult RunInChild(const std::function<int()>& body);

// Runs body in a forked child and returns at once with its process id (standard output and error
// flushed first, so that the child repeats nothing); the child exits with body's result.
pid_t StartChild(const std::function<int()>& body);
// The child's exit status; -1 when it did not exit (killed).
int WaitChild(pid_t pid);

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

// Helpers shared by the tests: a temporary working directory, the log file, files, and running a
// piece of the program in a child process to see its standard output and exit status.
#pragma once
#include "base/Log.h"
#include <functional>
#include <string>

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

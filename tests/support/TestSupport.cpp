// Helpers shared by the tests.
#include "support/TestSupport.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TempDir::TempDir()
{
    // The directory to return to; when getcwd fails, for instance on a path longer than the
    // buffer, the root is used instead.
    char old[4096];
    m_OldDir = getcwd(old, sizeof old) ? old : "/";
    // mkdtemp rewrites the six X's in place, so the pattern must be a writable array, not a string
    // literal.
    char pattern[] = "/tmp/haulix-test-XXXXXX";
    m_Path = mkdtemp(pattern);
    // Aborting here stops the run before any test writes its files into the previous working
    // directory.
    if (chdir(m_Path.c_str()) != 0)
        abort();
}

TempDir::~TempDir()
{
    // Goes back first, so the process is no longer inside the directory being deleted.
    if (chdir(m_OldDir.c_str()) != 0)
        abort();
    std::string command = "rm -rf '" + m_Path + "'";
    // A failed removal only warns, since a destructor has no way to report it.
    if (system(command.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", m_Path.c_str());
}

void ResetLog()
{
    if (g_pLogFile)
        fclose(g_pLogFile);
    g_pLogFile = nullptr;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

void MakeDirs(const std::string& path)
{
    // The search starts at index 1 to skip a leading slash, so "/tmp/a/b" creates "/tmp", "/tmp/a"
    // and then, on the npos pass, "/tmp/a/b"; errors for prefixes that already exist are ignored.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos)
            break;
    }
}

ChildResult RunInChild(const std::function<int()>& body)
{
    // Flushed before fork so that buffered parent output is not written a second time by the
    // child.
    fflush(stdout);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        abort();
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], STDOUT_FILENO);
        // The spare descriptor is closed so that end-of-file can reach the parent once the child
        // exits.
        close(pipeEnds[1]);
        int status = body();
        // _exit skips stdio's own flushing, so body's buffered output is pushed into the pipe
        // here.
        fflush(stdout);
        _exit(status);
    }
    // Without closing its own write end the parent would never see end-of-file, and the read loop
    // would block.
    close(pipeEnds[1]);
    ChildResult result;
    char chunk[4096];
    ssize_t got;
    while ((got = read(pipeEnds[0], chunk, sizeof chunk)) > 0)
        result.output.append(chunk, (size_t)got);
    close(pipeEnds[0]);
    int status = 0;
    // Waiting only after draining: a child writing more than the pipe holds would block, and
    // waiting first would deadlock.
    waitpid(pid, &status, 0);
    result.exited = WIFEXITED(status);
    result.exitStatus = result.exited ? WEXITSTATUS(status) : -1;
    return result;
}

ScopedEnv::ScopedEnv(const char* name) : m_Name(name)
{
    // The old value is copied now, because later setenv calls may invalidate getenv's pointer.
    const char* old = getenv(name);
    m_bWasSet = old != nullptr;
    m_Old = old ? old : "";
}

// A variable that was absent is removed again rather than left set to an empty string.
ScopedEnv::~ScopedEnv() { Set(m_bWasSet ? m_Old.c_str() : nullptr); }

void ScopedEnv::Set(const char* value)
{
    if (value)
        setenv(m_Name.c_str(), value, 1);
    else
        unsetenv(m_Name.c_str());
}

pid_t StartChild(const std::function<int()>& body)
{
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    return pid;
}

// The child's exit status; -1 when it did not exit (killed).
int WaitChild(pid_t pid)
{
    int status = 0;
    // A failed wait is reported as -1, the same as a child killed by a signal.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

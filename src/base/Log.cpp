// The log file and assertions.
#include "base/Log.h"
#include <cstdarg>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

FILE* g_pLogFile = nullptr;

namespace {

const char* const LOG_NAME = "zuphaulixlog.txt";

// Opens path for writing, emptied, only as a regular file of one name: a symbolic link, a hard link
// (a second name of another file), a FIFO, a device or a folder at that name is refused, never
// followed, waited on or emptied. The file is opened without O_TRUNC and emptied only after fstat
// has shown what it is.
FILE* OpenRegularForWriting(const std::string& path)
{
    // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting for one.
    const int descriptor =
        open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return nullptr;
    struct stat info;
    FILE* file = nullptr;
    if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
        ftruncate(descriptor, 0) == 0 && fcntl(descriptor, F_SETFL, 0) == 0)
        file = fdopen(descriptor, "w");
    if (!file)
        close(descriptor);
    return file;
}

// "$XDG_STATE_HOME/haulix", or "$HOME/.local/state/haulix" when that variable is unset or not an
// absolute path, created with its parents; empty when neither can be named.
std::string StateFolder()
{
    std::string folder;
    const char* state = getenv("XDG_STATE_HOME");
    const char* home = getenv("HOME");
    if (state && state[0] == '/')
        folder = std::string(state) + "/haulix";
    else if (home && home[0] == '/')
        folder = std::string(home) + "/.local/state/haulix";
    else
        return "";
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        mkdir(folder.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos)
            break;
    }
    return folder;
}

// The log goes to the working directory when it is writable (a game started from its folder),
// else to the user's state folder (an installed game started from anywhere).
FILE* OpenLog()
{
    if (access(".", W_OK) == 0)
        return OpenRegularForWriting(LOG_NAME);
    const std::string folder = StateFolder();
    return folder.empty() ? nullptr : OpenRegularForWriting(folder + "/" + LOG_NAME);
}

}  // namespace

void LogPrintf(const char* format, ...)
{
    if (!g_pLogFile) {
        g_pLogFile = OpenLog();
        if (!g_pLogFile)
            return;  // dropped; the next line tries to open the file again
    }
    // 1022 characters, the newline and the terminator: longer lines are cut, never overrun.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(buffer, sizeof buffer - 1, format, args);
    va_end(args);
    if (length < 0)
        length = 0;
    if (length > (int)sizeof buffer - 2)
        length = sizeof buffer - 2;
    buffer[length] = '\n';
    buffer[length + 1] = '\0';
    fprintf(g_pLogFile, "%s", buffer);
    fflush(g_pLogFile);
}

void ReportAssert(int value, const char* file, int line, const char* condition)
{
    if (value)
        return;
    char message[16384];
    snprintf(message, sizeof message, "Assertion failed (%s) in file %s at line %d", condition,
             file, line);
    LogPrintf("ASSERT: [%s]", message);
    printf("Error: %s", message);
    fflush(stdout);
    exit(-1);
}

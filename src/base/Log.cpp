// The log file and assertions.
#include "base/Log.h"
#include <cstdarg>
#include <cstdlib>

FILE* g_pLogFile = nullptr;

void LogPrintf(const char* format, ...)
{
    if (!g_pLogFile) {
        g_pLogFile = fopen("zuphaulixlog.txt", "w");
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

// Small helpers shared by every module.
#include "base/Util.h"

#include <climits>
#include <cstdlib>
#include <cstring>

char* DuplicateString(const char* text)
{
    if (!text)
        return nullptr;
    size_t length = strlen(text);
    char* copy = new char[length + 1];
    memcpy(copy, text, length + 1);
    return copy;
}

int ParseClampedInt(const char* text)
{
    if (!text)
        return 0;
    const long value = strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Small helpers shared by every module.
#include "Util.h"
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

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
    // strtol saturates at LONG_MAX or LONG_MIN on overflow, and the checks below clamp to the int
    // range. For example, "3000000000" with a 64-bit long gives INT_MAX.
    const long value = strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string PrintableText(const std::string& text, size_t maxBytes)
{
    std::string printable = text.substr(0, maxBytes);
    for (char& c : printable) {
        // The unsigned cast keeps bytes of 128 and above, such as UTF-8, unchanged instead of
        // reading them as negative.
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    }
    if (text.size() > maxBytes)
        printable += "... (" + std::to_string(text.size()) + " bytes)";
    return printable;
}

// Small helpers: copies, clamped numbers and text made safe to print.
#include "base/Util.h"

#include <gtest/gtest.h>
#include <string>

TEST(Util, PrintableTextHidesControlBytesAndCutsLongText)
{
    struct Case {
        const char* name;
        std::string text;
        // SIZE_MAX means no cut. A longer text keeps maxBytes bytes and gains its full length, so
        // "abcdef" with 3 gives "abc... (6 bytes)", while "abc" with 3 stays whole.
        size_t maxBytes;
        // Each control byte, including 0x7f, becomes one "?". Bytes above 0x7f pass unchanged, so
        // UTF-8 stays intact.
        std::string printable;
    } cases[] = {
        {"plain", "Warehouse 7", SIZE_MAX, "Warehouse 7"},
        {"escape sequence", "\x1b[31mred\x1b[0m", SIZE_MAX, "?[31mred?[0m"},
        {"line ends and tab", "a\nb\rc\td", SIZE_MAX, "a?b?c?d"},
        {"delete and bell", "\x7f\a", SIZE_MAX, "??"},
        {"UTF-8 kept", "caf\xc3\xa9", SIZE_MAX, "caf\xc3\xa9"},
        {"cut", "abcdef", 3, "abc... (6 bytes)"},
        {"at the limit", "abc", 3, "abc"},
        {"empty", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintableText(c.text, c.maxBytes), c.printable);
    }
}

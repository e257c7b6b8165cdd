// Small helpers shared by every module.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A new[] copy of text, or null for null. The caller owns the copy and releases it with delete[].
char* DuplicateString(const char* text);

// A decimal number read the way atoi reads it (blanks, a sign, digits, stop at anything else; no
// digits give 0), clamped to the int range where atoi's overflow is undefined. Null reads as 0.
int ParseClampedInt(const char* text);

// text made safe to print on a terminal or in a one-line message: every control byte (below 32,
// and 127) becomes '?', so that no escape sequence reaches the terminal and no line end splits the
// line. A text longer than maxBytes is cut there, with its length added: "... (N bytes)".
std::string PrintableText(const std::string& text, size_t maxBytes = SIZE_MAX);

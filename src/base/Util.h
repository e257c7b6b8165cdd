// Small helpers shared by every module.
#pragma once

// A new[] copy of text, or null for null. The caller owns the copy and releases it with delete[].
char* DuplicateString(const char* text);

// A decimal number read the way atoi reads it (blanks, a sign, digits, stop at anything else; no
// digits give 0), clamped to the int range where atoi's overflow is undefined. Null reads as 0.
int ParseClampedInt(const char* text);

// Small helpers shared by every module.
#pragma once

// A new[] copy of text, or null for null. The caller owns the copy and releases it with delete[].
char* DuplicateString(const char* text);

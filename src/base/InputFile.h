// Opening a file that the program reads from outside: only a regular file, only up to a size cap,
// and never waiting on a FIFO or a device on the way.
#pragma once
#include <cstdio>
#include <string>

// Opens path for reading ("rb") when it is a regular file of at most maxBytes bytes. Otherwise
// null, with errno set and why holding a short reason for a message: the system's text for a
// file that cannot be opened ("No such file or directory", errno ENOENT), "not a regular file"
// (EINVAL), or "larger than N bytes" (EFBIG). A file that grows after the check is the reader's
// to bound: read at most maxBytes from the stream.
FILE* OpenInputFile(const char* path, long long maxBytes, std::string* why);

// Shared by the fuzz targets: a check that stops the run with a readable line, and a way to hand
// bytes to code that reads a file by its path without touching the disk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// A broken property is a finding: libFuzzer saves the input that caused the abort.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);          \
            abort();                                                                               \
        }                                                                                          \
    } while (0)

// A file in memory with a path that fopen accepts ("/proc/self/fd/N"); rewritten per input.
class MemoryFile {
public:
    MemoryFile() : m_nFd(memfd_create("haulix-fuzz", 0)) { FUZZ_CHECK(m_nFd >= 0); }
    ~MemoryFile() { close(m_nFd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Replaces the content with size bytes of data and returns the path to open.
    std::string Fill(const uint8_t* data, size_t size)
    {
        FUZZ_CHECK(ftruncate(m_nFd, 0) == 0);
        size_t done = 0;
        while (done < size) {
            ssize_t wrote = pwrite(m_nFd, data + done, size - done, static_cast<off_t>(done));
            FUZZ_CHECK(wrote > 0);
            done += static_cast<size_t>(wrote);
        }
        return "/proc/self/fd/" + std::to_string(m_nFd);
    }

private:
    int m_nFd;
};

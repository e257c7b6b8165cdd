// Opening a file that the program reads from outside.
#include "base/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE* OpenInputFile(const char* path, long long maxBytes, std::string* why)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, for ever.
    const int descriptor = path ? open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (descriptor < 0) {
        if (!path)
            errno = ENOENT;
        const int error = errno;
        if (why)
            *why = strerror(error);
        errno = error;
        return nullptr;
    }
    struct stat info;
    int error = 0;
    std::string reason;
    if (fstat(descriptor, &info) != 0) {
        error = errno;
        reason = strerror(error);
    } else if (!S_ISREG(info.st_mode)) {
        error = EINVAL;
        reason = "not a regular file";
    } else if (static_cast<long long>(info.st_size) > maxBytes) {
        error = EFBIG;
        reason = "larger than " + std::to_string(maxBytes) + " bytes";
    } else if (fcntl(descriptor, F_SETFL, 0) != 0) {  // back to blocking reads
        error = errno;
        reason = strerror(error);
    }
    FILE* file = error ? nullptr : fdopen(descriptor, "rb");
    if (!file) {
        if (!error) {
            error = errno;
            reason = strerror(error);
        }
        close(descriptor);
        if (why)
            *why = reason;
        errno = error;
        return nullptr;
    }
    return file;
}

// Replacing a file whole through a temporary file beside it.
#include "base/FileReplace.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// TemporaryOwner parses exactly this shape back, so the tag, the dash and the letter count must
// change together.
const char TEMPORARY_TAG[] = ".haulix-save-";
const size_t RANDOM_LETTERS = 6;  // mkstemp's XXXXXX

// A bare name lies in the working directory, and "/x" lies in "/", so the folder is never empty.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int descriptor, const std::string& content)
{
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t wrote = write(descriptor, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so a device that takes nothing cannot loop here
        // for ever.
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// The process id in a temporary file's name made for the file named name, or -1 when the name is
// not one of ours.
long TemporaryOwner(const std::string& entry, const std::string& name)
{
    const std::string prefix = name + TEMPORARY_TAG;
    if (entry.compare(0, prefix.size(), prefix) != 0)
        return -1;
    size_t at = prefix.size();
    long pid = 0;
    const size_t digits = at;
    // For name "a.txt", "a.txt.haulix-save-812-Qx7pLm" yields 812; at most ten digits are read.
    while (at < entry.size() && entry[at] >= '0' && entry[at] <= '9' && at - digits < 10)
        pid = pid * 10 + (entry[at++] - '0');
    // No digits, no dash after them, or a process id of zero or above 2147483647 means the name is
    // not one of ours.
    if (at == digits || at >= entry.size() || entry[at] != '-' || pid <= 0 || pid > 2147483647L)
        return -1;
    ++at;
    if (entry.size() - at != RANDOM_LETTERS)
        return -1;
    for (; at < entry.size(); ++at) {
        const char c = entry[at];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return -1;
    }
    return pid;
}

}  // namespace

std::string FollowLinks(const std::string& path)
{
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        char target[4096];
        const ssize_t length = readlink(current.c_str(), target, sizeof target);
        // readlink does not add a terminator; a length that fills the buffer may be cut, so it is
        // refused.
        if (length <= 0 || length >= (ssize_t)sizeof target)
            return std::string();
        std::string next(target, (size_t)length);
        const size_t slash = current.rfind('/');
        // A relative target is taken from the link's folder; a link named without a slash stays
        // relative to the working directory.
        if (next[0] != '/' && slash != std::string::npos)
            next = current.substr(0, slash + 1) + next;
        current = next;
    }
    return std::string();
}

bool ReplaceFile(const std::string& path, const std::string& content, mode_t newMode)
{
    const std::string target = FollowLinks(path);
    if (target.empty()) {
        errno = ELOOP;
        return false;
    }
    std::string temporary =
        target + TEMPORARY_TAG + std::to_string(static_cast<long>(getpid())) + "-XXXXXX";
    // The temporary lies in the target's folder, so rename replaces the target in one step;
    // mkostemp fills the X's in place.
    const int descriptor = mkostemp(&temporary[0], O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat old;
    // 07777 keeps the set-id and sticky bits too; newMode applies when the target cannot be
    // stat'ed, e.g. it does not exist yet.
    const mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : newMode;
    bool written =
        fchmod(descriptor, mode) == 0 && WriteAll(descriptor, content) && fsync(descriptor) == 0;
    // Saved before close and unlink, which may change errno; a close failure counts only when
    // nothing failed before it.
    int error = errno;
    if (close(descriptor) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    if (written)
        error = errno;
    unlink(temporary.c_str());
    errno = error;
    return false;
}

int RemoveStaleTemporaries(const std::string& path)
{
    const std::string target = FollowLinks(path);
    if (target.empty())
        return 0;
    const std::string folder = FolderOf(target), name = NameOf(target);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (dirent* entry = readdir(dir)) {
        const long pid = TemporaryOwner(entry->d_name, name);
        // A process that still runs may be writing it; one that has ended never renames it.
        if (pid <= 0 || !(kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            continue;
        const std::string file = folder + "/" + entry->d_name;
        struct stat info;
        if (lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && unlink(file.c_str()) == 0)
            ++removed;
    }
    closedir(dir);
    return removed;
}

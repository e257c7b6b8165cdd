// Finding the data root: the environment, the working directory, then the executable's place.
#include "base/DataRoot.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

// Set by the build: the data root of an installed copy, relative to the folder of the executable.
#ifndef HAULIX_INSTALLED_DATA_FROM_BIN
#define HAULIX_INSTALLED_DATA_FROM_BIN "../share/haulix"
#endif

namespace {

// The folder that marks a data root; "data" alone is too common a name to trust.
const char* const MARKER = "data/haulix";

std::string g_DataRoot;

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool HoldsData(const std::string& root) { return IsDirectory(root + "/" + MARKER); }

std::string Parent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ExecutablePath()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return "";
    return std::string(buffer, static_cast<size_t>(length));
}

}  // namespace

std::string FindDataRoot(const char* dataDirVariable, const std::string& exePath,
                         const std::string& installedFromBin)
{
    if (dataDirVariable && *dataDirVariable)
        return dataDirVariable;
    if (IsDirectory(MARKER))
        return "";
    if (exePath.empty() || exePath[0] != '/')
        return "";
    const std::string bin = Parent(exePath);
    for (const std::string& candidate : {bin + "/" + installedFromBin, Parent(bin)}) {
        if (candidate.empty() || !HoldsData(candidate))
            continue;
        // Canonical, so that a message names "/usr/share/haulix/..." and not "/usr/bin/../...".
        char* canonical = realpath(candidate.c_str(), nullptr);
        if (!canonical)
            continue;
        std::string root = canonical;
        free(canonical);
        return root;
    }
    return "";
}

void UseDataRoot()
{
    SetDataRoot(
        FindDataRoot(getenv("HAULIX_DATA_DIR"), ExecutablePath(), HAULIX_INSTALLED_DATA_FROM_BIN));
}

void SetDataRoot(const std::string& root) { g_DataRoot = root; }

std::string DataPath(const std::string& relative)
{
    if (g_DataRoot.empty())
        return relative;
    if (g_DataRoot.back() == '/')
        return g_DataRoot + relative;
    return g_DataRoot + "/" + relative;
}

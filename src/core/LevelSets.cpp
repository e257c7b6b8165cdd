// Level sets beyond the shipped one. No SDL here.
#include "core/LevelSets.h"

#include "base/InputFile.h"
#include "core/CommonLevels.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

bool ReadLevelFileText(const char* path, std::string* text, std::string* why)
{
    FILE* file = OpenInputFile(path, MAX_LEVEL_FILE_BYTES, why);
    if (!file)
        return false;
    text->clear();
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) {
        text->append(buffer, got);
        // Checked after each 64 KiB chunk, so reading stops at the first chunk that carries the
        // text past the limit, whatever the file's size was when it was opened.
        if (text->size() > static_cast<size_t>(MAX_LEVEL_FILE_BYTES)) {
            fclose(file);
            *why = "larger than " + std::to_string(MAX_LEVEL_FILE_BYTES) + " bytes";
            errno = EFBIG;
            return false;
        }
    }
    // errno is kept before fclose, which may change it; the cause goes into *why and errno then
    // reads EIO for the caller.
    const bool failed = ferror(file) != 0;
    const int error = errno;
    fclose(file);
    if (failed) {
        *why = strerror(error);
        errno = EIO;
    }
    return !failed;
}

namespace {

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HasLevelExtension(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    // A leading dot is not an extension: ".txt" gives false, "Set.TXT" gives true after
    // lowercasing.
    if (dot == std::string::npos || dot == 0)
        return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return extension == "txt" || extension == "xsb" || extension == "sok";
}

}  // namespace

CLevelList* ReadAnyLevelFile(const char* path, CLevelReadObserver* observer, std::string* title)
{
    if (title)
        title->clear();
    std::string text, why;
    if (!path)
        return nullptr;
    if (!ReadLevelFileText(path, &text, &why)) {
        // A file of another set is named by the player: whatever keeps it from being read, even
        // its absence, is said.
        if (observer)
            observer->OnFileRefused(path, why.c_str());
        return nullptr;
    }
    // The format is told by content; any text the game's own reader does not claim goes to the
    // common reader, which also fills *title.
    if (!IsGameLevelFormat(text))
        return ReadCommonLevels(text, observer, title);
    // An empty text never reaches fmemopen, so that call is not given a buffer of size zero.
    if (text.empty())
        return new CLevelList;
    // The stream reads the string's bytes in place; text outlives it because the stream is closed
    // before returning.
    FILE* stream = fmemopen(&text[0], text.size(), "r");
    if (!stream)
        return nullptr;
    CLevelList* list = ReadLevelStream(stream, observer, path);
    fclose(stream);
    return list;
}

std::string LevelSetRecordKey(const std::string& path)
{
    const std::string name = BaseName(path);
    std::string key = "Haulix1.00-Levels-";
    // Replacing bytes alone could make two names equal, as "a b" and "a_b"; only a name with a
    // replaced byte gets the "-%08x" hash suffix, so "a b.txt" becomes
    // "Haulix1.00-Levels-a_b.txt-" and eight hex digits, while "a_b.txt" has no suffix.
    bool changed = false;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (isalnum(u) || c == '.' || c == '-' || c == '_') {
            key += c;
        } else {
            key += '_';
            changed = true;
        }
    }
    if (changed) {
        uint32_t hash = 2166136261u;  // FNV-1a
        for (char c : name) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 16777619u;
        }
        char text[16];
        snprintf(text, sizeof text, "-%08x", hash);
        key += text;
    }
    return key;
}

std::vector<std::string> ListLevelFiles(const std::string& folder, CLevelReadObserver* observer)
{
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> refused;  // path, why
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return files;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The names readdir gives are never empty, so name[0] is a byte of the name; ".", ".." and
        // hidden files are skipped.
        if (name[0] == '.' || !HasLevelExtension(name))
            continue;
        // folder is not empty here, because opendir of "" fails and returns early, so back() is
        // safe.
        const std::string path = folder + (folder.back() == '/' ? "" : "/") + name;
        struct stat info;
        // stat follows links, so a link to a regular file is listed and a dangling one fails here.
        if (stat(path.c_str(), &info) != 0)
            refused.emplace_back(path, strerror(errno));  // a link that leads nowhere
        else if (S_ISDIR(info.st_mode))
            continue;
        else if (!S_ISREG(info.st_mode))
            refused.emplace_back(path, "not a regular file");
        else if (access(path.c_str(), R_OK) != 0)
            refused.emplace_back(path, strerror(errno));
        else
            files.push_back(path);
    }
    closedir(dir);
    // readdir gives no order; sorting full paths of one folder sorts by name, for the list and for
    // the reports alike.
    std::sort(files.begin(), files.end());
    std::sort(refused.begin(), refused.end());
    if (observer)
        for (const auto& file : refused)
            observer->OnFileRefused(file.first.c_str(), file.second.c_str());
    return files;
}

std::string UserLevelFolder()
{
    const char* data = getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored and HOME is used instead.
    if (data && data[0] == '/')
        return std::string(data) + "/haulix/levels";
    const char* home = getenv("HOME");
    if (home && home[0])
        return std::string(home) + "/.local/share/haulix/levels";
    return "";
}

bool MakeFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    // Each prefix ending before a "/" is made, then the whole path: "/a/b" makes "/a" then "/a/b".
    // Starting at 1 skips the empty prefix of a leading "/".
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/')
            continue;
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info;
    // mkdir reports EEXIST for a plain file too, so the result is checked to be a folder.
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

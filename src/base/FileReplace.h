// Replacing a file whole: the new text goes to a temporary file beside the old one, which is
// renamed over it once the text is on disk, so that a failed or interrupted write leaves the old
// file as it was. The settings store and the level tool write every file this way.
#pragma once
#include <string>
#include <sys/types.h>

// The file that path names: path itself, or where its chain of symbolic links ends (relative links
// taken from the folder of the link). Empty for a chain that loops or is too long.
std::string FollowLinks(const std::string& path);

// Writes content to a temporary file beside the file that path names (FollowLinks: a symbolic link
// stays, the file it points to is replaced), flushes it to disk and renames it over that file. The
// new file keeps the old one's permission bits, or has newMode when there was none. False, with
// errno telling why, when any step fails: the old file is then as it was and the temporary file is
// gone.
bool ReplaceFile(const std::string& path, const std::string& content, mode_t newMode);

// The temporary files are named "<file>.haulix-save-<process id>-XXXXXX". A process killed while
// it writes leaves one behind: this removes those beside the file that path names whose process
// has ended. Only regular files of exactly that pattern are touched, never another program's, nor
// one that a running process is still writing. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

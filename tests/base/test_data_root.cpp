// Finding the data root from the environment, the working directory and the executable's place.
#include "base/DataRoot.h"
#include "support/TestSupport.h"
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

std::string Canonical(const std::string& path)
{
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? buffer : path;
}

// Folders (each made with a data/haulix inside, or as a bare folder when it ends in "/"), the
// executable relative to the temporary folder, and the root expected ("" = working directory,
// "=..." = taken as it is, otherwise a folder in the temporary folder).
struct RootCase {
    const char* name;
    std::vector<std::string> roots;
    const char* variable;
    const char* exe;
    const char* expected;
};

TEST(DataRoot, FoundInTheEnvironmentTheWorkingDirectoryOrBesideTheExecutable)
{
    const RootCase cases[] = {
        {"variable wins over everything",
         {".", "usr/share/haulix"},
         "/elsewhere",
         "usr/bin/haulix",
         "=/elsewhere"},
        {"empty variable is unset", {"."}, "", "usr/bin/haulix", ""},
        {"working directory wins over the executable's place",
         {".", "usr/share/haulix"},
         nullptr,
         "usr/bin/haulix",
         ""},
        {"installed prefix", {"usr/share/haulix"}, nullptr, "usr/bin/haulix", "usr/share/haulix"},
        {"build folder in the repository", {"repo"}, nullptr, "repo/build/haulix", "repo"},
        {"installed prefix before the folder above bin",
         {"usr/share/haulix", "usr"},
         nullptr,
         "usr/bin/haulix",
         "usr/share/haulix"},
        {"a bare data folder does not count",
         {"data/", "usr/share/haulix/data/"},
         nullptr,
         "usr/bin/haulix",
         ""},
        {"nothing found", {}, nullptr, "usr/bin/haulix", ""},
        {"relative executable path is not trusted", {"usr/share/haulix"}, nullptr, nullptr, ""},
    };
    for (const RootCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const std::string& root : c.roots) {
            if (root.back() == '/')
                MakeDirs(dir.File(root));
            else
                MakeDirs(dir.File(root + "/data/haulix"));
        }
        const std::string exe = c.exe ? dir.File(c.exe) : std::string("usr/bin/haulix");
        MakeDirs(exe.substr(0, exe.rfind('/')));
        WriteFile(exe, "");
        std::string expected = c.expected;
        if (expected.empty() || expected[0] == '=')
            expected = expected.empty() ? "" : expected.substr(1);
        else
            expected = Canonical(dir.File(expected));
        EXPECT_EQ(FindDataRoot(c.variable, exe, "../share/haulix"), expected);
    }
}

TEST(DataRoot, PathsStayRelativeInTheWorkingDirectoryAndArePrefixedElsewhere)
{
    EXPECT_EQ(DataPath("data/cursor.bmp"), "data/cursor.bmp");  // no root set yet
    SetDataRoot("/usr/share/haulix");
    EXPECT_EQ(DataPath("data/cursor.bmp"), "/usr/share/haulix/data/cursor.bmp");
    SetDataRoot("/opt/h/");
    EXPECT_EQ(DataPath("data/font.bmp"), "/opt/h/data/font.bmp");
    SetDataRoot("");
    EXPECT_EQ(DataPath("data/font.bmp"), "data/font.bmp");
}

}  // namespace

// Where the game's data lies. Every data file is named by a path relative to a root folder
// ("data/cursor.bmp", "data/haulix/levels/default.txt"); the root is found once at start-up, so
// the game runs from the repository, from an installed prefix or from HAULIX_DATA_DIR, whatever
// its working directory.
#pragma once
#include <string>

// The root folder, in this order:
//   1. dataDirVariable (the value of HAULIX_DATA_DIR), when set and not empty, taken as it is;
//   2. the working directory, when it holds "data/haulix": the repository, or a copy of the data;
//   3. beside the executable (exePath, absolute): "<bin>/<installedFromBin>" (an installed
//      prefix, e.g. "../share/haulix"), then the folder above the executable's (a build folder
//      in the repository), each when it holds "data/haulix".
// "" stands for the working directory, also when nothing is found: the paths then stay as they
// are, and a missing file is reported under its relative name.
std::string FindDataRoot(const char* dataDirVariable, const std::string& exePath,
                         const std::string& installedFromBin);

// Finds the root for this process (HAULIX_DATA_DIR, /proc/self/exe and the install layout
// this program was built for) and makes it the root of DataPath.
void UseDataRoot();
// Sets the root of DataPath; "" is the working directory, the root until one is set.
void SetDataRoot(const std::string& root);
// relative ("data/...") inside the root: unchanged when the root is the working directory.
std::string DataPath(const std::string& relative);

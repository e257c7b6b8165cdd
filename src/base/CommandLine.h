// The program's arguments (after its name), kept by the entry point for the parts that read them
// later: the game opens the level files named there.
#pragma once
#include <string>
#include <vector>

void SetCommandLine(int argc, char** argv);
const std::vector<std::string>& GetCommandLineArguments();

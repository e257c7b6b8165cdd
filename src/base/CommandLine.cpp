// The program's arguments.
#include "base/CommandLine.h"

namespace {

std::vector<std::string>& Arguments()
{
    static std::vector<std::string> arguments;
    return arguments;
}

}  // namespace

void SetCommandLine(int argc, char** argv)
{
    Arguments().clear();
    // Starts at 1 to skip the program's name; a null argv leaves the list empty and a null entry
    // is skipped.
    for (int i = 1; i < argc && argv; ++i)
        if (argv[i])
            Arguments().push_back(argv[i]);
}

const std::vector<std::string>& GetCommandLineArguments() { return Arguments(); }

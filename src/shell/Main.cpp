// The program's entry point. Its arguments are level files for the game to open, or --help or
// --version, answered before anything starts.
#include "base/CommandLine.h"
#include "shell/App.h"
#include "shell/Usage.h"

#include <cstdio>

int main(int argc, char** argv)
{
    int status = 0;
    if (AnswerInfoOption(argc, argv, stdout, &status))
        return status;
    SetCommandLine(argc, argv);
    return RunApp();
}

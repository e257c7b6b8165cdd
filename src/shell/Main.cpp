// The program's entry point. Its arguments are level files for the game to open.
#include "base/CommandLine.h"
#include "shell/App.h"

int main(int argc, char** argv)
{
    SetCommandLine(argc, argv);
    return RunApp();
}

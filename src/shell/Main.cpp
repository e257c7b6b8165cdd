// The program's entry point. The command line is ignored.
#include "shell/App.h"

int main(int, char**) { return RunApp(); }

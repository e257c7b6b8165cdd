// haulix-levels: check, import, solve and replay level files with the game's own reader and
// rules. The commands write their reports to out and their complaints to err.
#pragma once
#include <cstdio>

// Exit statuses.
const int TOOL_OK = 0;       // every level kept, solved, written as asked
const int TOOL_PROBLEM = 1;  // a level left out, unsolved, refused; nothing written
const int TOOL_USAGE = 2;    // bad arguments, or a file that cannot be read or written

// argv[0] is the program's name, argv[1] the command.
int RunLevelTool(int argc, char** argv, FILE* out, FILE* err);

// The game's informational options: --help and --version answer and end the program before
// anything else starts (no SDL, no settings, no log).
#pragma once
#include <cstdio>

// When an argument (after the program's name) is "--help", "-h" or "--version", writes the usage or
// the version to out, sets *status to 0 and returns true; otherwise returns false and the
// arguments are level files for the game.
bool AnswerInfoOption(int argc, char** argv, FILE* out, int* status);

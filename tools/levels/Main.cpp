// haulix-levels: the level tool's entry point.
#include "LevelTool.h"

int main(int argc, char** argv) { return RunLevelTool(argc, argv, stdout, stderr); }

// haulix-levels solutions: the player's solutions of a level file, out of the progress store
// (store/ProgressStore.h) into a solutions file and back. A level is found in the store by its
// board, whatever the file is called; a solution goes in only when the game's rules play it to
// the level's end. No SDL here.
//
//   haulix-levels solutions export [--store STORE] [--pushes] FILE
//       writes, for each level of FILE solved in the store, its best solution by moves (by pushes
//       with --pushes) as a line "<index from 0> <moves> <pushes> <LURD>", the solutions file
//       format of docs/LEVELS.md, on standard output
//   haulix-levels solutions import [--store STORE] FILE LURDFILE
//       plays each line of LURDFILE on its level of FILE and stores the solutions that solve it
//
// STORE is the progress store's file, by default the game's (CProgressStore::DefaultPath).
#pragma once
#include <cstdio>

// argv[0] is "solutions", argv[1] the subcommand. The exit statuses of LevelTool.h: 0 all done;
// 1 a solution refused or a store that cannot be written; 2 bad arguments or a file that cannot
// be read.
int RunSolutions(int argc, char** argv, FILE* out, FILE* err);

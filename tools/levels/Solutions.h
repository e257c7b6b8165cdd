// haulix-levels solutions: the player's solutions, out of the progress store
// (store/ProgressStore.h) into a level collection in the common format and back. A level is found
// in the store by its board (store/LevelKey.h), whatever its file, title or format; a solution
// goes in only when the game's rules play it to the level's end. No SDL here.
//
//   haulix-levels solutions export [--store STORE] [--pushes] [-o OUTPUT] FILE
//       writes the levels of FILE as a collection in the common format (core/CommonLevels.h):
//       a "Title:" line with the set's name, then each level's board and "Title:" line, and after
//       each level solved in the store a "Solution" section with its best solution there: fewest
//       moves, then pushes (with --pushes, fewest pushes, then moves)
//   haulix-levels solutions import [--store STORE] FILE [LURDFILE]
//       plays each "Solution" section of FILE, a collection in the common format, on its level;
//       or each line of LURDFILE, a solutions file (docs/LEVELS.md), on its level of FILE; and
//       stores those that solve it. Every other is refused with "FILE:LINE: refused: why" on err.
//
// STORE is the progress store's file, by default the game's (CProgressStore::DefaultPath).
#pragma once
#include <cstdio>

// argv[0] is "solutions", argv[1] the subcommand. The exit statuses of LevelTool.h: 0 all done;
// 1 a level that cannot be written, a solution refused, none found, or a store that cannot be
// written; 2 bad arguments or a file that cannot be read or written.
int RunSolutions(int argc, char** argv, FILE* out, FILE* err);

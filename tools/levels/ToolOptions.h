// The level tool's commands and options: one table from which its usage text is printed, and to
// which its manual page (packaging/haulix-levels.1) and docs/LEVELS.md are held by a unit test.
#pragma once
#include <cstdint>

// Default budgets per level. check --solve runs inside the project's checks: its budget is in
// positions, so that it gives the same answer on a loaded machine.
const uint64_t CHECK_POSITIONS = 1000000;
const double SOLVE_SECONDS = 60.0;  // processor time, for solve
const double DEFAULT_MEGABYTES = 1024.0;

struct ToolCommand {
    const char* m_pName;
    const char* m_pSynopsis;  // what follows the name on a usage line
};

const ToolCommand TOOL_COMMANDS[] = {
    {"check", "[--solve [BUDGETS] [--optimal | --fast] [--jobs JOBS] [--solutions LURDFILE]] FILE"},
    {"import", "[-o OUTPUT | --append LEVELFILE] FILE..."},
    {"solve", "[BUDGETS] [--optimal | --fast] [--jobs JOBS] [--append-lurd LURDFILE] FILE [N]"},
    {"replay", "FILE N LURD"},
    {"solutions export", "[--store STORE] [--pushes] [-o OUTPUT] FILE"},
    {"solutions import", "[--store STORE] FILE [LURDFILE]"},
};

struct ToolOption {
    const char* m_pName;      // as typed
    const char* m_pAlias;     // another name for it; null when none
    const char* m_pValue;     // the value that follows it; null for an option without one
    const char* m_pCommands;  // the commands that take it, parted by ", "
    const char* m_pHelp;      // what it does, one line
};

// The budgets (--time, --positions, --memory) are BUDGETS in the synopses; "0" is no limit.
const ToolOption TOOL_OPTIONS[] = {
    {"--solve", nullptr, nullptr, "check", "solve every kept level too, within the budgets"},
    {"--solutions", nullptr, "LURDFILE", "check",
     "with --solve: play each level's recorded solution and confirm it move-optimal"},
    {"--time", nullptr, "CPU-SECONDS", "check, solve",
     "processor time per level (0: no limit); by default none for check, 60 for solve"},
    {"--positions", nullptr, "COUNT", "check, solve",
     "positions stored per level (0: no limit); by default 1000000 for check, none for solve"},
    {"--memory", nullptr, "MB", "check, solve",
     "memory per level, held by each job at once (0: no limit); by default 1024"},
    {"--jobs", nullptr, "JOBS", "check, solve",
     "levels solved side by side, each within its own budgets; by default one per processor"},
    {"--optimal", nullptr, nullptr, "check, solve", "the move-optimal search alone"},
    {"--fast", nullptr, nullptr, "check, solve", "the fast search alone: any solution, no proof"},
    {"--append-lurd", nullptr, "LURDFILE", "solve",
     "add a line to LURDFILE for each level solved (the file is replaced whole)"},
    {"-o", "--output", "OUTPUT", "import, solutions export",
     "write to OUTPUT, replaced whole, instead of standard output"},
    {"--append", nullptr, "LEVELFILE", "import",
     "add the levels to LEVELFILE, numbered on from its last (the file is replaced whole)"},
    {"--store", nullptr, "STORE", "solutions export, solutions import",
     "the progress store's file; by default the game's, $XDG_DATA_HOME/haulix/progress.db"},
    {"--pushes", nullptr, nullptr, "solutions export",
     "each level's best solution by pushes (then moves), not by moves (then pushes)"},
};

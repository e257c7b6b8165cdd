// The game's --help and --version.
#include "shell/Usage.h"
#include "haulix/KeyTable.h"

#include <cstdio>
#include <cstring>

// Set by the build from the project's version.
#ifndef HAULIX_VERSION
#define HAULIX_VERSION "unknown"
#endif

namespace {

// The text printed under --help; the key list from KEY_TABLE is printed after it.
const char USAGE[] =
    "usage: haulix [FILE...]\n"
    "Plays the shipped levels, the level files of ~/.local/share/haulix/levels and the FILEs\n"
    "named (the game's own format or the common .xsb/.sok format), starting with the first\n"
    "FILE that holds a level.\n"
    "  --help, -h  print this text and exit\n"
    "  --version   print the version and exit\n";

}  // namespace

bool AnswerInfoOption(int argc, char** argv, FILE* out, int* status)
{
    // Arguments are read in order, and the first info option decides the answer: with "--version
    // --help" only the version is printed. Other arguments are skipped, and a null argv entry ends
    // the scan.
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        const char* arg = argv[i];
        if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) {
            fputs(USAGE, out);
            fputs("keys:\n", out);
            for (const KeyTableRow& row : KEY_TABLE)
                fprintf(out, "  %-22s %s\n", row.m_pKey, row.m_pAction);
        } else if (strcmp(arg, "--version") == 0) {
            fprintf(out, "haulix %s\n", HAULIX_VERSION);
        } else {
            continue;
        }
        *status = fflush(out) == 0 && !ferror(out) ? 0 : 1;
        // *status has just been set to 1 rather than 0 when out could not be flushed or had a
        // write error, so a failed print gives a failing exit status.
        return true;
    }
    // No info option was found, so the caller treats the arguments as level files.
    return false;
}

// The shared parts of haulix-levels' commands (ToolCommon.h).
#include "ToolCommon.h"

#include "LevelTool.h"
#include "ToolOptions.h"
#include "base/FileReplace.h"
#include "base/InputFile.h"
#include "base/Util.h"
#include "core/GameSession.h"
#include "core/Level.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

std::string UsageText()
{
    std::string text;
    // Only the first command line gets "usage: "; each later one gets seven blanks, the width of
    // that prefix, so every "haulix-levels" lines up under the first.
    for (const ToolCommand& command : TOOL_COMMANDS)
        text += std::string(text.empty() ? "usage: " : "       ") + "haulix-levels " +
                command.m_pName + " " + command.m_pSynopsis + "\n";
    text += "       haulix-levels --help\n"
            "BUDGETS, per level: --time CPU-SECONDS  --positions COUNT  --memory MB\n"
            "options:\n";
    for (const ToolOption& option : TOOL_OPTIONS) {
        std::string name = option.m_pName;
        if (option.m_pAlias)
            name += std::string(", ") + option.m_pAlias;
        if (option.m_pValue)
            name += std::string(" ") + option.m_pValue;
        // Pads the header to 24 characters and keeps at least two blanks before the commands: "-o,
        // --output OUTPUT" (19 characters) gets five blanks, a 23-character header gets two.
        name.resize(std::max<size_t>(name.size() + 2, 24), ' ');
        text += "  " + name + "(" + option.m_pCommands + ")\n      " + option.m_pHelp + "\n";
    }
    return text +
           "N is a level's number as the game shows it, from 1. LURD: l u r d a move, L U R D "
           "a push.\n";
}

// Cut at QUOTE_BYTES, the most of a line a note quotes, while Name keeps a path whole.
std::string Printable(const std::string& text) { return PrintableText(text, QUOTE_BYTES); }

// A null path prints as nothing.
std::string Name(const char* path) { return PrintableText(path ? path : ""); }

int Usage(FILE* err, const char* complaint)
{
    if (complaint)
        fprintf(err, "haulix-levels: %s\n", complaint);
    fputs(UsageText().c_str(), err);
    // The same status whatever the complaint, so every bad argument ends the tool alike.
    return TOOL_USAGE;
}

bool ReadWholeFile(const char* path, std::string* data, FILE* err)
{
    std::string why;
    // OpenInputFile applies the cap and fills why when it refuses, such as for a folder, which is
    // not a regular file.
    FILE* file = OpenInputFile(path, MAX_LEVEL_FILE_BYTES, &why);
    if (!file) {
        fprintf(err, "haulix-levels: cannot open %s: %s\n", Name(path).c_str(), why.c_str());
        return false;
    }
    char buffer[65536];
    size_t got;
    // Cleared first, so the result holds this file alone.
    data->clear();
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0) {
        data->append(buffer, got);
        // Checked after each chunk, so reading stops at most one buffer past the cap: a file of
        // exactly MAX_LEVEL_FILE_BYTES passes, one byte more is refused.
        if (data->size() > size_t(MAX_LEVEL_FILE_BYTES)) {
            fclose(file);
            fprintf(err, "haulix-levels: cannot read %s: larger than %lld bytes\n",
                    Name(path).c_str(), MAX_LEVEL_FILE_BYTES);
            return false;
        }
    }
    const bool failed = ferror(file) != 0;
    // errno is kept before fclose, which may overwrite it.
    const int error = errno;
    fclose(file);
    if (failed) {
        fprintf(err, "haulix-levels: cannot read %s: %s\n", Name(path).c_str(), strerror(error));
        return false;
    }
    return true;
}

bool IsOneOfInputs(const char* path, const std::vector<const char*>& inputs, FILE* err)
{
    struct stat target;
    // A path that does not exist yet cannot be an input, so a new output file passes.
    if (stat(path, &target) != 0)
        return false;
    for (const char* input : inputs) {
        struct stat info;
        // stat follows symbolic links, so a link to an input matches it as a hard link does; an
        // input that cannot be stat'ed is skipped.
        if (stat(input, &info) == 0 && info.st_dev == target.st_dev &&
            info.st_ino == target.st_ino) {
            fprintf(err, "haulix-levels: %s is also read as %s: write to another file\n",
                    Name(path).c_str(), Name(input).c_str());
            return true;
        }
    }
    return false;
}

bool WriteWholeFile(const char* path, const std::string& text, FILE* err)
{
    // The mask can only be read by setting it, so it is set to zero and put back at once; a mask
    // of 022 gives the new file 0644.
    const mode_t mask = umask(0);
    umask(mask);
    if (ReplaceFile(path, text, 0666 & ~mask))
        return true;
    fprintf(err, "haulix-levels: cannot write %s: %s (the file is left as it was)\n",
            Name(path).c_str(), strerror(errno));
    return false;
}

bool OutputWritten(FILE* out, FILE* err)
{
    // fflush sends what is still buffered, and ferror also catches an earlier write whose error
    // flag is still set.
    if (fflush(out) == 0 && !ferror(out))
        return true;
    const int error = errno;
    fprintf(err, "haulix-levels: cannot write the output: %s\n", strerror(error));
    return false;
}

bool WriteOutput(FILE* out, const std::string& text, FILE* err)
{
    // A short write sets the stream's error flag, which OutputWritten then reports.
    fwrite(text.data(), 1, text.size(), out);
    return OutputWritten(out, err);
}

const char* Plural(int n, const char* one, const char* many) { return n == 1 ? one : many; }

std::string FailedStepText(const ReplayReport& report)
{
    // Step 0 means every step was legal.
    if (!report.m_nFailedStep)
        return std::string();
    std::string text = "step " + std::to_string(report.m_nFailedStep) + " '" +
                       Printable(std::string(1, report.m_nFailedLetter)) + "' ";
    if (!report.m_bWrongCase)
        return text + "is refused";
    // Lowercase letters are moves, so a lowercase letter here pushed a crate and an uppercase one
    // pushed nothing: "step 1 'l' pushes a crate but is written as a move".
    return text + (report.m_nFailedLetter >= 'a' ? "pushes a crate but is written as a move"
                                                 : "is written as a push but pushes nothing");
}

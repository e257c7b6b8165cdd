// What the commands of haulix-levels share: their usage, names and texts made safe to print, and
// the files they read and write (outside files within the game's cap; written files replaced whole,
// never one of the files read). No SDL here.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

struct ReplayReport;

// The most of a line that a note quotes.
const size_t QUOTE_BYTES = 80;

// The usage, from the tables of ToolOptions.h.
std::string UsageText();
// Says complaint (when not null) and the usage on err; the exit status of bad arguments.
int Usage(FILE* err, const char* complaint);

// Text made safe to print (base/Util.h), a long text cut with a count.
std::string Printable(const std::string& text);
// A file name made safe to print, whole.
std::string Name(const char* path);

const char* Plural(int n, const char* one, const char* many);

// Reads a whole file: a regular file within the game's cap on level files. False, with a message
// on err, when it cannot be opened, read or is refused.
bool ReadWholeFile(const char* path, std::string* data, FILE* err);

// True, with a complaint on err, when path names a file that is also one of inputs: the same file
// by device and inode, whatever the names (a link, another spelling of the path). Writing it would
// replace what is still being read.
bool IsOneOfInputs(const char* path, const std::vector<const char*>& inputs, FILE* err);

// Replaces the file at path with text, whole or not at all (base/FileReplace.h); a new file gets
// the usual permissions. False, with a complaint on err, when it cannot: the old file is as it was.
bool WriteWholeFile(const char* path, const std::string& text, FILE* err);

// True when everything written to out so far reached it; otherwise false, with a complaint on err
// (a full disk, a closed pipe, /dev/full): a report that did not arrive is a failure.
bool OutputWritten(FILE* out, FILE* err);
bool WriteOutput(FILE* out, const std::string& text, FILE* err);

// The step at which a replay stopped, for a report: "step 3 'R' is refused" or the step whose
// letter's case says push where the keeper walks, or back. Empty when the replay played through.
std::string FailedStepText(const ReplayReport& report);

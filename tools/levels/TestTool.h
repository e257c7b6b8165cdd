// The level tool run in the tests' own process through RunLevelTool, its report and complaints
// read back.
#pragma once
#include "LevelTool.h"

#include <cstdio>
#include <string>
#include <vector>

struct ToolRun {
    int m_nStatus = -1;
    std::string m_Out;
    std::string m_Err;
};

inline std::string ReadBack(FILE* file)
{
    std::string text;
    fflush(file);
    rewind(file);
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, got);
    fclose(file);
    return text;
}

// The tool with its report on output (a temporary file when null, read back into m_Out).
inline ToolRun RunTool(std::vector<std::string> args, FILE* output = nullptr)
{
    args.insert(args.begin(), "haulix-levels");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    FILE* out = output ? output : tmpfile();
    FILE* err = tmpfile();
    ToolRun run;
    run.m_nStatus = RunLevelTool(int(args.size()), argv.data(), out, err);
    if (!output)
        run.m_Out = ReadBack(out);
    run.m_Err = ReadBack(err);
    return run;
}

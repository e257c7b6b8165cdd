// The settings store and its key=value file.
#include "base/Settings.h"
#include "base/Util.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

CSettings g_Settings;

CSettings::~CSettings() { Clear(); }

// Reads one line of any length, newline included, into line. False at the end of the file before
// a newline: a last line without its newline is not a line.
static bool ReadLine(FILE* file, std::string& line)
{
    line.clear();
    char chunk[2048];
    while (fgets(chunk, sizeof chunk, file)) {
        line.append(chunk);
        if (!line.empty() && line.back() == '\n')
            return true;
        if (feof(file))
            return false;
    }
    return false;
}

bool CSettings::Load(const char* path)
{
    FILE* file = fopen(path, "r");
    if (!file)
        return false;
    std::string line;
    while (ReadLine(file, line)) {
        line.pop_back();  // the newline; a carriage return before it stays in the value
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        m_Entries.emplace_back(DuplicateString(key.c_str()), DuplicateString(value.c_str()));
    }
    fclose(file);
    return true;
}

bool CSettings::Save(const char* path)
{
    // Write a complete new file beside the old one and rename it over: a failed or interrupted
    // save leaves the old settings as they were.
    std::string temporary = std::string(path) + ".XXXXXX";
    int descriptor = mkstemp(&temporary[0]);
    if (descriptor < 0)
        return false;
    FILE* file = fdopen(descriptor, "w");
    if (!file) {
        close(descriptor);
        unlink(temporary.c_str());
        return false;
    }
    bool written = true;
    for (const auto& entry : m_Entries)
        if (fprintf(file, "%s=%s\n", entry.first, entry.second) < 0)
            written = false;
    if (fflush(file) != 0 || fsync(fileno(file)) != 0)
        written = false;
    if (fclose(file) != 0)
        written = false;
    if (!written || rename(temporary.c_str(), path) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

const char* CSettings::GetString(const char* key) const
{
    for (const auto& entry : m_Entries)
        if (strcmp(entry.first, key) == 0)
            return entry.second;
    return nullptr;
}

void CSettings::SetString(const char* key, const char* value)
{
    for (auto& entry : m_Entries) {
        if (strcmp(entry.first, key) == 0) {
            char* copy = DuplicateString(value);  // value may be the old text itself
            delete[] entry.second;
            entry.second = copy;
            return;
        }
    }
    m_Entries.emplace_back(DuplicateString(key), DuplicateString(value));
}

void CSettings::SetDefault(const char* key, const char* value)
{
    if (!GetString(key))
        SetString(key, value);
}

void CSettings::SetDefaultBool(const char* key, bool value) { SetDefault(key, value ? "1" : "0"); }

bool CSettings::GetBool(const char* key, bool defaultValue) const
{
    const char* value = GetString(key);
    if (!value || !*value)
        return defaultValue;
    return !strchr("0fFnN", *value);
}

void CSettings::SetBool(const char* key, bool value) { SetInt(key, value ? 1 : 0); }

int CSettings::GetInt(const char* key, int defaultValue) const
{
    const char* value = GetString(key);
    if (!value || !*value)
        return defaultValue;
    return ParseClampedInt(value);
}

void CSettings::SetInt(const char* key, int value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    SetString(key, text);
}

float CSettings::GetFloat(const char* key, float defaultValue) const
{
    const char* value = GetString(key);
    if (!value || !*value)
        return defaultValue;
    return (float)atof(value);
}

void CSettings::SetFloat(const char* key, float value)
{
    char text[512];  // "%f" of the largest float has 46 digits before the point
    snprintf(text, sizeof text, "%f", (double)value);
    SetString(key, text);
}

void CSettings::Clear()
{
    for (auto& entry : m_Entries) {
        delete[] entry.first;
        delete[] entry.second;
    }
    m_Entries.clear();
}

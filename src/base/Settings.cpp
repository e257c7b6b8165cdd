// The settings store and its key=value file.
#include "base/Settings.h"
#include "base/FileReplace.h"
#include "base/InputFile.h"
#include "base/Util.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

CSettings g_Settings;

CSettings::~CSettings() { Clear(); }

namespace {

enum ELineRead { LINE_READ, LINE_END_OF_FILE, LINE_TOO_LONG, LINE_TOO_MANY, LINE_FILE_GREW };

// Reads one line, its line feed removed and every byte kept (a zero byte too), within the file's
// byte budget. LINE_END_OF_FILE at the end before a line feed: a last line without its line feed
// is not a line. LINE_FILE_GREW when the file holds more than the budget (it grew after the size
// check).
ELineRead ReadLine(FILE* file, std::string* line, long long* budget)
{
    line->clear();
    for (;;) {
        const int c = getc_unlocked(file);
        if (c == EOF)
            return LINE_END_OF_FILE;
        if (--*budget < 0)
            return LINE_FILE_GREW;
        if (c == '\n')
            return LINE_READ;
        if (line->size() >= MAX_SETTINGS_LINE_BYTES)
            return LINE_TOO_LONG;
        line->push_back(static_cast<char>(c));
    }
}

void Release(std::vector<std::pair<char*, char*>>* entries)
{
    for (auto& entry : *entries) {
        delete[] entry.first;
        delete[] entry.second;
    }
    entries->clear();
}

}  // namespace

bool CSettings::Load(const char* path)
{
    m_bFileUnread = false;
    m_LoadProblem.clear();
    FILE* file = OpenInputFile(path, MAX_SETTINGS_FILE_BYTES, &m_LoadProblem);
    if (!file) {
        // No file is a first run; any other refusal leaves a file that may hold the player's
        // record.
        m_bFileUnread = errno != ENOENT && errno != ENOTDIR;
        return false;
    }
    std::vector<std::pair<char*, char*>> loaded;
    std::string line;
    long long budget = MAX_SETTINGS_FILE_BYTES;
    ELineRead read;
    flockfile(file);
    while ((read = ReadLine(file, &line, &budget)) == LINE_READ) {
        // The C strings of the store end at a zero byte: the rest of this line is dropped.
        line.resize(strlen(line.c_str()));  // a carriage return before the line feed stays
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        if (loaded.size() == MAX_SETTINGS_PAIRS) {
            read = LINE_TOO_MANY;
            break;
        }
        line[equals] = '\0';
        loaded.emplace_back(DuplicateString(line.c_str()),
                            DuplicateString(line.c_str() + equals + 1));
    }
    const bool failed = ferror(file) != 0;
    funlockfile(file);
    fclose(file);
    if (failed)
        m_LoadProblem = "a read error";
    else if (read == LINE_TOO_LONG)
        m_LoadProblem = "a line longer than " + std::to_string(MAX_SETTINGS_LINE_BYTES) + " bytes";
    else if (read == LINE_FILE_GREW)
        m_LoadProblem = "larger than " + std::to_string(MAX_SETTINGS_FILE_BYTES) + " bytes";
    else if (read == LINE_TOO_MANY)
        m_LoadProblem = "more than " + std::to_string(MAX_SETTINGS_PAIRS) + " settings";
    if (!m_LoadProblem.empty()) {
        Release(&loaded);
        m_bFileUnread = true;
        return false;
    }
    m_Entries.insert(m_Entries.end(), loaded.begin(), loaded.end());
    return true;
}

bool CSettings::Save(const char* path)
{
    // A failed or interrupted save leaves the old settings as they were (base/FileReplace.h); a
    // first file is private to its owner.
    std::string text;
    for (const auto& entry : m_Entries) {
        text += entry.first;
        text += '=';
        text += entry.second;
        text += '\n';
    }
    return ReplaceFile(path ? path : "", text, 0600);
}

void CSettings::SetPath(const char* path) { m_Path = path ? path : ""; }

bool CSettings::SaveNow() { return !m_Path.empty() && !m_bFileUnread && Save(m_Path.c_str()); }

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

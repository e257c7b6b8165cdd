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

// What Load makes of the line "key=value\n" that Save writes for a pair: its bytes, the lines it
// reads as pairs (those with a "="; a value may hold line ends, and so lines of its own) and how
// many of its lines are longer than Load takes.
CSettings::WrittenText Written(const char* key, const char* value)
{
    CSettings::WrittenText text;
    size_t length = 0;
    bool equals = false;
    auto endLine = [&] {
        text.m_nLongLines += length > MAX_SETTINGS_LINE_BYTES ? 1 : 0;
        text.m_nPairs += equals ? 1 : 0;
        length = 0;
        equals = false;
    };
    for (const char* part : {key, "=", value}) {
        for (const char* c = part; *c; ++c, ++text.m_nBytes) {
            if (*c == '\n') {
                endLine();
            } else {
                ++length;
                equals = equals || *c == '=';
            }
        }
    }
    ++text.m_nBytes;
    endLine();
    return text;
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
    for (const auto& entry : loaded)
        m_Written.Add(Written(entry.first, entry.second), 1);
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

void CSettings::WrittenText::Add(const WrittenText& other, int sign)
{
    m_nBytes += sign * other.m_nBytes;
    m_nPairs += sign * other.m_nPairs;
    m_nLongLines += sign * other.m_nLongLines;
}

bool CSettings::WrittenText::Readable() const
{
    return m_nLongLines == 0 && m_nPairs <= MAX_SETTINGS_PAIRS &&
           m_nBytes <= static_cast<size_t>(MAX_SETTINGS_FILE_BYTES);
}

bool CSettings::Fits(const char* key, const char* value) const
{
    if (!key || !value)
        return false;
    WrittenText text = m_Written;
    if (const char* old = GetString(key))
        text.Add(Written(key, old), -1);
    text.Add(Written(key, value), 1);
    return text.Readable();
}

bool CSettings::SetString(const char* key, const char* value)
{
    if (!Fits(key, value))
        return false;
    m_Written.Add(Written(key, value), 1);
    for (auto& entry : m_Entries) {
        if (strcmp(entry.first, key) == 0) {
            m_Written.Add(Written(key, entry.second), -1);
            char* copy = DuplicateString(value);  // value may be the old text itself
            delete[] entry.second;
            entry.second = copy;
            return true;
        }
    }
    m_Entries.emplace_back(DuplicateString(key), DuplicateString(value));
    return true;
}

bool CSettings::SetDefault(const char* key, const char* value)
{
    return GetString(key) || SetString(key, value);
}

bool CSettings::SetDefaultBool(const char* key, bool value)
{
    return SetDefault(key, value ? "1" : "0");
}

bool CSettings::GetBool(const char* key, bool defaultValue) const
{
    const char* value = GetString(key);
    if (!value || !*value)
        return defaultValue;
    return !strchr("0fFnN", *value);
}

bool CSettings::SetBool(const char* key, bool value) { return SetInt(key, value ? 1 : 0); }

int CSettings::GetInt(const char* key, int defaultValue) const
{
    const char* value = GetString(key);
    if (!value || !*value)
        return defaultValue;
    return ParseClampedInt(value);
}

bool CSettings::SetInt(const char* key, int value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return SetString(key, text);
}

float CSettings::GetFloat(const char* key, float defaultValue) const
{
    const char* value = GetString(key);
    if (!value || !*value)
        return defaultValue;
    return (float)atof(value);
}

bool CSettings::SetFloat(const char* key, float value)
{
    char text[512];  // "%f" of the largest float has 46 digits before the point
    snprintf(text, sizeof text, "%f", (double)value);
    return SetString(key, text);
}

void CSettings::Clear()
{
    Release(&m_Entries);
    m_Written = WrittenText();
}

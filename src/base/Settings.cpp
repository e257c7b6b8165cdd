// The settings store and its key=value file.
#include "base/Settings.h"
#include "base/FileReplace.h"
#include "base/InputFile.h"
#include "base/Util.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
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

enum EFileRead { FILE_READ, FILE_MISSING, FILE_REFUSED };

// The pairs of the settings file at path, one per key=value line, in file order (owned new[]
// copies, for the caller to release). FILE_MISSING when there is no file; FILE_REFUSED, with
// *problem saying why and no pairs, when the file is there but not read whole.
EFileRead ReadPairs(const char* path, std::vector<std::pair<char*, char*>>* pairs,
                    std::string* problem)
{
    problem->clear();
    FILE* file = OpenInputFile(path, MAX_SETTINGS_FILE_BYTES, problem);
    if (!file)
        return errno == ENOENT || errno == ENOTDIR ? FILE_MISSING : FILE_REFUSED;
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
        if (pairs->size() == MAX_SETTINGS_PAIRS) {
            read = LINE_TOO_MANY;
            break;
        }
        line[equals] = '\0';
        pairs->emplace_back(DuplicateString(line.c_str()),
                            DuplicateString(line.c_str() + equals + 1));
    }
    const bool failed = ferror(file) != 0;
    funlockfile(file);
    fclose(file);
    if (failed)
        *problem = "a read error";
    else if (read == LINE_TOO_LONG)
        *problem = "a line longer than " + std::to_string(MAX_SETTINGS_LINE_BYTES) + " bytes";
    else if (read == LINE_FILE_GREW)
        *problem = "larger than " + std::to_string(MAX_SETTINGS_FILE_BYTES) + " bytes";
    else if (read == LINE_TOO_MANY)
        *problem = "more than " + std::to_string(MAX_SETTINGS_PAIRS) + " settings";
    if (problem->empty())
        return FILE_READ;
    Release(pairs);
    return FILE_REFUSED;
}

// The levels of a record of solved levels and the count of each: the text is cut at each full
// stop into tokens that alternate level and count, each read as atoi reads it; a level token
// counts only when a full stop ends it, and its count runs to the next full stop or the end. A
// level recorded twice keeps its first count. This is how the game reads the record
// (core/Record.h), which the settings store may not include.
std::map<int, int> RecordCounts(const char* text)
{
    std::map<int, int> counts;
    for (const char* at = text; at;) {
        const char* levelEnd = strchr(at, '.');
        if (!levelEnd)
            break;
        const char* moves = levelEnd + 1;
        counts.emplace(ParseClampedInt(at), ParseClampedInt(moves));
        const char* movesEnd = strchr(moves, '.');
        at = movesEnd ? movesEnd + 1 : nullptr;
    }
    return counts;
}

}  // namespace

bool CSettings::Load(const char* path)
{
    m_bFileUnread = false;
    std::vector<std::pair<char*, char*>> loaded;
    const EFileRead read = ReadPairs(path, &loaded, &m_LoadProblem);
    if (read != FILE_READ) {
        // No file is a first run; any other refusal leaves a file that may hold the player's
        // record.
        m_bFileUnread = read == FILE_REFUSED;
        if (read == FILE_MISSING)
            SetSeen(path, loaded);
        return false;
    }
    SetSeen(path, loaded);
    for (const auto& entry : loaded)
        m_Written.Add(Written(entry.first, entry.second), 1);
    m_Entries.insert(m_Entries.end(), loaded.begin(), loaded.end());
    return true;
}

bool CSettings::Save(const char* path)
{
    MergeChanges(path);
    // A failed or interrupted save leaves the old settings as they were (base/FileReplace.h); a
    // first file is private to its owner.
    std::string text;
    for (const auto& entry : m_Entries) {
        text += entry.first;
        text += '=';
        text += entry.second;
        text += '\n';
    }
    if (!ReplaceFile(path ? path : "", text, 0600))
        return false;
    SetSeen(path, m_Entries);
    return true;
}

void CSettings::MergeChanges(const char* path)
{
    if (!path || m_SeenPath != path)
        return;
    // A file that cannot be read now was not written by a copy of this program, which never
    // stores what Load refuses: there is nothing of its to keep.
    std::vector<std::pair<char*, char*>> file;
    std::string problem;
    if (ReadPairs(path, &file, &problem) != FILE_READ)
        return;
    std::set<std::string> taken;  // only the first pair of a key is ever looked up
    for (const auto& entry : file) {
        const char* key = entry.first;
        const char* theirs = entry.second;
        if (!taken.insert(key).second)
            continue;
        const auto seen = m_Seen.find(key);
        if (seen != m_Seen.end() && seen->second == theirs)
            continue;  // as this store left it
        // What does not fit keeps this run's value.
        const char* ours = GetString(key);
        if (ours && IsRecordKey(key)) {
            const std::string merged = MergeRecords(ours, theirs);
            if (merged != ours)
                SetString(key, merged.c_str());
        } else if (!ours || (seen != m_Seen.end() && seen->second == ours)) {
            SetString(key, theirs);  // a key this run left alone: the other copy's change stands
        }
    }
    Release(&file);
}

void CSettings::SetSeen(const char* path, const std::vector<std::pair<char*, char*>>& pairs)
{
    m_SeenPath = path ? path : "";
    m_Seen.clear();
    for (const auto& entry : pairs)
        m_Seen.emplace(entry.first, entry.second);
}

bool CSettings::IsRecordKey(const char* key)
{
    static const char SHIPPED[] = "Haulix1.00-LevelsCompleted";
    static const char OTHER_SETS[] = "Haulix1.00-Levels-";
    return key && (strcmp(key, SHIPPED) == 0 || strncmp(key, OTHER_SETS, strlen(OTHER_SETS)) == 0);
}

std::string CSettings::MergeRecords(const char* ours, const char* theirs)
{
    std::map<int, int> merged = RecordCounts(ours);
    bool added = false;
    for (const auto& level : RecordCounts(theirs)) {
        const auto found = merged.emplace(level);
        if (!found.second && found.first->second <= level.second)
            continue;
        found.first->second = level.second;
        added = true;
    }
    if (!added)
        return ours ? ours : "";
    std::string text;
    for (const auto& level : merged)
        text += std::to_string(level.first) + "." + std::to_string(level.second) + ".";
    return text;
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
    m_SeenPath.clear();
    m_Seen.clear();
}

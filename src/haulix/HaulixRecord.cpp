// The completed-levels record: which levels were solved and with how few moves, kept in the
// settings value "Haulix1.00-LevelsCompleted". No SDL here.
#include "Haulix.h"
#include "Record.h"
#include "Settings.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>

static const char* const RECORD_KEY = "Haulix1.00-LevelsCompleted";

namespace {

// atoi's reading (blanks, sign, digits, stop at anything else) without its overflow: the result
// is clamped to the int range.
int ReadToken(const std::string& token)
{
    long value = strtol(token.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

void AppendPair(std::string* out, int level, int moves)
{
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%d.%d.", level, moves);
    *out += buffer;
}

}  // namespace

std::vector<RecordPair> ParseRecord(const char* text)
{
    std::vector<RecordPair> pairs;
    if (!text)
        return pairs;

    // Cut into tokens; the characters after the last full stop form a final, unended token.
    std::vector<std::string> tokens;
    std::string token;
    const char* p = text;
    for (; *p; ++p) {
        if (*p == '.') {
            tokens.push_back(token);
            token.clear();
        } else {
            token.push_back(*p);
        }
    }
    const size_t ended = tokens.size();
    tokens.push_back(token);

    for (size_t i = 0; i < ended; i += 2) {
        RecordPair pair;
        pair.m_nLevel = ReadToken(tokens[i]);
        pair.m_nMoves = ReadToken(tokens[i + 1]);
        pairs.push_back(pair);
    }
    return pairs;
}

bool RecordHasLevel(const char* text, int level)
{
    for (const RecordPair& pair : ParseRecord(text))
        if (pair.m_nLevel == level)
            return true;
    return false;
}

int RecordGetMoves(const char* text, int level)
{
    for (const RecordPair& pair : ParseRecord(text))
        if (pair.m_nLevel == level)
            return pair.m_nMoves;
    return -1;
}

// The pairs are written back in normal form, so a damaged text (a pair without its final full
// stop, a dangling level token) cannot swallow the new pair.
std::string RecordAppend(const char* text, int level, int moves)
{
    std::string out;
    for (const RecordPair& pair : ParseRecord(text))
        AppendPair(&out, pair.m_nLevel, pair.m_nMoves);
    AppendPair(&out, level, moves);
    return out;
}

// The rewrite lists each recorded level once, ascending, keeping its first count (the one that
// RecordGetMoves reads) except for level, which gets the new count.
std::string RecordRewrite(const char* text, int level, int moves)
{
    std::map<int, int> best;
    for (const RecordPair& pair : ParseRecord(text))
        best.emplace(pair.m_nLevel, pair.m_nMoves);
    best[level] = moves;

    std::string out;
    for (const auto& entry : best)
        AppendPair(&out, entry.first, entry.second);
    return out;
}

bool CHaulix::IsLevelCompleted(int level)
{
    return RecordHasLevel(g_Settings.GetString(RECORD_KEY), level);
}

int CHaulix::GetRecordedMoves(int level)
{
    return RecordGetMoves(g_Settings.GetString(RECORD_KEY), level);
}

void CHaulix::RecordCompletion(int level)
{
    // Copy: the store's text is replaced by SetString.
    const char* stored = g_Settings.GetString(RECORD_KEY);
    const std::string old = stored ? stored : "";

    if (!RecordHasLevel(old.c_str(), level)) {
        // m_nBestMoves stays as StartLevel found it: the count shows from the next start on.
        g_Settings.SetString(RECORD_KEY, RecordAppend(old.c_str(), level, m_nMoves).c_str());
    } else if (m_nBestMoves > m_nMoves) {
        g_Settings.SetString(RECORD_KEY, RecordRewrite(old.c_str(), level, m_nMoves).c_str());
        m_nBestMoves = m_nMoves;
    }
}

// The text of the completed-levels record (see Record.h). No SDL, no settings.
#include "core/Record.h"

#include "base/Util.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

int ReadToken(const std::string& token) { return ParseClampedInt(token.c_str()); }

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

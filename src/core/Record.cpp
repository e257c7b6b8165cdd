// The text of the completed-levels record (see Record.h). No SDL, no settings.
#include "core/Record.h"

#include "base/Util.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

void AppendPair(std::string* out, int level, int moves)
{
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%d.%d.", level, moves);
    *out += buffer;
}

// Walks the pairs of a record in one pass, reading each token where it stands: a token's number
// ends at its full stop, which ParseClampedInt does not read past, so no token is ever copied.
class CRecordCursor {
public:
    explicit CRecordCursor(const char* text) : m_pNext(text) {}

    // The next pair; false when no level token with its full stop is left.
    bool Next(RecordPair* pair)
    {
        const char* levelEnd = m_pNext ? strchr(m_pNext, '.') : nullptr;
        if (!levelEnd) {
            m_pNext = nullptr;
            return false;
        }
        const char* moves = levelEnd + 1;
        const char* movesEnd = strchr(moves, '.');
        pair->m_nLevel = ParseClampedInt(m_pNext);
        pair->m_nMoves = ParseClampedInt(moves);
        m_pNext = movesEnd ? movesEnd + 1 : nullptr;
        return true;
    }

private:
    const char* m_pNext;  // the start of the next level token; null at the end
};

}  // namespace

std::vector<RecordPair> ParseRecord(const char* text)
{
    std::vector<RecordPair> pairs;
    CRecordCursor cursor(text);
    RecordPair pair;
    while (cursor.Next(&pair))
        pairs.push_back(pair);
    return pairs;
}

bool RecordHasLevel(const char* text, int level)
{
    CRecordCursor cursor(text);
    RecordPair pair;
    while (cursor.Next(&pair))
        if (pair.m_nLevel == level)
            return true;
    return false;
}

int RecordGetMoves(const char* text, int level)
{
    CRecordCursor cursor(text);
    RecordPair pair;
    while (cursor.Next(&pair))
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

std::string RecordRemove(const char* text, int level)
{
    std::string out;
    for (const RecordPair& pair : ParseRecord(text))
        if (pair.m_nLevel != level)
            AppendPair(&out, pair.m_nLevel, pair.m_nMoves);
    return out;
}

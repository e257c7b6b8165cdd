// The completed-levels record on any text and any numbers: the pure functions agree with each
// other, and the game's three record operations (CLevelCatalogue's, which CHaulix forwards to),
// run on any settings value, never lose a level.
//
// Input: the level, the move count and the best count of the current level as three
// little-endian 32-bit numbers, then the record's text (up to its first zero byte).
#include "FuzzSupport.h"
#include "haulix/LevelCatalogue.h"
#include "core/Record.h"
#include "base/Settings.h"
#include "base/Util.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const RECORD_KEY = "Haulix1.00-LevelsCompleted";

int ReadInt(const uint8_t* data)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | data[i];
    int32_t result;
    memcpy(&result, &value, sizeof(result));
    return result;
}

std::set<int> Levels(const std::vector<RecordPair>& pairs)
{
    std::set<int> levels;
    for (const RecordPair& pair : pairs)
        levels.insert(pair.m_nLevel);
    return levels;
}

bool SamePairs(const std::vector<RecordPair>& a, const std::vector<RecordPair>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].m_nLevel != b[i].m_nLevel || a[i].m_nMoves != b[i].m_nMoves)
            return false;
    return true;
}

// A text the record writes itself: "level.moves." pairs and nothing else.
bool IsNormalForm(const std::string& text)
{
    std::string again;
    for (const RecordPair& pair : ParseRecord(text.c_str()))
        again += std::to_string(pair.m_nLevel) + "." + std::to_string(pair.m_nMoves) + ".";
    return again == text;
}

}  // namespace

// The record's reading rule spelled out the slow way, as the oracle of the one-pass reader: cut
// into tokens at every full stop, pair a level token ended by a full stop with the token after it.
std::vector<RecordPair> ReferencePairs(const std::string& text)
{
    std::vector<std::string> tokens(1);
    for (char c : text) {
        if (c == '.')
            tokens.emplace_back();
        else
            tokens.back().push_back(c);
    }
    const size_t ended = tokens.size() - 1;
    std::vector<RecordPair> pairs;
    for (size_t i = 0; i < ended; i += 2)
        pairs.push_back(
            RecordPair{ParseClampedInt(tokens[i].c_str()), ParseClampedInt(tokens[i + 1].c_str())});
    return pairs;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CLevelCatalogue* levels = new CLevelCatalogue;
    if (size < 12)
        return 0;
    const int level = ReadInt(data);
    const int moves = ReadInt(data + 4);
    const int best = ReadInt(data + 8);
    const std::string text(reinterpret_cast<const char*>(data + 12),
                           strnlen(reinterpret_cast<const char*>(data + 12), size - 12));

    // The pure functions.
    const std::vector<RecordPair> pairs = ParseRecord(text.c_str());
    FUZZ_CHECK(ParseRecord(nullptr).empty());
    FUZZ_CHECK(SamePairs(pairs, ReferencePairs(text)));
    int first = -1;
    bool has = false;
    for (const RecordPair& pair : pairs)
        if (pair.m_nLevel == level && !has) {
            has = true;
            first = pair.m_nMoves;
        }
    FUZZ_CHECK(RecordHasLevel(text.c_str(), level) == has);
    FUZZ_CHECK(RecordGetMoves(text.c_str(), level) == first);

    const std::string appended = RecordAppend(text.c_str(), level, moves);
    std::vector<RecordPair> expected = pairs;
    expected.push_back(RecordPair{level, moves});
    FUZZ_CHECK(SamePairs(ParseRecord(appended.c_str()), expected));
    FUZZ_CHECK(IsNormalForm(appended));

    const std::string rewritten = RecordRewrite(text.c_str(), level, moves);
    FUZZ_CHECK(IsNormalForm(rewritten));
    const std::vector<RecordPair> rewrittenPairs = ParseRecord(rewritten.c_str());
    std::map<int, int> firstCounts;
    for (const RecordPair& pair : pairs)
        firstCounts.emplace(pair.m_nLevel, pair.m_nMoves);
    firstCounts[level] = moves;
    FUZZ_CHECK(rewrittenPairs.size() == firstCounts.size());
    size_t i = 0;
    for (const auto& entry : firstCounts) {  // ascending, each level once
        FUZZ_CHECK(rewrittenPairs[i].m_nLevel == entry.first);
        FUZZ_CHECK(rewrittenPairs[i].m_nMoves == entry.second);
        ++i;
    }

    // The game's operations on the same text as the settings value.
    g_Settings.SetString(RECORD_KEY, text.c_str());
    FUZZ_CHECK(levels->IsLevelCompleted(level) == has);
    FUZZ_CHECK(levels->GetRecordedMoves(level) == first);
    const int shown = levels->RecordCompletion(level, moves, best);

    const char* after = g_Settings.GetString(RECORD_KEY);
    FUZZ_CHECK(after);
    const std::vector<RecordPair> afterPairs = ParseRecord(after);
    const std::set<int> before = Levels(pairs);
    const std::set<int> now = Levels(afterPairs);
    for (int kept : before)
        FUZZ_CHECK(now.count(kept));
    FUZZ_CHECK(levels->IsLevelCompleted(level));
    if (!has) {
        FUZZ_CHECK(levels->GetRecordedMoves(level) == moves);
        FUZZ_CHECK(shown == best);
    } else if (best > moves) {
        FUZZ_CHECK(levels->GetRecordedMoves(level) == moves);
        FUZZ_CHECK(shown == moves);
        for (const RecordPair& pair : afterPairs)
            if (pair.m_nLevel != level)
                FUZZ_CHECK(pair.m_nMoves == firstCounts[pair.m_nLevel]);
    } else {
        FUZZ_CHECK(text == after);
        FUZZ_CHECK(shown == best);
    }
    return 0;
}

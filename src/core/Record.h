// The text of the completed-levels record: pairs "level.moves." one after another, e.g.
// "2.55.4.120.". Pure functions on the text (no settings, no SDL); CHaulix wraps them.
//
// Reading: the text is cut into tokens at each full stop; tokens alternate level, count, level,
// count... (read in one pass, without copying the text). Each token is read as a decimal number the
// way atoi reads it (no digits: 0), clamped to the int range. A level token counts only when a full
// stop ends it; its count runs to the next full stop or to the end of the text. A null text reads
// as empty. Any text is accepted.
#pragma once
#include <string>
#include <vector>

struct RecordPair {
    int m_nLevel;
    int m_nMoves;
};

// Every pair of the text in text order, duplicates included.
std::vector<RecordPair> ParseRecord(const char* text);

// True when some level token equals level.
bool RecordHasLevel(const char* text, int level);

// The count of the first pair of level; -1 when the text has none.
int RecordGetMoves(const char* text, int level);

// A first solution: the pairs of text, in their order, then "level.moves.".
std::string RecordAppend(const char* text, int level, int moves);

// A better solution: every recorded level once, in ascending order, with its first count, and
// moves as the count of level. Levels of any index are kept.
std::string RecordRewrite(const char* text, int level, int moves);

// The pairs of text, in their order, but those of level.
std::string RecordRemove(const char* text, int level);

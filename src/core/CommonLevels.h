// The common text format of level collections, beside the game's own format (core/Level.h), and
// telling the two apart by content. No SDL here.
//
// The common format: "#" wall, "@" keeper, "+" keeper on a goal, "$" crate, "*" crate on a goal,
// "." goal, " ", "-" or "_" floor. A board is a run of lines made only of these characters with at
// least one "#" each; anything else is text: titles, ";" comments, "Key: value" lines, solutions.
#pragma once
#include "core/Level.h"

#include <string>
#include <vector>

// True when text reads as the game's own format: its first line that is not blank starts with a
// number and some line starts with "~". Anything else is read as the common format. In either
// format a line ends with a line feed, a CR LF pair or a carriage return alone.
bool IsGameLevelFormat(const std::string& text);

// Reads the levels of text in the common format. Each board becomes a level whose cells outside its
// outer walls (floor that reaches the rectangle's edge without crossing a wall) are walls, so that
// no floor is drawn where the keeper cannot go. A level is kept when it has exactly one keeper and
// as many crates as goals, and fits the board; else it is reported to observer (may be null) and
// left out. Every level, kept or not, has m_nOrdinal set to its position among the file's boards.
//
// Titles: a "Title:" line after a board names that level; else the last line of text before the
// board that is not a "Key: value" line or a line of LURD letters (a solution), with a leading ";"
// and blanks removed: a bare number counts.
// *setTitle (may be null) receives the file's title: a "Title:", "Set:" or "Collection:" line of
// the file's first paragraph when a blank line parts that paragraph from the first board.
//
// Solutions: a "Solution" section after a board is a line that starts with the word "Solution" (in
// any case; what follows the word, such as "/Moves" or " (12 moves, 3 pushes)", is a label) and
// the lines of moves after it, or after a colon on that line; the section ends at the first line
// that is not moves. Moves are LURD letters (core/Lurd.h) and blanks, with run lengths: "3r" is
// "rrr", "2(lU)" is "lUlU"; a line of moves holds a letter (a number alone is a title). *solutions
// (may be null) receives every section, in file order.
struct CCommonSolution {
    int m_nLine = 0;        // of the "Solution" line, from 1
    int m_nOrdinal = 0;     // the board it follows, among the file's boards from 0
    int m_nIndex = -1;      // that board's level in the list; -1 when the level was left out
    std::string m_Lurd;     // the moves, run lengths written out and blanks dropped
    std::string m_Problem;  // why the moves do not read; "" when they do
};

// The longest solution read, in moves: far beyond any level's, short of a run length that would
// fill the memory.
const size_t MAX_COMMON_SOLUTION_MOVES = 1u << 22;

CLevelList* ReadCommonLevels(const std::string& text, CLevelReadObserver* observer,
                             std::string* setTitle,
                             std::vector<CCommonSolution>* solutions = nullptr);

// Writing levels in the common format.

// The rows of a level in the common format's letters, as CellLetter (core/Cells.h) gives them, the
// keeper's square "@" or "+"; trailing blanks removed.
std::vector<std::string> LevelBoardRows(const CLevel& level);

// A title as it can stand on one line: control bytes written as blanks.
std::string OneLineTitle(const std::string& title);

// Titles longer than any screen can show are cut when read.
const size_t MAX_COMMON_TITLE_LENGTH = 200;
// A title as a "Title:" line gives it back: one line, blanks trimmed at both ends, at most
// MAX_COMMON_TITLE_LENGTH bytes.
std::string WritableTitle(const std::string& title);

// The level that the common reader makes of one board's rows (outside cells made walls), whatever
// its keeper, crates and goals; null when it does not fit the board. *keepers, *crates and *goals
// (each may be null) receive the counts.
CLevel* MakeCommonLevel(const std::vector<std::string>& rows, const std::string& title,
                        int* keepers, int* crates, int* goals);

// The pieces of the reader that a writer of the text in place needs: a "Key: value" line (*key
// in lower case, *value trimmed) and a line of moves of a "Solution" section.
bool ReadCommonKeyLine(const std::string& line, std::string* key, std::string* value);
bool IsCommonMovesLine(const std::string& line);

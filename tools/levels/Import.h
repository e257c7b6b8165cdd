// Reading level collections in the common community text format and writing them as a level
// file the game reads. No game code and no SDL here.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// One level found in a collection, already in the game's characters (# space $ . * @).
struct ImportedLevel {
    int m_nLine = 0;                  // first board line, from 1
    std::string m_Title;              // may be empty
    std::vector<std::string> m_Rows;  // trailing blanks removed; rows may differ in length
};

// One level found but not written, with a reason a user can read.
struct ImportSkip {
    int m_nLine = 0;
    std::string m_Title;
    std::string m_Reason;
};

// Splits a collection into levels. A board line holds only the characters # - _ space $ . * @ +
// and at least one #; consecutive board lines make one level. The title is a "Title:" line after
// the board, or else the last plain text line before it (not a comment, a property such as
// "Author: ..." or a line of LURD letters), or else the last ";" comment before it. Levels the
// game cannot hold (a keeper on a goal, no keeper or several, crates and goals that differ,
// larger than 128 by 128) go to skipped instead.
void ParseCollection(const std::string& text, std::vector<ImportedLevel>* levels,
                     std::vector<ImportSkip>* skipped);

// Writes levels as a level file: "<number> <title>" (numbers from firstNumber), the rows and a
// "~" line, every line ended by a line feed.
void WriteLevelFile(FILE* out, const std::vector<ImportedLevel>& levels, int firstNumber);

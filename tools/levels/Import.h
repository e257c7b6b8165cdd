// Level collections in the common text format written as level files in the game's own format.
// The collection is read by the game's own common-format reader (core/CommonLevels.h), so the
// tool imports exactly the levels, rows and titles that the game plays. No SDL here.
#pragma once
#include <string>
#include <vector>

class CLevel;

// One level found in a collection, in the game's characters (# space $ . * @ +).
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

// Splits a collection into the levels the game keeps and those it cannot hold (no keeper or more
// than one, crates and goals that differ, larger than 128 by 128). Cells outside a level's outer
// walls come out as walls, as the game reads them.
void ParseCollection(const std::string& text, std::vector<ImportedLevel>* levels,
                     std::vector<ImportSkip>* skipped);

// The text of levels as a level file: "<number> <title>" (numbers from firstNumber), the rows and
// a "~" line, every line ended by a line feed.
std::string LevelFileText(const std::vector<ImportedLevel>& levels, int firstNumber);

// The number of level blocks (terminator lines) of a level file's text in the game's format, and
// whether the text ends with a line feed.
int CountLevelBlocks(const std::string& text);

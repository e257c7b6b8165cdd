// Community-format collections to level files.
#include "Import.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

const int MAX_SIDE = 128;

std::string TrimRight(const std::string& s)
{
    size_t end = s.size();
    while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\t' || s[end - 1] == '\r'))
        end--;
    return s.substr(0, end);
}

std::string Trim(const std::string& s)
{
    std::string t = TrimRight(s);
    size_t start = 0;
    while (start < t.size() && (t[start] == ' ' || t[start] == '\t'))
        start++;
    return t.substr(start);
}

bool IsBoardLine(const std::string& line)
{
    if (line.find('#') == std::string::npos)
        return false;
    for (char c : line) {
        if (!std::strchr(" #-_$.*@+", c) || c == 0)
            return false;
    }
    return true;
}

bool IsComment(const std::string& trimmed)
{
    return trimmed[0] == ';' || trimmed.compare(0, 2, "::") == 0;
}

bool StartsWithKey(const std::string& trimmed, const char* key)
{
    size_t n = std::strlen(key);
    if (trimmed.size() < n + 1 || trimmed[n] != ':')
        return false;
    for (size_t i = 0; i < n; i++) {
        if (std::tolower((unsigned char)trimmed[i]) != key[i])
            return false;
    }
    return true;
}

// Lines such as "Author: someone" describe a level or a file; they are never titles.
bool IsProperty(const std::string& trimmed)
{
    static const char* const KEYS[] = {
        "author",      "collection",   "comment",
        "comment-end", "comment_end",  "copyright",
        "date",        "date created", "date of last change",
        "description", "difficulty",   "email",
        "e-mail",      "homepage",     "url",
        "licence",     "license",      "set",
        "solver",      "solver time",  "solver date",
        "solution",    "moves",        "pushes",
        "size",        "version",      "title",
    };
    for (const char* key : KEYS) {
        if (StartsWithKey(trimmed, key))
            return true;
    }
    return false;
}

// A solution line: LURD letters, with digits and brackets for run-length forms.
bool IsSolutionLine(const std::string& trimmed)
{
    for (char c : trimmed) {
        if (!std::strchr("lurdLURD0123456789()", c) || c == 0)
            return false;
    }
    return true;
}

// Control bytes in a title would break the number line; they become blanks.
std::string CleanTitle(const std::string& text)
{
    std::string t = Trim(text);
    for (char& c : t) {
        if ((unsigned char)c < 32 || c == 127)
            c = ' ';
    }
    return t;
}

struct Block {
    int m_nLine = 0;
    std::vector<std::string> m_Rows;
    std::string m_BeforeText;     // last plain text line before the board
    std::string m_BeforeComment;  // last ";" comment before the board
    std::string m_TitleProperty;  // "Title:" after the board
};

void Convert(const Block& block, std::vector<ImportedLevel>* levels,
             std::vector<ImportSkip>* skipped)
{
    ImportedLevel level;
    level.m_nLine = block.m_nLine;
    if (!block.m_TitleProperty.empty())
        level.m_Title = block.m_TitleProperty;
    else if (!block.m_BeforeText.empty())
        level.m_Title = block.m_BeforeText;
    else
        level.m_Title = block.m_BeforeComment;

    int crates = 0, goals = 0, keepers = 0, keeperOnGoal = 0;
    size_t width = 0;
    for (const std::string& source : block.m_Rows) {
        std::string row = source;
        for (char& c : row) {
            switch (c) {
            case '-':
            case '_': c = ' '; break;
            case '$': crates++; break;
            case '.': goals++; break;
            case '*':
                crates++;
                goals++;
                break;
            case '@': keepers++; break;
            case '+':
                keepers++;
                keeperOnGoal++;
                goals++;
                break;
            default: break;
            }
        }
        row = TrimRight(row);
        width = std::max(width, row.size());
        level.m_Rows.push_back(row);
    }

    const char* reason = nullptr;
    if (keeperOnGoal)
        reason = "the keeper stands on a goal, which a level file cannot hold";
    else if (block.m_Rows.size() > size_t(MAX_SIDE) || width > size_t(MAX_SIDE))
        reason = "larger than 128 by 128 cells";
    else if (keepers == 0)
        reason = "no keeper";
    else if (keepers > 1)
        reason = "more than one keeper";
    else if (crates != goals)
        reason = "crates and goals differ in number";
    if (reason) {
        ImportSkip skip;
        skip.m_nLine = block.m_nLine;
        skip.m_Title = level.m_Title;
        skip.m_Reason = reason;
        skipped->push_back(skip);
        return;
    }
    levels->push_back(level);
}

}  // namespace

void ParseCollection(const std::string& text, std::vector<ImportedLevel>* levels,
                     std::vector<ImportSkip>* skipped)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(TrimRight(text.substr(start, end - start)));
        start = end + 1;
    }

    Block current;  // the board being read, or the text before the next one
    bool inBoard = false;
    bool haveBlock = false;  // a finished board waits for the text after it
    Block finished;
    bool inCommentBlock = false;  // between "Comment:" and "Comment-End:"
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string& line = lines[i];
        if (!inCommentBlock && IsBoardLine(line)) {
            if (!inBoard) {
                if (haveBlock)
                    Convert(finished, levels, skipped);
                haveBlock = false;
                inBoard = true;
                current.m_nLine = int(i) + 1;
                current.m_Rows.clear();
                current.m_TitleProperty.clear();
            }
            current.m_Rows.push_back(line);
            continue;
        }
        if (inBoard) {
            finished = current;
            haveBlock = true;
            inBoard = false;
            current = Block();
        }
        const std::string trimmed = Trim(line);
        if (trimmed.empty())
            continue;
        if (inCommentBlock) {
            if (StartsWithKey(trimmed, "comment-end") || StartsWithKey(trimmed, "comment_end"))
                inCommentBlock = false;
            continue;
        }
        if (StartsWithKey(trimmed, "comment")) {
            // "Comment:" alone opens a block; with text after it, it is a one-line comment.
            if (Trim(trimmed.substr(8)).empty())
                inCommentBlock = true;
            continue;
        }
        if (StartsWithKey(trimmed, "title")) {
            std::string title = CleanTitle(trimmed.substr(6));
            // A title after a board names it; one before any board names the next.
            if (haveBlock && finished.m_TitleProperty.empty())
                finished.m_TitleProperty = title;
            else
                current.m_BeforeText = title;
            continue;
        }
        if (IsComment(trimmed)) {
            if (trimmed[0] == ';')
                current.m_BeforeComment = CleanTitle(trimmed.substr(1));
            continue;
        }
        if (IsProperty(trimmed) || IsSolutionLine(trimmed))
            continue;
        current.m_BeforeText = CleanTitle(trimmed);
    }
    if (inBoard) {
        finished = current;
        haveBlock = true;
    }
    if (haveBlock)
        Convert(finished, levels, skipped);
}

void WriteLevelFile(FILE* out, const std::vector<ImportedLevel>& levels, int firstNumber)
{
    int number = firstNumber;
    for (const ImportedLevel& level : levels) {
        if (level.m_Title.empty())
            fprintf(out, "%d\n", number);
        else
            fprintf(out, "%d %s\n", number, level.m_Title.c_str());
        for (const std::string& row : level.m_Rows)
            fprintf(out, "%s\n", row.c_str());
        fprintf(out, "~\n");
        number++;
    }
}

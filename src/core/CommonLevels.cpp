// The common text format of level collections. No SDL here.
#include "core/CommonLevels.h"

#include "core/Cells.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

const char BOARD_CHARS[] = "#@+$*. -_";

// A UTF-8 byte-order mark, which editors put before the first line; it is no part of that line.
const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

// The line that starts at *start into *line, and *start past its end. Lines end with a line feed,
// a CR LF pair or a carriage return alone.
void NextLine(const std::string& text, size_t* start, std::string* line)
{
    size_t end = text.find_first_of("\r\n", *start);
    if (end == std::string::npos)
        end = text.size();
    line->assign(text, *start, end - *start);
    *start = end + 1;
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
        ++*start;
}

bool IsBlank(const std::string& line)
{
    for (char c : line)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

// A board line holds board characters only and at least one that is not floor; the first line of
// a board also needs a wall.
bool IsBoardLine(const std::string& line, bool first)
{
    if (line.empty())
        return false;
    bool solid = false;
    for (char c : line) {
        if (c == 0 || !strchr(BOARD_CHARS, c))
            return false;
        if (first ? c == '#' : (c != ' ' && c != '-' && c != '_'))
            solid = true;
    }
    return solid;
}

std::string Trim(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// "Key: value" lines: a word (letters, digits, blanks, "-", "_", "/") and a colon. *key is the word
// in lower case, *value the rest, trimmed.
bool ReadKeyLine(const std::string& line, std::string* key, std::string* value)
{
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || !isalpha(static_cast<unsigned char>(line[0])))
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (!isalnum(c) && c != ' ' && c != '-' && c != '_' && c != '/')
            return false;
    }
    key->clear();
    for (size_t i = 0; i < colon; ++i)
        key->push_back(static_cast<char>(tolower(static_cast<unsigned char>(line[i]))));
    *key = Trim(*key);
    *value = Trim(line.substr(colon + 1));
    return true;
}

// A line of LURD letters alone is a solution, never a title.
bool IsSolutionLine(const std::string& line)
{
    const std::string text = Trim(line);
    if (text.size() < 2)
        return false;
    for (char c : text)
        if (!strchr("lurdLURD", c) || c == 0)
            return false;
    return true;
}

// A line of moves in a "Solution" section: LURD letters, run-length digits, parentheses and blanks,
// with a letter; a number alone is the next level's title. Never a board line: no board character
// but the blank is among them.
bool IsMovesLine(const std::string& line)
{
    bool moves = false;
    for (char c : line) {
        if (c == 0 || !strchr("lurdLURD0123456789() \t", c))
            return false;
        moves = moves || isalpha(static_cast<unsigned char>(c));
    }
    return moves;
}

// A "Solution" line: the word, in any case, alone or before anything but a letter or a digit.
// *moves receives what follows a colon on the line, where its moves may begin.
bool IsSolutionHeader(const std::string& line, std::string* moves)
{
    static const char WORD[] = "solution";
    const std::string text = Trim(line);
    const size_t length = sizeof(WORD) - 1;
    if (text.size() < length || strncasecmp(text.c_str(), WORD, length) != 0 ||
        (text.size() > length && isalnum(static_cast<unsigned char>(text[length]))))
        return false;
    const size_t colon = text.find(':', length);
    *moves = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    return true;
}

// No real solution nests its groups of moves deeper; the limit bounds the reader's recursion.
const int MAX_GROUP_DEPTH = 32;

// Writes out the moves of text, its run lengths expanded and its blanks dropped, from *at up to
// the end or to the ")" that closes a group (depth > 0). False, with *problem, when the text does
// not read or the moves would pass MAX_COMMON_SOLUTION_MOVES.
bool ExpandMoves(const std::string& text, size_t* at, int depth, std::string* lurd,
                 std::string* problem)
{
    while (*at < text.size()) {
        const char c = text[*at];
        if (c == ' ' || c == '\t') {
            ++*at;
            continue;
        }
        if (c == ')') {
            if (depth == 0)
                break;
            ++*at;
            return true;
        }
        size_t count = 1;
        if (isdigit(static_cast<unsigned char>(c))) {
            count = 0;
            for (; *at < text.size() && isdigit(static_cast<unsigned char>(text[*at])); ++*at)
                count =
                    std::min<size_t>(count * 10 + (text[*at] - '0'), MAX_COMMON_SOLUTION_MOVES + 1);
            if (*at == text.size() || !strchr("lurdLURD(", text[*at])) {
                *problem = "a run length without its move";
                return false;
            }
        }
        std::string step;
        if (text[*at] == '(') {
            if (depth == MAX_GROUP_DEPTH) {
                *problem = "groups nested more than " + std::to_string(MAX_GROUP_DEPTH) + " deep";
                return false;
            }
            ++*at;
            if (!ExpandMoves(text, at, depth + 1, &step, problem))
                return false;
        } else if (strchr("lurdLURD", text[*at]) && text[*at]) {
            step = text[(*at)++];
        } else {
            *problem = std::string("'") + text[*at] + "' is not a move";
            return false;
        }
        if (step.size() && count > (MAX_COMMON_SOLUTION_MOVES - lurd->size()) / step.size()) {
            *problem = "longer than " + std::to_string(MAX_COMMON_SOLUTION_MOVES) + " moves";
            return false;
        }
        for (size_t i = 0; i < count; ++i)
            *lurd += step;
    }
    if (depth > 0 || *at < text.size()) {
        *problem = depth > 0 ? "a \"(\" without its \")\"" : "a \")\" without its \"(\"";
        return false;
    }
    return true;
}

// A heading candidate: the text of a line that may title the next board; a leading ";" goes.
std::string HeadingText(const std::string& line)
{
    std::string text = Trim(line);
    while (!text.empty() && text[0] == ';')
        text = Trim(text.substr(1));
    return text;
}

// One board as read. Rows past the board's size limit are counted, not kept, and rows are kept
// only as long as the limit plus one, so that a hostile file costs no more than a board of the
// largest size: enough to tell the level too large.
struct Board {
    std::vector<std::string> m_Rows;
    size_t m_nWidth = 0;   // the longest row, as the file gives it
    size_t m_nHeight = 0;  // the rows, as the file gives them
    int m_nFirstLine = 0;  // from 1
    std::string m_Heading;
    std::string m_Title;  // from a "Title:" line after the board

    void AddRow(const std::string& line)
    {
        m_nWidth = line.size() > m_nWidth ? line.size() : m_nWidth;
        if (m_nHeight++ <= static_cast<size_t>(BOARD_SIZE))
            m_Rows.push_back(line.substr(0, static_cast<size_t>(BOARD_SIZE) + 1));
    }
};

// Cells outside the outer walls: plain floor that reaches the rectangle's edge through plain
// floor. When the keeper's region (through floor, goals and crates) reaches the edge the level is
// open and nothing is filled.
void FillOutside(std::vector<std::string>* rows, int width)
{
    const int height = static_cast<int>(rows->size());
    for (std::string& row : *rows)
        row.resize(static_cast<size_t>(width), ' ');
    auto at = [&](int x, int y) -> char& { return (*rows)[y][x]; };
    auto onEdge = [&](int x, int y) {
        return x == 0 || y == 0 || x == width - 1 || y == height - 1;
    };
    static const int DX[4] = {1, -1, 0, 0}, DY[4] = {0, 0, 1, -1};

    std::vector<char> seen(static_cast<size_t>(width) * height, 0);
    std::vector<int> stack;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (at(x, y) == '@' || at(x, y) == '+') {
                seen[y * width + x] = 1;
                stack.push_back(y * width + x);
            }
    while (!stack.empty()) {
        const int x = stack.back() % width, y = stack.back() / width;
        stack.pop_back();
        if (onEdge(x, y))
            return;
        for (int d = 0; d < 4; ++d) {
            const int nx = x + DX[d], ny = y + DY[d];
            if (seen[ny * width + nx] || at(nx, ny) == '#')
                continue;
            seen[ny * width + nx] = 1;
            stack.push_back(ny * width + nx);
        }
    }

    auto plain = [&](int x, int y) {
        const char c = at(x, y);
        return c == ' ' || c == '-' || c == '_';
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (onEdge(x, y) && plain(x, y)) {
                at(x, y) = '#';
                stack.push_back(y * width + x);
            }
    while (!stack.empty()) {
        const int x = stack.back() % width, y = stack.back() / width;
        stack.pop_back();
        for (int d = 0; d < 4; ++d) {
            const int nx = x + DX[d], ny = y + DY[d];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height || !plain(nx, ny))
                continue;
            at(nx, ny) = '#';
            stack.push_back(ny * width + nx);
        }
    }
}

// Makes the level of one board (its rows are used up); false with *reason when it cannot be
// kept. The rows are laid in one block of the level's own.
CLevel* MakeLevel(Board& board, int ordinal, int* keepers, int* crates, int* goals, bool* kept,
                  ELevelDrop* reason)
{
    CLevel* level = new CLevel;
    level->m_nOrdinal = ordinal;
    level->m_nNumber = ordinal + 1;
    level->m_Title = !board.m_Title.empty() ? board.m_Title : board.m_Heading;
    if (level->m_Title.size() > MAX_COMMON_TITLE_LENGTH)
        level->m_Title.resize(MAX_COMMON_TITLE_LENGTH);

    std::vector<std::string>& rows = board.m_Rows;
    const size_t width = board.m_nWidth;
    level->m_nFileWidth = static_cast<int>(std::min<size_t>(width, INT_MAX));
    level->m_nFileHeight = static_cast<int>(std::min<size_t>(board.m_nHeight, INT_MAX));
    const bool tooLarge = width > static_cast<size_t>(BOARD_SIZE) ||
                          board.m_nHeight > static_cast<size_t>(BOARD_SIZE);
    if (!tooLarge)
        FillOutside(&rows, static_cast<int>(width));

    size_t cells = 0;
    for (const std::string& line : rows)
        cells += line.size() + 1;
    level->m_pCells = new char[cells > 0 ? cells : 1];
    level->m_Rows.reserve(rows.size());
    char* next = level->m_pCells;
    *keepers = 0;
    *crates = 0;
    *goals = 0;
    for (size_t y = 0; y < rows.size(); ++y) {
        const std::string& line = rows[y];
        char* row = next;
        next += line.size() + 1;
        for (size_t x = 0; x < line.size(); ++x) {
            unsigned char code = CELL_FLOOR;
            switch (line[x]) {
            case '#': code = CELL_WALL; break;
            case '$':
                code = CELL_CRATE;
                ++*crates;
                break;
            case '*':
                code = CELL_CRATE_ON_GOAL;
                ++*crates;
                ++*goals;
                break;
            case '.':
                code = CELL_GOAL;
                ++*goals;
                break;
            case '@':
            case '+':
                code = line[x] == '+' ? CELL_GOAL : CELL_FLOOR;
                if (line[x] == '+')
                    ++*goals;
                ++*keepers;
                level->m_nStartX = static_cast<int>(x);
                level->m_nStartY = static_cast<int>(y);
                break;
            default: break;
            }
            row[x] = static_cast<char>(code);
        }
        row[line.size()] = 0;
        level->m_Rows.push_back(row);
    }

    *kept = false;
    if (tooLarge)
        *reason = LEVEL_DROP_TOO_LARGE;
    else if (*keepers != 1)
        *reason = LEVEL_DROP_NO_KEEPER;
    else if (*crates != *goals)
        *reason = LEVEL_DROP_CRATES_GOALS;
    else
        *kept = true;
    return level;
}

}  // namespace

bool IsGameLevelFormat(const std::string& text)
{
    // Read in place: the game reads every level file of its folders at start, some of them large.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r')
            --stop;
        size_t at = start;
        while (at < stop && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        if (at < stop) {
            // The first line that is not blank: a number, with its sign, after any white space.
            while (at < stop && isspace(static_cast<unsigned char>(text[at])))
                ++at;
            if (at < stop && (text[at] == '-' || text[at] == '+'))
                ++at;
            if (at >= stop || !isdigit(static_cast<unsigned char>(text[at])))
                return false;
            return text[0] == '~' || text.find("\n~") != std::string::npos ||
                   text.find("\r~") != std::string::npos;
        }
        start = end + 1;
    }
    return true;  // nothing in it: either reader finds no level
}

CLevelList* ReadCommonLevels(const std::string& text, CLevelReadObserver* observer,
                             std::string* setTitle, std::vector<CCommonSolution>* solutions)
{
    // Read in place, a line at a time, and each board made a level as soon as the next one starts
    // (what follows a board, its title among it, still belongs to it): the memory is that of the
    // levels, not of the file's lines.
    CLevelList* list = new CLevelList;
    Board board;
    int boards = 0;
    std::vector<int> indexOf;  // each board's level in the list; -1 for one left out
    auto finish = [&]() {
        if (boards == 0)
            return;
        const int ordinal = boards - 1;
        int keepers = 0, crates = 0, goals = 0;
        bool kept = false;
        ELevelDrop reason = LEVEL_DROP_CRATES_GOALS;
        CLevel* level = MakeLevel(board, ordinal, &keepers, &crates, &goals, &kept, &reason);
        indexOf.push_back(kept ? static_cast<int>(list->m_Levels.size()) : -1);
        if (kept) {
            list->m_Levels.push_back(level);
            if (observer)
                observer->OnLevelKept(ordinal, static_cast<int>(list->m_Levels.size()) - 1,
                                      board.m_nFirstLine, *level, crates, goals);
        } else {
            if (observer)
                observer->OnLevelDropped(ordinal, board.m_nFirstLine, *level, reason, crates,
                                         goals);
            delete level;
        }
    };

    std::string heading;
    bool headingAllowed = true;  // the line before was blank, or no text came since the last board
    bool inComment = false;
    bool afterBoard = false;  // text since the last board still belongs to it (keys, comments)
    std::string fileTitle;
    bool firstParagraph = true;
    bool paragraphEnded = false;
    std::vector<CCommonSolution> found;
    std::vector<std::string> foundMoves;  // the moves text of each, as written, when asked for
    bool inSolution = false;              // the last section found may go on with a line of moves

    std::string line;
    int lineNumber = 0;
    for (size_t start = text.compare(0, 3, BYTE_ORDER_MARK) == 0 ? 3 : 0; start < text.size();) {
        NextLine(text, &start, &line);
        ++lineNumber;

        std::string key, value;
        if (inComment) {
            if (ReadKeyLine(line, &key, &value) && key == "comment-end")
                inComment = false;
            continue;
        }
        if (inSolution && IsMovesLine(line)) {
            if (solutions)
                foundMoves.back() += line;
            continue;
        }
        inSolution = false;
        const bool inBoard = boards > 0 && !afterBoard;
        if (IsBoardLine(line, !inBoard)) {
            if (!inBoard) {
                finish();
                board = Board();
                board.m_nFirstLine = lineNumber;
                board.m_Heading = heading;
                ++boards;
                if (firstParagraph && paragraphEnded && setTitle)
                    *setTitle = fileTitle;
                firstParagraph = false;
            }
            board.AddRow(line);
            afterBoard = false;
            heading.clear();
            headingAllowed = true;
            continue;
        }
        if (boards > 0)
            afterBoard = true;
        if (IsBlank(line)) {
            headingAllowed = true;
            if (firstParagraph && boards == 0)
                paragraphEnded = true;
            continue;
        }
        std::string moves;
        if (boards > 0 && IsSolutionHeader(line, &moves)) {
            CCommonSolution solution;
            solution.m_nLine = lineNumber;
            solution.m_nOrdinal = boards - 1;
            found.push_back(solution);
            foundMoves.push_back(moves);
            inSolution = true;
            heading.clear();
            headingAllowed = false;
            continue;
        }
        if (ReadKeyLine(line, &key, &value)) {
            if (key == "comment") {
                if (value.empty())
                    inComment = true;
            } else if (key == "title" && boards > 0 && board.m_Title.empty() && heading.empty()) {
                board.m_Title = value;
            } else if (boards == 0 && !paragraphEnded &&
                       (key == "title" || key == "set" || key == "collection")) {
                fileTitle = value;
            }
            headingAllowed = false;
            continue;
        }
        if (IsSolutionLine(line)) {
            heading.clear();
            headingAllowed = false;
            continue;
        }
        if (headingAllowed || heading.empty())
            heading = HeadingText(line);
        else
            heading.clear();
        headingAllowed = false;
    }
    finish();
    if (solutions) {
        for (size_t k = 0; k < found.size(); ++k) {
            found[k].m_nIndex = indexOf[static_cast<size_t>(found[k].m_nOrdinal)];
            size_t at = 0;
            if (!ExpandMoves(foundMoves[k], &at, 0, &found[k].m_Lurd, &found[k].m_Problem))
                found[k].m_Lurd.clear();
            else if (found[k].m_Lurd.empty())
                found[k].m_Problem = "no moves";
            solutions->push_back(found[k]);
        }
    }
    return list;
}

std::vector<std::string> LevelBoardRows(const CLevel& level)
{
    std::vector<std::string> rows;
    for (size_t y = 0; y < level.m_Rows.size(); ++y) {
        std::string row;
        for (size_t x = 0; level.m_Rows[y][x]; ++x) {
            const bool start = int(x) == level.m_nStartX && int(y) == level.m_nStartY;
            row += CellLetter(static_cast<unsigned char>(level.m_Rows[y][x]), start);
        }
        while (!row.empty() && row.back() == ' ')
            row.pop_back();
        rows.push_back(row);
    }
    return rows;
}

std::string OneLineTitle(const std::string& title)
{
    std::string line = title;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = ' ';
    return line;
}

CLevel* MakeCommonLevel(const std::vector<std::string>& rows, const std::string& title,
                        int* keepers, int* crates, int* goals)
{
    Board board;
    for (const std::string& row : rows)
        board.AddRow(row);
    board.m_Title = title;
    int keeperCount = 0, crateCount = 0, goalCount = 0;
    bool kept = false;
    ELevelDrop reason = LEVEL_DROP_CRATES_GOALS;
    CLevel* level = MakeLevel(board, 0, &keeperCount, &crateCount, &goalCount, &kept, &reason);
    if (!kept && reason == LEVEL_DROP_TOO_LARGE) {
        delete level;
        return nullptr;
    }
    if (keepers)
        *keepers = keeperCount;
    if (crates)
        *crates = crateCount;
    if (goals)
        *goals = goalCount;
    return level;
}

std::string WritableTitle(const std::string& title)
{
    std::string text = Trim(OneLineTitle(title));
    if (text.size() > MAX_COMMON_TITLE_LENGTH)
        text = Trim(text.substr(0, MAX_COMMON_TITLE_LENGTH));
    return text;
}

bool IsCommonMovesLine(const std::string& line) { return IsMovesLine(line); }

bool ReadCommonKeyLine(const std::string& line, std::string* key, std::string* value)
{
    return ReadKeyLine(line, key, value);
}

// A level's identity: the normal form of its board and the key of that form. No SDL here.
#include "store/LevelKey.h"

#include "core/Cells.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

enum ESquare : char {
    SQUARE_BLOCK,  // a wall, a byte nothing enters, or beyond the level's rectangle
    SQUARE_FLOOR,
    SQUARE_GOAL,
    SQUARE_CRATE,
    SQUARE_CRATE_ON_GOAL,
};

ESquare SquareOfCode(unsigned char code)
{
    switch (code) {
    case CELL_FLOOR: return SQUARE_FLOOR;
    case CELL_GOAL: return SQUARE_GOAL;
    case CELL_CRATE: return SQUARE_CRATE;
    case CELL_CRATE_ON_GOAL: return SQUARE_CRATE_ON_GOAL;
    default: return SQUARE_BLOCK;
    }
}

char LetterOfSquare(ESquare square)
{
    switch (square) {
    case SQUARE_GOAL: return '.';
    case SQUARE_CRATE: return '$';
    case SQUARE_CRATE_ON_GOAL: return '*';
    case SQUARE_BLOCK: return '#';
    default: return ' ';
    }
}

// The level's squares on a grid one square wider on every side than its rectangle, so that the
// rectangle's edge has neighbours (blocks, as the board's outside is). Within the rectangle, what
// a short row leaves out is floor, as the board lays it.
class CSquareGrid {
public:
    explicit CSquareGrid(const CLevel& level)
    {
        int longest = 0;
        for (const char* row : level.m_Rows)
            longest = std::max(longest, static_cast<int>(strlen(row)));
        m_nWidth = longest + 2;
        m_nHeight = static_cast<int>(level.m_Rows.size()) + 2;
        m_Squares.assign(static_cast<size_t>(m_nWidth) * m_nHeight, SQUARE_BLOCK);
        for (int y = 0; y + 2 < m_nHeight; ++y) {
            const char* row = level.m_Rows[y];
            const int length = static_cast<int>(strlen(row));
            for (int x = 0; x < longest; ++x)
                At(x + 1, y + 1) =
                    x < length ? SquareOfCode(static_cast<unsigned char>(row[x])) : SQUARE_FLOOR;
        }
    }

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    ESquare& At(int x, int y) { return m_Squares[static_cast<size_t>(y) * m_nWidth + x]; }

private:
    int m_nWidth;
    int m_nHeight;
    std::vector<ESquare> m_Squares;
};

// Marks what the keeper reaches from (x, y) through anything but blocks; false when the start is
// not on an open square of the rectangle.
bool MarkInside(CSquareGrid& grid, int x, int y, std::vector<char>* inside)
{
    const int width = grid.Width();
    inside->assign(static_cast<size_t>(width) * grid.Height(), 0);
    if (x < 1 || y < 1 || x >= width - 1 || y >= grid.Height() - 1 || grid.At(x, y) == SQUARE_BLOCK)
        return false;
    std::vector<int> stack{y * width + x};
    (*inside)[y * width + x] = 1;
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        // The grid's border is all blocks, so a square inside always has four neighbours.
        for (int next : {at - 1, at + 1, at - width, at + width}) {
            if ((*inside)[next] || grid.At(next % width, next / width) == SQUARE_BLOCK)
                continue;
            (*inside)[next] = 1;
            stack.push_back(next);
        }
    }
    return true;
}

bool TouchesInside(const std::vector<char>& inside, int width, int height, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < width && ny < height && inside[ny * width + nx])
                return true;
        }
    return false;
}

// Drops the blank rows above and below, the blank columns on the left and trailing spaces, and
// joins the rows.
std::string TrimAndJoin(std::vector<std::string> rows)
{
    for (std::string& row : rows)
        row.erase(row.find_last_not_of(' ') + 1);
    size_t first = 0, last = rows.size();
    while (first < last && rows[first].empty())
        ++first;
    while (last > first && rows[last - 1].empty())
        --last;
    size_t indent = std::string::npos;
    for (size_t y = first; y < last; ++y)
        if (!rows[y].empty())
            indent = std::min(indent, rows[y].find_first_not_of(' '));
    std::string text;
    for (size_t y = first; y < last; ++y) {
        if (y > first)
            text += '\n';
        if (rows[y].size() > indent)
            text.append(rows[y], indent, std::string::npos);
    }
    return text;
}

}  // namespace

std::string NormalBoard(const CLevel& level)
{
    CSquareGrid grid(level);
    const int width = grid.Width(), height = grid.Height();
    const int keeperX = level.m_nStartX + 1, keeperY = level.m_nStartY + 1;
    std::vector<char> inside;
    const bool hasInside = MarkInside(grid, keeperX, keeperY, &inside);

    std::vector<std::string> rows(static_cast<size_t>(height), std::string(width, ' '));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const ESquare square = grid.At(x, y);
            char& letter = rows[y][x];
            if (!hasInside) {
                // The border added around the rectangle is no part of the level.
                const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                letter = border ? ' ' : LetterOfSquare(square);
            } else if (inside[y * width + x] ||
                       (square != SQUARE_BLOCK && square != SQUARE_FLOOR)) {
                letter = LetterOfSquare(square);
            } else {
                letter = TouchesInside(inside, width, height, x, y) ? '#' : ' ';
            }
        }
    }
    if (hasInside) {
        const ESquare start = grid.At(keeperX, keeperY);
        rows[keeperY][keeperX] = start == SQUARE_GOAL || start == SQUARE_CRATE_ON_GOAL ? '+' : '@';
    }
    return TrimAndJoin(rows);
}

std::string BoardKey(const std::string& normalBoard)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : normalBoard) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    static const char HEX[] = "0123456789abcdef";
    std::string key(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        key[i] = HEX[hash & 0xf];
    return key;
}

CLevelId IdentifyLevel(const CLevel& level)
{
    CLevelId id;
    id.m_Board = NormalBoard(level);
    id.m_Key = BoardKey(id.m_Board);
    return id;
}

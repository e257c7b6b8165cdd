// A level's identity: the normal form of its board and the key of that form. No SDL here.
#include "store/LevelKey.h"

#include "core/Cells.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The letter of a cell code on the grid: what neither floor, goal nor crate is blocks, as a wall.
char LetterOfCode(unsigned char code)
{
    switch (code) {
    case CELL_FLOOR: return ' ';
    case CELL_GOAL: return '.';
    case CELL_CRATE: return '$';
    case CELL_CRATE_ON_GOAL: return '*';
    default: return '#';
    }
}

bool IsCrateOrGoal(char letter) { return letter == '.' || letter == '$' || letter == '*'; }

// The level's letters on a grid one square wider on every side than its rectangle, so that every
// square of the rectangle has eight neighbours: the border blocks, as the board's outside does.
// Within the rectangle, what a short row leaves out is floor, as the board lays it.
struct CLetterGrid {
    explicit CLetterGrid(const CLevel& level)
    {
        std::vector<int> lengths;
        int longest = 0;
        for (const char* row : level.m_Rows) {
            lengths.push_back(static_cast<int>(strlen(row)));
            longest = std::max(longest, lengths.back());
        }
        m_nWidth = longest + 2;
        m_nHeight = static_cast<int>(level.m_Rows.size()) + 2;
        m_Letters.assign(static_cast<size_t>(m_nWidth) * m_nHeight, '#');
        for (int y = 0; y + 2 < m_nHeight; ++y) {
            char* out = &m_Letters[static_cast<size_t>(y + 1) * m_nWidth + 1];
            const char* row = level.m_Rows[y];
            for (int x = 0; x < longest; ++x)
                out[x] = x < lengths[y] ? LetterOfCode(static_cast<unsigned char>(row[x])) : ' ';
        }
    }

    int m_nWidth;
    int m_nHeight;
    std::string m_Letters;  // row after row
};

// Marks what the keeper reaches from square start through anything but blocks; false when the
// start is not an open square of the rectangle.
bool MarkInside(const CLetterGrid& grid, int startX, int startY, std::vector<char>* inside)
{
    const int width = grid.m_nWidth;
    inside->assign(grid.m_Letters.size(), 0);
    if (startX < 1 || startY < 1 || startX >= width - 1 || startY >= grid.m_nHeight - 1)
        return false;
    const int start = startY * width + startX;
    const char* letters = grid.m_Letters.data();
    char* seen = inside->data();
    if (letters[start] == '#')
        return false;
    std::vector<int> stack;
    stack.reserve(64);
    stack.push_back(start);
    seen[start] = 1;
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        // The border is all blocks, so a square inside always has four neighbours.
        for (int next : {at - 1, at + 1, at - width, at + width}) {
            if (seen[next] || letters[next] == '#')
                continue;
            seen[next] = 1;
            stack.push_back(next);
        }
    }
    return true;
}

// The squares inside or touching the inside, diagonals too: the inside grown by one square, a
// row pass and a column pass.
std::vector<char> Grow(const std::vector<char>& inside, int width)
{
    const size_t size = inside.size();
    std::vector<char> across(size, 0), grown(size, 0);
    // The border is never inside, so a pass that runs over a row's end reads only zeros there.
    for (size_t at = 1; at + 1 < size; ++at)
        across[at] = inside[at - 1] | inside[at] | inside[at + 1];
    for (size_t at = width; at + width < size; ++at)
        grown[at] = across[at - width] | across[at] | across[at + width];
    return grown;
}

// The rows of letters (width each, row after row) without the blank rows above and below, the
// blank columns on the left and trailing spaces, joined by line feeds.
std::string TrimAndJoin(const std::string& letters, int width)
{
    const int height = static_cast<int>(letters.size()) / width;
    std::vector<int> ends(height, 0);
    int first = height, last = -1, indent = width;
    for (int y = 0; y < height; ++y) {
        const char* row = &letters[static_cast<size_t>(y) * width];
        int end = width;
        while (end > 0 && row[end - 1] == ' ')
            --end;
        ends[y] = end;
        if (end == 0)
            continue;
        first = std::min(first, y);
        last = y;
        int begin = 0;
        while (row[begin] == ' ')
            ++begin;
        indent = std::min(indent, begin);
    }
    std::string text;
    for (int y = first; y <= last; ++y) {
        if (y > first)
            text += '\n';
        if (ends[y] > indent)
            text.append(letters, static_cast<size_t>(y) * width + indent, ends[y] - indent);
    }
    return text;
}

}  // namespace

std::string NormalBoard(const CLevel& level)
{
    const CLetterGrid grid(level);
    const int width = grid.m_nWidth, height = grid.m_nHeight;
    const int keeperX = level.m_nStartX + 1, keeperY = level.m_nStartY + 1;
    std::vector<char> inside;
    if (!MarkInside(grid, keeperX, keeperY, &inside)) {
        // No inside: the rectangle's squares as they are, without the border.
        std::string letters = grid.m_Letters;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                    letters[static_cast<size_t>(y) * width + x] = ' ';
        return TrimAndJoin(letters, width);
    }

    // The inside as it is; around it the ring: every square touching it, a wall unless a crate
    // or goal; beyond, crates and goals alone.
    const std::string& in = grid.m_Letters;
    const std::vector<char> near = Grow(inside, width);
    std::string letters(in.size(), ' ');
    for (size_t at = 0; at < in.size(); ++at) {
        if (inside[at] || IsCrateOrGoal(in[at]))
            letters[at] = in[at];
        else if (near[at])
            letters[at] = '#';
    }
    const char start = in[keeperY * width + keeperX];
    letters[keeperY * width + keeperX] = start == '.' || start == '*' ? '+' : '@';
    return TrimAndJoin(letters, width);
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

// The game's keys as the README's "Playing" table and the manual page haulix(6) list them, held to
// the one key table of the game (haulix/KeyTable.h).
#include "haulix/KeyTable.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using KeyRows = std::vector<std::pair<std::string, std::string>>;

std::string Trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t");
    const size_t end = text.find_last_not_of(" \t");
    return begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The rows of the table under the README's "## Playing" heading.
KeyRows ReadmeKeys()
{
    KeyRows rows;
    bool playing = false;
    for (const std::string& line : Lines(ReadFile(HAULIX_SOURCE_DIR "/README.md"))) {
        if (line.rfind("## ", 0) == 0)
            playing = line == "## Playing";
        if (!playing || line.rfind("| ", 0) != 0 || line == "| Key | Action |")
            continue;
        const size_t middle = line.find(" | ");
        rows.emplace_back(Trim(line.substr(2, middle - 2)),
                          Trim(line.substr(middle + 3, line.size() - middle - 5)));
    }
    return rows;
}

// The items of the manual page's KEYS section: the key of a ".B" line after ".TP" (quotes
// removed), and the text up to the next item, its lines joined.
KeyRows ManualKeys()
{
    KeyRows rows;
    bool keys = false, wantKey = false;
    for (const std::string& line : Lines(ReadFile(HAULIX_SOURCE_DIR "/packaging/haulix.6"))) {
        if (line.rfind(".SH ", 0) == 0) {
            keys = line == ".SH KEYS";
            continue;
        }
        if (!keys)
            continue;
        if (line.rfind(".TP", 0) == 0) {
            wantKey = true;
        } else if (wantKey && line.rfind(".B ", 0) == 0) {
            std::string key = line.substr(3);
            if (key.size() >= 2 && key.front() == '"' && key.back() == '"')
                key = key.substr(1, key.size() - 2);
            rows.emplace_back(key, "");
            wantKey = false;
        } else if (!rows.empty()) {
            std::string& action = rows.back().second;
            action += (action.empty() ? "" : " ") + line;
        }
    }
    return rows;
}

}  // namespace

TEST(KeyTable, TheReadmeAndTheManualPageListTheGamesKeys)
{
    KeyRows table, manual;
    for (const KeyTableRow& row : KEY_TABLE) {
        table.emplace_back(row.m_pKey, row.m_pAction);
        // The page writes each action as a sentence.
        std::string sentence = std::string(row.m_pAction) + ".";
        sentence[0] = static_cast<char>(toupper(static_cast<unsigned char>(sentence[0])));
        manual.emplace_back(row.m_pKey, sentence);
    }
    EXPECT_EQ(ReadmeKeys(), table);
    EXPECT_EQ(ManualKeys(), manual);
}

// Every panel line fits the side panel: 132 pixels of the 8-pixel-wide bold font.
TEST(KeyTable, PanelLinesFitThePanel)
{
    for (const KeyTableRow& row : KEY_TABLE) {
        if (!row.m_pPanel)
            continue;
        for (const std::string& line : Lines(std::string(row.m_pPanel) + "\n")) {
            EXPECT_FALSE(line.empty()) << row.m_pKey;
            EXPECT_LE(line.size(), 132u / 8) << line;
        }
    }
}

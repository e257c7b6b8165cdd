// Common-format collections to level files, through the game's own common-format reader.
#include "Import.h"

#include "core/CommonLevels.h"

#include <memory>

namespace {

// Collects the levels the reader leaves out, with their titles and why.
class CSkipCollector : public CLevelReadObserver {
public:
    // The vector belongs to the caller and must outlive the collector, which appends one entry to
    // it for each dropped level the reader reports.
    explicit CSkipCollector(std::vector<ImportSkip>* skipped) : m_pSkipped(skipped) {}
    void OnLevelKept(int, int, int firstLine, const CLevel&, int, int) override
    {
        // Kept levels are recorded in the order the reader reports them, so ParseCollection can
        // pair the i-th recorded line with the i-th level of the returned list.
        m_KeptLines.push_back(firstLine);
    }
    void OnLevelDropped(int, int firstLine, const CLevel& level, ELevelDrop reason, int crates,
                        int goals) override
    {
        ImportSkip skip;
        skip.m_nLine = firstLine;
        skip.m_Title = level.m_Title;
        switch (reason) {
        case LEVEL_DROP_CRATES_GOALS:
            // For 1 crate and 3 goals this builds "1 crate but 3 goals"; each count gets its own
            // singular or plural noun.
            skip.m_Reason = std::to_string(crates) + (crates == 1 ? " crate" : " crates") +
                            " but " + std::to_string(goals) + (goals == 1 ? " goal" : " goals");
            break;
        case LEVEL_DROP_TOO_LARGE: skip.m_Reason = "larger than 128 by 128 cells"; break;
        case LEVEL_DROP_NO_KEEPER: skip.m_Reason = "no keeper, or more than one"; break;
        case LEVEL_DROP_UNTERMINATED: skip.m_Reason = "unterminated"; break;
        }
        m_pSkipped->push_back(skip);
    }
    std::vector<int> m_KeptLines;

private:
    std::vector<ImportSkip>* m_pSkipped;  // not owned
};

}  // namespace

void ParseCollection(const std::string& text, std::vector<ImportedLevel>* levels,
                     std::vector<ImportSkip>* skipped)
{
    CSkipCollector collector(skipped);
    // Passing the collector makes the reader report each kept and dropped level while it builds
    // the list, so skips reach skipped during this one call.
    std::unique_ptr<CLevelList> list(ReadCommonLevels(text, &collector, nullptr));
    for (size_t i = 0; i < list->m_Levels.size(); ++i) {
        const CLevel& level = *list->m_Levels[i];
        ImportedLevel imported;
        imported.m_nLine = i < collector.m_KeptLines.size() ? collector.m_KeptLines[i] : 0;
        imported.m_Title = level.m_Title;
        imported.m_Rows = LevelBoardRows(level);
        levels->push_back(imported);
    }
}

std::string LevelFileText(const std::vector<ImportedLevel>& levels, int firstNumber)
{
    std::string text;
    int number = firstNumber;
    for (const ImportedLevel& level : levels) {
        // With firstNumber 5 and three levels, the number lines start with 5, 6 and 7 in input
        // order.
        text += std::to_string(number++);
        // An untitled level gets a bare number line such as "7", with no trailing space.
        if (!level.m_Title.empty())
            text += ' ';
        text += OneLineTitle(level.m_Title);
        text += '\n';
        for (const std::string& row : level.m_Rows)
            text += row + '\n';
        text += "~\n";
    }
    return text;
}

int CountLevelBlocks(const std::string& text)
{
    int blocks = 0;
    bool lineStart = true;
    for (char c : text) {
        // Only a '~' at the start of a line counts, and lineStart begins true so a '~' as the very
        // first byte counts too; "1\n#\n~\n2\n~" gives 2, while a '~' inside a row does not count.
        if (lineStart && c == '~')
            ++blocks;
        lineStart = c == '\n';
    }
    return blocks;
}

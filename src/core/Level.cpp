// The level file reader, the level list and the level-set catalogue. No SDL here.
#include "core/Level.h"

#include "base/Util.h"
#include "core/Cells.h"

#include <climits>
#include <cstdlib>
#include <cstring>

CLevel::CLevel() : m_nNumber(0), m_nStartX(-1), m_nStartY(-1), m_nOrdinal(0) {}

CLevel::~CLevel()
{
    for (char* row : m_Rows)
        delete[] row;
    m_Rows.clear();
}

CLevelList::~CLevelList()
{
    for (CLevel* level : m_Levels)
        delete level;
    m_Levels.clear();
}

void CLevelManager::AddLevelSet(const char* name, const char* info1, const char* info2,
                                const char* info3, const char* info4, const char* levelFile,
                                const char* descFile)
{
    auto text = [](const char* s) { return std::string(s ? s : ""); };
    CLevelSetInfo info;
    info.m_Name = text(name);
    info.m_Info1 = text(info1);
    info.m_Info2 = text(info2);
    info.m_Info3 = text(info3);
    info.m_Info4 = text(info4);
    info.m_LevelFile = text(levelFile);
    info.m_DescFile = text(descFile);
    m_Sets.push_back(info);
}

void CLevelWarningPrinter::OnUnknownChar(int line, int column, int value)
{
    (void)line;
    (void)column;
    printf("Warn: unkown char %d\n", value);
}

void CLevelWarningPrinter::OnLevelDropped(int ordinal, int firstLine, const CLevel& level,
                                          ELevelDrop reason, int crates, int goals)
{
    (void)firstLine;
    (void)crates;
    (void)goals;
    // Unequal crates and goals, and a missing "~", drop a level silently.
    if (reason == LEVEL_DROP_TOO_LARGE)
        printf("Warn: level %d (number %d) is larger than %d by %d cells and is left out\n",
               ordinal + 1, level.m_nNumber, BOARD_SIZE, BOARD_SIZE);
}

namespace {

// Reads one line without its line feed. False at the end of the file, and also for a last line
// that has no line feed: such a line is not read at all, so a final "~" without a line feed
// leaves the last level unterminated.
bool ReadLine(FILE* file, std::string* line)
{
    line->clear();
    for (;;) {
        // The stream's lock once per byte was half the reader's time; the game reads on one
        // thread, and ReadLevelStream holds the lock for the whole file.
        int c = getc_unlocked(file);
        if (c == EOF)
            return false;
        if (c == '\n')
            return true;
        line->push_back(static_cast<char>(c));
    }
}

// The number line: a decimal number after optional blanks, the rest ignored (see ParseClampedInt).
int ParseNumberLine(const std::string& line) { return ParseClampedInt(line.c_str()); }

// The title on a number line: what follows the number, trimmed, cut at 200 bytes.
std::string TitleOfNumberLine(const std::string& line)
{
    size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    if (at < line.size() && (line[at] == '-' || line[at] == '+'))
        ++at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9')
        ++at;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    size_t end = line.size();
    while (end > at && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r'))
        --end;
    return line.substr(at, end - at < 200 ? end - at : 200);
}

struct LevelInProgress {
    CLevel* m_pLevel = nullptr;
    int m_nOrdinal = 0;
    int m_nFirstLine = 0;
    int m_nCrates = 0;
    int m_nGoals = 0;
    bool m_bTooLarge = false;
};

}  // namespace

CLevelList* ReadLevelFile(const char* path, CLevelReadObserver* observer)
{
    if (!path)
        return nullptr;
    FILE* file = fopen(path, "r");
    if (!file)
        return nullptr;
    CLevelList* list = ReadLevelStream(file, observer);
    fclose(file);
    return list;
}

// The file is a sequence of blocks: a number line, row lines, and a line starting with "~".
// Each row byte becomes a cell code; unknown bytes keep their value (and are reported), except
// the zero byte, which cannot stand in a zero-ended row and becomes floor. A block is kept only
// when its crates and goals match in number and it fits the board.
CLevelList* ReadLevelStream(FILE* file, CLevelReadObserver* observer)
{
    if (!file)
        return nullptr;
    CLevelList* list = new CLevelList;
    LevelInProgress current;
    int ordinal = 0;
    int lineNumber = 0;
    std::string line;

    flockfile(file);
    while (ReadLine(file, &line)) {
        ++lineNumber;
        if (!current.m_pLevel) {
            current = LevelInProgress();
            current.m_pLevel = new CLevel;
            current.m_pLevel->m_nNumber = ParseNumberLine(line);
            current.m_pLevel->m_Title = TitleOfNumberLine(line);
            current.m_nOrdinal = ordinal++;
            current.m_pLevel->m_nOrdinal = current.m_nOrdinal;
            current.m_nFirstLine = lineNumber;
            continue;
        }

        CLevel* level = current.m_pLevel;
        if (!line.empty() && line[0] == '~') {
            ELevelDrop reason = LEVEL_DROP_CRATES_GOALS;
            bool keep = false;
            if (current.m_bTooLarge)
                reason = LEVEL_DROP_TOO_LARGE;
            else if (current.m_nCrates == current.m_nGoals)
                keep = true;
            if (keep) {
                list->m_Levels.push_back(level);
                if (observer)
                    observer->OnLevelKept(
                        current.m_nOrdinal, static_cast<int>(list->m_Levels.size()) - 1,
                        current.m_nFirstLine, *level, current.m_nCrates, current.m_nGoals);
            } else {
                if (observer)
                    observer->OnLevelDropped(current.m_nOrdinal, current.m_nFirstLine, *level,
                                             reason, current.m_nCrates, current.m_nGoals);
                delete level;
            }
            current.m_pLevel = nullptr;
            continue;
        }

        const int rowIndex = static_cast<int>(level->m_Rows.size());
        char* row = new char[line.size() + 1];
        for (size_t i = 0; i < line.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            unsigned char code = c;
            switch (c) {
            case ' ':
            case '\r': code = CELL_FLOOR; break;
            case '#': code = CELL_WALL; break;
            case '$':
                code = CELL_CRATE;
                ++current.m_nCrates;
                break;
            case '.':
                code = CELL_GOAL;
                ++current.m_nGoals;
                break;
            case '*':
                code = CELL_CRATE_ON_GOAL;
                ++current.m_nCrates;
                ++current.m_nGoals;
                break;
            case '@':
                code = CELL_FLOOR;
                level->m_nStartX = static_cast<int>(i);
                level->m_nStartY = rowIndex;
                break;
            case '+':  // the keeper standing on a goal
                code = CELL_GOAL;
                ++current.m_nGoals;
                level->m_nStartX = static_cast<int>(i);
                level->m_nStartY = rowIndex;
                break;
            default:
                if (observer)
                    observer->OnUnknownChar(lineNumber, static_cast<int>(i) + 1, c);
                if (c == 0)
                    code = CELL_FLOOR;
                break;
            }
            row[i] = static_cast<char>(code);
        }
        row[line.size()] = 0;
        level->m_Rows.push_back(row);
        if (line.size() > static_cast<size_t>(BOARD_SIZE) ||
            level->m_Rows.size() > static_cast<size_t>(BOARD_SIZE))
            current.m_bTooLarge = true;
    }

    funlockfile(file);
    if (current.m_pLevel) {
        if (observer)
            observer->OnLevelDropped(current.m_nOrdinal, current.m_nFirstLine, *current.m_pLevel,
                                     LEVEL_DROP_UNTERMINATED, current.m_nCrates, current.m_nGoals);
        delete current.m_pLevel;
    }
    return list;
}

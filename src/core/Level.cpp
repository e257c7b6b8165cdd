// The level file reader, the level list and the level-set catalogue. No SDL here.
#include "core/Level.h"

#include "base/InputFile.h"
#include "base/Util.h"
#include "core/Cells.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

CLevel::CLevel() : m_nNumber(0), m_nStartX(-1), m_nStartY(-1), m_nOrdinal(0) {}

CLevel::~CLevel()
{
    if (m_pCells)
        delete[] m_pCells;
    else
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

void CLevelWarningPrinter::OnFileRefused(const char* path, const char* why)
{
    printf("Cannot read the level file %s (%s)\n", path ? PrintableText(path).c_str() : "(stream)",
           why);
}

namespace {

enum ELineRead { LINE_READ, LINE_END, LINE_TOO_LONG, LINE_FILE_TOO_LARGE };

// Reads one line without its line feed, within the file's byte budget. A line ends at a line feed,
// or at a carriage return that no line feed follows (files of systems that end lines so); the
// carriage return of a CR LF pair stays in the line. LINE_END at the end of the file, and also for
// a last line that has no line end: such a line is not read at all, so a final "~" without one
// leaves the last level unterminated.
ELineRead ReadLine(FILE* file, std::string* line, long long* budget)
{
    line->clear();
    for (;;) {
        // The stream's lock once per byte was half the reader's time; the game reads on one
        // thread, and ReadLevelStream holds the lock for the whole file.
        const int c = getc_unlocked(file);
        if (c == EOF)
            return LINE_END;
        if (--*budget < 0)
            return LINE_FILE_TOO_LARGE;
        if (c == '\n')
            return LINE_READ;
        if (c == '\r') {
            const int next = getc_unlocked(file);
            if (next != EOF)
                ungetc(next, file);
            if (next != '\n')
                return LINE_READ;
        }
        if (line->size() >= static_cast<size_t>(MAX_LEVEL_LINE_BYTES))
            return LINE_TOO_LONG;
        line->push_back(static_cast<char>(c));
    }
}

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

// The file is a sequence of blocks: a number line, row lines, and a line starting with "~".
// Each row byte becomes a cell code; unknown bytes keep their value (and are reported), except
// the zero byte, which cannot stand in a zero-ended row and becomes floor. A block is kept only
// when its crates and goals match in number and it fits the board.
class CLevelBlockReader {
public:
    explicit CLevelBlockReader(CLevelReadObserver* observer)
        : m_pObserver(observer), m_pList(new CLevelList)
    {}
    ~CLevelBlockReader()
    {
        delete m_pLevel;
        delete m_pList;
    }
    CLevelBlockReader(const CLevelBlockReader&) = delete;
    CLevelBlockReader& operator=(const CLevelBlockReader&) = delete;

    void ReadLine(const std::string& line)
    {
        ++m_nLine;
        if (!m_pLevel)
            StartBlock(line);
        else if (!line.empty() && line[0] == '~')
            EndBlock();
        else
            DecodeRow(line);
    }

    // The end of the file: a level still open never met its "~" and is dropped. Hands over the
    // list.
    CLevelList* EndOfFile()
    {
        if (m_pLevel) {
            if (m_pObserver)
                m_pObserver->OnLevelDropped(m_nOrdinal, m_nFirstLine, *m_pLevel,
                                            LEVEL_DROP_UNTERMINATED, m_nCrates, m_nGoals);
            delete m_pLevel;
            m_pLevel = nullptr;
        }
        CLevelList* list = m_pList;
        m_pList = nullptr;
        return list;
    }

    int LineNumber() const { return m_nLine; }

private:
    // The number line: a decimal number after optional blanks, the rest ignored (see
    // ParseClampedInt).
    void StartBlock(const std::string& line)
    {
        m_pLevel = new CLevel;
        m_pLevel->m_nNumber = ParseClampedInt(line.c_str());
        m_pLevel->m_Title = TitleOfNumberLine(line);
        m_nOrdinal = m_nBlocks++;
        m_pLevel->m_nOrdinal = m_nOrdinal;
        m_nFirstLine = m_nLine;
        m_nCrates = 0;
        m_nGoals = 0;
        m_bTooLarge = false;
    }

    // Every byte is looked at (for the unknown ones), but a level too large for the board keeps
    // only the rows, and the cells of each, that show it too large: a hostile file's memory stays
    // that of a board of the largest size.
    void DecodeRow(const std::string& line)
    {
        CLevel* level = m_pLevel;
        const int rowIndex = level->m_nFileHeight;
        level->m_nFileHeight += level->m_nFileHeight < INT_MAX ? 1 : 0;
        level->m_nFileWidth =
            std::max(level->m_nFileWidth, static_cast<int>(std::min<size_t>(line.size(), INT_MAX)));
        const size_t kept = std::min(line.size(), static_cast<size_t>(BOARD_SIZE) + 1);
        const bool keepRow = rowIndex <= BOARD_SIZE;
        char* row = keepRow ? new char[kept + 1] : nullptr;
        for (size_t i = 0; i < line.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            unsigned char code = c;
            switch (c) {
            case ' ':
            case '\r': code = CELL_FLOOR; break;
            case '#': code = CELL_WALL; break;
            case '$':
                code = CELL_CRATE;
                ++m_nCrates;
                break;
            case '.':
                code = CELL_GOAL;
                ++m_nGoals;
                break;
            case '*':
                code = CELL_CRATE_ON_GOAL;
                ++m_nCrates;
                ++m_nGoals;
                break;
            case '@':
                code = CELL_FLOOR;
                level->m_nStartX = static_cast<int>(i);
                level->m_nStartY = rowIndex;
                break;
            case '+':  // the keeper standing on a goal
                code = CELL_GOAL;
                ++m_nGoals;
                level->m_nStartX = static_cast<int>(i);
                level->m_nStartY = rowIndex;
                break;
            default:
                if (m_pObserver)
                    m_pObserver->OnUnknownChar(m_nLine, static_cast<int>(i) + 1, c);
                if (c == 0)
                    code = CELL_FLOOR;
                break;
            }
            if (row && i < kept)
                row[i] = static_cast<char>(code);
        }
        if (row) {
            row[kept] = 0;
            level->m_Rows.push_back(row);
        }
        if (line.size() > static_cast<size_t>(BOARD_SIZE) ||
            level->m_nFileHeight > BOARD_SIZE)
            m_bTooLarge = true;
    }

    // The "~" line: the level joins the list, or is dropped for its size or its crate count.
    void EndBlock()
    {
        CLevel* level = m_pLevel;
        m_pLevel = nullptr;
        if (!m_bTooLarge && m_nCrates == m_nGoals) {
            m_pList->m_Levels.push_back(level);
            if (m_pObserver)
                m_pObserver->OnLevelKept(m_nOrdinal, static_cast<int>(m_pList->m_Levels.size()) - 1,
                                         m_nFirstLine, *level, m_nCrates, m_nGoals);
            return;
        }
        if (m_pObserver)
            m_pObserver->OnLevelDropped(
                m_nOrdinal, m_nFirstLine, *level,
                m_bTooLarge ? LEVEL_DROP_TOO_LARGE : LEVEL_DROP_CRATES_GOALS, m_nCrates, m_nGoals);
        delete level;
    }

    CLevelReadObserver* m_pObserver;  // not owned; may be null
    CLevelList* m_pList;              // owned until EndOfFile hands it over
    CLevel* m_pLevel = nullptr;       // owned; the level of the open block, null between blocks
    int m_nLine = 0;
    int m_nBlocks = 0;
    int m_nOrdinal = 0;
    int m_nFirstLine = 0;
    int m_nCrates = 0;
    int m_nGoals = 0;
    bool m_bTooLarge = false;
};

// Reads the stream to its end, or refuses it with the reason in why and errno.
CLevelList* ReadLevels(FILE* file, CLevelReadObserver* observer, std::string* why)
{
    CLevelBlockReader reader(observer);
    std::string line;
    long long budget = MAX_LEVEL_FILE_BYTES;
    ELineRead read;
    flockfile(file);
    while ((read = ReadLine(file, &line, &budget)) == LINE_READ)
        reader.ReadLine(line);
    const bool failed = ferror(file) != 0;
    funlockfile(file);
    if (failed) {
        *why = "a read error";
        errno = EIO;
    } else if (read == LINE_TOO_LONG) {
        *why = "line " + std::to_string(reader.LineNumber() + 1) + " is longer than " +
               std::to_string(MAX_LEVEL_LINE_BYTES) + " bytes";
        errno = EINVAL;
    } else if (read == LINE_FILE_TOO_LARGE) {
        *why = "larger than " + std::to_string(MAX_LEVEL_FILE_BYTES) + " bytes";
        errno = EFBIG;
    } else {
        return reader.EndOfFile();
    }
    return nullptr;
}

// Tells the observer of a refused file, keeping errno for the caller.
void Refuse(CLevelReadObserver* observer, const char* path, const std::string& why)
{
    const int error = errno;
    if (observer)
        observer->OnFileRefused(path, why.c_str());
    errno = error;
}

}  // namespace

CLevelList* ReadLevelFile(const char* path, CLevelReadObserver* observer)
{
    if (!path)
        return nullptr;
    std::string why;
    FILE* file = OpenInputFile(path, MAX_LEVEL_FILE_BYTES, &why);
    if (!file) {
        // A missing file gives no line (the game says "No levels"); any other, a line with why.
        if (errno != ENOENT)
            Refuse(observer, path, why);
        return nullptr;
    }
    CLevelList* list = ReadLevels(file, observer, &why);
    const int error = errno;
    fclose(file);
    errno = error;
    if (!list)
        Refuse(observer, path, why);
    return list;
}

CLevelList* ReadLevelStream(FILE* file, CLevelReadObserver* observer, const char* name)
{
    if (!file)
        return nullptr;
    std::string why;
    CLevelList* list = ReadLevels(file, observer, &why);
    if (!list)
        Refuse(observer, name, why);
    return list;
}

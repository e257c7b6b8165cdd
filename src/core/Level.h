// Levels as read from a level file, the level list, the level-set catalogue and the level reader.
// Nothing here draws or touches SDL: tools and tests use the reader without a display.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

class CLevel {
public:
    CLevel();
    ~CLevel();  // releases the rows
    CLevel(const CLevel&) = delete;
    CLevel& operator=(const CLevel&) = delete;

    int m_nNumber;              // the number on the level's number line; not used by the game
    int m_nStartX;              // start column; -1 when the level has none
    int m_nStartY;              // start row; -1 when the level has none
    // Rows of cell codes, zero-ended, top row first: each an owned new[] row, or, when m_pCells is
    // set, pieces of that one block.
    std::vector<char*> m_Rows;
    char* m_pCells = nullptr;  // owned; the block of every row, or null
    // The board's size as its file gives it; a level too large for the board keeps only the rows
    // (and the cells of each) that show it too large.
    int m_nFileWidth = 0;
    int m_nFileHeight = 0;
    std::string m_Title;        // the level's title; empty when the file gives none
    int m_nOrdinal;             // the level's position among all level blocks of its file, from 0
};

class CLevelList {
public:
    CLevelList() = default;
    ~CLevelList();  // deletes every level
    CLevelList(const CLevelList&) = delete;
    CLevelList& operator=(const CLevelList&) = delete;

    std::vector<CLevel*> m_Levels;  // owned, in file order; the index is the level's identity
};

struct CLevelSetInfo {
    std::string m_Name;
    std::string m_Info1;
    std::string m_Info2;
    std::string m_Info3;
    std::string m_Info4;
    std::string m_LevelFile;
    std::string m_DescFile;
    // Beside the design's seven texts: the settings key of the set's record, and the number of
    // levels its file held when it was last read; -1 while it has not been read.
    std::string m_RecordKey;
    int m_nLevelCount = 0;
};

class CLevelManager {
public:
    void AddLevelSet(const char* name, const char* info1, const char* info2, const char* info3,
                     const char* info4, const char* levelFile, const char* descFile);

    std::vector<CLevelSetInfo> m_Sets;
};

// What the reader accepts: a regular file of at most MAX_LEVEL_FILE_BYTES bytes whose lines hold at
// most MAX_LEVEL_LINE_BYTES bytes before their line feed. A row of the board needs 128 (129 with a
// carriage return); the largest level collections are a few megabytes. The file cap bounds the
// memory a hostile file can take: a row costs about 48 bytes however short, so 16 MB of empty rows
// take some 650 MB.
const long long MAX_LEVEL_FILE_BYTES = 16LL << 20;
const int MAX_LEVEL_LINE_BYTES = 4096;

// Why the reader leaves a level out.
enum ELevelDrop {
    LEVEL_DROP_CRATES_GOALS,  // crates and goals differ in number
    LEVEL_DROP_TOO_LARGE,     // more than 128 rows, or a row longer than 128 cells
    LEVEL_DROP_UNTERMINATED,  // the file ended before the level's "~" line
    LEVEL_DROP_NO_KEEPER,     // a level of the common format with no keeper
};

// What the reader reports while it reads. The game's own observer prints the warning lines;
// a tool can report more. Lines and columns count from 1.
class CLevelReadObserver {
public:
    virtual ~CLevelReadObserver() = default;
    virtual void OnUnknownChar(int line, int column, int value)
    {
        (void)line;
        (void)column;
        (void)value;
    }
    // ordinal: the level's position among all level blocks of the file, from 0.
    virtual void OnLevelKept(int ordinal, int index, int firstLine, const CLevel& level, int crates,
                             int goals)
    {
        (void)ordinal;
        (void)index;
        (void)firstLine;
        (void)level;
        (void)crates;
        (void)goals;
    }
    virtual void OnLevelDropped(int ordinal, int firstLine, const CLevel& level, ELevelDrop reason,
                                int crates, int goals)
    {
        (void)ordinal;
        (void)firstLine;
        (void)level;
        (void)reason;
        (void)crates;
        (void)goals;
    }
    // The whole file is refused (no list): path (null for a stream) and why, e.g. "not a regular
    // file", "larger than N bytes", "line N is longer than 4096 bytes", "a read error".
    virtual void OnFileRefused(const char* path, const char* why)
    {
        (void)path;
        (void)why;
    }
};

// The observer the game uses: "Warn: unkown char %d\n" for each unknown byte, a one-line warning
// for each level too large for the board, and one line for a refused file, on standard output.
class CLevelWarningPrinter : public CLevelReadObserver {
public:
    void OnUnknownChar(int line, int column, int value) override;
    void OnLevelDropped(int ordinal, int firstLine, const CLevel& level, ELevelDrop reason,
                        int crates, int goals) override;
    void OnFileRefused(const char* path, const char* why) override;
};

// Reads a whole level file. Lines end with a line feed, a CR LF pair (the carriage return stays in
// the row, as floor) or a carriage return alone. Null when the file cannot be opened or is refused,
// with errno telling why (EINVAL for a file that is not regular or has a line too long, EFBIG for
// one too large, EIO for a read error) and, but for a missing file (ENOENT), OnFileRefused;
// otherwise a new list (owned by the caller), possibly with no level. observer may be null.
CLevelList* ReadLevelFile(const char* path, CLevelReadObserver* observer);
// The same on an open stream, which is read to its end but never past MAX_LEVEL_FILE_BYTES; name
// (may be null) is the path that OnFileRefused gets.
CLevelList* ReadLevelStream(FILE* file, CLevelReadObserver* observer, const char* name = nullptr);

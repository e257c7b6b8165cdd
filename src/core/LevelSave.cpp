// Saving a level from the editor into the player's levels folder (see LevelSave.h). No SDL here.
#include "core/LevelSave.h"

#include "base/FileReplace.h"
#include "base/Settings.h"
#include "base/Util.h"
#include "core/CommonLevels.h"
#include "core/Level.h"
#include "core/LevelSets.h"
#include "core/Record.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The stem is cut to this many bytes before the '_' and '-' at its ends are trimmed, so a stem may
// end shorter. Only ASCII bytes are kept, so bytes and characters agree.
const size_t MAX_STEM_BYTES = 40;

// Every board of a text as the common reader sees it, kept or not.
class CBoardLog : public CLevelReadObserver {
public:
    // What one board of a text came to when read. SameBoard compares only the kept flag, rows,
    // title and start, so the line fields may differ between two readings of the same board.
    struct Board {
        // ReplaceLevelInFile subtracts 1 to index the lines of SplitLines.
        int m_nFirstLine = 0;  // from 1
        // The board's rows as they stand in the file (m_nFileHeight), so that a replace skips
        // exactly the old board's lines.
        int m_nHeight = 0;     // rows
        bool m_bKept = false;
        // The board's index among the kept levels; -1 for a dropped board.
        int m_nIndex = -1;
        std::vector<std::string> m_Rows;  // LevelBoardRows; kept boards only
        std::string m_Title;
        int m_nStartX = -1, m_nStartY = -1;
    };
    void OnLevelKept(int, int index, int firstLine, const CLevel& level, int, int) override
    {
        Board board = Describe(firstLine, level);
        board.m_bKept = true;
        board.m_nIndex = index;
        board.m_Rows = LevelBoardRows(level);
        m_Boards.push_back(board);
    }
    // Dropped boards are logged too, so a position in m_Boards counts every board of the text and
    // not only the kept ones; their m_Rows stay empty.
    void OnLevelDropped(int, int firstLine, const CLevel& level, ELevelDrop, int, int) override
    {
        m_Boards.push_back(Describe(firstLine, level));
    }
    std::vector<Board> m_Boards;  // by ordinal

private:
    // The fields that kept and dropped boards share.
    static Board Describe(int firstLine, const CLevel& level)
    {
        Board board;
        board.m_nFirstLine = firstLine;
        board.m_nHeight = level.m_nFileHeight;
        board.m_Title = level.m_Title;
        board.m_nStartX = level.m_nStartX;
        board.m_nStartY = level.m_nStartY;
        return board;
    }
};

// The level list returned by the reader is deleted at once; only what the observer logged is kept.
std::vector<CBoardLog::Board> ReadBoards(const std::string& text)
{
    CBoardLog log;
    delete ReadCommonLevels(text, &log, nullptr);
    return log.m_Boards;
}

// First line, height and index are left out, so a board that moved down the file or changed its
// kept index still matches.
bool SameBoard(const CBoardLog::Board& a, const CBoardLog::Board& b)
{
    return a.m_bKept == b.m_bKept && a.m_Rows == b.m_Rows && a.m_Title == b.m_Title &&
           a.m_nStartX == b.m_nStartX && a.m_nStartY == b.m_nStartY;
}

// The text of a file of the folder that a save may rewrite; false with *why when it is not ours.
bool ReadOurFile(const std::string& path, std::string* text, std::string* why)
{
    std::string reason;
    if (!ReadLevelFileText(path.c_str(), text, &reason)) {
        *why = PrintableText(path) + " cannot be read (" + reason + ")";
        return false;
    }
    // A file that cannot be written is turned away here, before any new text is built, and
    // ListSaveFiles reports the reason.
    if (access(path.c_str(), W_OK) != 0) {
        *why = PrintableText(path) + " cannot be written (" + strerror(errno) + ")";
        return false;
    }
    // A text is refused only when it is not empty, is detected as the game's format and holds
    // something other than blanks and line ends, so an empty or blank file is accepted.
    if (!text->empty() && IsGameLevelFormat(*text) &&
        text->find_first_not_of(" \t\r\n") != std::string::npos) {
        *why = PrintableText(path) +
               " is in the game's own level format: the editor writes the common format only";
        return false;
    }
    return true;
}

// The new text of a file must give back every level it had, in its place and untouched (expected,
// the editor's board left out at ordinal), and the editor's level at ordinal as the editor has
// it. *saved receives its index; false with *why otherwise.
bool CheckNewText(const CLevelEditor& editor, const std::string& text,
                  const std::vector<CBoardLog::Board>& expected, int ordinal, CSavedLevel* saved,
                  std::vector<std::string>* rows, std::string* why)
{
    // MakeLevel gives null without a keeper or squares; crates are counted over the made level's
    // rows.
    std::unique_ptr<CLevel> level(editor.MakeLevel());
    int crates = 0;
    if (level)
        for (const char* row : level->m_Rows)
            for (const char* c = row; *c; ++c)
                crates += IsCrateCell(static_cast<unsigned char>(*c));
    if (!level || crates == 0) {
        *why = "The level is not ready to be saved: it needs a keeper and crates";
        return false;
    }
    // The board as the reader must report it once the text is written: kept, with the made level's
    // rows and start, and the written title.
    CBoardLog::Board wanted;
    wanted.m_bKept = true;
    wanted.m_Rows = LevelBoardRows(*level);
    wanted.m_Title = editor.WrittenTitle();
    wanted.m_nStartX = level->m_nStartX;
    wanted.m_nStartY = level->m_nStartY;

    // There must be exactly one board more than expected. For example, with 3 expected and ordinal
    // 1, boards[0] is compared with expected[0], boards[1] with wanted, and boards[2] and
    // boards[3] with expected[1] and expected[2].
    const std::vector<CBoardLog::Board> boards = ReadBoards(text);
    bool same = boards.size() == expected.size() + 1;
    for (size_t i = 0; same && i < boards.size(); ++i) {
        const int k = static_cast<int>(i);
        same = k == ordinal ? SameBoard(boards[i], wanted)
                            : SameBoard(boards[i], expected[k < ordinal ? i : i - 1]);
    }
    if (!same) {
        *why = "The level would not read back as it is drawn (check it for faults); nothing "
               "was written";
        return false;
    }
    // The index and rows come from the reread text, so the editor's source is the file as it will
    // read back.
    saved->m_nOrdinal = ordinal;
    saved->m_nIndex = boards[ordinal].m_nIndex;
    *rows = boards[ordinal].m_Rows;
    return true;
}

bool WriteText(const std::string& path, const std::string& text, std::string* why)
{
    // umask can only be read by setting it, so it is set to 0 and restored at once. The file then
    // gets the mode a newly created file would have.
    const mode_t mask = umask(0);
    umask(mask);
    if (ReplaceFile(path, text, 0666 & ~mask))
        return true;
    *why = PrintableText(path) + " could not be written (" + strerror(errno) + "); it is as it was";
    return false;
}

// The editor's source becomes the board just written, so a later save in place finds it by these
// rows and ordinal.
void Saved(CLevelEditor* editor, const std::string& path, const std::vector<std::string>& rows,
           CSavedLevel* saved)
{
    saved->m_Path = path;
    editor->SetSource(rows, saved->m_nOrdinal);
    editor->MarkSaved();
}

// A text's lines, each with the line end it had ("\n", "\r\n", "\r" or "" for the last).
struct Line {
    std::string m_Text;
    std::string m_End;
};

// "\r\n" ends one line, and a lone "\r" or "\n" ends one each: "a\r\nb\rc" gives ("a", "\r\n"),
// ("b", "\r"), ("c", ""). An empty text gives no lines, and a text that ends in a line end gives
// no empty last line.
std::vector<Line> SplitLines(const std::string& text)
{
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        Line line;
        if (end == std::string::npos) {
            line.m_Text = text.substr(start);
            start = text.size();
        } else {
            line.m_Text = text.substr(start, end - start);
            const size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
            line.m_End = text.substr(end, next - end);
            start = next;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

// Each run of other bytes becomes one '_', and none is added while the stem is empty. For example,
// "My Level #2!" builds "My_Level_2_", which is trimmed to "My_Level_2". A title with nothing kept
// gives "level".
std::string SafeFileStem(const std::string& title)
{
    std::string stem;
    for (char c : title) {
        const unsigned char u = static_cast<unsigned char>(c);
        // isalnum is asked only about ASCII bytes, so bytes of other encodings never pass whatever
        // the locale.
        const bool kept = (u < 128 && isalnum(u)) || c == '-' || c == '_';
        if (kept)
            stem += c;
        else if (!stem.empty() && stem.back() != '_')
            stem += '_';
    }
    // The stem is cut before trimming, so a '_' or '-' left at the cut is trimmed too.
    if (stem.size() > MAX_STEM_BYTES)
        stem.resize(MAX_STEM_BYTES);
    // A leading "-" reads as an option on a command line.
    while (!stem.empty() && (stem.back() == '_' || stem.back() == '-'))
        stem.pop_back();
    // A leading '_' can only come from the title itself, since a replacement '_' is never added to
    // an empty stem.
    while (!stem.empty() && (stem[0] == '_' || stem[0] == '-'))
        stem.erase(0, 1);
    return stem.empty() ? "level" : stem;
}

// Tries stem.txt, then stem-2.txt, stem-3.txt and so on, and returns the first name lstat reports
// as absent. Because it is lstat, a dangling link counts as taken.
std::string NewLevelFilePath(const std::string& folder, const std::string& title)
{
    const std::string stem = SafeFileStem(title);
    const std::string base = folder + (!folder.empty() && folder.back() == '/' ? "" : "/");
    struct stat info;
    for (int n = 1;; ++n) {
        const std::string path =
            base + stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".txt";
        if (lstat(path.c_str(), &info) != 0 && errno == ENOENT)
            return path;
    }
}

// Every file listed is returned, writable or not, with its reason. Levels are counted only for
// files ReadOurFile accepts, and only the kept ones are counted.
std::vector<CLevelFileEntry> ListSaveFiles(const std::string& folder)
{
    std::vector<CLevelFileEntry> entries;
    for (const std::string& path : ListLevelFiles(folder)) {
        CLevelFileEntry entry;
        entry.m_Path = path;
        const size_t slash = path.find_last_of('/');
        entry.m_Name = PrintableText(slash == std::string::npos ? path : path.substr(slash + 1));
        std::string text;
        entry.m_bWritable = ReadOurFile(path, &text, &entry.m_Why);
        if (entry.m_bWritable) {
            std::unique_ptr<CLevelList> list(ReadCommonLevels(text, nullptr, nullptr));
            entry.m_nLevels = static_cast<int>(list->m_Levels.size());
        }
        entries.push_back(entry);
    }
    return entries;
}

// The order is: make the folder, check that the text reads back alone as the editor's level, claim
// a name, then write. A failure at any stage leaves no new file.
bool SaveLevelToNewFile(CLevelEditor* editor, const std::string& folder, CSavedLevel* saved,
                        std::string* why)
{
    if (!MakeFolders(folder)) {
        *why = "The levels folder " + PrintableText(folder) + " cannot be made (" +
               strerror(errno) + ")";
        return false;
    }
    const std::string text = editor->CommonText();
    std::vector<std::string> rows;
    if (!CheckNewText(*editor, text, {}, 0, saved, &rows, why))
        return false;
    // The name is taken before the file is written, so that no other file can take it between.
    std::string path;
    int fd = -1;
    // Another process may create the name between NewLevelFilePath and open. EEXIST tries again
    // with a new name; any other error stops.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        path = NewLevelFilePath(folder, editor->WrittenTitle());
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        *why = "No new file can be made in " + PrintableText(folder) + " (" + strerror(errno) + ")";
        return false;
    }
    // The file is left empty here; WriteText then replaces it with the text.
    close(fd);
    if (!WriteText(path, text, why)) {
        // The claimed empty file is removed so that a failed save leaves nothing behind.
        unlink(path.c_str());
        return false;
    }
    Saved(editor, path, rows, saved);
    return true;
}

bool AppendLevelToFile(CLevelEditor* editor, const std::string& path, CSavedLevel* saved,
                       std::string* why)
{
    std::string old;
    if (!ReadOurFile(path, &old, why))
        return false;
    // The boards as they are now are the expected ones; the appended board must read back at
    // ordinal boards.size().
    const std::vector<CBoardLog::Board> boards = ReadBoards(old);
    // A blank line parts the level from what comes before it, which would else take its first
    // rows as its own.
    std::string text = old;
    // The old text is first closed with a line end, then a blank line is added. For example,
    // "...#" becomes "...#\n\n" before the level. An empty file gets neither.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        text += '\n';
    if (!text.empty())
        text += '\n';
    text += editor->CommonText();
    std::vector<std::string> rows;
    if (!CheckNewText(*editor, text, boards, static_cast<int>(boards.size()), saved, &rows, why))
        return false;
    if (!WriteText(path, text, why))
        return false;
    Saved(editor, path, rows, saved);
    return true;
}

// The board's rows are replaced by the editor's and its "Title:" line goes right after them;
// the old "Title:" line of the board, and each "Solution" section, with its lines of moves, up to
// the next board, go.
bool ReplaceLevelInFile(CLevelEditor* editor, const std::string& path, CSavedLevel* saved,
                        std::string* why)
{
    const int ordinal = editor->SourceOrdinal();
    if (ordinal < 0) {
        *why = "The level was not loaded from a file: save it into a new file or append it";
        return false;
    }
    std::string old;
    if (!ReadOurFile(path, &old, why))
        return false;
    std::vector<CBoardLog::Board> boards = ReadBoards(old);
    // Refused unless the board at the source ordinal is still kept with exactly the rows that were
    // loaded.
    if (ordinal >= static_cast<int>(boards.size()) || !boards[ordinal].m_bKept ||
        boards[ordinal].m_Rows != editor->SourceRows()) {
        *why = PrintableText(path) + " changed since the level was opened: its level is not "
                                     "there any more";
        return false;
    }
    const std::vector<Line> lines = SplitLines(old);
    const CBoardLog::Board& board = boards[ordinal];
    // first is the board's first line counted from 0, after is the line past its rows, and next is
    // the first line of the following board, or the end of the file.
    const size_t first = static_cast<size_t>(board.m_nFirstLine - 1);
    const size_t after = first + static_cast<size_t>(board.m_nHeight);
    const size_t next = ordinal + 1 < static_cast<int>(boards.size())
                            ? static_cast<size_t>(boards[ordinal + 1].m_nFirstLine - 1)
                            : lines.size();
    std::string text;
    // Lines before the board keep their own line ends, while the editor's text brings "\n"
    // endings.
    for (size_t i = 0; i < first && i < lines.size(); ++i)
        text += lines[i].m_Text + lines[i].m_End;
    text += editor->CommonText();
    bool titleSeen = false, inSolution = false;
    // Only lines between the old rows and the next board are filtered; lines from the next board
    // onward are copied as they are.
    for (size_t i = after; i < lines.size(); ++i) {
        const std::string& line = lines[i].m_Text;
        if (i < next) {
            std::string key, value, moves;
            // Moves lines are dropped only while a "Solution" line has been seen and no other kind
            // of line has come since.
            if (inSolution && IsCommonMovesLine(line))
                continue;
            inSolution = false;
            const bool keyLine = ReadCommonKeyLine(line, &key, &value);
            // Only the first title line of the board's section is dropped; any later ones stay.
            if (keyLine && key == "title" && !titleSeen) {
                titleSeen = true;
                continue;
            }
            // "solution" is matched without regard to case at the first non-blank character, and
            // must be followed by a byte that is not a letter or digit (the end of the line
            // included). So "Solution 1" matches but "Solutions" does not.
            const size_t word = line.find_first_not_of(" \t");
            if (word != std::string::npos && strncasecmp(line.c_str() + word, "solution", 8) == 0 &&
                !isalnum(static_cast<unsigned char>(line.c_str()[word + 8]))) {
                inSolution = true;
                continue;
            }
        }
        text += line + lines[i].m_End;
    }
    // The rows are copied because the erase moves the element that board refers to.
    const std::vector<std::string> oldRows = boards[ordinal].m_Rows;
    // With the replaced board taken out, CheckNewText compares the rest around the new board at
    // the same ordinal.
    boards.erase(boards.begin() + ordinal);
    std::vector<std::string> rows;
    if (!CheckNewText(*editor, text, boards, ordinal, saved, &rows, why))
        return false;
    // False when only the title or other lines changed and the rows read back the same.
    saved->m_bNewBoard = rows != oldRows;
    if (!WriteText(path, text, why))
        return false;
    Saved(editor, path, rows, saved);
    return true;
}

// True when the record for the file has nothing at this ordinal; otherwise the record is rewritten
// with RecordRemove's result, and SetString's result is returned.
bool ForgetRecordedLevel(CSettings* settings, const std::string& path, int ordinal)
{
    const std::string key = LevelSetRecordKey(path);
    const char* record = settings->GetString(key.c_str());
    if (!record || !RecordHasLevel(record, ordinal))
        return true;
    const std::string kept = RecordRemove(record, ordinal);
    return settings->SetString(key.c_str(), kept.c_str());
}

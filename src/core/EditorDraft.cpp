// The level editor's draft: its text, and its file kept in step with the editor (EditorDraft.h).
#include "core/EditorDraft.h"

#include "base/FileReplace.h"
#include "base/InputFile.h"
#include "base/Log.h"
#include "core/CommonLevels.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// Each line of the draft but this heading is "Key: value"; the reader skips any line that starts
// with ";", so the heading is never read back.
const char* const HEADING = "; Haulix level editor draft: the level being edited, not saved yet";
// Compared whole with the value of the "Draft:" line; any other value refuses the draft.
const char* const VERSION = "1";
const char* const DRAFT_NAME = "editor-draft.txt";

// The draft's letters of a square, by EEditCell.
const char DRAFT_LETTERS[] = " #-.$*@+";

// Bytes are taken as unsigned, so bytes from 128 up are not counted and a UTF-8 name passes; only
// bytes below 32 and 127 do not.
bool HasControlByte(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 32 || c == 127)
            return true;
    return false;
}

// What follows "Key:" and one blank on a line that starts so; false for another line.
bool Value(const std::string& line, const char* key, std::string* value)
{
    // The key must be followed at once by ':': with key "Row", "Row: ##" gives "##" but "Rows: x"
    // is another line. Only one blank is dropped, so "Row:  #" gives " #" and a row that starts
    // with no square keeps its blank.
    const size_t length = strlen(key);
    if (line.compare(0, length, key) != 0 || line.size() < length + 1 || line[length] != ':')
        return false;
    *value = line.substr(length + 1);
    if (!value->empty() && (*value)[0] == ' ')
        value->erase(0, 1);
    return true;
}

// A board row as the common reader takes its letters: no longer than the board.
bool IsCommonRow(const std::string& row)
{
    // The reader's letters, including "_" and "-" for floor and " " for no square; rows longer
    // than the board are refused rather than cut.
    return row.size() <= static_cast<size_t>(BOARD_SIZE) &&
           row.find_first_not_of("#@+$*. -_") == std::string::npos;
}

// The editor is reset so that a draft refused halfway leaves none of it behind; returning false
// lets each refusal be a single return.
bool Refuse(CLevelEditor* editor, std::string* why, const std::string& reason)
{
    editor->NewLevel();
    *why = reason;
    return false;
}

}  // namespace

std::string EditorDraftText(const CLevelEditor& editor, const std::string& sourceFile)
{
    std::string text = std::string(HEADING) + "\nDraft: " + VERSION + "\n";
    // A name that would break its line is not kept: the draft is then a level of no file.
    if (!sourceFile.empty() && !HasControlByte(sourceFile)) {
        text += "Source file: " + sourceFile + "\n";
        // An ordinal and its rows are written only when the edited level came from a place in that
        // file.
        if (editor.SourceOrdinal() >= 0) {
            text += "Source ordinal: " + std::to_string(editor.SourceOrdinal()) + "\n";
            for (const std::string& row : editor.SourceRows())
                text += "Source row: " + row + "\n";
        }
    }
    // OneLineTitle writes control bytes as blanks, so a title cannot break the line and start a
    // key of its own.
    const std::string title = OneLineTitle(editor.Title());
    if (!title.empty())
        text += "Title: " + title + "\n";
    for (int y = 0; y < editor.Height(); ++y) {
        std::string row;
        for (int x = 0; x < editor.Width(); ++x)
            row += DRAFT_LETTERS[editor.Cell(x, y)];
        // Trailing blanks are squares of no kind; they are dropped as the common writer drops
        // them.
        while (!row.empty() && row.back() == ' ')
            row.pop_back();
        text += "Row: " + row + "\n";
    }
    return text;
}

bool ReadEditorDraft(const std::string& text, CLevelEditor* editor, std::string* sourceFile,
                     std::string* why)
{
    std::vector<std::string> rows, sourceRows;
    std::string title, file, value;
    int ordinal = -1;
    bool version = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // Lines end at a line feed; a CR before it is removed below, so CR LF drafts read too.
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (Value(line, "Row", &value)) {
            // Both the letters and the count of rows are capped at BOARD_SIZE, so a draft can
            // never describe more than the board holds.
            if (!IsCommonRow(value) || rows.size() >= static_cast<size_t>(BOARD_SIZE))
                return Refuse(editor, why, "a row of squares that no level has");
            rows.push_back(value);
        } else if (Value(line, "Source row", &value)) {
            if (!IsCommonRow(value) || sourceRows.size() >= static_cast<size_t>(BOARD_SIZE))
                return Refuse(editor, why, "a row of squares that no level has");
            sourceRows.push_back(value);
        } else if (Value(line, "Title", &value)) {
            // WritableTitle trims the title and cuts it to MAX_COMMON_TITLE_LENGTH bytes, as the
            // common reader does.
            title = WritableTitle(value);
        } else if (Value(line, "Source file", &value)) {
            if (value.empty() || HasControlByte(value) || value.size() > 4096)
                return Refuse(editor, why, "a file name that no file has");
            file = value;
        } else if (Value(line, "Source ordinal", &value)) {
            // At most nine digits keeps std::stoi within int: 999999999 is below 2^31.
            if (value.empty() || value.size() > 9 ||
                value.find_first_not_of("0123456789") != std::string::npos)
                return Refuse(editor, why, "a level's place that no file has");
            ordinal = std::stoi(value);
        } else if (Value(line, "Draft", &value)) {
            if (value != VERSION)
                return Refuse(editor, why, "a draft of another version");
            version = true;
        } else {
            return Refuse(editor, why, "a line that no draft has");
        }
    }
    // Text with no "Draft:" line is refused, however well its other lines read.
    if (!version)
        return Refuse(editor, why, "not a draft");
    if (!editor->LoadSquares(rows))
        return Refuse(editor, why, "a level that no board holds");
    editor->SetTitle(title);
    // The source is set only when the file, the ordinal and its rows are all present; *sourceFile
    // still receives the file name alone.
    if (!file.empty() && ordinal >= 0 && !sourceRows.empty())
        editor->SetSource(sourceRows, ordinal);
    // Marked unsaved, so that the editor keeps the work as unsaved and Sync keeps the draft file.
    editor->MarkUnsaved();
    *sourceFile = file;
    why->clear();
    return true;
}

void CEditorDraft::SetPath(const std::string& path)
{
    m_Path = path;
    // Forgetting what was written makes the next Sync write or remove the new file whatever it
    // holds.
    m_bKnown = false;
    m_Written.clear();
}

std::string CEditorDraft::PathBeside(const std::string& storePath)
{
    if (storePath.empty())
        return "";
    const size_t slash = storePath.rfind('/');
    // "data/progress.txt" gives "data/editor-draft.txt"; a path with no slash gives the bare name.
    return slash == std::string::npos ? DRAFT_NAME : storePath.substr(0, slash + 1) + DRAFT_NAME;
}

// Set aside as found, out of the way of the next draft.
void CEditorDraft::SetAside(std::string* why) const
{
    const std::string aside = m_Path + ".damaged";
    // On POSIX, rename replaces an earlier ".damaged" file. When there is no slash, rfind gives
    // npos, and npos + 1 is 0, so the whole name is shown.
    if (rename(m_Path.c_str(), aside.c_str()) == 0)
        *why += "; kept as " + aside.substr(aside.rfind('/') + 1);
    LogPrintf("Editor: the draft %s does not read: %s", m_Path.c_str(), why->c_str());
}

bool CEditorDraft::Load(CLevelEditor* editor, std::string* sourceFile, std::string* why)
{
    why->clear();
    if (m_Path.empty())
        return false;
    FILE* file = OpenInputFile(m_Path.c_str(), MAX_BYTES, why);
    if (!file) {
        // ENOENT means there is no draft: that is not an error. EFBIG is a file over MAX_BYTES,
        // which is set aside; any other failure leaves the file in place.
        if (errno == ENOENT)
            why->clear();
        else if (errno == EFBIG)
            SetAside(why);
        else
            LogPrintf("Editor: the draft %s cannot be opened: %s", m_Path.c_str(), why->c_str());
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t got;
    // Reading stops once the text passes MAX_BYTES, so an oversized file costs at most one more
    // buffer.
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0 &&
           text.size() <= static_cast<size_t>(MAX_BYTES))
        text.append(buffer, got);
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed)
        *why = "it could not be read";
    else if (text.size() > static_cast<size_t>(MAX_BYTES))
        *why = "it is too large";
    if (!why->empty() || !ReadEditorDraft(text, editor, sourceFile, why)) {
        SetAside(why);
        return false;
    }
    // The file is now known to hold this text, and both counts are set to the editor's changes, so
    // Update writes nothing until the level changes.
    m_bKnown = true;
    m_Written = text;
    m_nSynced = m_nSeen = editor->Changes();
    m_fQuiet = 0;
    return true;
}

bool CEditorDraft::Sync(const CLevelEditor& editor, const std::string& sourceFile, std::string* why)
{
    // Recorded before any early return, so Update does not start another Sync for the same
    // changes.
    m_nSynced = editor.Changes();
    if (m_Path.empty())
        return true;
    // "" stands for no file: a level with no unsaved work has its draft removed.
    const std::string text = editor.IsModified() ? EditorDraftText(editor, sourceFile) : "";
    if (m_bKnown && text == m_Written)
        return true;
    if (text.empty()) {
        if (unlink(m_Path.c_str()) != 0 && errno != ENOENT) {
            *why = strerror(errno);
            LogPrintf("Editor: the draft %s could not be removed: %s", m_Path.c_str(),
                      why->c_str());
            return false;
        }
    } else {
        std::error_code error;
        // The error_code overload does not throw; a folder that cannot be made shows up as
        // ReplaceFile's failure.
        std::filesystem::create_directories(std::filesystem::path(m_Path).parent_path(), error);
        // Mode 0600 gives read and write to the owner only.
        if (!ReplaceFile(m_Path, text, 0600)) {
            *why = strerror(errno);
            LogPrintf("Editor: the draft %s could not be written: %s", m_Path.c_str(),
                      why->c_str());
            return false;
        }
        LogPrintf("Editor: draft written");
    }
    m_bKnown = true;
    m_Written = text;
    return true;
}

bool CEditorDraft::Update(float seconds, const CLevelEditor& editor, const std::string& sourceFile,
                          std::string* why)
{
    // Each change restarts the quiet time and defers the write.
    if (editor.Changes() != m_nSeen) {
        m_nSeen = editor.Changes();
        m_fQuiet = 0;
        return true;
    }
    m_fQuiet += seconds;
    // Example: with edits on every frame, nothing is written; 1.0 s after the last edit, Sync runs
    // once, and from then m_nSynced equals m_nSeen until the next edit.
    if (m_fQuiet < PAUSE_SECONDS || m_nSynced == m_nSeen)
        return true;
    return Sync(editor, sourceFile, why);
}

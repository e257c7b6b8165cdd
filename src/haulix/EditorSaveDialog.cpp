// The save dialog: what the player chose turned into one of the saves of core/LevelSave.h, the
// completed-levels record of the level's place dropped (a new content there is a new level), and
// the editor told where the level now lies.
#include "haulix/EditorSaveDialog.h"

#include "base/Settings.h"
#include "base/Util.h"
#include "core/CommonLevels.h"
#include "core/LevelSave.h"
#include "core/LevelSets.h"
#include "haulix/BoardView.h"
#include "haulix/LevelEditorScreen.h"
#include "toolkit/Desktop.h"
#include "toolkit/Draw.h"
#include "toolkit/Font.h"

#include <algorithm>
#include <filesystem>

namespace {

const int DIALOG_WIDTH = 480;
const int GAP = 8;
const int LABEL_WIDTH = 64;
const int LIST_ROWS = 8;
const int BUTTON_WIDTH = 80;
const int BUTTON_HEIGHT = 24;
// Each top counts from the dialog's top and builds on the one above, so a changed height moves
// everything below it. LIST_TOP leaves a gap, the title field, a gap and 18 pixels for the list's
// caption, which OnDraw writes 16 pixels above the list; WHY_TOP is one gap below the list's rows,
// and the dialog ends one gap below the buttons.
const int LIST_TOP = GAP + TEXT_FIELD_HEIGHT + GAP + 18;
const int WHY_TOP = LIST_TOP + LIST_ROWS * LIST_ROW_HEIGHT + GAP;
const int BUTTONS_TOP = WHY_TOP + 16 + GAP;
const int DIALOG_HEIGHT = BUTTONS_TOP + BUTTON_HEIGHT + GAP;

void Text(SDL_Surface* surface, int x, int y, const std::string& text)
{
    // Draws nothing while there is no desktop or no bold font.
    if (g_pDesktop && g_pDesktop->m_pBoldFont)
        g_pDesktop->m_pBoldFont->DrawText(surface, x, y, text.c_str());
}

std::string BaseName(const std::string& path)
{
    // The file's name without its folder, passed through PrintableText before it is shown.
    return PrintableText(std::filesystem::path(path).filename().string());
}

// The same file, by whatever name.
bool SameFile(const std::string& a, const std::string& b)
{
    // equivalent reports failure through error instead of throwing, so a path that does not exist
    // counts as a different file, as does an empty one.
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

CEditorSaveDialog::CEditorSaveDialog(CLevelEditorScreen* screen, const std::string& folder)
    : m_pScreen(screen), m_Folder(folder), m_pTitle(new CmzTextField), m_pTargets(new CmzList),
      m_pSave(new CmzButton), m_pCancel(new CmzButton)
{
    SetRect(0, 0, DIALOG_WIDTH, DIALOG_HEIGHT);
    m_pTitle->SetRect(GAP + LABEL_WIDTH, GAP, DIALOG_WIDTH - 2 * GAP - LABEL_WIDTH,
                      TEXT_FIELD_HEIGHT);
    m_pTitle->m_nMaxLength = static_cast<int>(MAX_COMMON_TITLE_LENGTH);
    m_pTitle->SetText(screen->Model().Title());
    m_pTargets->SetRect(GAP, LIST_TOP, DIALOG_WIDTH - 2 * GAP, LIST_ROWS * LIST_ROW_HEIGHT);
    // Save and Cancel sit side by side against the right edge, with Cancel outermost.
    m_pSave->SetRect(DIALOG_WIDTH - 2 * (GAP + BUTTON_WIDTH), BUTTONS_TOP, BUTTON_WIDTH,
                     BUTTON_HEIGHT);
    m_pCancel->SetRect(DIALOG_WIDTH - GAP - BUTTON_WIDTH, BUTTONS_TOP, BUTTON_WIDTH, BUTTON_HEIGHT);
    m_pSave->SetCaptions("Save", "Save", "Save");
    m_pCancel->SetCaptions("Cancel", "Cancel", "Cancel");
    AddChild(m_pTitle);
    AddChild(m_pTargets);
    AddChild(m_pSave);
    AddChild(m_pCancel);

    // A new file; in place, when the level came from a file of the folder that still holds it;
    // then the end of each file of the folder.
    std::vector<CmzListRow> rows;
    // Row 0 is always the new-file row; its text comes from UpdateNewFileRow, since the file's
    // name follows the title. Rows and m_Targets grow together, so a list row's index is its
    // target's index.
    m_Targets.push_back({SAVE_NEW_FILE, ""});
    rows.push_back({"", -1});
    const std::string& source = screen->SourceFile();
    int chosen = 0;
    const std::vector<CLevelFileEntry> files = ListSaveFiles(folder);
    // The in-place row is offered only when the edited level has an ordinal (0 or more) in its
    // source, this entry is that same file, and the file is writable; the row then starts
    // selected.
    for (const CLevelFileEntry& file : files)
        if (screen->Model().SourceOrdinal() >= 0 && SameFile(file.m_Path, source) &&
            file.m_bWritable) {
            chosen = static_cast<int>(m_Targets.size());
            m_Targets.push_back({SAVE_IN_PLACE, file.m_Path});
            rows.push_back({"In place of the level in " + file.m_Name, -1});
        }
    for (const CLevelFileEntry& file : files) {
        m_Targets.push_back({SAVE_APPEND, file.m_Path});
        CmzListRow row = {"", -1};
        if (file.m_bWritable) {
            // For example, a file of 1 level reads "Add to name (1 level)" and one of 3 reads "(3
            // levels)".
            row.m_Text = "Add to " + file.m_Name + " (" + std::to_string(file.m_nLevels) +
                         (file.m_nLevels == 1 ? " level)" : " levels)");
        } else {
            // An unwritable file still gets a row and a target, which keeps the indices in step,
            // but the row is greyed with the reason, and Save refuses greyed rows.
            row.m_Text = file.m_Name + ": " + file.m_Why;
            row.m_bGreyed = true;
        }
        rows.push_back(row);
    }
    m_pTargets->SetRows(std::move(rows));
    m_pTargets->Select(chosen);
    UpdateNewFileRow();

    m_pTitle->m_OnChange = [this]() { UpdateNewFileRow(); };
    m_pTitle->m_OnEnter = [this]() { Save(); };
    m_pTitle->m_OnEscape = [this]() { Cancel(); };
    m_pTargets->m_OnActivate = [this](int) { Save(); };
    m_pSave->m_OnClick = [this]() { Save(); };
    m_pCancel->m_OnClick = [this]() { Cancel(); };
    SetFocus(m_pTitle);
}

void CEditorSaveDialog::UpdateNewFileRow()
{
    m_pTargets->m_Rows[0].m_Text =
        "A new file: " + BaseName(NewLevelFilePath(m_Folder, m_pTitle->GetText()));
}

// Tab goes between the title and the list; Esc cancels, Enter saves.
bool CEditorSaveDialog::OnEvent(SDL_Event* event, int modifiers)
{
    if (!event || event->type != SDL_KEYDOWN)
        return false;
    switch (event->key.keysym.sym) {
    case SDLK_TAB:
        // Ctrl+Tab is left to the enclosing window.
        if (modifiers & KMOD_CTRL)
            return false;
        // Focus goes from the title to the list, and from anywhere else back to the title.
        SetFocus(m_pFocus == m_pTitle ? static_cast<CmzItem*>(m_pTargets) : m_pTitle);
        return true;
    case SDLK_ESCAPE: Cancel(); return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        // Alt+Enter is left to the enclosing window.
        if (modifiers & KMOD_ALT)
            return false;
        Save();
        return true;
    default: return false;
    }
}

void CEditorSaveDialog::OnDraw(SDL_Surface* surface, int x, int y)
{
    FillBox(surface, x, y, m_nWidth, m_nHeight, SDL_MapRGB(surface->format, 30, 30, 44));
    Text(surface, x + GAP, y + GAP + 2, "Title:");
    Text(surface, x + GAP, y + LIST_TOP - 16, "Save into your levels folder:");
    if (!m_Why.empty())
        Text(surface, x + GAP, y + WHY_TOP, CutText("Not saved: " + m_Why, (m_nWidth - 16) / 8));
    else
        Text(surface, x + GAP, y + WHY_TOP,
             CutText("Tab: title/list  Enter: save  Esc: cancel", (m_nWidth - 16) / 8));
}

void CEditorSaveDialog::Save()
{
    const int row = m_pTargets->m_nSelected;
    // Nothing happens without a selection, with an index out of range, or on a greyed row.
    if (row < 0 || row >= static_cast<int>(m_Targets.size()) || m_pTargets->m_Rows[row].m_bGreyed)
        return;
    CLevelEditor& editor = m_pScreen->Model();
    // The field's title goes into the editor before the save, so the saved level carries it; it
    // stays set even when the save fails.
    editor.SetTitle(m_pTitle->GetText());
    const Target& target = m_Targets[row];
    CSavedLevel saved;
    std::string why;
    bool done = false;
    switch (target.m_eKind) {
    case SAVE_NEW_FILE: done = SaveLevelToNewFile(&editor, m_Folder, &saved, &why); break;
    case SAVE_IN_PLACE: done = ReplaceLevelInFile(&editor, target.m_Path, &saved, &why); break;
    case SAVE_APPEND: done = AppendLevelToFile(&editor, target.m_Path, &saved, &why); break;
    }
    if (!done) {
        // The dialog stays open and OnDraw shows this reason in place of the key help.
        m_Why = why;
        return;
    }
    // The record knows a level by its place in the file: what stood there before is not this one
    // (unless only its title changed).
    if (saved.m_bNewBoard) {
        ForgetRecordedLevel(&g_Settings, saved.m_Path, saved.m_nOrdinal);
        g_Settings.SaveNow();
    }
    // The screen is told the saved file, the level's index in it and the status words before the
    // dialog is closed.
    m_pScreen->AfterSave(saved.m_Path, saved.m_nIndex, "Saved into " + BaseName(saved.m_Path));
    m_pScreen->CloseSaveDialog();
}

void CEditorSaveDialog::Cancel() { m_pScreen->CloseSaveDialog(); }

CmzWindow* MakeSaveWindow(CLevelEditorScreen* screen, int width, int height)
{
    CEditorSaveDialog* dialog = new CEditorSaveDialog(screen, UserLevelFolder());
    CmzWindow* window = new CmzWindow;
    window->SetName("Save the level");
    window->AddChild(dialog);
    PlaceSaveWindow(window, width, height);
    return window;
}

void PlaceSaveWindow(CmzWindow* window, int width, int height)
{
    // Centred in the area left of the editor's panel and above its status bar, held at 0 when the
    // window is larger than that area.
    const int x = std::max(0, (width - EDITOR_PANEL_WIDTH - window->m_nWidth) / 2);
    const int y = std::max(0, (height - EDITOR_STATUS_HEIGHT - window->m_nHeight) / 2);
    window->SetRect(x, y, window->m_nWidth, window->m_nHeight);
}

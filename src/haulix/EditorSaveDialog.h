// CEditorSaveDialog: the level editor's save dialog, in a CmzWindow over the editor: the level's
// title in a text field, and where to save it, in a list: a new file named after the title, the
// file the level came from in its place, or the end of any level file of the player's folder
// (those the save cannot write greyed, with why). Saves through core/LevelSave.h.
#pragma once
#include "toolkit/Widgets.h"

#include <string>
#include <vector>

class CLevelEditorScreen;

enum ESaveTarget { SAVE_NEW_FILE, SAVE_IN_PLACE, SAVE_APPEND };

class CEditorSaveDialog : public CmzMenu {
public:
    // folder: the player's levels folder.
    CEditorSaveDialog(CLevelEditorScreen* screen, const std::string& folder);
    bool OnEvent(SDL_Event* event, int modifiers) override;
    void OnDraw(SDL_Surface* surface, int x, int y) override;

    // Saves as the dialog stands; on success the screen is told and the dialog goes, else the
    // reason stays said in the dialog.
    void Save();
    void Cancel();

    struct Target {
        ESaveTarget m_eKind;
        std::string m_Path;  // "" for a new file
    };

    CLevelEditorScreen* m_pScreen;  // not owned: the editor the dialog saves from
    std::string m_Folder;
    CmzTextField* m_pTitle;  // a child
    CmzList* m_pTargets;     // a child; a row per m_Targets
    CmzButton* m_pSave;      // a child
    CmzButton* m_pCancel;    // a child
    std::vector<Target> m_Targets;
    std::string m_Why;  // why the last save failed; "" when none did

private:
    void UpdateNewFileRow();
};

// The dialog in its window, placed over the editor's view of a width by height editor.
CmzWindow* MakeSaveWindow(CLevelEditorScreen* screen, int width, int height);
void PlaceSaveWindow(CmzWindow* window, int width, int height);

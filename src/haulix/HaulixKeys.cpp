// The game's keys and mouse buttons, and the about screen they open and close. Keys become game
// actions here; the rules never see an SDL event.
#include "haulix/Haulix.h"

#include "haulix/LevelEditorScreen.h"
#include "toolkit/Picture.h"
#include "base/DataRoot.h"
#include "base/Settings.h"

static const char* const ABOUT_IMAGE = "data/haulix/about.bmp";

// Only key presses are looked at; the modifiers are ignored, so Shift+M acts as M. While the about
// screen is shown only SPACE and A are taken (they close it); every other key goes on to the
// desktop. Keys that change the level do nothing while no level list is loaded.
bool CHaulix::OnEvent(SDL_Event* event, int modifiers)
{
    if (!event || event->type != SDL_KEYDOWN)
        return false;
    const SDLKey key = event->key.keysym.sym;
    // The chooser and the editor, children, have had the keys they take; the rest do not reach
    // the board. An editor asked for in this frame is not a child yet: its keys go to it here.
    if (IsEditorShown())
        return m_pEditor && !m_bEditorAttached && m_pEditor->DispatchEvent(event, modifiers);
    if (IsChooserOpen())
        return false;

    if (m_View.IsAboutShown()) {
        if (key == SDLK_SPACE || key == SDLK_a) {
            ShowAbout(false);
            return true;
        }
        return false;
    }

    // Any key stops a hint search; H and Esc then do nothing more (Esc does not quit the game
    // while the status line says any key cancels), the others act as well.
    if (CancelHint() && (key == SDLK_h || key == SDLK_ESCAPE))
        return true;
    if (IsTestPlaying() && TestPlayKey(key))
        return true;
    if (ReplayKey(key))
        return true;
    const bool shift = ((modifiers | event->key.keysym.mod) & KMOD_SHIFT) != 0;
    const bool haveLevels = GetLevelCount() > 0;
    const bool walking = m_Pointer.IsWalking();
    switch (key) {
    case SDLK_UP:
        if (!walking)
            Move(0, -1);
        return true;
    case SDLK_DOWN:
        if (!walking)
            Move(0, 1);
        return true;
    case SDLK_RIGHT:
        if (!walking)
            Move(1, 0);
        return true;
    case SDLK_LEFT:
        if (!walking)
            Move(-1, 0);
        return true;
    case SDLK_m: SkipLevel(); return true;
    case SDLK_n:
        if (haveLevels && m_nLevel > 0)
            StartLevel(m_nLevel - 1);
        return true;
    case SDLK_r: RestartLevel(); return true;
    case SDLK_F5: SaveSnapshot(); return true;
    case SDLK_F9: BackToSnapshot(); return true;
    case SDLK_p: StartReplay(); return true;
    case SDLK_u:
        if (shift)
            UndoWalk();
        else
            Undo();
        return true;
    case SDLK_BACKSPACE: UndoWalk(); return true;
    case SDLK_y:
        if (!walking)
            Redo();
        return true;
    case SDLK_h: Hint(); return true;
    case SDLK_s:
        m_View.SetShadows(!m_View.Shadows());
        g_Settings.SetBool("Haulix1.00-Shadows", m_View.Shadows());
        return true;
    case SDLK_a: ShowAbout(true); return true;
    case SDLK_l: OpenChooser(); return true;
    case SDLK_e: OpenEditor(); return true;
    case SDLK_PLUS:
    case SDLK_EQUALS:  // the key of "+" without Shift
    case SDLK_KP_PLUS: ZoomAtKeeper(1); return true;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: ZoomAtKeeper(-1); return true;
    case SDLK_SPACE: AdvanceLevel(); return true;
    default: return false;
    }
}

// A left press that closes the about screen or goes on after a solved level does only that: it
// is spent, and the button held on does not walk or grab. Any other left press is kept for the
// next update, which walks even when the button is up again by then. The wheel with Ctrl held
// zooms about the pointer. Every button counts as taken.
bool CHaulix::OnMouseDown(int button)
{
    CancelHint();
    StopReplay();
    if (IsChooserOpen() || IsEditorShown())
        return true;
    if ((button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN) &&
        (SDL_GetModState() & KMOD_CTRL) && !m_View.IsAboutShown()) {
        Zoom(button == SDL_BUTTON_WHEELUP ? 1 : -1, m_Pointer.PointerX(), m_Pointer.PointerY());
        return true;
    }
    if (button != SDL_BUTTON_LEFT)
        return true;
    if (m_View.IsAboutShown()) {
        ShowAbout(false);
        m_Pointer.SpendPress();
    } else if (IsLevelFinished() && !m_bAdvanceLevel) {
        AdvanceLevel();
        m_Pointer.SpendPress();
    } else {
        m_Pointer.Press();
    }
    return true;
}

// The picture is loaded anew each time the screen opens; without it the screen does not open.
void CHaulix::ShowAbout(bool show)
{
    if (!show) {
        m_View.AdoptAboutImage(nullptr);
        return;
    }
    if (SDL_Surface* picture =
            LoadDisplayPicture(DataPath(ABOUT_IMAGE).c_str(), PICTURE_OPAQUE, false))
        m_View.AdoptAboutImage(picture);
}

bool CHaulix::OnMouseMove(int x, int y, int dx, int dy)
{
    (void)dx;
    (void)dy;
    m_Pointer.MoveTo(x, y);
    return true;
}

// The editor, a child, covers the whole item while it is shown.
void CHaulix::OnDraw(SDL_Surface* surface, int x, int y)
{
    if (!(IsEditorShown() && m_bEditorAttached))
        m_View.Draw(*this, surface, x, y);
}

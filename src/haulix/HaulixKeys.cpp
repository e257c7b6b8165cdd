// The game's keys and mouse buttons, and the about screen they open and close. Keys become game
// actions here; the rules never see an SDL event.
#include "haulix/Haulix.h"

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
    // The chooser, a child, has had the keys it takes; the rest do not reach the board.
    if (IsChooserOpen())
        return false;

    if (m_bAboutShown) {
        if (key == SDLK_SPACE || key == SDLK_a) {
            ShowAbout(false);
            return true;
        }
        return false;
    }

    // Any key stops a hint search; H then does nothing more, the others act as well.
    if (CancelHint() && key == SDLK_h)
        return true;
    const bool shift = ((modifiers | event->key.keysym.mod) & KMOD_SHIFT) != 0;
    const bool haveLevels = GetLevelCount() > 0;
    switch (key) {
    case SDLK_UP:
        if (!m_bWalking)
            Move(0, -1);
        return true;
    case SDLK_DOWN:
        if (!m_bWalking)
            Move(0, 1);
        return true;
    case SDLK_RIGHT:
        if (!m_bWalking)
            Move(1, 0);
        return true;
    case SDLK_LEFT:
        if (!m_bWalking)
            Move(-1, 0);
        return true;
    case SDLK_m:
        // A skipped level is finished but not solved, so it is not recorded.
        if (haveLevels) {
            m_bLevelFinished = true;
            m_bAdvanceLevel = true;
        }
        return true;
    case SDLK_n:
        if (haveLevels && m_nLevel > 0)
            StartLevel(m_nLevel - 1);
        return true;
    case SDLK_r:
        if (haveLevels && m_nLevel >= 0)
            StartLevel(m_nLevel);
        return true;
    case SDLK_u:
        if (shift)
            UndoWalk();
        else
            Undo();
        return true;
    case SDLK_BACKSPACE: UndoWalk(); return true;
    case SDLK_y:
        if (!m_bWalking)
            Redo();
        return true;
    case SDLK_h: Hint(); return true;
    case SDLK_s:
        m_bShadows = !m_bShadows;
        g_Settings.SetBool("Haulix1.00-Shadows", m_bShadows);
        return true;
    case SDLK_a: ShowAbout(true); return true;
    case SDLK_l: OpenChooser(); return true;
    case SDLK_SPACE:
        if (haveLevels && m_bLevelFinished && !m_bAdvanceLevel)
            m_bAdvanceLevel = true;
        return true;
    default: return false;
    }
}

// A left press that closes the about screen or goes on after a solved level does only that: it
// is spent, and the button held on does not walk or grab. Any other left press is kept for the
// next update, which walks even when the button is up again by then. Every button counts as taken.
bool CHaulix::OnMouseDown(int button)
{
    CancelHint();
    if (IsChooserOpen())
        return true;
    if (button != SDL_BUTTON_LEFT)
        return true;
    if (m_bAboutShown) {
        ShowAbout(false);
        m_bPressSpent = true;
    } else if (m_bLevelFinished && !m_bAdvanceLevel) {
        m_bAdvanceLevel = true;
        m_bPressSpent = true;
    } else {
        m_bPressPending = true;
    }
    return true;
}

// The picture is loaded anew each time the screen opens; without it the screen does not open.
void CHaulix::ShowAbout(bool show)
{
    if (!show) {
        m_bAboutShown = false;
        if (m_pAboutImage) {
            SDL_FreeSurface(m_pAboutImage);
            m_pAboutImage = nullptr;
        }
        return;
    }
    SDL_Surface* picture = LoadDisplayPicture(DataPath(ABOUT_IMAGE).c_str(), PICTURE_OPAQUE, false);
    if (!picture)
        return;
    if (m_pAboutImage)
        SDL_FreeSurface(m_pAboutImage);
    m_pAboutImage = picture;
    m_bAboutShown = true;
}

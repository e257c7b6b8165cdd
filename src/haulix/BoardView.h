// CBoardView: how the game looks. It owns the theme's tile sets and the one chosen for the level,
// the panel and about pictures, the shadows switch, and the off-screen pictures of the board and
// the panel; it places the board in the game item and draws the whole item from the game's state
// (BoardView.cpp, the board itself in BoardDraw.cpp). Placing and choosing the tile size need no
// display.
#pragma once
#include "haulix/BoardPicture.h"
#include "haulix/GamePointer.h"
#include "haulix/PathStep.h"

#include <SDL.h>
#include <string>
#include <vector>

class CHaulix;
class CTileSet;

const int PANEL_WIDTH = 140;
// Below this many pixels a tile is hard to read: a level whose fitted tile is smaller starts at the
// readable size, the theme's largest not above it (its smallest in a theme of larger sizes only),
// and scrolls.
const int READABLE_TILE = 16;
// A scrolling view keeps the keeper this many cells inside its edges (less in a small view).
const int FOLLOW_MARGIN = 3;
// The status bar along the bottom: the bold font's 13 pixels and 10 around them.
const int STATUS_BAR_HEIGHT = 23;
const float PUSH_POSE_SECONDS = 0.25f;
// The status line's word during a test play of the level being edited.
const char* const TEST_PLAY_TEXT = "Test play: Esc or E back to the editor";
// The colour of a goal's ring in the theme, shown around the keeper when he stands on a goal.
const Uint8 GOAL_MARK_RGB[3] = {40, 178, 162};

class CBoardView {
public:
    CBoardView();
    ~CBoardView();  // Free()
    CBoardView(const CBoardView&) = delete;
    CBoardView& operator=(const CBoardView&) = delete;

    // Releases every picture and tile set.
    void Free();

    // Every size of the theme whose sheets read and check; a damaged size is left out.
    void LoadTheme(const char* name);
    void FreeTileSets();
    bool HasTileSets() const { return !m_TileSets.empty(); }
    const std::vector<CTileSet*>& GetTileSets() const { return m_TileSets; }  // smallest first
    // Takes ownership of set (a tile set made by hand) and adds it as the largest size.
    void AdoptTileSet(CTileSet* set);
    // The tile set drawn with: one of the theme's, or set (not owned: the caller keeps it alive
    // while it is chosen); null for none.
    void UseTileSet(CTileSet* set) { m_pTileSet = set; }
    // The tile size of a level's first view: the fitted size (PickTileSet) when it is at least the
    // readable one (GetReadableTileSet), else the readable one, with which the board scrolls. The
    // chosen size's sheets are converted to the display format when they are not yet; a size
    // whose conversion fails (no memory) is left out and the choice made again. Drops the zoom.
    void ChooseTileSet(int columns, int rows, int width, int height);
    // The largest tile size T with which a columns by rows board and its frame, T / 2 thick on
    // each side, fit left of the side panel and above the status bar of a width by height item;
    // the smallest size when none fits. A level with no rows or no columns is sized as if it had
    // one. HasTileSets must hold.
    CTileSet* PickTileSet(int columns, int rows, int width, int height) const;
    // The theme's largest size not above READABLE_TILE, or its smallest; HasTileSets must hold.
    CTileSet* GetReadableTileSet() const;
    CTileSet* GetTileSet() const { return m_pTileSet; }  // null while none is chosen
    int GetTile() const;                                  // 0 while none is chosen

    // Zoom: steps sizes of the theme up (positive) or down from the chosen size, as far as the
    // theme goes, the board's point at (focusX, focusY) of the item staying where it is as far as
    // the view allows; or the theme's size tile itself (ZoomTo, which leaves the scroll; false
    // when the theme has no such size). A zoom holds through a new item size until the next
    // ChooseTileSet.
    void Zoom(int steps, int columns, int rows, int width, int height, int focusX, int focusY);
    bool ZoomTo(int tile);
    bool IsZoomed() const { return m_bZoomed; }

    // The board's place for tile size tile: centred in the area left of the side panel and above
    // the status bar, where the framed board fits. Along a side where it does not fit, the place
    // that centring would give (0 where that is negative) moved by scroll pixels towards the
    // board's end, held so that no more than the frame's width of the view stays empty before the
    // board's first cell or after its last. The view is that area.
    static BoardPlace PlaceBoard(int tile, int columns, int rows, int width, int height,
                                 int scrollX = 0, int scrollY = 0);
    // The place with the chosen tile size and the view's scroll.
    BoardPlace Place(int columns, int rows, int width, int height) const;
    // Scrolls so that cell (x, y) stands in the middle of the view, as far as the board allows.
    void CentreOn(int x, int y, int columns, int rows, int width, int height);
    // Scrolls as little as keeps cell (x, y) FOLLOW_MARGIN cells inside the view (fewer in a view
    // too small for that), moving by at most limit pixels along each side; -1: no limit. Along a
    // side where the board fits nothing moves.
    void Follow(int x, int y, int columns, int rows, int width, int height, int limit = -1);
    int ScrollX() const { return m_nScrollX; }
    int ScrollY() const { return m_nScrollY; }

    bool Shadows() const { return m_bShadows; }
    void SetShadows(bool on) { m_bShadows = on; }

    // The panel picture, owned; the one held is released, and the panel drawn from it with it (a
    // new picture may come at the old one's address). Null for none.
    void AdoptPanelImage(SDL_Surface* image);
    SDL_Surface* GetPanelImage() const { return m_pPanelImage; }
    // The about screen shows picture (owned); null closes it and releases the one held.
    void AdoptAboutImage(SDL_Surface* picture);
    bool IsAboutShown() const { return m_pAboutImage != nullptr; }
    const SDL_Surface* GetAboutImage() const { return m_pAboutImage; }

    // The whole game item at (x, y): board, panel, status bar, notes, or the about screen.
    void Draw(const CHaulix& game, SDL_Surface* surface, int x, int y);
    // The board with the item's top-left at (x, y): frame, cells with their shadows, pointer
    // highlight, path and keeper. DrawBoard copies the frame and the cells from the board picture,
    // which it first brings up to date; DrawBoardDirectly draws every piece itself. Both give the
    // same pixels. Need a chosen tile set and a started level.
    void DrawBoard(const CHaulix& game, SDL_Surface* surface, int x, int y);
    void DrawBoardDirectly(const CHaulix& game, SDL_Surface* surface, int x, int y) const;

    // Whether the board picture is there and what it covers, for the tests of its upkeep.
    const CBoardPicture& GetBoardPicture() const { return m_BoardPicture; }
    // The side panel as last drawn from the panel picture, for the same tests.
    const CPanelPicture& GetPanelPicture() const { return m_PanelPicture; }

    // The framed board, with the board's top-left at (left, top), within the surface's clip
    // rectangle; empty when none of it is on the surface.
    SDL_Rect FramedBoardArea(const CHaulix& game, SDL_Surface* surface, int left, int top) const;

private:
    bool DrawPanelFromPicture(const CHaulix& game, SDL_Surface* surface, int x, int y);
    void DrawOverlays(const CHaulix& game, SDL_Surface* surface, int x, int y);

    // Converts set's sheets when needed and makes it the chosen one; a set that cannot be
    // converted is left out of the theme. False when it was left out.
    bool Use(CTileSet* set);

    std::vector<CTileSet*> m_TileSets;  // owned, smallest first
    CTileSet* m_pTileSet = nullptr;     // chosen; one of m_TileSets or the caller's; not owned
    bool m_bZoomed = false;             // the player chose the tile size
    int m_nScrollX = 0;                 // pixels the board is moved by along a side where it
    int m_nScrollY = 0;                 // does not fit (PlaceBoard)
    SDL_Surface* m_pPanelImage = nullptr;  // owned; null when missing
    SDL_Surface* m_pAboutImage = nullptr;  // owned; null unless the about screen is shown
    bool m_bShadows = true;
    CBoardPicture m_BoardPicture;  // the board as last drawn; released with the tile sets
    CPanelPicture m_PanelPicture;  // the side panel with its help text as last drawn
};

// While it lives, the surface's clip rectangle is narrowed to the board's view (place's view from
// the item's top-left (x, y)); then it is put back.
class CBoardClip {
public:
    CBoardClip(SDL_Surface* surface, int x, int y, const BoardPlace& place);
    ~CBoardClip();
    CBoardClip(const CBoardClip&) = delete;
    CBoardClip& operator=(const CBoardClip&) = delete;

private:
    SDL_Surface* m_pSurface;
    SDL_Rect m_Old;
};

// The key list of the side panel: the panel lines of the key table (KeyTable.h), in its order, in
// the panel picture's box (PanelLayout.h) of an item height pixels high, PANEL_BOX_PADDING inside
// its rim. Top down, in the bold font (boldHeight pixels a line) when all of them fit, in the small
// font (smallHeight, and a blank row between lines where they all fit so) otherwise, the room left
// spread between the table's rows up to a line each; in a box too low even for that, the lines
// that fit.
const int PANEL_BOX_PADDING = 4;
const int PANEL_TEXT_LEFT = 8;  // from the panel's left edge
struct PanelLine {
    std::string m_Text;
    int m_nX;  // from the panel's top-left
    int m_nY;
    bool m_bSmall;  // in the small font
};
std::vector<PanelLine> LayOutPanelKeys(int height, int boldHeight, int smallHeight);

// A walk from (x, y) as a two-pixel line from centre to centre, running from green through yellow
// towards white; left, top: the board's absolute top-left.
void DrawWalkLine(SDL_Surface* surface, int left, int top, int tile, int x, int y,
                  const std::vector<PathStep>& steps);

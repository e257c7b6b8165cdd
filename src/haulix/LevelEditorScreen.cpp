// The level editor's screen: layout, palette, the board drawn from the theme's tiles, the pointer's
// strokes and rectangles, the keys, the checks and the solve shown as the author works.
#include "haulix/LevelEditorScreen.h"

#include "base/Log.h"
#include "core/Level.h"
#include "haulix/EditorSaveDialog.h"
#include "haulix/Haulix.h"
#include "haulix/Sprites.h"
#include "haulix/TileSet.h"
#include "toolkit/Desktop.h"
#include "toolkit/Draw.h"
#include "toolkit/Font.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Runs the level editor screen. A right-hand panel holds one tool button per tool and the action
// buttons, the board is drawn clipped to the view, and a two-line status bar sits at the bottom.
// The view is a pixel offset (m_nViewX, m_nViewY) into a plane where square f starts at f times
// the tile size; editor coordinates are plane squares minus the editor's origin. Pointer presses
// open a gesture that EndGesture closes, and every edit ends in Changed, which re-runs the level
// check, the dead-square search and the solve's validity test. OnUpdate runs each frame and does
// the deferred work: the draft, missed releases, and opening or closing the save dialog.
const int GAP = 4;
const int ROW = 22;  // a palette or button row
// Rows are ROW apart, so buttons have 2 pixels between them; tool icons get BUTTON_HEIGHT - 4
// pixels.
const int BUTTON_HEIGHT = 20;
// The panel's title sits in this band; Layout starts the tool rows below it.
const int HEADING = 18;
const int CELL = 8;  // the fonts' width

// A tool's label and the cell drawn as its icon. TOOLS is indexed by tool number, which is also
// what keys 1 to 9 select and what the "n Name" label shows as n - 1.
struct ToolInfo {
    const char* m_pName;
    EEditCell m_eCell;  // its picture
};
// The order must match the tool numbers. The Erase entry's EDIT_EMPTY is drawn as a dark square.
// The rectangle entry is drawn as a double frame, not as its wall cell.
const ToolInfo TOOLS[EDITOR_TOOL_COUNT] = {
    {"Wall", EDIT_WALL},
    {"Floor", EDIT_FLOOR},
    {"Goal", EDIT_GOAL},
    {"Crate", EDIT_CRATE},
    {"Crate on goal", EDIT_CRATE_ON_GOAL},
    {"Keeper", EDIT_KEEPER},
    {"Keeper on goal", EDIT_KEEPER_ON_GOAL},
    {"Erase", EDIT_EMPTY},
    {"Wall rectangle", EDIT_WALL},
};

// The panel's buttons, top down, and their captions.
enum EButton { B_UNDO, B_REDO, B_DEAD, B_SOLVE, B_SHOW, B_PLAY, B_SAVE, B_CLOSE, B_COUNT };
// Same order as EButton and the constructor's actions array; each caption names the key that
// OnEvent maps to the same action.
const char* const BUTTON_CAPTIONS[B_COUNT] = {"Undo (U)",  "Redo (Y)",    "Dead squares (D)",
                                              "Solve (V)", "Show me (W)", "Test play (T)",
                                              "Save (S)",  "Close (Esc)"};

// Both return null without a desktop, and Text then draws nothing.
CmzFont* BoldFont() { return g_pDesktop ? g_pDesktop->m_pBoldFont : nullptr; }
CmzFont* SmallFont() { return g_pDesktop ? g_pDesktop->m_pFont : nullptr; }

void Text(CmzFont* font, SDL_Surface* surface, int x, int y, const std::string& text)
{
    if (font)
        font->DrawText(surface, x, y, text.c_str());
}

// Rounds toward minus infinity so pixels left of or above the plane's zero map to negative
// squares: FloorDiv(-1, 32) is -((1 + 31) / 32) = -1, where -1 / 32 would give 0. Needs b > 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Walls join only with walls when choosing their sprite.
bool IsWallSquare(EEditCell cell) { return cell == EDIT_WALL; }
// Walls and crates darken the floor or goal below and right of them.
bool CastsShadow(EEditCell cell)
{
    return cell == EDIT_WALL || cell == EDIT_CRATE || cell == EDIT_CRATE_ON_GOAL;
}

// The level's board rows alone, to tell whether the squares changed under an answer.
std::string Squares(const CLevelEditor& editor)
{
    std::string text;
    for (const std::string& row : editor.Rows())
        text += row + '\n';
    return text;
}

// The sprite of a square whose neighbours (extent coordinates) the editor gives, and whether the
// keeper stands over it.
int SquareSprite(const CLevelEditor& editor, int x, int y, bool* keeper)
{
    const EEditCell cell = editor.Cell(x, y);
    *keeper = cell == EDIT_KEEPER || cell == EDIT_KEEPER_ON_GOAL;
    switch (cell) {
    // One of sixteen wall sprites, chosen by which neighbours are walls: up 1, right 2, down 4,
    // left 8. Walls above and to the left give SPRITE_WALL + 9.
    case EDIT_WALL: {
        int mask = 0;
        if (IsWallSquare(editor.Cell(x, y - 1)))
            mask += 1;
        if (IsWallSquare(editor.Cell(x + 1, y)))
            mask += 2;
        if (IsWallSquare(editor.Cell(x, y + 1)))
            mask += 4;
        if (IsWallSquare(editor.Cell(x - 1, y)))
            mask += 8;
        return SPRITE_WALL + mask;
    }
    case EDIT_CRATE: return SPRITE_CRATE;
    case EDIT_CRATE_ON_GOAL: return SPRITE_CRATE_ON_GOAL;
    default: break;
    }
    // Keepers, floors and goals fall through to here. The shadow adds 1 for a caster above, 4 for
    // one to the left, and 2 for one diagonally up-left. The diagonal is skipped when above and
    // left both cast, so 7 never occurs.
    int shadow = 0;
    if (CastsShadow(editor.Cell(x, y - 1)))
        shadow += 1;
    if (CastsShadow(editor.Cell(x - 1, y)))
        shadow += 4;
    if (shadow != 5 && CastsShadow(editor.Cell(x - 1, y - 1)))
        shadow += 2;
    const bool goal = cell == EDIT_GOAL || cell == EDIT_KEEPER_ON_GOAL;
    return (goal ? SPRITE_GOAL : SPRITE_FLOOR) + shadow;
}

// One square's picture at (px, py), tile pixels a side: what the level holds there, or for an
// empty square a dark cell of the margin's grid.
void DrawSquare(SDL_Surface* surface, const CTileSet& tiles, const CLevelEditor& editor, int x,
                int y, int px, int py)
{
    // Tiles are square; the width serves for both sides.
    const int tile = tiles.m_nTileWidth;
    if (editor.Cell(x, y) == EDIT_EMPTY) {
        // One pixel short each way, so the background shows through as the margin's grid lines.
        FillBox(surface, px, py, tile - 1, tile - 1, SDL_MapRGB(surface->format, 34, 34, 46));
        return;
    }
    bool keeper = false;
    DrawCell(SquareSprite(editor, x, y, &keeper), surface, tiles.m_pSprites, px, py, tile, tile);
    if (keeper)
        DrawCell(SPRITE_KEEPER, surface, tiles.m_pSprites, px, py, tile, tile);
}

}  // namespace

// ---- the palette's buttons ----

CEditorToolButton::CEditorToolButton(const CLevelEditorScreen* screen, int tool)
    : m_pScreen(screen), m_nTool(tool)
{}

// The chosen tool gets a yellow frame whatever the hover state; other tools get a grey frame lit
// by m_nState (2 brightest, then 1, then 0). The icon box is the button's height less 4 pixels,
// and the label follows it.
void CEditorToolButton::OnDraw(SDL_Surface* surface, int x, int y)
{
    const bool chosen = m_pScreen->GetTool() == m_nTool;
    const Uint8 grey = m_nState == 2 ? 255 : m_nState == 1 ? 192 : 80;
    FillBox(surface, x, y, m_nWidth, m_nHeight,
            chosen ? SDL_MapRGB(surface->format, 60, 60, 110)
                   : SDL_MapRGB(surface->format, 30, 30, 44));
    DrawFrame(surface, x, y, m_nWidth, m_nHeight,
              chosen ? SDL_MapRGB(surface->format, 255, 220, 80)
                     : SDL_MapRGB(surface->format, grey, grey, grey));
    const int icon = m_nHeight - 4;
    if (const CTileSet* tiles = m_pScreen->IconTiles()) {
        const ToolInfo& info = TOOLS[m_nTool];
        const int t = tiles->m_nTileWidth;
        // Centres a t-pixel tile in the icon box. With height 20 the box is 16 pixels, so a
        // 16-pixel tile starts 2 pixels in.
        const int ix = x + 2 + (icon - t) / 2, iy = y + 2 + (icon - t) / 2;
        if (info.m_eCell == EDIT_EMPTY) {
            FillBox(surface, ix, iy, t, t, SDL_MapRGB(surface->format, 34, 34, 46));
        } else if (m_nTool == EDITOR_TOOL_RECTANGLE) {
            DrawFrame(surface, ix, iy, t, t, SDL_MapRGB(surface->format, 200, 160, 90));
            DrawFrame(surface, ix + 1, iy + 1, t - 2, t - 2,
                      SDL_MapRGB(surface->format, 200, 160, 90));
        } else {
            const bool goal = info.m_eCell == EDIT_GOAL || info.m_eCell == EDIT_KEEPER_ON_GOAL;
            const int sprite = info.m_eCell == EDIT_WALL            ? SPRITE_WALL
                               : info.m_eCell == EDIT_CRATE         ? SPRITE_CRATE
                               : info.m_eCell == EDIT_CRATE_ON_GOAL ? SPRITE_CRATE_ON_GOAL
                               : goal                               ? SPRITE_GOAL
                                                                    : SPRITE_FLOOR;
            DrawCell(sprite, surface, tiles->m_pSprites, ix, iy, t, t);
            if (info.m_eCell == EDIT_KEEPER || info.m_eCell == EDIT_KEEPER_ON_GOAL)
                DrawCell(SPRITE_KEEPER, surface, tiles->m_pSprites, ix, iy, t, t);
        }
    }
    // snprintf truncates a longer label to the buffer; CutText then trims it to the characters
    // that fit beside the icon.
    char label[40];
    snprintf(label, sizeof label, "%d %s", m_nTool + 1, TOOLS[m_nTool].m_pName);
    // Vertically centres the 8-pixel font: (20 - 8) / 2 puts the text 6 pixels down.
    Text(SmallFont(), surface, x + icon + 5, y + (m_nHeight - 8) / 2,
         CutText(label, (m_nWidth - icon - 8) / CELL));
}

// ---- the screen ----

CLevelEditorScreen::CLevelEditorScreen(CHaulix* game) : m_pGame(game)
{
    m_bOpaque = true;  // OnDraw paints the view, the panel and the status lines whole
    SetName("Level editor");
    // One button per tool. The lambda captures the tool number by value, and clicking selects that
    // tool.
    for (int tool = 0; tool < EDITOR_TOOL_COUNT; ++tool) {
        CEditorToolButton* button = new CEditorToolButton(this, tool);
        button->m_OnClick = [this, tool]() { SelectTool(tool); };
        AddChild(button);
        m_ToolButtons.push_back(button);
    }
    // The same caption is used for all three of the button's states.
    for (int b = 0; b < B_COUNT; ++b) {
        CmzButton* button = new CmzButton;
        button->SetCaptions(BUTTON_CAPTIONS[b], BUTTON_CAPTIONS[b], BUTTON_CAPTIONS[b]);
        AddChild(button);
        m_Buttons.push_back(button);
    }
    // While the save dialog is open, the panel's buttons do nothing, as their keys do.
    const std::function<void(CLevelEditorScreen*)> actions[B_COUNT] = {
        &CLevelEditorScreen::Undo,
        &CLevelEditorScreen::Redo,
        &CLevelEditorScreen::ToggleDeadSquares,
        &CLevelEditorScreen::Solve,
        &CLevelEditorScreen::ShowMe,
        &CLevelEditorScreen::TestPlay,
        &CLevelEditorScreen::OpenSaveDialog,
        &CLevelEditorScreen::Close};
    // Each action button runs its action only while no save window is open.
    for (int b = 0; b < B_COUNT; ++b)
        m_Buttons[b]->m_OnClick = [this, action = actions[b]]() {
            if (!m_pSaveWindow)
                action(this);
        };
    // Changed computes the check for the empty level before anything is drawn.
    m_Editor.NewLevel();
    Changed();
}

CLevelEditorScreen::~CLevelEditorScreen() = default;

// Clearing the source file makes the next save a new one. m_bKeepMessage lets a message set by a
// failed UseDraft survive this one call. Resetting the tile index lets FitView choose a size
// afresh.
void CLevelEditorScreen::NewLevel()
{
    m_Editor.NewLevel();
    m_SourceFile.clear();
    if (!m_bKeepMessage)
        m_Message = "A new level";
    m_bKeepMessage = false;
    m_nTileIndex = -1;
    Changed();
    FitView();
}

// Same steps as NewLevel, but the status is left empty and the file is remembered as the save
// target.
void CLevelEditorScreen::EditLevel(const CLevel& level, const std::string& file)
{
    m_Editor.LoadLevel(level);
    m_SourceFile = file;
    if (!m_bKeepMessage)
        m_Message.clear();
    m_bKeepMessage = false;
    m_nTileIndex = -1;
    Changed();
    FitView();
}

// The game received the release of the button that started the test play, so the gesture is
// dropped here.
void CLevelEditorScreen::AfterTestPlay() { m_nGestureButton = 0; }

// A two-step confirmation. With unsaved work, the first request is recorded and warned about and
// returns false; asking again with the same request returns true. A different request starts over.
// Any Changed() clears the record, so an edit in between needs a new confirmation.
bool CLevelEditorScreen::MayReplace(const char* request)
{
    if (!HasUnsavedWork() || m_ReplaceAsked == request) {
        m_ReplaceAsked.clear();
        return true;
    }
    m_ReplaceAsked = request;
    Say(std::string("This level is not saved: S saves it, ") + request + " again leaves it");
    return false;
}

// On failure with a reason, the reason stays on the status line through the next NewLevel or
// EditLevel. A failure with no reason is silent.
bool CLevelEditorScreen::UseDraft(const std::string& path)
{
    m_Draft.SetPath(path);
    std::string file, why;
    if (!m_Draft.Load(&m_Editor, &file, &why)) {
        if (!why.empty()) {
            Say("The unsaved level of last time could not be read back: " + why);
            m_bKeepMessage = true;
        }
        return false;
    }
    m_SourceFile = file;
    m_nTileIndex = -1;
    Changed();
    FitView();
    Say("Your unsaved level of last time is back");
    return true;
}

// When atEnd is set and the save dialog is open, the title typed so far goes into the level before
// the draft is synced, so it is kept too.
void CLevelEditorScreen::SaveDraft(bool atEnd)
{
    if (CEditorSaveDialog* dialog = atEnd ? SaveDialog() : nullptr)
        m_Editor.SetTitle(dialog->m_pTitle->GetText());
    std::string why;
    if (!m_Draft.Sync(m_Editor, m_SourceFile, &why))
        Say("The unsaved level could not be kept: " + why);
}

// Tool buttons run down from below the heading, ROW apart, then there is a 2 * GAP break before
// the action buttons. Undo therefore sits at HEADING + GAP + tool count * ROW + 2 * GAP.
void CLevelEditorScreen::Layout()
{
    const int panelX = m_nWidth - EDITOR_PANEL_WIDTH;
    int y = HEADING + GAP;
    for (CEditorToolButton* button : m_ToolButtons) {
        button->SetRect(panelX + GAP, y, EDITOR_PANEL_WIDTH - 2 * GAP, BUTTON_HEIGHT);
        y += ROW;
    }
    y += GAP * 2;
    for (CmzButton* button : m_Buttons) {
        button->SetRect(panelX + GAP, y, EDITOR_PANEL_WIDTH - 2 * GAP, BUTTON_HEIGHT);
        y += ROW;
    }
    if (m_pSaveWindow)
        PlaceSaveWindow(m_pSaveWindow, m_nWidth, m_nHeight);
}

// A size the author zoomed to is kept and only clamped; the level is fitted only when no size is
// chosen yet.
void CLevelEditorScreen::OnResize(int width, int height)
{
    (void)width;
    (void)height;
    Layout();
    if (m_nTileIndex < 0)
        FitView();
    else
        ClampView();
}

// The view is the window less the panel on the right and the status bar below, and is never
// negative.
int CLevelEditorScreen::ViewWidth() const { return std::max(0, m_nWidth - EDITOR_PANEL_WIDTH); }
int CLevelEditorScreen::ViewHeight() const { return std::max(0, m_nHeight - EDITOR_STATUS_HEIGHT); }

// 0 means no size is chosen; every caller treats a result of 0 or less as nothing to draw or map.
int CLevelEditorScreen::GetTile() const
{
    const std::vector<CTileSet*>& sets = m_pGame->View().GetTileSets();
    if (m_nTileIndex < 0 || m_nTileIndex >= static_cast<int>(sets.size()))
        return 0;
    return sets[m_nTileIndex]->m_nTileWidth;
}

// The largest size not above 20 pixels, the palette's rows being 20 high.
CTileSet* CLevelEditorScreen::IconTiles() const
{
    // The last set in list order whose tiles are at most 16 pixels and that prepares wins. Sets
    // that fail Prepare are skipped. With none, the result is null and the buttons draw no icon.
    CTileSet* best = nullptr;
    for (CTileSet* set : m_pGame->View().GetTileSets())
        if (set->m_nTileWidth <= BUTTON_HEIGHT - 4 && set->Prepare())
            best = set;
    return best;
}

// Chooses the size in list order, with later matches overriding earlier ones: either a tile up to
// 48 pixels that shows the whole level and margin, or any tile up to READABLE_TILE. Index 0 is the
// fallback. For 14 by 12 squares on a 600 by 400 view, 32-pixel tiles fit (448 by 384) and
// 48-pixel ones do not (672 wide). If Prepare fails, the old size stays.
void CLevelEditorScreen::FitView()
{
    const std::vector<CTileSet*>& sets = m_pGame->View().GetTileSets();
    if (sets.empty())
        return;
    const int columns = std::max(m_Editor.Width(), 1) + 2 * EDITOR_MARGIN;
    const int rows = std::max(m_Editor.Height(), 1) + 2 * EDITOR_MARGIN;
    int chosen = 0;
    for (int i = 0; i < static_cast<int>(sets.size()); ++i) {
        const int tile = sets[i]->m_nTileWidth;
        if (tile <= 48 && columns * tile <= ViewWidth() && rows * tile <= ViewHeight())
            chosen = i;
        // The readable size at least, even when the level then scrolls.
        else if (tile <= READABLE_TILE)
            chosen = i;
    }
    if (!sets[chosen]->Prepare())
        return;
    m_nTileIndex = chosen;
    CentreView();
}

// (2 * origin + width) * tile / 2 is the pixel at the level's middle, doubled first to keep half
// squares. With origin 0, width 5 and tile 32 the middle is 80, so a 400-wide view gets m_nViewX =
// 80 - 200 = -120.
void CLevelEditorScreen::CentreView()
{
    const int tile = GetTile();
    if (tile <= 0)
        return;
    const int width = std::max(m_Editor.Width(), 1), height = std::max(m_Editor.Height(), 1);
    m_nViewX = (2 * m_Editor.OriginX() + width) * tile / 2 - ViewWidth() / 2;
    m_nViewY = (2 * m_Editor.OriginY() + height) * tile / 2 - ViewHeight() / 2;
}

// Some of the level and its margin stays in the view, a square's width at least each way.
void CLevelEditorScreen::ClampView()
{
    const int tile = GetTile();
    if (tile <= 0)
        return;
    const int left = (m_Editor.OriginX() - EDITOR_MARGIN) * tile;
    const int top = (m_Editor.OriginY() - EDITOR_MARGIN) * tile;
    const int right = (m_Editor.OriginX() + std::max(m_Editor.Width(), 1) + EDITOR_MARGIN) * tile;
    const int bottom = (m_Editor.OriginY() + std::max(m_Editor.Height(), 1) + EDITOR_MARGIN) * tile;
    // The view's right edge stays at least two tiles past the bordered area's left edge, and its
    // left edge at least two tiles before the area's right edge. The lower bound is applied last,
    // so it wins if the two conflict.
    m_nViewX = std::max(left - ViewWidth() + 2 * tile, std::min(m_nViewX, right - 2 * tile));
    m_nViewY = std::max(top - ViewHeight() + 2 * tile, std::min(m_nViewY, bottom - 2 * tile));
}

// Deltas are in pixels, and the result is kept in range by ClampView.
void CLevelEditorScreen::Scroll(int dx, int dy)
{
    m_nViewX += dx;
    m_nViewY += dy;
    ClampView();
}

// Moves steps places through the size list, clamped to its ends. Nothing happens at an end or if
// the new set fails Prepare.
void CLevelEditorScreen::Zoom(int steps, int x, int y)
{
    const std::vector<CTileSet*>& sets = m_pGame->View().GetTileSets();
    const int old = GetTile();
    if (old <= 0)
        return;
    const int index =
        std::max(0, std::min(static_cast<int>(sets.size()) - 1, m_nTileIndex + steps));
    if (index == m_nTileIndex || !sets[index]->Prepare())
        return;
    // The point of the never-moving plane under (x, y) stays under it.
    const double planeX = double(m_nViewX + x) / old, planeY = double(m_nViewY + y) / old;
    m_nTileIndex = index;
    const int tile = GetTile();
    m_nViewX = static_cast<int>(planeX * tile) - x;
    m_nViewY = static_cast<int>(planeY * tile) - y;
    ClampView();
}

// A plane square's pixel edge relative to the view's corner; it can be negative or beyond the
// view.
int CLevelEditorScreen::SquareLeft(int fx) const { return fx * GetTile() - m_nViewX; }
int CLevelEditorScreen::SquareTop(int fy) const { return fy * GetTile() - m_nViewY; }

// Maps a view pixel to its plane square. Returns false outside the view, or outside the level and
// its margin. In the second case fx and fy are still written. An empty level still counts as one
// square wide and high.
bool CLevelEditorScreen::SquareAt(int x, int y, int* fx, int* fy) const
{
    const int tile = GetTile();
    if (tile <= 0 || x < 0 || y < 0 || x >= ViewWidth() || y >= ViewHeight())
        return false;
    *fx = FloorDiv(x + m_nViewX, tile);
    *fy = FloorDiv(y + m_nViewY, tile);
    const int width = std::max(m_Editor.Width(), 1), height = std::max(m_Editor.Height(), 1);
    return *fx >= m_Editor.OriginX() - EDITOR_MARGIN &&
           *fx < m_Editor.OriginX() + width + EDITOR_MARGIN &&
           *fy >= m_Editor.OriginY() - EDITOR_MARGIN &&
           *fy < m_Editor.OriginY() + height + EDITOR_MARGIN;
}

// A non-empty message is also logged. An empty one lets DrawStatus show the solver's text instead.
void CLevelEditorScreen::Say(const std::string& message)
{
    m_Message = message;
    if (!message.empty())
        LogPrintf("Status: Editor: %s", message.c_str());
}

// Runs after every edit. It clears m_ReplaceAsked so MayReplace asks again for the changed level.
void CLevelEditorScreen::Changed()
{
    m_ReplaceAsked.clear();
    m_Check = CheckLevel(m_Editor);
    // The dead squares are looked for only while they are shown: a search per goal.
    m_Dead.clear();
    if (m_bShowDead)
        m_Dead = DeadSquares(m_Editor);
    // Only the board rows are compared, so a solve is kept until the squares themselves differ
    // from those it started on.
    if (m_Solve.State() != EDITOR_SOLVE_NONE && Squares(m_Editor) != m_SolvedText)
        m_Solve.Forget();
}

// ---- edits ----

void CLevelEditorScreen::ToggleDeadSquares()
{
    m_bShowDead = !m_bShowDead;
    Changed();
}

// Out-of-range tools are ignored.
void CLevelEditorScreen::SelectTool(int tool)
{
    if (tool >= 0 && tool < EDITOR_TOOL_COUNT)
        m_nTool = tool;
}

// Takes plane squares and converts them to editor coordinates. It paints with the stroke's tool,
// which is the erase tool for a right-button stroke. Only EDIT_TOO_LARGE is reported.
void CLevelEditorScreen::PaintAt(int fx, int fy)
{
    const EEditOutcome outcome = m_Editor.Paint(fx - m_Editor.OriginX(), fy - m_Editor.OriginY(),
                                                static_cast<EEditTool>(m_nStrokeTool));
    if (outcome == EDIT_TOO_LARGE)
        Say(EditOutcomeText(outcome));
}

// Every square of the straight line between two squares, so that a quick drag leaves no gaps.
void CLevelEditorScreen::PaintLine(int fx0, int fy0, int fx1, int fy1)
{
    // Steps along the larger of the two distances and starts at i = 1, since the start square is
    // already painted. From (0,0) to (3,1) it paints (1,0), (2,0) and (3,1). Equal ends paint
    // nothing.
    const int steps = std::max(std::abs(fx1 - fx0), std::abs(fy1 - fy0));
    for (int i = 1; i <= steps; ++i)
        PaintAt(fx0 + (fx1 - fx0) * i / steps, fy0 + (fy1 - fy0) * i / steps);
}

// The button is cleared before any work, so the gesture ends once. A middle drag, or no gesture,
// has nothing to apply. An open stroke is closed. Otherwise a rectangle gesture walls in from the
// press square to the pointer's square.
void CLevelEditorScreen::EndGesture()
{
    const int button = m_nGestureButton;
    m_nGestureButton = 0;
    if (button == SDL_BUTTON_MIDDLE || button == 0)
        return;
    if (m_Editor.InStroke()) {
        m_Editor.EndStroke();
    } else if (m_nStrokeTool == EDITOR_TOOL_RECTANGLE) {
        int fx, fy;
        if (!SquareAt(m_nPointerX, m_nPointerY, &fx, &fy)) {
            // Outside the view: the corner where the pointer left it.
            const int tile = std::max(GetTile(), 1);
            // Clamping the pointer to the view's edge pixels picks the square at the border it
            // crossed.
            fx = FloorDiv(std::max(0, std::min(m_nPointerX, ViewWidth() - 1)) + m_nViewX, tile);
            fy = FloorDiv(std::max(0, std::min(m_nPointerY, ViewHeight() - 1)) + m_nViewY, tile);
        }
        const EEditOutcome outcome =
            m_Editor.WallRectangle(m_nLastX - m_Editor.OriginX(), m_nLastY - m_Editor.OriginY(),
                                   fx - m_Editor.OriginX(), fy - m_Editor.OriginY());
        if (outcome == EDIT_TOO_LARGE)
            Say(EditOutcomeText(outcome));
    }
    Changed();
}

// An unfinished stroke is closed first, so the undo acts on whole gestures. Changed runs only when
// the undo altered something.
void CLevelEditorScreen::Undo()
{
    if (m_nGestureButton)
        EndGesture();
    m_Message.clear();
    if (m_Editor.Undo() == EDIT_CHANGED)
        Changed();
}

void CLevelEditorScreen::Redo()
{
    if (m_nGestureButton)
        EndGesture();
    m_Message.clear();
    if (m_Editor.Redo() == EDIT_CHANGED)
        Changed();
}

// ---- the solver, test play, save, leaving ----

void CLevelEditorScreen::Solve()
{
    // V toggles: when Cancel reports a solve under way, that is all this call does.
    if (m_Solve.Cancel())
        return;
    m_Message.clear();
    m_Solve.Start(m_Editor);
    // Recorded so Changed can tell whether the squares were edited under the solve.
    m_SolvedText = Squares(m_Editor);
}

// Requires a finished solve, and hands the solution to the game with the level. A level MakeLevel
// cannot build is skipped silently.
void CLevelEditorScreen::ShowMe()
{
    if (m_Solve.State() != EDITOR_SOLVE_SOLVED) {
        Say("Nothing to show: V solves the level first");
        return;
    }
    if (m_nGestureButton)
        EndGesture();  // the game has the button's release
    std::unique_ptr<CLevel> level(m_Editor.MakeLevel());
    if (!level)
        return;
    SaveDraft();  // the editor waits unseen, with no pause to write it
    m_pGame->BeginTestPlay(*level, m_Solve.Solution());
}

// MakeLevel gives null here, which the message takes as a level with no keeper. A running solve is
// cancelled before the game takes over.
void CLevelEditorScreen::TestPlay()
{
    if (m_nGestureButton)
        EndGesture();  // the game has the button's release
    std::unique_ptr<CLevel> level(m_Editor.MakeLevel());
    if (!level) {
        Say("Nothing to play: the level needs a keeper");
        return;
    }
    m_Solve.Cancel();
    SaveDraft();  // the editor waits unseen, with no pause to write it
    m_pGame->BeginTestPlay(*level);
}

// Only sets a flag; OnUpdate creates the window on its next pass. A level whose check has a fault
// is refused, with the fault shown.
void CLevelEditorScreen::OpenSaveDialog()
{
    if (!m_Check.Fine()) {
        Say("Not saved: " + m_Check.FaultText());
        return;
    }
    m_bSaveWanted = true;
}

// The dialog is the save window's first child; the result is null when there is no window or the
// window is empty.
CEditorSaveDialog* CLevelEditorScreen::SaveDialog() const
{
    if (!m_pSaveWindow || m_pSaveWindow->m_Children.empty())
        return nullptr;
    return static_cast<CEditorSaveDialog*>(m_pSaveWindow->m_Children.front());
}

// Only sets a flag; OnUpdate removes and deletes the window, outside whatever handler called this.
void CLevelEditorScreen::CloseSaveDialog()
{
    if (m_pSaveWindow)
        m_bSaveClosing = true;
}

// Later saves go to this path.
void CLevelEditorScreen::AfterSave(const std::string& path, int index, const std::string& message)
{
    m_SourceFile = path;
    Say(message);
    m_pGame->AfterLevelSaved(path, index);
}

// The draft is written before the game closes the editor, so unsaved work survives.
void CLevelEditorScreen::Close()
{
    if (m_nGestureButton)
        EndGesture();
    m_Solve.Cancel();
    SaveDraft();
    m_pGame->CloseEditor();
}

// ---- keys and the pointer ----

bool CLevelEditorScreen::DispatchEvent(SDL_Event* event, int modifiers)
{
    if (!m_pGame->IsEditorShown())
        return false;  // a test play started in this frame: the rest of its events are the game's
    return CmzMenu::DispatchEvent(event, modifiers);
}

// Every key is the editor's while it is shown (Esc leaves it rather than the program), but
// Alt+Enter and Ctrl+Tab, the desktop's.
bool CLevelEditorScreen::OnEvent(SDL_Event* event, int modifiers)
{
    if (!event || event->type != SDL_KEYDOWN)
        return false;
    const SDLKey key = event->key.keysym.sym;
    // Modifiers come both from the caller and from the key event.
    const int mods = modifiers | event->key.keysym.mod;
    if ((key == SDLK_RETURN && (mods & KMOD_ALT)) || (key == SDLK_TAB && (mods & KMOD_CTRL)))
        return false;
    if (m_pSaveWindow)
        return true;  // the dialog has had the keys it takes
    // Any key stops a solve under way, and V and Esc do nothing more.
    if (m_Solve.Cancel() && (key == SDLK_v || key == SDLK_ESCAPE))
        return true;
    const bool ctrl = (mods & KMOD_CTRL) != 0;
    // Arrow keys scroll one square, at least 8 pixels.
    const int step = std::max(GetTile(), 8);
    switch (key) {
    case SDLK_1:
    case SDLK_2:
    case SDLK_3:
    case SDLK_4:
    case SDLK_5:
    case SDLK_6:
    case SDLK_7:
    case SDLK_8:
    // The digit keys are consecutive, so 1 to 9 select tools 0 to 8; the keypad works the same
    // way.
    case SDLK_9: SelectTool(key - SDLK_1); break;
    case SDLK_KP1:
    case SDLK_KP2:
    case SDLK_KP3:
    case SDLK_KP4:
    case SDLK_KP5:
    case SDLK_KP6:
    case SDLK_KP7:
    case SDLK_KP8:
    case SDLK_KP9: SelectTool(key - SDLK_KP1); break;
    case SDLK_u: Undo(); break;
    // Ctrl+Z undoes and Ctrl+Shift+Z redoes; Z alone does nothing.
    case SDLK_z:
        if (ctrl)
            (mods & KMOD_SHIFT) ? Redo() : Undo();
        break;
    case SDLK_y: Redo(); break;
    case SDLK_d: ToggleDeadSquares(); break;
    case SDLK_v: Solve(); break;
    case SDLK_w: ShowMe(); break;
    case SDLK_t: TestPlay(); break;
    case SDLK_s: OpenSaveDialog(); break;
    case SDLK_e:
    case SDLK_ESCAPE: Close(); break;
    case SDLK_LEFT: Scroll(-step, 0); break;
    case SDLK_RIGHT: Scroll(step, 0); break;
    case SDLK_UP: Scroll(0, -step); break;
    case SDLK_DOWN: Scroll(0, step); break;
    // Keyboard zoom keeps the view's centre fixed.
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: Zoom(1, ViewWidth() / 2, ViewHeight() / 2); break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: Zoom(-1, ViewWidth() / 2, ViewHeight() / 2); break;
    default: break;
    }
    // Every other key is swallowed too.
    return true;
}

// The pointer's position is stored because OnMouseDown receives only the button.
bool CLevelEditorScreen::OnMouseMove(int x, int y, int dx, int dy)
{
    m_nPointerX = x;
    m_nPointerY = y;
    if (m_nGestureButton == SDL_BUTTON_MIDDLE) {
        // Moving against the motion makes the board follow the pointer.
        Scroll(-dx, -dy);
        return true;
    }
    int fx, fy;
    // Painting happens only on entering a new square, with PaintLine filling any skipped squares.
    // A rectangle gesture has no stroke, so DrawBoard shows its outline from the stored pointer.
    if (m_Editor.InStroke() && SquareAt(x, y, &fx, &fy) && (fx != m_nLastX || fy != m_nLastY)) {
        PaintLine(m_nLastX, m_nLastY, fx, fy);
        m_nLastX = fx;
        m_nLastY = fy;
        Changed();
    }
    return true;
}

// Left: the tool; right: erase; middle: the view follows the pointer; the wheel scrolls (with
// Shift sideways, with Ctrl it zooms about the pointer).
bool CLevelEditorScreen::OnMouseDown(int button)
{
    if (m_pSaveWindow || !m_pGame->IsEditorShown())
        return true;
    // The modifiers are read from SDL, since this handler receives no modifier state.
    const int mods = SDL_GetModState();
    if (button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN) {
        // Wheel up scrolls up three squares, or zooms in with Ctrl.
        const int sign = button == SDL_BUTTON_WHEELUP ? -1 : 1;
        if (mods & KMOD_CTRL)
            Zoom(-sign, m_nPointerX, m_nPointerY);
        else if (mods & KMOD_SHIFT)
            Scroll(sign * 3 * std::max(GetTile(), 8), 0);
        else
            Scroll(0, sign * 3 * std::max(GetTile(), 8));
        return true;
    }
    // A second button pressed during a gesture is ignored.
    if (m_nGestureButton)
        return true;
    if (button == SDL_BUTTON_MIDDLE) {
        m_nGestureButton = button;
        return true;
    }
    int fx, fy;
    if ((button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT) ||
        !SquareAt(m_nPointerX, m_nPointerY, &fx, &fy))
        return true;
    // m_nLastX and m_nLastY hold the press square: the stroke's last painted square, or the
    // rectangle's anchor.
    m_nGestureButton = button;
    m_nStrokeTool = button == SDL_BUTTON_RIGHT ? EDIT_TOOL_ERASE : m_nTool;
    m_nLastX = fx;
    m_nLastY = fy;
    m_Message.clear();
    // A rectangle is only applied on release, in EndGesture.
    if (m_nStrokeTool != EDITOR_TOOL_RECTANGLE) {
        m_Editor.BeginStroke();
        PaintAt(fx, fy);
        Changed();
    }
    return true;
}

bool CLevelEditorScreen::OnMouseUp(int button)
{
    if (button == m_nGestureButton)
        EndGesture();
    return true;
}

bool CLevelEditorScreen::OnUpdate(float seconds)
{
    std::string why;
    if (!m_Draft.Update(seconds, m_Editor, m_SourceFile, &why))
        Say("The unsaved level could not be kept: " + why);
    // A release the screen did not see (outside the window) ends the gesture all the same.
    static const int BUTTON_BITS[] = {0, 1, 2, 4};
    // BUTTON_BITS is indexed by button number (left 1, middle 2, right 3). A held gesture whose
    // bit has left the desktop's mask is ended here.
    if (m_nGestureButton >= SDL_BUTTON_LEFT && m_nGestureButton <= SDL_BUTTON_RIGHT && g_pDesktop &&
        !(g_pDesktop->m_nMouseButtons & BUTTON_BITS[m_nGestureButton]))
        EndGesture();
    // Closing is handled before opening, so a save asked for in the same frame as a close gets a
    // fresh window. Unicode key translation is on only while the dialog is open.
    if (m_bSaveClosing && m_pSaveWindow) {
        m_Children.erase(std::remove(m_Children.begin(), m_Children.end(), m_pSaveWindow),
                         m_Children.end());
        SetFocus(nullptr);
        m_pSaveWindow->DestroyTree();
        delete m_pSaveWindow;
        m_pSaveWindow = nullptr;
        SDL_EnableUNICODE(0);
    }
    // Both flags are cleared on every pass, whether or not they were acted on, so a request made
    // while the window exists is dropped.
    m_bSaveClosing = false;
    if (m_bSaveWanted && !m_pSaveWindow) {
        SDL_EnableUNICODE(1);
        m_pSaveWindow = MakeSaveWindow(this, m_nWidth, m_nHeight);
        AddChild(m_pSaveWindow);
        SetFocus(m_pSaveWindow);
        LogPrintf("Editor: the save dialog");
    }
    m_bSaveWanted = false;
    // The solver advances once per frame.
    m_Solve.Update();
    return true;
}

// ---- drawing ----

void CLevelEditorScreen::OnDraw(SDL_Surface* surface, int x, int y)
{
    // Painting order: background, the clipped board, the panel, the key hints, then the status bar
    // over the bottom.
    FillBox(surface, x, y, m_nWidth, m_nHeight, SDL_MapRGB(surface->format, 16, 16, 22));
    DrawBoard(surface, x, y);
    // The panel.
    const int panelX = x + m_nWidth - EDITOR_PANEL_WIDTH;
    FillBox(surface, panelX, y, EDITOR_PANEL_WIDTH, m_nHeight - EDITOR_STATUS_HEIGHT,
            SDL_MapRGB(surface->format, 30, 30, 44));
    FillBox(surface, panelX, y, 1, m_nHeight, SDL_MapRGB(surface->format, 60, 60, 60));
    Text(BoldFont(), surface, panelX + 8, y + 4, "Level editor");
    // The hints start below the last action button, 10 pixels a line. Only lines that end above
    // the status bar are drawn.
    const int hintsY = m_Buttons.back()->m_nY + ROW + GAP;
    const char* const hints[] = {
        "Left: draw", "Right: erase", "Wheel, arrows:", " scroll", "+/-, Ctrl+wheel:", " zoom"};
    for (int i = 0; i < 6 && hintsY + (i + 1) * 10 < m_nHeight - EDITOR_STATUS_HEIGHT; ++i)
        Text(SmallFont(), surface, panelX + 8, y + hintsY + i * 10, hints[i]);
    DrawStatus(surface, x, y);
}

void CLevelEditorScreen::DrawBoard(SDL_Surface* surface, int x, int y)
{
    const std::vector<CTileSet*>& sets = m_pGame->View().GetTileSets();
    const int tile = GetTile();
    // A positive tile size implies a valid index, so indexing the list here is in range.
    if (tile <= 0 || !sets[m_nTileIndex]->m_pSprites)
        return;
    const CTileSet& tiles = *sets[m_nTileIndex];
    SDL_Rect old;
    // The old clip is restored at the end, so the panel and status bar are drawn unclipped.
    SDL_GetClipRect(surface, &old);
    SDL_Rect view = {static_cast<Sint16>(x), static_cast<Sint16>(y),
                     static_cast<Uint16>(ViewWidth()), static_cast<Uint16>(ViewHeight())};
    SDL_SetClipRect(surface, &view);

    const int ox = m_Editor.OriginX(), oy = m_Editor.OriginY();
    const int width = std::max(m_Editor.Width(), 1), height = std::max(m_Editor.Height(), 1);
    // Draws only the squares in both the bordered level and the view. The +1 covers the partial
    // square at the right and bottom.
    const int x0 = std::max(ox - EDITOR_MARGIN, FloorDiv(m_nViewX, tile));
    const int x1 = std::min(ox + width + EDITOR_MARGIN, FloorDiv(m_nViewX + ViewWidth(), tile) + 1);
    const int y0 = std::max(oy - EDITOR_MARGIN, FloorDiv(m_nViewY, tile));
    const int y1 =
        std::min(oy + height + EDITOR_MARGIN, FloorDiv(m_nViewY + ViewHeight(), tile) + 1);
    for (int fy = y0; fy < y1; ++fy)
        for (int fx = x0; fx < x1; ++fx)
            DrawSquare(surface, tiles, m_Editor, fx - ox, fy - oy, x + SquareLeft(fx),
                       y + SquareTop(fy));

    // Marks are drawn only when m_Dead has one entry per square, which is not the case when it was
    // not computed. With 32-pixel tiles, each mark is an 8-pixel box 12 pixels in.
    if (m_bShowDead && static_cast<int>(m_Dead.size()) == m_Editor.Width() * m_Editor.Height()) {
        const Uint32 red = SDL_MapRGB(surface->format, 230, 40, 40);
        for (int sy = 0; sy < m_Editor.Height(); ++sy)
            for (int sx = 0; sx < m_Editor.Width(); ++sx)
                if (m_Dead[sy * m_Editor.Width() + sx]) {
                    const int px = x + SquareLeft(ox + sx), py = y + SquareTop(oy + sy);
                    FillBox(surface, px + tile / 2 - tile / 8, py + tile / 2 - tile / 8,
                            std::max(2, tile / 4), std::max(2, tile / 4), red);
                }
    }
    // Negative coordinates mean the check found no square to point at.
    if (m_Check.m_nFaultX >= 0 && m_Check.m_nFaultY >= 0) {
        const Uint32 yellow = SDL_MapRGB(surface->format, 255, 220, 60);
        const int px = x + SquareLeft(ox + m_Check.m_nFaultX),
                  py = y + SquareTop(oy + m_Check.m_nFaultY);
        DrawFrame(surface, px, py, tile, tile, yellow);
        DrawFrame(surface, px + 1, py + 1, tile - 2, tile - 2, yellow);
    }
    int fx, fy;
    // The pointer's square is outlined. During a rectangle gesture the outline covers the whole
    // rectangle from the anchor to the pointer.
    if (SquareAt(m_nPointerX, m_nPointerY, &fx, &fy) && m_bMouseInside) {
        int left = fx, top = fy, right = fx, bottom = fy;
        if (m_nGestureButton && m_nStrokeTool == EDITOR_TOOL_RECTANGLE) {
            left = std::min(fx, m_nLastX);
            right = std::max(fx, m_nLastX);
            top = std::min(fy, m_nLastY);
            bottom = std::max(fy, m_nLastY);
        }
        DrawFrame(surface, x + SquareLeft(left), y + SquareTop(top), (right - left + 1) * tile,
                  (bottom - top + 1) * tile, SDL_MapRGB(surface->format, 240, 240, 240));
    }
    SDL_SetClipRect(surface, &old);
}

// Draws a two-line bevel, then two text lines in 8-pixel columns. The first line shows the title
// and size on the left, cut so they take about half the width (at least 8 characters of title). On
// its right it shows the message or, when there is none, the solver's text, but only if more than
// 4 columns remain. The second line shows the check's status.
void CLevelEditorScreen::DrawStatus(SDL_Surface* surface, int x, int y)
{
    const int w = m_nWidth, top = y + m_nHeight - EDITOR_STATUS_HEIGHT;
    FillBox(surface, x, top, w, 1, SDL_MapRGB(surface->format, 182, 182, 182));
    FillBox(surface, x, top + 1, w, 1, SDL_MapRGB(surface->format, 162, 162, 162));
    FillBox(surface, x, top + 2, w, EDITOR_STATUS_HEIGHT - 2,
            SDL_MapRGB(surface->format, 110, 110, 110));
    const int columns = (w - 16) / CELL;
    char size[48];
    snprintf(size, sizeof size, "  %d x %d%s", m_Editor.Width(), m_Editor.Height(),
             m_Editor.IsModified() ? "  (changed)" : "");
    const std::string title =
        m_Editor.WrittenTitle().empty() ? "(no title)" : m_Editor.WrittenTitle();
    std::string first =
        CutText(title, std::max(8, columns / 2 - static_cast<int>(strlen(size)))) + size;
    const std::string said = m_Message.empty() ? m_Solve.Text() : m_Message;
    const int room = columns - static_cast<int>(first.size()) - 2;
    if (!said.empty() && room > 4) {
        const std::string right = CutText(said, room);
        Text(BoldFont(), surface, x + w - 8 - static_cast<int>(right.size()) * CELL, top + 6,
             right);
    }
    Text(BoldFont(), surface, x + 8, top + 6, first);
    Text(BoldFont(), surface, x + 8, top + 22, CutText(m_Check.StatusLine(), columns));
}

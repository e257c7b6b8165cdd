// The model of a level being edited (see LevelEditor.h). No SDL here.
#include "core/LevelEditor.h"

#include "base/Log.h"
#include "core/CommonLevels.h"
#include "core/Level.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace {

// The keeper is one square with two forms: on bare floor, or on a goal.
bool IsKeeper(EEditCell cell) { return cell == EDIT_KEEPER || cell == EDIT_KEEPER_ON_GOAL; }

// True for the three cells that keep a goal under them, so that moving the keeper away from
// EDIT_KEEPER_ON_GOAL leaves a goal behind.
bool HasGoal(EEditCell cell)
{
    return cell == EDIT_GOAL || cell == EDIT_CRATE_ON_GOAL || cell == EDIT_KEEPER_ON_GOAL;
}

// Maps a cell to its letter in the common text format; EDIT_FLOOR and EDIT_EMPTY both fall to the
// default and give a space, so the two cannot be told apart in the text.
char Letter(EEditCell cell)
{
    switch (cell) {
    case EDIT_WALL: return '#';
    case EDIT_GOAL: return '.';
    case EDIT_CRATE: return '$';
    case EDIT_CRATE_ON_GOAL: return '*';
    case EDIT_KEEPER: return '@';
    case EDIT_KEEPER_ON_GOAL: return '+';
    default: return ' ';
    }
}

// What the tool makes of a square that holds cell (see EEditTool).
EEditCell Painted(EEditCell cell, EEditTool tool)
{
    // Floor and goal tools keep a keeper standing on the square and change only the ground under
    // him; every other tool replaces the whole cell.
    switch (tool) {
    case EDIT_TOOL_WALL: return EDIT_WALL;
    case EDIT_TOOL_FLOOR: return IsKeeper(cell) ? EDIT_KEEPER : EDIT_FLOOR;
    case EDIT_TOOL_GOAL: return IsKeeper(cell) ? EDIT_KEEPER_ON_GOAL : EDIT_GOAL;
    case EDIT_TOOL_CRATE: return EDIT_CRATE;
    case EDIT_TOOL_CRATE_ON_GOAL: return EDIT_CRATE_ON_GOAL;
    case EDIT_TOOL_KEEPER: return EDIT_KEEPER;
    case EDIT_TOOL_KEEPER_ON_GOAL: return EDIT_KEEPER_ON_GOAL;
    case EDIT_TOOL_ERASE: return EDIT_EMPTY;
    }
    // Reached only for a tool value outside the enum; the square is then left as it was.
    return cell;
}

}  // namespace

const char* EditOutcomeText(EEditOutcome outcome)
{
    if (outcome == EDIT_TOO_LARGE)
        return "A level cannot grow beyond 128 by 128 squares";
    return "";
}

// The table is indexed by the tool's value, so its order must follow EEditTool; a value out of
// range gives an empty name instead of reading past the table.
const char* EditToolName(EEditTool tool)
{
    static const char* const NAMES[EDIT_TOOL_COUNT] = {
        "wall", "floor", "goal", "crate", "crate on goal", "keeper", "keeper on goal", "erase"};
    const int index = int(tool);
    return index >= 0 && index < EDIT_TOOL_COUNT ? NAMES[index] : "";
}

CLevelEditor::CLevelEditor() { Clear(); }

// Resets the board, the history, the stroke, the saved state, the title and the source; m_nChanges
// goes up rather than back to zero, so anything comparing the counter still sees a change.
void CLevelEditor::Clear()
{
    ++m_nChanges;
    m_Cells.assign(static_cast<size_t>(BOARD_SIZE) * BOARD_SIZE, EDIT_EMPTY);
    m_nFrameX = m_nFrameY = 0;
    m_nMinX = m_nMinY = 0;
    // A maximum one below the minimum is the empty extent: Width() is then 0, which the other
    // methods test as "no squares".
    m_nMaxX = m_nMaxY = -1;
    m_bHasKeeper = false;
    m_History.clear();
    m_Serials.clear();
    m_nDone = 0;
    m_Pending.clear();
    m_bInStroke = false;
    m_nSavedSerial = 0;
    m_Title.clear();
    m_SavedTitle.clear();
    m_SourceRows.clear();
    m_nSourceOrdinal = -1;
}

// Lays a walled rectangle of NEW_LEVEL_WIDTH by NEW_LEVEL_HEIGHT with floor inside and puts the
// keeper in the first inner square; Put records no undo step, so the new level starts with an
// empty history.
void CLevelEditor::NewLevel()
{
    Clear();
    for (int y = 0; y < NEW_LEVEL_HEIGHT; ++y)
        for (int x = 0; x < NEW_LEVEL_WIDTH; ++x) {
            const bool edge =
                x == 0 || y == 0 || x == NEW_LEVEL_WIDTH - 1 || y == NEW_LEVEL_HEIGHT - 1;
            Put(x, y, edge ? EDIT_WALL : EDIT_FLOOR);
        }
    Put(1, 1, EDIT_KEEPER);
}

// The level's rectangle is laid as the game lays it (short rows filled with floor); then the
// outside is taken away in two passes. First the floor that the rectangle's edge reaches through
// floor, unless the keeper's squares reach the edge too (an open level, whose floor is all his).
// Then the walls that touch, diagonals included, nothing but walls, what was taken away and the
// rectangle's edge: no move can ever touch them.
void CLevelEditor::LoadLevel(const CLevel& level)
{
    Clear();
    // m_Rows can hold up to BOARD_SIZE + 1 rows and cells for a level the reader found too large,
    // so both sizes are cut back to BOARD_SIZE here.
    const int height = std::min(static_cast<int>(level.m_Rows.size()), BOARD_SIZE);
    int width = 0;
    for (int y = 0; y < height; ++y)
        width = std::max(width, static_cast<int>(strlen(level.m_Rows[y])));
    width = std::min(width, BOARD_SIZE);
    std::vector<EEditCell> cells(static_cast<size_t>(width) * height, EDIT_FLOOR);
    auto at = [&](int x, int y) -> EEditCell& { return cells[static_cast<size_t>(y) * width + x]; };
    for (int y = 0; y < height; ++y) {
        const char* row = level.m_Rows[y];
        for (int x = 0; x < width && row[x]; ++x) {
            const unsigned char code = static_cast<unsigned char>(row[x]);
            // Any code that is not floor, goal, crate or crate on goal becomes a wall, so unknown
            // bytes left in a row load as walls.
            EEditCell cell = EDIT_WALL;
            if (code == CELL_FLOOR)
                cell = EDIT_FLOOR;
            else if (code == CELL_GOAL)
                cell = EDIT_GOAL;
            else if (code == CELL_CRATE)
                cell = EDIT_CRATE;
            else if (code == CELL_CRATE_ON_GOAL)
                cell = EDIT_CRATE_ON_GOAL;
            at(x, y) = cell;
        }
    }
    const int sx = level.m_nStartX, sy = level.m_nStartY;
    // The keeper is placed only on a floor or goal square inside the rectangle; a start on a wall
    // or crate, or none at all (-1), loads the level with no keeper.
    const bool keeper = sx >= 0 && sy >= 0 && sx < width && sy < height &&
                        (at(sx, sy) == EDIT_FLOOR || at(sx, sy) == EDIT_GOAL);
    if (keeper)
        at(sx, sy) = at(sx, sy) == EDIT_GOAL ? EDIT_KEEPER_ON_GOAL : EDIT_KEEPER;

    static const int DX[4] = {1, -1, 0, 0}, DY[4] = {0, 0, 1, -1};
    auto onEdge = [&](int x, int y) {
        return x == 0 || y == 0 || x == width - 1 || y == height - 1;
    };
    // Flood from the seeds through the squares that pass; true when it reaches the edge.
    std::vector<char> seen(cells.size(), 0);
    // Iterative depth-first fill over the flat index y * width + x; seeds must already be marked
    // in seen, and a square is marked when pushed so that each is visited once.
    auto flood = [&](std::vector<int> stack, auto passes) {
        bool edge = false;
        while (!stack.empty()) {
            const int x = stack.back() % width, y = stack.back() / width;
            stack.pop_back();
            edge = edge || onEdge(x, y);
            for (int d = 0; d < 4; ++d) {
                const int nx = x + DX[d], ny = y + DY[d];
                if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                    continue;
                const int i = ny * width + nx;
                if (!seen[i] && passes(at(nx, ny))) {
                    seen[i] = 1;
                    stack.push_back(i);
                }
            }
        }
        return edge;
    };
    bool open = false;
    if (keeper) {
        seen[sy * width + sx] = 1;
        // The keeper's fill passes crates and goals as well as floor; if it reaches the
        // rectangle's edge the level is open and no floor is taken away.
        open = flood({sy * width + sx}, [](EEditCell c) { return c != EDIT_WALL; });
    }
    if (!open) {
        std::fill(seen.begin(), seen.end(), 0);
        std::vector<int> seeds;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (onEdge(x, y) && at(x, y) == EDIT_FLOOR) {
                    seen[y * width + x] = 1;
                    seeds.push_back(y * width + x);
                }
        flood(seeds, [](EEditCell c) { return c == EDIT_FLOOR; });
        for (size_t i = 0; i < cells.size(); ++i)
            if (seen[i])
                cells[i] = EDIT_EMPTY;
    }
    std::vector<std::pair<int, int>> hidden;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A wall is kept when any square of its 3 by 3 neighbourhood, clipped to the
            // rectangle, is neither wall nor already taken away.
            if (at(x, y) != EDIT_WALL)
                continue;
            bool seesInside = false;
            for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx)
                    seesInside =
                        seesInside || (at(nx, ny) != EDIT_WALL && at(nx, ny) != EDIT_EMPTY);
            if (!seesInside)
                hidden.emplace_back(x, y);
        }
    // Hidden walls are erased only after the scan, so every wall is tested against the board as
    // the floor pass left it.
    for (const auto& square : hidden)
        at(square.first, square.second) = EDIT_EMPTY;

    // Put grows the extent from the squares laid, so the editor's extent is the bounding box of
    // what survived, not the file's rectangle.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (at(x, y) != EDIT_EMPTY)
                Put(x, y, at(x, y));
    if (Width() == 0) {
        m_nMinX = m_nMinY = 0;
    }
    // Setting m_SavedTitle too, with the history just cleared, makes the freshly loaded level
    // count as unmodified.
    m_Title = m_SavedTitle = level.m_Title;
    m_SourceRows = LevelBoardRows(level);
    m_nSourceOrdinal = level.m_nOrdinal;
}

bool CLevelEditor::LoadSquares(const std::vector<std::string>& rows)
{
    Clear();
    if (rows.size() > static_cast<size_t>(BOARD_SIZE))
        return false;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        if (rows[y].size() > static_cast<size_t>(BOARD_SIZE)) {
            Clear();
            return false;
        }
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            // In EEditCell's order, then "_" as the common format's other floor.
            const char* const letters = " #-.$*@+_";
            // The zero byte is tested apart because strchr would find the string's own terminator;
            // an unknown letter or a second keeper clears the editor and fails.
            const char* found = rows[y][x] ? strchr(letters, rows[y][x]) : nullptr;
            EEditCell cell = EDIT_EMPTY;
            if (found)
                cell = *found == '_' ? EDIT_FLOOR : static_cast<EEditCell>(found - letters);
            if (!found || (IsKeeper(cell) && m_bHasKeeper)) {
                Clear();
                return false;
            }
            Put(x, y, cell);
        }
    }
    if (Width() == 0)
        m_nMinX = m_nMinY = 0;
    return true;
}

// Takes world coordinates; m_Cells is a BOARD_SIZE by BOARD_SIZE window whose corner sits at
// (m_nFrameX, m_nFrameY), and anything outside the window reads as empty.
EEditCell CLevelEditor::At(int x, int y) const
{
    const int fx = x - m_nFrameX, fy = y - m_nFrameY;
    if (fx < 0 || fy < 0 || fx >= BOARD_SIZE || fy >= BOARD_SIZE)
        return EDIT_EMPTY;
    return static_cast<EEditCell>(m_Cells[static_cast<size_t>(fy) * BOARD_SIZE + fx]);
}

// Takes coordinates relative to the extent's corner, the ones the callers of Paint and Rows use,
// and reads empty outside the extent.
EEditCell CLevelEditor::Cell(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return EDIT_EMPTY;
    return At(m_nMinX + x, m_nMinY + y);
}

bool CLevelEditor::Keeper(int* x, int* y) const
{
    if (!m_bHasKeeper)
        return false;
    *x = m_nKeeperX - m_nMinX;
    *y = m_nKeeperY - m_nMinY;
    return true;
}

// Whether the extent, grown to take in the given rectangle, stays under BOARD_SIZE each way; e.g.
// with an extent from x 0 to 100, x 127 fits (127 - 0 < 128) but x 128 does not.
bool CLevelEditor::Fits(int left, int top, int right, int bottom) const
{
    const bool empty = Width() == 0;
    const int minX = empty ? left : std::min(m_nMinX, left);
    const int maxX = empty ? right : std::max(m_nMaxX, right);
    const int minY = empty ? top : std::min(m_nMinY, top);
    const int maxY = empty ? bottom : std::max(m_nMaxY, bottom);
    return maxX - minX < BOARD_SIZE && maxY - minY < BOARD_SIZE;
}

// Writes one square in world coordinates without recording it for undo; callers must first make
// sure a non-empty cell fits, which the ASSERT checks when the window has to move.
void CLevelEditor::Put(int x, int y, EEditCell cell)
{
    const EEditCell before = At(x, y);
    if (before == cell)
        return;
    const int fx = x - m_nFrameX, fy = y - m_nFrameY;
    if (fx < 0 || fy < 0 || fx >= BOARD_SIZE || fy >= BOARD_SIZE) {
        if (cell == EDIT_EMPTY)
            return;
        // The frame moves to the extent's corner, or to the new square where it lies beyond.
        ASSERT(Fits(x, y, x, y));
        const bool empty = Width() == 0;
        // The new corner is the smaller of the extent's corner and the square, so both the old
        // extent and the square land inside the window; e.g. extent x 5..100 and x = -3 give a
        // frame at -3, with old cells copied 3 columns further right.
        const int frameX = empty ? x : std::min(m_nMinX, x);
        const int frameY = empty ? y : std::min(m_nMinY, y);
        std::vector<unsigned char> moved(m_Cells.size(), EDIT_EMPTY);
        for (int cy = m_nMinY; cy <= m_nMaxY; ++cy)
            for (int cx = m_nMinX; cx <= m_nMaxX; ++cx)
                moved[static_cast<size_t>(cy - frameY) * BOARD_SIZE + (cx - frameX)] = At(cx, cy);
        m_Cells.swap(moved);
        m_nFrameX = frameX;
        m_nFrameY = frameY;
    }
    m_Cells[static_cast<size_t>(y - m_nFrameY) * BOARD_SIZE + (x - m_nFrameX)] = cell;
    ++m_nChanges;

    // Overwriting the keeper's own square forgets the keeper; a new keeper cell then records
    // itself, so m_nKeeperX/Y always name the last keeper put.
    if (IsKeeper(before) && m_bHasKeeper && m_nKeeperX == x && m_nKeeperY == y)
        m_bHasKeeper = false;
    if (IsKeeper(cell)) {
        m_bHasKeeper = true;
        m_nKeeperX = x;
        m_nKeeperY = y;
    }
    if (cell != EDIT_EMPTY) {
        if (Width() == 0) {
            m_nMinX = m_nMaxX = x;
            m_nMinY = m_nMaxY = y;
        } else {
            m_nMinX = std::min(m_nMinX, x);
            m_nMaxX = std::max(m_nMaxX, x);
            m_nMinY = std::min(m_nMinY, y);
            m_nMaxY = std::max(m_nMaxY, y);
        }
    } else if (x == m_nMinX || x == m_nMaxX || y == m_nMinY || y == m_nMaxY) {
        RecomputeExtent();
    }
}

// Scans the whole window and turns window positions back into world coordinates by adding the
// frame's corner.
void CLevelEditor::RecomputeExtent()
{
    int minX = BOARD_SIZE, minY = BOARD_SIZE, maxX = -1, maxY = -1;
    for (int y = 0; y < BOARD_SIZE; ++y)
        for (int x = 0; x < BOARD_SIZE; ++x)
            if (m_Cells[static_cast<size_t>(y) * BOARD_SIZE + x] != EDIT_EMPTY) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) {
        // Nothing left: the corner stays where it was.
        m_nMaxX = m_nMinX - 1;
        m_nMaxY = m_nMinY - 1;
        return;
    }
    m_nMinX = m_nFrameX + minX;
    m_nMaxX = m_nFrameX + maxX;
    m_nMinY = m_nFrameY + minY;
    m_nMaxY = m_nFrameY + maxY;
}

// Like Put, but refuses a non-empty cell that would make the extent too large and records the
// change in m_Pending for the next Commit; an unchanged square counts as success.
bool CLevelEditor::Set(int x, int y, EEditCell cell)
{
    const EEditCell before = At(x, y);
    if (before == cell)
        return true;
    if (cell != EDIT_EMPTY && !Fits(x, y, x, y))
        return false;
    m_Pending.push_back({x, y, before, cell});
    Put(x, y, cell);
    return true;
}

EEditOutcome CLevelEditor::Paint(int x, int y, EEditTool tool)
{
    // Paint takes coordinates relative to the extent's corner, so painting at -1 grows the level
    // to the left or top.
    const int wx = m_nMinX + x, wy = m_nMinY + y;
    const EEditCell before = At(wx, wy);
    const EEditCell after = Painted(before, tool);
    if (after == before)
        return EDIT_UNCHANGED;
    if (after != EDIT_EMPTY && !Fits(wx, wy, wx, wy))
        return EDIT_TOO_LARGE;
    // The pending count before the change tells whether this call added anything, so EDIT_CHANGED
    // is reported even when the change joins an open stroke.
    const size_t pending = m_Pending.size();
    // One keeper: the one placed elsewhere leaves his square's ground behind.
    if (IsKeeper(after) && m_bHasKeeper && (m_nKeeperX != wx || m_nKeeperY != wy))
        Set(m_nKeeperX, m_nKeeperY, HasGoal(At(m_nKeeperX, m_nKeeperY)) ? EDIT_GOAL : EDIT_FLOOR);
    // The old keeper is cleared before the new one is set, and both changes land in the same step,
    // so one undo restores the keeper to his former square.
    Set(wx, wy, after);
    const bool changed = m_Pending.size() > pending;
    if (!m_bInStroke)
        Commit();
    return changed ? EDIT_CHANGED : EDIT_UNCHANGED;
}

EEditOutcome CLevelEditor::WallRectangle(int x0, int y0, int x1, int y1)
{
    // Only the rectangle's border becomes wall; the size check covers the whole rectangle at once,
    // so either all of it is walled or nothing changes.
    const int left = m_nMinX + std::min(x0, x1), right = m_nMinX + std::max(x0, x1);
    const int top = m_nMinY + std::min(y0, y1), bottom = m_nMinY + std::max(y0, y1);
    if (!Fits(left, top, right, bottom))
        return EDIT_TOO_LARGE;
    const size_t pending = m_Pending.size();
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (y == top || y == bottom || x == left || x == right)
                Set(x, y, EDIT_WALL);
    const bool changed = m_Pending.size() > pending;
    if (!m_bInStroke)
        Commit();
    return changed ? EDIT_CHANGED : EDIT_UNCHANGED;
}

// Until EndStroke, the changes of every Paint and WallRectangle pile up in m_Pending and become
// one undo step.
void CLevelEditor::BeginStroke() { m_bInStroke = true; }

void CLevelEditor::EndStroke()
{
    if (!m_bInStroke)
        return;
    m_bInStroke = false;
    Commit();
}

// A step keeps each square once, from what it held before the step to what it holds after, so
// that it can be applied in any order (Apply).
void CLevelEditor::Commit()
{
    std::map<std::pair<int, int>, size_t> index;
    Step step;
    for (const Change& change : m_Pending) {
        // Changes are keyed by square; a square touched twice keeps its first "before" and its
        // last "after", e.g. wall then floor on an empty square gives empty to floor.
        const auto key = std::make_pair(change.m_nY, change.m_nX);
        const auto found = index.find(key);
        if (found == index.end()) {
            index[key] = step.size();
            step.push_back(change);
        } else {
            step[found->second].m_eAfter = change.m_eAfter;
        }
    }
    m_Pending.clear();
    step.erase(std::remove_if(step.begin(), step.end(),
                              [](const Change& c) { return c.m_eBefore == c.m_eAfter; }),
               step.end());
    if (step.empty())
        return;
    // A new step drops every undone step after m_nDone, so redo is lost once something new is
    // done.
    m_History.resize(m_nDone);
    m_Serials.resize(m_nDone);
    m_History.push_back(std::move(step));
    // Each step gets a serial never used before, which IsModified compares against the serial
    // recorded at saving.
    m_Serials.push_back(m_nNextSerial++);
    ++m_nDone;
}

// The squares that become empty go first: what is left then lies within the extent of the state
// the step leads to, which fits the board, and so does every square set after.
void CLevelEditor::Apply(const Step& step, bool forward)
{
    // Pass 0 writes the empty cells, pass 1 all others; writing empties first shrinks the extent
    // before anything is added, so no Put has to move the window past the board's size.
    for (int pass = 0; pass < 2; ++pass)
        for (const Change& change : step) {
            const EEditCell cell = forward ? change.m_eAfter : change.m_eBefore;
            if ((cell == EDIT_EMPTY) == (pass == 0))
                Put(change.m_nX, change.m_nY, cell);
        }
}

EEditOutcome CLevelEditor::Undo()
{
    // An open stroke is committed first, so undo acts on it as a whole step rather than leaving
    // its pending changes behind.
    EndStroke();
    if (!CanUndo())
        return EDIT_UNCHANGED;
    --m_nDone;
    Apply(m_History[m_nDone], false);
    return EDIT_CHANGED;
}

EEditOutcome CLevelEditor::Redo()
{
    EndStroke();
    if (!CanRedo())
        return EDIT_UNCHANGED;
    Apply(m_History[m_nDone], true);
    ++m_nDone;
    return EDIT_CHANGED;
}

void CLevelEditor::SetTitle(const std::string& title)
{
    if (title != m_Title)
        ++m_nChanges;
    m_Title = title;
}

std::string CLevelEditor::WrittenTitle() const { return WritableTitle(m_Title); }

bool CLevelEditor::IsModified() const
{
    // With no step done the serial is 0, which is also what Clear saves, so a cleared or loaded
    // level counts as unmodified.
    const unsigned top = m_nDone > 0 ? m_Serials[m_nDone - 1] : 0;
    return top != m_nSavedSerial || m_Title != m_SavedTitle;
}

void CLevelEditor::MarkSaved()
{
    m_nSavedSerial = m_nDone > 0 ? m_Serials[m_nDone - 1] : 0;
    m_SavedTitle = m_Title;
    ++m_nChanges;
}

// A serial no step has: no state of the history is the saved one.
void CLevelEditor::MarkUnsaved()
{
    // Taking a fresh serial makes the saved state differ from every history state, so IsModified
    // stays true until the next MarkSaved.
    m_nSavedSerial = m_nNextSerial++;
    ++m_nChanges;
}

void CLevelEditor::LayCells(BoardCells board, int* keeperX, int* keeperY) const
{
    // Indexed by EEditCell: empty squares become outside, and the keeper's two cells become their
    // ground, floor or goal; the keeper himself goes out through keeperX and keeperY.
    static const unsigned char CODES[] = {CELL_OUTSIDE, CELL_WALL,          CELL_FLOOR, CELL_GOAL,
                                          CELL_CRATE,   CELL_CRATE_ON_GOAL, CELL_FLOOR, CELL_GOAL};
    memset(board, CELL_OUTSIDE, sizeof(BoardCells));
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
            board[x][y] = CODES[Cell(x, y)];
    ShapeWalls(board, Width(), Height());
    // Both coordinates are -1 when the level has no keeper.
    if (!Keeper(keeperX, keeperY))
        *keeperX = *keeperY = -1;
}

std::vector<std::string> CLevelEditor::Rows() const
{
    std::vector<std::string> rows;
    for (int y = 0; y < Height(); ++y) {
        std::string row;
        for (int x = 0; x < Width(); ++x)
            row += Letter(Cell(x, y));
        // Trailing spaces are trimmed from each row, so an empty or floor square at a row's end
        // leaves no letter; a row of nothing but such squares becomes an empty string.
        while (!row.empty() && row.back() == ' ')
            row.pop_back();
        rows.push_back(row);
    }
    return rows;
}

std::string CLevelEditor::CommonText() const
{
    std::string text;
    for (const std::string& row : Rows())
        text += row + "\n";
    const std::string title = WrittenTitle();
    // The title line follows the rows and is left out when the written title is empty.
    if (!title.empty())
        text += "Title: " + title + "\n";
    return text;
}

CLevel* CLevelEditor::MakeLevel() const
{
    // A level without keeper or squares cannot be made; otherwise it is built from the same rows
    // and written title as CommonText.
    if (!m_bHasKeeper || Width() == 0)
        return nullptr;
    return MakeCommonLevel(Rows(), WrittenTitle(), nullptr, nullptr, nullptr);
}

// Records the rows and ordinal of the level the edit came from, as LoadLevel does; it leaves the
// board and the history untouched.
void CLevelEditor::SetSource(const std::vector<std::string>& rows, int ordinal)
{
    m_SourceRows = rows;
    m_nSourceOrdinal = ordinal;
    ++m_nChanges;
}

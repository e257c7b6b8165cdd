// The checks of a level being edited (see LevelChecks.h). No SDL here.
#include "solver/LevelChecks.h"

#include "solver/Grid.h"

#include <string>

namespace {

bool IsCrate(EEditCell cell) { return cell == EDIT_CRATE || cell == EDIT_CRATE_ON_GOAL; }

bool IsGoal(EEditCell cell)
{
    return cell == EDIT_GOAL || cell == EDIT_CRATE_ON_GOAL || cell == EDIT_KEEPER_ON_GOAL;
}

std::string Count(int n, const char* one, const char* many)
{
    // Only exactly 1 takes the singular: Count(0, "goal", "goals") gives "0 goals", and Count(1,
    // "goal", "goals") gives "1 goal".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Offsets of the four neighbours, paired by index: right, left, next row, previous row.
const int DX[4] = {1, -1, 0, 0}, DY[4] = {0, 0, 1, -1};

// Spreads the marks of *seen from the squares of stack through every square but walls.
void Flood(const CLevelEditor& level, std::vector<int> stack, std::vector<char>* seen)
{
    // The caller must mark the starting squares itself. A popped square is never marked here; only
    // its unmarked neighbours are marked as they are pushed, so each square enters the stack at
    // most once.
    const int width = level.Width(), height = level.Height();
    while (!stack.empty()) {
        const int x = stack.back() % width, y = stack.back() / width;
        stack.pop_back();
        for (int d = 0; d < 4; ++d) {
            const int nx = x + DX[d], ny = y + DY[d];
            // Bounds are tested before indexing. Empty squares are spread through like floor, and
            // only walls stop the flood.
            if (nx < 0 || ny < 0 || nx >= width || ny >= height || (*seen)[ny * width + nx] ||
                level.Cell(nx, ny) == EDIT_WALL)
                continue;
            (*seen)[ny * width + nx] = 1;
            stack.push_back(ny * width + nx);
        }
    }
}

// The squares of the extent that the outside reaches past no wall: it stands beyond the extent's
// edge and on every empty square. [y * width + x], 1 for reached.
std::vector<char> ReachedFromOutside(const CLevelEditor& level)
{
    const int width = level.Width(), height = level.Height();
    std::vector<char> reached(static_cast<size_t>(width) * height, 0);
    std::vector<int> stack;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const EEditCell cell = level.Cell(x, y);
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            // Seeds are every empty square anywhere and every non-wall square on the extent's
            // edge. Walls are never seeded or spread into, so no reached square is a wall.
            if (cell == EDIT_EMPTY || (edge && cell != EDIT_WALL)) {
                reached[y * width + x] = 1;
                stack.push_back(y * width + x);
            }
        }
    Flood(level, stack, &reached);
    return reached;
}

// The squares the keeper reaches past anything but walls, the outside included.
std::vector<char> KeeperSquares(const CLevelEditor& level)
{
    const int width = level.Width(), height = level.Height();
    std::vector<char> seen(static_cast<size_t>(width) * height, 0);
    int kx = 0, ky = 0;
    // Without a keeper every square stays 0.
    if (!level.Keeper(&kx, &ky))
        return seen;
    // Flood does not mark its starting squares, so the keeper's square is marked here first.
    seen[ky * width + kx] = 1;
    Flood(level, {ky * width + kx}, &seen);
    return seen;
}

}  // namespace

CLevelCheck CheckLevel(const CLevelEditor& level)
{
    CLevelCheck check;
    const int width = level.Width(), height = level.Height();
    int kx = 0, ky = 0;
    check.m_bKeeper = level.Keeper(&kx, &ky);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            check.m_nCrates += IsCrate(level.Cell(x, y));
            check.m_nGoals += IsGoal(level.Cell(x, y));
        }

    const std::vector<char> outside = ReachedFromOutside(level);
    int firstOutsideX = -1, firstOutsideY = -1;
    // Reached squares that are not empty (floor, goals, crates, the keeper) are counted as lying
    // outside the walls.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (outside[y * width + x] && level.Cell(x, y) != EDIT_EMPTY) {
                // The post-increment makes the first such square in row-major order the one the
                // fault points at.
                if (check.m_nOutside++ == 0) {
                    firstOutsideX = x;
                    firstOutsideY = y;
                }
            }
    // The && keeps kx and ky from indexing when no keeper was found. Closed means the outside's
    // flood never reached the keeper's square.
    check.m_bClosed = check.m_bKeeper && !outside[ky * width + kx];
    int emptyRow = -1;
    // Finds the first row whose every cell is empty, the top row included; the search stops at
    // that row.
    for (int y = 0; y < height && emptyRow < 0; ++y) {
        bool empty = true;
        for (int x = 0; x < width && empty; ++x)
            empty = level.Cell(x, y) == EDIT_EMPTY;
        if (empty)
            emptyRow = y;
    }

    auto fault = [&](ELevelFault found, int x, int y) {
        check.m_eFault = found;
        check.m_nFaultX = x;
        check.m_nFaultY = y;
    };
    // Only the first fault of this chain is recorded, so later faults go unreported until earlier
    // ones are mended. LEVEL_EMPTY is chosen only for a zero width.
    if (width == 0)
        fault(LEVEL_EMPTY, -1, -1);
    else if (!check.m_bKeeper)
        fault(LEVEL_NO_KEEPER, -1, -1);
    else if (check.m_nCrates != check.m_nGoals)
        fault(LEVEL_CRATES_GOALS, -1, -1);
    else if (check.m_nCrates == 0)
        fault(LEVEL_NO_CRATES, -1, -1);
    else if (!check.m_bClosed) {
        // Where he walks out: the first of his squares beside the outside, or on the edge.
        const std::vector<char> his = KeeperSquares(level);
        // When no leaking square is found, the fault points at the keeper himself.
        int ex = kx, ey = ky;
        bool found = false;
        for (int y = 0; y < height && !found; ++y)
            for (int x = 0; x < width && !found; ++x) {
                // The keeper's flood also runs through empty squares. Those are skipped, so the
                // square shown is one of his non-empty squares that borders the outside.
                if (!his[y * width + x] || level.Cell(x, y) == EDIT_EMPTY)
                    continue;
                bool leaks = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                // An edge square leaks at once, and since !leaks ends the loop its neighbours are
                // never read. Every other square has all four neighbours inside the extent.
                for (int d = 0; d < 4 && !leaks; ++d)
                    leaks = level.Cell(x + DX[d], y + DY[d]) == EDIT_EMPTY;
                if (leaks) {
                    ex = x;
                    ey = y;
                    found = true;
                }
            }
        fault(LEVEL_OPEN, ex, ey);
    } else if (check.m_nOutside > 0)
        fault(LEVEL_OUTSIDE_WALLS, firstOutsideX, firstOutsideY);
    else if (emptyRow >= 0)
        fault(LEVEL_EMPTY_ROW, 0, emptyRow);
    return check;
}

std::string CLevelCheck::FaultText() const
{
    switch (m_eFault) {
    case LEVEL_FINE: return "";
    case LEVEL_EMPTY: return "nothing drawn yet";
    case LEVEL_NO_KEEPER: return "no keeper";
    case LEVEL_CRATES_GOALS:
        return Count(m_nCrates, "crate", "crates") + " but " + Count(m_nGoals, "goal", "goals");
    case LEVEL_NO_CRATES: return "no crates: the level is solved before the first move";
    case LEVEL_OPEN: return "the keeper can walk out: close the level with walls";
    case LEVEL_OUTSIDE_WALLS:
        return Count(m_nOutside, "square", "squares") +
               " outside the walls: wall them in or erase them";
    case LEVEL_EMPTY_ROW: return "an empty row parts the level in two";
    }
    // Reached only for a value outside the enum's listed cases.
    return "";
}

std::string CLevelCheck::StatusLine() const
{
    std::string line = Count(m_nCrates, "crate", "crates") + ", " +
                       Count(m_nGoals, "goal", "goals") + ", " +
                       (m_bKeeper ? "keeper" : "no keeper") + ", " +
                       (m_bClosed ? "closed by walls" : "not closed") + ": ";
    return line + (Fine() ? "ready to play" : FaultText());
}

bool MakeEditorPuzzle(const CLevelEditor& level, SolverPuzzle* puzzle)
{
    int kx = 0, ky = 0;
    if (!level.Keeper(&kx, &ky))
        return false;
    const int width = level.Width(), height = level.Height();
    puzzle->m_nWidth = width;
    puzzle->m_nHeight = height;
    // Every square starts as a wall, so empty squares and walls both stay SOLVER_WALL.
    puzzle->m_Cells.assign(static_cast<size_t>(width) * height, SOLVER_WALL);
    puzzle->m_Crates.clear();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const EEditCell cell = level.Cell(x, y);
            const int i = y * width + x;
            // Goals are tested first, so a crate or keeper on a goal becomes SOLVER_GOAL while the
            // crate is still listed below.
            if (IsGoal(cell))
                puzzle->m_Cells[i] = SOLVER_GOAL;
            else if (cell == EDIT_FLOOR || cell == EDIT_CRATE || cell == EDIT_KEEPER)
                puzzle->m_Cells[i] = SOLVER_FLOOR;
            // The row-major scan leaves m_Crates in ascending index order.
            if (IsCrate(cell))
                puzzle->m_Crates.push_back(i);
        }
    puzzle->m_nStart = ky * width + kx;
    return true;
}

std::vector<unsigned char> DeadSquares(const CLevelEditor& level)
{
    SolverPuzzle puzzle;
    SolverGrid grid;
    // The result is empty when there is no keeper, when LayGrid fails, or when there is no goal.
    if (!MakeEditorPuzzle(level, &puzzle) || !LayGrid(puzzle, &grid) || grid.m_Goals.empty())
        return {};
    MarkDeadSquares(&grid);
    const int width = level.Width(), height = level.Height();
    const std::vector<char> his = KeeperSquares(level);
    std::vector<unsigned char> dead(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int i = y * width + x;
            // A square is dead only when it is plain floor (goals are SOLVER_GOAL and never
            // marked), the keeper reaches it, and the grid marks it dead at the index FromPuzzle
            // gives.
            dead[i] = his[i] && puzzle.m_Cells[i] == SOLVER_FLOOR &&
                      grid.m_Dead[grid.FromPuzzle(i, width)];
        }
    return dead;
}

// The solver's grid and budget.
#include "solver/Grid.h"

#include "core/Lurd.h"

#include <algorithm>
#include <ctime>
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

// The whole process's processor time in seconds; if clock_gettime fails it falls back to clock(),
// whose count is coarser.
double ProcessCpuSeconds()
{
    timespec now;
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0)
        return double(clock()) / CLOCKS_PER_SEC;
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The calling thread's processor time in seconds; if the thread clock fails it falls back to the
// process's, which then counts other threads' time as well.
double ThreadCpuSeconds()
{
    timespec now;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return ProcessCpuSeconds();
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Every count and the clock start afresh, but a slice already started stays as it was:
// m_nSliceWork and m_nSliceAllowance, and so SliceUp, are not touched here.
void CSolverBudget::Start(double cpuSeconds, uint64_t positions, std::size_t bytes)
{
    m_fStarted = ThreadCpuSeconds();
    m_fUsedBefore = 0.0;
    m_bPaused = false;
    m_fCpuSeconds = cpuSeconds;
    m_nPositions = positions;
    m_nBytes = bytes;
    m_fShare = 1.0;
    m_nPositionsUsed = 0;
    m_nHeldBytes = 0;
    m_nPeakBytes = 0;
    m_nWork = 0;
    m_nTotalWork = 0;
    m_bTimeUp = false;
}

bool CSolverBudget::ReadClock()
{
    m_nWork = 0;
    // A budget of 0 seconds never runs out; otherwise the share scales it, so 10 seconds at a
    // share of 0.25 are up at 2.5. Zeroing m_nWork makes Tick wait another WORK_PER_CLOCK_READ of
    // work before the next read.
    m_bTimeUp = m_fCpuSeconds > 0.0 && CpuSecondsUsed() >= m_fCpuSeconds * m_fShare;
    return m_bTimeUp;
}

double CSolverBudget::CpuSecondsUsed() const
{
    // While paused only the time banked by Pause counts, so the clock stands still until Resume.
    return m_fUsedBefore + (m_bPaused ? 0.0 : ThreadCpuSeconds() - m_fStarted);
}

void CSolverBudget::Pause()
{
    // A second Pause would bank the stretch since m_fStarted twice.
    if (m_bPaused)
        return;
    m_fUsedBefore += ThreadCpuSeconds() - m_fStarted;
    m_bPaused = true;
}

void CSolverBudget::Resume()
{
    // A Resume while running would move m_fStarted forward and lose the time since the last Start
    // or Resume.
    if (!m_bPaused)
        return;
    m_fStarted = ThreadCpuSeconds();
    m_bPaused = false;
}

bool ReleasePages(void* data, std::size_t bytes, std::size_t piece, std::size_t* done)
{
    // Nothing to give back, or all of it given: *done is set to the whole size, so later calls
    // return true at once.
    if (!data || *done >= bytes) {
        *done = bytes;
        return true;
    }
#ifdef MADV_DONTNEED
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t start = uintptr_t(data);
    // At least a page a call, so each call moves forward even when piece is tiny.
    const std::size_t next = std::min(bytes, *done + std::max(piece, std::size_t(page)));
    // Whole pages only: the block's first and last may share theirs with other memory.
    const uintptr_t from = (start + *done + page - 1) & ~(page - 1);
    // Example with 4096-byte pages, start 0x1010, *done 0, piece 10000, bytes 20000: next is
    // 10000, from rounds up to 0x2000, to rounds down from 0x3720 to 0x3000, so one page is
    // released and *done becomes 0x3000 - 0x1010 = 8176, where the next call starts on a page
    // boundary.
    const uintptr_t to = (start + next) & ~(page - 1);
    // A stretch that holds no whole page is skipped, and nothing is advised.
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    *done = next == bytes ? bytes : std::size_t(to - start);
#else
    *done = bytes;
#endif
    return *done >= bytes;
}

// Capacities, not sizes, since reserved room is held too; the uint16_t tables count two bytes a
// slot.
std::size_t SolverGrid::Bytes() const
{
    return m_Wall.capacity() + m_Goal.capacity() + m_Dead.capacity() +
           m_Goals.capacity() * sizeof(int) +
           (m_GoalDist.capacity() + m_NearestGoal.capacity() + m_Crates.capacity()) *
               sizeof(uint16_t);
}

// free[k] is whether the square in direction k is open; joined[k] is whether the free squares in
// directions k and k + 1 touch through the corner between them. Each run of joined neighbours
// around p is one group. Example: only left and right free gives no joins and two groups; left and
// up free, with their corner free, gives joined[0] and one group, started at left.
int SolverGrid::NeighbourGroups(const unsigned char* blocked, int p, int reps[4]) const
{
    // Between direction k and k + 1 (left, up, right, down): the corner squares.
    const int corner[4] = {-m_nWidth - 1, -m_nWidth + 1, m_nWidth + 1, m_nWidth - 1};
    bool free[4];
    for (int k = 0; k < 4; k++)
        free[k] = !blocked[p + m_Dirs[k]];
    bool joined[4];
    int joins = 0;
    for (int k = 0; k < 4; k++) {
        joined[k] = free[k] && free[(k + 1) & 3] && !blocked[p + corner[k]];
        joins += joined[k];
    }
    int groups = 0;
    for (int k = 0; k < 4; k++) {
        // A group starts where a free square is not joined to the one before it; all four joined
        // make one group with no start.
        if (free[k] && (joins == 4 ? groups == 0 : !joined[(k + 3) & 3]))
            reps[groups++] = p + m_Dirs[k];
    }
    return groups;
}

// The puzzle is framed in a border one wall square wide, so a step or push from any floor square
// stays inside the vectors. Example: a 3 by 2 puzzle gives a width of 5 and 20 squares, and its
// cell 1 (x 1, y 0) becomes square 7.
bool LayGrid(const SolverPuzzle& puzzle, SolverGrid* grid)
{
    const int w = puzzle.m_nWidth;
    const int h = puzzle.m_nHeight;
    if (w < 1 || h < 1 || w > SOLVER_MAX_SIDE || h > SOLVER_MAX_SIDE)
        return false;
    if (puzzle.m_Cells.size() != size_t(w) * size_t(h))
        return false;
    const int pw = w + 2;
    grid->m_nWidth = pw;
    grid->m_nCells = pw * (h + 2);
    grid->m_Dirs[0] = -1;
    grid->m_Dirs[1] = -pw;
    grid->m_Dirs[2] = 1;
    grid->m_Dirs[3] = pw;
    grid->m_Wall.assign(grid->m_nCells, 1);
    grid->m_Goal.assign(grid->m_nCells, 0);
    grid->m_Goals.clear();
    grid->m_Crates.clear();
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            unsigned char c = puzzle.m_Cells[y * w + x];
            int p = (y + 1) * pw + x + 1;
            // Any other cell value stays wall; goals are floor too, listed in m_Goals in reading
            // order.
            if (c == SOLVER_FLOOR || c == SOLVER_GOAL)
                grid->m_Wall[p] = 0;
            if (c == SOLVER_GOAL) {
                grid->m_Goal[p] = 1;
                grid->m_Goals.push_back(p);
            }
        }
    }
    if (puzzle.m_nStart < 0 || puzzle.m_nStart >= w * h)
        return false;
    // The index is range-checked before the frame conversion, and the keeper must then stand on
    // floor or a goal.
    grid->m_nStart = grid->FromPuzzle(puzzle.m_nStart, w);
    if (grid->m_Wall[grid->m_nStart])
        return false;
    for (int c : puzzle.m_Crates) {
        if (c < 0 || c >= w * h)
            return false;
        int p = grid->FromPuzzle(c, w);
        // A crate on a wall or under the keeper makes the puzzle unsearchable.
        if (grid->m_Wall[p] || p == grid->m_nStart)
            return false;
        grid->m_Crates.push_back(uint16_t(p));
    }
    // Sorted so that two crates on one square sit side by side, where adjacent_find finds them and
    // the puzzle is refused.
    std::sort(grid->m_Crates.begin(), grid->m_Crates.end());
    return std::adjacent_find(grid->m_Crates.begin(), grid->m_Crates.end()) == grid->m_Crates.end();
}

// A breadth-first pull from all goals at once; m_Dead doubles as the visited mark, so each square
// is queued at most once, and squares never reached stay dead, walls included.
void MarkDeadSquares(SolverGrid* grid)
{
    // A crate at "from" can be pushed onto c when the keeper has room behind it: pulling the crate
    // from c back to "from" needs both squares free of walls.
    grid->m_Dead.assign(grid->m_nCells, 1);
    std::vector<int> queue;
    queue.reserve(grid->m_nCells);
    for (int g : grid->m_Goals) {
        grid->m_Dead[g] = 0;
        queue.push_back(g);
    }
    for (size_t head = 0; head < queue.size(); head++) {
        const int c = queue[head];
        for (int d : grid->m_Dirs) {
            const int from = c + d;
            // A pull from c onto from needs the keeper on from + d, so both squares must be free
            // of walls.
            if (grid->m_Dead[from] && !grid->m_Wall[from] && !grid->m_Wall[from + d]) {
                grid->m_Dead[from] = 0;
                queue.push_back(from);
            }
        }
    }
}

// A fresh builder starts at laying, and Step is called until it gives anything but GRID_BUILDING.
EGridBuild BuildGrid(const SolverPuzzle& puzzle, CSolverBudget* budget, SolverGrid* grid)
{
    CGridBuilder builder;
    EGridBuild built;
    while ((built = builder.Step(puzzle, budget, grid)) == GRID_BUILDING) {
    }
    return built;
}

// Each turn of the loop is one piece of work; SliceUp is looked at before each, so a slice ends
// only between pieces, and m_eStage with m_nGoal tells the next call where to go on.
EGridBuild CGridBuilder::Step(const SolverPuzzle& puzzle, CSolverBudget* budget, SolverGrid* grid)
{
    while (m_eStage != DONE) {
        if (budget->SliceUp())
            return GRID_BUILDING;
        const size_t cells = size_t(grid->m_nCells);
        switch (m_eStage) {
        case LAY: {
            if (!LayGrid(puzzle, grid))
                return GRID_BAD;
            // Push distances, by pulling each goal's crate backwards over the empty grid. The table
            // is taken whole, its rows filled one goal a piece.
            const size_t table = grid->m_Goals.size() * size_t(grid->m_nCells);
            // Example: 10 goals on a 400-square grid make a table of 4000 entries, so (4000 + 400)
            // * 2 = 8800 bytes plus the grid's own; the extra row is m_NearestGoal.
            const size_t bytes = (table + grid->m_nCells) * sizeof(uint16_t) + grid->Bytes();
            if (budget->MemoryUp(bytes))
                return GRID_OUT_OF_MEMORY;
            grid->m_GoalDist.clear();
            // Reserved whole, so appending a row for each goal in DISTANCES does not reallocate
            // the table.
            grid->m_GoalDist.reserve(table);
            budget->NoteBytes(bytes);
            m_Queue.resize(grid->m_nCells);
            m_nGoal = 0;
            m_eStage = DISTANCES;
            if (budget->Tick(uint64_t(puzzle.m_Cells.size()) + grid->m_nCells))
                return GRID_OUT_OF_TIME;
            break;
        }
        case DISTANCES: {
            // Once every goal has its row, the nearest-goal table starts at DIST_INF so that
            // NEAREST can take minimums into it.
            if (m_nGoal == grid->m_Goals.size()) {
                grid->m_NearestGoal.assign(cells, DIST_INF);
                m_nGoal = 0;
                m_eStage = NEAREST;
                break;
            }
            // Each goal's row is appended whole at DIST_INF, at offset m_nGoal * cells; squares
            // the pull never reaches keep DIST_INF.
            grid->m_GoalDist.insert(grid->m_GoalDist.end(), cells, DIST_INF);
            uint16_t* dist = &grid->m_GoalDist[m_nGoal * cells];
            int head = 0, tail = 0;
            dist[grid->m_Goals[m_nGoal]] = 0;
            m_Queue[tail++] = grid->m_Goals[m_nGoal];
            while (head < tail) {
                int c = m_Queue[head++];
                for (int d : grid->m_Dirs) {
                    int from = c + d;
                    // The same pull rule as MarkDeadSquares; one pull is one push, so dist counts
                    // pushes, and DIST_INF doubles as unvisited.
                    if (!grid->m_Wall[from] && !grid->m_Wall[from + d] && dist[from] == DIST_INF) {
                        dist[from] = uint16_t(dist[c] + 1);
                        m_Queue[tail++] = from;
                    }
                }
            }
            m_nGoal++;
            // Counted as the squares reached plus an eighth of the row just filled.
            if (budget->Tick(uint64_t(tail) + cells / 8))
                return GRID_OUT_OF_TIME;
            break;
        }
        case NEAREST: {
            if (m_nGoal == grid->m_Goals.size()) {
                m_eStage = DEAD;
                break;
            }
            // One goal's row folded into the minimum per piece; after the last, each square holds
            // its pushes to its nearest goal.
            const uint16_t* dist = &grid->m_GoalDist[m_nGoal * cells];
            for (size_t p = 0; p < cells; p++)
                grid->m_NearestGoal[p] = std::min(grid->m_NearestGoal[p], dist[p]);
            m_nGoal++;
            if (budget->Tick(uint64_t(cells) /
                             16))  // a pass the processor does many squares at once
                return GRID_OUT_OF_TIME;
            break;
        }
        case DEAD:
            MarkDeadSquares(grid);
            // Assigned an empty vector so that its memory is given up, not only its size set to
            // zero.
            m_Queue = std::vector<int>();
            m_eStage = DONE;
            // Its time check is not acted on: the grid is whole either way, and the loop ends on
            // DONE.
            budget->Tick(cells);
            break;
        case DONE: break;
        }
    }
    return GRID_MADE;
}

// A breadth-first walk where previous is both the visited mark and the way back; from is its own
// predecessor, so the walk back stops there. The search stops as soon as to is reached; when from
// equals to, nothing is appended and the result is true.
bool WalkOnGrid(const SolverGrid& grid, const std::vector<unsigned char>& blocked, int from, int to,
                std::string* lurd)
{
    std::vector<int> previous(size_t(grid.m_nCells), -1);
    std::vector<int> queue(1, from);
    previous[size_t(from)] = from;
    for (size_t head = 0; head < queue.size() && previous[size_t(to)] < 0; head++) {
        for (int d : grid.m_Dirs) {
            const int q = queue[head] + d;
            if (!blocked[size_t(q)] && previous[size_t(q)] < 0) {
                previous[size_t(q)] = queue[head];
                queue.push_back(q);
            }
        }
    }
    if (previous[size_t(to)] < 0)
        return false;
    std::string walk;
    // The walk back yields steps last first: from 7 to 9 on a width-5 grid it meets 9 then 8, each
    // a step of +1, which is m_Dirs[2]; the string is reversed when appended.
    for (int p = to; p != from; p = previous[size_t(p)]) {
        const int step = p - previous[size_t(p)];
        for (int k = 0; k < 4; k++) {
            if (grid.m_Dirs[k] == step)
                walk.push_back(LURD_MOVES[k]);
        }
    }
    lurd->append(walk.rbegin(), walk.rend());
    return true;
}

bool SolvesOnGrid(const SolverGrid& grid, const std::string& lurd)
{
    std::vector<unsigned char> crates(size_t(grid.m_nCells), 0);
    for (uint16_t crate : grid.m_Crates)
        crates[crate] = 1;
    int keeper = grid.m_nStart;
    for (char c : lurd) {
        // Upper case is a push, looked up in LURD_PUSHES; lower case is looked up in LURD_MOVES.
        const bool push = c >= 'A' && c <= 'Z';
        int k = 0;
        while (k < 4 && c != (push ? LURD_PUSHES : LURD_MOVES)[k])
            k++;
        if (k == 4)
            return false;
        const int d = grid.m_Dirs[k];
        const int to = keeper + d;
        // A move needs the square ahead empty, a push needs a crate there; a wall refuses both.
        if (grid.m_Wall[size_t(to)] || crates[size_t(to)] != push)
            return false;
        if (push) {
            // The square past the crate must be free of walls and crates.
            if (grid.m_Wall[size_t(to + d)] || crates[size_t(to + d)])
                return false;
            crates[size_t(to)] = 0;
            crates[size_t(to + d)] = 1;
        }
        keeper = to;
    }
    // Crates left off goals fail it; a goal left empty does not.
    for (int p = 0; p < grid.m_nCells; p++) {
        if (crates[size_t(p)] && !grid.m_Goal[size_t(p)])
            return false;
    }
    return true;
}

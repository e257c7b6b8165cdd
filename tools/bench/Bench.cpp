// haulix-bench: the game's hot paths, each beside a floor measured in the same run, and a table of
// the ratios against their goals at the end.
//
//   build-bench/haulix-bench                           everything (about a minute)
//   build-bench/haulix-bench --benchmark_repetitions=5  the table from medians
//   build-bench/haulix-bench --benchmark_filter=Frame
//
// - Frame/T: one frame of the game (update and draw through the desktop) on a level that gets tile
//   size T, against FrameFloor/T, which only fills as many pixels as that frame covers.
// - FrameCopyFloor/T: the black around the board filled, a picture of the framed board and the
//   panel picture copied, the status bar filled: the least a frame drawn from the board picture
//   costs.
// - Search/open, Search/maze: the pointer's distance search and path on a 128 by 128 board (what
//   a newly hovered cell costs), against MapPass, one pass over the 128 by 128 map; Recursive/...
//   is the depth-first formulation of the same search, for scale. SearchPaired/...: the search and
//   a map pass timed in turns, the ratio of their medians (the goal's figure).
// - ReadLevels: the level reader on a 10,000-level file, against PlainLines, the same bytes read
//   line by line with fgets, and PlainRead, the same bytes read in 64 KiB blocks, for scale.
// - StartUp/full: a fresh process from main to the first frame drawn, every tile size of the
//   shipped theme read and checked, with its peak memory; StartUp/floor opens the display, reads
//   the same data files plainly and fills the screen once. StartUp/many and StartUp/floor-many: the
//   same with 10,000 levels in the player's levels folder. Each also gives the processor time the
//   child took from its exec to that point (cpu_ms), which a shared machine disturbs far less.
#include "toolkit/Desktop.h"
#include "toolkit/Draw.h"
#include "shell/GameRegistry.h"
#include "haulix/Haulix.h"
#include "core/Level.h"
#include "core/LevelSets.h"
#include "toolkit/Picture.h"
#include "base/Settings.h"
#include "haulix/TileSet.h"

#include "shell/App.h"
#include "Raster.h"
#include "Tiles.h"

#include <SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string DATA = std::string(HAULIX_SOURCE_DIR) + "/data";
const int FRAME_TILES[] = {4, 5, 8, 16, 32, 64, 96};
const int LEVELS_IN_FILE = 10000;

std::string g_Self;     // this program, for the start-up children
std::string g_WorkDir;  // the working folder with data/, made at start and removed at the end

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "haulix-bench: %s\n", what);
        exit(1);
    }
}

std::string ReadAll(const std::string& path)
{
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.append(chunk, got);
    fclose(file);
    return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    Check(file && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(),
          "cannot write a file");
    fclose(file);
}

// ---- Levels made for the benchmarks ----

// A room of width by height cells: walls around, pillars inside, crates and their goals spread
// over it, the keeper near the top-left.
std::string RoomLevel(int width, int height)
{
    std::vector<std::string> rows(height, std::string(width, ' '));
    int crates = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1 || (x % 4 == 2 && y % 3 == 1))
                rows[y][x] = '#';
            else if (x % 6 == 4 && y % 4 == 2)
                rows[y][x] = '$', ++crates;
        }
    for (int y = height - 2; y > 0 && crates > 0; --y)
        for (int x = width - 2; x > 0 && crates > 0; --x)
            if (rows[y][x] == ' ' && (x + y) % 3 == 0)
                rows[y][x] = '.', --crates;
    rows[1][1] = '@';
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

// 128 by 128: walls around an open floor.
std::string OpenBoard()
{
    std::string text;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        std::string row(BOARD_SIZE, ' ');
        if (y == 0 || y == BOARD_SIZE - 1)
            row.assign(BOARD_SIZE, '#');
        row[0] = row[BOARD_SIZE - 1] = '#';
        if (y == 1)
            row[1] = '@';
        text += row + "\n";
    }
    return text;
}

// 127 by 127: a maze with one way between any two of its squares (depth-first carving), the keeper
// in one corner; its corridors run long, which is where a search pays for its nesting.
std::string MazeBoard()
{
    const int size = BOARD_SIZE - 1;
    std::vector<std::string> rows(size, std::string(size, '#'));
    std::mt19937 rng(7);
    std::vector<std::pair<int, int>> stack = {{1, 1}};
    rows[1][1] = ' ';
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        std::vector<std::pair<int, int>> next;
        for (const auto& [dx, dy] : {std::pair<int, int>{2, 0}, {-2, 0}, {0, 2}, {0, -2}})
            if (x + dx > 0 && x + dx < size - 1 && y + dy > 0 && y + dy < size - 1 &&
                rows[y + dy][x + dx] == '#')
                next.push_back({x + dx, y + dy});
        if (next.empty()) {
            stack.pop_back();
            continue;
        }
        const auto [nx, ny] = next[rng() % next.size()];
        rows[(y + ny) / 2][(x + nx) / 2] = ' ';
        rows[ny][nx] = ' ';
        stack.push_back({nx, ny});
    }
    rows[1][1] = '@';
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

// A level file of count small rooms of varied sizes.
std::string ManyLevels(int count)
{
    std::mt19937 rng(11);
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(i + 1) + "\n" +
                RoomLevel(8 + static_cast<int>(rng() % 13), 6 + static_cast<int>(rng() % 9)) +
                "~\n";
    return text;
}

CLevelList* ReadText(const std::string& text)
{
    std::string copy = text;
    FILE* stream = fmemopen(&copy[0], copy.size(), "r");
    CLevelList* list = ReadLevelStream(stream, nullptr);
    fclose(stream);
    return list;
}

// The size of the frame level of tile size tile: as many cells as fit, with the frame, beside the
// panel and above the status bar of the 800 by 600 screen.
void FrameLevelSize(int tile, int* columns, int* rows)
{
    const int frame = 2 * (tile / 2);
    *columns = std::min(BOARD_SIZE, (800 - PANEL_WIDTH - frame) / tile);
    *rows = std::min(BOARD_SIZE, (600 - STATUS_BAR_HEIGHT - frame) / tile);
}

// ---- The working folder ----

void Link(const std::string& file)
{
    Check(symlink((DATA + "/" + file).c_str(), ("data/" + file).c_str()) == 0,
          "cannot link the shipped data");
}

// Shipped fonts, cursor, pictures, theme and levels by link; the tile sizes of the frame benchmarks
// drawn by the theme generator's painter into theme "bench"; the level files of the benchmarks.
void PrepareWorkDir()
{
    char pattern[] = "/tmp/haulix-bench-XXXXXX";
    Check(mkdtemp(pattern), "cannot make a working folder");
    g_WorkDir = pattern;
    Check(chdir(g_WorkDir.c_str()) == 0, "cannot enter the working folder");
    for (const char* dir : {"data", "data/haulix", "data/haulix/themes", "data/haulix/themes/bench",
                            "data/haulix/levels", "levels", "home", "home-many", "home-many/haulix",
                            "home-many/haulix/levels"})
        mkdir(dir, 0755);
    for (const char* file : {"font.bmp", "font8x13bold.bmp", "cursor.bmp", "haulix/about.bmp",
                             "haulix/themes/default", "haulix/levels/default.txt"})
        Link(file);
    for (int size : FRAME_TILES) {
        const std::string base = "data/haulix/themes/bench/";
        Check(WriteBmp8(base + "sprites" + std::to_string(size) + ".bmp", RenderSprites(size)),
              "cannot draw sprites");
        Check(WriteBmp8(base + "borders" + std::to_string(size) + ".bmp", RenderBorders(size)),
              "cannot draw borders");
    }
    // One level per frame tile size.
    std::string frames;
    for (int tile : FRAME_TILES) {
        int columns, rows;
        FrameLevelSize(tile, &columns, &rows);
        frames += std::to_string(tile) + "\n" + RoomLevel(columns, rows) + "~\n";
    }
    // Outside the game's levels folder, which the start-up reads whole: that holds the shipped
    // files only. The many levels are also the player's own levels under home-many (the player's
    // folder is $XDG_DATA_HOME/haulix/levels), for StartUp/many.
    WriteAll("levels/frames.txt", frames);
    WriteAll("levels/many.txt", ManyLevels(LEVELS_IN_FILE));
    Check(symlink((g_WorkDir + "/levels/many.txt").c_str(), "home-many/haulix/levels/many.txt") ==
              0,
          "cannot link the many levels");
    setenv("HOME", (g_WorkDir + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (g_WorkDir + "/home").c_str(), 1);
}

// ---- One frame ----

// The desktop and a game item on theme "bench", its level list holding one level per frame tile
// size; made at the first frame benchmark, kept to the end.
CHaulix* FrameGame()
{
    static CHaulix* game = nullptr;
    if (game)
        return game;
    Check(SDL_Init(SDL_INIT_VIDEO) == 0, "cannot start SDL");
    g_pDesktop = new CmzDesktop;
    Check(g_pDesktop->OnCreate(), "cannot open the display");
    game = new CHaulix;
    game->SetRect(0, 0, g_pDesktop->m_nWidth, g_pDesktop->m_nHeight);
    game->Levels().AdoptLevelManager(new CLevelManager);
    game->LoadTheme("bench");
    // Every size is there when each frame level would get its own.
    Check(game->View().HasTileSets(), "the bench theme is missing");
    for (int tile : FRAME_TILES) {
        int columns, rows;
        FrameLevelSize(tile, &columns, &rows);
        const CTileSet* set = game->View().PickTileSet(columns, rows, game->m_nWidth,
                                                       game->m_nHeight);
        Check(set->m_nTileWidth == tile, "the bench theme is incomplete");
    }
    game->View().AdoptPanelImage(
        LoadDisplayPicture("data/haulix/themes/default/haulix.bmp", PICTURE_OPAQUE, false));
    game->AdoptLevelList(ReadLevelFile("levels/frames.txt", nullptr));
    Check(game->GetLevelCount() == static_cast<int>(std::size(FRAME_TILES)),
          "the frame levels did not load");
    g_pDesktop->AddChild(game);
    return game;
}

// Pixels a frame covers as the goal was set (the desktop then cleared the screen first): the
// clearing, the board's cells, the keeper, the frame around the board, the panel picture and the
// status bar. The frame no longer clears (the game is opaque): FrameCopyFloor is the closer bound.
long FramePixels(const CHaulix& game, int tile)
{
    const long width = static_cast<long>(game.Session().Width()) * tile;
    const long height = static_cast<long>(game.Session().Height()) * tile;
    const long frame = (width + tile) * (height + tile) - width * height;
    return 800L * 600 + width * height + static_cast<long>(tile) * tile + frame +
           PANEL_WIDTH * 600L + 800L * 23;
}

// The level sized for tile, seen whole at that tile: a level whose fitted tile is below the
// readable one starts at the readable one, so the smaller tiles are zoomed out to.
void StartFrameLevel(benchmark::State& state, CHaulix* game, int tile)
{
    for (int n = 0; n < game->GetLevelCount(); ++n)
        if (game->Levels().List()->m_Levels[n]->m_nNumber == tile)
            game->StartLevel(n);
    if (game->View().GetTile() != tile)
        game->ZoomTo(tile);
    if (!game->View().GetTileSet() || game->View().GetTileSet()->m_nTileWidth != tile)
        state.SkipWithError("the level does not get its tile size");
}

void Frame(benchmark::State& state)
{
    const int tile = static_cast<int>(state.range(0));
    CHaulix* game = FrameGame();
    StartFrameLevel(state, game, tile);
    // The pointer rests on a floor cell of the board: its path is searched once, then shown.
    const BoardPlace place = game->GetBoardPlace();
    const int ox = place.m_nLeft, oy = place.m_nTop;
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = static_cast<Uint16>(ox + 3 * tile + tile / 2);
    motion.motion.y = static_cast<Uint16>(oy + 2 * tile + tile / 2);
    g_pDesktop->DispatchEvent(&motion, 0);
    for (auto _ : state) {
        g_pDesktop->UpdateTree(0.016f);
        g_pDesktop->Render();
    }
    state.counters["pixels"] = static_cast<double>(FramePixels(*game, tile));
}

void FrameFloor(benchmark::State& state)
{
    const int tile = static_cast<int>(state.range(0));
    CHaulix* game = FrameGame();
    StartFrameLevel(state, game, tile);
    SDL_Surface* screen = g_pDesktop->GetScreen();
    const long pixels = FramePixels(*game, tile);
    const Uint32 colour = SDL_MapRGB(screen->format, 40, 40, 40);
    for (auto _ : state) {
        long left = pixels;
        while (left > 0) {
            const long rows = std::min<long>(600, (left + 799) / 800);
            SDL_Rect rect = {0, 0, 800, static_cast<Uint16>(rows)};
            SDL_FillRect(screen, &rect, colour);
            left -= rows * 800;
        }
    }
    state.counters["pixels"] = static_cast<double>(pixels);
}

// The least a frame can cost when, as in the game, the still picture of the framed board and the
// panel picture are copied to the screen and the black around the board is filled: the black,
// two copies and the status bar. Not a goal's floor: it shows how much of a frame's cost past
// FrameFloor is the copying itself (a copy reads and writes each pixel, a fill only writes).
void FrameCopyFloor(benchmark::State& state)
{
    const int tile = static_cast<int>(state.range(0));
    CHaulix* game = FrameGame();
    StartFrameLevel(state, game, tile);
    SDL_Surface* screen = g_pDesktop->GetScreen();
    const BoardPlace place = game->GetBoardPlace();
    const int ox = place.m_nLeft, oy = place.m_nTop;
    const int half = tile / 2;
    const int left = std::max(0, ox - half), top = std::max(0, oy - half);
    const int width = std::min(800 - left, game->Session().Width() * tile + 2 * half);
    const int height = std::min(600 - top, game->Session().Height() * tile + 2 * half);
    SDL_Surface* board = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height,
                                              screen->format->BitsPerPixel, screen->format->Rmask,
                                              screen->format->Gmask, screen->format->Bmask, 0);
    SDL_FillRect(board, nullptr, SDL_MapRGB(board->format, 90, 60, 30));
    const Uint32 black = SDL_MapRGB(screen->format, 0, 0, 0);
    const Uint32 grey = SDL_MapRGB(screen->format, 110, 110, 110);
    // The black around the board beside the panel and above the status bar.
    const int fieldWidth = 800 - PANEL_WIDTH, fieldHeight = 577;
    const int right = std::min(fieldWidth, left + width),
              bottom = std::min(fieldHeight, top + height);
    for (auto _ : state) {
        FillBox(screen, 0, 0, fieldWidth, top, black);
        FillBox(screen, 0, bottom, fieldWidth, fieldHeight - bottom, black);
        FillBox(screen, 0, top, left, bottom - top, black);
        FillBox(screen, right, top, fieldWidth - right, bottom - top, black);
        Check(CopyImage(screen, board, left, top), "cannot copy the board picture");
        Check(CopyImage(screen, game->View().GetPanelImage(), 800 - PANEL_WIDTH, 0),
              "cannot copy the panel picture");
        SDL_Rect bar = {0, 577, 800, 23};
        SDL_FillRect(screen, &bar, grey);
    }
    SDL_FreeSurface(board);
}

// ---- The distance search ----

CHaulix* SearchGame(const std::string& board)
{
    CHaulix* game = new CHaulix;
    game->AdoptLevelList(ReadText("1\n" + board + "~\n"));
    Check(game->GetLevelCount() == 1, "the search board did not load");
    game->StartLevel(0);
    return game;
}

CHaulix* OpenGame()
{
    static CHaulix* game = SearchGame(OpenBoard());
    return game;
}

CHaulix* MazeGame()
{
    static CHaulix* game = SearchGame(MazeBoard());
    return game;
}

// The far corner of the board from the keeper (who stands near the top-left).
void FarCorner(const CHaulix& game, int* x, int* y)
{
    *x = game.Session().Width() - 2;
    *y = game.Session().Height() - 2;
    while (!CHaulix::IsWalkable(game.Session().Cell(*x, *y)))
        --*x;
}

// What a newly hovered cell costs: the map cleared, the search, the path built.
void Search(benchmark::State& state, CHaulix* game)
{
    CGamePointer& pointer = game->Pointer();
    int x, y;
    FarCorner(*game, &x, &y);
    for (auto _ : state) {
        pointer.ClearPath();
        pointer.FloodDistances(game->Session(), x, y, 0);
        pointer.BuildPath(game->Session());
        benchmark::DoNotOptimize(pointer.Path().data());
    }
    state.counters["path"] = static_cast<double>(pointer.Path().size());
}

// One pass over the 128 by 128 map into distance: MapPass's work.
void PassOverMap(const CHaulix& game, unsigned short (*distance)[BOARD_SIZE])
{
    const BoardCells& board = game.Session().Board();
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y)
            distance[x][y] = CHaulix::IsWalkable(board[x][y]) ? 0 : DISTANCE_UNREACHED;
    benchmark::DoNotOptimize(&distance[0][0]);
    benchmark::ClobberMemory();
}

// The search and its floor in turns, each timed on its own, so that both meet the same moments
// of a shared machine: the ratio of their medians over many pairs. Medians of whole runs, as
// Search and MapPass give, each meet other moments and carry the other processes' cache misses.
void SearchPaired(benchmark::State& state, CHaulix* game)
{
    static unsigned short distance[BOARD_SIZE][BOARD_SIZE];
    CGamePointer& pointer = game->Pointer();
    int x, y;
    FarCorner(*game, &x, &y);
    std::vector<double> searches, passes;
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        PassOverMap(*game, distance);
        const Clock::time_point middle = Clock::now();
        pointer.ClearPath();
        pointer.FloodDistances(game->Session(), x, y, 0);
        pointer.BuildPath(game->Session());
        benchmark::DoNotOptimize(pointer.Path().data());
        const Clock::time_point end = Clock::now();
        passes.push_back(std::chrono::duration<double>(middle - begin).count());
        searches.push_back(std::chrono::duration<double>(end - middle).count());
    }
    auto median = [](std::vector<double>& values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    if (searches.empty())
        return;
    const double search = median(searches), pass = median(passes);
    state.counters["search_us"] = search * 1e6;
    state.counters["pass_us"] = pass * 1e6;
    state.counters["ratio"] = search / pass;
}

void SearchOpen(benchmark::State& state) { Search(state, OpenGame()); }
void SearchPairedOpen(benchmark::State& state) { SearchPaired(state, OpenGame()); }
void SearchPairedMaze(benchmark::State& state) { SearchPaired(state, MazeGame()); }
void SearchMaze(benchmark::State& state) { Search(state, MazeGame()); }

// The floor: one pass over the 128 by 128 map, reading every cell and writing its distance (into a
// map of its own, so that the game's stays as its searches left it).
void MapPass(benchmark::State& state)
{
    CHaulix* game = OpenGame();
    static unsigned short distance[BOARD_SIZE][BOARD_SIZE];
    for (auto _ : state)
        PassOverMap(*game, distance);
}

// The depth-first formulation, on a map of its own: a cell takes distance d when it is walkable
// and holds more, then hands d + 1 to its neighbours, left, right, up, down; the keeper's cell is
// not searched beyond.
void FloodRecursively(const CGameSession& session, unsigned short (*distance)[BOARD_SIZE], int x,
                      int y, int d)
{
    if (x < 0 || y < 0 || x >= session.Width() || y >= session.Height())
        return;
    if (!CHaulix::IsWalkable(session.Board()[x][y]) || distance[x][y] <= d)
        return;
    distance[x][y] = d;
    if (x == session.PlayerX() && y == session.PlayerY())
        return;
    FloodRecursively(session, distance, x - 1, y, d + 1);
    FloodRecursively(session, distance, x + 1, y, d + 1);
    FloodRecursively(session, distance, x, y - 1, d + 1);
    FloodRecursively(session, distance, x, y + 1, d + 1);
}

// The path from the keeper down that map, built as the pointer builds its own: at each cell the
// first step of left, right, up and down that leads one nearer.
void PathDownhill(const CGameSession& session, unsigned short (*distance)[BOARD_SIZE],
                  std::vector<PathStep>* path)
{
    static const PathStep steps[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    int x = session.PlayerX(), y = session.PlayerY();
    if (!IsOnBoard(x, y))
        return;
    for (int d = distance[x][y]; d > 0; --d) {
        const PathStep* step = std::find_if(std::begin(steps), std::end(steps), [&](PathStep s) {
            return IsOnBoard(x + s.m_nDX, y + s.m_nDY) &&
                   distance[x + s.m_nDX][y + s.m_nDY] == d - 1;
        });
        if (step == std::end(steps))
            return;
        path->push_back(*step);
        x += step->m_nDX;
        y += step->m_nDY;
    }
}

// Each pass resets the whole map, as a search that does not know which cells it wrote must.
void Recursive(benchmark::State& state, const CHaulix& game)
{
    static unsigned short distance[BOARD_SIZE][BOARD_SIZE];
    std::vector<PathStep> path;
    int x, y;
    FarCorner(game, &x, &y);
    for (auto _ : state) {
        for (auto& column : distance)
            for (auto& cell : column)
                cell = DISTANCE_UNREACHED;
        path.clear();
        FloodRecursively(game.Session(), distance, x, y, 0);
        PathDownhill(game.Session(), distance, &path);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["path"] = static_cast<double>(path.size());
}

void RecursiveOpen(benchmark::State& state) { Recursive(state, *OpenGame()); }
void RecursiveMaze(benchmark::State& state) { Recursive(state, *MazeGame()); }

// ---- Reading levels ----

void ReadLevels(benchmark::State& state)
{
    for (auto _ : state) {
        CLevelList* list = ReadLevelFile("levels/many.txt", nullptr);
        state.PauseTiming();
        if (!list || list->m_Levels.size() != static_cast<size_t>(LEVELS_IN_FILE))
            state.SkipWithError("the level file did not read whole");
        delete list;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(ReadAll("levels/many.txt").size()));
}

void PlainRead(benchmark::State& state)
{
    size_t total = 0;
    for (auto _ : state) {
        FILE* file = fopen("levels/many.txt", "r");
        char chunk[65536];
        size_t got;
        total = 0;
        while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0) {
            benchmark::DoNotOptimize(chunk);
            total += got;
        }
        fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(total));
}

// The same bytes read as lines, the way a text reader takes them in.
void PlainLines(benchmark::State& state)
{
    size_t total = 0;
    for (auto _ : state) {
        FILE* file = fopen("levels/many.txt", "r");
        char line[1024];
        total = 0;
        while (fgets(line, sizeof(line), file)) {
            benchmark::DoNotOptimize(line);
            total += strlen(line);
        }
        fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(total));
}

// ---- Start-up, in a fresh process each time ----

// This process's peak resident memory so far (VmHWM), in KiB; -1 when unknown. Read by the child
// itself: the kernel's count for a child (wait4) keeps the peak of the forked copy of the benchmark
// before its exec, which grows with the benchmarks run before.
long PeakKiB()
{
    FILE* status = fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kib = -1;
    while (fgets(line, sizeof line, status))
        if (sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    fclose(status);
    return kib;
}

// The processor time this process has taken since it was made (the dynamic linker's work with
// it), in seconds: on a shared machine the elapsed time of a start-up is mostly waiting.
double ProcessorSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// The child's part: prints the seconds from its start to the first frame drawn, its peak resident
// memory then, and the processor time it took to get there.
Clock::time_point g_ChildStart;

class FirstFrameGame : public CHaulix {
public:
    void OnDraw(SDL_Surface* surface, int x, int y) override
    {
        CHaulix::OnDraw(surface, x, y);
        printf("%.9f %ld %.9f\n", SecondsSince(g_ChildStart), PeakKiB(), ProcessorSeconds());
        g_pDesktop->m_bRunning = false;
    }
};

CmzItem* CreateFirstFrameGame() { return new FirstFrameGame; }
void RegisterFirstFrameGame()
{
    g_GameRegistry.Register("CHaulix", "Haulix", "1.00", "Haulix", CreateFirstFrameGame);
}
void UnregisterFirstFrameGame() { g_GameRegistry.Unregister("CHaulix"); }

int StartUpChild(const std::string& kind)
{
    g_ChildStart = Clock::now();
    if (kind == "full" || kind == "full-many")
        return RunApp(RegisterFirstFrameGame, UnregisterFirstFrameGame);
    // The floor: the display opened, every file the start-up reads read plainly, one fill, a flip.
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Surface* screen = SDL_SetVideoMode(800, 600, 32, 0);
    if (!screen)
        return 1;
    size_t bytes = 0;
    for (const char* file : {"data/font.bmp", "data/font8x13bold.bmp", "data/cursor.bmp",
                             "data/haulix/themes/default/haulix.bmp"})
        bytes += ReadAll(file).size();
    // Every level file the game lists at start: its own folder's and the player's.
    for (const std::string& folder : {std::string("data/haulix/levels"), UserLevelFolder()})
        for (const std::string& file : ListLevelFiles(folder))
            bytes += ReadAll(file).size();
    for (int size = 1; size <= MAX_TILE_SIZE; ++size)
        for (const char* sheet : {"sprites", "borders"})
            bytes += ReadAll("data/haulix/themes/default/" + std::string(sheet) +
                             std::to_string(size) + ".bmp")
                         .size();
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, bytes & 1));
    SDL_Flip(screen);
    printf("%.9f %ld %.9f\n", SecondsSince(g_ChildStart), PeakKiB(), ProcessorSeconds());
    SDL_Quit();
    return 0;
}

// Runs the child; false when it failed. seconds, peakKiB, cpuSeconds: what it printed.
bool RunStartUpChild(const std::string& kind, double* seconds, long* peakKiB, double* cpuSeconds)
{
    // The player's data folder: empty, or holding the 10,000 levels.
    const bool many = kind.size() > 5 && kind.compare(kind.size() - 5, 5, "-many") == 0;
    setenv("XDG_DATA_HOME", (g_WorkDir + (many ? "/home-many" : "/home")).c_str(), 1);
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
        execl(g_Self.c_str(), g_Self.c_str(), "--start-up-child", kind.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    std::string output;
    char chunk[256];
    ssize_t got;
    while ((got = read(ends[0], chunk, sizeof(chunk))) > 0)
        output.append(chunk, static_cast<size_t>(got));
    close(ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    *peakKiB = -1;
    if (sscanf(output.c_str(), "%lf %ld %lf", seconds, peakKiB, cpuSeconds) != 3)
        *seconds = 0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && *seconds > 0 && *peakKiB > 0;
}

void StartUp(benchmark::State& state, const char* kind)
{
    long peak = 0;
    std::vector<double> cpu;
    for (auto _ : state) {
        double seconds = 0, cpuSeconds = 0;
        long kib = 0;
        if (!RunStartUpChild(kind, &seconds, &kib, &cpuSeconds)) {
            state.SkipWithError("the start-up child failed");
            break;
        }
        state.SetIterationTime(seconds);
        peak = std::max(peak, kib);
        cpu.push_back(cpuSeconds);
    }
    state.counters["peak_MiB"] = peak / 1024.0;
    if (!cpu.empty()) {
        std::nth_element(cpu.begin(), cpu.begin() + cpu.size() / 2, cpu.end());
        state.counters["cpu_ms"] = cpu[cpu.size() / 2] * 1e3;
    }
}

void StartUpFull(benchmark::State& state) { StartUp(state, "full"); }
void StartUpFloor(benchmark::State& state) { StartUp(state, "floor"); }
void StartUpFullMany(benchmark::State& state) { StartUp(state, "full-many"); }
void StartUpFloorMany(benchmark::State& state) { StartUp(state, "floor-many"); }

// ---- The table of ratios ----

struct Figure {
    double m_fSeconds = 0;
    std::map<std::string, double> m_Counters;
};

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    CollectingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions the table takes each figure's median, otherwise its one run.
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.str();
            if (run.error_occurred ||
                !(median || (run.run_type == Run::RT_Iteration && !m_Medians.count(name))))
                continue;
            // CPU time for what runs in this process, so that other work on a shared machine does
            // not count; the start-up children report their own elapsed time (manual time).
            Figure figure;
            const bool manual = name.rfind("StartUp", 0) == 0;
            figure.m_fSeconds = (manual ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime()) /
                                benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [counter, value] : run.counters)
                figure.m_Counters[counter] = value.value;
            m_Figures[name] = figure;
            if (median)
                m_Medians.insert(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, Figure> m_Figures;
    std::set<std::string> m_Medians;
};

std::string Duration(double seconds)
{
    char text[32];
    if (seconds >= 1e-3)
        snprintf(text, sizeof(text), "%.2f ms", seconds * 1e3);
    else
        snprintf(text, sizeof(text), "%.1f us", seconds * 1e6);
    return text;
}

void PrintRatios(const std::map<std::string, Figure>& figures)
{
    auto find = [&figures](const std::string& prefix) -> const Figure* {
        // The name itself, or it with what Google Benchmark adds after a "/" or "_".
        for (const auto& [name, figure] : figures)
            if (name.rfind(prefix, 0) == 0 &&
                (name.size() == prefix.size() || name[prefix.size()] == '/' ||
                 name[prefix.size()] == '_'))
                return &figure;
        return nullptr;
    };
    printf("\n%-26s %12s %-22s %12s %8s  %s\n", "figure", "time", "floor", "floor time", "ratio",
           "goal");
    auto row = [&](const std::string& name, const std::string& floorName, const std::string& goal) {
        const Figure* figure = find(name);
        const Figure* floor = find(floorName);
        if (!figure || !floor)
            return;
        printf("%-26s %12s %-22s %12s %8.2f  %s\n", name.c_str(),
               Duration(figure->m_fSeconds).c_str(), floorName.c_str(),
               Duration(floor->m_fSeconds).c_str(), figure->m_fSeconds / floor->m_fSeconds,
               goal.c_str());
    };
    for (int tile : FRAME_TILES)
        row("Frame/" + std::to_string(tile), "FrameFloor/" + std::to_string(tile), "at most 1.2");
    for (int tile : FRAME_TILES)
        row("FrameCopyFloor/" + std::to_string(tile), "FrameFloor/" + std::to_string(tile),
            "(the copy floor)");
    for (int tile : FRAME_TILES)
        row("Frame/" + std::to_string(tile), "FrameCopyFloor/" + std::to_string(tile),
            "(to the copy floor)");
    row("ScreenFrame/800/600", "ScreenFloor/800/600", "at most 1.2");
    row("ScreenFrame/1920/1080", "ScreenFloor/1920/1080", "at most 1.2");
    for (const char* size : {"800/600", "1920/1080"}) {
        const Figure* paired = find(std::string("ScreenPaired/") + size);
        if (paired)
            printf("%-26s %9.1f us %-22s %9.1f us %8.2f  %s\n",
                   (std::string("ScreenPaired/") + size).c_str(),
                   paired->m_Counters.at("frame_us"), "ScreenFloor, paired",
                   paired->m_Counters.at("floor_us"), paired->m_Counters.at("ratio"), "at most 1.2");
    }
    row("Search/open", "MapPass", "at most 3");
    row("Search/maze", "MapPass", "at most 3");
    for (const char* board : {"open", "maze"}) {
        const Figure* paired = find(std::string("SearchPaired/") + board);
        if (paired)
            printf("%-26s %9.1f us %-22s %9.1f us %8.2f  %s\n",
                   (std::string("Search/") + board + ", paired").c_str(),
                   paired->m_Counters.at("search_us"), "MapPass, paired",
                   paired->m_Counters.at("pass_us"), paired->m_Counters.at("ratio"), "at most 3");
    }
    row("Recursive/open", "MapPass", "for scale");
    row("Recursive/maze", "MapPass", "for scale");
    row("ReadLevels", "PlainLines", "at most 2");
    row("ReadLevels", "PlainRead", "for scale");
    row("StartUp/full", "StartUp/floor", "at most 3");
    row("StartUp/many", "StartUp/floor-many", "at most 3");
    for (const char* kind : {"full", "many"}) {
        const Figure* full = find(std::string("StartUp/") + kind);
        const Figure* floor =
            find(kind == std::string("full") ? "StartUp/floor" : "StartUp/floor-many");
        if (full && floor && full->m_Counters.count("cpu_ms") && floor->m_Counters.count("cpu_ms"))
            printf("%-26s %9.2f ms %-22s %9.2f ms %8.2f  %s\n",
                   (std::string("StartUp/") + kind + ", CPU").c_str(),
                   full->m_Counters.at("cpu_ms"), "the floor's CPU", floor->m_Counters.at("cpu_ms"),
                   full->m_Counters.at("cpu_ms") / floor->m_Counters.at("cpu_ms"),
                   "(processor time, from exec)");
    }
    for (const char* kind : {"full", "many"}) {
        const Figure* full = find(std::string("StartUp/") + kind);
        const Figure* floor =
            find(kind == std::string("full") ? "StartUp/floor" : "StartUp/floor-many");
        if (full && floor)
            printf("%-26s %9.1f MiB %-22s %8.1f MiB %8.2f  %s\n",
                   (std::string("peak memory, ") + kind).c_str(), full->m_Counters.at("peak_MiB"),
                   "peak memory, floor", floor->m_Counters.at("peak_MiB"),
                   full->m_Counters.at("peak_MiB") / floor->m_Counters.at("peak_MiB"),
                   "under 40 MiB");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (argc == 3 && strcmp(argv[1], "--start-up-child") == 0)
        return StartUpChild(argv[2]);

    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    Check(length > 0, "cannot find this program");
    g_Self.assign(self, static_cast<size_t>(length));
    PrepareWorkDir();

    for (int tile : FRAME_TILES) {
        benchmark::RegisterBenchmark("Frame", Frame)->Arg(tile)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("FrameFloor", FrameFloor)
            ->Arg(tile)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("FrameCopyFloor", FrameCopyFloor)
            ->Arg(tile)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("Search/open", SearchOpen)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Search/maze", SearchMaze)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("MapPass", MapPass)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SearchPaired/open", SearchPairedOpen)
        ->Iterations(2000)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SearchPaired/maze", SearchPairedMaze)
        ->Iterations(2000)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Recursive/open", RecursiveOpen)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Recursive/maze", RecursiveMaze)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ReadLevels", ReadLevels)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainRead", PlainRead)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainLines", PlainLines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/full", StartUpFull)
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/floor", StartUpFloor)
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/many", StartUpFullMany)
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/floor-many", StartUpFloorMany)
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter.m_Figures);
    benchmark::Shutdown();

    const std::string command = "rm -rf '" + g_WorkDir + "'";
    return system(command.c_str()) == 0 ? 0 : 1;
}

// ScreenFrame/W/H: one whole frame of the game at a window size of W by H, as the frame loop runs
// it (update, draw walk, cursor, flip), reached the way a player reaches it: a window of 800 by 600
// resized by the window manager's request (SDL_VIDEORESIZE). ScreenFloor/W/H: the floor of that
// frame, the same surface filled once and flipped. ScreenPaired/W/H: the two in turns, each timed
// on its own, and the ratio of their medians: on a shared machine both then meet the same moments
// (the frame and its floor, run one after the other, each meet other ones). Registers itself;
// haulix-bench's main has made the working folder with the shipped data before any benchmark runs.
#include "haulix/Haulix.h"

#include "toolkit/Desktop.h"
#include "toolkit/Draw.h"

#include <SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

// The desktop and the game of one benchmark, made at its size and gone at its end. Another
// benchmark's desktop would draw its own items in the frame: none may be kept. SDL is started
// afresh, so that the desktop reads the display's size before any display is opened (the dummy
// driver has none, and the window is not held to one).
class ScreenAtSize {
public:
    ScreenAtSize(benchmark::State& state, int width, int height)
    {
        if (g_pDesktop) {
            state.SkipWithError("a desktop is kept from an earlier benchmark");
            return;
        }
        m_bOwnVideo = !SDL_WasInit(SDL_INIT_VIDEO);
        if (!m_bOwnVideo)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        g_pDesktop = new CmzDesktop;
        m_bOwnDesktop = true;
        if (!g_pDesktop->OnCreate()) {
            state.SkipWithError("cannot open the display");
            return;
        }
        CmzItem* game = new CHaulix;
        game->SetRect(0, 0, g_pDesktop->m_nWidth, g_pDesktop->m_nHeight);
        game->m_bFillsParent = true;
        g_pDesktop->AddChild(game);
        if (!game->OnCreate()) {
            state.SkipWithError("the game did not start");
            return;
        }
        SDL_Event resize = {};
        resize.type = SDL_VIDEORESIZE;
        resize.resize.w = width;
        resize.resize.h = height;
        g_pDesktop->DispatchEvent(&resize, 0);
        SDL_Surface* screen = g_pDesktop->GetScreen();
        if (!screen || screen->w != width || screen->h != height || game->m_nWidth != width ||
            game->m_nHeight != height) {
            state.SkipWithError("the window did not take the size");
            return;
        }
        // The pointer rests in the middle of the screen, over the board.
        g_pDesktop->SetMousePosition(width / 2, height / 2);
        m_pScreen = screen;
        state.counters["pixels"] = static_cast<double>(width) * height;
    }
    ~ScreenAtSize()
    {
        if (!m_bOwnDesktop)
            return;
        g_pDesktop->DestroyTree();
        delete g_pDesktop;
        g_pDesktop = nullptr;
        if (m_bOwnVideo)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    ScreenAtSize(const ScreenAtSize&) = delete;
    ScreenAtSize& operator=(const ScreenAtSize&) = delete;

    SDL_Surface* m_pScreen = nullptr;  // null when the benchmark was skipped

private:
    bool m_bOwnDesktop = false;
    bool m_bOwnVideo = false;  // video was not started before: it is stopped again at the end
};

// One frame as the frame loop makes it.
void RunFrame()
{
    g_pDesktop->UpdateTree(0.016f);
    g_pDesktop->Render();
    SDL_Surface* screen = g_pDesktop->GetScreen();
    DrawImage(screen, g_pDesktop->m_pCursor, g_pDesktop->m_nMouseX, g_pDesktop->m_nMouseY);
    SDL_Flip(screen);
}

void ScreenFrame(benchmark::State& state)
{
    ScreenAtSize at(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!at.m_pScreen)
        return;
    for (auto _ : state)
        RunFrame();
}

void ScreenFloor(benchmark::State& state)
{
    ScreenAtSize at(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!at.m_pScreen)
        return;
    const Uint32 colour = SDL_MapRGB(at.m_pScreen->format, 40, 40, 40);
    for (auto _ : state) {
        SDL_FillRect(at.m_pScreen, nullptr, colour);
        SDL_Flip(at.m_pScreen);
    }
}

void ScreenPaired(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    ScreenAtSize at(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!at.m_pScreen)
        return;
    const Uint32 colour = SDL_MapRGB(at.m_pScreen->format, 40, 40, 40);
    std::vector<double> frames, floors;
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        RunFrame();
        const Clock::time_point middle = Clock::now();
        SDL_FillRect(at.m_pScreen, nullptr, colour);
        SDL_Flip(at.m_pScreen);
        const Clock::time_point end = Clock::now();
        frames.push_back(std::chrono::duration<double>(middle - begin).count());
        floors.push_back(std::chrono::duration<double>(end - middle).count());
    }
    if (frames.empty())
        return;
    auto median = [](std::vector<double>& values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    const double frame = median(frames), floor = median(floors);
    state.counters["frame_us"] = frame * 1e6;
    state.counters["floor_us"] = floor * 1e6;
    state.counters["ratio"] = frame / floor;
}

}  // namespace

BENCHMARK(ScreenPaired)
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);
BENCHMARK(ScreenFrame)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(ScreenFloor)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

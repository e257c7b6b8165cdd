// Soak: the whole game (desktop, game item, shipped theme) on the dummy display, driven by random
// storms of the game's keys and of pointer motion, presses and releases over and off the board,
// over generated levels of many sizes. After every frame the game's invariants must hold.
//
// The bounded run takes a few seconds. HAULIX_SOAK_EVENTS sets the number of events (the long run:
// HAULIX_SOAK_EVENTS=1000000), HAULIX_SOAK_SEED the random seed.
#include "toolkit/Desktop.h"
#include "toolkit/Draw.h"
#include "haulix/Haulix.h"
#include "core/Level.h"
#include "core/Record.h"
#include "base/Settings.h"
#include "support/Invariants.h"
#include "support/TestSupport.h"
#include "haulix/TileSet.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string DATA = std::string(HAULIX_SOURCE_DIR) + "/data";

const long DEFAULT_EVENTS = 20000;

long EnvNumber(const char* name, long fallback)
{
    const char* text = getenv(name);
    return text && *text ? strtol(text, nullptr, 10) : fallback;
}

// One level block of the level file: walls around (unless open), walls inside at the given
// density, as many goals as crates, the start on a free square (unless none).
std::string MakeLevel(std::mt19937& rng, int width, int height, int crates, bool open, bool start,
                      int wallPercent)
{
    std::vector<std::string> rows(height, std::string(width, ' '));
    auto inside = [&](int x, int y) {
        return open || (x > 0 && y > 0 && x < width - 1 && y < height - 1);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!inside(x, y) || static_cast<int>(rng() % 100) < wallPercent)
                rows[y][x] = '#';
    std::vector<std::pair<int, int>> free;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rows[y][x] == ' ')
                free.push_back({x, y});
    std::shuffle(free.begin(), free.end(), rng);
    size_t next = 0;
    auto take = [&](char c) {
        if (next < free.size()) {
            rows[free[next].second][free[next].first] = c;
            ++next;
            return true;
        }
        return false;
    };
    for (int i = 0; i < crates; ++i) {
        // A crate and its goal, or now and then one crate already on its goal.
        if (rng() % 5 == 0) {
            take('*');
        } else if (next + 1 < free.size()) {
            take('$');
            take('.');
        }
    }
    if (start)
        take('@');
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

// The level file of the soak: small, middle, large and the largest boards, open boards, one
// without a start, one with bytes the reader does not know, one with no rows, ragged rows.
std::string MakeLevelFile(std::mt19937& rng)
{
    struct Shape {
        int width, height, crates, wallPercent;
        bool open, start;
    } shapes[] = {
        {1, 1, 0, 0, true, true},      {3, 3, 1, 0, false, true},
        {7, 5, 2, 10, false, true},    {12, 9, 4, 15, false, true},
        {20, 16, 6, 20, false, true},  {30, 20, 10, 15, false, true},
        {8, 6, 3, 10, true, true},     {50, 40, 20, 20, false, true},
        {80, 60, 40, 25, false, true}, {128, 128, 60, 30, false, true},
        {10, 10, 3, 10, false, false}, {128, 3, 5, 0, true, true},
        {2, 128, 1, 0, false, true},
    };
    std::string file;
    int number = 1;
    for (const Shape& s : shapes)
        file += std::to_string(number++) + "\n" +
                MakeLevel(rng, s.width, s.height, s.crates, s.open, s.start, s.wallPercent) + "~\n";
    file += std::to_string(number++) + "\n#####\n#@\tx#\n#$. #\n#####\n~\n";  // tab and x: unknown
    file += std::to_string(number++) + "\n~\n";                               // no rows
    file += std::to_string(number++) + "\n###\n#@$.#\n#\n######\n~\n";        // ragged rows
    return file;
}

// The first broken invariant after a frame, or "" when all hold.
std::string CheckInvariants(const CHaulix& game, const std::vector<invariants::LevelFacts>& levels,
                            std::set<int>* recorded)
{
    if (game.GetLevel() < 0 || game.GetLevel() >= static_cast<int>(levels.size()))
        return "level index out of the list";
    return invariants::BrokenPlay(game, levels[game.GetLevel()]) +
           invariants::BrokenRecord(static_cast<int>(levels.size()), recorded);
}

// A random event of the storm. Keys: the game's own (Escape never); the pointer mostly over the
// board, sometimes anywhere on the screen.
SDL_Event RandomEvent(std::mt19937& rng, const CHaulix& game)
{
    static const SDLKey keys[] = {SDLK_UP,   SDLK_DOWN,  SDLK_LEFT,  SDLK_RIGHT, SDLK_UP,
                                  SDLK_DOWN, SDLK_LEFT,  SDLK_RIGHT, SDLK_UP,    SDLK_DOWN,
                                  SDLK_LEFT, SDLK_RIGHT, SDLK_u,     SDLK_u,     SDLK_r,
                                  SDLK_m,    SDLK_n,     SDLK_s,     SDLK_a,     SDLK_SPACE,
                                  SDLK_F5,   SDLK_F9,    SDLK_p,     SDLK_y};
    SDL_Event event = {};
    const unsigned kind = rng() % 100;
    if (kind < 45) {
        event.type = rng() % 8 ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.type = event.type;
        event.key.state = event.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = keys[rng() % (sizeof(keys) / sizeof(keys[0]))];
        // M, N and R start levels anew: keep them rarer than moves.
        const SDLKey key = event.key.keysym.sym;
        if ((key == SDLK_m || key == SDLK_n || key == SDLK_r) && rng() % 3)
            event.key.keysym.sym = SDLK_RIGHT;
        event.key.keysym.mod = rng() % 10 ? KMOD_NONE : KMOD_LSHIFT;
        return event;
    }
    if (kind < 85) {
        int x, y;
        const int tile = game.View().GetTileSet() ? game.View().GetTileSet()->m_nTileWidth : 16;
        if (rng() % 5) {
            const BoardPlace place = CBoardView::PlaceBoard(tile, game.Session().Width(),
                                                            game.Session().Height(),
                                                            game.m_nWidth, game.m_nHeight);
            const int ox = place.m_nLeft, oy = place.m_nTop;
            // A cell of the board or of the ring around it, any pixel of it.
            const int column = static_cast<int>(rng() % (game.Session().Width() + 2)) - 1;
            const int row = static_cast<int>(rng() % (game.Session().Height() + 2)) - 1;
            x = ox + column * tile + static_cast<int>(rng() % tile);
            y = oy + row * tile + static_cast<int>(rng() % tile);
        } else {
            x = static_cast<int>(rng() % 800);
            y = static_cast<int>(rng() % 600);
        }
        event.type = SDL_MOUSEMOTION;
        event.motion.type = SDL_MOUSEMOTION;
        event.motion.x = static_cast<Uint16>(x < 0 ? 0 : (x > 799 ? 799 : x));
        event.motion.y = static_cast<Uint16>(y < 0 ? 0 : (y > 599 ? 599 : y));
        return event;
    }
    event.type = rng() % 2 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.type = event.type;
    static const Uint8 buttons[] = {SDL_BUTTON_LEFT,    SDL_BUTTON_LEFT,     SDL_BUTTON_LEFT,
                                    SDL_BUTTON_LEFT,    SDL_BUTTON_MIDDLE,   SDL_BUTTON_RIGHT,
                                    SDL_BUTTON_WHEELUP, SDL_BUTTON_WHEELDOWN};
    event.button.button = buttons[rng() % (sizeof(buttons) / sizeof(buttons[0]))];
    event.button.state = event.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = g_pDesktop->m_nMouseX;
    event.button.y = g_pDesktop->m_nMouseY;
    return event;
}

TEST(Soak, RandomStormsKeepTheInvariants)
{
    const long events = EnvNumber("HAULIX_SOAK_EVENTS", DEFAULT_EVENTS);
    const unsigned seed = static_cast<unsigned>(EnvNumber("HAULIX_SOAK_SEED", 20261215));
    SCOPED_TRACE("HAULIX_SOAK_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);

    TempDir dir;
    ScopedEnv data("XDG_DATA_HOME");  // a progress store of the run's own
    data.Set(dir.Path().c_str());
    ResetLog();
    MakeDirs("data/haulix/levels");
    for (const char* file :
         {"font.bmp", "font8x13bold.bmp", "cursor.bmp", "haulix/about.bmp", "haulix/themes"})
        ASSERT_EQ(symlink((DATA + "/" + file).c_str(), (std::string("data/") + file).c_str()), 0)
            << file;
    WriteFile("data/haulix/levels/default.txt", MakeLevelFile(rng));

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    g_Settings.Clear();
    g_pDesktop = new CmzDesktop;
    ASSERT_TRUE(g_pDesktop->OnCreate());
    CHaulix* game = new CHaulix;
    game->SetRect(0, 0, g_pDesktop->m_nWidth, g_pDesktop->m_nHeight);
    ASSERT_TRUE(game->OnCreate());
    g_pDesktop->AddChild(game);

    std::vector<invariants::LevelFacts> levels;
    for (const CLevel* level : game->Levels().List()->m_Levels)
        levels.push_back(invariants::FactsOf(*level));
    ASSERT_EQ(levels.size(), 16u) << "every generated level is kept";

    std::set<int> recorded;
    std::set<int> levelsPlayed;
    long pushes = 0, solved = 0, frames = 0;
    bool aboutSeen = false, walked = false;
    for (long done = 0; done < events && g_pDesktop->m_bRunning; ++frames) {
        const int modifiers = rng() % 10 ? KMOD_NONE : KMOD_LSHIFT;
        const bool finishedBefore = game->IsLevelFinished();
        const int levelBefore = game->GetLevel();
        const int pushesBefore = game->Session().Pushes();
        const long burst = 1 + static_cast<long>(rng() % 12);
        for (long i = 0; i < burst && done < events; ++i, ++done) {
            SDL_Event event = RandomEvent(rng, *game);
            g_pDesktop->DispatchEvent(&event, modifiers);
        }
        // Frame times from none to a long stall that takes several walk steps at once.
        const float seconds = rng() % 20 ? static_cast<float>(rng() % 60) / 1000.0f : 0.4f;
        g_pDesktop->UpdateTree(seconds);
        g_pDesktop->Render();
        DrawImage(g_pDesktop->GetScreen(), g_pDesktop->m_pCursor, g_pDesktop->m_nMouseX,
                  g_pDesktop->m_nMouseY);

        const std::string broken = CheckInvariants(*game, levels, &recorded);
        ASSERT_EQ(broken, "") << "after frame " << frames << ", event " << done;
        levelsPlayed.insert(game->GetLevel());
        pushes += game->GetLevel() == levelBefore && game->Session().Pushes() > pushesBefore;
        solved += game->IsLevelFinished() && (!finishedBefore || game->GetLevel() != levelBefore);
        aboutSeen = aboutSeen || game->View().IsAboutShown();
        walked = walked || game->Pointer().IsWalking();
    }
    EXPECT_TRUE(g_pDesktop->m_bRunning) << "nothing in the storm ends the program";
    printf("soak: %ld events in %ld frames, %zu levels played, %ld frames with pushes, %ld levels "
           "finished, "
           "record \"%s\"\n",
           events, frames, levelsPlayed.size(), pushes, solved,
           g_Settings.GetString("Haulix1.00-LevelsCompleted"));
    // The storm reaches the game's corners, or it proves little.
    EXPECT_GE(levelsPlayed.size(), 4u);
    EXPECT_GT(pushes, 0);
    EXPECT_TRUE(aboutSeen);
    EXPECT_TRUE(walked);

    g_pDesktop->DestroyTree();
    delete g_pDesktop;
    g_pDesktop = nullptr;
    g_Settings.Clear();
    SDL_Quit();
    ResetLog();
}

}  // namespace

// ChooserOpen: opening the level chooser (key L) on a set of 10,000 titled levels, a third of them
// in the record, and drawing it once: the rows are made for every level, the list draws the rows
// in view. ChooserOpen/first: the same with a second set of 10,000 levels that the start-up only
// listed, as the player's levels folder gives it, so that the opening reads it for its title and
// count (the first opening of a session). Goal: under 50 ms. Registers itself; haulix-bench's main
// has made the working folder with the fonts before any benchmark runs.
#include "haulix/Haulix.h"

#include "base/Settings.h"
#include "core/Level.h"
#include "core/LevelSets.h"
#include "toolkit/Desktop.h"
#include "toolkit/Widgets.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

const int CHOOSER_LEVELS = 10000;
const char* const CHOOSER_FILE = "chooser-bench.txt";

void WriteChooserLevels()
{
    FILE* file = fopen(CHOOSER_FILE, "w");
    if (!file)
        return;
    for (int i = 1; i <= CHOOSER_LEVELS; ++i)
        fprintf(file,
                "%d Storeroom number %d with a title long enough to be cut\n#######\n"
                "#@ $ .#\n#  $ .#\n#######\n~\n",
                i, i);
    fclose(file);
}

// first: whether the catalogue holds a set not counted yet, counted at each opening.
void OpenTheChooser(benchmark::State& state, bool first)
{
    // The desktop for its fonts and screen; kept when another benchmark made one already.
    const bool ownDesktop = !g_pDesktop;
    if (ownDesktop) {
        SDL_Init(SDL_INIT_VIDEO);
        g_pDesktop = new CmzDesktop;
        if (!g_pDesktop->OnCreate()) {
            state.SkipWithError("cannot open the display");
            return;
        }
    }
    WriteChooserLevels();
    std::string record;
    for (int i = 0; i < CHOOSER_LEVELS; i += 3)
        record += std::to_string(i) + "." + std::to_string(20 + i % 50) + ".";
    g_Settings.SetString(DEFAULT_RECORD_KEY, record.c_str());

    CHaulix* game = new CHaulix;
    game->SetRect(0, 0, 800, 600);
    CLevelManager* sets = new CLevelManager;
    game->Levels().AdoptLevelManager(sets);
    sets->AddLevelSet("Many", "-", "-", "-", "-", CHOOSER_FILE, "");
    sets->m_Sets[0].m_RecordKey = DEFAULT_RECORD_KEY;
    game->AdoptLevelList(ReadLevelFile(CHOOSER_FILE, nullptr));
    if (game->GetLevelCount() != CHOOSER_LEVELS) {
        state.SkipWithError("the chooser's levels did not load");
        return;
    }
    sets->m_Sets[0].m_nLevelCount = game->GetLevelCount();
    game->StartLevel(CHOOSER_LEVELS / 2);
    if (first) {
        sets->AddLevelSet(CHOOSER_FILE, "-", "-", "-", "-", CHOOSER_FILE, "");
        sets->m_Sets[1].m_RecordKey = LevelSetRecordKey(CHOOSER_FILE);
    }

    SDL_Surface* screen = g_pDesktop->GetScreen();
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            sets->m_Sets[1].m_nLevelCount = -1;
            state.ResumeTiming();
        }
        if (first) {
            state.PauseTiming();
            game->Levels().StartCounting();
            state.ResumeTiming();
        }
        game->OpenChooser();
        if (!game->IsChooserOpen()) {
            state.SkipWithError("the chooser did not open");
            break;
        }
        // The chooser's window is the game's one child while it is open.
        game->m_Children.back()->DrawTree(screen, game->m_nX, game->m_nY);
        state.PauseTiming();
        game->CloseChooser();
        game->Levels().FinishCounting();
        game->OnUpdate(0);  // removes the closed chooser
        state.ResumeTiming();
    }
    state.counters["levels"] = CHOOSER_LEVELS;
    if (first && (sets->m_Sets.size() != 2 || sets->m_Sets[1].m_nLevelCount != CHOOSER_LEVELS))
        state.SkipWithError("the listed set was not counted");

    game->Destroy();
    delete game;
    g_Settings.SetString(DEFAULT_RECORD_KEY, "");
    remove(CHOOSER_FILE);
    if (ownDesktop) {
        g_pDesktop->DestroyTree();
        delete g_pDesktop;
        g_pDesktop = nullptr;
    }
}

void ChooserOpen(benchmark::State& state) { OpenTheChooser(state, false); }
void ChooserOpenFirst(benchmark::State& state) { OpenTheChooser(state, true); }

}  // namespace

BENCHMARK(ChooserOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(ChooserOpenFirst)->Name("ChooserOpen/first")->Unit(benchmark::kMillisecond);

// Reads the progress store of an end-to-end test, as the test waits for what the game saved:
//   haulix_progress_query game DB FILE N   the saved game of level N (from 1) of FILE: "LURD POSITION"
//   haulix_progress_query best DB FILE N   its fewest moves and fewest pushes: "MOVES PUSHES"
//   haulix_progress_query last DB          the level last played: "PATH N" (N from 1)
// Each prints "none" when the store holds nothing of it, and fails (status 1) with the store's
// error on standard error when it cannot be read.
#include "core/LevelSets.h"
#include "store/ProgressStore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

static bool Level(const char* file, const char* number, CLevelId* id)
{
    std::unique_ptr<CLevelList> list(ReadAnyLevelFile(file, nullptr, nullptr));
    const int n = atoi(number);
    if (!list || n < 1 || n > static_cast<int>(list->m_Levels.size())) {
        fprintf(stderr, "no level %s in %s\n", number, file);
        return false;
    }
    *id = IdentifyLevel(*list->m_Levels[n - 1]);
    return true;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s game|best DB FILE N | last DB\n", argv[0]);
        return 2;
    }
    const std::string command = argv[1];
    CProgressStore store;
    store.Open(argv[2]);
    CLevelId id;
    bool found = false, ok = false;
    if (command == "last") {
        std::string path;
        int index = -1;
        ok = store.LoadLastPlayed(&path, &index, &found);
        if (ok && found)
            printf("%s %d\n", path.c_str(), index + 1);
    } else if (argc == 5 && Level(argv[3], argv[4], &id)) {
        if (command == "game") {
            CGameProgress game;
            ok = store.LoadGame(id, &game, &found);
            if (ok && found)
                printf("%s %d\n", game.m_Lurd.c_str(), game.m_nPosition);
        } else if (command == "best") {
            CSolution byMoves, byPushes;
            ok = store.LoadBest(id, &byMoves, &byPushes, &found);
            if (ok && found)
                printf("%d %d\n", byMoves.m_nMoves, byPushes.m_nPushes);
        }
    } else {
        return 2;
    }
    if (!ok) {
        fprintf(stderr, "%s\n", store.Error().c_str());
        return 1;
    }
    if (!found)
        printf("none\n");
    return 0;
}

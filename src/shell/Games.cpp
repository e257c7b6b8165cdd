// The game list: the one place that names the games.
#include "shell/GameRegistry.h"
#include "haulix/Haulix.h"

static CmzItem* CreateHaulix() { return new CHaulix; }

void RegisterGames()
{
    g_GameRegistry.Register("CHaulix", "Haulix", "1.00", "Haulix", CreateHaulix);
}

void UnregisterGames() { g_GameRegistry.Unregister("CHaulix"); }

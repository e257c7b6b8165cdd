// The game list: the one place that names the games.
#include "GameRegistry.h"

void RegisterGames()
{
}

void UnregisterGames()
{
}

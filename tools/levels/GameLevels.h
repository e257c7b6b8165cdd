// Levels through the game's own reader and game session (the core library), without a display:
// the level tool plays and solves exactly what the game would.
#pragma once
#include "solver/BoardPuzzle.h"
#include "solver/Solver.h"
#include "core/GameSession.h"

#include <string>

class CLevelList;

// The levels of one list, each played in a game session as the game plays it: a level starts as
// the game starts it (laid and wall-shaped), every move goes through the session, and pushes stop
// once the level is solved. Nothing is recorded.
class CLevelPlayer {
public:
    explicit CLevelPlayer(CLevelList* list);  // takes ownership of list
    ~CLevelPlayer();                          // deletes the list
    CLevelPlayer(const CLevelPlayer&) = delete;
    CLevelPlayer& operator=(const CLevelPlayer&) = delete;

    int LevelCount() const;
    // Starts the level at index (0 to LevelCount() - 1).
    void Start(int index);
    // The started level's board as the solver sees it: the level's rectangle, every cell that is
    // not floor, goal or crate a wall. Call right after Start.
    EPuzzleMaking MakePuzzle(SolverPuzzle* puzzle) const;
    CGameSession& Session() { return m_Session; }

private:
    CLevelList* m_pLevelList;  // owned
    CGameSession m_Session;
};

// Plays lurd on the started level of player (CGameSession::Play).
inline ReplayReport ReplayLurd(CLevelPlayer* player, const std::string& lurd)
{
    return player->Session().Play(lurd);
}

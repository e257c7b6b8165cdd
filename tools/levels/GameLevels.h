// Levels through the game's own reader and board rules (the core library), without a display:
// the level tool plays and solves exactly what the game would.
#pragma once
#include "solver/BoardPuzzle.h"
#include "solver/Solver.h"
#include "core/Board.h"

#include <string>
#include <vector>

class CLevelList;

// Plays the levels of one list by the game's rules: a level starts as the game starts it (laid
// and wall-shaped), every move goes through the rules' ApplyMove, and pushes stop once the level
// is solved, as in the game. Nothing is recorded.
class CLevelPlayer {
public:
    explicit CLevelPlayer(CLevelList* list);  // takes ownership of list
    ~CLevelPlayer();                          // deletes the list
    CLevelPlayer(const CLevelPlayer&) = delete;
    CLevelPlayer& operator=(const CLevelPlayer&) = delete;

    int LevelCount() const;
    // Starts the level at index (0 to LevelCount() - 1).
    void Start(int index);
    // One move attempt; the counters and the finished state follow the game's.
    void Move(int dx, int dy);

    // The started level's board as the solver sees it: the level's rectangle, every cell that is
    // not floor, goal or crate a wall. Call right after Start.
    EPuzzleMaking MakePuzzle(SolverPuzzle* puzzle) const;

    int m_nBoardWidth = 0;
    int m_nBoardHeight = 0;
    int m_nPlayerX = -1;
    int m_nPlayerY = -1;
    int m_nMoves = 0;
    int m_nPushes = 0;
    bool m_bLevelFinished = false;

private:
    CLevelList* m_pLevelList;  // owned
    BoardCells m_Board;
};

// What playing a LURD string through the rules gave.
struct ReplayReport {
    int m_nMoves = 0;
    int m_nPushes = 0;
    bool m_bSolved = false;    // the level is finished after the last step played
    int m_nSolvedAtMove = -1;  // the move count at which the level was first seen solved
    int m_nFailedStep = 0;     // 0, or the first step (from 1) that was refused or mislabelled
    char m_nFailedLetter = 0;
    bool m_bRefused = false;    // the failed step was refused by the rules
    bool m_bWrongCase = false;  // the keeper moved, but pushed where the letter said walk or back
};

// Plays lurd (letters l u r d L U R D; anything else stops it as a refused step) on the started
// level of player. Stops at the first step that is refused or whose case is wrong.
ReplayReport ReplayLurd(CLevelPlayer* player, const std::string& lurd);

// Levels through the game's own reader and rules, without a display: the level tool plays and
// solves exactly what the game would.
#pragma once
#include "Solver.h"

#include <string>
#include <vector>

class CHaulix;
class CLevelList;

enum EPuzzleMaking {
    PUZZLE_MADE,
    PUZZLE_NO_START,  // the level has no "@": the keeper can never move
    PUZZLE_OPEN,      // the keeper can walk off the level's rows onto the open board
};

// A game object that plays the levels of one list. Its OnCreate never runs, so it loads no theme
// and makes no catalogue; the level record it updates on solving lives in memory only, as the
// tool never saves the settings.
class CLevelPlayer {
public:
    explicit CLevelPlayer(CLevelList* list);  // takes ownership of list
    ~CLevelPlayer();                           // deletes the list, then the game object
    CLevelPlayer(const CLevelPlayer&) = delete;
    CLevelPlayer& operator=(const CLevelPlayer&) = delete;

    int LevelCount() const;
    // Starts the level at index (0 to LevelCount() - 1) with the game's StartLevel.
    void Start(int index);
    CHaulix& Game() { return *m_pGame; }

    // The started level's board as the solver sees it: the level's rectangle, every cell that is
    // not floor, goal or crate a wall. Call right after Start.
    EPuzzleMaking MakePuzzle(SolverPuzzle* puzzle) const;

private:
    CHaulix* m_pGame;  // owned
};

// What playing a LURD string through the game's Move gave.
struct ReplayReport {
    int m_nMoves = 0;
    int m_nPushes = 0;
    bool m_bSolved = false;      // the level is finished after the last step played
    int m_nSolvedAtMove = -1;    // the move count at which the game first saw the level solved
    int m_nFailedStep = 0;       // 0, or the first step (from 1) that was refused or mislabelled
    char m_nFailedLetter = 0;
    bool m_bRefused = false;     // the failed step was refused by the game
    bool m_bWrongCase = false;   // the game moved, but pushed where the letter said walk or back
};

// Plays lurd (letters l u r d L U R D; anything else stops it as a refused step) on the started
// level of player. Stops at the first step that is refused or whose case is wrong.
ReplayReport ReplayLurd(CLevelPlayer* player, const std::string& lurd);

// CGameSession: one level in play, below every front end. It holds the board, the keeper, the move
// and push counters and the whole history with undo and redo, and it plays and gives back that
// history as LURD text. It is the one way to change a board: the game, the level tool, the tests
// and the fuzz targets all drive it. No SDL here.
#pragma once
#include "core/Board.h"

#include <string>
#include <vector>

class CLevel;

// What playing LURD text through the rules gave.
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

class CGameSession {
public:
    CGameSession();

    // Lays the level (cut to the board), shapes its walls and puts the keeper on its start square
    // (-1, -1 when it has none); the history, the counters and the finished state start afresh.
    void Start(const CLevel& level);
    // Back to the position Start gave, with an empty history.
    void Restart();
    bool IsStarted() const { return m_bStarted; }

    // One move attempt by (dx, dy), a unit step. The keeper faces the move's direction whatever
    // comes of it; a move off the board or a refused one changes nothing else.
    // Pushes are refused once the level is finished. A made move drops what was left to redo,
    // unless it is the move Redo makes. joinGroup: the move belongs to the group of the move
    // before it when that one was also made joining and no EndGroup came between (one walk, one
    // drag, one made hint); otherwise it opens a group of its own.
    EMoveResult Move(int dx, int dy, bool joinGroup = false);
    // Ends the group under way: the next joining move opens a new one.
    void EndGroup() { m_bGroupOpen = false; }
    // Takes back the last move; false when there is none. The keeper faces the move's direction.
    // A level that was finished by its solution is in play again when the board is unsolved,
    // unless Finish closed it.
    bool Undo(UndoRecord* undone = nullptr);
    // Takes back the moves of the last group; the number taken back.
    int UndoGroup();
    // Makes the last move taken back again, from the position it was made in. When the keeper
    // stands elsewhere or the rules refuse it now, what is left to redo no longer fits: it is
    // dropped and false returned.
    bool Redo(EMoveResult* result = nullptr);
    bool CanRedo() const { return !m_Redo.empty(); }

    // Plays LURD letters from the position: stops at the first letter that is not one of
    // "lurdLURD", that the rules refuse, or whose case says push where the move walks (or back).
    ReplayReport Play(const std::string& lurd);
    // The moves made since the start, first first; and what is left to redo, next first.
    std::string History() const;
    std::string RedoText() const;

    // Ends the level where it stands: pushes are refused from now on and Undo no longer reopens
    // it. A level left unsolved this way is not solved.
    void Finish() { m_bFinished = true, m_bClosed = true; }
    // A closed level stays finished through Undo; a front end closes a solved level it is about
    // to leave, and opens it again when it stays.
    void SetClosed(bool closed) { m_bClosed = closed; }

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int PlayerX() const { return m_nPlayerX; }
    int PlayerY() const { return m_nPlayerY; }
    bool HasKeeper() const { return m_nPlayerX >= 0 && m_nPlayerY >= 0; }
    int Moves() const { return static_cast<int>(m_Undo.size()); }
    int Pushes() const { return m_nPushes; }
    int Facing() const { return m_nFacing; }
    // Solved (and not undone since) or ended by Finish.
    bool IsFinished() const { return m_bFinished; }
    bool IsClosed() const { return m_bClosed; }
    // No crate of the level's rectangle stands off a goal.
    bool IsSolved() const;
    unsigned char Cell(int x, int y) const { return IsOnBoard(x, y) ? m_Board[x][y] : CELL_OUTSIDE; }
    const BoardCells& Board() const { return m_Board; }
    // The moves made, first first, and the group of each (same length).
    const std::vector<UndoRecord>& Records() const { return m_Undo; }
    const std::vector<int>& Groups() const { return m_Groups; }
    // The facing the keeper shows now; a front end turns him without moving (a walk's end).
    void SetFacing(int facing) { m_nFacing = facing; }

    // The position as level text: one row per line, "#" walls, "." goals, "$" crates, "*" crates
    // on goals, "@"/"+" the keeper, " " floor, "?" a byte of the level that is none of these (the
    // rules treat it as a wall); trailing blanks kept so that the rectangle shows.
    std::string BoardText() const;

private:
    BoardCells m_Board;
    BoardCells m_StartBoard;
    int m_nWidth = 0, m_nHeight = 0;
    int m_nStartX = -1, m_nStartY = -1;
    int m_nPlayerX = -1, m_nPlayerY = -1;
    int m_nPushes = 0;
    int m_nFacing = FACING_NONE;
    bool m_bStarted = false;
    bool m_bFinished = false;
    bool m_bClosed = false;
    std::vector<UndoRecord> m_Undo;
    std::vector<int> m_Groups;
    std::vector<UndoRecord> m_Redo;  // the last taken back last
    int m_nLastGroup = 0;
    bool m_bGroupOpen = false;
};

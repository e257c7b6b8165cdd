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
    // Back to the position Start gave, with an empty history and nothing kept of the game before.
    void Restart();
    bool IsStarted() const { return m_bStarted; }

    // Restarts and jumps, as steps of the history. Each keeps the whole game before it (its moves,
    // its groups and what it had left to redo), and the first Undo at the position the step left
    // takes the step back and brings that game back whole. Moves made after the step and taken back
    // are then dropped, as a new move drops what is left to redo; Redo never makes a restart or a
    // jump again. Steps nest: a restart after a restart keeps both games.
    //
    // The player's restart: back to the start with an empty history. False, and nothing done, when
    // there is nothing to keep (no move made and nothing to redo).
    bool RestartStep();
    // A jump to another game of the level (a snapshot, a replay): the level starts again, lurd is
    // played and taken back to position (its first position moves come with the jump, the rest is
    // left to redo). False, with nothing changed, when lurd does not play whole through the rules
    // or position is outside it.
    bool JumpTo(const std::string& lurd, int position);
    // A game given back, from the start: the level starts afresh (nothing kept), lurd is played and
    // taken back to position, as ordinary moves. Letters the rules refuse end the text there: false,
    // with the moves before them kept (and position cut to them).
    bool Resume(const std::string& lurd, int position);
    // The game in LURD, for a store that keeps one line of moves: *position of the letters are
    // played, the rest is left to redo. It is History() and RedoText(), except at the position a
    // restart or a jump left before any move was made there: then it is the game that step took
    // back to, all left to redo from the start (*position 0), so that a restart loses no work.
    std::string SavedLurd(int* position) const;
    // True when Undo has something to take back: a move or a restart or jump step.
    bool CanUndo() const { return !m_Undo.empty() || !m_Earlier.empty(); }
    // Counts every change of the history (moves made, taken back, redone, restarts, jumps and
    // starts): a front end saves when it changed.
    unsigned Changes() const { return m_nChanges; }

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
    // unless Finish closed it. At the position a restart or jump left, takes that step back (above;
    // *undone is then a walk with no facing, from where the keeper stands after it).
    bool Undo(UndoRecord* undone = nullptr);
    // Takes back the moves of the last group (or one restart or jump); the number taken back.
    int UndoGroup();
    // Makes the last move taken back again, from the position it was made in. When the keeper
    // stands elsewhere or the rules refuse it now, what is left to redo no longer fits: it is
    // dropped and false returned.
    bool Redo(EMoveResult* result = nullptr);
    bool CanRedo() const { return !m_Redo.empty(); }

    // Plays LURD letters from the position: stops at the first letter that is not one of
    // "lurdLURD", that the rules refuse, or whose case says push where the move walks (or back).
    ReplayReport Play(const std::string& lurd);
    // The moves made since the start (or the last restart), first first; and what is left to redo,
    // next first.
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
    // A game a restart or jump left: its moves, their groups, what was left to redo, and how many
    // of its first moves came with the jump that began it.
    struct CEarlierGame {
        std::vector<UndoRecord> m_Undo;
        std::vector<int> m_Groups;
        std::vector<UndoRecord> m_Redo;
        size_t m_nBase;
    };
    void KeepGame();
    void LayStart();
    bool PlayAndTakeBack(const std::string& lurd, int position);
    void TakeBackStep(UndoRecord* undone);
    static std::string Letters(const std::vector<UndoRecord>& moves);
    static std::string RedoLetters(const std::vector<UndoRecord>& redo);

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
    std::vector<CEarlierGame> m_Earlier;  // the games restarts and jumps left, the last last
    size_t m_nBase = 0;                   // moves of m_Undo that came with the last jump
    unsigned m_nChanges = 0;
};

// CEditorSolve: the level editor's "solve": the solver on the level being edited, run in slices of
// a frame on the game's one thread as the hint is, within a budget of processor time; it says
// whether the level is solvable and keeps the solution found for a replay. No SDL here.
#pragma once
#include "haulix/SolverSlice.h"
#include "solver/Solver.h"

#include <memory>
#include <string>
#include <vector>

class CLevelEditor;

enum EEditorSolve {
    EDITOR_SOLVE_NONE,
    EDITOR_SOLVE_THINKING,     // a slice per frame
    EDITOR_SOLVE_SOLVED,       // Solution() holds a solution
    EDITOR_SOLVE_UNSOLVABLE,   // every position searched: no solution
    EDITOR_SOLVE_UNDECIDED,    // the budget ran out first
    EDITOR_SOLVE_UNAVAILABLE,  // the level cannot be searched (no keeper)
};

// The budgets of one solve: processor time of the whole game while it thinks, and memory.
const double EDITOR_SOLVE_CPU_SECONDS = 10.0;
const std::size_t EDITOR_SOLVE_MEMORY_BYTES = std::size_t(512) << 20;
// Wall time of one frame's slice, in milliseconds.
const double EDITOR_SOLVE_SLICE_MILLISECONDS = 8.0;

class CEditorSolve {
public:
    CEditorSolve() = default;
    ~CEditorSolve();
    CEditorSolve(const CEditorSolve&) = delete;
    CEditorSolve& operator=(const CEditorSolve&) = delete;

    // Starts a solve of the level, forgetting any before.
    void Start(const CLevelEditor& level);
    // The frame's work: a slice of a solve under way, and a piece of an old one's memory given
    // back.
    void Update();
    // Stops a solve under way; true when one was.
    bool Cancel();
    // Forgets the answer (the level changed under it); a solve under way stops.
    void Forget();

    EEditorSolve State() const { return m_eState; }
    const std::string& Solution() const { return m_Solution; }  // LURD; set when solved
    int Moves() const { return m_nMoves; }
    int Pushes() const { return m_nPushes; }
    bool IsOptimal() const { return m_bOptimal; }  // the solution has the fewest moves
    // What the editor's line says: "Solvable in 12 moves", "No solution", ...; "" for nothing.
    std::string Text() const;

private:
    void Finish();
    void Retire();

    EEditorSolve m_eState = EDITOR_SOLVE_NONE;
    std::unique_ptr<CSolver> m_pSolver;  // owned; set while thinking
    CRetiredSolvers m_Retired;
    double m_fWorkPerMillisecond = 0;
    std::string m_Solution;
    int m_nMoves = 0;
    int m_nPushes = 0;
    bool m_bOptimal = false;
    bool m_bNoMemory = false;  // the last solve ended for want of memory
};

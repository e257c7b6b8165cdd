// The game session: moves and pushes through the board rules, the history with its groups, undo,
// redo, restart, finishing, and LURD text played and given back. Built without SDL.
#include "core/GameSession.h"
#include "core/Level.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// A session on the first level of a level file made of rows.
class SessionOn {
public:
    // Wraps the rows as level 1 of a game-format file ending in "~" and starts a session on that
    // level.
    explicit SessionOn(const std::string& rows)
    {
        std::string text = "1\n" + rows + "~\n";
        FILE* stream = fmemopen(&text[0], text.size(), "r");
        m_List.reset(ReadLevelStream(stream, nullptr));
        fclose(stream);
        // If the level was dropped, this reports it, and at(0) below then throws.
        EXPECT_EQ(m_List->m_Levels.size(), 1u) << rows;
        m_Session.Start(*m_List->m_Levels.at(0));
    }
    // Lets session->Play(...) reach the wrapped session directly.
    CGameSession* operator->() { return &m_Session; }
    CGameSession& operator*() { return m_Session; }

private:
    // Declared before m_Session, so the list of levels is destroyed after the session.
    std::unique_ptr<CLevelList> m_List;
    CGameSession m_Session;
};

// Keeper at x 1, crate at x 3, goal at x 7: one step right then four pushes, "rRRRR", solve it.
const char* const CORRIDOR = "#########\n#@ $   .#\n#########\n";

}  // namespace

TEST(GameSession, PlayReportsTheFirstStepItCannotMake)
{
    struct Case {
        const char* name;
        const char* lurd;
        int failedStep;
        bool refused, wrongCase, solved;
        int moves, pushes, solvedAt;
    } cases[] = {
        {"a whole solution", "rRRRR", 0, false, false, true, 5, 4, 5},
        {"empty", "", 0, false, false, false, 0, 0, -1},
        {"into the wall", "l", 1, true, false, false, 0, 0, -1},
        {"not a letter", "rx", 2, true, false, false, 1, 0, -1},
        {"a push written as a walk", "rr", 2, false, true, false, 2, 1, -1},
        {"a walk written as a push", "R", 1, false, true, false, 1, 0, -1},
        {"on after the solution: walking goes, pushing is refused", "rRRRRlrR", 8, true,
         false, true, 7, 4, 5},
    };
    // Lower case walks and upper case pushes. m_nFailedStep is the one-based place of the first
    // letter that cannot play, or 0 when all play. A wrong case still makes the move and only
    // flags it ("rr" pushes once in two moves). A refusal stops there: in the last case the two
    // walks after the solution count, giving 7 moves, and the push at letter 8 is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOn session(CORRIDOR);
        const ReplayReport report = session->Play(c.lurd);
        EXPECT_EQ(report.m_nFailedStep, c.failedStep);
        EXPECT_EQ(report.m_bRefused, c.refused);
        EXPECT_EQ(report.m_bWrongCase, c.wrongCase);
        EXPECT_EQ(report.m_bSolved, c.solved);
        EXPECT_EQ(report.m_nMoves, c.moves);
        EXPECT_EQ(report.m_nPushes, c.pushes);
        EXPECT_EQ(report.m_nSolvedAtMove, c.solvedAt);
        EXPECT_EQ(session->Moves(), c.moves);
        // One history letter per move made.
        EXPECT_EQ(session->History().size(), static_cast<size_t>(c.moves));
    }
}

TEST(GameSession, HistoryUndoAndRedoRoundTripAsText)
{
    SessionOn session(CORRIDOR);
    ASSERT_EQ(session->Play("rRRl").m_nFailedStep, 0);
    const std::string board = session->BoardText();
    EXPECT_EQ(session->History(), "rRRl");
    EXPECT_TRUE(session->Undo());
    EXPECT_TRUE(session->Undo());
    EXPECT_EQ(session->History(), "rR");
    // RedoText lists the undone moves in the order they would replay.
    EXPECT_EQ(session->RedoText(), "Rl");
    EXPECT_EQ(session->Pushes(), 1);
    EXPECT_EQ(session->Facing(), FACING_RIGHT) << "faces the move taken back";
    EXPECT_TRUE(session->Redo());
    EXPECT_TRUE(session->Redo());
    EXPECT_FALSE(session->Redo()) << "nothing left";
    EXPECT_EQ(session->BoardText(), board);
    EXPECT_EQ(session->History(), "rRRl");

    // A new move drops what was left to redo.
    session->Undo();
    session->Move(1, 0);
    EXPECT_FALSE(session->CanRedo());
    EXPECT_EQ(session->History(), "rRRR");

    // Restart puts back the start position and leaves nothing to undo.
    session->Restart();
    EXPECT_EQ(session->History(), "");
    EXPECT_EQ(session->BoardText(), "#########\n#@ $   .#\n#########\n");
    EXPECT_FALSE(session->Undo());
}

TEST(GameSession, RedoThatNoLongerFitsIsDropped)
{
    // Keeper at x 1, crate at x 3, goal at x 5, with open floor below to step into.
    SessionOn session("#######\n#@ $ .#\n#     #\n#######\n");
    session->Play("rR");
    session->Undo();
    session->Undo();
    session->Move(0, 1);  // elsewhere: the redo list is dropped by the new move itself
    EXPECT_FALSE(session->CanRedo());

    session->Restart();
    session->Play("rR");
    session->Undo();  // the push is to redo, from (2, 1)
    session->Undo();  // and the step before it, from (1, 1)
    // Down from the start square (1, 1): a move unlike the step left to redo.
    session->Move(0, 1);
    session->Undo();
    EXPECT_EQ(session->RedoText(), "d") << "taking back the new move makes it the one to redo";
}

TEST(GameSession, GroupsJoinTheMovesOfOneGestureAndUndoGroupTakesThemBackWhole)
{
    SessionOn session(CORRIDOR);
    session->Move(1, 0);        // a key: a group of its own
    session->Move(1, 0, true);  // a walk of two steps
    session->Move(1, 0, true);
    session->EndGroup();
    session->Move(1, 0, true);  // a new gesture
    EXPECT_EQ(session->Groups().size(), 4u);
    // UndoGroup returns how many moves it took back: the last gesture's one, the walk's two, the
    // key's one, then 0 with nothing left.
    EXPECT_EQ(session->UndoGroup(), 1);
    EXPECT_EQ(session->UndoGroup(), 2);
    EXPECT_EQ(session->UndoGroup(), 1);
    EXPECT_EQ(session->UndoGroup(), 0);
}

TEST(GameSession, FinishedLevelsRefusePushesAndReopenOnUndoUnlessClosed)
{
    // Keeper at x 1, crate at x 2, goal at x 3: one push solves it.
    SessionOn session("#@$.  #\n");
    session->Move(1, 0);
    ASSERT_TRUE(session->IsFinished());
    EXPECT_EQ(session->Move(1, 0), MOVE_BLOCKED) << "no push once solved";
    EXPECT_EQ(session->Move(-1, 0), MOVE_STEP);
    // Taking back the walk leaves the crate on its goal.
    session->Undo();
    EXPECT_TRUE(session->IsFinished()) << "still solved";
    session->Undo();
    EXPECT_FALSE(session->IsFinished()) << "unsolved again: in play";

    session->Move(1, 0);
    // A closed level stays finished even when undo unsolves it.
    session->SetClosed(true);
    session->Undo();
    EXPECT_TRUE(session->IsFinished()) << "closed: it stays finished";

    SessionOn skipped("#@$ .#\n");
    // Finish marks the level finished without solving it, and moves are then blocked.
    skipped->Finish();
    EXPECT_TRUE(skipped->IsFinished());
    EXPECT_FALSE(skipped->IsSolved());
    EXPECT_EQ(skipped->Move(1, 0), MOVE_BLOCKED);
}

// The whole game as the player sees it: position, counters and both halves of the history.
static std::string GameState(CGameSession& session)
{
    return session.BoardText() + session.History() + "|" + session.RedoText() + " " +
           std::to_string(session.Pushes());
}

TEST(GameSession, RestartIsAStepThatUndoTakesBackWhole)
{
    SessionOn session(CORRIDOR);
    EXPECT_FALSE(session->RestartStep()) << "nothing to keep: no step";
    EXPECT_FALSE(session->CanUndo());

    session->Play("rRRl");
    session->Undo();  // "l" left to redo
    const std::string before = GameState(*session);
    // Changes differs after the restart, so a caller comparing it sees that the game changed.
    const unsigned changes = session->Changes();
    ASSERT_TRUE(session->RestartStep());
    EXPECT_NE(session->Changes(), changes);
    EXPECT_EQ(session->BoardText(), "#########\n#@ $   .#\n#########\n");
    EXPECT_EQ(session->Moves(), 0);
    EXPECT_EQ(session->Pushes(), 0);
    EXPECT_EQ(session->History(), "");
    EXPECT_FALSE(session->CanRedo()) << "Redo never restarts again";
    EXPECT_TRUE(session->CanUndo());
    UndoRecord undone;
    // The restart comes back as one undo record, and not as a push.
    EXPECT_TRUE(session->Undo(&undone));
    EXPECT_FALSE(undone.m_bPush);
    EXPECT_EQ(GameState(*session), before) << "the game before it, its redo included";
    EXPECT_TRUE(session->Redo());
    EXPECT_EQ(session->History(), "rRRl");

    // Moves after a restart are taken back first; taking back the restart then drops them.
    ASSERT_TRUE(session->RestartStep());
    session->Play("rR");
    // A restart after another nests: each is its own undo step.
    ASSERT_TRUE(session->RestartStep());  // restarts nest
    session->Move(1, 0);
    // The first UndoGroup takes back the one move made after the second restart; the next takes
    // back that restart itself, bringing back "rR".
    EXPECT_EQ(session->UndoGroup(), 1);
    EXPECT_EQ(session->UndoGroup(), 1) << "the second restart";
    EXPECT_EQ(session->History(), "rR");
    session->Undo();
    session->Undo();
    EXPECT_EQ(session->RedoText(), "rR");
    // Taking back the first restart restores "rRRl"; the "rR" that was left to redo is dropped.
    EXPECT_TRUE(session->Undo()) << "the first restart";
    EXPECT_EQ(session->History(), "rRRl");
    EXPECT_FALSE(session->CanRedo());
}

TEST(GameSession, AJumpIsTakenBackWholeAndAFailedOneChangesNothing)
{
    SessionOn session(CORRIDOR);
    session->Play("rR");
    const std::string before = GameState(*session);

    // A failed jump leaves the game and its undo history untouched: the Undo below takes back the
    // "R" of the earlier play.
    EXPECT_FALSE(session->JumpTo("rRx", 1)) << "a letter that does not play";
    EXPECT_FALSE(session->JumpTo("rR", 3)) << "a position past the text";
    EXPECT_EQ(GameState(*session), before);
    session->Undo();
    EXPECT_EQ(session->History(), "r") << "no step was left behind";
    session->Redo();

    // JumpTo plays the text and takes back whatever lies past the position, leaving it to redo.
    ASSERT_TRUE(session->JumpTo("rRRR", 3));
    EXPECT_EQ(session->History(), "rRR");
    EXPECT_EQ(session->RedoText(), "R");
    EXPECT_EQ(session->Pushes(), 2);
    EXPECT_TRUE(session->Undo()) << "right after the jump: the jump goes";
    EXPECT_EQ(GameState(*session), before);

    // A jump to the start with the rest to redo: a replay's beginning.
    ASSERT_TRUE(session->JumpTo("rRRRR", 0));
    EXPECT_EQ(session->Moves(), 0);
    while (session->Redo()) {
    }
    EXPECT_TRUE(session->IsSolved());
}

TEST(GameSession, SavedLurdKeepsTheWorkARestartLeft)
{
    struct Case {
        const char* name;
        // SavedLurd gives the moves made plus those left to redo, and through the pointer how many
        // are made. Right after a restart it gives the game from before the restart.
        void (*play)(CGameSession&);
        const char* lurd;
        int position;
    } cases[] = {
        {"moves and redo", [](CGameSession& s) { s.Play("rRR"), s.Undo(); }, "rRR", 2},
        {"right after a restart: the game before, to redo",
         [](CGameSession& s) { s.Play("rRR"), s.Undo(), s.RestartStep(); }, "rRR", 0},
        {"moves after the restart",
         [](CGameSession& s) { s.Play("rRR"), s.RestartStep(), s.Move(1, 0); }, "r", 1},
        {"right after a jump: where it led",
         [](CGameSession& s) { s.Play("r"), s.JumpTo("rRR", 2); }, "rRR", 2},
        {"nothing", [](CGameSession&) {}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOn session(CORRIDOR);
        c.play(*session);
        int position = -1;
        EXPECT_EQ(session->SavedLurd(&position), c.lurd);
        EXPECT_EQ(position, c.position);

        // Given back, the same text and position come out.
        SessionOn resumed(CORRIDOR);
        // Resume plays the text and takes back whatever lies past the position, so the same saved
        // text comes out again.
        EXPECT_TRUE(resumed->Resume(c.lurd, c.position));
        int again = -1;
        EXPECT_EQ(resumed->SavedLurd(&again), c.lurd);
        EXPECT_EQ(again, c.position);
    }
}

TEST(GameSession, ResumeKeepsWhatPlaysOfADamagedGame)
{
    SessionOn session(CORRIDOR);
    // The "x" stops it: what played before it, "rRl", is kept and false is returned.
    EXPECT_FALSE(session->Resume("rRlx", 4));
    EXPECT_EQ(session->History(), "rRl");
    // Each Resume starts from the level's start. A position past the text returns false, with the
    // whole text kept.
    EXPECT_FALSE(session->Resume("rR", 5));
    EXPECT_EQ(session->History(), "rR");
    // Position 1 leaves "r" made and "RR" to redo.
    EXPECT_TRUE(session->Resume("rRR", 1));
    EXPECT_EQ(session->History(), "r");
    EXPECT_EQ(session->RedoText(), "RR");
    session->Undo();
    // The resume is no undo step: after the one move is taken back, nothing is left.
    EXPECT_FALSE(session->Undo());
}

// CGameReplay: the pace of a replay. The moves themselves are the session's redo (the game jumps
// to the start with the solution left to redo), so stopping leaves the position to play on and
// the rest of the solution for Y. No SDL here.
#pragma once

class CGameReplay {
public:
    // Seconds between two moves of a replay: eight moves a second, whatever the frame rate.
    static constexpr float STEP_SECONDS = 0.125f;

    void Start();
    void Stop() { m_bOn = false; }
    void SetPaused(bool paused);
    bool IsOn() const { return m_bOn; }
    bool IsPaused() const { return m_bOn && m_bPaused; }
    // The number of moves due after seconds more; 0 while paused or off. A long frame owes
    // several, as a walk does.
    int TakeDueMoves(float seconds);

private:
    bool m_bOn = false;
    bool m_bPaused = false;
    float m_fTimer = 0;  // seconds until the next move
};

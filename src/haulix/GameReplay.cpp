// The pace of a replay.
#include "haulix/GameReplay.h"

void CGameReplay::Start()
{
    m_bOn = true;
    m_bPaused = false;
    m_fTimer = STEP_SECONDS;
}

void CGameReplay::SetPaused(bool paused)
{
    if (!m_bOn)
        return;
    m_bPaused = paused;
    m_fTimer = STEP_SECONDS;  // the first move after a pause comes a whole step later
}

int CGameReplay::TakeDueMoves(float seconds)
{
    if (!m_bOn || m_bPaused)
        return 0;
    m_fTimer -= seconds;
    int due = 0;
    while (m_fTimer <= 0) {
        m_fTimer += STEP_SECONDS;
        ++due;
    }
    return due;
}

// The level player of the tool: the game's reader and game session without the game item.
#include "GameLevels.h"

#include "core/Level.h"

CLevelPlayer::CLevelPlayer(CLevelList* list) : m_pLevelList(list) {}

CLevelPlayer::~CLevelPlayer() { delete m_pLevelList; }

int CLevelPlayer::LevelCount() const
{
    return m_pLevelList ? static_cast<int>(m_pLevelList->m_Levels.size()) : 0;
}

void CLevelPlayer::Start(int index) { m_Session.Start(*m_pLevelList->m_Levels.at(index)); }

EPuzzleMaking CLevelPlayer::MakePuzzle(SolverPuzzle* puzzle) const
{
    return MakeBoardPuzzle(m_Session.Board(), m_Session.Width(), m_Session.Height(),
                           m_Session.PlayerX(), m_Session.PlayerY(), puzzle);
}

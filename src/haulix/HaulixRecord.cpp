// The completed-levels record: which levels were solved and with how few moves, kept in the
// settings value "Haulix1.00-LevelsCompleted". The text itself is read and written by the
// functions of core/Record.h.
#include "haulix/Haulix.h"

#include "base/Settings.h"
#include "core/Record.h"

#include <string>

static const char* const RECORD_KEY = "Haulix1.00-LevelsCompleted";

bool CHaulix::IsLevelCompleted(int level)
{
    return RecordHasLevel(g_Settings.GetString(RECORD_KEY), level);
}

int CHaulix::GetRecordedMoves(int level)
{
    return RecordGetMoves(g_Settings.GetString(RECORD_KEY), level);
}

void CHaulix::RecordCompletion(int level)
{
    // Copy: the store's text is replaced by SetString.
    const char* stored = g_Settings.GetString(RECORD_KEY);
    const std::string old = stored ? stored : "";

    if (!RecordHasLevel(old.c_str(), level)) {
        // m_nBestMoves stays as StartLevel found it: the count shows from the next start on.
        g_Settings.SetString(RECORD_KEY, RecordAppend(old.c_str(), level, m_nMoves).c_str());
    } else if (m_nBestMoves > m_nMoves) {
        g_Settings.SetString(RECORD_KEY, RecordRewrite(old.c_str(), level, m_nMoves).c_str());
        m_nBestMoves = m_nMoves;
    }
}

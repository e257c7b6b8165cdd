// The completed-levels record: which levels were solved and with how few moves, kept in the
// settings value "Haulix1.00-LevelsCompleted" for the shipped set and in a value of its own for
// every other set (GetRecordKey). The text itself is read and written by core/Record.h.
#include "haulix/Haulix.h"

#include "base/Log.h"
#include "base/Settings.h"
#include "core/Record.h"

#include <string>

bool CHaulix::IsLevelCompleted(int level)
{
    return RecordHasLevel(g_Settings.GetString(GetRecordKey()), GetRecordLevel(level));
}

int CHaulix::GetRecordedMoves(int level)
{
    return RecordGetMoves(g_Settings.GetString(GetRecordKey()), GetRecordLevel(level));
}

void CHaulix::RecordCompletion(int level)
{
    // Copy: the store's text is replaced by SetString.
    const char* key = GetRecordKey();
    const int number = GetRecordLevel(level);
    const char* stored = g_Settings.GetString(key);
    const std::string old = stored ? stored : "";

    if (!RecordHasLevel(old.c_str(), number)) {
        // m_nBestMoves stays as StartLevel found it: the count shows from the next start on.
        g_Settings.SetString(key, RecordAppend(old.c_str(), number, m_nMoves).c_str());
    } else if (m_nBestMoves > m_nMoves) {
        g_Settings.SetString(key, RecordRewrite(old.c_str(), number, m_nMoves).c_str());
        m_nBestMoves = m_nMoves;
    } else {
        return;
    }
    // A solution must outlive a crash or a kill: the file is written now, not only at the end.
    if (!g_Settings.m_Path.empty() && !g_Settings.SaveNow())
        LogPrintf("CHaulix: the record could not be saved");
}

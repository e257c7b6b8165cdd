// The registry of playable games.
#include "shell/GameRegistry.h"
#include "base/Log.h"
#include "base/Util.h"
#include <cstring>

// The one registry of the run: RunApp fills it through its register hook, reads it, and empties it
// through its unregister hook before returning.
CGameRegistry g_GameRegistry;

// Frees the four owned copies and nulls them, so the destructor running after Unregister deletes
// only null pointers, which delete[] ignores.
static void ReleaseStrings(GameEntry& entry)
{
    delete[] entry.m_pClassName;
    delete[] entry.m_pGameName;
    delete[] entry.m_pVersion;
    delete[] entry.m_pTitle;
    entry.m_pClassName = entry.m_pGameName = entry.m_pVersion = entry.m_pTitle = nullptr;
}

// Released entries have a null class name and never match.
static bool Matches(const GameEntry& entry, const char* className)
{
    return entry.m_pClassName && className && strcmp(entry.m_pClassName, className) == 0;
}

CGameRegistry::~CGameRegistry()
{
    for (GameEntry& entry : m_Games)
        ReleaseStrings(entry);
    m_Games.clear();
}

// Each call appends a new entry, even for a class name already present; CreateGame and Unregister
// then act on the first match only. It returns true in every case.
bool CGameRegistry::Register(const char* className, const char* gameName, const char* version,
                             const char* title, CmzItem* (*create)())
{
    GameEntry entry;
    entry.m_pClassName = DuplicateString(className);
    entry.m_pGameName = DuplicateString(gameName);
    entry.m_pVersion = DuplicateString(version);
    entry.m_pTitle = DuplicateString(title);
    entry.m_pfnCreate = create;
    m_Games.push_back(entry);
    return true;
}

// Only the first matching entry is released, and its record stays in m_Games, so GetCount and the
// indexes of later entries do not change.
void CGameRegistry::Unregister(const char* className)
{
    for (GameEntry& entry : m_Games) {
        if (Matches(entry, className)) {
            ReleaseStrings(entry);
            return;
        }
    }
    ASSERT(0);
}

int CGameRegistry::GetCount() const { return (int)m_Games.size(); }

// The index is not checked: it must lie in 0 to GetCount() - 1.
GameEntry CGameRegistry::GetEntry(int index) const { return m_Games[index]; }

CmzItem* CGameRegistry::CreateGame(const char* className)
{
    // An entry without a create function gives null, the same as an unknown class name.
    for (GameEntry& entry : m_Games)
        if (Matches(entry, className))
            return entry.m_pfnCreate ? entry.m_pfnCreate() : nullptr;
    return nullptr;
}

CmzItem* CGameRegistry::CreateGameByIndex(int index)
{
    GameEntry& entry = m_Games[index];
    return entry.m_pfnCreate ? entry.m_pfnCreate() : nullptr;
}

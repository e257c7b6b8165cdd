// The registry of playable games, and the game list that fills it.
#pragma once
#include <vector>

class CmzItem;

struct GameEntry {
    char* m_pClassName;         // owned copy; null after Unregister
    char* m_pGameName;          // owned copy
    char* m_pVersion;           // owned copy
    char* m_pTitle;             // owned copy; the window caption
    CmzItem* (*m_pfnCreate)();  // returns a new item owned by the caller
};

class CGameRegistry {
public:
    CGameRegistry() = default;
    virtual ~CGameRegistry();
    CGameRegistry(const CGameRegistry&) = delete;
    CGameRegistry& operator=(const CGameRegistry&) = delete;

    bool Register(const char* className, const char* gameName, const char* version,
                  const char* title, CmzItem* (*create)());
    // Releases the entry's strings; the entry keeps its place. Asserts when no entry matches.
    void Unregister(const char* className);
    int GetCount() const;
    // A copy of the record; its strings still belong to the registry.
    GameEntry GetEntry(int index) const;
    // A new item from the first entry with that class name, or null.
    CmzItem* CreateGame(const char* className);
    CmzItem* CreateGameByIndex(int index);

    std::vector<GameEntry> m_Games;
};

extern CGameRegistry g_GameRegistry;

// The game list: the only place that names the games.
void RegisterGames();
void UnregisterGames();

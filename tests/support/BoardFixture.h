// TestGame: a CHaulix on a tiny board written as text, for tests of the rules, the keys, the
// pointer and the drawing. Needs no display (unless the test draws or loads pictures).
//
//   TestGame game("#####\n"
//                 "#@$.#\n"
//                 "#####\n");              // the rows of one level
//   game->Move(1, 0);
//   EXPECT_EQ(game.Board(), "#####\n"
//                           "# @*#\n"
//                           "#####\n");
//
// - The rows are in the level-file format ("#" wall, " " floor, "." goal, "$" crate, "*" crate on
//   goal, "@" start); the number line and the "~" line are added. TestGame(LevelFileText{...})
//   takes a whole level file instead (number lines, rows and "~" lines, any number of levels).
// - The text goes through the real reader (ReadLevelStream), then level 0 is started with
//   StartLevel, so walls are shaped and every field is as at a real level start. A file with no
//   level leaves m_pLevelList null and no level started.
// - The reader's rules hold: a level whose crates and goals differ in number is left out (the
//   rows form then fails the test, since it always means one level), and a level with no crate
//   off a goal is solved at its first move attempt, which also ends a walk. Give a board that is
//   to stay in play one crate and one goal out of the way.
// - The record "Haulix1.00-LevelsCompleted" is set to record (default empty) before the game is
//   made, so m_nBestMoves is -1 unless the test gives a record.
// - The item is 800 by 600 at (0, 0), as on the desktop. No theme is loaded and no tile set
//   chosen; UseTileSize(t) adds a tile set of size t without pictures and chooses it, enough for
//   OnUpdate and the pointer work.
// - The destructor runs Destroy and deletes the game.
#pragma once
#include "haulix/Haulix.h"
#include "core/Level.h"
#include "base/Settings.h"
#include "haulix/TileSet.h"
#include "toolkit/Desktop.h"

#include <SDL.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

struct LevelFileText {
    std::string m_Text;
};

class TestGame {
public:
    explicit TestGame(const std::string& rows, const std::string& record = "")
        : TestGame(LevelFileText{"1\n" + rows + (rows.empty() || rows.back() == '\n' ? "" : "\n") +
                                 "~\n"},
                   record)
    {
        if (!m_pGame->Levels().List())
            ADD_FAILURE()
                << "TestGame: the rows give no level (crates and goals differ in number, or the "
                   "level does not fit the board):\n"
                << rows;
    }

    explicit TestGame(const LevelFileText& file, const std::string& record = "")
    {
        g_Settings.SetString("Haulix1.00-LevelsCompleted", record.c_str());
        m_pGame = new CHaulix;
        m_pGame->SetRect(0, 0, 800, 600);
        std::string text = file.m_Text;
        FILE* stream = text.empty() ? nullptr : fmemopen(&text[0], text.size(), "r");
        CLevelList* list = stream ? ReadLevelStream(stream, nullptr) : new CLevelList;
        if (stream)
            fclose(stream);
        m_pGame->AdoptLevelList(list);
        if (m_pGame->GetLevelCount() > 0)
            m_pGame->StartLevel(0);
    }

    ~TestGame()
    {
        m_pGame->Destroy();
        delete m_pGame;
    }

    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    CHaulix* operator->() const { return m_pGame; }
    CHaulix& operator*() const { return *m_pGame; }
    CHaulix* Get() const { return m_pGame; }

    unsigned char Cell(int x, int y) const { return m_pGame->Session().Cell(x, y); }

    // The level's rectangle as text, one line per row, each ending in "\n": "#" any wall, " "
    // floor, "." goal, "$" crate, "*" crate on goal, "@" the player on floor, "+" on a goal.
    std::string Board() const { return m_pGame->Session().BoardText(); }

    void UseTileSize(int size)
    {
        CTileSet* set = new CTileSet;
        set->m_nTileWidth = size;
        set->m_nTileHeight = size;
        m_pGame->View().AdoptTileSet(set);
    }

    // Moves the desktop's pointer into the item (its top-left corner) or out of it and lets the
    // item tree track it, as a frame does; needs g_pDesktop.
    void SetPointerInside(bool inside)
    {
        g_pDesktop->m_nMouseX = inside ? 0 : -10;
        g_pDesktop->m_nMouseY = inside ? 0 : -10;
        m_pGame->TrackMouse(0, 0);
    }

    // Offers a key press to OnEvent, as the desktop does; returns whether the game took it.
    bool PressKey(SDLKey key, int modifiers = 0)
    {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        return m_pGame->OnEvent(&event, modifiers);
    }

private:
    CHaulix* m_pGame = nullptr;
};

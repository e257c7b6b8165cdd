// PointerFixture: the frames of the real loop for tests of the pointer work. A desktop that is
// never opened carries the held button, and the game's item is under the pointer once Ready ran.
#pragma once
#include "base/Settings.h"
#include "haulix/Haulix.h"
#include "support/BoardFixture.h"
#include "toolkit/Desktop.h"

#include <gtest/gtest.h>

const int POINTER_TILE = 32;

class PointerFixture : public ::testing::Test {
protected:
    void SetUp() override { g_pDesktop = new CmzDesktop; }
    void TearDown() override
    {
        delete g_pDesktop;
        g_pDesktop = nullptr;
        g_Settings.Clear();
    }

    static void Ready(TestGame& game)
    {
        game.UseTileSize(POINTER_TILE);
        game.SetPointerInside(true);
    }

    // Puts the pointer on the middle of board cell (x, y).
    static void PointAt(TestGame& game, int x, int y)
    {
        const BoardPlace place = game->GetBoardPlace();
        EXPECT_TRUE(game->OnMouseMove(place.m_nLeft + x * POINTER_TILE + POINTER_TILE / 2,
                                      place.m_nTop + y * POINTER_TILE + POINTER_TILE / 2, 0, 0));
    }

    static void Frame(TestGame& game, float seconds, bool held)
    {
        g_pDesktop->m_nMouseButtons = held ? 1 : 0;
        game->OnUpdate(seconds);
    }

    // Points at (x, y), lets a frame find the path, and presses the button in the next frame,
    // which starts the walk; the first step is then one step time away.
    static void ClickAt(TestGame& game, int x, int y)
    {
        PointAt(game, x, y);
        Frame(game, 0, false);
        Frame(game, 0, true);
    }
};

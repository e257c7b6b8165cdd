// Start-up, frame loop and shutdown of the program.
#pragma once
#include <cstdint>

// The whole run: registration, SDL, settings, desktop, game, loop, shutdown. Returns the exit
// status. The two hooks fill and empty g_GameRegistry (the game list by default; tests pass their
// own).
int RunApp(void (*registerGames)() = nullptr, void (*unregisterGames)() = nullptr);

// Runs frames until g_pDesktop's m_bRunning drops. Returns 0.
int RunMainLoop();

// Seconds between two readings of SDL's millisecond counter, from their integer difference: exact
// to the millisecond however long the program runs, and right across the counter's wrap after
// 49.7 days.
float ElapsedSeconds(uint32_t previous, uint32_t now);

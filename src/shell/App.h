// Start-up, frame loop and shutdown of the program.
#pragma once

// The whole run: registration, SDL, settings, desktop, game, loop, shutdown. Returns the exit
// status. The two hooks fill and empty g_GameRegistry (the game list by default; tests pass their
// own).
int RunApp(void (*registerGames)() = nullptr, void (*unregisterGames)() = nullptr);

// Runs frames until g_pDesktop's m_bRunning drops. Returns 0.
int RunMainLoop();

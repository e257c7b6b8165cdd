// The window's size kept in the settings between runs.
#pragma once

class CmzDesktop;

const char* const WINDOW_WIDTH_KEY = "Haulix-WindowWidth";
const char* const WINDOW_HEIGHT_KEY = "Haulix-WindowHeight";

// Gives the desktop the stored window size, before it opens the display. A pair that is missing,
// not wholly a decimal number, or no window size at all leaves 800 by 600; the desktop clamps the
// rest (CmzDesktop::SetWindowSize).
void RestoreWindowSize(CmzDesktop* desktop);
// Stores the desktop's window size (the one it goes back to from full screen), for the next run.
void RememberWindowSize(const CmzDesktop& desktop);

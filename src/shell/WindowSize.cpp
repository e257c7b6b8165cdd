// The window's size kept in the settings between runs.
#include "shell/WindowSize.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "toolkit/Desktop.h"
#include "base/Settings.h"

namespace {

// The stored side: a whole decimal number and nothing else, or -1.
int ReadSide(const char* key)
{
    const char* text = g_Settings.GetString(key);
    if (!text || *text < '0' || *text > '9')
        return -1;
    char* end = nullptr;
    errno = 0;
    const long value = strtol(text, &end, 10);
    if (errno || *end || value > INT_MAX)
        return -1;
    return static_cast<int>(value);
}

}  // namespace

void RestoreWindowSize(CmzDesktop* desktop)
{
    // A side of -1 (missing or bad) makes the desktop refuse the pair and take 800 by 600.
    desktop->SetWindowSize(ReadSide(WINDOW_WIDTH_KEY), ReadSide(WINDOW_HEIGHT_KEY));
}

void RememberWindowSize(const CmzDesktop& desktop)
{
    g_Settings.SetInt(WINDOW_WIDTH_KEY, desktop.m_nWindowWidth);
    g_Settings.SetInt(WINDOW_HEIGHT_KEY, desktop.m_nWindowHeight);
}

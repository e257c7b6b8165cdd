// The game's keys: one table for every place that lists them. The README's "Playing" table and the
// manual page haulix(6) are held to it by a unit test; the side panel shows its panel lines.
// Pure data: no SDL, no other header of the game.
#pragma once

struct KeyTableRow {
    const char* m_pKey;     // as the README names it, e.g. "Backspace or Shift+U"
    const char* m_pAction;  // what it does, as the README says it
    // The side panel's short lines for the row, e.g. "L: Levels"; "\n" parts a row's two lines;
    // null for a row the panel leaves out.
    const char* m_pPanel;
};

const KeyTableRow KEY_TABLE[] = {
    {"Arrow keys", "move the keeper; walking into a crate pushes it", nullptr},
    {"U", "undo the last move", "U: Undo"},
    {"Backspace or Shift+U", "undo the whole last walk or drag (or the last hinted push)",
     "Bksp: Undo walk"},
    {"Y or Ctrl+Y", "redo a move taken back; any new move drops what is left to redo", "Y: Redo"},
    {"H",
     "hint: the solver looks for the next push (any key or click stops it); H again makes it",
     "H: Hint"},
    {"R", "restart the level; U right after it takes the restart back", "R: Reset"},
    {"F5", "keep a snapshot of the position (one per level, kept across runs)", "F5: Snapshot"},
    {"F9", "back to the level's snapshot; U right after it goes back where you were",
     "F9: To snapshot"},
    {"P",
     "replay your best solution of the level: Space pauses, Y and U step, Esc or any other key "
     "stops it and leaves you there to play on",
     "P: Replay best"},
    {"M / N", "next / previous level", "M: Next Level\nN: Prev Level"},
    {"S", "shadows on or off", "S: Shadows"},
    {"A", "about screen", "A: About"},
    {"L", "level chooser: every level set and its levels, with what you solved",
     "L: Levels"},
    {"E", "level editor: draw a level, test it, solve it and save it among your levels", "E: Edit level"},
    {"+ / - or Ctrl+wheel",
     "zoom in / out between the theme's tile sizes; a board larger than the window scrolls with the keeper",
     "+/-: Zoom\n(or Ctrl+Wheel)"},
    {"Space", "next level, once a level is solved", nullptr},
    {"Alt+Enter", "window or full screen", "Alt+Enter:\nFullscreen Mode"},
    {"Ctrl+Tab", "frame rate and item outlines", nullptr},
    {"Esc", "quit", "ESC: Exit"},
};

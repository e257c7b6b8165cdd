// Levels being edited drawn from, and shown as, ASCII rows: "#" wall, "-" floor, "." goal, "$"
// crate, "*" crate on a goal, "@" keeper, "+" keeper on a goal, " " empty (outside the level).
#pragma once
#include "core/LevelEditor.h"

#include <string>
#include <vector>

inline EEditTool ToolOfLetter(char c)
{
    switch (c) {
    case '#': return EDIT_TOOL_WALL;
    case '-': return EDIT_TOOL_FLOOR;
    case '.': return EDIT_TOOL_GOAL;
    case '$': return EDIT_TOOL_CRATE;
    case '*': return EDIT_TOOL_CRATE_ON_GOAL;
    case '@': return EDIT_TOOL_KEEPER;
    case '+': return EDIT_TOOL_KEEPER_ON_GOAL;
    default: return EDIT_TOOL_ERASE;
    }
}

// Paints rows onto an empty editor, row 0 at the editor's corner as first drawn, then marks it
// saved: the history holds the drawing.
inline void DrawLevel(CLevelEditor* editor, const std::vector<std::string>& rows)
{
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[y].size()); ++x)
            if (rows[y][x] != ' ')
                editor->Paint(x - editor->OriginX(), y - editor->OriginY(),
                              ToolOfLetter(rows[y][x]));
    editor->MarkSaved();
}

// The extent's squares, rows parted by "|", empty squares as " " (trailing ones kept).
inline std::string Show(const CLevelEditor& editor)
{
    static const char LETTERS[] = " #-.$*@+";
    std::string text;
    for (int y = 0; y < editor.Height(); ++y) {
        if (y)
            text += '|';
        for (int x = 0; x < editor.Width(); ++x)
            text += LETTERS[editor.Cell(x, y)];
    }
    return text;
}

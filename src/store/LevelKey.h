// A level's identity for the player's progress: its board in a normal form, and a short key of that
// form. A level keeps its identity when its file is renamed, moved, merged into another or written
// in the other format; two different boards never share one. No SDL here.
#pragma once
#include "core/Level.h"

#include <string>

struct CLevelId {
    std::string m_Key;    // 16 lower-case hex digits: the 64-bit FNV-1a hash of m_Board
    std::string m_Board;  // the normal form; the same level exactly when the forms are equal
};

// The normal form of a level's board, in the letters of the common format ("#" "." "$" "*" "@" "+"
// and " "), rows parted by "\n". It is the board as play sees it, whatever the file and format:
//  - the inside is what the keeper reaches from the start through anything but walls (floor, goals,
//    crates), with its letters;
//  - around it, every square touching the inside (diagonals too) that is not inside is "#": the
//    level's walls, and the floor or edge of the rectangle that holds the keeper as walls do;
//  - crates and goals beyond the inside keep their letters; everything else is " ";
//  - blank rows above and below, the blank columns on the left and trailing spaces are dropped.
// So the title, the file, the format (the common reader fills the outside with walls, the game's
// own does not), the indentation, a row's trailing spaces or carriage return and walls that no
// move can touch change nothing, while a crate, goal, wall of the inside or the keeper's start
// moved does. A byte that is neither floor, goal nor crate blocks like a wall and is written "#".
// A level without a start has no inside: its squares are written as they are.
std::string NormalBoard(const CLevel& level);

// The key of a normal form: its 64-bit FNV-1a hash in 16 lower-case hex digits.
std::string BoardKey(const std::string& normalBoard);

CLevelId IdentifyLevel(const CLevel& level);

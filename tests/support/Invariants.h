// The game's invariants, shared by the soak test and the level-reader fuzz target: what play never
// changes on a level (its goals, walls and crate count), the counters, where the keeper may stand,
// and that the completed-levels record never loses a level. Header only: the fuzz build links no
// test library.
#pragma once
#include "base/Settings.h"
#include "core/Level.h"
#include "core/Record.h"
#include "haulix/Haulix.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace invariants {

const unsigned char KIND_GOAL = 1, KIND_WALL = 2;

// What a cell is made of that play never changes.
inline unsigned char KindOf(unsigned char code)
{
    return (code == CELL_GOAL || code == CELL_CRATE_ON_GOAL ? KIND_GOAL : 0) |
           (CHaulix::IsWall(code) ? KIND_WALL : 0);
}

// What a level is made of, from the rows the reader kept: none of it changes in play.
struct LevelFacts {
    int m_nCrates = 0;
    int m_nWidth = 0;  // the level's rectangle; every cell outside it stays CELL_OUTSIDE
    int m_nHeight = 0;
    std::vector<unsigned char> m_Kinds = std::vector<unsigned char>(BOARD_SIZE * BOARD_SIZE, 0);
    bool m_bHasStart = false;
};

inline LevelFacts FactsOf(const CLevel& level)
{
    LevelFacts facts;
    for (size_t y = 0; y < level.m_Rows.size() && y < static_cast<size_t>(BOARD_SIZE); ++y)
        for (size_t x = 0; level.m_Rows[y][x] && x < static_cast<size_t>(BOARD_SIZE); ++x) {
            const unsigned char c = static_cast<unsigned char>(level.m_Rows[y][x]);
            facts.m_nCrates += CHaulix::IsCrate(c);
            facts.m_Kinds[x * BOARD_SIZE + y] = KindOf(c);
            facts.m_nWidth = std::max(facts.m_nWidth, static_cast<int>(x) + 1);
        }
    facts.m_nHeight = static_cast<int>(std::min(level.m_Rows.size(), size_t(BOARD_SIZE)));
    facts.m_bHasStart = level.m_nStartX != -1 || level.m_nStartY != -1;
    return facts;
}

// The same facts from the board as a level starts: what play must keep, whatever bytes the level
// held.
inline LevelFacts FactsOfBoard(const CHaulix& game)
{
    LevelFacts facts;
    facts.m_nWidth = game.Session().Width();
    facts.m_nHeight = game.Session().Height();
    for (int x = 0; x < facts.m_nWidth; ++x)
        for (int y = 0; y < facts.m_nHeight; ++y) {
            const unsigned char c = game.Session().Cell(x, y);
            facts.m_nCrates += CHaulix::IsCrate(c);
            facts.m_Kinds[x * BOARD_SIZE + y] = KindOf(c);
        }
    facts.m_bHasStart = game.Session().PlayerX() != -1 || game.Session().PlayerY() != -1;
    return facts;
}

// The broken invariants of play that need no look at the board, or "" when all hold: pushes
// between 0 and moves, one undo record per move, the keeper on floor or goal (or at -1, -1 in a
// level without a start).
inline std::string BrokenCounters(const CHaulix& game, const LevelFacts& facts)
{
    std::ostringstream out;
    if (game.Session().Pushes() < 0 || game.Session().Pushes() > game.Session().Moves())
        out << "pushes " << game.Session().Pushes() << " against moves " << game.Session().Moves() << "; ";
    if (static_cast<size_t>(game.Session().Moves()) != game.Session().Records().size())
        out << "moves " << game.Session().Moves() << " but " << game.Session().Records().size() << " undo records; ";
    const int px = game.Session().PlayerX(), py = game.Session().PlayerY();
    if (!facts.m_bHasStart) {
        if (px != -1 || py != -1)
            out << "a level without start has the keeper at " << px << "," << py << "; ";
    } else if (px < 0 || py < 0 || px >= BOARD_SIZE || py >= BOARD_SIZE ||
               !CHaulix::IsWalkable(game.Session().Cell(px, py))) {
        out << "the keeper stands at " << px << "," << py << " off floor and goal; ";
    }
    return out.str();
}

// The broken invariants of the board, or "": no goal or wall cell changed, the level's crate count,
// nothing outside the level's rectangle. The rectangle is scanned cell by cell and the rest of
// each column compared whole, so that a level of a few rows costs a few rows.
inline std::string BrokenBoard(const CHaulix& game, const LevelFacts& facts)
{
    static const std::vector<unsigned char> outside(BOARD_SIZE, CELL_OUTSIDE);
    std::ostringstream out;
    int crates = 0, changed = 0, strayed = 0;
    for (int x = 0; x < BOARD_SIZE; ++x) {
        const int inside = x < facts.m_nWidth ? facts.m_nHeight : 0;
        for (int y = 0; y < inside; ++y) {
            const unsigned char c = game.Session().Cell(x, y);
            crates += CHaulix::IsCrate(c);
            changed += KindOf(c) != facts.m_Kinds[x * BOARD_SIZE + y];
        }
        strayed += memcmp(game.Session().Board()[x] + inside, outside.data(), BOARD_SIZE - inside) != 0;
    }
    if (changed)
        out << changed << " cells changed their goal or wall; ";
    if (strayed)
        out << strayed << " columns changed outside the level; ";
    if (crates != facts.m_nCrates)
        out << crates << " crates instead of " << facts.m_nCrates << "; ";
    return out.str();
}

// Every invariant of play on the current level.
inline std::string BrokenPlay(const CHaulix& game, const LevelFacts& facts)
{
    return BrokenCounters(game, facts) + BrokenBoard(game, facts);
}

// The broken invariants of the record in the settings, or "": it parses, names only levels of a
// list of levels levels with counts of 0 or more, and holds every level of recorded, which it then
// replaces with the levels it holds now.
inline std::string BrokenRecord(int levels, std::set<int>* recorded)
{
    const char* record = g_Settings.GetString("Haulix1.00-LevelsCompleted");
    if (!record)
        return "the record is gone; ";
    std::ostringstream out;
    std::set<int> now;
    for (const RecordPair& pair : ParseRecord(record)) {
        now.insert(pair.m_nLevel);
        if (pair.m_nLevel < 0 || pair.m_nLevel >= levels || pair.m_nMoves < 0)
            out << "the record holds " << pair.m_nLevel << "." << pair.m_nMoves << "; ";
    }
    for (int level : *recorded)
        if (!now.count(level))
            out << "the record lost level " << level << "; ";
    *recorded = now;
    return out.str();
}

}  // namespace invariants

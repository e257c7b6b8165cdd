// A level's identity: what its normal form ignores (file, title, format, indentation, trailing
// spaces, walls no move touches) and what it keeps (every crate, goal, inner wall and the start).
#include "core/CommonLevels.h"
#include "core/Level.h"
#include "store/LevelKey.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The levels of text in the game's format when it reads as such, else in the common one.
std::unique_ptr<CLevelList> ReadText(std::string text)
{
    // Text that does not pass as the game's format goes to the common reader, which needs no
    // stream.
    if (!IsGameLevelFormat(text))
        return std::unique_ptr<CLevelList>(ReadCommonLevels(text, nullptr, nullptr));
    // fmemopen lets the stream reader read the string in memory; text is taken by value, so the
    // buffer is a writable copy that lives until the function returns.
    FILE* stream = fmemopen(&text[0], text.size(), "r");
    std::unique_ptr<CLevelList> list(ReadLevelStream(stream, nullptr));
    // The stream points into text's buffer, so it is closed before text goes out of scope.
    fclose(stream);
    return list;
}

// The identity of the level at index of text.
CLevelId Identify(const std::string& text, size_t index = 0)
{
    std::unique_ptr<CLevelList> list = ReadText(text);
    EXPECT_TRUE(list && index < list->m_Levels.size()) << text;
    // EXPECT_TRUE only records the failure, so this return keeps a bad index from reading past
    // m_Levels; an empty identity then fails the caller's own comparisons.
    if (!list || index >= list->m_Levels.size())
        return CLevelId();
    return IdentifyLevel(*list->m_Levels[index]);
}

// The reference level in the game's format is a numbered title line, then rows indented by two
// spaces, then "~"; the cases below are variations of it.
const char* const ROOM = "1 Room\n"
                         "  #####\n"
                         "  #.@ #\n"
                         "  #$  ###\n"
                         "  #  *  #\n"
                         "  #######\n"
                         "~\n";

}  // namespace

TEST(LevelKey, NormalFormIsTheRoomInCommonLetters)
{
    // The two spaces of indentation and the title line are gone from the normal form.
    EXPECT_EQ(NormalBoard(*ReadText(ROOM)->m_Levels[0]), "#####\n"
                                                         "#.@ #\n"
                                                         "#$  ###\n"
                                                         "#  *  #\n"
                                                         "#######");
    // The keeper on a goal is "+": the goal under it is part of the board.
    EXPECT_EQ(NormalBoard(*ReadText("1\n####\n#+$#\n####\n~\n")->m_Levels[0]), "####\n#+$#\n####");
}

TEST(LevelKey, KeyIsFnv1aOfTheNormalForm)
{
    // The published FNV-1a 64 values of "" and "a".
    EXPECT_EQ(BoardKey(""), "cbf29ce484222325");
    EXPECT_EQ(BoardKey("a"), "af63dc4c8601ec8c");
    const CLevelId id = Identify(ROOM);
    // The key is computed from the normal board text alone, so equal boards give equal keys.
    EXPECT_EQ(id.m_Key, BoardKey(id.m_Board));
}

TEST(LevelKey, SameBoardSameKeyOtherBoardOtherKey)
{
    struct Case {
        const char* name;
        std::string other;
        size_t index;  // of the level in other
        bool same;
    };
    // same tells whether other must give ROOM's board and key exactly; index 1 picks ROOM after
    // the level put in front of it.
    const Case cases[] = {
        {"another title and number",
         "7 Some other name\n  #####\n  #.@ #\n  #$  ###\n"
         "  #  *  #\n  #######\n~\n",
         0, true},
        {"merged into a file after another level",
         "1 First\n####\n#@$.#\n####\n~\n" + std::string(ROOM), 1, true},
        {"trailing spaces and carriage returns",
         "1 Room\r\n  #####   \r\n  #.@ #\r\n"
         "  #$  ###\r\n  #  *  #  \r\n  #######\r\n~\n",
         0, true},
        {"no indentation", "1\n#####\n#.@ #\n#$  ###\n#  *  #\n#######\n~\n", 0, true},
        {"the common format, whose reader fills the outside with walls",
         "; Room\n\n  #####\n  #.@ #\n  #$  ###\n  #  *  #\n  #######\n", 0, true},
        {"a wall no move can touch",
         "1\n  #####   #\n  #.@ #\n  #$  ###\n  #  *  #\n  #######\n~\n", 0, true},
        {"an unknown byte in the outer wall",
         "1\n  ##X##\n  #.@ #\n  #$  ###\n  #  *  #\n"
         "  #######\n~\n",
         0, true},
        {"one crate moved", "1\n  #####\n  #.@ #\n  # $ ###\n  #  *  #\n  #######\n~\n", 0, false},
        {"a goal moved", "1\n  #####\n  # @.#\n  #$  ###\n  #  *  #\n  #######\n~\n", 0, false},
        {"the start moved", "1\n  #####\n  #. @#\n  #$  ###\n  #  *  #\n  #######\n~\n", 0, false},
        {"the keeper on the goal, the goal moved off its square",
         "1\n  #####\n  # + #\n  #$  ###\n  #  *  #\n  #######\n~\n", 0, false},
        {"an inner wall added", "1\n  #####\n  #.@ #\n  #$# ###\n  #  *  #\n  #######\n~\n", 0,
         false},
    };
    const CLevelId room = Identify(ROOM);
    for (const Case& c : cases) {
        const CLevelId other = Identify(c.other, c.index);
        // Board and key are checked separately, and the board is printed so that a failing case
        // shows what the normal form became.
        EXPECT_EQ(other.m_Board == room.m_Board, c.same) << c.name << "\n" << other.m_Board;
        EXPECT_EQ(other.m_Key == room.m_Key, c.same) << c.name;
    }
}

TEST(LevelKey, KeeperOnGoalReadsAlikeInBothFormats)
{
    // The same board once in the game's format and once in the common format, where the keeper
    // starts on a goal.
    const CLevelId game = Identify("1\n#####\n#+$ #\n# $.#\n#####\n~\n");
    const CLevelId common = Identify("#####\n#+$ #\n# $.#\n#####\n");
    // Same crates and as many goals, but the keeper's goal is on another square, so the key must
    // differ.
    const CLevelId off = Identify("1\n#####\n#@$.#\n# $.#\n#####\n~\n");
    EXPECT_EQ(game.m_Key, common.m_Key);
    EXPECT_NE(game.m_Key, off.m_Key);
}

TEST(LevelKey, LevelWithoutStartKeepsItsSquares)
{
    // With no keeper, the two boards differ only in where the crate stands.
    const CLevelId a = Identify("1\n#####\n# $.#\n#####\n~\n");
    const CLevelId b = Identify("1\n#####\n#$ .#\n#####\n~\n");
    // Without a start no square is reachable, yet no square is dropped from the normal form.
    EXPECT_EQ(a.m_Board, "#####\n# $.#\n#####");
    EXPECT_NE(a.m_Key, b.m_Key);
}

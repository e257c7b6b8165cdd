// Level sets in the game: the catalogue from the files named on the command line and the player's
// folder, opening a set, and a record per set that a left-out level does not shift.
#include "base/Settings.h"
#include "core/Level.h"
#include "haulix/Haulix.h"
#include "support/BoardFixture.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// A default set of one level, and a catalogue as OnCreate makes it.
void MakeCatalogue(TestGame& game, const std::vector<std::string>& files)
{
    game->AddLevelSets("default.txt", "default.desc", files);
}

std::string Value(const char* key)
{
    const char* value = g_Settings.GetString(key);
    return value ? value : "(missing)";
}

}  // namespace

TEST(LevelSetsInTheGame, NamedFilesOpenAndKeepTheirOwnRecord)
{
    ChildResult result = RunInChild([] {
        TempDir dir;
        setenv("HOME", dir.Path().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        WriteFile("default.txt", "1\n#@$.#\n~\n");
        WriteFile("mine.xsb", "Title: Mine\n\n"
                              "; Alpha\n#####\n#@$.#\n#####\n\n"
                              "; Broken\n#####\n# $.#\n#####\n\n"
                              "; Gamma\n######\n#@ $.#\n######\n");
        TestGame game(LevelFileText{"1\n#@$.#\n~\n"}, "1.5.");
        MakeCatalogue(game, {"missing.txt", "mine.xsb", "mine.xsb"});
        if (game->Levels().Manager()->m_Sets.size() != 2 || game->Levels().CurrentSet() != 1)
            return 1;
        const CLevelSetInfo& mine = game->Levels().Manager()->m_Sets[1];
        if (mine.m_Name != "Mine" || mine.m_nLevelCount != 2 ||
            mine.m_RecordKey != "Haulix1.00-Levels-mine.xsb")
            return 2;
        if (game->GetLevelCount() != 2 || game->GetLevel() != 0)
            return 3;
        // Said in the window too: the named file that gave nothing, then, once the set is
        // opened again, its left-out level.
        if (game->GetNote() != "No levels: missing.txt cannot be read (No such file or directory)")
            return 8;
        if (!game->OpenLevelSet(1) || game->GetNote() != "1 level of Mine left out: L lists them")
            return 9;
        game->StartLevel(1);  // "Gamma", the file's third board
        game->Move(1, 0);
        game->Move(1, 0);
        if (!game->IsLevelFinished())
            return 4;
        if (Value("Haulix1.00-Levels-mine.xsb") != "2.2." ||
            Value("Haulix1.00-LevelsCompleted") != "1.5.")
            return 5;
        // Back to the shipped set: its own record, untouched.
        if (!game->OpenLevelSet(0) || game->GetLevelCount() != 1 || game->GetBestMoves() != -1)
            return 6;
        if (!FileExists(dir.Path() + "/.local/share/haulix/levels"))
            return 7;
        return 0;
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    // The left-out level is reported each time its file is read to be opened.
    const std::string leftOut =
        "Warn: level 2 \"Broken\" of mine.xsb is left out: no keeper, or more than one\n";
    EXPECT_EQ(result.output,
              "No levels: missing.txt cannot be read (No such file or directory)\n" + leftOut +
                  leftOut);
}

TEST(LevelSetsInTheGame, TheFirstUnsolvedLevelOfASetStarts)
{
    ChildResult result = RunInChild([] {
        TempDir dir;
        setenv("HOME", dir.Path().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        WriteFile("two.txt", "1 One\n#@$.#\n~\n2 Two\n#@$.#\n~\n3 Three\n#@$.#\n~\n");
        g_Settings.SetString("Haulix1.00-Levels-two.txt", "0.1.");
        TestGame game(LevelFileText{"1\n#@$.#\n~\n"});
        MakeCatalogue(game, {"two.txt"});
        if (game->Levels().CurrentSet() != 1 || game->GetLevel() != 1)
            return 1;
        const CLevelList& list = *game->Levels().List();
        return list.m_Levels[0]->m_Title == "One" && list.m_Levels[1]->m_nOrdinal == 1 ? 0 : 2;
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
}

// The player's folder is listed at start, not read: its sets are named by their files until the
// chooser opens and reads each for its title and count, leaving out a file with no level. The set
// open from the command line keeps its place in the catalogue.
TEST(LevelSetsInTheGame, FolderSetsAreReadWhenTheChooserOpens)
{
    ChildResult result = RunInChild([] {
        TempDir dir;
        setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
        const std::string folder = dir.Path() + "/haulix/levels/";
        MakeDirs(folder);
        WriteFile(folder + "a-notes.txt", "nothing to play here\n");
        WriteFile(folder + "b-mine.xsb", "Title: Mine\n\n; One\n#####\n#@$.#\n#####\n\n"
                                         "; Broken\n#####\n# $.#\n#####\n\n"
                                         "; Two\n######\n#@ $.#\n######\n");
        WriteFile(folder + "c.txt", "1 Only\n#@$.#\n~\n");
        TestGame game(LevelFileText{"1\n#@$.#\n~\n"});
        MakeCatalogue(game, {folder + "c.txt"});
        const std::vector<CLevelSetInfo>& sets = game->Levels().Manager()->m_Sets;
        if (sets.size() != 4 || game->Levels().CurrentSet() != 3 || game->GetLevelCount() != 1)
            return 1;
        if (sets[1].m_Name != "a-notes.txt" || sets[1].m_nLevelCount != -1 ||
            sets[2].m_Name != "b-mine.xsb" || sets[2].m_nLevelCount != -1 ||
            sets[3].m_Name != "c.txt" || sets[3].m_nLevelCount != 1)
            return 2;

        // The folder's files are counted in the background; the chooser drops what holds no level.
        game->Levels().FinishCounting();
        game->OpenChooser();
        if (!game->IsChooserOpen() || sets.size() != 3 || game->Levels().CurrentSet() != 2)
            return 3;
        if (sets[1].m_Name != "Mine" || sets[1].m_nLevelCount != 2 ||
            sets[1].m_RecordKey != "Haulix1.00-Levels-b-mine.xsb" || sets[2].m_Name != "c.txt")
            return 4;
        // The set open is still the one the game plays: its record key and its levels.
        if (std::string(game->Levels().GetRecordKey()) != "Haulix1.00-Levels-c.txt" ||
            !game->OpenLevelSet(1) || game->GetLevelCount() != 2)
            return 5;
        return 0;
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    // Counting is quiet; opening "Mine" reports its left-out level.
    EXPECT_EQ(result.output.find("No levels"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("level 2 \"Broken\" of"), std::string::npos) << result.output;
}

// The shipped level file: every level reads cleanly and is solved by its recorded solution, played
// through Move, with exactly the recorded move and push counts.
//
// The solutions file beside the level file has one line per level, in file order:
//   <index from 0> <moves> <pushes> <l u r d a move, L U R D a push>
// Lines starting with "#" are comments.
#include "support/BoardFixture.h"
#include "haulix/Haulix.h"
#include "core/GameSession.h"
#include "core/Level.h"
#include "core/Lurd.h"
#include "support/TestSupport.h"

#include <cctype>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string LEVEL_FILE = std::string(HAULIX_SOURCE_DIR) + "/data/haulix/levels/default.txt";
const std::string SOLUTION_FILE =
    std::string(HAULIX_SOURCE_DIR) + "/data/haulix/levels/default.lurd";

struct Solution {
    int index;
    int moves;
    int pushes;
    std::string lurd;
};

// Counts everything the reader reports, so that any dropped level or unknown byte fails the test.
class Complaints : public CLevelReadObserver {
public:
    void OnUnknownChar(int line, int column, int value) override
    {
        m_Lines.push_back("line " + std::to_string(line) + " column " + std::to_string(column) +
                          ": unknown byte " + std::to_string(value));
    }
    void OnLevelDropped(int ordinal, int firstLine, const CLevel&, ELevelDrop reason, int crates,
                        int goals) override
    {
        m_Lines.push_back("level block " + std::to_string(ordinal) + " at line " +
                          std::to_string(firstLine) + " dropped, reason " + std::to_string(reason) +
                          ", crates " + std::to_string(crates) + ", goals " +
                          std::to_string(goals));
    }
    std::vector<std::string> m_Lines;
};

bool ReadSolutions(const std::string& path, std::vector<Solution>* solutions, std::string* error)
{
    if (!FileExists(path)) {
        *error = "missing " + path;
        return false;
    }
    std::istringstream in(ReadFile(path));
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Solution s;
        if (!(fields >> s.index >> s.moves >> s.pushes >> s.lurd)) {
            *error =
                "line " + std::to_string(lineNumber) + " is not <index> <moves> <pushes> <LURD>";
            return false;
        }
        solutions->push_back(s);
    }
    return true;
}

}  // namespace

TEST(ShippedLevels, EveryLevelIsSolvedByItsRecordedSolution)
{
    Complaints complaints;
    std::unique_ptr<CLevelList> list(ReadLevelFile(LEVEL_FILE.c_str(), &complaints));
    ASSERT_NE(list, nullptr) << "missing " << LEVEL_FILE;
    const size_t levelCount = list->m_Levels.size();
    EXPECT_EQ(complaints.m_Lines, std::vector<std::string>());
    EXPECT_GE(levelCount, 10u);

    std::vector<Solution> solutions;
    std::string error;
    ASSERT_TRUE(ReadSolutions(SOLUTION_FILE, &solutions, &error)) << error;
    ASSERT_EQ(solutions.size(), levelCount) << "one solution per level";

    CGameSession session;
    for (size_t i = 0; i < solutions.size(); ++i) {
        const Solution& s = solutions[i];
        SCOPED_TRACE("level index " + std::to_string(i));
        ASSERT_EQ(s.index, static_cast<int>(i)) << "solutions in file order, from 0";
        session.Start(*list->m_Levels[i]);
        const ReplayReport replay = session.Play(s.lurd);
        EXPECT_EQ(replay.m_nFailedStep, 0)
            << "letter '" << replay.m_nFailedLetter << "' "
            << (replay.m_bWrongCase ? "pushed where its case says it walks, or back" : "was refused");
        EXPECT_TRUE(replay.m_bSolved) << "not solved at the end";
        EXPECT_EQ(replay.m_nSolvedAtMove, s.moves) << "solved before the last letter";
        EXPECT_EQ(replay.m_nMoves, s.moves);
        EXPECT_EQ(replay.m_nPushes, s.pushes);
        EXPECT_EQ(static_cast<int>(s.lurd.size()), s.moves);
    }
}

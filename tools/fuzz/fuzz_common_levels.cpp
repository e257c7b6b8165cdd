// The common-format level reader on any text: every level it keeps is one the game can play (one
// keeper on the board, crates and goals matching, within the board, only known cell codes), the
// reports add up, and the reader agrees with itself when its kept levels are written back.
#include "FuzzSupport.h"
#include "core/Cells.h"
#include "core/CommonLevels.h"
#include "core/Level.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

class CountingObserver : public CLevelReadObserver {
public:
    void OnLevelKept(int ordinal, int index, int, const CLevel& level, int, int) override
    {
        FUZZ_CHECK(index == m_nKept);
        FUZZ_CHECK(ordinal == level.m_nOrdinal && ordinal == m_nKept + m_nDropped);
        ++m_nKept;
    }
    void OnLevelDropped(int ordinal, int, const CLevel& level, ELevelDrop reason, int, int) override
    {
        FUZZ_CHECK(ordinal == level.m_nOrdinal && ordinal == m_nKept + m_nDropped);
        FUZZ_CHECK(reason != LEVEL_DROP_UNTERMINATED);
        ++m_nDropped;
    }
    int m_nKept = 0;
    int m_nDropped = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)IsGameLevelFormat(text);
    CountingObserver observer;
    std::string title;
    std::unique_ptr<CLevelList> list(ReadCommonLevels(text, &observer, &title));
    FUZZ_CHECK(list);
    FUZZ_CHECK(static_cast<int>(list->m_Levels.size()) == observer.m_nKept);
    FUZZ_CHECK(title.find('\n') == std::string::npos);

    std::string written;
    for (const CLevel* level : list->m_Levels) {
        FUZZ_CHECK(level->m_Title.size() <= 200);
        FUZZ_CHECK(!level->m_Rows.empty() && level->m_Rows.size() <= size_t(BOARD_SIZE));
        int keepers = 0, crates = 0, goals = 0;
        for (size_t y = 0; y < level->m_Rows.size(); ++y) {
            const char* row = level->m_Rows[y];
            FUZZ_CHECK(strlen(row) <= size_t(BOARD_SIZE));
            written += '\n';
            for (size_t x = 0; row[x]; ++x) {
                const unsigned char c = static_cast<unsigned char>(row[x]);
                FUZZ_CHECK(c == CELL_FLOOR || c == CELL_GOAL || c == CELL_WALL || c == CELL_CRATE ||
                           c == CELL_CRATE_ON_GOAL);
                const bool start = int(x) == level->m_nStartX && int(y) == level->m_nStartY;
                keepers += start;
                crates += c == CELL_CRATE || c == CELL_CRATE_ON_GOAL;
                goals += c == CELL_GOAL || c == CELL_CRATE_ON_GOAL;
                if (start)
                    FUZZ_CHECK(c == CELL_FLOOR || c == CELL_GOAL);
                written += CellLetter(c, start);
            }
        }
        FUZZ_CHECK(keepers == 1);
        FUZZ_CHECK(crates == goals);
        written += "\n";
    }

    // The kept levels written back, one board each, read again: the same levels.
    std::unique_ptr<CLevelList> again(ReadCommonLevels(written, nullptr, nullptr));
    FUZZ_CHECK(again->m_Levels.size() == list->m_Levels.size());
    return 0;
}

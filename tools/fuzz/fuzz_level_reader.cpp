// The level reader on any bytes, and the game on one level it keeps: what the reader hands over
// fits the board, and play on it keeps the game's invariants (tests/support/Invariants.h, shared
// with the soak test: pushes never exceed moves, goals, walls and crates stay, the keeper stays on
// floor or goal), and undoing every move gives back the start.
#include "FuzzSupport.h"
#include "haulix/Haulix.h"
#include "core/Level.h"
#include "base/Settings.h"
#include "support/Invariants.h"

#include <cstring>
#include <vector>

namespace {

// Checks every report of the reader against the level it describes.
class CheckingObserver : public CLevelReadObserver {
public:
    void OnUnknownChar(int line, int column, int value) override
    {
        FUZZ_CHECK(line >= 1 && column >= 1);
        FUZZ_CHECK(value >= 0 && value <= 255);
    }
    void OnLevelKept(int ordinal, int index, int firstLine, const CLevel& level, int crates,
                     int goals) override
    {
        FUZZ_CHECK(ordinal == m_nOrdinals++);
        FUZZ_CHECK(index == m_nKept++);
        FUZZ_CHECK(firstLine >= 1);
        FUZZ_CHECK(crates == goals);
        FUZZ_CHECK(level.m_Rows.size() <= static_cast<size_t>(BOARD_SIZE));
        for (const char* row : level.m_Rows)
            FUZZ_CHECK(row && strlen(row) <= static_cast<size_t>(BOARD_SIZE));
        const bool noStart = level.m_nStartX == -1 && level.m_nStartY == -1;
        if (!noStart) {
            FUZZ_CHECK(level.m_nStartY >= 0 &&
                       level.m_nStartY < static_cast<int>(level.m_Rows.size()));
            const char* row = level.m_Rows[level.m_nStartY];
            FUZZ_CHECK(level.m_nStartX >= 0 && level.m_nStartX < static_cast<int>(strlen(row)));
            // Floor, or a goal under a keeper written "+".
            FUZZ_CHECK(row[level.m_nStartX] == CELL_FLOOR || row[level.m_nStartX] == CELL_GOAL);
        }
    }
    void OnFileRefused(const char* path, const char* why) override
    {
        FUZZ_CHECK(!path && why && *why);
        m_bRefused = true;
    }
    void OnLevelDropped(int ordinal, int firstLine, const CLevel& level, ELevelDrop reason,
                        int crates, int goals) override
    {
        FUZZ_CHECK(ordinal == m_nOrdinals++);
        FUZZ_CHECK(firstLine >= 1);
        bool tooLarge = level.m_Rows.size() > static_cast<size_t>(BOARD_SIZE);
        for (const char* row : level.m_Rows)
            tooLarge = tooLarge || strlen(row) > static_cast<size_t>(BOARD_SIZE);
        if (reason == LEVEL_DROP_TOO_LARGE)
            FUZZ_CHECK(tooLarge);
        if (reason == LEVEL_DROP_CRATES_GOALS)
            FUZZ_CHECK(crates != goals && !tooLarge);
    }

    int m_nOrdinals = 0;
    int m_nKept = 0;
    bool m_bRefused = false;
};

// Stops the run with the broken invariants named.
void Check(const std::string& broken)
{
    if (!broken.empty())
        fprintf(stderr, "%s\n", broken.c_str());
    FUZZ_CHECK(broken.empty());
}

// One level of each input is played by its own bytes, read backwards as moves. Which one, the
// first and last bytes choose: any kept level can be played, and an input pays for starting one
// level only (starting a level, with its dead squares worked out, costs more than reading it).
const int MAX_MOVES = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CHaulix* game = [] {
        CHaulix* g = new CHaulix;
        g->SetRect(0, 0, 800, 600);
        return g;
    }();

    // Each input starts from an empty record, so that a finding replays alone.
    g_Settings.SetString("Haulix1.00-LevelsCompleted", "");

    // fmemopen refuses a buffer of no bytes; an empty file is then an empty stream of one.
    std::vector<char> bytes(data, data + size);
    FILE* stream = size ? fmemopen(bytes.data(), size, "r") : fmemopen(nullptr, 1, "w+");
    FUZZ_CHECK(stream);
    CheckingObserver observer;
    CLevelList* list = ReadLevelStream(stream, &observer);
    fclose(stream);
    FUZZ_CHECK(!list == observer.m_bRefused);
    if (!list)
        return 0;
    FUZZ_CHECK(static_cast<int>(list->m_Levels.size()) == observer.m_nKept);

    const int levels = static_cast<int>(list->m_Levels.size());
    game->AdoptLevelList(list);  // deletes an empty list
    if (levels > 0) {
        const int n = static_cast<int>((data[0] | data[size - 1] << 8) % levels);
        game->StartLevel(n);
        FUZZ_CHECK(game->Session().Width() >= 0 && game->Session().Width() <= BOARD_SIZE);
        FUZZ_CHECK(game->Session().Height() >= 0 && game->Session().Height() <= BOARD_SIZE);
        const invariants::LevelFacts facts = invariants::FactsOfBoard(*game);
        unsigned char board[BOARD_SIZE][BOARD_SIZE];
        memcpy(board, game->Session().Board(), sizeof(board));
        const int startX = game->Session().PlayerX();
        const int startY = game->Session().PlayerY();
        Check(invariants::BrokenCounters(*game, facts));

        static const int steps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        for (int i = 0; i < MAX_MOVES && static_cast<size_t>(i) < size; ++i) {
            const uint8_t b = data[size - 1 - i];
            if (b % 8 == 7)
                game->Undo();
            else
                game->Move(steps[b % 4][0], steps[b % 4][1]);
            // A move touches three cells at most: the whole board is looked at once at the end.
            Check(invariants::BrokenCounters(*game, facts));
        }
        Check(invariants::BrokenBoard(*game, facts));
        while (!game->Session().Records().empty())
            game->Undo();
        FUZZ_CHECK(game->Session().Moves() == 0 && game->Session().Pushes() == 0);
        FUZZ_CHECK(game->Session().PlayerX() == startX && game->Session().PlayerY() == startY);
        FUZZ_CHECK(memcmp(board, game->Session().Board(), sizeof(board)) == 0);
    }
    game->AdoptLevelList(nullptr);
    return 0;
}

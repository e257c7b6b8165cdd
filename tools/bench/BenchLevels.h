// haulix-bench: the levels that the help's and the hint's benchmarks play, and a game on the
// largest of them.
#pragma once
#include "haulix/Haulix.h"
#include "core/Level.h"

#include <cstdio>
#include <string>

// The shipped level file's text.
inline std::string ShippedLevelsText()
{
    const std::string path = std::string(HAULIX_SOURCE_DIR) + "/data/haulix/levels/default.txt";
    std::string text;
    if (FILE* file = fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        fclose(file);
    }
    return text;
}

inline CLevelList* ReadLevelText(std::string text)
{
    FILE* stream = fmemopen(&text[0], text.size(), "r");
    if (!stream)
        return nullptr;
    CLevelList* list = ReadLevelStream(stream, nullptr);
    fclose(stream);
    return list;
}

// A game on the level with the most cells of the text; Destroy before it goes.
struct LargestLevelGame {
    explicit LargestLevelGame(const std::string& text)
    {
        game.AdoptLevelList(ReadLevelText(text));
        int best = -1, cells = -1;
        for (int i = 0; i < game.GetLevelCount(); i++) {
            int width = 0, height = 0;
            BoardCells board;
            LayLevel(board, *game.Levels().List()->m_Levels[i], &width, &height);
            if (width * height > cells) {
                cells = width * height;
                best = i;
            }
        }
        if (best >= 0)
            game.StartLevel(best);
    }
    ~LargestLevelGame() { game.Destroy(); }
    CHaulix game;
};

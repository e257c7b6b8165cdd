// haulix-screenshot: draws one frame of the real game with SDL's dummy video driver and saves it,
// for looking at the pictures as a player sees them without a display.
//
// Run from the repository root (the game finds data/ relative to the working directory):
//   haulix-screenshot [options] OUT.png|OUT.bmp
//     --levels FILE      level file to load instead of data/haulix/levels/default.txt
//     --synthetic W H    a generated level of W by H cells (walls, rooms, crates and goals)
//     --level N          start level N (from 1)
//     --moves KEYS       moves to make: u d l r
//     --seconds S        frame time to run after the moves (the pushing pose lasts 0.25 s)
//     --pointer X Y      the pointer over the game at (X, Y), as after a mouse move
//     --walk             hold the left button for one frame, so that a walk starts
//     --no-shadows       draw without shadows
//     --about            show the about screen
//     --record TEXT      the shipped set's record of solved levels, e.g. "0.12.1.30."
//     --chooser          open the level chooser (key L)
//     --size W H         a window of W by H pixels (800 by 600 unless given), as after a resize
//     --zoom STEPS       zoom by STEPS of the theme's sizes (negative: out), as keys + and - do
//     --editor           the level editor on the level in play (key E)
//     --editor-dead      in it, the dead squares shown (key D)
//     --editor-solve     in it, the level solved (key V), the solve run to its end
//     --editor-save      in it, the save dialog (key S)
// The settings file is neither read nor written.
#include "toolkit/Desktop.h"
#include "haulix/Haulix.h"
#include "haulix/LevelEditorScreen.h"
#include "core/Lurd.h"
#include "core/Level.h"
#include "base/Settings.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t Crc(const uint8_t* data, size_t length, uint32_t crc = 0)
{
    static uint32_t table[256];
    if (!table[1])
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    crc = ~crc;
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    Put32(out, static_cast<uint32_t>(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    Put32(out, Crc(typed.data(), typed.size()));
}

// An RGB PNG with uncompressed deflate blocks: large, but needs no library.
bool SavePng(SDL_Surface* surface, const char* path)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < surface->h; ++y) {
        raw.push_back(0);
        const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            Uint32 pixel = 0;
            memcpy(&pixel, row + x * surface->format->BytesPerPixel,
                   surface->format->BytesPerPixel);
            Uint8 r, g, b;
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            raw.push_back(r);
            raw.push_back(g);
            raw.push_back(b);
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t length = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + length >= raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(length));
        z.push_back(static_cast<uint8_t>(length >> 8));
        z.push_back(static_cast<uint8_t>(~length));
        z.push_back(static_cast<uint8_t>(~length >> 8));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + length);
        if (length == 0)
            break;
    }
    Put32(z, (b << 16) | a);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(surface->w));
    Put32(header, static_cast<uint32_t>(surface->h));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    FILE* file = fopen(path, "wb");
    if (!file)
        return false;
    bool ok = fwrite(out.data(), 1, out.size(), file) == out.size();
    return fclose(file) == 0 && ok;
}

// A level of w by h cells: an outer wall, a grid of rooms with doorways, and crates and goals in
// equal number. Deterministic for a given size.
std::string SyntheticLevel(int w, int h)
{
    std::vector<std::string> rows(h, std::string(w, ' '));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            bool wallLine = (x % 7 == 0 && y % 5 != 2) || (y % 5 == 0 && x % 7 != 3 && x % 7 != 4);
            if (border || wallLine)
                rows[y][x] = '#';
        }
    // Single pillars, L-shaped bits and a 2 by 2 block in the rooms so that every wall piece shows.
    unsigned seed = static_cast<unsigned>(w * 131 + h);
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    int crates = 0;
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            if (rows[y][x] != ' ')
                continue;
            unsigned r = next() % 23;
            if (r == 0)
                rows[y][x] = '#';
            else if (r == 1 && crates < 40)
                rows[y][x] = '$', ++crates;
        }
    int goals = 0;
    for (int y = h - 2; y > 0 && goals < crates; --y)
        for (int x = w - 2; x > 0 && goals < crates; --x)
            if (rows[y][x] == ' ' && next() % 5 == 0)
                rows[y][x] = (next() % 3 == 0) ? '*' : '.', goals += rows[y][x] == '.';
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x)
            if (rows[y][x] == ' ') {
                rows[y][x] = '@';
                y = h;
                break;
            }
    std::string text = "1 Synthetic\n";
    for (const std::string& row : rows)
        text += row + "\n";
    return text + "~\n";
}

int Fail(const char* message)
{
    fprintf(stderr, "haulix-screenshot: %s\n", message);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* out = nullptr;
    std::string levels;
    int synthW = 0, synthH = 0, level = 0, pointerX = -1, pointerY = -1;
    std::string moves;
    float seconds = 0;
    bool shadows = true, about = false, walk = false, chooser = false;
    bool editor = false, editorDead = false, editorSolve = false, editorSave = false;
    int width = 0, height = 0, zoom = 0;
    std::string record;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--levels")
            levels = value();
        else if (a == "--synthetic") {
            synthW = atoi(value());
            synthH = atoi(value());
        } else if (a == "--level")
            level = atoi(value()) - 1;
        else if (a == "--moves")
            moves = value();
        else if (a == "--seconds")
            seconds = static_cast<float>(atof(value()));
        else if (a == "--pointer") {
            pointerX = atoi(value());
            pointerY = atoi(value());
        } else if (a == "--walk")
            walk = true;
        else if (a == "--no-shadows")
            shadows = false;
        else if (a == "--about")
            about = true;
        else if (a == "--record")
            record = value();
        else if (a == "--chooser")
            chooser = true;
        else if (a == "--size") {
            width = atoi(value());
            height = atoi(value());
        } else if (a == "--zoom")
            zoom = atoi(value());
        else if (a == "--editor")
            editor = true;
        else if (a == "--editor-dead")
            editorDead = true;
        else if (a == "--editor-solve")
            editorSolve = true;
        else if (a == "--editor-save")
            editorSave = true;
        else if (!a.empty() && a[0] != '-' && !out)
            out = argv[i];
        else
            return Fail("usage: haulix-screenshot [options] OUT.png|OUT.bmp (see the source)");
    }
    if (!out)
        return Fail("no output file given");
    if (synthW > 0) {
        if (synthW < 3 || synthH < 3 || synthW > 128 || synthH > 128)
            return Fail("--synthetic needs sizes from 3 to 128");
        levels = "/tmp/haulix-screenshot-level.txt";
        FILE* file = fopen(levels.c_str(), "w");
        if (!file)
            return Fail("cannot write the synthetic level");
        fputs(SyntheticLevel(synthW, synthH).c_str(), file);
        fclose(file);
    }

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The picture of a fresh game: no player's folder, so no progress store to resume from or
    // write the shot's moves into.
    setenv("HOME", "", 1);
    setenv("XDG_DATA_HOME", "", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return Fail(SDL_GetError());
    g_Settings.SetString("Haulix1.00-LevelsCompleted", record.c_str());
    g_pDesktop = new CmzDesktop;
    if (!g_pDesktop->OnCreate())
        return Fail("cannot open the display");
    CHaulix* game = new CHaulix;
    game->SetRect(0, 0, g_pDesktop->m_nWidth, g_pDesktop->m_nHeight);
    if (!game->OnCreate())
        return Fail("the game found no tile set (run from the repository root)");
    game->m_bFillsParent = true;
    g_pDesktop->AddChild(game);
    if (width > 0 && height > 0) {
        g_pDesktop->ResizeWindow(width, height);
        if (game->m_nWidth != width || game->m_nHeight != height)
            return Fail("the window did not take the size");
    }
    if (!levels.empty()) {
        if (!game->LoadLevels(levels.c_str()))
            return Fail("cannot read the level file");
    }
    if (level > 0 && level < game->GetLevelCount())
        game->StartLevel(level);
    game->View().SetShadows(shadows);
    if (zoom != 0)
        game->ZoomAtKeeper(zoom);
    for (char m : moves) {
        LurdStep step;
        if (ReadLurdLetter(m, &step))
            game->Move(step.m_nDX, step.m_nDY);
    }
    if (editor) {
        game->OpenEditor();
        game->OnUpdate(0);  // the editor comes over the game
        CLevelEditorScreen* screen = game->Editor();
        if (editorDead)
            screen->ToggleDeadSquares();
        if (editorSolve) {
            screen->Solve();
            while (screen->Solver().State() == EDITOR_SOLVE_THINKING)
                screen->OnUpdate(0);
        }
        if (editorSave) {
            screen->OpenSaveDialog();
            screen->OnUpdate(0);
        }
    }
    if (pointerX >= 0) {
        // The motion as the desktop gets it: the game learns that the pointer is inside and where.
        SDL_Event motion = {};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.type = SDL_MOUSEMOTION;
        motion.motion.x = static_cast<Uint16>(pointerX);
        motion.motion.y = static_cast<Uint16>(pointerY);
        g_pDesktop->OnEvent(&motion, 0);
        game->OnUpdate(0);
        if (walk) {
            g_pDesktop->m_nMouseButtons = 1;
            game->OnUpdate(0);
            g_pDesktop->m_nMouseButtons = 0;
        }
    }
    if (seconds > 0)
        game->OnUpdate(seconds);
    if (about)
        game->ShowAbout(true);
    if (chooser)
        game->OpenChooser();
    if (game->View().GetTileSet())
        printf("tile size %d, level %d of %d, %d by %d cells\n", game->View().GetTile(),
               game->GetLevel() + 1, game->GetLevelCount(), game->Session().Width(),
               game->Session().Height());

    g_pDesktop->Render();
    SDL_Surface* screen = g_pDesktop->GetScreen();
    const std::string path = out;
    bool saved = path.size() > 4 && path.compare(path.size() - 4, 4, ".bmp") == 0
                     ? SDL_SaveBMP(screen, out) == 0
                     : SavePng(screen, out);
    if (game->View().IsAboutShown())
        game->ShowAbout(false);
    g_pDesktop->DestroyTree();
    delete g_pDesktop;
    g_pDesktop = nullptr;
    SDL_Quit();
    if (!saved)
        return Fail("cannot write the picture");
    return 0;
}

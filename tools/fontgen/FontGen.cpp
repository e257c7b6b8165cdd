// haulix-fontgen: makes the toolkit's pictures, the two glyph sheets and the mouse cursor.
//
//   haulix-fontgen SMALL.pcf BOLD.pcf OUTDIR
//
// SMALL.pcf and BOLD.pcf are uncompressed X11 PCF fonts (regenerate.sh unpacks the packaged ones).
// Writes OUTDIR/font.bmp (8 by 8 cells), OUTDIR/font8x13bold.bmp (8 by 13 cells) and
// OUTDIR/cursor.bmp. A sheet holds 16 cells a row; the cell of byte n is number n in reading
// order and shows the font's glyph of the Latin-1 character n, white with a dark shadow one
// pixel right and down, on magenta (transparent). Printable ASCII is required of both fonts;
// Latin-1 161 to 255 is drawn where the font has it; the other cells (controls, 127 to 160) stay
// empty. The output depends only on the input bytes: same fonts, same files.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PcfFont.h"

namespace {

const int CELLS_PER_ROW = 16;
const int CELL_COUNT = 256;
const size_t MAX_FONT_FILE = 64u << 20;

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
const Rgb TRANSPARENT = {255, 0, 255};
const Rgb GLYPH = {255, 255, 255};
const Rgb SHADOW = {0, 0, 0};

struct Image {
    Image(int width, int height)
        : m_nWidth(width), m_nHeight(height),
          m_Pixels(static_cast<size_t>(width) * height, TRANSPARENT)
    {}
    void Set(int x, int y, Rgb colour) { m_Pixels[static_cast<size_t>(y) * m_nWidth + x] = colour; }
    Rgb Get(int x, int y) const { return m_Pixels[static_cast<size_t>(y) * m_nWidth + x]; }

    int m_nWidth;
    int m_nHeight;
    std::vector<Rgb> m_Pixels;
};

// Where a font's glyphs sit in a cell: the baseline row and the pen's column.
struct SheetLayout {
    int m_nCellWidth;
    int m_nCellHeight;
    int m_nBaseline;
    int m_nPenX;
};

// Printable ASCII must be in the font; the printable Latin-1 bytes are drawn where it has them.
bool IsAscii(int byte) { return byte >= 32 && byte <= 126; }
bool IsLatin1(int byte) { return byte >= 161 && byte <= 255; }

bool ReadFile(const char* path, std::vector<uint8_t>* bytes)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    bytes->clear();
    uint8_t buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (bytes->size() + got > MAX_FONT_FILE) {
            fclose(file);
            return false;
        }
        bytes->insert(bytes->end(), buffer, buffer + got);
    }
    bool ok = !ferror(file);
    fclose(file);
    return ok;
}

void PutLe(std::vector<uint8_t>* out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Uncompressed 24-bit Windows BMP, rows bottom-up and padded to four bytes.
bool WriteBmp(const std::string& path, const Image& image)
{
    uint32_t rowBytes = (static_cast<uint32_t>(image.m_nWidth) * 3 + 3) & ~3u;
    uint32_t dataSize = rowBytes * image.m_nHeight;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLe(&out, 14 + 40 + dataSize, 4);
    PutLe(&out, 0, 4);
    PutLe(&out, 14 + 40, 4);
    PutLe(&out, 40, 4);
    PutLe(&out, image.m_nWidth, 4);
    PutLe(&out, image.m_nHeight, 4);
    PutLe(&out, 1, 2);   // planes
    PutLe(&out, 24, 2);  // bits per pixel
    PutLe(&out, 0, 4);   // no compression
    PutLe(&out, dataSize, 4);
    PutLe(&out, 2835, 4);  // 72 dots per inch
    PutLe(&out, 2835, 4);
    PutLe(&out, 0, 4);
    PutLe(&out, 0, 4);
    for (int y = image.m_nHeight - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < image.m_nWidth; ++x) {
            Rgb c = image.Get(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        out.resize(start + rowBytes, 0);
    }

    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = fwrite(out.data(), 1, out.size(), file) == out.size();
    return fclose(file) == 0 && ok;
}

// Draws every printable byte's glyph into its cell. Ink outside the cell is an error: the layout
// was chosen for this font and a glyph that does not fit means the wrong font was given.
bool DrawSheet(const PcfFont& font, const SheetLayout& layout, Image* sheet, std::string* error)
{
    for (int byte = 0; byte < CELL_COUNT; ++byte) {
        if (!IsAscii(byte) && !IsLatin1(byte))
            continue;
        PcfGlyph glyph;
        if (!font.GetGlyph(static_cast<unsigned>(byte), &glyph)) {
            if (IsLatin1(byte))
                continue;
            *error = "the font has no glyph for byte " + std::to_string(byte);
            return false;
        }
        int cellX = byte % CELLS_PER_ROW * layout.m_nCellWidth;
        int cellY = byte / CELLS_PER_ROW * layout.m_nCellHeight;
        int left = layout.m_nPenX + glyph.m_nLeftBearing;
        int top = layout.m_nBaseline - glyph.m_nAscent;
        for (int y = 0; y < glyph.m_nHeight; ++y) {
            for (int x = 0; x < glyph.m_nWidth; ++x) {
                if (!glyph.IsInk(x, y))
                    continue;
                int cx = left + x, cy = top + y;
                if (cx < 0 || cy < 0 || cx >= layout.m_nCellWidth || cy >= layout.m_nCellHeight) {
                    *error = "the glyph of byte " + std::to_string(byte) + " does not fit its cell";
                    return false;
                }
                sheet->Set(cellX + cx, cellY + cy, GLYPH);
            }
        }
        // The shadow lies under the glyph's right and lower side; it is cut at the cell's edge
        // so that no cell paints into its neighbour.
        for (int cy = layout.m_nCellHeight - 1; cy >= 1; --cy) {
            for (int cx = layout.m_nCellWidth - 1; cx >= 1; --cx) {
                if (sheet->Get(cellX + cx - 1, cellY + cy - 1) == GLYPH &&
                    sheet->Get(cellX + cx, cellY + cy) == TRANSPARENT)
                    sheet->Set(cellX + cx, cellY + cy, SHADOW);
            }
        }
    }
    return true;
}

bool MakeSheet(const char* fontPath, const SheetLayout& layout, const std::string& outPath)
{
    std::vector<uint8_t> bytes;
    if (!ReadFile(fontPath, &bytes)) {
        fprintf(stderr, "haulix-fontgen: cannot read %s\n", fontPath);
        return false;
    }
    PcfFont font;
    std::string error;
    if (!font.Parse(bytes, &error)) {
        fprintf(stderr, "haulix-fontgen: %s: %s\n", fontPath, error.c_str());
        return false;
    }
    int rows = (CELL_COUNT + CELLS_PER_ROW - 1) / CELLS_PER_ROW;
    Image sheet(CELLS_PER_ROW * layout.m_nCellWidth, rows * layout.m_nCellHeight);
    if (!DrawSheet(font, layout, &sheet, &error)) {
        fprintf(stderr, "haulix-fontgen: %s: %s\n", fontPath, error.c_str());
        return false;
    }
    if (!WriteBmp(outPath, sheet)) {
        fprintf(stderr, "haulix-fontgen: cannot write %s\n", outPath.c_str());
        return false;
    }
    return true;
}

// The pointer arrow: '#' dark outline, '.' light fill, ' ' transparent. Its tip is the top-left
// pixel, which is the hot spot: the desktop draws the image's corner at the pointer position.
const char* const CURSOR_ROWS[] = {
    "#",         "##",        "#.#",        "#..#",        "#...#",        "#....#",   "#.....#",
    "#......#",  "#.......#", "#........#", "#.........#", "#......#####", "#...#..#", "#..##..#",
    "#.#  #..#", "##   #..#", "#     #..#", "      #..#",  "       ##",
};

bool MakeCursor(const std::string& outPath)
{
    const int rows = static_cast<int>(sizeof CURSOR_ROWS / sizeof CURSOR_ROWS[0]);
    int width = 0;
    for (int y = 0; y < rows; ++y)
        width = std::max(width, static_cast<int>(strlen(CURSOR_ROWS[y])));
    Image cursor(width, rows);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; CURSOR_ROWS[y][x]; ++x) {
            if (CURSOR_ROWS[y][x] == '#')
                cursor.Set(x, y, SHADOW);
            if (CURSOR_ROWS[y][x] == '.')
                cursor.Set(x, y, GLYPH);
        }
    }
    if (!WriteBmp(outPath, cursor)) {
        fprintf(stderr, "haulix-fontgen: cannot write %s\n", outPath.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: haulix-fontgen SMALL.pcf BOLD.pcf OUTDIR\n");
        return 2;
    }
    std::string outDir = argv[3];
    // Both fonts are drawn for these cells: the small one (clR7x8) has its baseline at row 7 and
    // leaves column 7 free for the shadow; the bold one (8x13B) has its baseline at row 11.
    const SheetLayout small = {8, 8, 7, 0};
    const SheetLayout bold = {8, 13, 11, 0};
    bool ok = MakeSheet(argv[1], small, outDir + "/font.bmp") &&
              MakeSheet(argv[2], bold, outDir + "/font8x13bold.bmp") &&
              MakeCursor(outDir + "/cursor.bmp");
    return ok ? 0 : 1;
}

// Reader for X11 Portable Compiled Format (PCF) bitmap fonts, uncompressed.
// The file is outside input: every offset, count and size is checked against the bytes read,
// so a damaged file gives a false result and an error text, never a read past the buffer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PcfGlyph {
    int m_nLeftBearing;          // pen x of the bitmap's first column
    int m_nAscent;               // rows above the baseline
    int m_nWidth;                // bitmap columns
    int m_nHeight;               // bitmap rows
    std::vector<uint8_t> m_Ink;  // m_nWidth * m_nHeight, row by row; 1 = ink

    bool IsInk(int x, int y) const { return m_Ink[y * m_nWidth + x] != 0; }
};

class PcfFont {
public:
    // Parses a whole file; false and a one-line reason in error when it is not a usable PCF font.
    bool Parse(const std::vector<uint8_t>& bytes, std::string* error);

    // Decodes the glyph of a code point; false when the font has none (or its bitmap is damaged).
    bool GetGlyph(unsigned codePoint, PcfGlyph* glyph) const;

    int GetAscent() const { return m_nAscent; }
    int GetDescent() const { return m_nDescent; }

private:
    struct Metrics {
        int m_nLeft, m_nRight, m_nAscent, m_nDescent;
    };

    std::vector<uint8_t> m_Bytes;
    std::vector<Metrics> m_Metrics;
    std::vector<uint32_t> m_BitmapOffsets;
    size_t m_nBitmapStart = 0;  // byte position of the glyph bitmaps in m_Bytes
    size_t m_nBitmapSize = 0;
    uint32_t m_nBitmapFormat = 0;
    int m_nMinByte2 = 0, m_nMaxByte2 = -1, m_nMinByte1 = 0, m_nMaxByte1 = -1;
    std::vector<uint16_t> m_Encoding;  // glyph index per code, 0xFFFF = none
    int m_nAscent = 0;
    int m_nDescent = 0;
};

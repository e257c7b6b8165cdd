// PCF layout: a table directory, then tables that each start with their own format word.
// The format word says the byte order of the table's numbers, and for bitmaps the bit order,
// the row padding and the scan unit. Only the tables needed to draw glyphs are read:
// accelerators (font ascent and descent), metrics, bitmaps and encodings.
#include "PcfFont.h"

namespace {

// FindTable compares a directory entry's type for equality with one of these bits, so each table
// is looked up by exactly one bit.
const uint32_t PCF_ACCELERATORS = 1u << 1;
const uint32_t PCF_METRICS = 1u << 2;
const uint32_t PCF_BITMAPS = 1u << 3;
const uint32_t PCF_BDF_ENCODINGS = 1u << 5;
const uint32_t PCF_BDF_ACCELERATORS = 1u << 8;

// The low byte of a format word holds the order and padding fields; the rest names the table's
// layout, which is compared against the default and compressed-metrics values.
const uint32_t PCF_FORMAT_MASK = 0xFFFFFF00u;
const uint32_t PCF_DEFAULT_FORMAT = 0x000u;
const uint32_t PCF_COMPRESSED_METRICS = 0x100u;
// In a bitmap format the two lowest bits give the row padding as a power of two bytes, and bits 4
// and 5 give the scan unit the same way.
const uint32_t PCF_BYTE_MSB_FIRST = 1u << 2;
const uint32_t PCF_BIT_MSB_FIRST = 1u << 3;

// These caps keep a damaged file from asking for huge vectors; the side limit also bounds the
// font's ascent and descent.
const int MAX_TABLES = 64;
const int MAX_GLYPH_SIDE = 256;

// Bounds-checked reader over a byte range; a read past the end sets m_bFailed and yields 0.
class Reader {
public:
    // The reader keeps a reference, so the byte vector must outlive it; Parse always hands it
    // m_Bytes, and table ranges arrive already cut to the file's length.
    Reader(const std::vector<uint8_t>& bytes, size_t start, size_t size)
        : m_Bytes(bytes), m_nPos(start), m_nEnd(start + size)
    {}

    void SetMsbFirst(bool msbFirst) { m_bMsbFirst = msbFirst; }
    bool Failed() const { return m_bFailed; }
    size_t Position() const { return m_nPos; }
    // After any failure Remaining is 0, so every later read fails too and yields 0; a caller can
    // read a run of fields and test Failed once.
    size_t Remaining() const { return m_bFailed ? 0 : m_nEnd - m_nPos; }

    uint32_t U32() { return static_cast<uint32_t>(Number(4)); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // The value goes through uint16_t so it is sign-extended: bytes FF FE read most significant
    // first give 0xFFFE, which becomes -2.
    int16_t I16() { return static_cast<int16_t>(static_cast<uint16_t>(Number(2))); }
    uint8_t U8() { return static_cast<uint8_t>(Number(1)); }
    void Skip(size_t count)
    {
        if (Remaining() < count) {
            m_bFailed = true;
            return;
        }
        m_nPos += count;
    }

private:
    // With bytes 01 02 03 04, least significant first takes them at 3, 2, 1, 0 and builds
    // 0x04030201; most significant first builds 0x01020304.
    uint32_t Number(size_t count)
    {
        if (Remaining() < count) {
            m_bFailed = true;
            return 0;
        }
        uint32_t value = 0;
        for (size_t i = 0; i < count; ++i) {
            size_t at = m_bMsbFirst ? i : count - 1 - i;
            value = (value << 8) | m_Bytes[m_nPos + at];
        }
        m_nPos += count;
        return value;
    }

    const std::vector<uint8_t>& m_Bytes;
    size_t m_nPos;
    size_t m_nEnd;
    bool m_bMsbFirst = false;
    bool m_bFailed = false;
};

struct Table {
    uint32_t m_nType;
    size_t m_nOffset;
    size_t m_nSize;
};

// With duplicate entries of one type, the first in directory order is used.
const Table* FindTable(const std::vector<Table>& tables, uint32_t type)
{
    for (const Table& t : tables)
        if (t.m_nType == type)
            return &t;
    return nullptr;
}

// Opens a table: reads its format word (always least significant byte first) and sets the
// byte order of the rest.
Reader OpenTable(const std::vector<uint8_t>& bytes, const Table& table, uint32_t* format)
{
    Reader reader(bytes, table.m_nOffset, table.m_nSize);
    *format = reader.U32();
    reader.SetMsbFirst((*format & PCF_BYTE_MSB_FIRST) != 0);
    return reader;
}

}  // namespace

bool PcfFont::Parse(const std::vector<uint8_t>& bytes, std::string* error)
{
    *this = PcfFont();
    m_Bytes = bytes;

    Reader header(m_Bytes, 0, m_Bytes.size());
    // The header reader was never switched, so the magic and the directory are read least
    // significant byte first.
    if (header.U32() != 0x70636601u) {
        *error = "not a PCF font (bad magic)";
        return false;
    }
    int32_t tableCount = header.I32();
    if (header.Failed() || tableCount < 0 || tableCount > MAX_TABLES) {
        *error = "bad table count";
        return false;
    }
    std::vector<Table> tables;
    for (int i = 0; i < tableCount; ++i) {
        uint32_t type = header.U32();
        header.U32();  // the directory's copy of the format; the table's own word counts
        uint32_t size = header.U32();
        uint32_t offset = header.U32();
        if (header.Failed()) {
            *error = "truncated table directory";
            return false;
        }
        // An offset equal to the file length is accepted and gives an empty table, whose first
        // read then fails.
        if (offset > m_Bytes.size()) {
            *error = "table outside the file";
            return false;
        }
        // The packaged fonts' last table claims padding past the end of the file: the claim is
        // cut to the bytes there are, and each read inside the table is checked anyway.
        size_t available = m_Bytes.size() - offset;
        tables.push_back(Table{type, offset, size < available ? size : available});
    }

    // The BDF accelerator table is used when both kinds are present.
    const Table* accel = FindTable(tables, PCF_BDF_ACCELERATORS);
    if (!accel)
        accel = FindTable(tables, PCF_ACCELERATORS);
    const Table* metrics = FindTable(tables, PCF_METRICS);
    const Table* bitmaps = FindTable(tables, PCF_BITMAPS);
    const Table* encodings = FindTable(tables, PCF_BDF_ENCODINGS);
    if (!accel || !metrics || !bitmaps || !encodings) {
        *error = "missing accelerator, metrics, bitmap or encoding table";
        return false;
    }

    uint32_t format;
    {
        Reader r = OpenTable(m_Bytes, *accel, &format);
        r.Skip(8);  // flag bytes and padding
        m_nAscent = r.I32();
        m_nDescent = r.I32();
        if (r.Failed() || m_nAscent < 0 || m_nDescent < 0 || m_nAscent > MAX_GLYPH_SIDE ||
            m_nDescent > MAX_GLYPH_SIDE) {
            *error = "bad accelerator table";
            return false;
        }
    }
    {
        Reader r = OpenTable(m_Bytes, *metrics, &format);
        // Any format other than these two layouts is refused, because the record size differs: 5
        // bytes compressed, 12 plain.
        bool compressed = (format & PCF_FORMAT_MASK) == PCF_COMPRESSED_METRICS;
        if (!compressed && (format & PCF_FORMAT_MASK) != PCF_DEFAULT_FORMAT) {
            *error = "unknown metrics format";
            return false;
        }
        int32_t count = compressed ? r.I16() : r.I32();
        size_t each = compressed ? 5 : 12;
        // Dividing the remaining bytes instead of multiplying count by the record size keeps a
        // large count from overflowing the check.
        if (r.Failed() || count < 0 || static_cast<size_t>(count) > r.Remaining() / each) {
            *error = "bad metrics count";
            return false;
        }
        m_Metrics.resize(count);
        for (Metrics& m : m_Metrics) {
            if (compressed) {
                // U8 is promoted to int before the bias is taken away, so 0x80 gives 0, 0x7E gives
                // -2 and 0x00 gives -128.
                m.m_nLeft = r.U8() - 0x80;
                m.m_nRight = r.U8() - 0x80;
                r.U8();  // advance width: the sheet has fixed cells
                m.m_nAscent = r.U8() - 0x80;
                m.m_nDescent = r.U8() - 0x80;
            } else {
                m.m_nLeft = r.I16();
                m.m_nRight = r.I16();
                r.I16();
                m.m_nAscent = r.I16();
                m.m_nDescent = r.I16();
                r.I16();  // attributes
            }
        }
    }
    {
        Reader r = OpenTable(m_Bytes, *bitmaps, &format);
        if ((format & PCF_FORMAT_MASK) != PCF_DEFAULT_FORMAT) {
            *error = "unknown bitmap format";
            return false;
        }
        // The format is kept because GetGlyph derives padding, scan unit and both orders from it.
        m_nBitmapFormat = format;
        int32_t count = r.I32();
        if (r.Failed() || count < 0 || static_cast<size_t>(count) != m_Metrics.size() ||
            static_cast<size_t>(count) > r.Remaining() / 4) {
            *error = "bitmap count does not match the metrics";
            return false;
        }
        m_BitmapOffsets.resize(count);
        for (uint32_t& offset : m_BitmapOffsets)
            offset = r.U32();
        // The table stores four total sizes, one per padding choice; the two padding bits pick the
        // one matching how these rows are laid out.
        uint32_t sizes[4];
        for (uint32_t& size : sizes)
            size = r.U32();
        m_nBitmapSize = sizes[format & 3];
        // This is an absolute position in the file; each glyph's offset is added to it, and the
        // size check keeps all bitmap data inside the table.
        m_nBitmapStart = r.Position();
        if (r.Failed() || m_nBitmapSize > r.Remaining()) {
            *error = "truncated bitmap table";
            return false;
        }
    }
    {
        Reader r = OpenTable(m_Bytes, *encodings, &format);
        if ((format & PCF_FORMAT_MASK) != PCF_DEFAULT_FORMAT) {
            *error = "unknown encoding format";
            return false;
        }
        // Codes form a grid of byte1 rows by byte2 columns; a single-byte font with byte2 0 to 255
        // and byte1 0 to 0 gives 256 entries, 512 bytes.
        m_nMinByte2 = r.I16();
        m_nMaxByte2 = r.I16();
        m_nMinByte1 = r.I16();
        m_nMaxByte1 = r.I16();
        r.I16();  // default character
        if (r.Failed() || m_nMinByte2 < 0 || m_nMinByte2 > m_nMaxByte2 || m_nMaxByte2 > 255 ||
            m_nMinByte1 < 0 || m_nMinByte1 > m_nMaxByte1 || m_nMaxByte1 > 255) {
            *error = "bad encoding ranges";
            return false;
        }
        size_t count = static_cast<size_t>(m_nMaxByte2 - m_nMinByte2 + 1) *
                       static_cast<size_t>(m_nMaxByte1 - m_nMinByte1 + 1);
        if (count > r.Remaining() / 2) {
            *error = "truncated encoding table";
            return false;
        }
        m_Encoding.resize(count);
        // Read as int16_t then cast, so an entry of -1 becomes 0xFFFF, the no-glyph mark GetGlyph
        // tests.
        for (uint16_t& index : m_Encoding)
            index = static_cast<uint16_t>(r.I16());
    }
    return true;
}

bool PcfFont::GetGlyph(unsigned codePoint, PcfGlyph* glyph) const
{
    // For code 65 in a font whose byte2 runs from 0 to 255 with a single byte1 row of 0, slot is 0
    // * 256 + 65 = 65.
    int byte1 = static_cast<int>(codePoint >> 8);
    int byte2 = static_cast<int>(codePoint & 0xFF);
    if (codePoint > 0xFFFF || byte1 < m_nMinByte1 || byte1 > m_nMaxByte1 || byte2 < m_nMinByte2 ||
        byte2 > m_nMaxByte2)
        return false;
    size_t slot = static_cast<size_t>(byte1 - m_nMinByte1) * (m_nMaxByte2 - m_nMinByte2 + 1) +
                  static_cast<size_t>(byte2 - m_nMinByte2);
    uint16_t index = m_Encoding[slot];
    // Parse made the offsets vector as long as the metrics, so an index below the metrics size
    // also indexes m_BitmapOffsets.
    if (index == 0xFFFF || index >= m_Metrics.size())
        return false;

    const Metrics& m = m_Metrics[index];
    int width = m.m_nRight - m.m_nLeft;
    int height = m.m_nAscent + m.m_nDescent;
    if (width < 0 || height < 0 || width > MAX_GLYPH_SIDE || height > MAX_GLYPH_SIDE)
        return false;

    // Rows are padded to the pad unit; with byte order differing from bit order the bytes are
    // swapped within each scan unit.
    size_t pad = size_t{1} << (m_nBitmapFormat & 3);
    size_t unit = size_t{1} << ((m_nBitmapFormat >> 4) & 3);
    // A scan unit wider than the row padding is refused, since the byte swap below works on whole
    // units inside each padded row.
    if (unit > pad)
        return false;
    bool bitMsbFirst = (m_nBitmapFormat & PCF_BIT_MSB_FIRST) != 0;
    // Bytes are swapped only when bit order and byte order differ and a unit holds more than one
    // byte.
    bool swap = bitMsbFirst != ((m_nBitmapFormat & PCF_BYTE_MSB_FIRST) != 0) && unit > 1;
    // Rows round up to whole pad units: width 7 with pad 4 gives (7 + 31) / 32 * 4 = 4 bytes;
    // width 9 with pad 1 gives 2.
    size_t rowBytes = (static_cast<size_t>(width) + 8 * pad - 1) / (8 * pad) * pad;
    size_t offset = m_BitmapOffsets[index];
    // The subtraction form cannot overflow, and the side caps keep rowBytes * height small.
    if (offset > m_nBitmapSize || rowBytes * height > m_nBitmapSize - offset)
        return false;

    glyph->m_nLeftBearing = m.m_nLeft;
    glyph->m_nAscent = m.m_nAscent;
    glyph->m_nWidth = width;
    glyph->m_nHeight = height;
    glyph->m_Ink.assign(static_cast<size_t>(width) * height, 0);
    const uint8_t* rows = m_Bytes.data() + m_nBitmapStart + offset;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            size_t b = static_cast<size_t>(x) / 8;
            if (swap)
                b = b / unit * unit + (unit - 1 - b % unit);
            // Column 0 tests 0x80 when bits run most significant first and 0x01 otherwise.
            uint8_t mask = bitMsbFirst ? static_cast<uint8_t>(0x80 >> (x % 8))
                                       : static_cast<uint8_t>(1 << (x % 8));
            glyph->m_Ink[y * width + x] = (rows[y * rowBytes + b] & mask) ? 1 : 0;
        }
    }
    return true;
}

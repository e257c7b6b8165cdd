// A small PNG writer: the filtered rows are deflated with the fixed Huffman codes, matching runs
// against the pixel to the left and the pixels above, which is where a drawn picture repeats.
#include "Png.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

uint8_t ToByte(float v)
{
    if (v <= 0)
        return 0;
    if (v >= 1)
        return 255;
    return uint8_t(v * 255.0f + 0.5f);
}

uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; i++) {
        crc ^= data[i];
        // Bitwise CRC-32 as PNG chunks require. The mask 0u - (crc & 1) is all ones when the low
        // bit is set and zero otherwise, so the reflected polynomial is XORed in only for odd
        // values, without a branch.
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The zlib trailer checksum over the uncompressed bytes. Reducing modulo 65521 at every step keeps
// a and b small, so neither can overflow 32 bits however long the data is.
uint32_t Adler32(const std::vector<uint8_t>& data)
{
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

// Packs bits into bytes starting at the least significant bit, which is deflate's order. Bits
// suits extra bits and block headers; Code suits Huffman codes, which deflate stores with their
// most significant bit first.
class BitWriter {
public:
    // value's low `count` bits, lowest first (the order of deflate's extra bits and headers).
    void Bits(uint32_t value, int count)
    {
        for (int i = 0; i < count; i++)
            Bit((value >> i) & 1u);
    }
    // A Huffman code of `count` bits, highest first.
    void Code(uint32_t code, int count)
    {
        for (int i = count - 1; i >= 0; i--)
            Bit((code >> i) & 1u);
    }
    // A partly filled last byte is flushed with zero high bits; the bytes are returned as a copy.
    std::vector<uint8_t> Finish()
    {
        if (m_nUsed)
            m_Bytes.push_back(m_nCurrent);
        return m_Bytes;
    }

private:
    void Bit(uint32_t bit)
    {
        m_nCurrent |= uint8_t(bit << m_nUsed);
        if (++m_nUsed == 8) {
            m_Bytes.push_back(m_nCurrent);
            m_nCurrent = 0;
            m_nUsed = 0;
        }
    }
    std::vector<uint8_t> m_Bytes;
    uint8_t m_nCurrent = 0;
    int m_nUsed = 0;
};

// Fixed literal/length codes: 0..143 take 8 bits from 0x30, 144..255 take 9 bits from 0x190,
// 256..279 take 7 bits from 0, and 280..287 take 8 bits from 0xc0. For example, 'A' (65) is
// written as 0x71 in 8 bits.
void Symbol(BitWriter& out, int symbol)
{
    if (symbol < 144)
        out.Code(0x30 + symbol, 8);
    else if (symbol < 256)
        out.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        out.Code(symbol - 256, 7);
    else
        out.Code(0xc0 + symbol - 280, 8);
}

// Deflate's length codes 257..285 cover lengths 3..258, and its distance codes 0..29 cover
// distances 1..32768; each entry gives a base value and the number of extra bits after it.
const int LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const int LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const int DISTANCE_BASE[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                               33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const int DISTANCE_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Scans down to the largest base not above the value. Length 20 finds base 19 at index 12, giving
// symbol 269 plus 2 extra bits holding 1. Distance 5 finds base 5 at index 4, giving code 4 plus 1
// extra bit holding 0. Length must be 3..258 and distance at least 1, or a scan runs below index
// 0.
void Match(BitWriter& out, int length, int distance)
{
    int l = 28;
    while (LENGTH_BASE[l] > length)
        l--;
    Symbol(out, 257 + l);
    out.Bits(uint32_t(length - LENGTH_BASE[l]), LENGTH_EXTRA[l]);
    int d = 29;
    while (DISTANCE_BASE[d] > distance)
        d--;
    out.Code(uint32_t(d), 5);
    out.Bits(uint32_t(distance - DISTANCE_BASE[d]), DISTANCE_EXTRA[d]);
}

// A zlib stream of one fixed-code deflate block.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data, int stride)
{
    BitWriter out;
    out.Bits(1, 1);  // the last block
    out.Bits(1, 2);  // fixed codes
    // The candidates are the previous RGBA pixel, the same byte one row up (the stride includes
    // the filter byte), the two diagonals, and two rows up. A match may be longer than its
    // distance, so a run of equal pixels copies itself.
    const int distances[] = {4, stride, stride + 4, stride - 4, 2 * stride};
    const size_t size = data.size();
    for (size_t i = 0; i < size;) {
        int bestLength = 0, bestDistance = 0;
        for (int distance : distances) {
            // Skips candidates that would reach before the start of the data or beyond deflate's
            // 32768-byte window. Candidates that are zero or negative, such as stride - 4 when the
            // width is 0, are skipped too.
            if (distance <= 0 || size_t(distance) > i || distance > 32768)
                continue;
            int length = 0;
            while (length < 258 && i + length < size &&
                   data[i + length] == data[i + length - distance])
                length++;
            // The comparison is strict, so on equal lengths the candidate earlier in the list is
            // kept.
            if (length > bestLength)
                bestLength = length, bestDistance = distance;
        }
        // Deflate cannot code matches shorter than 3, so a single literal is written instead.
        if (bestLength >= 3) {
            Match(out, bestLength, bestDistance);
            i += size_t(bestLength);
        } else {
            Symbol(out, data[i]);
            i++;
        }
    }
    Symbol(out, 256);
    // This zlib header (0x7801 = 31 * 991) passes zlib's divisibility-by-31 check.
    std::vector<uint8_t> stream = {0x78, 0x01};
    const std::vector<uint8_t> body = out.Finish();
    stream.insert(stream.end(), body.begin(), body.end());
    const uint32_t adler = Adler32(data);
    for (int shift = 24; shift >= 0; shift -= 8)
        stream.push_back(uint8_t(adler >> shift));
    return stream;
}

// Big-endian, as PNG requires for lengths, sizes and CRCs.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

// The CRC covers the chunk type and its data but not the length, so start is taken after the
// length is written.
void Chunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data)
{
    Put32(file, uint32_t(data.size()));
    const size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    Put32(file, Crc32(file.data() + start, file.size() - start));
}

}  // namespace

bool WritePng(const std::string& path, const CImage& image)
{
    const int width = image.Width(), height = image.Height();
    // One filter byte plus 4 bytes per pixel: a width of 16 gives 65.
    const int stride = 1 + 4 * width;
    std::vector<uint8_t> rows;
    rows.reserve(size_t(stride) * size_t(height));
    for (int y = 0; y < height; y++) {
        rows.push_back(0);  // no filter: the matcher finds the repeats itself
        for (int x = 0; x < width; x++) {
            // Transparent pixels become four zero bytes, so areas of transparency match one
            // another and compress well.
            if (image.IsTransparent(x, y)) {
                rows.insert(rows.end(), {0, 0, 0, 0});
                continue;
            }
            const Rgb c = image.Get(x, y);
            rows.insert(rows.end(), {ToByte(c.r), ToByte(c.g), ToByte(c.b), 255});
        }
    }

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    Put32(header, uint32_t(width));
    Put32(header, uint32_t(height));
    // Colour type 6 is RGBA.
    header.insert(header.end(),
                  {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", Deflate(rows, stride));
    Chunk(file, "IEND", {});

    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return false;
    // The result of fclose is checked as well, since buffered write errors can show up only when
    // the file is closed.
    const bool written = fwrite(file.data(), 1, file.size(), out) == file.size();
    return fclose(out) == 0 && written;
}

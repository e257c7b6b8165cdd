// Reads an XWD screenshot (32 bits per pixel) on standard input and prints the bounding box of its
// non-black pixels as "x0 y0 x1 y1" (inclusive), or "none". Pixels at or right of and below the
// point given as the two arguments are ignored (that is where the tests park the cursor).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

static uint32_t BigEndian(const unsigned char* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

int main(int argc, char** argv)
{
    long ignoreX = argc > 2 ? atol(argv[1]) : 1L << 30;
    long ignoreY = argc > 2 ? atol(argv[2]) : 1L << 30;
    std::vector<unsigned char> data;
    unsigned char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, stdin)) > 0)
        data.insert(data.end(), chunk, chunk + got);
    if (data.size() < 100) {
        fprintf(stderr, "not an XWD file\n");
        return 2;
    }
    const unsigned char* h = data.data();
    uint32_t headerSize = BigEndian(h), width = BigEndian(h + 16), height = BigEndian(h + 20);
    uint32_t byteOrder = BigEndian(h + 28), bitsPerPixel = BigEndian(h + 44);
    uint32_t bytesPerLine = BigEndian(h + 48),
             colourMask = BigEndian(h + 60) | BigEndian(h + 64) | BigEndian(h + 68);
    uint32_t colours = BigEndian(h + 76);
    size_t offset = (size_t)headerSize + (size_t)colours * 12;
    if (bitsPerPixel != 32 || offset + (size_t)bytesPerLine * height > data.size()) {
        fprintf(stderr, "unsupported XWD file\n");
        return 2;
    }
    long x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            if ((long)x >= ignoreX && (long)y >= ignoreY)
                continue;
            const unsigned char* p = h + offset + (size_t)y * bytesPerLine + x * 4;
            uint32_t pixel =
                byteOrder ? BigEndian(p) : (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0];
            if (!(pixel & colourMask))
                continue;
            if (x0 < 0 || (long)x < x0)
                x0 = x;
            if (y0 < 0)
                y0 = y;
            if ((long)x > x1)
                x1 = x;
            y1 = y;
        }
    }
    if (x0 < 0)
        printf("none\n");
    else
        printf("%ld %ld %ld %ld\n", x0, y0, x1, y1);
    return 0;
}

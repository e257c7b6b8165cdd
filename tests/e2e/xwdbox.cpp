// Reads an XWD screenshot (32 bits per pixel) on standard input and prints the bounding box of its
// non-black pixels as "x0 y0 x1 y1" (inclusive), or "none". Pixels at or right of and below the
// point given as the two arguments are ignored (that is where the tests park the cursor).
//   xwdbox --pixel X Y              prints the pixel's colour as "R G B"
//   xwdbox --colours X0 Y0 X1 Y1    prints how many colours the rectangle (inclusive) holds
//   xwdbox --sum X0 Y0 X1 Y1        prints a checksum of the rectangle's colours (inclusive), to
//                                   tell whether a part of the screen shows the same as before
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

static uint32_t BigEndian(const unsigned char* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// One mask's channel of pixel, as 0 to 255.
static unsigned Channel(uint32_t pixel, uint32_t mask)
{
    if (!mask)
        return 0;
    while (!(mask & 1)) {
        mask >>= 1;
        pixel >>= 1;
    }
    return (unsigned)((pixel & mask) * 255 / mask);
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
    uint32_t bytesPerLine = BigEndian(h + 48), redMask = BigEndian(h + 56),
             greenMask = BigEndian(h + 60), blueMask = BigEndian(h + 64),
             colourMask = redMask | greenMask | blueMask;
    uint32_t colours = BigEndian(h + 76);
    size_t offset = (size_t)headerSize + (size_t)colours * 12;
    if (bitsPerPixel != 32 || offset + (size_t)bytesPerLine * height > data.size()) {
        fprintf(stderr, "unsupported XWD file\n");
        return 2;
    }
    auto pixelAt = [&](long x, long y) -> uint32_t {
        const unsigned char* p = h + offset + (size_t)y * bytesPerLine + x * 4;
        return byteOrder ? BigEndian(p) : (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0];
    };
    auto inside = [&](long x, long y) {
        return x >= 0 && y >= 0 && x < (long)width && y < (long)height;
    };
    if (argc == 4 && strcmp(argv[1], "--pixel") == 0) {
        long x = atol(argv[2]), y = atol(argv[3]);
        if (!inside(x, y))
            return 2;
        uint32_t pixel = pixelAt(x, y);
        printf("%u %u %u\n", Channel(pixel, redMask), Channel(pixel, greenMask),
               Channel(pixel, blueMask));
        return 0;
    }
    if (argc == 6 && (strcmp(argv[1], "--colours") == 0 || strcmp(argv[1], "--sum") == 0)) {
        long ax = atol(argv[2]), ay = atol(argv[3]), bx = atol(argv[4]), by = atol(argv[5]);
        if (!inside(ax, ay) || !inside(bx, by))
            return 2;
        std::set<uint32_t> seen;
        uint64_t sum = 1469598103934665603ull;  // FNV-1a over the colours, row by row
        for (long y = ay; y <= by; ++y)
            for (long x = ax; x <= bx; ++x) {
                const uint32_t colour = pixelAt(x, y) & colourMask;
                seen.insert(colour);
                sum = (sum ^ colour) * 1099511628211ull;
            }
        if (argv[1][2] == 's')
            printf("%016llx\n", (unsigned long long)sum);
        else
            printf("%zu\n", seen.size());
        return 0;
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

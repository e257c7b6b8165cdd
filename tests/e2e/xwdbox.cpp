// Reads an XWD screenshot (32 bits per pixel) on standard input and prints the bounding box of its
// non-black pixels as "x0 y0 x1 y1" (inclusive), or "none". Pixels at or right of and below the
// point given as the two arguments are ignored (that is where the tests park the cursor).
//   xwdbox --pixel X Y              prints the pixel's colour as "R G B"
//   xwdbox --colours X0 Y0 X1 Y1    prints how many colours the rectangle (inclusive) holds
//   xwdbox --within X0 Y0 X1 Y1     prints the bounding box of the non-black pixels in the
//                                   rectangle (inclusive), or "none"
//   xwdbox --diff OTHER X0 Y0 X1 Y1 the same for the pixels that differ from the screenshot in
//                                   the file OTHER (of the same size)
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

// A screenshot read whole; empty when the stream held no XWD picture of 32 bits per pixel.
struct Screenshot {
    std::vector<unsigned char> data;
    uint32_t width = 0, height = 0, byteOrder = 0, bytesPerLine = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    size_t offset = 0;

    bool Read(FILE* stream)
    {
        unsigned char chunk[65536];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, stream)) > 0)
            data.insert(data.end(), chunk, chunk + got);
        if (data.size() < 100)
            return false;
        const unsigned char* h = data.data();
        uint32_t headerSize = BigEndian(h), bitsPerPixel = BigEndian(h + 44),
                 colours = BigEndian(h + 76);
        width = BigEndian(h + 16);
        height = BigEndian(h + 20);
        byteOrder = BigEndian(h + 28);
        bytesPerLine = BigEndian(h + 48);
        redMask = BigEndian(h + 56);
        greenMask = BigEndian(h + 60);
        blueMask = BigEndian(h + 64);
        offset = (size_t)headerSize + (size_t)colours * 12;
        return bitsPerPixel == 32 && offset + (size_t)bytesPerLine * height <= data.size();
    }
    uint32_t At(long x, long y) const
    {
        const unsigned char* p = data.data() + offset + (size_t)y * bytesPerLine + x * 4;
        uint32_t pixel =
            byteOrder ? BigEndian(p) : (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0];
        return pixel & (redMask | greenMask | blueMask);
    }
    bool Inside(long x, long y) const
    {
        return x >= 0 && y >= 0 && x < (long)width && y < (long)height;
    }
};

// The bounding box of the pixels of the rectangle (inclusive) that pass, as the program prints it.
template <class Test>
int PrintBox(const Screenshot& shot, long ax, long ay, long bx, long by, Test passes)
{
    if (!shot.Inside(ax, ay) || !shot.Inside(bx, by))
        return 2;
    long x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    for (long y = ay; y <= by; ++y)
        for (long x = ax; x <= bx; ++x) {
            if (!passes(x, y))
                continue;
            x0 = x0 < 0 || x < x0 ? x : x0;
            y0 = y0 < 0 ? y : y0;
            x1 = x > x1 ? x : x1;
            y1 = y;
        }
    if (x0 < 0)
        printf("none\n");
    else
        printf("%ld %ld %ld %ld\n", x0, y0, x1, y1);
    return 0;
}

int main(int argc, char** argv)
{
    Screenshot shot;
    if (!shot.Read(stdin)) {
        fprintf(stderr, "not an XWD file of 32 bits per pixel\n");
        return 2;
    }
    if (argc == 6 && strcmp(argv[1], "--within") == 0)
        return PrintBox(shot, atol(argv[2]), atol(argv[3]), atol(argv[4]), atol(argv[5]),
                        [&](long x, long y) { return shot.At(x, y) != 0; });
    if (argc == 7 && strcmp(argv[1], "--diff") == 0) {
        Screenshot other;
        FILE* file = fopen(argv[2], "rb");
        const bool read = file && other.Read(file);
        if (file)
            fclose(file);
        if (!read || other.width != shot.width || other.height != shot.height) {
            fprintf(stderr, "%s: no screenshot of the same size\n", argv[2]);
            return 2;
        }
        return PrintBox(shot, atol(argv[3]), atol(argv[4]), atol(argv[5]), atol(argv[6]),
                        [&](long x, long y) { return shot.At(x, y) != other.At(x, y); });
    }
    long ignoreX = argc > 2 ? atol(argv[1]) : 1L << 30;
    long ignoreY = argc > 2 ? atol(argv[2]) : 1L << 30;
    if (argc == 4 && strcmp(argv[1], "--pixel") == 0) {
        long x = atol(argv[2]), y = atol(argv[3]);
        if (!shot.Inside(x, y))
            return 2;
        uint32_t pixel = shot.At(x, y);
        printf("%u %u %u\n", Channel(pixel, shot.redMask), Channel(pixel, shot.greenMask),
               Channel(pixel, shot.blueMask));
        return 0;
    }
    if (argc == 6 && (strcmp(argv[1], "--colours") == 0 || strcmp(argv[1], "--sum") == 0)) {
        long ax = atol(argv[2]), ay = atol(argv[3]), bx = atol(argv[4]), by = atol(argv[5]);
        if (!shot.Inside(ax, ay) || !shot.Inside(bx, by))
            return 2;
        std::set<uint32_t> seen;
        uint64_t sum = 1469598103934665603ull;  // FNV-1a over the colours, row by row
        for (long y = ay; y <= by; ++y)
            for (long x = ax; x <= bx; ++x) {
                const uint32_t colour = shot.At(x, y);
                seen.insert(colour);
                sum = (sum ^ colour) * 1099511628211ull;
            }
        if (argv[1][2] == 's')
            printf("%016llx\n", (unsigned long long)sum);
        else
            printf("%zu\n", seen.size());
        return 0;
    }
    if (shot.width == 0 || shot.height == 0) {
        printf("none\n");
        return 0;
    }
    return PrintBox(shot, 0, 0, shot.width - 1, shot.height - 1, [&](long x, long y) {
        return !(x >= ignoreX && y >= ignoreY) && shot.At(x, y) != 0;
    });
}

// Palette fitting and BMP writing for the theme generator.
#include "Raster.h"

#include <algorithm>
#include <cstdio>
#include <map>

// Pixels start as default Rgb values, with every pixel opaque.
CImage::CImage(int width, int height)
    : m_nWidth(width), m_nHeight(height), m_Pixels(size_t(width) * height),
      m_Transparent(size_t(width) * height, 0)
{}

// Writes outside the image are dropped silently. Setting a colour clears the transparent flag, so
// drawing over a transparent pixel makes it opaque again.
void CImage::Set(int x, int y, Rgb colour)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return;
    m_Pixels[size_t(y) * m_nWidth + x] = colour;
    m_Transparent[size_t(y) * m_nWidth + x] = 0;
}

// Only the flag changes; the stored colour is left as it was.
void CImage::SetTransparent(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return;
    m_Transparent[size_t(y) * m_nWidth + x] = 1;
}

// Neither getter checks bounds, so callers must stay inside the image.
Rgb CImage::Get(int x, int y) const { return m_Pixels[size_t(y) * m_nWidth + x]; }

bool CImage::IsTransparent(int x, int y) const
{
    return m_Transparent[size_t(y) * m_nWidth + x] != 0;
}

namespace {

uint8_t ToByte(float v)
{
    if (v <= 0)
        return 0;
    if (v >= 1)
        return 255;
    return uint8_t(v * 255.0f + 0.5f);
}

// Packs as 0xRRGGBB; Channel reads channel k from shift 16 - 8k, so 0 is red and 2 is blue.
uint32_t Pack(uint8_t r, uint8_t g, uint8_t b)
{
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}
int Channel(uint32_t c, int k) { return int((c >> (16 - 8 * k)) & 255); }

struct Entry {
    uint32_t colour;
    uint32_t count;
};

struct Box {
    // Boxes are half-open ranges of the sorted histogram.
    size_t begin, end;  // range of the sorted histogram
};

// The channel (0 red, 1 green, 2 blue) with the widest spread in the box, and that spread.
void Widest(const std::vector<Entry>& hist, const Box& box, int* channel, int* spread)
{
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (size_t i = box.begin; i < box.end; i++)
        for (int k = 0; k < 3; k++) {
            int v = Channel(hist[i].colour, k);
            lo[k] = std::min(lo[k], v);
            hi[k] = std::max(hi[k], v);
        }
    *channel = 0;
    *spread = hi[0] - lo[0];
    // Green counts a little more: the eye tells green steps apart best.
    const int weight[3] = {3, 4, 2};
    // Ties keep the earlier channel: with red spread 40 (weighted 120) and green spread 30 (also
    // 120), red is chosen.
    int best = (hi[0] - lo[0]) * weight[0];
    for (int k = 1; k < 3; k++)
        if ((hi[k] - lo[k]) * weight[k] > best) {
            best = (hi[k] - lo[k]) * weight[k];
            *channel = k;
            *spread = hi[k] - lo[k];
        }
}

std::vector<uint32_t> FitPalette(std::vector<Entry> hist, size_t colours)
{
    std::vector<uint32_t> palette;
    if (hist.empty())
        return palette;
    std::vector<Box> boxes{{0, hist.size()}};
    // Median cut: split the box whose widest channel, weighted by its pixel count, is largest.
    while (boxes.size() < colours) {
        size_t pick = boxes.size();
        double bestScore = 0;
        int pickChannel = 0;
        for (size_t b = 0; b < boxes.size(); b++) {
            // A box holding a single colour cannot be split.
            if (boxes[b].end - boxes[b].begin < 2)
                continue;
            int channel, spread;
            Widest(hist, boxes[b], &channel, &spread);
            double pixels = 0;
            for (size_t i = boxes[b].begin; i < boxes[b].end; i++)
                pixels += hist[i].count;
            // Boxes with many pixels are preferred. A box of 640 pixels with spread 10 scores 110,
            // which beats a box of 2 pixels with spread 100, at 103.125.
            double score = double(spread) * (1.0 + pixels / 64.0);
            if (score > bestScore) {
                bestScore = score;
                pick = b;
                pickChannel = channel;
            }
        }
        // No box can be split, so the palette ends up with fewer colours than asked for.
        if (pick == boxes.size())
            break;
        Box box = boxes[pick];
        std::sort(hist.begin() + box.begin, hist.begin() + box.end,
                  [pickChannel](const Entry& a, const Entry& b) {
                      int va = Channel(a.colour, pickChannel), vb = Channel(b.colour, pickChannel);
                      // Ties are broken by the whole packed colour, so the order, and hence the
                      // palette, is the same on every run.
                      return va != vb ? va < vb : a.colour < b.colour;
                  });
        double total = 0;
        for (size_t i = box.begin; i < box.end; i++)
            total += hist[i].count;
        double seen = 0;
        // The cut falls where the running count first reaches half the total, always between begin
        // + 1 and end - 1, so both halves are non-empty. Counts 1, 1, 10 give a cut after the
        // second entry: {1, 1} and {10}.
        size_t cut = box.begin + 1;
        for (size_t i = box.begin; i < box.end - 1; i++) {
            seen += hist[i].count;
            cut = i + 1;
            if (seen * 2 >= total)
                break;
        }
        boxes[pick] = Box{box.begin, cut};
        boxes.push_back(Box{cut, box.end});
    }
    // Each palette colour is the count-weighted mean of its box; n is never zero because no box is
    // empty.
    for (const Box& box : boxes) {
        double sum[3] = {0, 0, 0}, n = 0;
        for (size_t i = box.begin; i < box.end; i++) {
            for (int k = 0; k < 3; k++)
                sum[k] += double(Channel(hist[i].colour, k)) * hist[i].count;
            n += hist[i].count;
        }
        palette.push_back(
            Pack(uint8_t(sum[0] / n + 0.5), uint8_t(sum[1] / n + 0.5), uint8_t(sum[2] / n + 0.5)));
    }
    return palette;
}

int Distance(uint32_t a, uint32_t b)
{
    int dr = Channel(a, 0) - Channel(b, 0), dg = Channel(a, 1) - Channel(b, 1),
        db = Channel(a, 2) - Channel(b, 2);
    // Uses the same 3:4:2 weighting as Widest. The largest possible value, 9 * 255 * 255, fits
    // easily in an int.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// The palette must not be empty. On equal distances the lower index wins.
size_t Nearest(const std::vector<uint32_t>& palette, uint32_t colour)
{
    size_t best = 0;
    int bestDistance = Distance(palette[0], colour);
    for (size_t i = 1; i < palette.size(); i++) {
        int d = Distance(palette[i], colour);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// A few rounds of nearest-mean refinement over the histogram.
void Refine(const std::vector<Entry>& hist, std::vector<uint32_t>& palette, int rounds)
{
    // Each round moves every colour to the weighted mean of the histogram entries nearest to it. A
    // colour that no entry chose keeps its old value.
    for (int round = 0; round < rounds; round++) {
        std::vector<double> sum(palette.size() * 3, 0.0), n(palette.size(), 0.0);
        for (const Entry& e : hist) {
            size_t i = Nearest(palette, e.colour);
            for (int k = 0; k < 3; k++)
                sum[i * 3 + k] += double(Channel(e.colour, k)) * e.count;
            n[i] += e.count;
        }
        for (size_t i = 0; i < palette.size(); i++)
            if (n[i] > 0)
                palette[i] =
                    Pack(uint8_t(sum[i * 3] / n[i] + 0.5), uint8_t(sum[i * 3 + 1] / n[i] + 0.5),
                         uint8_t(sum[i * 3 + 2] / n[i] + 0.5));
    }
}

// Little-endian, as BMP requires.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

}  // namespace

bool WriteBmp8(const std::string& path, const CImage& image)
{
    const int w = image.Width(), h = image.Height();
    const uint32_t green = Pack(0, 255, 0);
    bool keyed = false;
    std::map<uint32_t, uint32_t> counts;
    std::vector<uint32_t> packed(size_t(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (image.IsTransparent(x, y)) {
                keyed = true;
                continue;
            }
            Rgb c = image.Get(x, y);
            uint32_t p = Pack(ToByte(c.r), ToByte(c.g), ToByte(c.b));
            if (p == green)
                p = Pack(0, 254, 0);  // pure green is reserved for transparency
            packed[size_t(y) * w + x] = p;
            counts[p]++;
        }
    std::vector<Entry> hist;
    for (const auto& kv : counts)
        hist.push_back(Entry{kv.first, kv.second});

    // When any pixel is transparent, palette index 0 is kept for the green key.
    const size_t first = keyed ? 1 : 0;
    std::vector<uint32_t> fitted;
    // With few enough distinct colours, the palette is exact and no fitting is needed.
    if (hist.size() <= 256 - first) {
        for (const Entry& e : hist)
            fitted.push_back(e.colour);
    } else {
        fitted = FitPalette(hist, 256 - first);
        Refine(hist, fitted, 4);
    }
    // The histogram is empty when every pixel is transparent or the image has no pixels;
    // fitted.back() below needs at least one entry.
    if (fitted.empty())
        fitted.push_back(0);
    // Averaging can produce pure green, which would read as transparent, so such colours are
    // nudged.
    for (uint32_t& c : fitted)
        if (c == green)
            c = Pack(0, 254, 0);

    std::vector<uint32_t> palette;
    if (keyed)
        palette.push_back(green);
    palette.insert(palette.end(), fitted.begin(), fitted.end());
    // Unused entries repeat the last fitted colour so that no second entry is pure green.
    while (palette.size() < 256)
        palette.push_back(fitted.back());

    std::map<uint32_t, uint8_t> lookup;
    for (const Entry& e : hist)
        lookup[e.colour] = uint8_t(first + Nearest(fitted, e.colour));

    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 8.
    const uint32_t stride = (uint32_t(w) + 3) & ~3u;
    // 14-byte file header, 40-byte info header, then 256 palette entries of 4 bytes: 1078 bytes.
    const uint32_t dataOffset = 14 + 40 + 256 * 4;
    const uint32_t dataSize = stride * uint32_t(h);
    std::vector<uint8_t> out;
    out.reserve(dataOffset + dataSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, dataOffset + dataSize);
    Put32(out, 0);
    Put32(out, dataOffset);
    Put32(out, 40);
    Put32(out, uint32_t(w));
    Put32(out, uint32_t(h));  // positive height: rows bottom-up
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0);  // no compression
    Put32(out, dataSize);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    // 256 colours used, and 0 marks every colour as important.
    Put32(out, 256);
    Put32(out, 0);
    // Palette entries are stored blue, green, red, then a reserved zero byte.
    for (uint32_t c : palette) {
        out.push_back(uint8_t(c));
        out.push_back(uint8_t(c >> 8));
        out.push_back(uint8_t(c >> 16));
        out.push_back(0);
    }
    for (int y = h - 1; y >= 0; y--) {
        for (int x = 0; x < w; x++)
            out.push_back(image.IsTransparent(x, y) ? 0 : lookup[packed[size_t(y) * w + x]]);
        for (uint32_t pad = uint32_t(w); pad < stride; pad++)
            out.push_back(0);
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = fwrite(out.data(), 1, out.size(), file) == out.size();
    ok = fclose(file) == 0 && ok;
    return ok;
}

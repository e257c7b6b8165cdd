// Raster images for the theme generator: float colour pictures, palette reduction and 8-bit BMP
// output. Everything here is plain arithmetic on fixed data, so the same input gives the same
// bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb MakeRgb(int r, int g, int b) { return Rgb{r / 255.0f, g / 255.0f, b / 255.0f}; }

// A picture of float colours with a per-pixel "transparent" flag (written as pure green).
class CImage {
public:
    CImage(int width, int height);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    void Set(int x, int y, Rgb colour);
    void SetTransparent(int x, int y);
    Rgb Get(int x, int y) const;
    bool IsTransparent(int x, int y) const;

private:
    int m_nWidth;
    int m_nHeight;
    std::vector<Rgb> m_Pixels;
    std::vector<uint8_t> m_Transparent;
};

// Writes an uncompressed 8-bit palettised BMP. The palette is fitted to the picture (median cut
// refined by a few rounds of nearest-mean). When the picture has transparent pixels, palette index
// 0 is pure green (0, 255, 0), used by them alone. False when the file cannot be written.
bool WriteBmp8(const std::string& path, const CImage& image);

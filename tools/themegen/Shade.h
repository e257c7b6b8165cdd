// Small shading helpers for the procedural pictures: ramps, mixing, hashed noise and the one light
// of the theme, which comes from the top left. Only +, -, *, / and sqrt are used, so the pictures
// come out the same on every machine.
#pragma once
#include "Raster.h"

#include <cmath>
#include <cstdint>

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Saturate(float v) { return Clamp(v, 0.0f, 1.0f); }

inline float SmoothStep(float edge0, float edge1, float v)
{
    if (edge0 == edge1)
        return v < edge0 ? 0.0f : 1.0f;
    float t = Saturate((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

inline Rgb Mix(Rgb a, Rgb b, float t)
{
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Rgb Scale(Rgb c, float k) { return Rgb{c.r * k, c.g * k, c.b * k}; }
inline Rgb Add(Rgb a, Rgb b) { return Rgb{a.r + b.r, a.g + b.g, a.b + b.b}; }

// Hash of integer coordinates and a seed to [0, 1).
inline float Hash(int x, int y, int seed)
{
    uint32_t h =
        uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ uint32_t(seed) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xffffff) / 16777216.0f;
}

// Smooth value noise: hashed lattice values, interpolated with a smooth step.
inline float Noise(float x, float y, int seed)
{
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Brightness factor of a surface with normal (nx, ny, nz), not necessarily unit length. A flat
// surface gives 1; slopes facing the top-left light are brighter, those facing away darker.
inline float Light(float nx, float ny, float nz)
{
    const float lx = -0.5f, ly = -0.6f, lz = 0.62449980f;  // unit vector towards the light
    float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (len <= 0)
        return 1.0f;
    float d = (nx * lx + ny * ly + nz * lz) / len;
    return 0.3f + 0.7f * d / lz;
}

// Specular glint for the same normal: strong only where the surface faces the light closely.
inline float Glint(float nx, float ny, float nz)
{
    // Half vector between the light and the viewer (straight above).
    const float hx = -0.27735f, hy = -0.33282f, hz = 0.90130f;
    float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (len <= 0)
        return 0.0f;
    float d = Saturate((nx * hx + ny * hy + nz * hz) / len);
    d = d * d;
    d = d * d;
    d = d * d;
    return d * d;  // d^16
}

// Colour lit by a brightness factor: above 1 the colour moves towards white, below 1 towards black.
inline Rgb Lit(Rgb c, float light)
{
    if (light <= 1.0f)
        return Scale(c, light < 0 ? 0 : light);
    return Mix(c, Rgb{1, 1, 1}, Saturate((light - 1.0f) * 0.55f));
}

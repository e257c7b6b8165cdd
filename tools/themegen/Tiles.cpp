// Procedural tile pictures. Each cell is a function from a point of the cell (in pixels,
// continuous) to a colour, sampled several times per pixel. Surfaces are height fields lit from the
// top left, so bevels, shadows and highlights agree across all cells and sizes.
#include "Tiles.h"

#include "Shade.h"

#include <cmath>

namespace {

struct Sample {
    Rgb colour;
    bool opaque;
};

// Height field helpers --------------------------------------------------------------------------

// Rise of a bevel: 0 at the edge, 1 from distance `width` inwards, with a rounded shoulder.
float Bevel(float distance, float width)
{
    if (distance <= 0)
        return 0;
    if (distance >= width)
        return 1;
    float s = 1.0f - distance / width;
    return 1.0f - s * s;
}

template <class F> float LitHeight(F height, float x, float y, float step)
{
    float dx = (height(x + step, y) - height(x - step, y)) / (2 * step);
    float dy = (height(x, y + step) - height(x, y - step)) / (2 * step);
    return Light(-dx, -dy, 1.0f);
}

// Floor ----------------------------------------------------------------------------------------

const Rgb FLOOR_BASE = MakeRgb(170, 160, 140);

Rgb Floor(float n, float x, float y)
{
    const float bevel = std::fmax(0.7f, n * 0.07f);
    auto height = [&](float px, float py) {
        float d = std::fmin(std::fmin(px, py), std::fmin(n - px, n - py));
        return (n < 10 ? 0.25f : 0.8f) * bevel * Bevel(d, bevel);
    };
    float light = LitHeight(height, x, y, 0.25f);
    float u = x / n, v = y / n;
    float mottle = 0.55f * Noise(u * 3.0f, v * 3.0f, 11) + 0.3f * Noise(u * 9.0f, v * 9.0f, 12) +
                   0.15f * Noise(u * 23.0f, v * 23.0f, 13);
    Rgb c = Scale(FLOOR_BASE, 0.93f + 0.12f * mottle);
    return Lit(c, light);
}

// Darkness, 0 to 1, cast into a cell by taken neighbours: bit 1 above, 4 left, 2 above-left. Each
// neighbour is a block whose shadow is the block swept towards the bottom right by up to `reach`;
// the darkness fades with the sweep distance and softens at the sides.
float Shadow(int mask, float n, float x, float y)
{
    const float reach = 0.38f * n;
    const float soft = std::fmax(0.5f, 0.07f * n);
    auto fade = [&](float t) { return 1.0f - SmoothStep(0.3f * reach, reach, t); };
    float dark = 0;
    if (mask & 1)
        dark = std::fmax(dark, fade(y) * SmoothStep(-soft, soft, x - y));
    if (mask & 4)
        dark = std::fmax(dark, fade(x) * SmoothStep(-soft, soft, y - x));
    if (mask & 2)
        dark = std::fmax(dark, fade(std::fmax(x, y)));
    return dark;
}

Rgb Shadowed(Rgb c, int mask, float n, float x, float y)
{
    if (!mask)
        return c;
    return Scale(c, 1.0f - 0.55f * Shadow(mask, n, x, y));
}

// Goal -----------------------------------------------------------------------------------------

const Rgb GOAL_RING = MakeRgb(40, 178, 162);

Rgb Goal(float n, float x, float y)
{
    Rgb c = Floor(n, x, y);
    float cx = x - n * 0.5f, cy = y - n * 0.5f;
    float r = std::sqrt(cx * cx + cy * cy);
    float outer = std::fmax(0.3f * n, 1.35f);
    float ring = std::fmax(0.1f * n, 1.0f);
    if (r >= outer) {
        // A faint glow around the marker.
        float glow = 1.0f - SmoothStep(outer, outer + 0.12f * n, r);
        return Mix(c, Mix(c, GOAL_RING, 0.5f), 0.35f * glow);
    }
    float inner = outer - ring;
    if (inner < 0.9f || r >= inner) {
        // The ring is a tube: its normal leans away from the middle of the tube.
        float mid = inner < 0.9f ? 0.0f : (outer + inner) * 0.5f;
        float half = inner < 0.9f ? outer : ring * 0.5f;
        float t = Clamp((r - mid) / half, -1.0f, 1.0f);
        float nz = std::sqrt(std::fmax(0.0f, 1.0f - t * t)) + 0.2f;
        float ux = r > 0 ? cx / r : 0, uy = r > 0 ? cy / r : 0;
        return Lit(GOAL_RING, Light(ux * t, uy * t, nz));
    }
    // Inside the ring: a sunken, darker disc with a small bright stud in the middle.
    float stud = std::fmax(0.07f * n, 0.6f);
    if (r < stud) {
        float t = r / stud;
        float nz = std::sqrt(std::fmax(0.0f, 1.0f - t * t)) + 0.3f;
        return Lit(Mix(GOAL_RING, Rgb{1, 1, 1}, 0.25f), Light(cx / stud, cy / stud, nz));
    }
    float rim = SmoothStep(inner - 0.12f * n, inner, r);
    return Mix(Scale(c, 0.72f), Scale(c, 0.55f), rim);
}

// Walls ------------------------------------------------------------------------------------------

const Rgb WALL_BASE = MakeRgb(96, 108, 136);

// Distance from (x, y) to the wall piece's open edges, negative outside the piece. Sides towards
// another wall are not edges: the wall runs on. Corners between two open sides are rounded; corners
// between two joined sides get a small dip, which turns into a rounded inner corner where the wall
// bends and into a small round pit where four wall cells meet.
float WallDistance(int mask, float n, float x, float y)
{
    const bool up = mask & 1, right = mask & 2, down = mask & 4, left = mask & 8;
    const float big = 1e6f;
    float d = big;
    if (!up)
        d = std::fmin(d, y);
    if (!down)
        d = std::fmin(d, n - y);
    if (!left)
        d = std::fmin(d, x);
    if (!right)
        d = std::fmin(d, n - x);
    const float round = 0.3f * n;
    struct Corner {
        bool sideA, sideB;
        float cx, cy;
        float sx, sy;  // direction from the corner point into the cell
    } corners[4] = {{up, left, 0, 0, 1, 1},
                    {up, right, n, 0, -1, 1},
                    {down, left, 0, n, 1, -1},
                    {down, right, n, n, -1, -1}};
    for (const Corner& c : corners) {
        float lx = (x - c.cx) * c.sx, ly = (y - c.cy) * c.sy;  // distances from the corner's sides
        if (!c.sideA && !c.sideB) {
            if (lx < round && ly < round) {
                float ex = round - lx, ey = round - ly;
                d = std::fmin(d, round - std::sqrt(ex * ex + ey * ey));
            }
        } else if (c.sideA && c.sideB && n >= 14) {
            d = std::fmin(d, std::sqrt(lx * lx + ly * ly));
        }
    }
    return d;
}

// Brick courses across the whole wall: rows of n/rows pixels, bricks twice as long as high, every
// other row shifted by half a brick. The pattern repeats every cell, so joined walls line up.
struct Brick {
    float mortar;  // distance to the nearest joint
    int id;        // which brick, the same on both sides of a cell border
};

Brick BrickAt(float n, float x, float y)
{
    const int rows = n >= 40 ? 4 : 2;
    const float rowHeight = n / rows;
    const float length = 2 * rowHeight;
    int row = int(std::floor(y / rowHeight));
    float shift = (row & 1) ? rowHeight : 0.0f;
    float bx = x + shift;
    int column = int(std::floor(bx / length));
    float lx = bx - column * length, ly = y - row * rowHeight;
    Brick b;
    b.mortar = std::fmin(std::fmin(lx, length - lx), std::fmin(ly, rowHeight - ly));
    int perCell = rows / 2;
    int wrappedRow = ((row % rows) + rows) % rows;
    b.id = wrappedRow * 8 + ((column % perCell) + perCell) % perCell;
    return b;
}

// The iron vent of the decorated piece, as a height offset and a colour; false outside it.
bool Vent(float n, float x, float y, float* height, Rgb* colour)
{
    float half = 0.21f * n, round = 0.06f * n;
    float ax = std::fabs(x - 0.5f * n), ay = std::fabs(y - 0.5f * n);
    float qx = std::fmax(ax - (half - round), 0.0f), qy = std::fmax(ay - (half - round), 0.0f);
    float outside = std::sqrt(qx * qx + qy * qy) - round;
    if (outside > 0)
        return false;
    float in = -outside;
    const float rim = std::fmax(0.08f * n, 0.8f);
    *height = 0.35f * rim * Bevel(in, rim);
    *colour = MakeRgb(70, 74, 82);
    if (in > rim * 1.2f && n >= 12) {
        // Three slots.
        float slot = (y - (0.5f * n - half + rim * 1.2f)) / ((2 * half - 2.4f * rim) / 3.0f);
        float f = slot - std::floor(slot);
        if (f > 0.25f && f < 0.75f && slot > 0 && slot < 3) {
            *colour = MakeRgb(22, 22, 28);
            *height -= 0.3f * rim;
        }
    }
    return true;
}

Rgb Wall(int mask, bool decorated, float n, float x, float y)
{
    const float bevel = std::fmax(1.0f, 0.17f * n);
    const bool bricks = n >= 14;
    auto height = [&](float px, float py) {
        float d = WallDistance(mask, n, px, py);
        float h = 0.9f * bevel * Bevel(d, bevel);
        if (bricks) {
            float joint = std::fmax(0.6f, 0.035f * n);
            h -= 0.5f * joint * (1.0f - SmoothStep(0.0f, joint, BrickAt(n, px, py).mortar));
        }
        float vh;
        Rgb vc;
        if (decorated && n >= 14 && Vent(n, px, py, &vh, &vc))
            h += vh;
        return h;
    };
    if (WallDistance(mask, n, x, y) < 0)
        return Floor(n, x, y);
    float light = LitHeight(height, x, y, 0.25f);
    float u = x / n, v = y / n;
    Rgb c = WALL_BASE;
    if (bricks) {
        Brick b = BrickAt(n, x, y);
        c = Scale(c, 0.92f + 0.16f * Hash(b.id, 7, 3));
        float joint = std::fmax(0.6f, 0.035f * n);
        c = Mix(Scale(WALL_BASE, 0.7f), c, SmoothStep(0.0f, joint, b.mortar));
    }
    c = Scale(c, 0.94f + 0.1f * Noise(u * 11.0f, v * 11.0f, 21));
    float vh;
    Rgb vc;
    if (decorated && n >= 14 && Vent(n, x, y, &vh, &vc))
        c = vc;
    return Lit(c, light);
}

// Crates -----------------------------------------------------------------------------------------

struct Wood {
    Rgb frame, panel, brace;
};
const Wood CRATE_WOOD = {MakeRgb(200, 140, 70), MakeRgb(150, 96, 46), MakeRgb(188, 128, 62)};
const Wood CRATE_DONE = {MakeRgb(60, 190, 160), MakeRgb(32, 118, 104), MakeRgb(52, 172, 146)};
const Rgb OUTLINE = MakeRgb(48, 30, 20);

// A wooden crate seen from above: a raised frame of boards, a sunken panel of planks and a
// diagonal brace. On a goal it is painted in the goal's colour.
Rgb Crate(bool onGoal, float n, float x, float y)
{
    const Wood& wood = onGoal ? CRATE_DONE : CRATE_WOOD;
    const float margin = n >= 10 ? 0.06f * n : 0.45f;
    const float lo = margin, hi = n - margin, side = hi - lo;
    auto boxDistance = [&](float px, float py) {
        return std::fmin(std::fmin(px - lo, py - lo), std::fmin(hi - px, hi - py));
    };
    float inBox = boxDistance(x, y);
    if (inBox < 0) {
        // The crate's own drop shadow on its margin.
        Rgb f = onGoal ? Goal(n, x, y) : Floor(n, x, y);
        float s = 0.08f * n;
        float shifted =
            std::fmin(std::fmin(x - s - lo, y - s - lo), std::fmin(hi - x + s, hi - y + s));
        return shifted > 0 ? Scale(f, 0.62f) : f;
    }
    const float outline = std::fmax(0.55f, 0.035f * n);
    if (n < 9) {
        // Too small for boards: a flat body, a light top-left rim and a dark outline.
        Rgb c = Lit(wood.frame, 1.0f);
        if (inBox < outline)
            return OUTLINE;
        float cx = x - lo, cy = y - lo;
        if (cx < outline + 0.8f || cy < outline + 0.8f)
            return Lit(wood.frame, 1.35f);
        return Mix(c, wood.panel, 0.25f);
    }
    const float frame = 0.19f * side;
    const float brace = 0.15f * side;
    const float bevel = std::fmax(0.8f, 0.045f * n);
    auto braceDistance = [&](float px, float py) {
        // Distance to the diagonal from bottom-left to top-right.
        float u = (px - lo) + (py - lo) - side;
        return std::fabs(u) * 0.70710678f;
    };
    auto height = [&](float px, float py) {
        float d = boxDistance(px, py);
        if (d < frame)
            return 1.0f * bevel * Bevel(std::fmin(d, frame - d), bevel);
        float bd = brace * 0.5f - braceDistance(px, py);
        if (bd > 0)
            return 0.85f * bevel * Bevel(bd, bevel);
        return -0.4f * bevel * Bevel(d - frame, bevel * 0.6f);
    };
    float light = LitHeight(height, x, y, 0.25f);
    Rgb c;
    float grain;
    float u = (x - lo) / side, v = (y - lo) / side;
    if (inBox < frame) {
        c = wood.frame;
        // Boards run along their side of the frame; the nearest side decides, mitring the corners.
        float toSide = std::fmin(x - lo, hi - x);
        bool horizontal = std::fmin(y - lo, hi - y) < toSide;
        grain = horizontal ? Noise(u * 3.0f, v * 40.0f, 31) : Noise(u * 40.0f, v * 3.0f, 32);
    } else if (brace * 0.5f - braceDistance(x, y) > 0) {
        c = wood.brace;
        grain = Noise((u - v) * 28.0f, (u + v) * 2.5f, 33);
    } else {
        c = wood.panel;
        // Planks of the panel: thin dark gaps between three horizontal boards.
        float p = (y - lo - frame) / ((side - 2 * frame) / 3.0f);
        float f = p - std::floor(p);
        float gap = std::fmin(f, 1.0f - f) * (side - 2 * frame) / 3.0f;
        if (gap < std::fmax(0.5f, 0.012f * n) && p > 0.5f && p < 2.5f)
            c = Scale(c, 0.6f);
        grain = Noise(u * 3.0f, v * 40.0f, 34);
    }
    c = Scale(c, 0.9f + 0.18f * grain);
    if (inBox < outline)
        return OUTLINE;
    Rgb result = Lit(c, light);
    // Nail heads at the frame corners.
    if (n >= 24) {
        float inset = frame * 0.5f;
        float nail = 0.028f * n;
        const float points[4][2] = {{lo + inset, lo + inset},
                                    {hi - inset, lo + inset},
                                    {lo + inset, hi - inset},
                                    {hi - inset, hi - inset}};
        for (const auto& p : points) {
            float dx = x - p[0], dy = y - p[1];
            float r2 = (dx * dx + dy * dy) / (nail * nail);
            if (r2 < 1) {
                float nz = std::sqrt(1 - r2);
                result = Lit(MakeRgb(120, 120, 126), Light(dx / nail, dy / nail, nz));
            }
        }
    }
    return result;
}

// Keeper -----------------------------------------------------------------------------------------

const Rgb KEEPER_OUTLINE = MakeRgb(34, 24, 22);
const Rgb SHIRT = MakeRgb(206, 58, 48);
const Rgb SKIN = MakeRgb(240, 190, 150);
const Rgb CAP = MakeRgb(248, 204, 64);
const Rgb BOOTS = MakeRgb(70, 50, 40);
const Rgb TROUSERS = MakeRgb(52, 72, 140);
const Rgb PEAK = MakeRgb(196, 96, 34);

struct Painter {
    float x, y;  // sample point, in cell units (0..1)
    float outline;
    bool opaque = false;
    Rgb colour;

    // Ellipse with centre (cx, cy), half axes a along (ux, uy) and b across it, shaded as a dome.
    void Ellipse(float cx, float cy, float ux, float uy, float a, float b, Rgb fill)
    {
        float dx = x - cx, dy = y - cy;
        float along = dx * ux + dy * uy, across = -dx * uy + dy * ux;
        float ea = along / (a + outline), eb = across / (b + outline);
        if (ea * ea + eb * eb > 1)
            return;
        opaque = true;
        float fa = along / a, fb = across / b;
        float r2 = fa * fa + fb * fb;
        if (r2 > 1) {
            colour = KEEPER_OUTLINE;
            return;
        }
        float nz = std::sqrt(1 - r2) + 0.15f;
        float nx = fa * ux - fb * uy, ny = fa * uy + fb * ux;
        colour = Lit(fill, Light(nx, ny, nz));
        colour = Mix(colour, Rgb{1, 1, 1}, 0.35f * Glint(nx, ny, nz));
    }

    void Circle(float cx, float cy, float r, Rgb fill) { Ellipse(cx, cy, 1, 0, r, r, fill); }

    // A limb: a round-ended tube from (ax, ay) to (bx, by).
    void Tube(float ax, float ay, float bx, float by, float r, Rgb fill)
    {
        float vx = bx - ax, vy = by - ay;
        float len2 = vx * vx + vy * vy;
        float t = len2 > 0 ? Clamp(((x - ax) * vx + (y - ay) * vy) / len2, 0.0f, 1.0f) : 0.0f;
        float dx = x - (ax + vx * t), dy = y - (ay + vy * t);
        float d = std::sqrt(dx * dx + dy * dy);
        if (d > r + outline)
            return;
        opaque = true;
        if (d > r) {
            colour = KEEPER_OUTLINE;
            return;
        }
        float f = d / r;
        colour = Lit(fill, Light(d > 0 ? dx / d * f : 0, d > 0 ? dy / d * f : 0,
                                 std::sqrt(1 - f * f) + 0.15f));
    }

    // A plain dot with no outline (eyes).
    void Dot(float cx, float cy, float r, Rgb fill)
    {
        float dx = x - cx, dy = y - cy;
        if (dx * dx + dy * dy <= r * r)
            colour = fill;
    }
};

// The keeper seen from above: body, arms, head and a cap whose peak points the way it faces. Facing
// 0 looks at the player (face and boots show). Pushing leans into the facing with both arms
// forward and one leg stretched back; the pushing pose without a facing cheers with raised arms.
Sample Keeper(int facing, bool pushing, float n, float px, float py)
{
    Painter p;
    // The figure is drawn in a frame 1.2 times the cell, centred, so it fills the cell well.
    const float grow = 1.2f;
    p.x = 0.5f + (px / n - 0.5f) / grow;
    p.y = 0.5f + (py / n - 0.5f) / grow;
    p.outline = n >= 12 ? std::fmax(0.8f / n, 0.032f) : 0.25f / n;
    static const float directions[5][2] = {{0, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const float fx = directions[facing][0], fy = directions[facing][1];
    const float sx = -fy, sy = fx;  // across the facing
    const bool cheering = pushing && facing == 0;
    const bool leaning = pushing && facing != 0;
    if (n < 10) {
        // A few pixels only: a red body and a yellow cap, the cap towards the facing.
        float shift = facing == 0 ? 0.0f : (leaning ? 0.16f : 0.1f);
        p.outline = 0;
        p.Circle(0.5f, 0.5f, 0.4f, SHIRT);
        p.Circle(0.5f + shift * fx, 0.5f + shift * fy - (facing == 0 ? 0.05f : 0.0f), 0.21f, CAP);
        return Sample{p.colour, p.opaque};
    }
    const float lean = leaning ? 0.07f : 0.0f;
    const float bodyX = 0.5f + lean * fx, bodyY = 0.52f + lean * fy;
    const float arm = 0.06f, hand = 0.068f, shoulder = 0.22f;

    if (facing == 0) {
        // Front view: boots below the body.
        p.Ellipse(0.5f - 0.1f, 0.8f, 1, 0, 0.08f, 0.06f, BOOTS);
        p.Ellipse(0.5f + 0.1f, 0.8f, 1, 0, 0.08f, 0.06f, BOOTS);
    } else if (leaning) {
        // The back leg stretched out behind, the front foot under the body.
        float hipX = bodyX - 0.06f * fx - 0.09f * sx, hipY = bodyY - 0.06f * fy - 0.09f * sy;
        float footX = 0.5f - 0.27f * fx - 0.1f * sx, footY = 0.5f - 0.27f * fy - 0.1f * sy;
        p.Tube(hipX, hipY, footX, footY, 0.08f, TROUSERS);
        p.Ellipse(footX - 0.03f * fx, footY - 0.03f * fy, fx, fy, 0.085f, 0.075f, BOOTS);
    }
    // Body: broad across the facing, narrow along it; seen from the front it is upright.
    if (facing == 0)
        p.Ellipse(bodyX, bodyY + 0.02f, 0, 1, 0.2f, 0.24f, SHIRT);
    else
        p.Ellipse(bodyX, bodyY, fx, fy, 0.17f, 0.29f, SHIRT);
    for (int k = 0; k < 2; k++) {
        float side = k ? 1.0f : -1.0f;
        float ax = facing == 0 ? side : side * sx, ay = facing == 0 ? 0.0f : side * sy;
        float shX = bodyX + shoulder * ax, shY = bodyY + shoulder * ay;
        float hx, hy;
        if (leaning) {
            hx = 0.5f + 0.335f * fx + side * 0.14f * sx;
            hy = 0.5f + 0.335f * fy + side * 0.14f * sy;
        } else if (cheering) {
            shY -= 0.04f;
            hx = 0.5f + side * 0.33f;
            hy = 0.14f;
        } else if (facing == 0) {
            hx = 0.5f + side * 0.27f;
            hy = 0.64f;
        } else {
            hx = shX + 0.05f * ax + 0.12f * fx;
            hy = shY + 0.05f * ay + 0.12f * fy;
        }
        p.Tube(shX, shY, hx, hy, arm, SHIRT);
        p.Circle(hx, hy, hand, SKIN);
    }
    const float headR = 0.155f;
    if (facing == 0) {
        const float hx = 0.5f, hy = 0.36f;
        p.Circle(hx, hy, headR, SKIN);
        // The cap covers the top of the head; the face looks at the player.
        float dx = p.x - hx, dy = p.y - hy;
        if (dx * dx + dy * dy < headR * headR && dy < -0.02f - 0.25f * dx * dx / headR) {
            float t = Clamp(dy / headR, -1.0f, 1.0f);
            p.colour = Lit(CAP, Light(dx / headR, t, std::sqrt(std::fmax(0.0f, 1 - t * t)) + 0.3f));
        }
        if (n >= 14) {
            float eye = std::fmax(0.026f, 0.7f / n);
            p.Dot(hx - 0.06f, hy + 0.05f, eye, KEEPER_OUTLINE);
            p.Dot(hx + 0.06f, hy + 0.05f, eye, KEEPER_OUTLINE);
        }
    } else {
        // Head over the shoulders, a little towards the facing; the peak sticks out well beyond it.
        const float hx = bodyX + 0.03f * fx, hy = bodyY + 0.03f * fy;
        p.Ellipse(hx + 0.16f * fx, hy + 0.16f * fy, sx, sy, 0.12f, 0.1f, PEAK);
        p.Circle(hx, hy, headR, CAP);
        if (n >= 14) {
            float dx = p.x - hx, dy = p.y - hy;
            float button = 0.028f;
            if (dx * dx + dy * dy < button * button)
                p.colour = Lit(PEAK, 1.15f);
        }
    }
    return Sample{p.colour, p.opaque};
}

// One sample of a sprite cell.
Sample SpriteSample(int cell, float n, float x, float y)
{
    if (cell >= SPRITE_FLOOR && cell < SPRITE_FLOOR + 7)
        return Sample{Shadowed(Floor(n, x, y), cell - SPRITE_FLOOR, n, x, y), true};
    if (cell >= SPRITE_GOAL && cell < SPRITE_GOAL + 7)
        return Sample{Shadowed(Goal(n, x, y), cell - SPRITE_GOAL, n, x, y), true};
    if (cell >= SPRITE_WALL && cell < SPRITE_WALL + 16)
        return Sample{Wall(cell - SPRITE_WALL, false, n, x, y), true};
    if (cell == SPRITE_WALL_DECO)
        return Sample{Wall(5, true, n, x, y), true};
    if (cell == SPRITE_CRATE)
        return Sample{Crate(false, n, x, y), true};
    if (cell == SPRITE_CRATE_ON_GOAL)
        return Sample{Crate(true, n, x, y), true};
    if (cell >= SPRITE_KEEPER && cell < SPRITE_KEEPER + 5)
        return Keeper(cell - SPRITE_KEEPER, false, n, x, y);
    if (cell >= SPRITE_PUSHING && cell < SPRITE_PUSHING + 5)
        return Keeper(cell - SPRITE_PUSHING, true, n, x, y);
    return Sample{Rgb{}, false};
}

int SamplesPerAxis(int size) { return size < 16 ? 6 : (size < 48 ? 5 : 4); }

// Frame ------------------------------------------------------------------------------------------

const Rgb FRAME_BASE = MakeRgb(128, 94, 54);
const Rgb FRAME_GILT = MakeRgb(214, 170, 84);

// Height and colour of the frame's cross-section at t pixels from its outer edge.
float FrameHeight(float t, float thickness)
{
    float s = t / thickness;
    if (s < 0)
        return 0;
    if (s < 0.4f)
        return Bevel(s, 0.4f);  // rounded outer roll
    if (s < 0.62f)
        return 1.0f - 0.15f * SmoothStep(0.4f, 0.62f, s);  // gentle cove
    if (s < 0.86f) {                                       // gilt bead
        float b = (s - 0.74f) / 0.12f;
        return 0.85f + 0.3f * std::sqrt(std::fmax(0.0f, 1 - b * b));
    }
    return 0.85f - 0.6f * SmoothStep(0.86f, 1.0f, s);  // step down to the board
}

Rgb FrameShade(float t, float thickness, float ox, float oy)
{
    const float step = std::fmax(0.15f, thickness * 0.02f);
    float slope =
        (FrameHeight(t + step, thickness) - FrameHeight(t - step, thickness)) / (2 * step);
    slope *= 0.45f * thickness;
    float s = t / thickness;
    Rgb c = (s > 0.62f && s < 0.86f) ? FRAME_GILT : FRAME_BASE;
    if (thickness < 4)
        c = Mix(FRAME_BASE, FRAME_GILT, 0.3f);
    // t grows inwards, against the outward direction (ox, oy).
    float light = Light(slope * ox, slope * oy, 1.0f);
    Rgb lit = Lit(c, light);
    return Mix(lit, Rgb{1, 1, 1}, 0.4f * Glint(slope * ox, slope * oy, 1.0f));
}

}  // namespace

bool FrameColour(float x, float y, float width, float height, float thickness, Rgb* colour)
{
    // Distances into the frame from its outer edge, per side; the smallest side wins, which mitres
    // the corners.
    float fromLeft = x + thickness, fromTop = y + thickness;
    float fromRight = width + thickness - x, fromBottom = height + thickness - y;
    if (fromLeft < 0 || fromTop < 0 || fromRight < 0 || fromBottom < 0)
        return false;
    if (x >= 0 && y >= 0 && x < width && y < height)
        return false;
    float t = fromLeft;
    float ox = -1, oy = 0;
    if (fromTop < t)
        t = fromTop, ox = 0, oy = -1;
    if (fromRight < t)
        t = fromRight, ox = 1, oy = 0;
    if (fromBottom < t)
        t = fromBottom, ox = 0, oy = 1;
    *colour = FrameShade(t, thickness, ox, oy);
    return true;
}

void RenderCell(CImage& image, int cell, int size, int x0, int y0)
{
    const int k = SamplesPerAxis(size);
    const float n = float(size);
    for (int py = 0; py < size; py++)
        for (int px = 0; px < size; px++) {
            Rgb sum;
            int opaque = 0;
            for (int sy = 0; sy < k; sy++)
                for (int sx = 0; sx < k; sx++) {
                    Sample s = SpriteSample(cell, n, px + (sx + 0.5f) / k, py + (sy + 0.5f) / k);
                    if (!s.opaque)
                        continue;
                    opaque++;
                    sum = Add(sum, s.colour);
                }
            if (opaque * 2 >= k * k)
                image.Set(x0 + px, y0 + py, Scale(sum, 1.0f / opaque));
        }
}

CImage RenderSprites(int size)
{
    CImage image(SPRITE_SHEET_COLUMNS * size, (SPRITE_SHEET_CELLS / SPRITE_SHEET_COLUMNS) * size);
    for (int y = 0; y < image.Height(); y++)
        for (int x = 0; x < image.Width(); x++)
            image.SetTransparent(x, y);
    for (int cell = 0; cell < SPRITE_SHEET_CELLS; cell++)
        RenderCell(image, cell, size, (cell % SPRITE_SHEET_COLUMNS) * size,
                   (cell / SPRITE_SHEET_COLUMNS) * size);
    return image;
}

CImage RenderBorders(int size)
{
    // Layout N wide and 3N high (H = N / 2): corners are cells of an H by H grid (0, 1 top, 4, 5
    // bottom), the top and bottom edges cells 1 and 3 of an N by H grid, the left and right edges
    // cells 4 and 5 of an H by N grid.
    const int n = size, h = size / 2;
    CImage image(n, 3 * n);
    struct Piece {
        int x, y, w, h;
        float boardX, boardY;  // the piece's top-left relative to the board's top-left
    };
    // The board behind the pieces is taken as 2N by 2N, large enough that no piece sees two sides
    // other than at its own corner.
    const float board = 2.0f * n;
    const Piece pieces[8] = {
        {0, 0, h, h, -float(h), -float(h)},            // top-left corner
        {h, 0, h, h, board, -float(h)},                // top-right corner
        {0, 2 * h, h, h, -float(h), board},            // bottom-left corner
        {h, 2 * h, h, h, board, board},                // bottom-right corner
        {0, h, n, h, float(n) * 0.5f, -float(h)},      // top edge
        {0, 3 * h, n, h, float(n) * 0.5f, board},      // bottom edge
        {0, 2 * n, h, n, -float(h), float(n) * 0.5f},  // left edge
        {h, 2 * n, h, n, board, float(n) * 0.5f},      // right edge
    };
    for (int y = 0; y < image.Height(); y++)
        for (int x = 0; x < image.Width(); x++)
            image.Set(x, y, Rgb{0, 0, 0});
    const int k = SamplesPerAxis(size);
    for (const Piece& p : pieces)
        for (int py = 0; py < p.h; py++)
            for (int px = 0; px < p.w; px++) {
                Rgb sum;
                int count = 0;
                for (int sy = 0; sy < k; sy++)
                    for (int sx = 0; sx < k; sx++) {
                        Rgb c;
                        float bx = p.boardX + px + (sx + 0.5f) / k,
                              by = p.boardY + py + (sy + 0.5f) / k;
                        if (FrameColour(bx, by, board, board, float(h), &c)) {
                            sum = Add(sum, c);
                            count++;
                        }
                    }
                image.Set(p.x + px, p.y + py, count ? Scale(sum, 1.0f / count) : Rgb{0, 0, 0});
            }
    return image;
}

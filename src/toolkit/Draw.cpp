// The drawing primitives: rectangle arithmetic and guards over SDL's blit and fill.
#include "toolkit/Draw.h"

#include <algorithm>
#include <cstring>

namespace {

// SDL rectangles hold 16-bit positions and sizes: only the low 16 bits of each value take effect.
SDL_Rect MakeRect(long long x, long long y, long long width, long long height)
{
    SDL_Rect rect;
    // Example: x = 70000 keeps 70000 - 65536 = 4464, and a width of 65537 becomes 1, so callers
    // that could pass such values have to keep them in range before calling.
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = static_cast<Uint16>(width);
    rect.h = static_cast<Uint16>(height);
    return rect;
}

}  // namespace

// The image is blitted whole with its top-left at (x, y); SDL_BlitSurface reads only the position
// of the target rectangle and writes the clipped rectangle back into it.
int DrawImage(SDL_Surface* destination, SDL_Surface* image, int x, int y)
{
    if (!image || !destination)
        return -1;
    SDL_Rect target = MakeRect(x, y, image->w, image->h);
    return SDL_BlitSurface(image, nullptr, destination, &target);
}

int DrawImagePart(SDL_Surface* destination, SDL_Surface* image, int x, int y, int sourceX,
                  int sourceY, int width, int height)
{
    if (!image || !destination)
        return -1;
    // The source rectangle picks the part of the image; the target gets the same size, but only
    // its position is used by the blit.
    SDL_Rect source = MakeRect(sourceX, sourceY, width, height);
    SDL_Rect target = MakeRect(x, y, width, height);
    return SDL_BlitSurface(image, &source, destination, &target);
}

bool CopyImage(SDL_Surface* destination, SDL_Surface* image, int x, int y)
{
    if (!image || !destination)
        return false;
    const SDL_PixelFormat* from = image->format;
    const SDL_PixelFormat* to = destination->format;
    const SDL_Rect& clip = destination->clip_rect;
    // A raw memcpy keeps bytes unchanged, so both formats must agree on pixel size and masks.
    // 8-bit surfaces are refused, and so are keyed or alpha images, which need blending. The image
    // must lie inside the clip rectangle: a 32-wide image at x = 790 under a clip of 0..800 fails,
    // since 822 > 800.
    if (from->BytesPerPixel != to->BytesPerPixel || from->BytesPerPixel < 2 ||
        from->Rmask != to->Rmask || from->Gmask != to->Gmask || from->Bmask != to->Bmask ||
        from->Amask != to->Amask || (image->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) != 0 ||
        x < clip.x || y < clip.y || x + image->w > clip.x + clip.w ||
        y + image->h > clip.y + clip.h)
        return false;
    // Pixels may only be touched while surfaces that need locking are locked; a refused lock
    // returns false.
    if ((SDL_MUSTLOCK(destination) && SDL_LockSurface(destination) != 0) ||
        (SDL_MUSTLOCK(image) && SDL_LockSurface(image) != 0))
        return false;
    // Bytes in one image row; each row is addressed through its own surface's pitch, which may be
    // larger than this because of padding.
    const size_t bytes = static_cast<size_t>(image->w) * from->BytesPerPixel;
    for (int row = 0; row < image->h; ++row)
        memcpy(static_cast<Uint8*>(destination->pixels) +
                   static_cast<size_t>(y + row) * destination->pitch +
                   static_cast<size_t>(x) * to->BytesPerPixel,
               static_cast<const Uint8*>(image->pixels) + static_cast<size_t>(row) * image->pitch,
               bytes);
    // Unlocked in the reverse order of locking.
    if (SDL_MUSTLOCK(image))
        SDL_UnlockSurface(image);
    if (SDL_MUSTLOCK(destination))
        SDL_UnlockSurface(destination);
    return true;
}

int DrawCell(int index, SDL_Surface* destination, SDL_Surface* sheet, int x, int y, int cellWidth,
             int cellHeight)
{
    if (!sheet || !destination)
        return -1;
    // A sheet narrower than one cell has no cells at all.
    if (cellWidth <= 0 || cellHeight <= 0)
        return 0;
    // Example: a sheet 128 wide with 8-wide cells has 16 cells a row; index 65 is column 1, row 4,
    // so the source is (8, 32).
    const int cellsPerRow = sheet->w / cellWidth;
    if (cellsPerRow <= 0)
        return 0;
    // Kept in long long so column * cellWidth and row * cellHeight cannot overflow int before
    // MakeRect cuts them to 16 bits.
    const long long column = index % cellsPerRow;
    const long long row = index / cellsPerRow;

    SDL_Rect source = MakeRect(column * cellWidth, row * cellHeight, cellWidth, cellHeight);
    SDL_Rect target = MakeRect(x, y, cellWidth, cellHeight);
    // Only the far edges are tested; SDL clips cells that start above or left of a surface.
    if (source.y >= sheet->h || target.y >= destination->h || target.x >= destination->w ||
        source.x >= sheet->w)
        return 0;
    return SDL_BlitSurface(sheet, &source, destination, &target);
}

void DrawFrame(SDL_Surface* destination, int x, int y, int width, int height, Uint32 colour)
{
    // Four one-pixel fills. Example (10, 10, 5, 3): top and bottom rows at y = 10 and 12, left and
    // right columns at x = 10 and 14. SDL_FillRect clips each to the clip rectangle.
    SDL_Rect top = MakeRect(x, y, width, 1);
    SDL_FillRect(destination, &top, colour);
    SDL_Rect left = MakeRect(x, y, 1, height);
    SDL_FillRect(destination, &left, colour);
    // The far edge is summed in long long so x + width cannot overflow int.
    SDL_Rect right = MakeRect(static_cast<long long>(x) + width - 1, y, 1, height);
    SDL_FillRect(destination, &right, colour);
    SDL_Rect bottom = MakeRect(x, static_cast<long long>(y) + height - 1, width, 1);
    SDL_FillRect(destination, &bottom, colour);
}

void FillBox(SDL_Surface* destination, int x, int y, int width, int height, Uint32 colour)
{
    SDL_Rect box = MakeRect(x, y, width, height);
    SDL_FillRect(destination, &box, colour);
}

void DimBox(SDL_Surface* destination, int x, int y, int width, int height)
{
    if (!destination || destination->format->BytesPerPixel < 2)
        return;
    const SDL_Rect& clip = destination->clip_rect;
    // The box is cut to the clip rectangle first: x = -5, width 20 under a clip from 0 to 640
    // gives columns 0 to 14.
    const int x0 = std::max<int>(x, clip.x), y0 = std::max<int>(y, clip.y);
    const int x1 = std::min<int>(x + width, clip.x + clip.w);
    const int y1 = std::min<int>(y + height, clip.y + clip.h);
    if (x0 >= x1 || y0 >= y1 || SDL_LockSurface(destination) != 0)
        return;
    const SDL_PixelFormat* format = destination->format;
    const int bytes = format->BytesPerPixel;
    for (int row = y0; row < y1; ++row) {
        // Start of the box's row: row * pitch bytes down, x0 pixels across.
        Uint8* pixel = static_cast<Uint8*>(destination->pixels) + row * destination->pitch +
                       x0 * bytes;
        for (int column = x0; column < x1; ++column, pixel += bytes) {
            Uint32 value = 0;
            memcpy(&value, pixel, static_cast<size_t>(bytes));  // little-endian, as on x86
            Uint8 r, g, b;
            SDL_GetRGB(value, format, &r, &g, &b);
            // Each channel is halved and the colour repacked, so 200, 100, 50 becomes 100, 50, 25.
            value = SDL_MapRGB(format, r / 2, g / 2, b / 2);
            memcpy(pixel, &value, static_cast<size_t>(bytes));
        }
    }
    SDL_UnlockSurface(destination);
}

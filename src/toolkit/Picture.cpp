// LoadPicture: a BMP header check in front of SDL's reader.
#include "toolkit/Picture.h"

#include <vector>

namespace {

const int FILE_HEADER_SIZE = 14;
const int CORE_HEADER_SIZE = 12;  // the oldest info header: 16-bit sizes
const int INFO_HEADER_SIZE = 40;  // and every later one, which starts like it

Uint32 Read32(const Uint8* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<Uint32>(p[3]) << 24;
}

Uint16 Read16(const Uint8* p) { return static_cast<Uint16>(p[0] | p[1] << 8); }

// True when the header at the start of rw describes a picture the program accepts and the
// stream, size bytes long, holds all of its pixel rows; *used is then the bytes that the header and
// the rows take from the start.
bool IsAcceptable(SDL_RWops* rw, long long size, long long* used)
{
    Uint8 header[FILE_HEADER_SIZE + INFO_HEADER_SIZE] = {};
    if (size < FILE_HEADER_SIZE + CORE_HEADER_SIZE)
        return false;
    const int wanted = size < static_cast<long long>(sizeof(header))
                           ? static_cast<int>(size)
                           : static_cast<int>(sizeof(header));
    if (SDL_RWread(rw, header, 1, wanted) != wanted)
        return false;
    if (header[0] != 'B' || header[1] != 'M')
        return false;
    const long long pixelOffset = Read32(header + 10);
    const Uint32 infoSize = Read32(header + FILE_HEADER_SIZE);
    const Uint8* info = header + FILE_HEADER_SIZE;

    long long width, height;
    int bits;
    Uint32 compression = 0;
    if (infoSize == CORE_HEADER_SIZE) {
        width = Read16(info + 4);
        height = Read16(info + 6);
        bits = Read16(info + 10);
    } else if (infoSize >= INFO_HEADER_SIZE && wanted >= static_cast<int>(sizeof(header))) {
        width = static_cast<Sint32>(Read32(info + 4));
        height = static_cast<Sint32>(Read32(info + 8));
        bits = Read16(info + 14);
        compression = Read32(info + 16);
    } else {
        return false;
    }
    if (height < 0)  // rows stored top to bottom
        height = -height;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32)))
        return false;
    if (width < 1 || height < 1 || width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE ||
        width * height > MAX_PICTURE_PIXELS)
        return false;
    // Rows are padded to whole 32-bit words.
    const long long stride = (width * bits + 31) / 32 * 4;
    *used = pixelOffset + stride * height;
    return pixelOffset >= FILE_HEADER_SIZE + infoSize && *used <= size;
}

}  // namespace

SDL_Surface* LoadPicture(const char* path)
{
    if (!path)
        return nullptr;
    SDL_RWops* rw = SDL_RWFromFile(path, "rb");
    if (!rw)
        return nullptr;
    const long long size = SDL_RWseek(rw, 0, RW_SEEK_END);
    long long used = 0;
    if (size < 0 || SDL_RWseek(rw, 0, RW_SEEK_SET) != 0 || !IsAcceptable(rw, size, &used) ||
        SDL_RWseek(rw, 0, RW_SEEK_SET) != 0) {
        SDL_SetError("unsupported or damaged picture");
        SDL_RWclose(rw);
        return nullptr;
    }
    // SDL's reader takes a row at a time; through the file's small buffer that is a system call
    // every few kilobytes. The bytes it uses are read in one go and decoded from memory, unless the
    // header puts its pixels far past the largest picture's bytes: SDL seeks over such a gap.
    if (used > MAX_PICTURE_PIXELS * 4 + (1 << 20))
        return SDL_LoadBMP_RW(rw, 1);
    std::vector<Uint8> bytes(static_cast<size_t>(used));
    const bool read = SDL_RWread(rw, bytes.data(), 1, static_cast<int>(used)) == used;
    SDL_RWclose(rw);
    if (!read) {
        SDL_SetError("unsupported or damaged picture");
        return nullptr;
    }
    return SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(used)), 1);
}

SDL_Surface* LoadDisplayPicture(const char* path, EPictureKey key, bool runLength)
{
    return ConvertPicture(LoadPicture(path), key, runLength);
}

SDL_Surface* ConvertPicture(SDL_Surface* picture, EPictureKey key, bool runLength)
{
    if (!picture)
        return nullptr;
    if (key != PICTURE_OPAQUE) {
        const Uint32 colour = key == PICTURE_KEY_MAGENTA ? SDL_MapRGB(picture->format, 255, 0, 255)
                                                         : SDL_MapRGB(picture->format, 0, 255, 0);
        SDL_SetColorKey(picture, SDL_SRCCOLORKEY | (runLength ? SDL_RLEACCEL : 0), colour);
    }
    SDL_Surface* converted = SDL_DisplayFormat(picture);
    SDL_FreeSurface(picture);
    return converted;
}

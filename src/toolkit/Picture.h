// Pictures from files: every BMP the program reads (glyph sheets, cursor, tile sheets, panel and
// about pictures) comes in through LoadPicture. SDL's reader trusts the file's header, so a few
// bytes could make it build a picture of hundreds of megabytes, or one of a pixel format it cannot
// convert; the header is checked first, and a file refused here counts as a missing one.
#pragma once
#include <SDL.h>

const int MAX_PICTURE_SIDE = 8192;
const long long MAX_PICTURE_PIXELS = 4096LL * 4096;

// The picture at path as SDL reads it (not converted; the caller owns it), or null when the file
// is missing, unreadable or not a picture this program accepts: a BMP of 1, 4, 8, 16, 24 or 32
// bits per pixel, uncompressed or with bit fields, at most MAX_PICTURE_SIDE pixels on a side and
// MAX_PICTURE_PIXELS in all, whose file holds every pixel row its header promises.
SDL_Surface* LoadPicture(const char* path);

// The transparent colour of a picture: none, magenta (the toolkit's fonts and cursor) or pure
// green (the theme's sprite sheets).
enum EPictureKey {
    PICTURE_OPAQUE,
    PICTURE_KEY_MAGENTA,
    PICTURE_KEY_GREEN,
};

// LoadPicture, then ConvertPicture.
SDL_Surface* LoadDisplayPicture(const char* path, EPictureKey key, bool runLength);

// The colour key (run-length encoded when runLength is true: quicker for whole sprites, slower for
// small parts of a large sheet) and one conversion of picture to the display format. Takes picture
// (freed here, whatever the outcome); the caller owns the result, null when picture is null or the
// conversion fails (no display, no memory).
SDL_Surface* ConvertPicture(SDL_Surface* picture, EPictureKey key, bool runLength);

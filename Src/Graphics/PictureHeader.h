#pragma once

#include "Graphics/JpegHeader.h"

#include <SDL_video.h>
#include <cstdint>
#include <string>
#include <vector>

// A picture file as the game meets it, read before it is decoded: its format
// (found by SDL_image's own tests, in its own order) and the decoder that
// takes it. PNG, JPEG, TIFF and WebP go to SDL_image, which hands them to
// their libraries (libpng, libjpeg, libtiff, libwebp); the same libraries
// read their size here first. GIF, BMP, ICO, CUR, PNM, TGA and XPM go to
// gdk-pixbuf (PixbufDecoder), which gives their size itself.
struct PictureHeader
{
    using Decoder = SDL_Surface* (*)(SDL_RWops* stream);

    struct Size
    {
        int width;
        int height;
    };

    // The largest GIF and XPM file taken, well above what the largest
    // picture takes: the XPM decoder makes the pixels before it gives their
    // size (four bytes for every byte of the file at most), and the GIF
    // decoder's time grows faster than the file (14 s for 35 MB of noise of
    // 8192x4096 pixels).
    static constexpr std::int64_t LargestSlowFile = 64ll << 20;

    // Reads from where the stream stands and seeks back there. A file that no
    // test recognises is taken as the type its extension (lower case) names
    // when that type has no signature (TGA), as IMG_LoadTyped_RW takes it.
    static PictureHeader Read(SDL_RWops* stream, const std::string& extension);
    // gdk-pixbuf's loaders that the formats read take, each once.
    static std::vector<const char*> PixbufTypes();

    // SDL_image's name of the format ("PNG", "JPG", ...); null when no
    // decoder takes the file.
    const char* format = nullptr;
    // Decodes the picture with SDL_image's decoder of the format from where
    // the stream stands; the stream stays open. Null when the decoder fails.
    // The decoder reads nothing past the file's end but zeros.
    SDL_Surface* Decode(SDL_RWops* stream) const;

    // SDL_image's decoder of the format, for PNG, JPEG, TIFF and WebP.
    Decoder decode = nullptr;
    // gdk-pixbuf's loader of the format ("gif", "bmp", ...), for the others.
    const char* pixbufType = nullptr;
    // Why no picture of this format is decoded (PCX, ILBM/PBM, XV, XCF);
    // null for the formats read.
    const char* refusal = nullptr;
    // The bytes from where the stream stood to its end, and the most taken of
    // this format (0: no bound).
    std::int64_t fileBytes = 0;
    std::int64_t largestFile = 0;
    // Whether the size below was read, for the formats SDL_image decodes:
    // false for a header that is cut or damaged, and for the other formats,
    // whose decoder gives the size.
    bool sized = false;
    // The size of the surface the decoder makes.
    Size size = {};
    // Memory the decoder takes besides the surface where the size does not
    // bound it: a TIFF's strip or tile, each plane's when they lie apart.
    std::int64_t decoderBytes = 0;
    // For a JPEG, what libjpeg read of it.
    JpegHeader jpeg;
};

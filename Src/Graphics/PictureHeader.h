#pragma once

#include "Graphics/JpegHeader.h"
#include "Graphics/Surface.h"

#include <SDL_video.h>
#include <cstdint>
#include <functional>
#include <string>

// A picture file as the game meets it, read before it is decoded: its format
// (found by SDL_image's own tests, in its own order) and the decoder that
// takes it. PNG, JPEG, TIFF and WebP go to SDL_image, which hands them to
// their libraries (libpng, libjpeg, libtiff, libwebp); the same libraries
// read their size here first. The others go to a decoder that gives the sizes
// it meets before it allocates for them: GIF to giflib (GifDecoder), ICO and
// CUR to IconDecoder, BMP, PNM, TGA and XPM to gdk-pixbuf (PixbufDecoder).
struct PictureHeader
{
    using Decoder = SDL_Surface* (*)(SDL_RWops* stream);

    struct Size
    {
        int width;
        int height;
    };

    // Throws to refuse a picture of this size, or a part of it, which part
    // names ("first frame"; null for the picture).
    using SizeCheck = std::function<void(const Size& size, const char* part)>;
    // Decodes the picture from where the stream stands, running the check on
    // each size it meets before it allocates for it, the picture's first,
    // which it sets into size; what the check throws comes out. Null when the
    // decoder fails, with why in failure where the decoder tells (GIF, ICO,
    // CUR).
    using CheckedDecoder = SurfacePtr (*)(SDL_RWops* stream, const PictureHeader& header,
                                          const SizeCheck& check, Size& size, std::string& failure);

    // The largest XPM file taken, well above what the largest picture takes:
    // the XPM decoder makes the pixels before it gives their size (four bytes
    // for every byte of the file at most).
    static constexpr std::int64_t LargestXpmFile = 64ll << 20;
    // The largest icon or cursor file taken, far above what icons take (tens
    // of kilobytes; a 256x256 bitmap 256 kB): each image tried is read from
    // its offset to the end of the file, and gdk-pixbuf's icon loader gathers
    // a bitmap whole again.
    static constexpr std::int64_t LargestIconFile = 16ll << 20;

    // Reads from where the stream stands and seeks back there. A file that no
    // test recognises is taken as the type its extension (lower case) names
    // when that type has no signature (TGA), as IMG_LoadTyped_RW takes it.
    static PictureHeader Read(SDL_RWops* stream, const std::string& extension);

    // SDL_image's name of the format ("PNG", "JPG", ...); null when no
    // decoder takes the file.
    const char* format = nullptr;
    // Decodes the picture with SDL_image's decoder of the format from where
    // the stream stands; the stream stays open. Null when the decoder fails.
    // The decoder reads nothing past the file's end but zeros.
    SDL_Surface* Decode(SDL_RWops* stream) const;

    // SDL_image's decoder of the format, for PNG, JPEG, TIFF and WebP.
    Decoder decode = nullptr;
    // The decoder of the others, which checks the sizes itself.
    CheckedDecoder checkedDecode = nullptr;
    // gdk-pixbuf's loader of the format ("bmp", "pnm", ...), for those it
    // decodes.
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
    // whose decoder checks the size.
    bool sized = false;
    // The size of the surface the decoder makes.
    Size size = {};
    // Memory the decoder takes besides the surface where the size does not
    // bound it: a TIFF's strip or tile, each plane's when they lie apart.
    std::int64_t decoderBytes = 0;
    // For a JPEG, what libjpeg read of it.
    JpegHeader jpeg;
};

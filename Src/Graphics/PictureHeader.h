#pragma once

#include "Graphics/JpegHeader.h"

#include <SDL_video.h>
#include <cstdint>
#include <string>
#include <vector>

// A picture file as SDL_image's decoders meet it, read before any of them
// decodes it: the decoder that takes the file (found by SDL_image's own
// tests, in its own order) and the sizes that decoder allocates, read from the
// file's own header by the format's library where there is one (libjpeg,
// libpng, libtiff, libwebp) and by hand for the formats SDL_image reads
// itself.
struct PictureHeader
{
    using Decoder = SDL_Surface* (*)(SDL_RWops* stream);

    struct Size
    {
        int width;
        int height;
    };

    // Reads from where the stream stands and seeks back there. A file that no
    // decoder recognises is taken as the type its extension (lower case)
    // names when that type has no signature (TGA), as IMG_LoadTyped_RW takes
    // it.
    static PictureHeader Read(SDL_RWops* stream, const std::string& extension);

    // SDL_image's name of the format ("PNG", "JPG", ...); null when no
    // decoder takes the file.
    const char* format = nullptr;
    // Decodes the picture with the format's decoder from where the stream
    // stands, through OpenPadded; the stream stays open. Null when the
    // decoder fails.
    SDL_Surface* Decode(SDL_RWops* stream) const;

    // A stream, closed with SDL_RWclose, that reads the given one (which stays
    // open) from where it stands and then a few zero bytes before its reads
    // fail: SDL_image's GIF decoder, having passed over a frame it could not
    // decode, reads for ever a block cut by the end of the file, and stops at
    // an empty one.
    static SDL_RWops* OpenPadded(SDL_RWops* stream);

    // The format's decoder, which decodes from where the stream stands and
    // leaves it open.
    Decoder decode = nullptr;
    // Why no picture of this format is decoded (XCF, XPM); null for the
    // formats read.
    const char* refusal = nullptr;
    // Whether the sizes below were read: false for a header that is cut or
    // damaged, and for a format refused.
    bool sized = false;
    // The size of each frame the file holds: the first is the surface the
    // decoder makes; a GIF's later frames follow, which it passes over.
    std::vector<Size> frames;
    // Memory the decoder takes besides the surface where the size does not
    // bound it: a TIFF's strip or tile, each plane's when they lie apart.
    std::int64_t decoderBytes = 0;
    // For a JPEG, what libjpeg read of it.
    JpegHeader jpeg;
};

#pragma once

#include "Graphics/PictureHeader.h"
#include "Graphics/Surface.h"

// Decodes pictures with gdk-pixbuf, the desktop's decoder of BMP, ICO/CUR,
// PNM, TGA and XPM, which is maintained and fuzzed all the time (the decoders
// SDL_image has of its own for these were never fuzzed). Only the loader of
// the type named is made, so no other loader ever sees a file; gdk-pixbuf
// opens a loader's module the first time one of its type is made.
class PixbufDecoder
{
public:
    // Decodes the picture from where the stream stands with gdk-pixbuf's
    // loader of the type ("bmp", "ico", ...). The check runs on the size the
    // loader announces, which it does before it allocates the pixels (the XPM
    // loader after); what the check throws comes out of Decode, and size is
    // the size checked. Null when the loader fails or makes no picture. The
    // surface has its rows top first, RGB bytes, or RGBA with SDL_SRCALPHA
    // where the picture has alpha.
    static SurfacePtr Decode(SDL_RWops* stream, const char* type,
                             const PictureHeader::SizeCheck& check, PictureHeader::Size& size);
};

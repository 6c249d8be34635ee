#pragma once

#include "Graphics/PictureHeader.h"
#include "Graphics/Surface.h"

#include <string>

// Decodes the first frame of a GIF with giflib, which reads each frame's
// descriptor, size and place on the logical screen before it decodes a pixel
// of it: the screen's size and the frame's are checked first, and the frame's
// rows are decoded one at a time onto the screen, which is all that is
// allocated. Nothing after the first frame is read, so a GIF that lacks its
// trailer shows, and so does one whose later frames are damaged; a first
// frame whose data ends early or is cut short shows the rows decoded before.
class GifDecoder
{
public:
    // Decodes the picture from where the stream stands: the check runs on the
    // logical screen's size, which the surface has (size is set to it), then
    // on the first frame's; what it throws comes out of Decode. Null, with
    // why in failure, when the file holds no frame or is damaged before its
    // first frame's data. The surface is RGBA with SDL_SRCALPHA: what the
    // frame leaves of the screen is transparent, and so are the frame's
    // pixels of its transparent colour.
    static SurfacePtr Decode(SDL_RWops* stream, const PictureHeader::SizeCheck& check,
                             PictureHeader::Size& size, std::string& failure);
};

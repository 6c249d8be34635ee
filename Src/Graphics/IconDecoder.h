#pragma once

#include "Graphics/PictureHeader.h"
#include "Graphics/Surface.h"

#include <cstdint>
#include <string>

// Decodes an icon or a cursor (ICO, CUR): reads its directory, takes the
// largest of its images, and hands that image alone to its decoder, a PNG to
// libpng behind its header's check, a bitmap to gdk-pixbuf's loader as an icon
// of that one image. (gdk-pixbuf decoded an icon whose PNG image follows its
// bitmaps as noise.) The directory is checked first: an image that does not
// start inside the file, behind the directory, is passed over; an image runs
// to the end of the file, whatever the directory counts of it. Where the image
// taken cannot be decoded, the next largest is tried, three at most.
class IconDecoder
{
public:
    // Decodes the icon of the bytes given from where the stream stands; the
    // check runs on the size of each image tried before its pixels are made,
    // and what it throws comes out of Decode. Null, with why in failure, when
    // the directory holds no image that starts inside the file, or none of
    // the images tried can be decoded.
    static SurfacePtr Decode(SDL_RWops* stream, std::int64_t fileBytes,
                             const PictureHeader::SizeCheck& check, PictureHeader::Size& size,
                             std::string& failure);
};

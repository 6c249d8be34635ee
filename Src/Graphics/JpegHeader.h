#pragma once

#include <SDL_rwops.h>

// What libjpeg reads of a JPEG stream before its first scan, as SDL_image's
// decoder meets it: the frame's size and number of components, and Adobe's
// APP14 segment, which tells how four components hold ink.
struct JpegHeader
{
    // Adobe's colour transforms of four components.
    static constexpr int InkTransform = 0;  // CMYK as it is
    static constexpr int YcckTransform = 2; // YCCK, which libjpeg turns into CMYK

    // Lets libjpeg read the markers from where the stream stands up to the
    // first scan, and seeks back there. A stream that libjpeg cannot read a
    // frame and a scan header from gives a header of no components.
    static JpegHeader Read(SDL_RWops* stream);

    bool IsCmyk() const { return components == 4; }

    int width = 0;
    int height = 0;
    int components = 0;
    bool adobe = false;
    int adobeTransform = 0;
};

#pragma once

#include "Graphics/PictureHeader.h"

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// Finds the frames of a GIF in its bytes as they are handed on, a part at a
// time, and checks the size of each. gdk-pixbuf's GIF loader announces the
// size of the screen alone, and allocates each frame at the frame's own size,
// which may be far larger (a frame of 14560x24887 in a 13x39 screen takes
// 362 MB), before the game hears of it; so a frame's size is checked before
// the loader sees its descriptor. The blocks are stepped through as the
// loader steps through them: a byte that starts no block is passed over, and
// nothing after the trailer is read.
class GifFrames
{
public:
    using SizeCheck = std::function<void(const PictureHeader::Size& size)>;

    explicit GifFrames(SizeCheck check) : check(std::move(check)) {}

    // Steps through the bytes that follow those stepped through before; throws
    // what the check throws for a frame among them.
    void Walk(const unsigned char* bytes, std::size_t count);
    // Whether the bytes so far end between blocks, after a whole frame, with
    // no trailer: a GIF that lacks only its last byte, as some encoders
    // write it, which the loader refuses ("Not all frames of the GIF image
    // were loaded") and SDL_image showed.
    bool LacksOnlyItsTrailer() const { return step == Step::Block && framed; }

private:
    enum class Step
    {
        Screen,   // signature and screen descriptor: 13 bytes
        Block,    // a block's introducer
        Label,    // an extension's label
        SubBlock, // the length of a sub-block; 0 ends the chain
        Frame,    // an image descriptor: 9 bytes after its introducer
        CodeSize, // the LZW code size before the frame's sub-blocks
        Skip,     // bytes passed over, then the step after
        Trailer   // the end: nothing more is read
    };

    void Take(unsigned char byte);
    void Gathered();
    void SkipColourTable(unsigned char flags, Step after);

    SizeCheck check;
    Step step = Step::Screen;
    Step afterSkip = Step::Block;
    std::size_t skip = 0;
    bool framed = false;
    std::vector<unsigned char> fields;
};

#include "Graphics/GifFrames.h"

#include <algorithm>

namespace
{

constexpr std::size_t ScreenBytes = 13;
constexpr std::size_t FrameBytes = 9;

int Little16(const unsigned char* bytes)
{
    return bytes[0] | bytes[1] << 8;
}

} // namespace

void GifFrames::Walk(const unsigned char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count && step != Step::Trailer; ++i)
    {
        if (step == Step::Skip && skip > 1)
        {
            // Colour tables and sub-blocks are passed over whole.
            const std::size_t passed = std::min(skip - 1, count - i);
            skip -= passed;
            i += passed - 1;
            continue;
        }
        Take(bytes[i]);
    }
}

void GifFrames::Take(unsigned char byte)
{
    switch (step)
    {
    case Step::Screen:
    case Step::Frame:
        fields.push_back(byte);
        Gathered();
        break;
    case Step::Block:
        if (byte == ';')
            step = Step::Trailer;
        else if (byte == '!')
            step = Step::Label;
        else if (byte == ',')
            step = Step::Frame;
        break;
    case Step::Label:
    case Step::CodeSize:
        step = Step::SubBlock;
        break;
    case Step::SubBlock:
        skip = byte;
        step = byte == 0 ? Step::Block : Step::Skip;
        afterSkip = Step::SubBlock;
        break;
    case Step::Skip:
        step = afterSkip;
        break;
    case Step::Trailer:
        break;
    }
}

// Acts on a descriptor once all its bytes are there.
void GifFrames::Gathered()
{
    if (step == Step::Screen && fields.size() == ScreenBytes)
    {
        SkipColourTable(fields[10], Step::Block);
        fields.clear();
    }
    else if (step == Step::Frame && fields.size() == FrameBytes)
    {
        // A frame of no pixels takes no memory, and the loader passes over it.
        const PictureHeader::Size size{Little16(&fields[4]), Little16(&fields[6])};
        if (size.width > 0 && size.height > 0)
            check(size);
        SkipColourTable(fields[8], Step::CodeSize);
        framed = true;
        fields.clear();
    }
}

// A colour table follows a descriptor whose flags have their top bit set:
// 2^(n+1) colours of 3 bytes, n the flags' low three bits.
void GifFrames::SkipColourTable(unsigned char flags, Step after)
{
    step = after;
    if (flags & 0x80)
    {
        skip = std::size_t{3} << ((flags & 7) + 1);
        afterSkip = after;
        step = Step::Skip;
    }
}

// Reads arbitrary bytes as a picture's header, as the game does before it
// decodes a texture, and lets SDL_image decode every input that the game
// would decode, as the game gives it (followed by a few zero bytes): the
// plain load (which finds the format itself), the format's own decoder and,
// for a file named .tga, the typed load. Each must
// make a surface of the size read, a JPEG one of four bytes a pixel exactly
// when libjpeg read four components, and no plain load may take a file the
// reader took for no picture.
#include "Engine/Error.h"
#include "Graphics/PictureHeader.h"
#include "Graphics/Texture.h"
#include "Support/FuzzInput.h"

#include <SDL_image.h>
#include <cstdint>
#include <cstring>
#include <tiffio.h>

namespace
{

// Decoding a picture of the largest size for every input that claims it
// would slow the search down a hundredfold; larger ones are only checked
// against the bounds, which do not depend on how a size was read.
constexpr long long DecodedPixels = 1 << 22;

SDL_RWops* OpenInput(const std::uint8_t* data, std::size_t size)
{
    return SDL_RWFromConstMem(data, static_cast<int>(size));
}

void CheckSurface(SDL_Surface* surface, const PictureHeader& header)
{
    if (!surface)
        return;
    const PictureHeader::Size& size = header.frames.front();
    FuzzCheck(surface->w == size.width && surface->h == size.height,
              "the decoder makes a surface of the size read");
    if (std::strcmp(header.format, "JPG") == 0)
        FuzzCheck((surface->format->BytesPerPixel == 4) == header.jpeg.IsCmyk(),
                  "the decoder makes four bytes a pixel of the four components read");
    SDL_FreeSurface(surface);
}

bool Accepted(const PictureHeader& header)
{
    try
    {
        Texture::CheckPicture(header, true, "input");
    }
    catch (const Error&)
    {
        return false;
    }
    const PictureHeader::Size& size = header.frames.front();
    FuzzCheck(size.width <= Texture::MaxSide && size.height <= Texture::MaxSide,
              "an accepted picture is within the bounds");
    return true;
}

// The plain load of a picture the reader took for none must fail too: then
// the file is read once more as a TGA, as a file named so would be.
void CheckReading(const std::uint8_t* data, std::size_t size)
{
    SDL_RWops* const stream = OpenInput(data, size);
    PictureHeader header = PictureHeader::Read(stream, "");
    FuzzCheck(SDL_RWtell(stream) == 0, "the reader leaves the stream where it found it");
    if (!header.format)
    {
        SDL_Surface* const surface = IMG_Load_RW(stream, 0);
        FuzzCheck(!surface, "no decoder takes what the reader took for no picture");
        SDL_RWseek(stream, 0, RW_SEEK_SET);
        header = PictureHeader::Read(stream, "tga");
    }
    const PictureHeader::Size* const frame = Accepted(header) ? &header.frames.front() : nullptr;
    if (frame && static_cast<long long>(frame->width) * frame->height <= DecodedPixels)
    {
        CheckSurface(header.Decode(stream), header);
        SDL_RWseek(stream, 0, RW_SEEK_SET);
        const bool typed = std::strcmp(header.format, "TGA") == 0;
        SDL_RWops* const padded = PictureHeader::OpenPadded(stream);
        CheckSurface(typed ? IMG_LoadTyped_RW(padded, 0, const_cast<char*>("TGA"))
                           : IMG_Load_RW(padded, 0),
                     header);
        SDL_RWclose(padded);
    }
    SDL_RWclose(stream);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzTarget(*argc, *argv, "");
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckReading(data, size);
    return 0;
}

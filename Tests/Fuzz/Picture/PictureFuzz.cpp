// Decodes arbitrary bytes as a picture exactly as the game decodes a texture
// (Texture::DecodePicture: the header's checks, then SDL_image for PNG, JPEG,
// TIFF and WebP, gdk-pixbuf for GIF, BMP, ICO, CUR, PNM, TGA and XPM), as a
// file of no known extension and, when no format took it, as a ".tga". A
// refusal is an Error; a surface of a size other than the one checked, or a
// JPEG read as ink whose decoded pixels are no ink, is a finding. At exit the
// runs are counted by format, on standard error. Picture.options lets an
// allocation reach 4 GB: gdk-pixbuf's BMP decoder grows its buffer to the
// header size the file gives, up to 4 GB, and fills only what the file
// holds.
#include "Engine/Error.h"
#include "Graphics/PictureHeader.h"
#include "Graphics/Texture.h"
#include "Support/FuzzInput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tiffio.h>

namespace
{

// Decoding a picture of the largest size for every input that claims it
// would slow the search down a hundredfold; larger ones are only checked
// against the bounds, which do not depend on how a size was read.
constexpr long long DecodedPixels = 1 << 22;

std::map<std::string, long long> runsByFormat;

void CountRuns()
{
    for (const auto& [format, runs] : runsByFormat)
        std::fprintf(stderr, "runs of %s: %lld\n", format.c_str(), runs);
}

const char* FormatOf(SDL_RWops* stream, const std::string& name)
{
    const PictureHeader header = PictureHeader::Read(stream, name.substr(name.rfind('.') + 1));
    return header.format;
}

void Decode(SDL_RWops* stream, const std::string& name)
{
    try
    {
        const SurfacePtr surface = Texture::DecodePicture(stream, name, true, DecodedPixels);
        FuzzCheck(surface != nullptr, "a picture decodes to a surface or is refused");
    }
    catch (const Error& error)
    {
        const std::string message = error.what();
        FuzzCheck(message.find(" decodes to ") == std::string::npos,
                  "the decoder makes a surface of the size checked");
        FuzzCheck(message.find("are not CMYK") == std::string::npos,
                  "a JPEG read as four components decodes to ink");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzTarget(*argc, *argv, "");
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    std::atexit(CountRuns);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SDL_RWops* const stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    const char* format = FormatOf(stream, "input.");
    const std::string name = format ? "input." : "input.tga";
    if (!format)
        format = FormatOf(stream, name);
    ++runsByFormat[format ? format : "none"];
    Decode(stream, name);
    SDL_RWclose(stream);
    return 0;
}

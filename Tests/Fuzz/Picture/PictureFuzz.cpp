// Decodes arbitrary bytes as a picture exactly as the game decodes a texture
// (Texture::DecodePicture: the header's checks, then SDL_image for PNG, JPEG,
// TIFF and WebP, giflib for GIF, the icon reader for ICO and CUR, gdk-pixbuf
// for BMP, PNM, TGA and XPM), as a file of no known extension and, when no
// format took it, as a ".tga". A refusal is an Error; a surface of a size
// other than the one checked, or a JPEG read as ink whose decoded pixels are
// no ink, is a finding. The runs are counted by format (CountRun;
// ZEV_FUZZ_KIND=GIF runs GIFs alone).
//
// No allocation may pass the bound of what a picture within the bounds
// takes: 128 MB, a surface of 8192x4096 pixels at four bytes a pixel or a
// TIFF's strip (Texture::MaxDecoderBytes); a larger one fails. gdk-pixbuf's
// BMP loader (and so an icon's bitmap) grows its buffer to a size the file's
// header gives, up to 4 GB, before it finds that the file holds far less and
// fails: the game reserves that memory and never touches it; here ASan, which
// poisons every byte of it at every free, made such runs twenty times slower,
// and the loader fails at once instead, as it does later in the game. The
// pictures decoded here have 2^22 pixels at most, a surface of 16 MB: with
// libFuzzer's -malloc_limit_mb=17 a larger allocation is a finding.
#include "Engine/Error.h"
#include "Graphics/PictureHeader.h"
#include "Graphics/Texture.h"
#include "Support/FuzzInput.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tiffio.h>

namespace
{

// Decoding a picture of the largest size for every input that claims it
// would slow the search down a hundredfold; larger ones are only checked
// against the bounds, which do not depend on how a size was read.
constexpr long long DecodedPixels = 1 << 22;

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

extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=128";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzTarget(*argc, *argv, "");
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    // GLib ends the process with SIGTRAP when an allocation that may not fail
    // does; libFuzzer keeps the input of an abort.
    std::signal(SIGTRAP, [](int) { std::abort(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SDL_RWops* const stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    const char* format = FormatOf(stream, "input.");
    const std::string name = format ? "input." : "input.tga";
    if (!format)
        format = FormatOf(stream, name);
    const bool run = CountRun(format);
    if (run)
        Decode(stream, name);
    SDL_RWclose(stream);
    return run ? 0 : -1;
}

#include "Graphics/PictureHeader.h"

#include "Graphics/GifDecoder.h"
#include "Graphics/IconDecoder.h"
#include "Graphics/PixbufDecoder.h"

#include <SDL_image.h>
#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstring>
#include <png.h>
#include <tiffio.h>
#include <vector>
#include <webp/decode.h>

namespace
{

// The bytes from the stream's start to its end.
std::int64_t RemainingBytes(SDL_RWops* stream)
{
    const int start = SDL_RWtell(stream);
    const int end = SDL_RWseek(stream, 0, RW_SEEK_END);
    SDL_RWseek(stream, start, RW_SEEK_SET);
    return end - start;
}

// Each reader fills the header's size from the stream's start and returns
// false when it cannot.

bool ReadJpeg(SDL_RWops* stream, PictureHeader& header)
{
    header.jpeg = JpegHeader::Read(stream);
    if (header.jpeg.components == 0)
        return false;
    header.size = {header.jpeg.width, header.jpeg.height};
    return true;
}

// libpng's reading of the chunks before the image data; a failure leaves it
// at once and no warning is printed.
void ReadPngData(png_structp png, png_bytep bytes, png_size_t count)
{
    if (SDL_RWread(static_cast<SDL_RWops*>(png_get_io_ptr(png)), bytes, count, 1) != 1)
        png_error(png, "the file ends");
}

void LeavePng(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp) {}

// Nothing here has a destructor, since a failure jumps out of libpng.
bool ReadPng(SDL_RWops* stream, PictureHeader& header)
{
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, LeavePng, IgnorePngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, stream, ReadPngData);
    png_read_info(png, info);
    header.size = {static_cast<int>(png_get_image_width(png, info)),
                   static_cast<int>(png_get_image_height(png, info))};
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// libtiff's reading of the first directory, which the decoder turns into
// pixels a strip or a tile at a time, each plane apart when they are stored
// apart.
tsize_t ReadTiffData(thandle_t stream, tdata_t bytes, tsize_t count)
{
    return SDL_RWread(static_cast<SDL_RWops*>(stream), bytes, 1, static_cast<int>(count));
}

tsize_t WriteTiffData(thandle_t, tdata_t, tsize_t)
{
    return 0;
}

toff_t SeekTiff(thandle_t stream, toff_t offset, int whence)
{
    return static_cast<toff_t>(
        SDL_RWseek(static_cast<SDL_RWops*>(stream), static_cast<int>(offset), whence));
}

int CloseTiff(thandle_t)
{
    return 0;
}

toff_t TiffSize(thandle_t stream)
{
    return static_cast<toff_t>(RemainingBytes(static_cast<SDL_RWops*>(stream)));
}

int MapTiff(thandle_t, tdata_t*, toff_t*)
{
    return 0;
}

void UnmapTiff(thandle_t, tdata_t, toff_t) {}

bool ReadTiff(SDL_RWops* stream, PictureHeader& header)
{
    TIFF* const tiff = TIFFClientOpen("picture", "r", stream, ReadTiffData, WriteTiffData, SeekTiff,
                                      CloseTiff, TiffSize, MapTiff, UnmapTiff);
    if (!tiff)
        return false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t planes = PLANARCONFIG_CONTIG;
    uint16_t samples = 1;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planes);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const std::int64_t block =
        static_cast<std::int64_t>(TIFFIsTiled(tiff) ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff));
    TIFFClose(tiff);
    header.size = {static_cast<int>(std::min<uint32_t>(width, INT32_MAX)),
                   static_cast<int>(std::min<uint32_t>(height, INT32_MAX))};
    header.decoderBytes = block * (planes == PLANARCONFIG_SEPARATE ? samples : 1);
    return true;
}

// libwebp's reading of the container's header, from as much of the file as
// the decoder reads: the size the container gives, at most the file.
bool ReadWebp(SDL_RWops* stream, PictureHeader& header)
{
    const std::int64_t available = RemainingBytes(stream);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::int64_t>(available, 1 << 16)));
    if (SDL_RWread(stream, bytes.data(), 1, static_cast<int>(bytes.size())) !=
        static_cast<int>(bytes.size()))
        return false;
    WebPBitstreamFeatures features;
    VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
    if (status == VP8_STATUS_NOT_ENOUGH_DATA && available > static_cast<std::int64_t>(bytes.size()))
    {
        const std::size_t read = bytes.size();
        bytes.resize(static_cast<std::size_t>(available));
        if (SDL_RWread(stream, bytes.data() + read, 1, static_cast<int>(available - read)) !=
            static_cast<int>(available - read))
            return false;
        status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
    }
    if (status != VP8_STATUS_OK)
        return false;
    header.size = {features.width, features.height};
    return true;
}

SurfacePtr DecodeGif(SDL_RWops* stream, const PictureHeader&, const PictureHeader::SizeCheck& check,
                     PictureHeader::Size& size, std::string& failure)
{
    return GifDecoder::Decode(stream, check, size, failure);
}

SurfacePtr DecodeIcon(SDL_RWops* stream, const PictureHeader& header,
                      const PictureHeader::SizeCheck& check, PictureHeader::Size& size,
                      std::string& failure)
{
    return IconDecoder::Decode(stream, header.fileBytes, check, size, failure);
}

SurfacePtr DecodeWithPixbuf(SDL_RWops* stream, const PictureHeader& header,
                            const PictureHeader::SizeCheck& check, PictureHeader::Size& size,
                            std::string&)
{
    return PixbufDecoder::Decode(stream, header.pixbufType, check, size);
}

struct Format
{
    const char* name;
    int (*test)(SDL_RWops* stream); // null: no signature
    // The format's reader and SDL_image's decoder, for the formats that
    // SDL_image hands to their libraries.
    bool (*read)(SDL_RWops* stream, PictureHeader& header);
    PictureHeader::Decoder decode;
    // The decoder of the others, and gdk-pixbuf's loader for those it
    // decodes.
    PictureHeader::CheckedDecoder checkedDecode;
    const char* pixbufType;
    // Why no picture of the format is decoded; null for the others.
    const char* refusal;
    // The largest file of the format taken, where the decoder's memory or
    // time grows with the file more than with the pixels; 0 for no bound.
    std::int64_t largestFile;
};

constexpr const char* NoDecoder =
    "no decoder of them is maintained and fuzzed; convert the picture to PNG";

// SDL_image's tests of the formats in the order in which IMG_Load_RW tries
// them, which picks the decoder.
const Format Formats[] = {
    {"TGA", nullptr, nullptr, nullptr, DecodeWithPixbuf, "tga", nullptr, 0},
    {"CUR", IMG_isCUR, nullptr, nullptr, DecodeIcon, nullptr, nullptr,
     PictureHeader::LargestIconFile},
    {"ICO", IMG_isICO, nullptr, nullptr, DecodeIcon, nullptr, nullptr,
     PictureHeader::LargestIconFile},
    {"BMP", IMG_isBMP, nullptr, nullptr, DecodeWithPixbuf, "bmp", nullptr, 0},
    {"GIF", IMG_isGIF, nullptr, nullptr, DecodeGif, nullptr, nullptr, 0},
    {"JPG", IMG_isJPG, ReadJpeg, IMG_LoadJPG_RW, nullptr, nullptr, nullptr, 0},
    {"LBM", IMG_isLBM, nullptr, nullptr, nullptr, nullptr, NoDecoder, 0},
    {"PCX", IMG_isPCX, nullptr, nullptr, nullptr, nullptr, NoDecoder, 0},
    {"PNG", IMG_isPNG, ReadPng, IMG_LoadPNG_RW, nullptr, nullptr, nullptr, 0},
    {"PNM", IMG_isPNM, nullptr, nullptr, DecodeWithPixbuf, "pnm", nullptr, 0},
    {"TIF", IMG_isTIF, ReadTiff, IMG_LoadTIF_RW, nullptr, nullptr, nullptr, 0},
    {"XCF", IMG_isXCF, nullptr, nullptr, nullptr, nullptr,
     "its decoder allocates by its layers and tiles, which its size does not bound", 0},
    {"XPM", IMG_isXPM, nullptr, nullptr, DecodeWithPixbuf, "xpm", nullptr,
     PictureHeader::LargestXpmFile},
    {"XV", IMG_isXV, nullptr, nullptr, nullptr, nullptr, NoDecoder, 0},
    {"WEBP", IMG_isWEBP, ReadWebp, IMG_LoadWEBP_RW, nullptr, nullptr, nullptr, 0},
};

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// SDL_image's tests of ICO and CUR compare the first 6 bytes without checking
// that they were read; a shorter file is tested as a copy padded with zeros,
// so that what they compare past its end is not whatever the stack held.
constexpr int IconHeaderBytes = 6;

const Format* TestFormats(SDL_RWops* stream)
{
    for (const Format& format : Formats)
    {
        if (format.test && format.test(stream))
            return &format;
    }
    return nullptr;
}

const Format* FindFormat(SDL_RWops* stream, const std::string& extension)
{
    unsigned char head[IconHeaderBytes] = {};
    const int start = SDL_RWtell(stream);
    const int read = SDL_RWread(stream, head, 1, IconHeaderBytes);
    SDL_RWseek(stream, start, RW_SEEK_SET);
    SDL_RWops* const padded =
        read < IconHeaderBytes ? SDL_RWFromConstMem(head, IconHeaderBytes) : nullptr;
    const Format* const tested = TestFormats(padded ? padded : stream);
    if (padded)
        SDL_RWclose(padded);
    if (tested)
        return tested;
    for (const Format& format : Formats)
    {
        if (!format.test && Upper(extension) == format.name)
            return &format;
    }
    return nullptr;
}

} // namespace

namespace
{

// SDL_image's PNG decoder hands libpng the bytes it asked for whether or not
// the file held them, so a file cut short had libpng decode memory that
// nothing wrote, and could show it as pixels. Through this stream a read past
// the end fills what is missing with zeros (and still counts only what the
// file held), which libpng refuses like any damaged data.
SDL_RWops* SourceOf(SDL_RWops* zeroFilled)
{
    return static_cast<SDL_RWops*>(zeroFilled->hidden.unknown.data1);
}

int ReadZeroFilled(SDL_RWops* zeroFilled, void* bytes, int size, int count)
{
    if (size <= 0 || count <= 0 || count > INT32_MAX / size)
        return 0;
    const int wanted = size * count;
    const int read = std::max(SDL_RWread(SourceOf(zeroFilled), bytes, 1, wanted), 0);
    std::memset(static_cast<char*>(bytes) + read, 0, static_cast<std::size_t>(wanted - read));
    return read / size;
}

int SeekZeroFilled(SDL_RWops* zeroFilled, int offset, int whence)
{
    return SDL_RWseek(SourceOf(zeroFilled), offset, whence);
}

int WriteNothing(SDL_RWops*, const void*, int, int)
{
    return -1;
}

int CloseZeroFilled(SDL_RWops* zeroFilled)
{
    SDL_FreeRW(zeroFilled);
    return 0;
}

} // namespace

SDL_Surface* PictureHeader::Decode(SDL_RWops* stream) const
{
    SDL_RWops* const zeroFilled = SDL_AllocRW();
    if (!zeroFilled)
        return nullptr;
    zeroFilled->hidden.unknown.data1 = stream;
    zeroFilled->read = ReadZeroFilled;
    zeroFilled->seek = SeekZeroFilled;
    zeroFilled->write = WriteNothing;
    zeroFilled->close = CloseZeroFilled;
    SDL_Surface* const surface = decode(zeroFilled);
    SDL_RWclose(zeroFilled);
    return surface;
}

PictureHeader PictureHeader::Read(SDL_RWops* stream, const std::string& extension)
{
    PictureHeader header;
    const Format* const format = FindFormat(stream, extension);
    if (!format)
        return header;
    header.format = format->name;
    header.decode = format->decode;
    header.checkedDecode = format->checkedDecode;
    header.pixbufType = format->pixbufType;
    header.refusal = format->refusal;
    header.largestFile = format->largestFile;
    header.fileBytes = RemainingBytes(stream);
    if (!format->read)
        return header;
    const int start = SDL_RWtell(stream);
    header.sized = format->read(stream, header);
    SDL_RWseek(stream, start, RW_SEEK_SET);
    if (!header.sized)
        header.size = {};
    return header;
}

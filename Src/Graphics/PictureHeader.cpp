#include "Graphics/PictureHeader.h"

#include "Engine/ByteOrder.h"

#include <SDL_image.h>
#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

namespace
{

using Size = PictureHeader::Size;

// Reads a stream from where it stands, a buffer at a time.
class StreamReader
{
public:
    explicit StreamReader(SDL_RWops* stream) : stream(stream) {}

    // False when the stream ends first.
    bool Read(void* bytes, std::size_t count)
    {
        unsigned char* out = static_cast<unsigned char*>(bytes);
        while (count > 0)
        {
            if (next == end && !Fill())
                return false;
            const std::size_t part = std::min(count, static_cast<std::size_t>(end - next));
            std::memcpy(out, next, part);
            out += part;
            next += part;
            count -= part;
        }
        return true;
    }

    // -1 at the end of the stream.
    int Byte()
    {
        unsigned char byte = 0;
        return Read(&byte, 1) ? byte : -1;
    }

    bool Skip(std::int64_t count)
    {
        unsigned char scrap[256];
        while (count > 0)
        {
            const std::size_t part = static_cast<std::size_t>(std::min<std::int64_t>(count, 256));
            if (!Read(scrap, part))
                return false;
            count -= static_cast<std::int64_t>(part);
        }
        return true;
    }

private:
    bool Fill()
    {
        const int count = SDL_RWread(stream, buffer, 1, sizeof buffer);
        next = buffer;
        end = buffer + std::max(count, 0);
        return count > 0;
    }

    SDL_RWops* stream;
    unsigned char buffer[4096];
    unsigned char* next = buffer;
    unsigned char* end = buffer;
};

template <int Count>
struct Bytes
{
    unsigned char data[Count];

    bool ReadFrom(StreamReader& reader) { return reader.Read(data, Count); }
    std::uint32_t Little(int at, int count) const
    {
        return static_cast<std::uint32_t>(ReadLittleEndian(data + at, count));
    }
    std::uint32_t Big(int at, int count) const
    {
        return static_cast<std::uint32_t>(ReadBigEndian(data + at, count));
    }
};

// The bytes from the stream's start to its end.
std::int64_t RemainingBytes(SDL_RWops* stream)
{
    const int start = SDL_RWtell(stream);
    const int end = SDL_RWseek(stream, 0, RW_SEEK_END);
    SDL_RWseek(stream, start, RW_SEEK_SET);
    return end - start;
}

// Each reader fills the header's sizes from the stream's start and returns
// false when it cannot.

// Windows bitmaps: the core header of OS/2 has 16-bit sides, the others
// 32-bit ones; a negative height stores the rows from the top.
bool ReadBmp(SDL_RWops* stream, PictureHeader& header)
{
    StreamReader reader(stream);
    Bytes<26> head;
    if (!head.ReadFrom(reader))
        return false;
    if (head.Little(14, 4) == 12)
    {
        header.frames.push_back({static_cast<int>(head.Little(18, 2)),
                                 static_cast<int>(head.Little(20, 2))});
        return true;
    }
    const auto width = static_cast<std::int32_t>(head.Little(18, 4));
    const auto height = static_cast<std::int32_t>(head.Little(22, 4));
    if (height == INT32_MIN)
        return false;
    header.frames.push_back({width, height < 0 ? -height : height});
    return true;
}

// Icons and cursors: the directory's entry with the most colours (the first
// of them) names the bitmap, whose height counts its mask too.
bool ReadIcon(SDL_RWops* stream, PictureHeader& header)
{
    const int start = SDL_RWtell(stream);
    StreamReader reader(stream);
    Bytes<6> directory;
    if (!directory.ReadFrom(reader))
        return false;
    int mostColours = 0;
    std::uint32_t offset = 0;
    for (std::uint32_t i = 0; i < directory.Little(4, 2); ++i)
    {
        Bytes<16> entry;
        if (!entry.ReadFrom(reader))
            return false;
        const int colours = entry.data[2] == 0 ? 256 : entry.data[2];
        if (colours > mostColours)
        {
            mostColours = colours;
            offset = entry.Little(12, 4);
        }
    }
    if (offset > 0x7FFFFFFF || SDL_RWseek(stream, start + static_cast<int>(offset), RW_SEEK_SET) < 0)
        return false;
    StreamReader bitmapReader(stream);
    Bytes<12> bitmap;
    if (!bitmap.ReadFrom(bitmapReader) || bitmap.Little(0, 4) != 40)
        return false;
    const auto width = static_cast<std::int32_t>(bitmap.Little(4, 4));
    const auto height = static_cast<std::int32_t>(bitmap.Little(8, 4));
    header.frames.push_back({width, height >> 1});
    return true;
}

// Skips one sub-block of a GIF; its size is 0 for the empty one that ends
// a run of them, -1 when the stream ends first.
int SkipBlock(StreamReader& reader)
{
    const int size = reader.Byte();
    return size < 0 || !reader.Skip(size) ? -1 : size;
}

// Skips the sub-blocks of a GIF's extension or image data up to the empty
// one that ends them; false when the stream ends first.
bool SkipSubBlocks(StreamReader& reader)
{
    int size = 0;
    do
        size = SkipBlock(reader);
    while (size > 0);
    return size == 0;
}

// GIF: every frame's descriptor. The decoder makes its surface of the first
// frame; it passes over any byte between blocks, and loops for ever on an
// extension cut before that frame, which is refused here.
bool ReadGif(SDL_RWops* stream, PictureHeader& header)
{
    StreamReader reader(stream);
    Bytes<13> screen;
    if (!screen.ReadFrom(reader))
        return false;
    if ((screen.data[10] & 0x80) && !reader.Skip(3 * (2 << (screen.data[10] & 7))))
        return false;
    for (int block = reader.Byte(); block >= 0; block = reader.Byte())
    {
        bool complete = true;
        if (block == ';' && header.frames.empty())
            return false;
        if (block == '!')
        {
            // The decoder reads the first block of a graphic control
            // extension (F9) whatever its size, an empty one too.
            const int label = reader.Byte();
            complete = label >= 0 && (label != 0xF9 || SkipBlock(reader) >= 0) &&
                       SkipSubBlocks(reader);
        }
        else if (block == ',')
        {
            Bytes<9> frame;
            if (!frame.ReadFrom(reader))
                break;
            header.frames.push_back(
                {static_cast<int>(frame.Little(4, 2)), static_cast<int>(frame.Little(6, 2))});
            complete = (!(frame.data[8] & 0x80) || reader.Skip(3 * (2 << (frame.data[8] & 7)))) &&
                       reader.Byte() >= 0 && SkipSubBlocks(reader);
        }
        if (!complete)
            break;
    }
    return !header.frames.empty();
}

// The IFF chunks of an Amiga bitmap up to its body. The decoder rounds the
// width up to 16 pixels; a colour map larger than its 256 colours, or a chunk
// shorter than what it reads of it, would overrun it.
bool ReadLbm(SDL_RWops* stream, PictureHeader& header)
{
    const std::int64_t available = RemainingBytes(stream);
    StreamReader reader(stream);
    Bytes<12> form;
    if (!form.ReadFrom(reader))
        return false;
    std::int64_t position = 12;
    bool sized = false;
    for (;;)
    {
        Bytes<8> chunk;
        if (!chunk.ReadFrom(reader))
            return false;
        position += 8;
        const std::int64_t size = chunk.Big(4, 4);
        if (std::memcmp(chunk.data, "BODY", 4) == 0)
            return sized;
        std::int64_t read = 0;
        if (std::memcmp(chunk.data, "BMHD", 4) == 0)
        {
            Bytes<20> bitmap;
            if (size < 20 || !bitmap.ReadFrom(reader))
                return false;
            header.frames.assign(1, {static_cast<int>((bitmap.Big(0, 2) + 15) & ~15u),
                                     static_cast<int>(bitmap.Big(2, 2))});
            sized = true;
            read = 20;
        }
        else if (std::memcmp(chunk.data, "CMAP", 4) == 0 && size > 256 * 3)
            return false;
        else if (std::memcmp(chunk.data, "CAMG", 4) == 0 && size < 4)
            return false;
        const std::int64_t padded = size + (size & 1);
        if (position + padded > available || !reader.Skip(padded - read))
            return false;
        position += padded;
    }
}

// ZSoft's PCX: the corners of the picture, which the decoder reads as signed
// 16-bit numbers; corners whose width would depend on that are refused, and
// so are lines of no bytes, for which the decoder asks for all the memory
// there is.
bool ReadPcx(SDL_RWops* stream, PictureHeader& header)
{
    StreamReader reader(stream);
    Bytes<128> head;
    if (!head.ReadFrom(reader))
        return false;
    const auto lineBytes = static_cast<std::int16_t>(head.Little(66, 2));
    if (lineBytes <= 0)
        return false;
    const std::uint32_t corners[] = {head.Little(4, 2), head.Little(6, 2), head.Little(8, 2),
                                     head.Little(10, 2)};
    for (int axis = 0; axis < 2; ++axis)
    {
        const std::uint32_t low = corners[axis];
        const std::uint32_t high = corners[axis + 2];
        if (high < low || ((low ^ high) & 0x8000))
            return false;
    }
    header.frames.push_back({static_cast<int>(corners[2] - corners[0] + 1),
                             static_cast<int>(corners[3] - corners[1] + 1)});
    return true;
}

// A number of a PNM header as the decoder reads it: its first character
// counts as a digit whatever it is, and a number that reaches the end of the
// stream, or a comment cut there, is -1.
int ReadPnmNumber(StreamReader& reader)
{
    int character = 0;
    do
    {
        character = reader.Byte();
        if (character < 0)
            return 0;
        if (character == '#')
        {
            do
            {
                character = reader.Byte();
                if (character < 0)
                    return -1;
            } while (character != '\r' && character != '\n');
        }
    } while (std::isspace(character));
    std::uint32_t number = 0;
    do
    {
        number = number * 10 + static_cast<std::uint32_t>(character - '0');
        character = reader.Byte();
        if (character < 0)
            return -1;
    } while (std::isdigit(character));
    return static_cast<int>(number);
}

bool ReadPnm(SDL_RWops* stream, PictureHeader& header)
{
    StreamReader reader(stream);
    if (!reader.Skip(2))
        return false;
    const int width = ReadPnmNumber(reader);
    const int height = ReadPnmNumber(reader);
    header.frames.push_back({width, height});
    return true;
}

// Truevision's TGA, which has no signature.
bool ReadTga(SDL_RWops* stream, PictureHeader& header)
{
    StreamReader reader(stream);
    Bytes<18> head;
    if (!head.ReadFrom(reader))
        return false;
    header.frames.push_back(
        {static_cast<int>(head.Little(12, 2)), static_cast<int>(head.Little(14, 2))});
    return true;
}

// XV's thumbnails: a line "P7 332", comments up to "#END_OF_COMMENTS" and
// the size on the next line. The decoder reads lines of up to 1024 bytes into
// one buffer and compares its start, whatever the line's length.
class XvLines
{
public:
    explicit XvLines(SDL_RWops* stream) : reader(stream) {}

    bool Next()
    {
        for (std::size_t length = 0; length < sizeof line;)
        {
            const int character = reader.Byte();
            if (character < 0)
                return false;
            if (character == '\r')
                continue;
            if (character == '\n')
            {
                line[length] = '\0';
                return true;
            }
            line[length++] = static_cast<char>(character);
        }
        return false;
    }

    bool Starts(const char* text) const { return std::memcmp(line, text, std::strlen(text)) == 0; }

    char line[1024] = {};

private:
    StreamReader reader;
};

bool ReadXv(SDL_RWops* stream, PictureHeader& header)
{
    XvLines lines(stream);
    if (!lines.Next() || !lines.Starts("P7 332"))
        return false;
    while (lines.Next() && !lines.Starts("#BUILTIN:"))
    {
        if (lines.Starts("#END_OF_COMMENTS"))
        {
            int width = 0;
            int height = 0;
            if (!lines.Next())
                return false;
            std::sscanf(lines.line, "%d %d", &width, &height);
            header.frames.push_back({width, height});
            return width >= 0 && height >= 0;
        }
    }
    return false;
}

bool ReadJpeg(SDL_RWops* stream, PictureHeader& header)
{
    header.jpeg = JpegHeader::Read(stream);
    if (header.jpeg.components == 0)
        return false;
    header.frames.push_back({header.jpeg.width, header.jpeg.height});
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
    header.frames.push_back({static_cast<int>(png_get_image_width(png, info)),
                             static_cast<int>(png_get_image_height(png, info))});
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
    header.frames.push_back({static_cast<int>(std::min<uint32_t>(width, INT32_MAX)),
                             static_cast<int>(std::min<uint32_t>(height, INT32_MAX))});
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
    header.frames.push_back({features.width, features.height});
    return true;
}

// What OpenPadded reads after the end of its stream.
constexpr int PaddingBytes = 256;

struct Padded
{
    SDL_RWops* stream;
    int start;
    int end;
    int position;
};

Padded& PaddedOf(SDL_RWops* padded)
{
    return *static_cast<Padded*>(padded->hidden.unknown.data1);
}

int SeekPadded(SDL_RWops* padded, int offset, int whence)
{
    Padded& data = PaddedOf(padded);
    const int base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? data.position : data.end;
    const int position = base + offset;
    if (position < 0 || position > data.end + PaddingBytes)
        return -1;
    if (SDL_RWseek(data.stream, data.start + std::min(position, data.end), RW_SEEK_SET) < 0)
        return -1;
    data.position = position;
    return position;
}

int ReadPadded(SDL_RWops* padded, void* bytes, int size, int count)
{
    Padded& data = PaddedOf(padded);
    if (size <= 0 || count <= 0)
        return 0;
    const std::int64_t wanted = std::int64_t{size} * count;
    std::int64_t read = 0;
    if (data.position < data.end)
    {
        const int part = static_cast<int>(std::min<std::int64_t>(wanted, data.end - data.position));
        read = std::max(SDL_RWread(data.stream, bytes, 1, part), 0);
        if (read < part)
            data.end = data.position + static_cast<int>(read);
    }
    const std::int64_t zeros =
        std::min<std::int64_t>(wanted - read, data.end + PaddingBytes - data.position - read);
    if (zeros > 0)
        std::memset(static_cast<char*>(bytes) + read, 0, static_cast<std::size_t>(zeros));
    const std::int64_t total = read + std::max<std::int64_t>(zeros, 0);
    data.position += static_cast<int>(total);
    return static_cast<int>(total / size);
}

int WriteNothing(SDL_RWops*, const void*, int, int)
{
    return -1;
}

int ClosePadded(SDL_RWops* padded)
{
    delete &PaddedOf(padded);
    SDL_FreeRW(padded);
    return 0;
}

struct Format
{
    const char* name;
    int (*test)(SDL_RWops* stream); // null: no signature
    PictureHeader::Decoder decode;
    bool (*read)(SDL_RWops* stream, PictureHeader& header);
    // Why no picture of the format is decoded, for the formats whose decoder
    // no header check makes safe; null for the others.
    const char* refusal;
};

// SDL_image's decoders in the order in which IMG_Load_RW tries them.
const Format Formats[] = {
    {"TGA", nullptr, IMG_LoadTGA_RW, ReadTga, nullptr},
    {"CUR", IMG_isCUR, IMG_LoadCUR_RW, ReadIcon, nullptr},
    {"ICO", IMG_isICO, IMG_LoadICO_RW, ReadIcon, nullptr},
    {"BMP", IMG_isBMP, IMG_LoadBMP_RW, ReadBmp, nullptr},
    {"GIF", IMG_isGIF, IMG_LoadGIF_RW, ReadGif, nullptr},
    {"JPG", IMG_isJPG, IMG_LoadJPG_RW, ReadJpeg, nullptr},
    {"LBM", IMG_isLBM, IMG_LoadLBM_RW, ReadLbm, nullptr},
    {"PCX", IMG_isPCX, IMG_LoadPCX_RW, ReadPcx, nullptr},
    {"PNG", IMG_isPNG, IMG_LoadPNG_RW, ReadPng, nullptr},
    {"PNM", IMG_isPNM, IMG_LoadPNM_RW, ReadPnm, nullptr},
    {"TIF", IMG_isTIF, IMG_LoadTIF_RW, ReadTiff, nullptr},
    {"XCF", IMG_isXCF, IMG_LoadXCF_RW, nullptr,
     "its decoder allocates by its layers and tiles, which its size does not bound"},
    {"XPM", IMG_isXPM, IMG_LoadXPM_RW, nullptr,
     "its decoder crashes on a pixel of a colour it does not define"},
    {"XV", IMG_isXV, IMG_LoadXV_RW, ReadXv, nullptr},
    {"WEBP", IMG_isWEBP, IMG_LoadWEBP_RW, ReadWebp, nullptr},
};

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

const Format* FindFormat(SDL_RWops* stream, const std::string& extension)
{
    for (const Format& format : Formats)
    {
        if (format.test && format.test(stream))
            return &format;
    }
    for (const Format& format : Formats)
    {
        if (!format.test && Upper(extension) == format.name)
            return &format;
    }
    return nullptr;
}

} // namespace

SDL_RWops* PictureHeader::OpenPadded(SDL_RWops* stream)
{
    SDL_RWops* const padded = SDL_AllocRW();
    const int start = SDL_RWtell(stream);
    const int end = static_cast<int>(RemainingBytes(stream));
    padded->hidden.unknown.data1 = new Padded{stream, start, end, 0};
    padded->seek = SeekPadded;
    padded->read = ReadPadded;
    padded->write = WriteNothing;
    padded->close = ClosePadded;
    return padded;
}

SDL_Surface* PictureHeader::Decode(SDL_RWops* stream) const
{
    SDL_RWops* const padded = OpenPadded(stream);
    SDL_Surface* const surface = decode(padded);
    SDL_RWclose(padded);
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
    header.refusal = format->refusal;
    if (format->refusal)
        return header;
    const int start = SDL_RWtell(stream);
    header.sized = format->read(stream, header);
    SDL_RWseek(stream, start, RW_SEEK_SET);
    if (!header.sized)
        header.frames.clear();
    return header;
}

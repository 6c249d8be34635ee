#include "Graphics/IconDecoder.h"

#include "Engine/ResourceLoader.h"
#include "Graphics/PixbufDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int HeaderBytes = 6;
constexpr int EntryBytes = 16;
constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr std::size_t PngSignatureBytes = sizeof(PngSignature) - 1;

// The most images tried, the best first, while those before fail to decode:
// each may take as long as a picture at the bounds, and a hostile directory
// names up to 65535 images, each running to the end of the file.
constexpr std::size_t MostImagesTried = 3;

int Little16(const Uint8* bytes)
{
    return bytes[0] | bytes[1] << 8;
}

std::uint32_t Little32(const Uint8* bytes)
{
    return static_cast<std::uint32_t>(Little16(bytes)) |
           static_cast<std::uint32_t>(Little16(bytes + 2)) << 16;
}

void SetLittle32(Uint8* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<Uint8>(value >> (8 * i));
}

// An image as the directory gives it: a side of 0 stands for 256, and so
// does a count of 0 colours (256 or more). Its count of bytes is not used:
// the image runs from its offset to the end of the file, and its own header
// says how much of that it takes, as gdk-pixbuf, SDL_image and ImageMagick
// read it.
struct Entry
{
    const Uint8* fields;

    static int Count(Uint8 byte) { return byte == 0 ? 256 : byte; }
    long long Pixels() const { return static_cast<long long>(Count(fields[0])) * Count(fields[1]); }
    int Colours() const { return Count(fields[2]); }
    std::uint32_t Offset() const { return Little32(fields + 12); }

    // Whether this image is tried before the other: the larger, then the
    // one of more colours.
    bool Outranks(const Entry& other) const
    {
        if (Pixels() != other.Pixels())
            return Pixels() > other.Pixels();
        return Colours() > other.Colours();
    }

    bool StartsWithin(std::int64_t directoryEnd, std::int64_t fileBytes) const
    {
        return Offset() >= directoryEnd && Offset() < fileBytes;
    }
};

// The images that start inside the file, behind the directory, in the order
// in which they are tried: among images of one size and count of colours
// the later first, as gdk-pixbuf chose among them.
std::vector<Entry> RankImages(const std::vector<Uint8>& directory, std::int64_t directoryEnd,
                              std::int64_t fileBytes)
{
    std::vector<Entry> images;
    for (std::size_t end = directory.size(); end > 0; end -= EntryBytes)
    {
        const Entry entry{&directory[end - EntryBytes]};
        if (entry.StartsWithin(directoryEnd, fileBytes))
            images.push_back(entry);
    }
    std::stable_sort(images.begin(), images.end(),
                     [](const Entry& a, const Entry& b) { return a.Outranks(b); });
    return images;
}

bool ReadBytes(SDL_RWops* stream, Uint8* bytes, std::size_t count)
{
    return count == 0 || SDL_RWread(stream, bytes, static_cast<int>(count), 1) == 1;
}

struct StreamCloser
{
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};

using StreamPtr = std::unique_ptr<SDL_RWops, StreamCloser>;

StreamPtr OpenBytes(const Uint8* bytes, std::size_t count)
{
    return StreamPtr(SDL_RWFromConstMem(bytes, static_cast<int>(count)));
}

SurfacePtr DecodePng(const Uint8* image, std::size_t count, const PictureHeader::SizeCheck& check,
                     PictureHeader::Size& size)
{
    const StreamPtr stream = OpenBytes(image, count);
    const PictureHeader header = PictureHeader::Read(stream.get(), "");
    if (!header.format || std::strcmp(header.format, "PNG") != 0 || !header.sized)
        return nullptr;
    size = header.size;
    check(size, nullptr);
    return SurfacePtr(header.Decode(stream.get()));
}

// An icon of one image: its header and its entry, the image behind them.
constexpr std::uint32_t SingleIconBytes = HeaderBytes + EntryBytes;

// The image, read from its offset to the end of the file, behind room for the
// icon of it alone; empty when it cannot be read.
std::vector<Uint8> ReadImage(SDL_RWops* stream, int start, std::int64_t fileBytes,
                             const Entry& entry)
{
    std::vector<Uint8> icon(SingleIconBytes + static_cast<std::size_t>(fileBytes - entry.Offset()));
    SDL_RWseek(stream, start + static_cast<int>(entry.Offset()), RW_SEEK_SET);
    if (!ReadBytes(stream, &icon[SingleIconBytes], icon.size() - SingleIconBytes))
        icon.clear();
    return icon;
}

// The bitmap behind the room left for them as an icon of that one image, of
// the kind (icon or cursor) of the file.
SurfacePtr DecodeBitmap(const Uint8* header, const Entry& entry, std::vector<Uint8>& icon,
                        const PictureHeader::SizeCheck& check, PictureHeader::Size& size)
{
    std::memcpy(icon.data(), header, 4);
    icon[4] = 1;
    icon[5] = 0;
    std::memcpy(&icon[HeaderBytes], entry.fields, 8);
    SetLittle32(&icon[HeaderBytes + 8], static_cast<std::uint32_t>(icon.size() - SingleIconBytes));
    SetLittle32(&icon[HeaderBytes + 12], SingleIconBytes);
    const StreamPtr stream = OpenBytes(icon.data(), icon.size());
    return PixbufDecoder::Decode(stream.get(), "ico", check, size);
}

// The image read behind room for the icon of it alone, a PNG to libpng, a
// bitmap to gdk-pixbuf.
SurfacePtr DecodeImage(const Uint8* header, const Entry& entry, std::vector<Uint8>& icon,
                       const PictureHeader::SizeCheck& check, PictureHeader::Size& size)
{
    const Uint8* const image = &icon[SingleIconBytes];
    const std::size_t imageBytes = icon.size() - SingleIconBytes;
    if (imageBytes >= PngSignatureBytes && std::memcmp(image, PngSignature, PngSignatureBytes) == 0)
        return DecodePng(image, imageBytes, check, size);
    return DecodeBitmap(header, entry, icon, check, size);
}

// Why an icon is refused whose images tried all fail.
std::string Undecoded(std::size_t tried, std::size_t images)
{
    if (images == 1)
        return "its image cannot be decoded";
    if (tried == images)
        return "none of its images can be decoded";
    return "none of its " + std::to_string(tried) + " largest images can be decoded";
}

SurfacePtr Fail(std::string& failure, const char* cause)
{
    failure = cause;
    return nullptr;
}

} // namespace

SurfacePtr IconDecoder::Decode(SDL_RWops* stream, std::int64_t fileBytes,
                               const PictureHeader::SizeCheck& check, PictureHeader::Size& size,
                               std::string& failure)
{
    const int start = SDL_RWtell(stream);
    Uint8 header[HeaderBytes];
    if (!ReadBytes(stream, header, HeaderBytes))
        return Fail(failure, "the file ends inside its directory");
    const std::int64_t directoryEnd =
        HeaderBytes + static_cast<std::int64_t>(EntryBytes) * Little16(&header[4]);
    if (directoryEnd > fileBytes)
        return Fail(failure, "the file ends inside its directory");
    std::vector<Uint8> directory(static_cast<std::size_t>(directoryEnd - HeaderBytes));
    if (!ReadBytes(stream, directory.data(), directory.size()))
        return Fail(failure, "the file ends inside its directory");
    const std::vector<Entry> images = RankImages(directory, directoryEnd, fileBytes);
    if (images.empty())
        return Fail(failure, "no image of its directory lies inside the file");
    const std::size_t tried = std::min(images.size(), MostImagesTried);
    for (std::size_t i = 0; i < tried; ++i)
    {
        ResourceLoader::StopPoint();
        std::vector<Uint8> icon = ReadImage(stream, start, fileBytes, images[i]);
        SurfacePtr surface =
            icon.empty() ? nullptr : DecodeImage(header, images[i], icon, check, size);
        if (surface)
            return surface;
    }
    failure = Undecoded(tried, images.size());
    return nullptr;
}

#include "Graphics/IconDecoder.h"

#include "Graphics/PixbufDecoder.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr int HeaderBytes = 6;
constexpr int EntryBytes = 16;
constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr std::size_t PngSignatureBytes = sizeof(PngSignature) - 1;

int Little16(const Uint8* bytes)
{
    return bytes[0] | bytes[1] << 8;
}

std::uint32_t Little32(const Uint8* bytes)
{
    return static_cast<std::uint32_t>(Little16(bytes)) |
           static_cast<std::uint32_t>(Little16(bytes + 2)) << 16;
}

// An image as the directory gives it: a side of 0 stands for 256, and so
// does a count of 0 colours (256 or more).
struct Entry
{
    const Uint8* fields;

    static int Count(Uint8 byte) { return byte == 0 ? 256 : byte; }
    long long Pixels() const { return static_cast<long long>(Count(fields[0])) * Count(fields[1]); }
    int Colours() const { return Count(fields[2]); }
    std::uint32_t Bytes() const { return Little32(fields + 8); }
    std::uint32_t Offset() const { return Little32(fields + 12); }

    // Whether this image, later in the directory than the other, is taken
    // before it: the larger, then the one of more colours, then the later,
    // as gdk-pixbuf chose among images of one size.
    bool Outranks(const Entry& earlier) const
    {
        if (Pixels() != earlier.Pixels())
            return Pixels() > earlier.Pixels();
        return Colours() >= earlier.Colours();
    }

    bool LiesWithin(std::int64_t directoryEnd, std::int64_t fileBytes) const
    {
        return Bytes() > 0 && Offset() >= directoryEnd &&
               static_cast<std::int64_t>(Offset()) + Bytes() <= fileBytes;
    }
};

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
    check(size);
    return SurfacePtr(header.Decode(stream.get()));
}

// An icon of one image: its header and its entry, the image behind them.
constexpr std::uint32_t SingleIconBytes = HeaderBytes + EntryBytes;

// The bitmap behind the room left for them as an icon of that one image, of
// the kind (icon or cursor) of the file.
SurfacePtr DecodeBitmap(const Uint8* header, const Entry& entry, std::vector<Uint8>& icon,
                        const PictureHeader::SizeCheck& check, PictureHeader::Size& size)
{
    std::memcpy(icon.data(), header, 4);
    icon[4] = 1;
    icon[5] = 0;
    std::memcpy(&icon[HeaderBytes], entry.fields, 12);
    const Uint8 offset[4] = {static_cast<Uint8>(SingleIconBytes), 0, 0, 0};
    std::memcpy(&icon[HeaderBytes + 12], offset, sizeof offset);
    const StreamPtr stream = OpenBytes(icon.data(), icon.size());
    return PixbufDecoder::Decode(stream.get(), "ico", check, size);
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
    std::optional<Entry> chosen;
    for (std::size_t at = 0; at < directory.size(); at += EntryBytes)
    {
        const Entry entry{&directory[at]};
        if (entry.LiesWithin(directoryEnd, fileBytes) && (!chosen || entry.Outranks(*chosen)))
            chosen = entry;
    }
    if (!chosen)
        return Fail(failure, "no image of its directory lies inside the file");
    // The image is read once, behind room for the icon of it alone.
    std::vector<Uint8> icon(SingleIconBytes + chosen->Bytes());
    Uint8* const image = &icon[SingleIconBytes];
    SDL_RWseek(stream, start + static_cast<int>(chosen->Offset()), RW_SEEK_SET);
    if (!ReadBytes(stream, image, chosen->Bytes()))
        return Fail(failure, "the file ends inside its image");
    const bool png = chosen->Bytes() >= PngSignatureBytes &&
                     std::memcmp(image, PngSignature, PngSignatureBytes) == 0;
    SurfacePtr surface = png ? DecodePng(image, chosen->Bytes(), check, size)
                             : DecodeBitmap(header, *chosen, icon, check, size);
    if (!surface)
        failure = "its image cannot be decoded";
    return surface;
}

#include "Graphics/IconDecoder.h"

#include "Graphics/PixbufDecoder.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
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

bool ReadBytes(SDL_RWops* stream, std::vector<Uint8>& bytes)
{
    return bytes.empty() ||
           SDL_RWread(stream, bytes.data(), static_cast<int>(bytes.size()), 1) == 1;
}

struct StreamCloser
{
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};

using StreamPtr = std::unique_ptr<SDL_RWops, StreamCloser>;

StreamPtr OpenBytes(const std::vector<Uint8>& bytes)
{
    return StreamPtr(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
}

SurfacePtr DecodePng(const std::vector<Uint8>& image, const PictureHeader::SizeCheck& check,
                     PictureHeader::Size& size)
{
    const StreamPtr stream = OpenBytes(image);
    const PictureHeader header = PictureHeader::Read(stream.get(), "");
    if (!header.format || std::strcmp(header.format, "PNG") != 0 || !header.sized)
        return nullptr;
    size = header.size;
    check(size);
    return SurfacePtr(header.Decode(stream.get()));
}

// The bitmap as an icon of that one image, of the kind (icon or cursor) of
// the file.
SurfacePtr DecodeBitmap(const std::vector<Uint8>& header, const Entry& entry,
                        const std::vector<Uint8>& image, const PictureHeader::SizeCheck& check,
                        PictureHeader::Size& size)
{
    std::vector<Uint8> icon(header.begin(), header.begin() + 4);
    icon.insert(icon.end(), {1, 0});
    icon.insert(icon.end(), entry.fields, entry.fields + 12);
    const std::uint32_t offset = HeaderBytes + EntryBytes;
    icon.insert(icon.end(), {static_cast<Uint8>(offset), 0, 0, 0});
    icon.insert(icon.end(), image.begin(), image.end());
    const StreamPtr stream = OpenBytes(icon);
    return PixbufDecoder::Decode(stream.get(), "ico", check, size);
}

} // namespace

SurfacePtr IconDecoder::Decode(SDL_RWops* stream, std::int64_t fileBytes,
                               const PictureHeader::SizeCheck& check, PictureHeader::Size& size)
{
    const int start = SDL_RWtell(stream);
    std::vector<Uint8> header(HeaderBytes);
    if (!ReadBytes(stream, header))
        return nullptr;
    const std::int64_t directoryEnd =
        HeaderBytes + static_cast<std::int64_t>(EntryBytes) * Little16(&header[4]);
    if (directoryEnd > fileBytes)
        return nullptr;
    std::vector<Uint8> directory(static_cast<std::size_t>(directoryEnd - HeaderBytes));
    if (!ReadBytes(stream, directory))
        return nullptr;
    std::optional<Entry> chosen;
    for (std::size_t at = 0; at < directory.size(); at += EntryBytes)
    {
        const Entry entry{&directory[at]};
        if (entry.LiesWithin(directoryEnd, fileBytes) && (!chosen || entry.Outranks(*chosen)))
            chosen = entry;
    }
    if (!chosen)
        return nullptr;
    std::vector<Uint8> image(chosen->Bytes());
    SDL_RWseek(stream, start + static_cast<int>(chosen->Offset()), RW_SEEK_SET);
    if (!ReadBytes(stream, image))
        return nullptr;
    if (image.size() >= PngSignatureBytes &&
        std::memcmp(image.data(), PngSignature, PngSignatureBytes) == 0)
        return DecodePng(image, check, size);
    return DecodeBitmap(header, *chosen, image, check, size);
}

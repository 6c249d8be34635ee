#include "Graphics/IconDecoder.h"

#include "Graphics/PixbufDecoder.h"
#include "Graphics/Texture.h"
#include "Support/Capture.h"
#include "Support/Images.h"
#include "Support/TempDirectory.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace
{

constexpr Uint32 Red = 0xFF0000;
constexpr Uint32 Green = 0x00FF00;
constexpr Uint32 Blue = 0x0000FF;

// The size and first pixel gdk-pixbuf's icon loader shows of the whole file.
std::string PixbufChoice(const std::string& file)
{
    SDL_RWops* const stream = SDL_RWFromFile(file.c_str(), "rb");
    PictureHeader::Size size = {};
    const SurfacePtr surface = PixbufDecoder::Decode(
        stream, "ico", [](const PictureHeader::Size&, const char*) {}, size);
    SDL_RWclose(stream);
    return surface ? std::to_string(surface->w) + "x" + std::to_string(surface->h) + " " +
                         std::to_string(ReadPixel(surface.get(), 0, 0) & 0xFFFFFF)
                   : "none";
}

// The icon with the count of bytes of its image changed by the difference.
std::string Miscounted(std::string icon, int image, int difference)
{
    const std::size_t at = 6 + 16 * image + 8;
    Uint32 count = 0;
    for (int i = 3; i >= 0; --i)
        count = count << 8 | static_cast<Uint8>(icon[at + i]);
    count += difference;
    for (int i = 0; i < 4; ++i)
        icon[at + i] = static_cast<char>(count >> (8 * i));
    return icon;
}

std::string Choice(const SDL_Surface* surface)
{
    return std::to_string(surface->w) + "x" + std::to_string(surface->h) + " " +
           std::to_string(ReadPixel(surface, 0, 0) & 0xFFFFFF);
}

} // namespace

// Icon tools write the bitmaps of the small sizes first and a PNG of 256x256
// last, which gdk-pixbuf decoded as noise; the PNG alone goes to libpng. A
// cursor holds its images the same way.
TEST(IconDecoderTest, AnIconWhosePngComesLastShowsItsLargestImage)
{
    const TempDirectory directory;
    Convert("-size 256x256 gradient:red-blue -alpha set -channel A -fx 'i/w' +channel base.png");
    for (const char* side : {"48", "32", "16"})
        Convert(std::string("base.png -resize ") + side + "x" + side + " small" + side + ".png");
    Convert("small48.png small32.png small16.png base.png layout.ico");
    std::string icon = ReadTextFile("layout.ico");
    ASSERT_EQ(4, icon[4]);
    const std::size_t pngOffset = static_cast<Uint8>(icon[6 + 3 * 16 + 12]) |
                                  static_cast<Uint8>(icon[6 + 3 * 16 + 13]) << 8;
    ASSERT_EQ("\x89PNG", icon.substr(pngOffset, 4));
    icon[2] = 2;
    WriteBytes("layout.cur", icon);
    const std::vector<Uint32> expected = ImageMagickPixels("layout.ico", 3);
    for (const char* file : {"layout.ico", "layout.cur"})
    {
        SCOPED_TRACE(file);
        ExpectPixels(Texture::LoadSurface(file, true).get(), 256, 256, expected);
    }
}

// The largest image is taken; among images of one size, the one of more
// colours, then the later one, as gdk-pixbuf took it. gdk-pixbuf took an image
// of more colours before a larger one. An image runs to the end of the file,
// whatever the directory counts of it (gdk-pixbuf, SDL_image and ImageMagick
// read it so), and where it cannot be decoded, the next is taken: the
// earlier reader passed over an image counted past the file's end, cut the
// mask of one counted short, and refused the icon whose image taken failed.
TEST(IconDecoderTest, TheLargestImageIsTakenAndTiesAsGdkPixbufTookThem)
{
    const TempDirectory directory;
    WriteZeroPng("damaged.png", 64, 64);
    std::string png = ReadTextFile("damaged.png");
    ++png[png.size() - 20]; // a byte of its chunk of pixels
    const IconImage blue = IconBitmap(32, 32, 32, Blue);
    const int blueBytes = static_cast<int>(blue.bytes.size());
    const struct
    {
        const char* file;
        std::string bytes;
        const char* choice; // size and colour
        bool asPixbuf;
    } cases[] = {
        {"sizes.ico",
         Icon(1, {IconBitmap(16, 16, 32, Red), IconBitmap(48, 48, 32, Green),
                  IconBitmap(32, 32, 32, Blue)}),
         "48x48 65280", true},
        {"deeper-later.ico", Icon(1, {IconBitmap(32, 32, 8, Red), IconBitmap(32, 32, 32, Green)}),
         "32x32 65280", true},
        {"deeper-first.ico", Icon(1, {IconBitmap(32, 32, 32, Green), IconBitmap(32, 32, 24, Red)}),
         "32x32 16711680", true},
        {"more-colours-later.ico",
         Icon(1, {IconBitmap(32, 32, 4, Red), IconBitmap(32, 32, 8, Green)}), "32x32 65280", true},
        {"more-colours-first.ico",
         Icon(1, {IconBitmap(32, 32, 8, Green), IconBitmap(32, 32, 4, Red)}), "32x32 65280", true},
        {"two-colours.ico", Icon(1, {IconBitmap(16, 16, 4, Green), IconBitmap(16, 16, 1, Red)}),
         "16x16 65280", true},
        {"larger-fewer-colours.ico",
         Icon(1, {IconBitmap(48, 48, 4, Red), IconBitmap(32, 32, 32, Green)}), "48x48 16711680",
         false},
        {"overstated.ico", Miscounted(Icon(1, {blue}), 0, 4), "32x32 255", true},
        {"understated.ico", Miscounted(Icon(1, {blue}), 0, -4), "32x32 255", true},
        {"uncounted.ico", Miscounted(Icon(1, {blue}), 0, -blueBytes), "32x32 255", true},
        {"two-overstated.ico",
         Miscounted(Icon(1, {IconBitmap(16, 16, 32, Red), IconBitmap(48, 48, 32, Blue)}), 1, 4),
         "48x48 255", true},
        // A directory of 32x32 before a bitmap of 8x8, which gdk-pixbuf
        // refuses, and a PNG whose pixels are damaged.
        {"bad-largest.ico",
         Icon(1, {IconBitmap(16, 16, 32, Green), {32, 32, 0, 32, IconBitmap(8, 8, 32, Red).bytes}}),
         "16x16 65280", false},
        {"bad-png.ico", Icon(1, {IconBitmap(16, 16, 32, Green), {0, 0, 0, 32, png}}), "16x16 65280",
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        WriteBytes(c.file, c.bytes);
        EXPECT_EQ(c.choice, Choice(Texture::LoadSurface(c.file, false).get()));
        EXPECT_EQ(c.asPixbuf, c.choice == PixbufChoice(c.file));
    }
}

// The directory is read as hostile data: an image that does not start inside
// the file, behind the directory, is passed over, and an icon without one is
// refused with why; whatever its count of bytes, an image that starts inside
// shows. The image taken is checked as any picture. Three images at most are
// tried: a directory of 65535 images, each read to the end of the file's
// 16 MB before it fails, would take minutes.
TEST(IconDecoderTest, ADirectoryOfImagesOutsideTheFileIsRefused)
{
    const TempDirectory directory;
    const std::string icon = Icon(1, {IconBitmap(16, 16, 32, Red)});
    // A directory of 32x32 before a bitmap of 8x8, which gdk-pixbuf refuses.
    const IconImage bad = {32, 32, 0, 32, IconBitmap(8, 8, 32, Green).bytes};
    std::string hostile = "\0\0\1\0\xFF\xFF"s;
    const std::size_t hostileImage = hostile.size() + 16 * 65535;
    for (int i = 0; i < 65535; ++i)
        hostile +=
            std::string("\0\0\0\0\1\0\x20\0\x28\0\0\0", 12) +
            std::string{static_cast<char>(hostileImage), static_cast<char>(hostileImage >> 8),
                        static_cast<char>(hostileImage >> 16), '\0'};
    hostile += bad.bytes.substr(0, 40);
    hostile.resize(16 << 20);
    const auto patched = [&icon](std::size_t at, const std::string& bytes)
    { return icon.substr(0, at) + bytes + icon.substr(at + bytes.size()); };
    const auto refused = [](const std::string& file, const std::string& cause)
    { return "Can't decode the ICO image '" + file + "': " + cause; };
    const std::string outside = "no image of its directory lies inside the file";
    WriteZeroPng("wide.png", 9000, 1);
    const IconImage wide = {0, 0, 0, 32, ReadTextFile("wide.png")};
    const struct
    {
        const char* file;
        std::string bytes;
        std::string error; // empty for an icon that shows
    } cases[] = {
        // SDL_image's test, which picks the decoder, takes no icon of no images.
        {"no-images.ico", icon.substr(0, 4) + "\0\0"s, "Unknown texture format: no-images.ico"},
        {"counted.ico", patched(4, "\xFF\xFF"),
         refused("counted.ico", "the file ends inside its directory")},
        {"far.ico", patched(18, "\0\0\x01\0"s), refused("far.ico", outside)},
        {"long.ico", patched(14, "\xFF\xFF\xFF\xFF"), ""},
        {"inside-directory.ico", patched(18, "\x02\0\0\0"s),
         refused("inside-directory.ico", outside)},
        {"empty.ico", patched(14, "\0\0\0\0"s), ""},
        {"cut.ico", icon.substr(0, icon.size() - 1), ""},
        {"damaged.ico", patched(36, "\x07"), refused("damaged.ico", "its image cannot be decoded")},
        {"undecodable.ico", Icon(1, {bad, bad}),
         refused("undecodable.ico", "none of its images can be decoded")},
        {"untried.ico", Icon(1, {IconBitmap(16, 16, 32, Red), bad, bad, bad}),
         refused("untried.ico", "none of its 3 largest images can be decoded")},
        {"hostile.ico", hostile,
         refused("hostile.ico", "none of its 3 largest images can be decoded")},
        {"wide.ico", Icon(1, {wide}),
         "The image 'wide.ico' is too large: 9000x1 pixels, 16384x1 with sides of powers of "
         "two; a texture may have 8192 pixels a side and 8192x4096 in all"},
        {"large.ico", icon + std::string(17 << 20, '\0'),
         "The ICO image 'large.ico' is too large: 17 MB; such a file may have 16 MB"},
        // Its size in megabytes, rounded down, would look like the bound.
        {"just-large.ico", icon + std::string((16 << 20) + 1 - icon.size(), '\0'),
         "The ICO image 'just-large.ico' is too large: 16777217 bytes; such a file may have 16 "
         "MB"},
        {"largest-outside.ico",
         Icon(1, {IconBitmap(16, 16, 32, Red), IconBitmap(32, 32, 32, Green)})
             .substr(0, 6 + 32 + 1128),
         ""},
    };
    const long long startPeak = PeakBytes();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        WriteBytes(c.file, c.bytes);
        EXPECT_EQ(c.error.empty() ? "no error" : c.error,
                  ErrorOf([&] { Texture::LoadSurface(c.file, true); }));
    }
    EXPECT_LT(PeakBytes() - startPeak, 64ll << 20);
}

#include "Graphics/PixbufDecoder.h"

#include "Graphics/Texture.h"
#include "Support/Capture.h"
#include "Support/Images.h"
#include "Support/TempDirectory.h"

#include <cstdlib>
#include <functional>
#include <glib.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace
{

// TMPDIR set for the life of the object, then as it was.
class TemporaryFolderSetting
{
public:
    explicit TemporaryFolderSetting(const std::string& folder)
        : had(std::getenv("TMPDIR") != nullptr), before(had ? std::getenv("TMPDIR") : "")
    {
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderSetting()
    {
        if (had)
            setenv("TMPDIR", before.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    const bool had;
    const std::string before;
};

// How many files whose name starts with the prefix the watch saw made.
int MadeFiles(int watch, const std::string& prefix)
{
    int made = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t bytes; (bytes = read(watch, events, sizeof events)) > 0;)
    {
        for (ssize_t at = 0; at < bytes;)
        {
            const auto* const event = reinterpret_cast<const inotify_event*>(events + at);
            made += event->len > 0 && std::string(event->name).rfind(prefix, 0) == 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return made;
}

std::string Little16(int value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// The test pattern of the TGA files: colour and alpha change along both
// axes, so that a flip or a swap shows.
Uint32 TgaPattern(int x, int y)
{
    return static_cast<Uint32>(255 - 20 * y) << 24 | static_cast<Uint32>(40 * x) << 16 |
           static_cast<Uint32>(30 * y) << 8 | static_cast<Uint32>(200 - 10 * x);
}

// A TGA of the pattern, written to the letter of the format: true colour (2)
// or its run-length form (10), 24 or 32 bits, rows bottom first or top first
// as the descriptor says. Every pixel of a run-length file is its own raw
// packet but for runs of equal pixels, which the pattern has none of, so the
// file ends each line with a run of one.
std::string Tga(int width, int height, bool runLengths, int bits, bool topFirst)
{
    const int alphaBits = bits == 32 ? 8 : 0;
    std::string tga = std::string(1, '\0') + '\0' + static_cast<char>(runLengths ? 10 : 2) +
                      std::string(5, '\0') + Little16(0) + Little16(0) + Little16(width) +
                      Little16(height) + static_cast<char>(bits) +
                      static_cast<char>(alphaBits | (topFirst ? 0x20 : 0));
    for (int row = 0; row < height; ++row)
    {
        const int y = topFirst ? row : height - 1 - row;
        for (int x = 0; x < width; ++x)
        {
            if (runLengths)
                tga += static_cast<char>(x == width - 1 ? 0x80 : 0x00);
            const Uint32 pixel = TgaPattern(x, y);
            tga += {static_cast<char>(pixel & 0xFF), static_cast<char>((pixel >> 8) & 0xFF),
                    static_cast<char>((pixel >> 16) & 0xFF)};
            if (bits == 32)
                tga += static_cast<char>(pixel >> 24);
        }
    }
    return tga;
}

} // namespace

// The pictures that broke SDL_image's decoders of its own: those of formats
// without a maintained, fuzzed decoder are refused by name, the others fail
// in gdk-pixbuf's decoder, naming the file, without taking memory for the
// pixels they claim (the 64-bit BMP made SDL_image ask for 256 MB).
TEST(PixbufDecoderTest, PicturesThatBrokeSdlImageAreRefusedByNameOrFailCleanly)
{
    const TempDirectory directory;
    const long long startPeak = PeakBytes();
    for (const BrokenPicture& picture : PicturesThatBrokeSdlImage())
    {
        WriteBytes(picture.file, picture.bytes);
        EXPECT_EQ(picture.RefusalAt(picture.file),
                  ErrorOf([&] { Texture::LoadSurface(picture.file, true); }));
    }
    EXPECT_LT(PeakBytes() - startPeak, 64ll << 20);
}

// The decoder SDL_image has of its own crashed on a pixel of a colour the
// file does not define, so every XPM was refused.
TEST(PixbufDecoderTest, XpmPicturesShow)
{
    const TempDirectory directory;
    WriteTextFile("undefined.xpm",
                  "/* XPM */\nstatic char* p[] = {\n\"2 1 1 1\",\n\". c red\",\n\".x\"};\n");
    WriteTextFile("clear.xpm", "/* XPM */\nstatic char* p[] = {\n\"3 1 2 2\",\n\"ab c #0000FF\",\n"
                               "\"  c None\",\n\"ab  ab\"};\n");
    SurfacePtr undefined;
    EXPECT_EQ("no error",
              ErrorOf([&] { undefined = Texture::LoadSurface("undefined.xpm", true); }));
    ASSERT_NE(nullptr, undefined);
    EXPECT_EQ(2, undefined->w);
    EXPECT_EQ(0xFFFF0000, ReadPixel(undefined.get(), 0, 0));
    ExpectPixels(Texture::LoadSurface("clear.xpm", false).get(), 3, 1, {0xFF0000FF, 0, 0xFF0000FF});
    for (const char* options : {"-colors 16", "", "-alpha set -channel A -evaluate set 0"})
    {
        Convert(std::string("-size 13x7 gradient:red-blue ") + options + " made.xpm");
        ExpectPixels(Texture::LoadSurface("made.xpm", false).get(), 13, 7,
                     ImageMagickPixels("made.xpm"));
    }
}

// gdk-pixbuf's XPM loader passes the picture through a temporary file of its
// own, which it makes as it is made; the loaders were all made at the first
// picture decoded, so a BMP made one. Only an XPM makes one now.
TEST(PixbufDecoderTest, OnlyAnXpmPassesThroughATemporaryFile)
{
    const TempDirectory directory;
    const std::vector<std::string> files = {"a.bmp", "a.gif", "a.ico", "a.ppm", "a.tga", "a.xpm"};
    for (const std::string& file : files)
        Convert("-size 4x4 xc:red " + file);
    // glib reads TMPDIR at its first use, in this test's own process under
    // ctest; the watch is on the folder it read.
    const TemporaryFolderSetting folder(directory.Path());
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_LE(0, watch);
    ASSERT_LE(0, inotify_add_watch(watch, g_get_tmp_dir(), IN_CREATE));
    for (const std::string& file : files)
    {
        Texture::LoadSurface(file, true);
        EXPECT_EQ(file == "a.xpm" ? 1 : 0, MadeFiles(watch, "gdkpixbuf-xpm-tmp")) << file;
    }
    close(watch);
}

// An XPM's decoder makes the pixels before it gives their size, at most four
// bytes for each byte of the file.
TEST(PixbufDecoderTest, XpmFilesAreBounded)
{
    const TempDirectory directory;
    WriteTextFile("large.xpm", "/* XPM */\n" + std::string(65 << 20, ' '));
    EXPECT_EQ("The XPM image 'large.xpm' is too large: 65 MB; such a file may have 64 MB",
              ErrorOf([] { Texture::LoadSurface("large.xpm", true); }));
}

// Every format the game reads, in every variant ImageMagick writes: the game
// shows the pixels ImageMagick decodes.
TEST(PixbufDecoderTest, EveryVariantShowsThePixelsImageMagickDecodes)
{
    const TempDirectory directory;
    const std::string alpha = "-alpha set -channel A -fx 'i/w' +channel ";
    const struct
    {
        const char* file;
        std::string options; // after the picture, before the file
    } cases[] = {
        {"rgb.png", "png24:"},
        {"rgba.png", alpha + "png32:"},
        {"grey.png", "-colorspace Gray png8:"},
        {"palette.png", "-colors 16 png8:"},
        {"deep.png", "-depth 16 png48:"},
        {"interlaced.png", "-interlace PNG png:"},
        {"baseline.jpg", "-quality 100 jpg:"},
        {"grey.jpg", "-quality 100 -colorspace Gray jpg:"},
        {"progressive.jpg", "-quality 100 -interlace JPEG jpg:"},
        {"still.gif", "gif:"},
        {"still87.gif", "gif87:"},
        {"interlaced.gif", "-interlace GIF gif:"},
        {"clear.gif", alpha + "gif:"},
        {"v5.bmp", "bmp:"},
        {"v3.bmp", "bmp3:"},
        {"os2.bmp", "bmp2:"},
        {"palette.bmp", "-colors 16 -type Palette bmp3:"},
        {"mono.bmp", "-monochrome bmp3:"},
        {"rle8.bmp", "-colors 200 -type Palette -compress RLE bmp3:"},
        {"alpha.bmp", alpha + "bmp:"},
        {"rgb565.bmp", "-define bmp:subtype=RGB565 bmp:"},
        {"icon.ico", "ico:"},
        {"alpha.ico", alpha + "ico:"},
        {"ascii.pbm", "-compress None pbm:"},
        {"raw.pbm", "pbm:"},
        {"ascii.pgm", "-depth 8 -compress None pgm:"},
        {"raw.pgm", "-depth 8 pgm:"},
        {"ascii.ppm", "-depth 8 -compress None ppm:"},
        {"raw.ppm", "-depth 8 ppm:"},
        {"deep.ppm", "-depth 16 ppm:"},
        {"plain.tif", "-compress None tif:"},
        {"lzw.tif", "-compress LZW tif:"},
        {"tiled.tif", "-define tiff:tile-geometry=16x16 tif:"},
        {"planes.tif", "-interlace Plane tif:"},
        {"lossy.webp", "webp:"},
        {"palette.xpm", "-colors 16 xpm:"},
    };
    Convert("-size 13x7 gradient:red-blue -depth 8 base.png");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        Convert("base.png " + c.options + c.file);
        ExpectPixels(Texture::LoadSurface(c.file, false).get(), 13, 7, ImageMagickPixels(c.file));
    }
    // ImageMagick 6 writes a TGA's rows top first under a descriptor that
    // says bottom first, so the files are written here.
    std::vector<Uint32> pattern;
    for (int y = 0; y < 7; ++y)
    {
        for (int x = 0; x < 5; ++x)
            pattern.push_back(TgaPattern(x, y));
    }
    std::vector<Uint32> opaque = pattern;
    for (Uint32& pixel : opaque)
        pixel |= 0xFF000000;
    for (const bool runLengths : {false, true})
    {
        for (const int bits : {24, 32})
        {
            for (const bool topFirst : {false, true})
            {
                const std::string file = std::string(runLengths ? "rle" : "raw") +
                                         std::to_string(bits) + (topFirst ? "top" : "bottom") +
                                         ".tga";
                SCOPED_TRACE(file);
                WriteBytes(file, Tga(5, 7, runLengths, bits, topFirst));
                ExpectPixels(Texture::LoadSurface(file, false).get(), 5, 7,
                             bits == 32 ? pattern : opaque);
            }
        }
    }
}

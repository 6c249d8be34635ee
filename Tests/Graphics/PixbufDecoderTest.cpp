#include "Graphics/PixbufDecoder.h"

#include "Graphics/Texture.h"
#include "Support/Capture.h"
#include "Support/Images.h"
#include "Support/TempDirectory.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The most memory the process has asked for, touched or not, from /proc.
long long PeakBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key)
    {
        long long kilobytes = 0;
        if (key == "VmPeak:" && status >> kilobytes)
            return kilobytes << 10;
    }
    return 0;
}

// Each channel within the tolerance; the colour of a transparent pixel does
// not count.
bool PixelsClose(Uint32 a, Uint32 b, int tolerance)
{
    if ((a >> 24) == 0 && (b >> 24) == 0)
        return true;
    for (int shift = 0; shift < 32; shift += 8)
    {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                     static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

// The pixels ImageMagick decodes of the picture's first frame, as
// 0xAARRGGBB, rows top first.
std::vector<Uint32> ImageMagickPixels(const std::string& file)
{
    Convert("'" + file + "[0]' -depth 8 rgba:reference.rgba");
    const std::string bytes = ReadTextFile("reference.rgba");
    std::vector<Uint32> pixels;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
    {
        const auto byte = [&](int k)
        { return static_cast<Uint32>(static_cast<Uint8>(bytes[i + k])); };
        pixels.push_back(byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2));
    }
    return pixels;
}

// Fails the test unless the game decodes the file to the pixels given (the
// size's, rows top first) within 2 levels a channel.
void ExpectPixels(const std::string& file, int width, int height,
                  const std::vector<Uint32>& expected)
{
    SurfacePtr surface;
    const std::string error = ErrorOf([&] { surface = Texture::LoadSurface(file, false); });
    ASSERT_NE(nullptr, surface) << file << ": " << error;
    ASSERT_EQ(width, surface->w) << file;
    ASSERT_EQ(height, surface->h) << file;
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(width * height)) << file;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const Uint32 pixel = ReadPixel(surface.get(), x, y);
            const Uint32 reference = expected[y * width + x];
            if (!PixelsClose(pixel, reference, 2) && ++wrong <= 3)
                ADD_FAILURE() << file << " at " << x << "," << y << ": " << std::hex << pixel
                              << ", not " << reference;
        }
    }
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
    ExpectPixels("clear.xpm", 3, 1, {0xFF0000FF, 0, 0xFF0000FF});
    for (const char* options : {"-colors 16", "", "-alpha set -channel A -evaluate set 0"})
    {
        Convert(std::string("-size 13x7 gradient:red-blue ") + options + " made.xpm");
        ExpectPixels("made.xpm", 13, 7, ImageMagickPixels("made.xpm"));
    }
}

// An XPM's decoder makes the pixels before it gives their size, at most four
// bytes for each byte of the file; a GIF's takes a time that grows faster
// than the file.
TEST(PixbufDecoderTest, XpmAndGifFilesAreBounded)
{
    const TempDirectory directory;
    for (const auto& [file, start] : {std::pair{"large.xpm", "/* XPM */\n"},
                                      std::pair{"large.gif", "GIF89a"}})
    {
        WriteTextFile(file, start + std::string(65 << 20, ' '));
        const std::string format = file == std::string("large.xpm") ? "XPM" : "GIF";
        EXPECT_EQ("The " + format + " image '" + file +
                      "' is too large: 65 MB; such a file may have 64 MB",
                  ErrorOf([&] { Texture::LoadSurface(file, true); }));
    }
}

// A GIF's decoder allocates every frame at the frame's size, which may be far
// larger than the screen it announces; each frame is held to the bounds, as
// the decoder steps through the blocks (passing over stray bytes), and bytes
// inside a block are never taken for a frame.
TEST(PixbufDecoderTest, EveryFrameOfAGifIsBounded)
{
    const TempDirectory directory;
    const std::string screen = std::string("GIF89a") + Little16(13) + Little16(39);
    const auto frame = [](int width, int height)
    { return "," + Little16(0) + Little16(0) + Little16(width) + Little16(height) + '\0'; };
    // One pixel of colour 0: codes of three bits, clear, 0, end.
    const std::string pixel = std::string("\x02\x02\x44\x01\x00", 5);
    const std::string noTable = std::string(2, '\0');
    const std::string table = std::string("\x81\0\0", 3) + std::string(12, '\x7F');
    const std::string comment = std::string("!\xFE\x0A", 3) + frame(16384, 16) + '\0';
    // A graphic control block and a looping block, each longer than its
    // fields, with the bytes of a frame inside.
    const std::string control = std::string("!\xF9\x0E\0\0\0\0", 7) + frame(16384, 16384) + '\0';
    const std::string looping =
        std::string("!\xFF\x0BNETSCAPE2.0\x0D\x01\0\0", 18) + frame(16384, 16384) + '\0';
    const struct
    {
        const char* file;
        std::string bytes;
        const char* error; // the start of the error; null for a picture that shows
    } cases[] = {
        {"found.gif",
         std::string("GIF87a\x0d\x00\x27\x00\xf2\x00\x00\x00\x00\x00\x00\x00\x00\x4b\x00\x2a\xaa"
                     "\x00\x55\x55\x00\xaa\x2a\x00\xd4\x00\x36\x00\x00\x00\x00\x2c\xeb\xad\x89"
                     "\xff\xe0\x38\x37\x61\x0d\x00\x27\x00\xf2\x00\x00\x00\x00\x00\x00\x00\x00"
                     "\x4b\x00\x2a\xaa\x00\x55\x55\x00\xaa\x2a\x57\x8c\x64\x49\x1a\x68\xaa\xa6"
                     "\x09\x00\x3b",
                     80),
         "The image 'found.gif' is too large: 14560x24887"},
        {"stray.gif", screen + table + comment + "x" + frame(16384, 16) + pixel + ";",
         "The image 'stray.gif' is too large: 16384x16"},
        {"second.gif", screen + noTable + frame(1, 1) + pixel + frame(9000, 1) + pixel + ";",
         "The image 'second.gif' is too large: 9000x1"},
        {"inside.gif",
         std::string("GIF89a") + Little16(1) + Little16(1) + table + comment + frame(1, 1) + pixel +
             ";",
         nullptr},
        {"control.gif",
         std::string("GIF89a") + Little16(1) + Little16(1) + table + control + frame(1, 1) + pixel +
             ";",
         nullptr},
        {"looping.gif",
         std::string("GIF89a") + Little16(1) + Little16(1) + table + looping + frame(1, 1) + pixel +
             ";",
         nullptr},
    };
    const long long startPeak = PeakBytes();
    for (const auto& [file, bytes, error] : cases)
    {
        WriteBytes(file, bytes);
        SurfacePtr surface;
        const std::string message =
            ErrorOf([&, file = file] { surface = Texture::LoadSurface(file, true); });
        if (error)
            EXPECT_EQ(0u, message.rfind(error, 0)) << file << ": " << message;
        else
            EXPECT_NE(nullptr, surface) << file << ": " << message;
    }
    EXPECT_LT(PeakBytes() - startPeak, 64ll << 20);
}

// Some encoders end a GIF without its trailer byte; SDL_image showed such a
// file, and so does the game. A GIF cut inside a frame is still refused.
TEST(PixbufDecoderTest, AGifThatLacksOnlyItsTrailerShows)
{
    const TempDirectory directory;
    Convert("-size 13x7 gradient:red-blue whole.gif");
    Convert("-size 13x7 gradient:red-blue -size 13x7 gradient:green-white -adjoin frames.gif");
    const std::string whole = ReadTextFile("whole.gif");
    const std::string frames = ReadTextFile("frames.gif");
    ASSERT_EQ(';', whole.back());
    WriteBytes("cut.gif", whole.substr(0, whole.size() - 1));
    WriteBytes("cut-frames.gif", frames.substr(0, frames.size() - 1));
    WriteBytes("cut-inside.gif", whole.substr(0, whole.size() - 4));
    ExpectPixels("cut.gif", 13, 7, ImageMagickPixels("whole.gif"));
    ExpectPixels("cut-frames.gif", 13, 7, ImageMagickPixels("frames.gif"));
    EXPECT_EQ("Unknown texture format: cut-inside.gif",
              ErrorOf([] { Texture::LoadSurface("cut-inside.gif", true); }));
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
        ExpectPixels(c.file, 13, 7, ImageMagickPixels(c.file));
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
                ExpectPixels(file, 5, 7, bits == 32 ? pattern : opaque);
            }
        }
    }
}

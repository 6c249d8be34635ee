#include "Graphics/GifDecoder.h"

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
constexpr Uint32 White = 0xFFFFFF;
const std::vector<Uint32> Colours = {Red, Green, Blue, White};

// The pixels gdk-pixbuf's GIF loader shows of the file, as 0xAARRGGBB.
std::vector<Uint32> PixbufPixels(const std::string& file)
{
    SDL_RWops* const stream = SDL_RWFromFile(file.c_str(), "rb");
    PictureHeader::Size size = {};
    const SurfacePtr surface = PixbufDecoder::Decode(
        stream, "gif", [](const PictureHeader::Size&, const char*) {}, size);
    SDL_RWclose(stream);
    std::vector<Uint32> pixels;
    for (int y = 0; surface && y < surface->h; ++y)
    {
        for (int x = 0; x < surface->w; ++x)
            pixels.push_back(ReadPixel(surface.get(), x, y));
    }
    return pixels;
}

// The frame (as GifFrame writes it) with its rows stored interlaced.
std::string Interlaced(std::string frame)
{
    frame[9] = '\x40';
    return frame;
}

std::string Repeat(const std::string& bytes, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += bytes;
    return repeated;
}

} // namespace

// The first frame lies on the logical screen, which has the picture's size,
// as gdk-pixbuf shows it: cropped to it, what it leaves transparent, and so
// are its pixels of the transparent colour of the last graphic control block
// before it. ImageMagick flattens the frame onto its screen the same way. A
// frame whose data ends before its last pixel shows the pixels it holds, in
// the rows where they lie when it is interlaced; the earlier decoder refused
// it.
TEST(GifDecoderTest, TheFirstFrameShowsOnItsScreenAsGdkPixbufShowsIt)
{
    const TempDirectory directory;
    const std::vector<int> pattern = {0, 1, 2, 3, 1, 2, 3, 0, 2, 3, 0, 1};
    const std::vector<int> half(pattern.begin(), pattern.begin() + 6);
    // Three rows of eight, of a frame of four rows stored interlaced: its
    // first, third and second.
    const std::vector<int> threeRows = {0, 1, 2, 3, 0, 1, 2, 3, 2, 2, 2, 2,
                                        3, 3, 3, 3, 1, 0, 1, 0, 1, 0, 1, 0};
    const struct
    {
        const char* file;
        std::string bytes;
        bool asImageMagick; // false where ImageMagick shows it otherwise
    } cases[] = {
        {"whole.gif", GifScreen(4, 3, Colours) + GifFrame(0, 0, 4, 3, pattern), true},
        {"offset.gif", GifScreen(8, 6, Colours) + GifFrame(2, 1, 4, 3, pattern), true},
        {"larger.gif", GifScreen(3, 2, Colours) + GifFrame(0, 0, 4, 3, pattern), true},
        {"across.gif", GifScreen(5, 4, Colours) + GifFrame(3, 2, 4, 3, pattern), true},
        {"outside.gif", GifScreen(4, 3, Colours) + GifFrame(9, 9, 4, 3, pattern), true},
        {"clear.gif", GifScreen(4, 3, Colours) + GifControl(2) + GifFrame(0, 0, 4, 3, pattern),
         true},
        {"clear-offset.gif",
         GifScreen(6, 5, Colours) + GifControl(0) + GifFrame(1, 2, 4, 3, pattern), true},
        {"last-control.gif",
         GifScreen(4, 3, Colours) + GifControl(1) + GifControl(3) + GifFrame(0, 0, 4, 3, pattern),
         true},
        // ImageMagick keeps the first block's transparent colour.
        {"control-cleared.gif",
         GifScreen(4, 3, Colours) + GifControl(1) + GifControl(-1) + GifFrame(0, 0, 4, 3, pattern),
         false},
        // Colours 2 and 3 lie past a table of two: black, which ImageMagick
        // calls an error; transparent when it is the transparent one.
        {"past-table.gif", GifScreen(4, 3, {Red, Green}) + GifFrame(0, 0, 4, 3, pattern), false},
        {"clear-past-table.gif",
         GifScreen(4, 3, {Red, Green}) + GifControl(3) + GifFrame(0, 0, 4, 3, pattern), false},
        {"stray-bytes.gif", GifScreen(4, 3, Colours) + "x\1" + GifFrame(0, 0, 4, 3, pattern),
         true},
        // ImageMagick calls a frame whose data ends early corrupt.
        {"ends-early.gif", GifScreen(4, 3, Colours) + GifFrame(0, 0, 4, 3, half), false},
        {"clear-ends-early.gif",
         GifScreen(4, 3, Colours) + GifControl(3) + GifFrame(0, 0, 4, 3, half), false},
        {"no-rows.gif", GifScreen(4, 3, Colours) + GifFrame(0, 0, 4, 3, {}), false},
        {"interlaced-ends-early.gif",
         GifScreen(8, 4, Colours) + Interlaced(GifFrame(0, 0, 8, 4, threeRows)), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        WriteBytes(c.file, c.bytes + ";");
        const SurfacePtr surface = Texture::LoadSurface(c.file, false);
        const std::vector<Uint32> shown = PixbufPixels(c.file);
        ASSERT_FALSE(shown.empty());
        ExpectPixels(surface.get(), surface->w, surface->h, shown);
        if (c.asImageMagick)
            ExpectPixels(surface.get(), surface->w, surface->h, ImageMagickPixels(c.file));
    }
}

// A 358 kB file of a 64x32 screen with a frame of 23000x23000 pixels of one
// colour, behind an extension whose first sub-block is empty: gdk-pixbuf,
// which reads on past that sub-block, allocated the frame whole (529 MB)
// where the walk in front of it had ended the extension and missed the
// frame. The frame is refused before anything is allocated for it.
TEST(GifDecoderTest, AFrameBehindAnEmptySubBlockIsRefusedBeforeItIsDecoded)
{
    const TempDirectory directory;
    const std::string frame = GifRunFrame(0, 0, 23000, 23000);
    // The first bytes of a comment in a sub-block of four.
    const std::string hiding = std::string("\x04!\xFE\x0C\0\0", 6);
    const std::string screen = GifScreen(64, 32, Colours);
    const struct
    {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"application.gif", screen + std::string("!\xFF\0", 3) + hiding + frame + ";"},
        {"control.gif", screen + std::string("!\xF9\0\x04\0\0\0\0\0", 9) + frame + ";"},
    };
    const long long startPeak = PeakBytes();
    for (const auto& [file, bytes] : cases)
    {
        WriteBytes(file, bytes);
        EXPECT_EQ("The first frame of the image '" + std::string(file) +
                      "' is too large: 23000x23000 pixels, 32768x32768 with sides of powers of "
                      "two; a texture may have 8192 pixels a side and 8192x4096 in all",
                  ErrorOf([&, file = file] { Texture::LoadSurface(file, true); }));
    }
    EXPECT_LT(PeakBytes() - startPeak, 64ll << 20);
}

// A file of 64 bytes whose application block starts with an empty sub-block,
// and whose next sub-block holds the descriptor of a frame of 16384x256:
// gdk-pixbuf and ImageMagick read on past the empty sub-block and show the
// frame after the block; the walk in front of gdk-pixbuf took the bytes
// inside for a frame and refused the picture as too large.
TEST(GifDecoderTest, AnApplicationBlockReadsOnPastAnEmptyFirstSubBlock)
{
    const TempDirectory directory;
    const std::string inside = ",\0\0\0\0\0\x40\0\x01\0"s;
    const std::vector<int> indices = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2, 3, 3, 0, 0};
    const std::string bytes = GifScreen(8, 2, Colours) + "!\xFF\0"s + '\x0A' + inside + '\0' +
                              GifFrame(0, 0, 8, 2, indices) + ";";
    ASSERT_EQ(64u, bytes.size());
    WriteBytes("application.gif", bytes);
    const SurfacePtr surface = Texture::LoadSurface("application.gif", true);
    ExpectPixels(surface.get(), 8, 2, ImageMagickPixels("application.gif"));
    ExpectPixels(surface.get(), 8, 2, PixbufPixels("application.gif"));
}

// The first frame is held to the bounds of a picture before a pixel of it is
// decoded, wherever it lies: behind a stray byte, or larger than its screen,
// and a refusal names it (it named the picture, whose screen is within the
// bounds). Bytes inside a block are never taken for a frame, and nothing
// after the first frame is read.
TEST(GifDecoderTest, TheFirstFrameIsBoundedBeforeItIsDecoded)
{
    const TempDirectory directory;
    const std::string screen = GifScreen(13, 39, Colours);
    const auto descriptor = [](int width, int height)
    { return GifFrame(0, 0, width, height, {}).substr(0, 10); };
    const std::string pixel = GifFrame(0, 0, 1, 1, {0});
    const std::string comment = "!\xFE\x0A"s + descriptor(16384, 16) + '\0';
    // A graphic control block and a looping block, each longer than its
    // fields, with the bytes of a frame inside.
    const std::string control = "!\xF9\x0E\0\0\0\0"s + descriptor(16384, 16384) + '\0';
    const std::string looping =
        "!\xFF\x0BNETSCAPE2.0\x0D\x01\0\0"s + descriptor(16384, 16384) + '\0';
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
         "The first frame of the image 'found.gif' is too large: 14560x24887"},
        {"stray.gif", screen + comment + "x" + GifRunFrame(0, 0, 16384, 16) + ";",
         "The first frame of the image 'stray.gif' is too large: 16384x16"},
        {"first.gif", GifScreen(1, 1, Colours) + GifRunFrame(0, 0, 9000, 1) + ";",
         "The first frame of the image 'first.gif' is too large: 9000x1"},
        {"tall.gif", GifScreen(1, 1, Colours) + GifRunFrame(0, 0, 1, 65535) + ";",
         "The first frame of the image 'tall.gif' is too large: 1x65535 pixels, 1x65536 with "
         "sides of powers of two; a texture may have 8192 pixels a side and 8192x4096 in all"},
        {"empty-frame.gif", screen + GifFrame(0, 0, 0, 1, {}) + pixel + ";",
         "The first frame of the image 'empty-frame.gif' has no pixels: 0x1"},
        {"second.gif", screen + pixel + GifRunFrame(0, 0, 9000, 1) + ";", nullptr},
        {"damaged-second.gif", screen + pixel + ",\0\0", nullptr},
        {"inside.gif", screen + comment + pixel + ";", nullptr},
        {"control.gif", screen + control + pixel + ";", nullptr},
        {"looping.gif", screen + looping + pixel + ";", nullptr},
        {"many-blocks.gif", screen + Repeat(comment, 100000) + pixel + ";", nullptr},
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
// file, and so does the game. A GIF cut inside its first frame's data shows
// what giflib decodes of the sub-blocks before the cut, which are read whole,
// the rest of its screen transparent, as SDL_image showed it: gdk-pixbuf
// refuses such a file, and shows the same closed where it is cut (after the
// last whole sub-block, with the empty one and the trailer). The earlier
// decoder refused it.
TEST(GifDecoderTest, AGifCutShortShowsWhatItHoldsOfItsFirstFrame)
{
    const TempDirectory directory;
    Convert("-size 13x7 gradient:red-blue whole.gif");
    Convert("-size 13x7 gradient:red-blue -size 13x7 gradient:green-white -adjoin frames.gif");
    const std::string whole = ReadTextFile("whole.gif");
    const std::string frames = ReadTextFile("frames.gif");
    ASSERT_EQ(';', whole.back());
    // A frame of 16x32 pixels whose codes take two sub-blocks, the second
    // starting at byte 267 of the frame: its descriptor, code size and first
    // sub-block.
    std::vector<int> indices;
    for (int i = 0; i < 16 * 32; ++i)
        indices.push_back((i / 4 + i / 16) % 4);
    const std::string screen = GifScreen(16, 32, Colours);
    const std::string frame = GifFrame(0, 0, 16, 32, indices);
    const std::size_t second = 10 + 1 + 256;
    ASSERT_EQ('\xFF', frame[11]);
    const std::string closed = "\0;"s;
    const std::string firstBlock = screen + frame.substr(0, second) + closed;
    const std::string interlaced = Interlaced(frame);
    const struct
    {
        const char* file;
        std::string bytes;
        std::string shownAs; // what gdk-pixbuf shows as the file
    } cases[] = {
        {"cut.gif", whole.substr(0, whole.size() - 1), whole},
        {"cut-frames.gif", frames.substr(0, frames.size() - 1), frames},
        {"cut-after-data.gif", screen + frame.substr(0, frame.size() - 1), screen + frame + ";"},
        {"cut-between-blocks.gif", screen + frame.substr(0, second), firstBlock},
        {"cut-in-block.gif", screen + frame.substr(0, second + 20), firstBlock},
        {"cut-interlaced.gif", screen + interlaced.substr(0, second + 20),
         screen + interlaced.substr(0, second) + closed},
        {"cut-in-first-block.gif", screen + frame.substr(0, 20),
         screen + frame.substr(0, 11) + closed},
        {"cut-inside.gif", whole.substr(0, whole.size() - 4), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        WriteBytes(c.file, c.bytes);
        const SurfacePtr surface = Texture::LoadSurface(c.file, false);
        ASSERT_NE(nullptr, surface);
        if (c.shownAs.empty())
        {
            // Its one sub-block is cut: no pixel is decoded.
            ExpectPixels(surface.get(), 13, 7, std::vector<Uint32>(13 * 7, 0));
            continue;
        }
        WriteBytes("shown.gif", c.shownAs);
        const std::vector<Uint32> shown = PixbufPixels("shown.gif");
        ASSERT_FALSE(shown.empty());
        ExpectPixels(surface.get(), surface->w, surface->h, shown);
    }
}

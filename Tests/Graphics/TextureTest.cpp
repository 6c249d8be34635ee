/*
 * Tests of Texture's picture path: LoadSurface's decoding and refusals, JpegHeader's reading of
 * ink JPEGs, rescaling to sides of powers of two, the resampler, GetPixelFormat, CheckPicture's
 * bounds and the XML texture definition. Most tests write small files with ImageMagick or by hand,
 * load them through Texture and compare pixels, sizes or the exact error text. Helpers build
 * one-row or one-column surfaces whose bytes encode their index and read them back, and compare
 * colours byte by byte within a tolerance. Each test holds a TempDirectory for its life and names
 * its files bare.
 */
#include "Graphics/Texture.h"

#include "Graphics/JpegHeader.h"
#include "Graphics/PictureHeader.h"
#include "Support/Capture.h"
#include "Support/Images.h"
#include "Support/TempDirectory.h"

#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// The fixture's only work is the TempDirectory member, made before each test and dropped after it.
class TextureTest : public testing::Test
{
protected:
    TempDirectory directory;
};

// A surface of one row or one column whose pixel i has the byte values[i] + k
// in its byte k.
SurfacePtr MakeLine(const std::vector<int>& values, bool vertical)
{
    // Byte k of pixel i holds values[i] + k, so one line carries four distinct channels; a
    // resampler that swapped or mixed channels would show as a wrong offset.
    const int length = static_cast<int>(values.size());
    SurfacePtr line(SDL_CreateRGBSurface(SDL_SWSURFACE, vertical ? 1 : length,
                                         vertical ? length : 1, 32, 0xFF, 0xFF00, 0xFF0000,
                                         0xFF000000));
    for (int i = 0; i < length; ++i)
    {
        // A column steps by the pitch, which may be padded past four bytes; a row steps by the
        // four bytes of one pixel.
        Uint8* pixel = static_cast<Uint8*>(line->pixels) + (vertical ? i * line->pitch : i * 4);
        for (int k = 0; k < 4; ++k)
            pixel[k] = static_cast<Uint8>(values[i] + k);
    }
    return line;
}

// Reads byte `byte` of every pixel of a line made like MakeLine's, in order.
std::vector<int> ReadLine(const SDL_Surface* line, int byte)
{
    std::vector<int> values;
    // A surface one pixel wide is read as a column; a 1x1 surface gives the same one value either
    // way.
    const bool vertical = line->w == 1;
    for (int i = 0; i < (vertical ? line->h : line->w); ++i)
    {
        const Uint8* pixel =
            static_cast<const Uint8*>(line->pixels) + (vertical ? i * line->pitch : i * 4);
        values.push_back(pixel[byte]);
    }
    return values;
}

// True when each of the four bytes of a and b differs by at most tolerance; for example 0xFF008080
// and 0xFF018382 are close at 3, not at 2.
bool ColorsClose(Uint32 a, Uint32 b, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int difference = static_cast<int>((a >> shift) & 0xFF) - ((b >> shift) & 0xFF);
        if (std::abs(difference) > tolerance)
            return false;
    }
    return true;
}

// A picture of two 8x8 blocks, so that each fills JPEG blocks of its own:
// teal on the left and red on the right.
constexpr int BlocksWidth = 16;
// Eight rows make one JPEG block high, so the two colours meet only at a block edge and lossy
// coding does not bleed one into the other.
constexpr int BlocksHeight = 8;
constexpr Uint32 Teal = 0xFF008080;
constexpr Uint32 Red = 0xFFFF0000;

// The picture as light, 0xAARRGGBB, for the BMP that ImageMagick converts.
Uint32 BlockLight(int x, int /*y*/)
{
    return x < 8 ? Teal : Red;
}

// The same as ink, 0xCCMMYYKK: teal is full cyan at half black.
Uint32 BlockInk(int x, int /*y*/)
{
    // Red is full magenta and yellow with no cyan or black.
    return x < 8 ? 0xFF00007F : 0x00FFFF00;
}

// The bytes of ImageMagick's Adobe segment of a CMYK JPEG up to its
// transform, YCCK.
const std::string AdobeYcck("Adobe\x00\x64\x00\x00\x00\x00\x02", 12);

// Opens for reading; the caller closes the stream and asserts it is not null.
SDL_RWops* OpenFile(const std::string& name)
{
    return SDL_RWFromFile(name.c_str(), "rb");
}

} // namespace

// Four JPEGs of the same blocks, as RGB and three kinds of ink: the header reader sees their
// components and Adobe transform, and each decodes to the light colours.
TEST_F(TextureTest, JpegsOfInkAreShownInTheColoursOfLight)
{
    struct Case
    {
        const char* file;
        std::function<void(const char* file)> make;
        int components;
        bool adobe;
        int transform;
    };
    const Case cases[] = {
        {"rgb.jpg", [](const char* file) { Convert(std::string("blocks.bmp ") + file); }, 3, false,
         0},
        // ImageMagick stores inverted ink as YCCK.
        {"ycck.jpg",
         [](const char* file) { Convert(std::string("blocks.bmp -colorspace CMYK ") + file); }, 4,
         true, JpegHeader::YcckTransform},
        {"cmyk.jpg",
         [](const char* file) { WriteCmykJpeg(file, BlocksWidth, BlocksHeight, false, BlockInk); },
         4, false, 0},
        {"adobe.jpg",
         [](const char* file) { WriteCmykJpeg(file, BlocksWidth, BlocksHeight, true, BlockInk); },
         4, true, JpegHeader::InkTransform},
    };
    // Only the RGB and YCCK cases read this BMP; the hand-written CMYK files take their ink from
    // BlockInk.
    WriteBmp("blocks.bmp", BlocksWidth, BlocksHeight, BlockLight);
    for (const Case& c : cases)
    {
        c.make(c.file);
        SDL_RWops* const stream = OpenFile(c.file);
        ASSERT_NE(nullptr, stream) << c.file;
        // Read must leave the stream where it began, so that the decoder that follows starts at
        // the file's first byte.
        const JpegHeader header = JpegHeader::Read(stream);
        EXPECT_EQ(0, SDL_RWtell(stream)) << c.file;
        SDL_RWclose(stream);
        EXPECT_EQ(c.components, header.components) << c.file;
        EXPECT_EQ(c.adobe, header.adobe) << c.file;
        EXPECT_EQ(c.transform, header.adobeTransform) << c.file;

        // Ink JPEGs come out as three-byte RGB, the same GL format as the plain one.
        const SurfacePtr surface = Texture::LoadSurface(c.file, true);
        EXPECT_EQ(GLenum(GL_RGB), Texture::GetPixelFormat(surface.get())) << c.file;
        for (int x = 0; x < BlocksWidth; ++x)
        {
            // Sampled along the middle row; a tolerance of 3 a byte allows JPEG's loss at
            // quality's default.
            const Uint32 pixel = ReadPixel(surface.get(), x, BlocksHeight / 2);
            EXPECT_TRUE(ColorsClose(BlockLight(x, 0), pixel, 3))
                << c.file << " " << x << ": " << std::hex << pixel;
        }
    }
}

// Damaged YCCK files made from one teal ImageMagick JPEG: an unknown transform is refused with its
// value, and every header cut short fails as a file of no format.
TEST_F(TextureTest, CmykJpegsThatCannotBeReadFailNamingTheFile)
{
    WriteSolidBmp("teal.bmp", 8, 8, Teal);
    Convert("teal.bmp -colorspace CMYK ycck.jpg");
    const std::string ycck = ReadTextFile("ycck.jpg");
    // The first scan marker bounds the header; cuts past it would reach the coded data instead.
    const std::size_t firstScan = ycck.find("\xFF\xDA");
    ASSERT_NE(std::string::npos, firstScan);

    // A transform that means no ink could be decoded into any colours.
    ReplaceInFile("ycck.jpg", AdobeYcck,
                  AdobeYcck.substr(0, AdobeYcck.size() - 1) + std::string(1, '\x01'));
    // The error names the file and the transform value as read, 1 here.
    EXPECT_EQ("Can't convert CMYK image 'ycck.jpg': unknown Adobe colour transform 1",
              ErrorOf([] { Texture::LoadSurface("ycck.jpg", true); }));

    // Every cut of the header before the scan: the reader stops at its end.
    for (std::size_t size = 0; size < firstScan + 2; ++size)
    {
        // Sizes run from 0 up to and including the two marker bytes, so the empty file and a file
        // that ends on the marker are both tried.
        WriteTextFile("cut.jpg", ycck.substr(0, size));
        SDL_RWops* const stream = OpenFile("cut.jpg");
        ASSERT_NE(nullptr, stream);
        JpegHeader::Read(stream);
        // Even a reader that meets the end of the file rewinds the stream.
        EXPECT_EQ(0, SDL_RWtell(stream)) << size;
        SDL_RWclose(stream);
        EXPECT_EQ("Unknown texture format: cut.jpg",
                  ErrorOf([] { Texture::LoadSurface("cut.jpg", true); }))
            << size;
    }
}

// Sides that are not powers of two are rounded up to the next one and the load prints one line;
// sides already powers print nothing and leave rescaled false.
TEST_F(TextureTest, SidesAreRescaledToPowersOfTwo)
{
    struct Case
    {
        int width, height;
        int expectedWidth, expectedHeight;
        const char* line;
    };
    // Worked rounding: 100 becomes 128, 3 becomes 4 and 5 becomes 8, while 256 and 1 stay as they
    // are.
    const Case cases[] = {{256, 256, 256, 256, ""},
                          {100, 256, 128, 256, "Rescaling \"a.bmp\" 100x256 -> 128x256\n"},
                          {1, 1, 1, 1, ""},
                          {3, 5, 4, 8, "Rescaling \"a.bmp\" 3x5 -> 4x8\n"}};
    for (const Case& c : cases)
    {
        WriteSolidBmp("a.bmp", c.width, c.height, 0x336699);
        Texture texture("a.bmp");
        EXPECT_EQ(c.line, OutputOf([&] { texture.Load(); })) << c.width << "x" << c.height;
        EXPECT_EQ(c.expectedWidth, texture.width);
        EXPECT_EQ(c.expectedHeight, texture.height);
        // rescaled is expected true exactly when a rescale line was printed.
        EXPECT_EQ(*c.line != '\0', texture.rescaled);
    }
}

// ScaleSurface on lines of one row and one column, growing, shrinking and keeping their length,
// with each of the four bytes checked.
TEST_F(TextureTest, TheResamplerMixesTheStartsOfTwoFootprints)
{
    struct Case
    {
        std::vector<int> source;
        std::vector<int> expected;
    };
    // Shrinking 4 to 2 gives 10 and 30, the source pixels where each output's footprint starts; 1
    // to 2 repeats 50; an equal length copies the line.
    const Case cases[] = {
        // 3 to 4: column 1 takes 0.25 of column 0 and 0.75 of column 1, column 2
        // halves of 1 and 2, column 3 column 2 alone.
        {{0, 100, 200}, {0, 75, 150, 200}}, {{0, 1, 2}, {0, 0, 1, 2}}, // the sum is truncated
        {{10, 20, 30, 40}, {10, 30}},       {{50}, {50, 50}},          {{7, 9}, {7, 9}},
    };
    for (const bool vertical : {false, true})
    {
        for (const Case& c : cases)
        {
            const SurfacePtr source = MakeLine(c.source, vertical);
            const int size = static_cast<int>(c.expected.size());
            const SurfacePtr destination(SDL_CreateRGBSurface(SDL_SWSURFACE, vertical ? 1 : size,
                                                              vertical ? size : 1, 32, 0xFF, 0xFF00,
                                                              0xFF0000, 0xFF000000));
            Texture::ScaleSurface(source.get(), destination.get());
            for (int k = 0; k < 4; ++k)
            {
                // MakeLine put values[i] + k in byte k, so the expected line for byte k is shifted
                // by k too.
                std::vector<int> expected = c.expected;
                for (int& value : expected)
                    value += k;
                EXPECT_EQ(expected, ReadLine(destination.get(), k))
                    << "byte " << k << (vertical ? " vertical" : "");
            }
        }
    }
}

// GetPixelFormat names a surface's GL format from its masks and byte count, and gives 0 for
// layouts that GL_RGB, GL_BGR, GL_RGBA and GL_BGRA do not name.
TEST_F(TextureTest, ThePixelFormatNamesTheBytesInMemory)
{
    struct Case
    {
        const char* name;
        int bits;
        Uint32 red, green, blue, alpha;
        bool surfaceAlpha;
        GLenum expected;
    };
    // The cases of 0: four bytes with no alpha mask, alpha in the other end, 16 bits, a palette,
    // and three-byte RGB with SDL_SRCALPHA set at 128.
    const Case cases[] = {
        {"RGB", 24, 0xFF, 0xFF00, 0xFF0000, 0, false, GL_RGB},
        {"BGR", 24, 0xFF0000, 0xFF00, 0xFF, 0, false, GL_BGR},
        {"RGBA", 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, false, GL_RGBA},
        {"BGRA", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, false, GL_BGRA},
        {"BGRX", 32, 0xFF0000, 0xFF00, 0xFF, 0, false, 0},
        {"ABGR", 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF, false, 0},
        {"RGB565", 16, 0xF800, 0x07E0, 0x001F, 0, false, 0},
        {"palette", 8, 0, 0, 0, 0, false, 0},
        {"RGB with surface alpha", 24, 0xFF, 0xFF00, 0xFF0000, 0, true, 0},
    };
    for (const Case& c : cases)
    {
        const SurfacePtr surface(
            SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, c.bits, c.red, c.green, c.blue, c.alpha));
        ASSERT_NE(nullptr, surface) << c.name;
        if (c.surfaceAlpha)
            SDL_SetAlpha(surface.get(), SDL_SRCALPHA, 128);
        EXPECT_EQ(c.expected, Texture::GetPixelFormat(surface.get())) << c.name;
    }
}

// Palette and grey PNGs decode to surfaces GetPixelFormat has no name for; LoadSurface turns them
// into four-byte RGBA of the same colours.
TEST_F(TextureTest, ImagesWithoutAPixelFormatAreConvertedToRgba)
{
    struct Case
    {
        const char* file;
        const char* convert;
        int tolerance; // SDL's blitter widens channels of fewer bits slightly differently
    };
    const Case cases[] = {
        {"palette.png", "-size 1x1 xc:red xc:blue +append PNG8:palette.png", 0},
        {"gray.png", "-size 2x1 xc:gray50 -colorspace Gray gray.png", 0},
    };
    for (const Case& c : cases)
    {
        Convert(c.convert);
        const SurfacePtr decoded(IMG_Load(c.file));
        ASSERT_NE(nullptr, decoded) << c.file;
        // Checks first that the decoded surface really needs conversion, so the case would not
        // pass by decoding straight to RGBA.
        EXPECT_EQ(0u, Texture::GetPixelFormat(decoded.get())) << c.file;
        const SurfacePtr surface = Texture::LoadSurface(c.file, true);
        EXPECT_EQ(4, surface->format->BytesPerPixel) << c.file;
        EXPECT_EQ(GLenum(GL_RGBA), Texture::GetPixelFormat(surface.get())) << c.file;
        // 2x1 has power-of-two sides, so these are the image's own pixels.
        for (int x = 0; x < 2; ++x)
            EXPECT_TRUE(ColorsClose(ReadPixel(decoded.get(), x, 0), ReadPixel(surface.get(), x, 0),
                                    c.tolerance))
                << c.file << " " << x;
    }
}

// A PNG8 whose transparent colour is a colour key loads with that pixel's alpha at 0 and the lime
// pixel opaque.
TEST_F(TextureTest, AColourKeyBecomesTransparency)
{
    Convert("-size 1x1 xc:lime xc:none +append PNG8:key.png");
    const SurfacePtr surface = Texture::LoadSurface("key.png", true);
    EXPECT_EQ(0xFF00FF00, ReadPixel(surface.get(), 0, 0));
    // Only the alpha byte is compared; the colour under a transparent pixel is left open.
    EXPECT_EQ(0u, ReadPixel(surface.get(), 1, 0) >> 24);
}

// An RGBA PNG keeps its half alpha (0x80) and four bytes; a BMP keeps three bytes, read back with
// full alpha.
TEST_F(TextureTest, RgbAndRgbaImagesKeepTheirBytes)
{
    Convert("-size 2x1 'xc:rgba(255,0,0,0.5)' rgba.png");
    WriteSolidBmp("rgb.bmp", 2, 1, 0x102030);
    const SurfacePtr rgba = Texture::LoadSurface("rgba.png", true);
    EXPECT_EQ(GLenum(GL_RGBA), Texture::GetPixelFormat(rgba.get()));
    EXPECT_EQ(0x80FF0000, ReadPixel(rgba.get(), 1, 0));
    const SurfacePtr rgb = Texture::LoadSurface("rgb.bmp", true);
    EXPECT_EQ(3, rgb->format->BytesPerPixel);
    EXPECT_EQ(0xFF102030, ReadPixel(rgb.get(), 1, 0));
}

// The three ways a load fails before decoding: no name, no file, and bytes of no known format,
// each with its own message.
TEST_F(TextureTest, ImagesThatCannotBeDecodedFail)
{
    WriteTextFile("text.png", "no image");
    EXPECT_EQ("Texture filename was not specified!",
              ErrorOf([] { Texture::LoadSurface("", true); }));
    EXPECT_EQ("Can't open file 'missing.png'",
              ErrorOf([] { Texture::LoadSurface("missing.png", true); }));
    EXPECT_EQ("Unknown texture format: text.png",
              ErrorOf([] { Texture::LoadSurface("text.png", true); }));
}

// A BMP's texture is flipped through scaleV = -1, with an upper-case extension too; a PNG keeps
// the identity matrix.
TEST_F(TextureTest, BmpFilesAreFlippedVertically)
{
    WriteSolidBmp("UPPER.BMP", 2, 2, 0);
    Convert("-size 2x2 xc:red flat.png");
    Texture bmp("UPPER.BMP");
    Texture png("flat.png");
    bmp.Load();
    png.Load();
    EXPECT_EQ(-1.0f, bmp.scaleV);
    EXPECT_EQ(1.0f, png.scaleV);
    EXPECT_EQ(1.0f, bmp.scaleU);
    EXPECT_FALSE(png.PushTextureMatrix()); // the identity needs no OpenGL call
}

// A texture's XML definition chooses the internal format: the element's name matches in any case,
// the value only in upper case.
TEST_F(TextureTest, TheDefinitionChoosesTheInternalFormat)
{
    struct Case
    {
        const char* element;
        int expected;
        const char* output;
    };
    // An unknown value prints a line naming it and leaves the format 0.
    const Case cases[] = {
        {"<Format value='INTENSITY'/>", GL_INTENSITY, ""},
        {"<format value='ALPHA'/>", GL_ALPHA, ""},
        {"<FORMAT value='LUMINANCE'/>", GL_LUMINANCE, ""},
        {"<format value='intensity'/>", 0,
         "Unknown attribute value 'intensity' in '<format ... value='intensity' ...>'\n"},
    };
    WriteSolidBmp("Images/a.bmp", 4, 4, 0xFFFFFF);
    for (const Case& c : cases)
    {
        WriteTextFile("Images/a.xml",
                      std::string("<Texture file='a.bmp'>") + c.element + "</Texture>");
        Texture texture("Images/a.xml");
        EXPECT_EQ(c.output, OutputOf([&] { texture.Load(); })) << c.element;
        EXPECT_EQ(c.expected, texture.format) << c.element;
        // The definition's file is resolved against the folder of the XML file, and the texture's
        // path is the picture's, not the XML's.
        EXPECT_EQ("Images/a.bmp", texture.GetPath());
        EXPECT_EQ(4, texture.width);
    }
}

// A format element without a value fails, naming the attribute, the file and its line.
TEST_F(TextureTest, AFormatWithoutValueFails)
{
    WriteSolidBmp("a.bmp", 4, 4, 0);
    WriteTextFile("a.xml", "<Texture file='a.bmp'><format/></Texture>");
    Texture texture("a.xml");
    const std::string error = ErrorOf([&] { texture.Load(); });
    EXPECT_NE(std::string::npos, error.find("Missing attribute 'value' in:\na.xml, line 1"))
        << error;
}

// Small files that claim pictures too large for the game, among them the
// picture bombs of hostile data: each is refused with its size before it is
// decoded (a GIF 16384 wide crashed the decoder; the PNGs and JPEGs took the
// game past a gigabyte).
TEST_F(TextureTest, PicturesPastTheBoundsAreRefusedWithTheirSize)
{
    // 8192x4096 is 33554432 pixels, the total the rounded sizes below are held to.
    const std::string limit = "; a texture may have 8192 pixels a side and 8192x4096 in all";
    const struct
    {
        const char* file;
        std::function<void(const char* file)> make;
        // When the file's sides are already powers of two, as 16384x1 and 8192x16384, the message
        // gives the size once; otherwise it adds the rounded size.
        const char* size;
    } cases[] = {
        {"wide.gif", [](const char* file) { WriteGif(file, {{16384, 1}}); }, "16384x1 pixels"},
        {"tall.png", [](const char* file) { WriteZeroPng(file, 8192, 16384); },
         "8192x16384 pixels"},
        {"square.png", [](const char* file) { WriteZeroPng(file, 16000, 16000); },
         "16000x16000 pixels, 16384x16384 with sides of powers of two"},
        {"ink.jpg",
         [](const char* file) { WriteJpegClaiming(file, 16000, 16000, "-colorspace CMYK"); },
         "16000x16000 pixels, 16384x16384 with sides of powers of two"},
        {"large.jpg", [](const char* file) { WriteJpegClaiming(file, 16383, 16383, ""); },
         "16383x16383 pixels, 16384x16384 with sides of powers of two"},
        // SDL 1.2 makes no surface of 16384 pixels a side, which was reported
        // as a lack of memory.
        {"gradient.png",
         [](const char* file) { Convert(std::string("-size 10000x1 gradient:red-blue ") + file); },
         "10000x1 pixels, 16384x1 with sides of powers of two"},
        {"strip.png",
         [](const char* file) { Convert(std::string("-size 9000x100 xc:red ") + file); },
         "9000x100 pixels, 16384x128 with sides of powers of two"},
        {"square.bmp", [](const char* file) { WriteSolidBmp(file, 4097, 4097, 0); },
         "4097x4097 pixels, 8192x8192 with sides of powers of two"},
        // gdk-pixbuf's decoders give the size before they make the pixels.
        {"square.tga",
         [](const char* file)
         {
             // A TGA header alone, with no pixels: the refusal must come from the size before any
             // pixel is read.
             WriteBytes(file,
                        std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x30\x75\x30\x75\x18\x20", 18));
         },
         "30000x30000 pixels, 32768x32768 with sides of powers of two"},
        {"square.ppm", [](const char* file) { WriteBytes(file, "P6 30000 30000 255\n"); },
         "30000x30000 pixels, 32768x32768 with sides of powers of two"},
    };
    // Each file is refused before decoding, so none of them takes the memory of the pixels it
    // claims.
    for (const auto& c : cases)
    {
        c.make(c.file);
        EXPECT_EQ(std::string("The image '") + c.file + "' is too large: " + c.size + limit,
                  ErrorOf([&] { Texture::LoadSurface(c.file, true); }));
    }
}

// CheckPicture on sizes alone, through a header built by hand as a sized PNG, with and without
// rounding to powers of two.
TEST_F(TextureTest, TheBoundsHoldForTheSizeAsItIsUploaded)
{
    const struct
    {
        int width, height;
        // When true the bounds apply to the rounded size, so 4097x4096 becomes 8192x4096 and is
        // accepted while 4097x4097 becomes 8192x8192, 67108864 pixels, and is refused.
        bool powerOfTwo;
        bool accepted;
    } cases[] = {
        {8192, 4096, true, true},     {4096, 8192, true, true},   {4097, 4096, true, true},
        {4097, 4097, true, false},    {8192, 4097, true, false},  {8193, 1, true, false},
        {0x7FFFFFFF, 1, true, false},
        // A cube map's strip: its faces (its height square) within the side,
        // the whole within the total, and a row SDL can make.
        {6 * 2048, 2048, false, true}, {6 * 2364, 2364, false, true},
        {6 * 2365, 2365, false, false}, {5000, 5000, false, true},
        {8193, 1, false, true},       {16384, 1, false, false},   {1, 8193, false, false},
    };
    // A side of 0x7FFFFFFF must be refused, whatever rounding it up would give.
    for (const auto& c : cases)
    {
        // Worked strip bound: 6*2364*2364 is 33530976, within 33554432, while 6*2365*2365 is
        // 33559350, past it; 8193x1 has a face one pixel square, yet 16384x1 is too wide a row and
        // 1x8193 too tall a face.
        PictureHeader header;
        header.format = "PNG";
        header.sized = true;
        header.size = {c.width, c.height};
        const std::string error =
            ErrorOf([&] { Texture::CheckPicture(header, c.powerOfTwo, "a.png"); });
        EXPECT_EQ(c.accepted, error == "no error")
            << c.width << "x" << c.height << " " << c.powerOfTwo << ": " << error;
    }
}

// A GIF whose extension is cut before its first frame made SDL_image's
// decoder read on for ever; a zero-sized frame made it write out of its
// surface. A GIF that giflib cannot decode is refused with why. Two formats
// are not decoded at all.
TEST_F(TextureTest, PicturesWhoseSizeCannotBeReadOrIsEmptyAreRefusedByName)
{
    // The whole PNG is cut to 20 bytes below, too few for its size to be read.
    Convert("-size 13x7 gradient:red-blue whole.png");
    const std::string png = ReadTextFile("whole.png");
    // A screen descriptor of 4x4 without a global colour table, the start of most GIF cases.
    const std::string gif("GIF89a\x04\x00\x04\x00\x00\x00\x00", 13);
    const struct
    {
        const char* file;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"layers.xcf", std::string("gimp xcf file\0\0\0\0\x0D\0\0\0\x07\0\0\0\0\0\0\0\0\0\0\0\0", 34),
         "The game reads no XCF images, such as 'layers.xcf': its decoder allocates by its layers "
         "and tiles, which its size does not bound"},
        {"thumbnail.xv", "P7 332\n#END_OF_COMMENTS\n2 1 255\n\x03\x1C",
         "The game reads no XV images, such as 'thumbnail.xv': no decoder of them is "
         "maintained and fuzzed; convert the picture to PNG"},
        {"cut.gif", gif + "!\xF9\x04",
         "Can't decode the GIF image 'cut.gif': the file ends before its first image"},
        {"no-image.gif", gif + std::string("!\xFE\x01x\0;", 6),
         "Can't decode the GIF image 'no-image.gif': it holds no image"},
        {"cut-screen.gif", std::string("GIF89a\x04\x00\x04\x00\x80\x00\x00\xFF\x00", 15),
         "Can't decode the GIF image 'cut-screen.gif': the file ends inside its screen "
         "descriptor or colour table"},
        {"colourless.gif", gif + std::string(",\0\0\0\0\x04\0\x04\0\0\x02\x02\x44\x01\0;", 16),
         "Can't decode the GIF image 'colourless.gif': its first frame has no colour table"},
        {"cut.png", png.substr(0, 20), "Can't read the size of the PNG image 'cut.png'"},
        {"empty.gif", "", "The image 'empty.gif' has no pixels: 0x0"},
        {"flat.ppm", "P6 16 0 255\n", "Unknown texture format: flat.ppm"},
    };
    for (const auto& c : cases)
    {
        // An empty string stands for the zero-sized GIF, which WriteGif makes; every other case is
        // written as it is.
        if (c.bytes.empty())
            WriteGif(c.file, {{0, 0}});
        else
            WriteTextFile(c.file, c.bytes);
        // Each message names the file, and most name why, so the two refused formats are told
        // apart from GIFs giflib cannot decode.
        EXPECT_EQ(c.message, ErrorOf([&] { Texture::LoadSurface(c.file, true); }));
    }
}

// The first frame's code size is past the largest, so the decoder reads on
// for more frames and meets an extension that the end of the file cuts: it
// read the end for ever.
TEST_F(TextureTest, AGifDecoderThatFailsStopsAtTheEndOfTheFile)
{
    // Twenty-eight bytes: the 4x4 screen, a frame descriptor and its code size, then an extension
    // the file's end cuts.
    WriteTextFile("cut.gif", std::string("GIF89a\x04\x00\x04\x00\x00\x00\x00"
                                         ",\x00\x00\x00\x00\x04\x00\x04\x00\x00\x8F\x00"
                                         "!\xF9\x04",
                                         28));
    EXPECT_EQ("Can't decode the GIF image 'cut.gif': the descriptor of its first frame is "
              "damaged or cut short",
              ErrorOf([] { Texture::LoadSurface("cut.gif", true); }));
}

// A TIFF of deflated strips of 8192 pixels a row of three 16-bit samples:
// the decoder would inflate a strip whole before it turns it into pixels. A
// strip a little past the bound gives its size in bytes.
TEST_F(TextureTest, ATiffWhoseStripsTakeTooMuchIsRefused)
{
    // Rows a strip of 8192 pixels of three 16-bit samples, and what they take.
    const struct
    {
        // Worked size: a row is 8192*3*2 = 49152 bytes, so 4096 rows take 201326592 bytes, 192 MB,
        // and 2731 rows 134234112 bytes, just past the 134217728 of 128 MB, where the message
        // falls back to bytes.
        Uint32 rows;
        const char* size;
    } strips[] = {{4096, "192 MB"}, {2731, "134234112 bytes"}};
    for (const auto& strip : strips)
    {
        const struct
        {
            Uint16 tag, type;
            Uint32 value;
        } entries[] = {{256, 4, 8192}, {257, 4, 4096}, {258, 3, 16}, {259, 3, 8},
                       {262, 3, 2},    {273, 4, 8},    {277, 3, 3},  {278, 4, strip.rows},
                       {279, 4, 1}};
        // A little-endian TIFF whose first directory starts at byte 9, just after this header.
        std::string tiff("II*\0\x09\0\0\0\0", 9);
        const auto append = [&tiff](Uint32 value, int bytes)
        {
            for (int i = 0; i < bytes; ++i)
                tiff += static_cast<char>((value >> (8 * i)) & 0xFF);
        };
        // Each entry holds one value of its type in the four bytes that follow, and a
        // next-directory offset of 0 ends the list.
        append(std::size(entries), 2);
        for (const auto& entry : entries)
        {
            append(entry.tag, 2);
            append(entry.type, 2);
            append(1, 4);
            append(entry.value, 4);
        }
        append(0, 4);
        WriteTextFile("strip.tif", tiff);
        EXPECT_EQ("The image 'strip.tif' needs " + std::string(strip.size) +
                      " besides its pixels to decode, more than the 128 MB allowed",
                  ErrorOf([] { Texture::LoadSurface("strip.tif", true); }));
    }
}

// TGA has no signature: only the typed decoder reads it.
TEST_F(TextureTest, PicturesOfNoKnownFormatAreReadAsTheTgaTheirExtensionNames)
{
    // The same TGA under an upper-case extension and under a .png extension: only the names that
    // say TGA reach the typed decoder.
    Convert("-size 13x7 xc:red picture.tga");
    std::filesystem::copy_file("picture.tga", "PICTURE.TGA");
    std::filesystem::copy_file("picture.tga", "picture.png");
    for (const char* file : {"picture.tga", "PICTURE.TGA"})
    {
        const SurfacePtr surface = Texture::LoadSurface(file, false);
        EXPECT_EQ(13, surface->w) << file;
        EXPECT_EQ(7, surface->h) << file;
        EXPECT_EQ(0xFFFF0000, ReadPixel(surface.get(), 0, 0)) << file;
    }
    // Without a signature, the .png name sends the bytes to no decoder at all.
    EXPECT_EQ("Unknown texture format: picture.png",
              ErrorOf([] { Texture::LoadSurface("picture.png", false); }));
}

// A marker without a length (FF 01) in place of the Adobe segment: libjpeg
// passes over it and the rest of that segment, and decodes four components,
// which are ink.
TEST_F(TextureTest, TheJpegHeaderIsTheOneLibjpegDecodes)
{
    Convert("-size 16x16 gradient:red-blue -colorspace CMYK ink.jpg");
    std::string jpeg = ReadTextFile("ink.jpg");
    // The marker after the start of image must be the Adobe segment, so that the overwrite below
    // replaces it and not another segment.
    ASSERT_EQ('\xEE', jpeg[3]);
    jpeg[3] = '\x01';
    WriteTextFile("ink.jpg", jpeg);
    SDL_RWops* const stream = OpenFile("ink.jpg");
    const JpegHeader header = JpegHeader::Read(stream);
    SDL_RWclose(stream);
    // With the Adobe segment gone, the header still counts four components, as libjpeg does, and
    // treats them as plain ink.
    EXPECT_EQ(4, header.components);
    EXPECT_FALSE(header.adobe);
    EXPECT_EQ(16, header.width);
    const SurfacePtr surface = Texture::LoadSurface("ink.jpg", true);
    // The four components are still converted to three-byte RGB.
    EXPECT_EQ(GLenum(GL_RGB), Texture::GetPixelFormat(surface.get()));
}

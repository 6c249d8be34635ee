#pragma once

#include <SDL_video.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Colours as 0xRRGGBB, or 0xAARRGGBB where alpha counts.
using PixelColor = std::function<Uint32(int x, int y)>;

// A 24-bit BMP of the size, each pixel coloured by the function (alpha is
// ignored); its folders are made.
void WriteBmp(const std::string& name, int width, int height, const PixelColor& color);
// The same with one colour.
void WriteSolidBmp(const std::string& name, int width, int height, Uint32 color);

// A baseline JPEG of four components, written by libjpeg at the best
// quality: each pixel's ink from the function as 0xCCMMYYKK, stored as it is
// without any colour marker, or inverted with Adobe's marker (transform 0) as
// Adobe's tools store it.
void WriteCmykJpeg(const std::string& name, int width, int height, bool adobe,
                   const PixelColor& ink);

// Pictures whose header claims more than their few bytes hold, as a hostile
// data author makes them; their folders are made.
// An RGBA PNG whose pixels are all zero, deflated row by row as they come:
// 16000x16000 pixels make about a megabyte.
void WriteZeroPng(const std::string& name, int width, int height);
// A GIF without colour tables whose frames have the sizes given (the screen
// has the first one's); each frame holds the code of one pixel.
void WriteGif(const std::string& name, const std::vector<std::pair<int, int>>& frames);

// The parts of a GIF, written to the letter of the format. The start of the
// file and its screen of the size, with a colour table of the colours
// (0xRRGGBB, 2 to 4 of them), or none.
std::string GifScreen(int width, int height, const std::vector<Uint32>& colours);
// A frame at the place, without a colour table of its own, whose pixels have
// the colours (0 to 3) of the indices, rows top first.
std::string GifFrame(int left, int top, int width, int height, const std::vector<int>& indices);
// A frame of any size whose pixels all have colour 0, its codes growing as an
// encoder writes them: 23000x23000 pixels take 350 kB.
std::string GifRunFrame(int left, int top, int width, int height);
// A frame whose data holds nothing but clear codes, about so many bytes of
// them: giflib reads on through them within the frame's first row.
std::string GifClearFrame(int width, int height, std::size_t bytes);
// A graphic control block of the transparent colour, or of none (-1).
std::string GifControl(int transparent);
// An image of an icon as its directory gives it: its size, its count of
// colours (0: 256 or more) and bits a pixel, and its bytes.
struct IconImage
{
    int width;
    int height;
    int colours;
    int bits;
    std::string bytes;
};
// A bitmap of the size at the bits a pixel (1, 4, 8, 24 or 32) whose pixels
// all have the colour (0xRRGGBB), with its mask, as an icon holds it.
IconImage IconBitmap(int width, int height, int bits, Uint32 colour);
// An icon (kind 1) or a cursor (2) of the images, in this order.
std::string Icon(int kind, const std::vector<IconImage>& images);
// A JPEG that ImageMagick writes of a small gradient with the options (such
// as "-colorspace CMYK"), whose frame header then claims the size and which
// ends a few bytes into its first scan.
void WriteJpegClaiming(const std::string& name, int width, int height, const std::string& options);

// The pictures that made SDL_image's decoders of its own crash (24 bit
// planes of an ILBM with a colour map, an LZW code size of 12), spin (a GIF
// the fuzzer found behind the earlier reader, and two written from the
// description of another: an LZW code size of 122 before a frame whose
// colour map the end of the file cuts), read past their buffer (a 24-bit PCX of fewer bytes a line than
// pixels) or ask for twice what the bound allows (a BMP of 64 bits a pixel),
// as a hostile data author writes them: file name and bytes.
struct BrokenPicture
{
    std::string file;
    std::string bytes;
    // What the game says of the picture at the path: an ILBM or a PCX is
    // refused by its format, the GIF the fuzzer found by its empty screen,
    // the other GIFs by their code size, which giflib refuses, and the BMP
    // fails in gdk-pixbuf's decoder.
    std::string RefusalAt(const std::string& path) const;
};
std::vector<BrokenPicture> PicturesThatBrokeSdlImage();
// Writes the bytes, making the file's folders.
void WriteBytes(const std::string& name, const std::string& bytes);

// The most memory the process has asked for, touched or not, from /proc.
long long PeakBytes();
// The pixels ImageMagick decodes of the picture's frame (or image of an
// icon), the first by default, on its screen
// where it has one (what the frame leaves of it transparent), as 0xAARRGGBB,
// rows top first.
std::vector<Uint32> ImageMagickPixels(const std::string& file, int frame = 0);
// Fails the test unless the surface has the size and the pixels given (rows
// top first) within 2 levels a channel; the colour of a transparent pixel
// does not count.
void ExpectPixels(const SDL_Surface* surface, int width, int height,
                  const std::vector<Uint32>& expected);

// Runs ImageMagick's convert with the arguments (quoted as the shell takes
// them); fails the current test when it fails.
void Convert(const std::string& arguments);

// A pixel as 0xAARRGGBB, whatever the surface's format (alpha 0xFF without
// an alpha channel).
Uint32 ReadPixel(const SDL_Surface* surface, int x, int y);

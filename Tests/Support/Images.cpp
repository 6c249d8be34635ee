/*
 * Builds image files for tests, either through libraries (SDL's BMP writer, libjpeg for CMYK
 * JPEGs, convert for gradients) or byte by byte (PNG, GIF, icon and malformed pictures), and
 * compares decoded surfaces with reference pixels. Small encoders produce big and little endian
 * integers, IFF and PNG chunks with zlib's CRC, and GIF LZW data cut into sub-blocks; GifScreen,
 * GifFrame and the other GIF pieces are joined by the caller. ExpectPixels reads each pixel
 * through ReadPixel as 0xAARRGGBB, the same layout ImageMagickPixels returns. Writers that use
 * gtest's ASSERT return at the first one that fails, and the test is marked failed.
 */
#include "Support/Images.h"

#include "Support/ChildProcess.h"
#include "Support/TempDirectory.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <memory>
#include <vector>
#include <zlib.h>

namespace
{

// The limit that RunTool gets for each convert run.
constexpr std::chrono::seconds ConvertTimeout(60);

// The row of CMYK samples, inverted for Adobe's marker.
std::vector<JSAMPLE> InkRow(int y, int width, bool adobe, const PixelColor& ink)
{
    std::vector<JSAMPLE> row;
    for (int x = 0; x < width; ++x)
    {
        const Uint32 cmyk = ink(x, y);
        // Four samples per pixel, from the top byte down, in libjpeg's CMYK order: ink 0x00FF0000
        // gives 0,255,0,0, and with the Adobe marker 255,0,255,255.
        for (int shift = 24; shift >= 0; shift -= 8)
        {
            const JSAMPLE sample = static_cast<JSAMPLE>((cmyk >> shift) & 0xFF);
            row.push_back(adobe ? static_cast<JSAMPLE>(255 - sample) : sample);
        }
    }
    return row;
}

void MakeFolders(const std::string& name)
{
    const std::filesystem::path file(name);
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
}

} // namespace

void WriteBmp(const std::string& name, int width, int height, const PixelColor& color)
{
    // A 24-bit surface with red in the top mask byte, so an RGB value of 0xRRGGBB maps onto it
    // directly.
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    // ASSERT in a void function returns at once, so nothing below runs with a null surface.
    ASSERT_NE(nullptr, surface);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const Uint32 rgb = color(x, y);
            // Rows are reached through pitch, because SDL may pad a row past width times 3 bytes.
            Uint8* pixel = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 3;
            pixel[0] = rgb & 0xFF; // blue, by the masks above
            pixel[1] = (rgb >> 8) & 0xFF;
            pixel[2] = (rgb >> 16) & 0xFF;
        }
    }
    MakeFolders(name);
    // The result is kept and checked only after the surface is freed, so a failed save does not
    // leak it.
    const int saved = SDL_SaveBMP(surface, name.c_str());
    SDL_FreeSurface(surface);
    ASSERT_EQ(0, saved) << SDL_GetError();
}

void WriteSolidBmp(const std::string& name, int width, int height, Uint32 color)
{
    WriteBmp(name, width, height, [color](int, int) { return color; });
}

void WriteCmykJpeg(const std::string& name, int width, int height, bool adobe,
                   const PixelColor& ink)
{
    MakeFolders(name);
    // The closer runs when the function returns, after jpeg_finish_compress has flushed its last
    // bytes into the still-open file; an early ASSERT return also closes it.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "wb"),
                                                               std::fclose);
    ASSERT_NE(nullptr, file) << name;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors); // exits on an error, which nothing here makes
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // in_color_space has to be set before jpeg_set_defaults, which reads it; jpeg_set_colorspace
    // then keeps the stored data in CMYK rather than converting it.
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_CMYK);
    // Quality 100 with baseline tables keeps the samples close to the ink the test asked for.
    jpeg_set_quality(&info, 100, TRUE);
    info.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y)
    {
        std::vector<JSAMPLE> row = InkRow(y, width, adobe, ink);
        JSAMPROW rows[] = {row.data()};
        // One scanline per call, built fresh from InkRow for each y.
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
}

void WriteBytes(const std::string& name, const std::string& bytes)
{
    MakeFolders(name);
    // Binary mode, so the bytes land exactly as given, zero bytes included.
    std::FILE* const file = std::fopen(name.c_str(), "wb");
    ASSERT_NE(nullptr, file) << name;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

namespace
{

std::string BigEndian32(std::uint32_t value)
{
    // Most significant byte first: 0x00010203 gives 00 01 02 03.
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string LittleEndian16(int value)
{
    // Low byte first: 300 gives 0x2C, 0x01.
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string LittleEndian32(std::uint32_t value)
{
    // The low half goes first, so 0x00010002 gives 02 00 01 00.
    return LittleEndian16(static_cast<int>(value & 0xFFFF)) +
           LittleEndian16(static_cast<int>(value >> 16));
}

std::string IffChunk(const std::string& kind, const std::string& data)
{
    // An IFF chunk is its four-letter kind, the big-endian size of the data, then the data.
    return kind + BigEndian32(static_cast<std::uint32_t>(data.size())) + data;
}

// 16x2 pixels of 24 bit planes, two bytes a line of each plane.
std::string DeepIlbm()
{
    const std::string bitmap("\x00\x10\x00\x02\x00\x00\x00\x00\x18\x00\x00\x00\x00\x00"
                             "\x01\x01\x00\x10\x00\x02",
                             20);
    // BODY is 24 planes times 2 lines times 2 bytes, which is 96 bytes.
    const std::string chunks = IffChunk("BMHD", bitmap) +
                               IffChunk("CMAP", std::string("\xFF\x00\x00\x00\xFF\x00", 6)) +
                               IffChunk("BODY", std::string(24 * 2 * 2, '\x55'));
    // The FORM size counts the four bytes of "ILBM" as well as the chunks.
    return "FORM" + BigEndian32(static_cast<std::uint32_t>(chunks.size() + 4)) + "ILBM" + chunks;
}

// A 4x4 GIF without colour tables whose frame has the LZW code size, then
// the bytes after it.
std::string GifOfCodeSize(int width, int height, int codeSize, const std::string& after)
{
    // The three zero bytes after the screen size leave out the global colour table; the zero after
    // the frame size leaves out the local one.
    return "GIF89a" + LittleEndian16(width) + LittleEndian16(height) + std::string(3, '\0') +
           "," + LittleEndian16(0) + LittleEndian16(0) + LittleEndian16(width) +
           LittleEndian16(height) + std::string(1, '\0') + static_cast<char>(codeSize) +
           std::string("\x08\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00", 10) + after;
}

// A GIF whose first frame cannot be decoded, then a frame whose colour map
// of 256 colours the end of the file cuts, at the size.
std::string SpinningGif(std::size_t size)
{
    // The start is 44 bytes: 34 for the GifOfCodeSize part, then a second descriptor of 10.
    const std::string start = GifOfCodeSize(4, 4, 122, "," + LittleEndian16(0) +
                                                         LittleEndian16(0) + LittleEndian16(4) +
                                                         LittleEndian16(4) + "\x87");
    // The padding fills the file up to size. At 166 it leaves 122 bytes where the 256 colours need
    // 768. size must be at least 44, or the subtraction wraps.
    return start + std::string(size - start.size(), '\x20');
}

// ZSoft's PCX of three planes, 8192 pixels wide and one line, with two bytes
// a line of each.
std::string NarrowPcx()
{
    std::string header(128, '\0');
    header.replace(0, 4, "\x0A\x05\x01\x08");
    // PCX stores the last column, so 8191 here means 8192 pixels from column 0.
    header.replace(8, 2, LittleEndian16(8191));
    header[65] = 3;
    header.replace(66, 2, LittleEndian16(2));
    // Six bytes: three planes times two bytes for the one line.
    return header + std::string(6, '\x11');
}

// A BMP of 64 bits a pixel that claims 4096x8192 pixels and holds none.
std::string DeepBmp()
{
    // A 40-byte info header: its size, the width, the height, one plane, 64 bits a pixel, then 24
    // zero bytes for the remaining fields.
    const std::string info = LittleEndian32(40) + LittleEndian32(4096) + LittleEndian32(8192) +
                             LittleEndian16(1) + LittleEndian16(64) + std::string(24, '\0');
    // The file size 70 is the 54-byte headers (14 + 40, which is also the pixel offset) plus the
    // 16 zero bytes that follow.
    return "BM" + LittleEndian32(70) + LittleEndian32(0) + LittleEndian32(54) + info +
           std::string(16, '\0');
}

std::string PngChunk(const std::string& kind, const std::string& data)
{
    const std::string body = kind + data;
    // The PNG CRC covers the kind and the data but not the length.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                            static_cast<uInt>(body.size()));
    return BigEndian32(static_cast<std::uint32_t>(data.size())) + body +
           BigEndian32(static_cast<std::uint32_t>(crc));
}

std::string DeflateZeroRows(int rowBytes, int rows)
{
    z_stream stream = {};
    deflateInit(&stream, Z_BEST_SPEED);
    const std::vector<Bytef> row(static_cast<std::size_t>(rowBytes));
    std::vector<Bytef> out(1 << 16);
    std::string compressed;
    // One pass per row, plus a last pass that feeds nothing and asks Z_FINISH.
    for (int y = 0; y <= rows; ++y)
    {
        const bool last = y == rows;
        stream.next_in = const_cast<Bytef*>(row.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(rowBytes);
        int status = Z_OK;
        do
        {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<const char*>(out.data()),
                              out.size() - stream.avail_out);
        } while (stream.avail_out == 0 || (last && status != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return compressed;
}

} // namespace

void WriteZeroPng(const std::string& name, int width, int height)
{
    // Bit depth 8 with PNG colour type 6 (RGBA), so a row is one filter byte plus 4 bytes a pixel:
    // width 3 gives 13. All bytes are zero, so every pixel is transparent black.
    const std::string header = BigEndian32(static_cast<std::uint32_t>(width)) +
                               BigEndian32(static_cast<std::uint32_t>(height)) +
                               std::string("\x08\x06\x00\x00\x00", 5);
    WriteBytes(name, "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", header) +
                         PngChunk("IDAT", DeflateZeroRows(1 + 4 * width, height)) +
                         PngChunk("IEND", ""));
}

void WriteGif(const std::string& name, const std::vector<std::pair<int, int>>& frames)
{
    // The screen takes the first frame's size, so frames must not be empty.
    std::string gif = "GIF89a" + LittleEndian16(frames.front().first) +
                      LittleEndian16(frames.front().second) + std::string(3, '\0');
    for (const auto& [width, height] : frames)
    {
        gif += "," + LittleEndian16(0) + LittleEndian16(0) + LittleEndian16(width) +
               LittleEndian16(height) + std::string(1, '\0');
        // The same short code data follows every descriptor.
        gif += std::string("\x02\x02\x44\x01\x00", 5);
    }
    // ";" ends the GIF.
    WriteBytes(name, gif + ";");
}

namespace
{

// The colour indices coded with LZW codes of 3 bits (a code size of 2), a
// clear code after every two, so that the codes never grow; in sub-blocks.
std::string CodedIndices(const std::vector<int>& indices)
{
    // With a code size of 2, the clear code is 4 and the end code is 5.
    constexpr int Clear = 4;
    constexpr int End = 5;
    std::vector<int> codes = {Clear};
    for (std::size_t i = 0; i < indices.size(); ++i)
    {
        if (i > 0 && i % 2 == 0)
            codes.push_back(Clear);
        codes.push_back(indices[i]);
    }
    codes.push_back(End);
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    // Codes are packed low bits first. Indices {1,2,3} give codes 4,1,2,4,3,5, which become the
    // bytes 0x8C 0xB8 0x02.
    for (const int code : codes)
    {
        bits |= static_cast<unsigned>(code) << count;
        for (count += 3; count >= 8; count -= 8, bits >>= 8)
            bytes += static_cast<char>(bits & 0xFF);
    }
    if (count > 0)
        bytes += static_cast<char>(bits & 0xFF);
    return bytes;
}

// The bytes in sub-blocks of 255 at most, then the empty one.
std::string SubBlocks(const std::string& bytes)
{
    std::string blocks;
    for (std::size_t at = 0; at < bytes.size(); at += 255)
    {
        const std::string block = bytes.substr(at, 255);
        // Each block is preceded by its length: 600 bytes give blocks of 255, 255 and 90, then the
        // zero. Empty input gives just the zero.
        blocks += static_cast<char>(block.size()) + block;
    }
    return blocks + '\0';
}

// LZW codes of any count of pixels of colour 0, code size 2: each code is the
// longest run of colour 0 in the table, and adds the run one longer, until the
// table is full; a code grows by a bit once the table has a code it cannot
// hold.
std::string CodedRun(long long pixels)
{
    constexpr int End = 5;
    constexpr int LargestCode = 4095;
    std::string bytes;
    // The clear code is already placed in the three low bits.
    std::uint64_t bits = 4; // the clear code
    int count = 3;
    int width = 3;
    int next = End + 1;
    long long longest = 1;
    const auto put = [&](int code)
    {
        bits |= static_cast<std::uint64_t>(code) << count;
        for (count += width; count >= 8; count -= 8, bits >>= 8)
            bytes += static_cast<char>(bits & 0xFF);
    };
    // For 4 pixels this sends code 0 (one pixel), code 6 (two pixels), code 0 (the last pixel),
    // then the end code.
    for (long long left = pixels; left > 0;)
    {
        const long long run = std::min(longest, left);
        // A run of r pixels, where r is 2 or more, is table entry 6 + r - 2: a run of 5 is code 9.
        put(run == 1 ? 0 : End + 1 + static_cast<int>(run - 2));
        left -= run;
        if (next <= LargestCode)
        {
            longest += run == longest;
            ++next;
            // With next at 6 after the clear, the fourth code is the first one 4 bits wide. Once
            // next passes 4095, longest and width stay fixed, and every further code repeats the
            // longest run without a clear.
            width += next == (1 << width) + 1 && width < 12;
        }
    }
    put(End);
    if (count > 0)
        bytes += static_cast<char>(bits & 0xFF);
    return bytes;
}

std::string FrameDescriptor(int left, int top, int width, int height)
{
    // The flags byte of zero means no local colour table and no interlace.
    return "," + LittleEndian16(left) + LittleEndian16(top) + LittleEndian16(width) +
           LittleEndian16(height) + std::string(1, '\0');
}

} // namespace

std::string GifScreen(int width, int height, const std::vector<Uint32>& colours)
{
    std::string table;
    // No colours gives no table, up to 2 gives 2 entries, and more gives 4, padded with black.
    // Colours beyond the fourth are dropped.
    for (std::size_t i = 0; i < (colours.empty() ? 0 : colours.size() > 2 ? 4 : 2); ++i)
    {
        const Uint32 colour = i < colours.size() ? colours[i] : 0;
        table += {static_cast<char>(colour >> 16), static_cast<char>(colour >> 8),
                  static_cast<char>(colour)};
    }
    // 0x80 marks a global table of 2 entries; 0x91 marks one of 4. A table longer than 6 bytes
    // holds more than 2 colours.
    const char flags = table.empty() ? 0 : static_cast<char>(table.size() > 6 ? 0x91 : 0x80);
    return "GIF89a" + LittleEndian16(width) + LittleEndian16(height) + flags +
           std::string(2, '\0') + table;
}

std::string GifFrame(int left, int top, int width, int height, const std::vector<int>& indices)
{
    // The minimum code size of 2 matches the clear and end codes of CodedIndices, so indices run
    // from 0 to 3.
    return FrameDescriptor(left, top, width, height) + '\2' + SubBlocks(CodedIndices(indices));
}

std::string GifRunFrame(int left, int top, int width, int height)
{
    // The product is taken in long long, so a large frame does not overflow int.
    return FrameDescriptor(left, top, width, height) + '\2' +
           SubBlocks(CodedRun(static_cast<long long>(width) * height));
}

std::string GifClearFrame(int width, int height, std::size_t bytes)
{
    // Eight clear codes of 3 bits fill three bytes.
    std::uint32_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= 4u << (3 * i);
    std::string codes;
    codes.reserve(bytes);
    // Grows three bytes at a time, so the length rounds up to a multiple of 3: a request of 10
    // gives 12. There is no end code.
    while (codes.size() < bytes)
        for (int i = 0; i < 3; ++i)
            codes += static_cast<char>(bits >> (8 * i) & 0xFF);
    return FrameDescriptor(0, 0, width, height) + '\2' + SubBlocks(codes);
}

std::string GifControl(int transparent)
{
    // A graphic control extension: flag 1 and the index when transparent is 0 or more, a zero
    // delay, then the block terminator.
    return std::string("!\xF9\x04", 3) + static_cast<char>(transparent >= 0) +
           std::string(2, '\0') + static_cast<char>(transparent >= 0 ? transparent : 0) + '\0';
}

IconImage IconBitmap(int width, int height, int bits, Uint32 colour)
{
    const std::string blueGreenRed = {static_cast<char>(colour), static_cast<char>(colour >> 8),
                                      static_cast<char>(colour >> 16)};
    // Rows of whole 32-bit words, bottom first; a palette's pixels all have
    // colour 0.
    const auto padded = [](std::string row) { return row + std::string((4 - row.size() % 4) % 4, '\0'); };
    std::string palette;
    std::string row;
    if (bits <= 8)
    {
        // The first entry is the colour in blue-green-red order plus a zero byte, followed by
        // 2^bits - 1 zero entries. Every pixel index is 0, so the image shows the colour.
        palette = blueGreenRed + '\0' + std::string(4 * ((1u << bits) - 1), '\0');
        // A row takes (width * bits + 7) / 8 bytes: width 5 at 4 bits gives 3, padded to 4.
        row = padded(std::string((width * bits + 7) / 8, '\0'));
    }
    else
    {
        for (int x = 0; x < width; ++x)
            row += bits == 32 ? blueGreenRed + '\xFF' : blueGreenRed;
        row = padded(row);
    }
    const std::string mask = padded(std::string((width + 7) / 8, '\0'));
    // The height is doubled because it counts the colour rows and the mask rows. The mask bits are
    // all zero.
    std::string bitmap = LittleEndian32(40) + LittleEndian32(static_cast<std::uint32_t>(width)) +
                         LittleEndian32(static_cast<std::uint32_t>(2 * height)) +
                         LittleEndian16(1) + LittleEndian16(bits) + std::string(24, '\0') +
                         palette;
    for (int y = 0; y < height; ++y)
        bitmap += row;
    for (int y = 0; y < height; ++y)
        bitmap += mask;
    // The colour count is 0 at 8 bits or more, since 256 does not fit its byte.
    return {width, height, bits < 8 ? 1 << bits : 0, bits, bitmap};
}

std::string Icon(int kind, const std::vector<IconImage>& images)
{
    std::string directory = LittleEndian16(0) + LittleEndian16(kind) +
                            LittleEndian16(static_cast<int>(images.size()));
    std::string data;
    for (const IconImage& image : images)
    {
        // Image data starts after the 6-byte header and 16 bytes per entry, so with two images the
        // first lies at offset 38.
        const std::size_t offset = 6 + 16 * images.size() + data.size();
        // A side of 256 is stored as 0 by the & 0xFF.
        directory += {static_cast<char>(image.width & 0xFF), static_cast<char>(image.height & 0xFF),
                      static_cast<char>(image.colours), '\0'};
        directory += LittleEndian16(1) + LittleEndian16(image.bits) +
                     LittleEndian32(static_cast<std::uint32_t>(image.bytes.size())) +
                     LittleEndian32(static_cast<std::uint32_t>(offset));
        data += image.bytes;
    }
    return directory + data;
}

void WriteJpegClaiming(const std::string& name, int width, int height, const std::string& options)
{
    // The name is put inside single quotes for the shell.
    Convert("-size 16x16 gradient:red-blue " + options + " '" + name + "'");
    std::FILE* const file = std::fopen(name.c_str(), "rb");
    ASSERT_NE(nullptr, file) << name;
    std::string jpeg(1 << 16, '\0');
    // Reads at most 64 KiB.
    jpeg.resize(std::fread(jpeg.data(), 1, jpeg.size(), file));
    std::fclose(file);
    // The frame header of a baseline or progressive JPEG: its length, the
    // precision, then the height and the width.
    std::size_t frame = jpeg.find("\xFF\xC0");
    if (frame == std::string::npos)
        frame = jpeg.find("\xFF\xC2");
    const std::size_t scan = jpeg.find("\xFF\xDA");
    // A missing frame header leaves frame at npos, which fails this check.
    ASSERT_LT(frame, scan) << name;
    // frame + 5 skips the marker, the length and the precision. Height and width follow as 16-bit
    // big-endian values: width 65535 and height 1 give 00 01 FF FF.
    jpeg.replace(frame + 5, 4, BigEndian32(static_cast<std::uint32_t>(height) << 16 |
                                           static_cast<std::uint32_t>(width)));
    // Keeps only 20 bytes after the scan marker, so the header claims a size for which little scan
    // data remains.
    WriteBytes(name, jpeg.substr(0, scan + 20));
}

// A GIF on which SDL_image's decoder never returned, found by fuzzing the
// game's earlier reader: frames of no colours, then a run of one byte.
std::string FoundSpinningGif()
{
    const std::string start("\x47\x49\x46\x38\x37\x61\x0d\x6a\x00\x00\x07\x00\x00\xfd\x2c\x00\x10"
                            "\x00\x00\xf2\x00\xaa\x00\x00\xff\x00\x10\x00\x2c\x00\x00\x00\x00\x00"
                            "\x00\x0d\x00\x2c\x00\x00\x07\x21\x21\x00\x00\xff\x00\x10\x00\x2c\x00"
                            "\x00\x00\x00\x00\x00\x0d\x00\x00\x00\x00\x00\x00\xa1\x00\x10\x00\x2c"
                            "\x00\x00\x00\x00\x0d\x00\x2c\x00\x00\x07\x00\x00\xfd\x2c\x00\x10\x00"
                            "\x00\xf2\x00\xaa\x00\x00\xb9\x00\x10\x00\x2c\x00\x00\x00\x00\x00\x00"
                            "\x0d\x00",
                            104);
    const std::string end("\x2c\x00\x00\x07\x00\x00\xfd\x2c\x00\x10\x00\x04\xf2\x00\xaa\x00\x00"
                          "\x47\x07\x00",
                          20);
    // 104 + 110 + 20 gives 234 bytes.
    return start + std::string(110, '\xb6') + end;
}

std::vector<BrokenPicture> PicturesThatBrokeSdlImage()
{
    std::vector<BrokenPicture> pictures = {{"planes.lbm", DeepIlbm()},
                                           {"spin.gif", SpinningGif(166)},
                                           {"spin-longer.gif", SpinningGif(248)},
                                           {"spin-found.gif", FoundSpinningGif()},
                                           {"narrow.pcx", NarrowPcx()},
                                           {"deep.bmp", DeepBmp()}};
    // Square GIFs with a code size of 12, ended by ";" right after the code bytes.
    for (const int side : {1, 4, 16, 64, 256})
        pictures.push_back({"code12-" + std::to_string(side) + ".gif",
                            GifOfCodeSize(side, side, 12, ";")});
    return pictures;
}

std::string BrokenPicture::RefusalAt(const std::string& path) const
{
    // A name with no dot gives npos + 1, which is 0, so the whole name counts as the format.
    const std::string format = file.substr(file.rfind('.') + 1);
    if (format == "lbm" || format == "pcx")
        return "The game reads no " + std::string(format == "lbm" ? "LBM" : "PCX") +
               " images, such as '" + path +
               "': no decoder of them is maintained and fuzzed; convert the picture to PNG";
    // This file is checked before the general GIF case, which would otherwise take it.
    if (file == "spin-found.gif")
        return "The image '" + path + "' has no pixels: 27149x0";
    if (format == "gif")
        return "Can't decode the GIF image '" + path +
               "': the descriptor of its first frame is damaged or cut short";
    return "Unknown texture format: " + path;
}

long long PeakBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key)
    {
        long long kilobytes = 0;
        // The value is in kB and is shifted to bytes: 2048 gives 2097152. The function returns 0
        // when the key is missing.
        if (key == "VmPeak:" && status >> kilobytes)
            return kilobytes << 10;
    }
    return 0;
}

std::vector<Uint32> ImageMagickPixels(const std::string& file, int frame)
{
    // [frame] selects one frame, which is flattened on a transparent background into raw 8-bit
    // RGBA in the working directory.
    Convert("'" + file + "[" + std::to_string(frame) +
            "]' -background none -flatten -depth 8 rgba:reference.rgba");
    const std::string bytes = ReadTextFile("reference.rgba");
    std::vector<Uint32> pixels;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
    {
        const auto byte = [&](int k)
        { return static_cast<Uint32>(static_cast<Uint8>(bytes[i + k])); };
        // Bytes R,G,B,A are reordered into 0xAARRGGBB. A trailing partial pixel is dropped.
        pixels.push_back(byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2));
    }
    return pixels;
}

namespace
{

// Each channel within the tolerance; the colour of a transparent pixel does
// not count.
bool PixelsClose(Uint32 a, Uint32 b, int tolerance)
{
    if ((a >> 24) == 0 && (b >> 24) == 0)
        return true;
    // All four channels count, alpha included: 0xFF102030 and 0xFF12201F are close at a tolerance
    // of 2.
    for (int shift = 0; shift < 32; shift += 8)
    {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                     static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

} // namespace

void ExpectPixels(const SDL_Surface* surface, int width, int height,
                  const std::vector<Uint32>& expected)
{
    ASSERT_NE(nullptr, surface);
    ASSERT_EQ(width, surface->w);
    ASSERT_EQ(height, surface->h);
    // expected is in row-major order, indexed y * width + x.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(width * height));
    int wrong = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const Uint32 pixel = ReadPixel(surface, x, y);
            const Uint32 reference = expected[y * width + x];
            // Only the first three mismatches are reported. The first mismatch is always reported,
            // so the test fails if any pixel differs.
            if (!PixelsClose(pixel, reference, 2) && ++wrong <= 3)
                ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << pixel << ", not "
                              << reference;
        }
    }
}

void Convert(const std::string& arguments)
{
    // The shell gives way to convert, which so is the process that RunTool
    // ends at the timeout or with this one.
    const std::string command = "exec convert " + arguments;
    const ToolRun convert = RunTool({"sh", "-c", command}, {}, ConvertTimeout);
    ASSERT_TRUE(convert.succeeded) << command << "\n" << convert.errors;
}

Uint32 ReadPixel(const SDL_Surface* surface, int x, int y)
{
    const int bytes = surface->format->BytesPerPixel;
    const Uint8* at = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bytes;
    Uint32 value = 0;
    // Bytes are read from the highest address down, so 0x11 0x22 0x33 give 0x332211, which
    // SDL_GetRGBA then splits by the surface's format.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    Uint8 r, g, b, a;
    SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
    // The same 0xAARRGGBB layout as ImageMagickPixels, so the two can be compared directly.
    return static_cast<Uint32>(a) << 24 | r << 16 | g << 8 | b;
}

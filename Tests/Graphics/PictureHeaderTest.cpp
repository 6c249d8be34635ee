#include "Graphics/PictureHeader.h"

#include "Graphics/Surface.h"
#include "Support/ChildProcess.h"
#include "Support/TempDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace
{

// The format that SDL_image reads each file of the picture fuzz target's
// seeds as, by the file's extension.
const std::map<std::string, std::string> FormatOfExtension = {
    {".png", "PNG"}, {".jpg", "JPG"}, {".gif", "GIF"}, {".bmp", "BMP"},   {".ico", "ICO"},
    {".cur", "CUR"}, {".pcx", "PCX"}, {".pbm", "PNM"}, {".pgm", "PNM"},   {".ppm", "PNM"},
    {".tga", "TGA"}, {".tif", "TIF"}, {".xpm", "XPM"}, {".webp", "WEBP"}, {".xv", "XV"},
    {".lbm", "LBM"}, {".xcf", "XCF"}};

} // namespace

// Every variant of every format that ImageMagick writes, and the ones made by
// hand: the reader finds the format that SDL_image's plain load (or, for
// TGA, the typed load) takes, and either the decoder that gets it (the size
// of the surface SDL_image's makes, for the formats it hands to their
// libraries; gdk-pixbuf's loader for the others) or the reason it is
// refused.
TEST(PictureHeaderTest, EveryFormatIsReadWithTheSizeItsDecoderMakes)
{
    const TempDirectory directory;
    const ToolRun seeds = RunTool(
        {"python3", ZEV_SOURCE_DIR "/Tools/make_fuzz_pictures.py", directory.Path()}, {},
        std::chrono::minutes(2));
    ASSERT_TRUE(seeds.succeeded) << seeds.errors;
    std::map<std::string, int> decoders;
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path()))
    {
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        SDL_RWops* const stream = SDL_RWFromFile(entry.path().c_str(), "rb");
        const PictureHeader header = PictureHeader::Read(stream, extension.substr(1));
        EXPECT_EQ(0, SDL_RWtell(stream)) << name;
        // SDL_image 1.2 knows only lossy WebP.
        if (name == "lossless.webp")
        {
            EXPECT_EQ(nullptr, header.format);
            SDL_RWclose(stream);
            continue;
        }
        ASSERT_NE(nullptr, header.format) << name;
        EXPECT_EQ(FormatOfExtension.at(extension), header.format) << name;
        EXPECT_EQ(1, (header.refusal != nullptr) + (header.checkedDecode != nullptr) +
                         (header.decode != nullptr))
            << name;
        if (header.refusal)
            ++decoders["none"];
        else if (header.checkedDecode)
            ++decoders[header.pixbufType ? header.pixbufType : header.format];
        else
        {
            ++decoders["SDL_image"];
            ASSERT_TRUE(header.sized) << name;
            const SurfacePtr surface(header.Decode(stream));
            ASSERT_NE(nullptr, surface) << name;
            EXPECT_EQ(surface->w, header.size.width) << name;
            EXPECT_EQ(surface->h, header.size.height) << name;
            if (extension == ".jpg")
            {
                EXPECT_EQ(surface->format->BytesPerPixel == 4, header.jpeg.IsCmyk()) << name;
            }
        }
        SDL_RWclose(stream);
    }
    const std::map<std::string, int> expected = {
        {"SDL_image", 22}, {"bmp", 7}, {"GIF", 8}, {"ICO", 4}, {"CUR", 1},
        {"pnm", 6},        {"tga", 7}, {"xpm", 3}, {"none", 6}};
    EXPECT_EQ(expected, decoders);
}

namespace
{

// Leaves the stack below the caller filled with 0xFF bytes.
__attribute__((noinline)) void FillStack()
{
    volatile unsigned char bytes[4096];
    for (volatile unsigned char& byte : bytes)
        byte = 0xFF;
}

__attribute__((noinline)) const char* FormatAfterFillingTheStack(const std::string& bytes)
{
    SDL_RWops* const stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    FillStack();
    const char* const format = PictureHeader::Read(stream, "").format;
    SDL_RWclose(stream);
    return format;
}

} // namespace

// The start of a cursor's header, cut short: what SDL_image's test compares
// past the end of the file is not what the stack held before, so the file is
// of no format, whatever ran before.
TEST(PictureHeaderTest, AFileShorterThanAnIconHeaderIsNoIcon)
{
    for (const std::string& bytes : {std::string("\0\0\2\0", 4), std::string("\0\0\1", 3)})
        EXPECT_EQ(nullptr, FormatAfterFillingTheStack(bytes)) << bytes.size() << " bytes";
}

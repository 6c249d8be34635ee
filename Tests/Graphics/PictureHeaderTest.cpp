#include "Graphics/PictureHeader.h"

#include "Support/ChildProcess.h"
#include "Support/TempDirectory.h"

#include <SDL_image.h>
#include <cstring>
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

// Every variant of every format that ImageMagick writes and SDL_image
// decodes, and the ones made by hand: the reader finds the decoder that the
// plain load (or, for TGA, the typed load) takes, and the size of the surface
// it makes, or the reason the format is refused.
TEST(PictureHeaderTest, EveryFormatIsReadWithTheSizeItsDecoderMakes)
{
    const TempDirectory directory;
    const ToolRun seeds = RunTool(
        {"python3", ZEV_SOURCE_DIR "/Tools/make_fuzz_pictures.py", directory.Path()}, {},
        std::chrono::minutes(2));
    ASSERT_TRUE(seeds.succeeded) << seeds.errors;
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path()))
    {
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        SDL_RWops* const stream = SDL_RWFromFile(entry.path().c_str(), "rb");
        const PictureHeader header = PictureHeader::Read(stream, extension.substr(1));
        EXPECT_EQ(0, SDL_RWtell(stream)) << name;
        SDL_Surface* const surface = extension == ".tga"
                                         ? IMG_LoadTyped_RW(stream, 0, const_cast<char*>("TGA"))
                                         : IMG_Load_RW(stream, 0);
        SDL_RWclose(stream);
        // SDL_image 1.2 knows only lossy WebP.
        if (name == "lossless.webp")
        {
            EXPECT_EQ(nullptr, header.format);
            EXPECT_EQ(nullptr, surface);
            continue;
        }
        ASSERT_NE(nullptr, header.format) << name;
        EXPECT_EQ(FormatOfExtension.at(extension), header.format) << name;
        ASSERT_NE(nullptr, surface) << name;
        // Formats refused whatever their size.
        if (extension == ".xcf" || extension == ".xpm")
        {
            EXPECT_NE(nullptr, header.refusal) << name;
            EXPECT_FALSE(header.sized) << name;
            SDL_FreeSurface(surface);
            continue;
        }
        ASSERT_TRUE(header.sized) << name;
        EXPECT_EQ(surface->w, header.frames.front().width) << name;
        EXPECT_EQ(surface->h, header.frames.front().height) << name;
        EXPECT_EQ(name == "animated.gif" ? 2u : 1u, header.frames.size()) << name;
        if (extension == ".jpg")
            EXPECT_EQ(surface->format->BytesPerPixel == 4, header.jpeg.IsCmyk()) << name;
        SDL_FreeSurface(surface);
        ++read;
    }
    EXPECT_EQ(51, read);
}

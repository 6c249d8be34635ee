#include "Support/Deadline.h"
#include "Support/Images.h"
#include "Support/TempDirectory.h"
#include "Support/VirtualDisplay.h"
#include "Support/ZevProcess.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// The picture bombs of hostile data as the menu's background: small files
// whose headers claim pictures that would take the game past a gigabyte, or
// that the decoder cannot make a surface of. The game refuses each with its
// name and size, goes on, and ends cleanly on one SIGTERM, within a gigabyte.
TEST(PictureE2eTest, PictureBombsAsTheBackgroundAreRefusedWithinAGigabyte)
{
    const long long gigabyte = 1ll << 30;
    const struct
    {
        const char* file;
        std::function<void(const std::string& file)> write;
    } cases[] = {
        {"wide.gif", [](const std::string& file) { WriteGif(file, {{16384, 1}}); }},
        {"tall.png", [](const std::string& file) { WriteZeroPng(file, 8192, 16384); }},
        {"square.png", [](const std::string& file) { WriteZeroPng(file, 16000, 16000); }},
        {"ink.jpg", [](const std::string& file)
         { WriteJpegClaiming(file, 16000, 16000, "-colorspace CMYK"); }},
        {"large.jpg", [](const std::string& file) { WriteJpegClaiming(file, 16383, 16383, ""); }},
    };
    const VirtualDisplay display;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const TempDirectory run;
        CopyGameData(run.Path());
        const std::string file = std::string("Data/Textures/") + c.file;
        c.write(file);
        ReplaceInFile("Data/Menu/Menu.xml", "Nebula.png", c.file);
        const auto zev = StartZev(run.Path(), ZevEnvironment(display));
        ASSERT_TRUE(zev->WaitForOutput("The image '" + file + "' is too large: ", ZevTimeout))
            << zev->Output() << zev->Errors();
        ExpectCleanEndOnSigterm(*zev);
        EXPECT_LT(zev->PeakMemory(), gigabyte);
    }
}

// The pictures that crashed, spun or over-read SDL_image's decoders of its
// own, as the menu's background: each is refused naming the file (by its
// format, or as the failure of gdk-pixbuf's decoder), no loader thread is
// left decoding, and one SIGTERM ends the game cleanly with its settings.
TEST(PictureE2eTest, PicturesThatBrokeSdlImageAsTheBackgroundAreRefusedAndTheGameEnds)
{
    const VirtualDisplay display;
    for (const BrokenPicture& picture : PicturesThatBrokeSdlImage())
    {
        SCOPED_TRACE(picture.file);
        const TempDirectory run;
        CopyGameData(run.Path());
        const std::string file = "Data/Textures/" + picture.file;
        WriteBytes(file, picture.bytes);
        ReplaceInFile("Data/Menu/Menu.xml", "Nebula.png", picture.file);
        const auto zev = StartZev(run.Path(), ZevEnvironment(display));
        ASSERT_TRUE(zev->WaitForOutput(picture.RefusalAt(file), ZevTimeout)) << zev->Output() << zev->Errors();
        ExpectCleanEndOnSigterm(*zev);
        EXPECT_EQ(std::string::npos, zev->Output().find("Killing loader thread")) << zev->Output();
    }
}

// A GIF whose first frame's data is 48 MB of clear codes alone keeps giflib
// reading within its first row for about a minute. As the menu's background,
// one SIGTERM while it decodes ends the game within the stop's wait, its
// loader thread not killed.
TEST(PictureE2eTest, OneSigtermEndsTheGameWhileAGifDecodesForLong)
{
    const VirtualDisplay display;
    const TempDirectory run;
    CopyGameData(run.Path());
    WriteBytes("Data/Textures/clear.gif",
               GifScreen(16, 16, {0x000000, 0xFFFFFF}) + GifClearFrame(16, 16, 48 << 20) + ";");
    ReplaceInFile("Data/Menu/Menu.xml", "Nebula.png", "clear.gif");
    const auto zev = StartZev(run.Path(), ZevEnvironment(display));
    EXPECT_TRUE(PollUntil(Deadline(ZevTimeout), [&] { return BusiestLoaderSeconds(*zev) >= 1; },
                          std::chrono::milliseconds(100)))
        << zev->Output();
    ExpectCleanEndOnSigterm(*zev, std::chrono::seconds(5));
    EXPECT_EQ(std::string::npos, zev->Output().find("Killing loader thread")) << zev->Output();
}

#include "Support/Deadline.h"
#include "Support/GameWindow.h"
#include "Support/Images.h"
#include "Support/Sounds.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>

namespace
{

namespace fs = std::filesystem;

const long long Gigabyte = 1ll << 30;

// Every file is decoded before it is refused: the fifty samples take a
// minute and a half in a sanitizer build, and near four minutes on a machine
// three times as busy as it has cores.
#ifdef ZEV_SANITIZED
constexpr std::chrono::minutes LoadTimeout(12);
#else
constexpr std::chrono::minutes LoadTimeout = ZevTimeout;
#endif

// The menu with many large resources of hostile data, each small on disk:
// together they would take the game past a gigabyte. The files are named
// after a stem and their number, from 1.
class ResourceBudgetE2eTest : public ZevWindowTest
{
protected:
    void SetUp() override { CopyGameData(directory.Path()); }

    // Copies the file once for each number, as a resource of the kind in the
    // menu's data named like its file.
    static void AddResources(const std::string& kind, const std::string& file, int count)
    {
        std::string resources;
        for (int i = 1; i <= count; ++i)
        {
            const std::string name = Stem(file) + std::to_string(i);
            fs::copy_file(file, "Data/" + Folder(file) + name + Extension(file));
            resources += "<resource type='" + kind + "' file='../" + Folder(file) + name +
                         Extension(file) + "' name='" + name + "'/>";
        }
        ReplaceInFile("Data/Menu/Menu.xml", "<lua file=", resources + "<lua file=");
    }

    // Runs the menu until the last of the files is refused, or until the game
    // holds a gigabyte; the menu is still there, one SIGTERM ends the game
    // cleanly, and it never held a gigabyte. Each refusal names its file, its
    // size and the budget, and some of the files were loaded.
    void ExpectRefusalsWithinAGigabyte(const std::string& file, int count)
    {
        Start();
        const std::string last = "Data/" + Folder(file) + Stem(file) + std::to_string(count);
        const bool settled =
            PollUntil(Deadline(LoadTimeout),
                      [&]
                      {
                          return zev->Output().find("'" + last) != std::string::npos ||
                                 zev->ResidentMemory() > Gigabyte || zev->HasExited();
                      });
        EXPECT_TRUE(settled) << zev->Output();
        WaitForMenu();
        ExpectCleanEndOnSigterm(*zev);
        EXPECT_LT(zev->PeakMemory(), Gigabyte);

        const std::regex refusal("Error: Can't load 'Data/" + Folder(file) + Stem(file) +
                                 "([0-9]+)\\" + Extension(file) +
                                 "': its [0-9]+\\.[0-9] MB decoded would take what resources hold "
                                 "past their budget of 320\\.0 MB \\([0-9]+\\.[0-9] MB held\\)\n");
        // The loader thread prints the refusal, and the menu once more.
        const std::string output = zev->Output();
        std::set<std::string> refused;
        for (auto match = std::sregex_iterator(output.begin(), output.end(), refusal);
             match != std::sregex_iterator(); ++match)
            refused.insert((*match)[1]);
        EXPECT_LT(0u, refused.size()) << output;
        EXPECT_GT(static_cast<std::size_t>(count), refused.size()) << output;
        RecordProperty("PeakMegabytes", static_cast<int>(zev->PeakMemory() >> 20));
    }

private:
    // "Sounds/" of "Data/Sounds/Silence.flac", "Silence" and ".flac".
    static std::string Folder(const std::string& file)
    {
        return fs::path(file).parent_path().filename().string() + "/";
    }
    static std::string Stem(const std::string& file) { return fs::path(file).stem().string(); }
    static std::string Extension(const std::string& file)
    {
        return fs::path(file).extension().string();
    }
};

// Fifty samples of five minutes of silence, each a FLAC file of a few tens
// of kilobytes, played together from the menu: 1.4 GB without the budget.
TEST_F(ResourceBudgetE2eTest, FiftyLongSamplesPlayedTogetherStayWithinTheBudget)
{
    const int count = 50;
    WriteTone("Data/Sounds/Silence.flac", SoundFrequency, 2, 300, 0);
    AddResources("Sample", "Data/Sounds/Silence.flac", count);
    ReplaceInFile("Data/Menu/MainMenu.xml", "<OnUpdate>FitText(self)",
                  "<OnUpdate>for i = 1, " + std::to_string(count) +
                      " do MainMenu:PlaySample('Silence' .. i) end FitText(self)");
    ExpectRefusalsWithinAGigabyte("Data/Sounds/Silence.flac", count);
}

// Forty pictures of 8192x4096 pixels of zeros, each a PNG of a hundred
// kilobytes, as textures of the menu: 4.2 GB without the budget.
TEST_F(ResourceBudgetE2eTest, FortyLargeTexturesStayWithinTheBudget)
{
    const int count = 40;
    WriteZeroPng("Data/Textures/Zeros.png", 8192, 4096);
    AddResources("Texture", "Data/Textures/Zeros.png", count);
    std::string frames;
    for (int i = 1; i <= count; ++i)
    {
        const std::string name = "Zeros" + std::to_string(i);
        frames += "<texture name='" + name + "' resource='" + name +
                  "'><size width='1' height='1'/></texture>";
    }
    ReplaceInFile("Data/Menu/MainMenu.xml", "</Ui>", frames + "</Ui>");
    ExpectRefusalsWithinAGigabyte("Data/Textures/Zeros.png", count);
}

} // namespace

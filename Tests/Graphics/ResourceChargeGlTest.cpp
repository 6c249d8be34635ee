#include "Engine/BudgetCharge.h"
#include "Engine/ResourceBudget.h"
#include "Engine/ResourceType.h"
#include "GlResourceTest.h"
#include "Graphics/CubeMap.h"
#include "Graphics/Model3D/Model.h"
#include "Graphics/Model3D/XFiles.h"
#include "Graphics/TTFFont.h"
#include "Graphics/Texture.h"
#include "Support/Archive.h"
#include "Support/Capture.h"
#include "Support/Images.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

std::size_t Held()
{
    return ResourceBudget::Game().GetHeld();
}

// The kinds of the graphics, each made of a small file of its own: what each
// holds decoded, and what it keeps once finished, as the budget counts it.
struct Kind
{
    const char* name;
    const char* path;
    const char* decoded; // the file that a refusal names
    std::function<void()> write;
    std::function<std::unique_ptr<Resource>(DataStore& store, const std::string& path)> make;
    std::size_t loaded;   // 0: any amount
    std::size_t finished; // once loaded with nothing else, 0: as loaded
};

std::vector<Kind> Kinds()
{
    const auto texture = [](DataStore&, const std::string& path)
    { return std::make_unique<Texture>(path); };
    return {
        // 5x4 rescaled to 8x4, three bytes a pixel; uploaded at four.
        {"texture", "Plain.bmp", "Plain.bmp", [] { WriteSolidBmp("Plain.bmp", 5, 4, 0x204060); },
         texture, 8 * 4 * 3 + 8 * 4 * 4, 8 * 4 * 4},
        {"cube map", "Sky.xml", "Strip.bmp",
         []
         {
             WriteSolidBmp("Strip.bmp", 24, 4, 0x102030);
             WriteTextFile("Sky.xml", "<CubeMap><image file='Strip.bmp'/></CubeMap>");
         },
         [](DataStore&, const std::string& path) { return std::make_unique<CubeMap>(path); },
         6 * (4 * 4 * 3 + 4 * 4 * 4), 6 * 4 * 4 * 4},
        {"model", "Box.x", "Box.x", [] { WriteTextFile("Box.x", XCube()); },
         [](DataStore& store, const std::string& path)
         { return std::make_unique<Model>(&store, path); },
         0, 0},
        // Held whole from the archive, read as it goes from the disk.
        {"font from the archive", "Sans.ttf", "Sans.ttf",
         []
         {
             std::filesystem::copy_file(std::string(ZEV_SOURCE_DIR) + "/Data/Fonts/DejaVuSans.ttf",
                                        "Sans.ttf");
             MoveIntoArchive({"Sans.ttf"});
         },
         [](DataStore&, const std::string& path) { return std::make_unique<TTFFont>(path); }, 0, 0},
    };
}

class ResourceChargeGlTest : public GlResourceTest
{
};

} // namespace

// Each kind charges what it decoded, keeps what it uploaded once finished,
// and gives all back when it is freed.
TEST_F(ResourceChargeGlTest, EachKindChargesWhatItHoldsUntilItIsFreed)
{
    for (const Kind& kind : Kinds())
    {
        SCOPED_TRACE(kind.name);
        kind.write();
        const std::size_t before = Held();
        std::unique_ptr<Resource> resource = kind.make(store, kind.path);
        OutputOf([&] { resource->Load(); });
        const std::size_t loaded = Held() - before;
        if (kind.loaded)
            EXPECT_EQ(kind.loaded, loaded);
        else
            EXPECT_LT(0u, loaded);
        resource->Finish();
        EXPECT_EQ(kind.finished ? kind.finished : loaded, Held() - before);
        resource.reset();
        EXPECT_EQ(before, Held());
    }
}

// With the budget all but full, each kind is refused with its file, its size
// and the budget, through the store as the game loads it; what was loaded
// stays.
TEST_F(ResourceChargeGlTest, EachKindPastTheBudgetIsRefusedAndTheLoadedStay)
{
    WriteSolidBmp("Kept.bmp", 4, 4, 0xFFFFFF);
    const Texture* kept = Load<Texture>("Kept.bmp", ResourceType::Texture);
    const int types[] = {ResourceType::Texture, ResourceType::CubeMap, ResourceType::Model,
                         ResourceType::TTFFont};
    int type = 0;
    for (const Kind& kind : Kinds())
    {
        SCOPED_TRACE(kind.name);
        kind.write();
        BudgetCharge filler;
        filler.Set("Filler", ResourceBudget::GameLimit - Held());
        const std::size_t full = Held();
        Resource* resource = store.AddResource(kind.path, nullptr, types[type++]);
        std::string error;
        const std::string printed = OutputOf(
            [&]
            {
                store.GetResource(kind.path, true);
                error =
                    ErrorOf([&] { ProcessUntil(store, [&] { return resource->HasFailed(); }); });
            });
        // A cube map's descriptor file names itself before.
        EXPECT_NE(std::string::npos,
                  error.find(std::string("Can't load '") + kind.decoded + "': its "))
            << error;
        EXPECT_NE(std::string::npos,
                  error.find(" decoded would take what resources hold past their budget of "
                             "320.0 MB (320.0 MB held)"))
            << error;
        EXPECT_NE(std::string::npos, printed.find("Error: " + error)) << printed;
        EXPECT_EQ(full, Held());
        EXPECT_TRUE(kept->IsReady());
        EXPECT_NE(0u, kept->textureId);
    }
}

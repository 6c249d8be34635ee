#include "Support/Deadline.h"
#include "Support/GameWindow.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{

const long long Gigabyte = 1ll << 30;
// More than the battle takes beside its model, and less than the smallest
// import of these tests takes while it runs.
const long long ImportMemory = 100ll << 20;

// A ".x" file of one mesh in the frame Cruiser, of one triangle for each
// three vertices in turn and one normal: first the scattered vertices, spread
// over a cube of edge 200, then the dense ones, in a cube of edge 0.08 (about
// 80 cells of the welder's grid on every axis).
std::string ScatteredModel(std::size_t scattered, std::size_t dense)
{
    const std::size_t vertices = (scattered + dense) / 3 * 3;
    std::uint32_t seed = 12345;
    const auto next = [&seed](double spread)
    {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1 << 24) * spread;
    };
    std::string text = "xof 0303txt 0032\nFrame Cruiser {\n Mesh {\n  " + std::to_string(vertices) + ";\n";
    char line[64];
    for (std::size_t i = 0; i < vertices; ++i)
    {
        const double spread = i < scattered ? 200 : 0.08;
        const double offset = i < scattered ? -100 : 0;
        std::snprintf(line, sizeof line, "  %.5f;%.5f;%.5f;%s\n", next(spread) + offset, next(spread) + offset,
                      next(spread) + offset, i + 1 < vertices ? "," : ";");
        text += line;
    }
    const std::size_t triangles = vertices / 3;
    std::string faces = "  " + std::to_string(triangles) + ";\n";
    std::string normalFaces = faces;
    for (std::size_t i = 0; i < triangles; ++i)
    {
        const char* const end = i + 1 < triangles ? ",\n" : ";\n";
        std::snprintf(line, sizeof line, "  3;%zu,%zu,%zu;%s", 3 * i, 3 * i + 1, 3 * i + 2, end);
        faces += line;
        normalFaces += std::string("  3;0,0,0;") + end;
    }
    return text + faces + "  MeshNormals {\n  1;\n  0;0;1;;\n" + normalFaces + "  }\n }\n}\n";
}

// The battle, whose ship is the model "Data/Models/Cruiser.x", with a
// cruiser of the model given, from the start of its loading.
class ModelLoaderE2eTest : public ZevWindowTest
{
protected:
    void StartBattleWith(const std::string& model)
    {
        CopyGameData(directory.Path());
        WriteTextFile("Data/Models/Cruiser.x", model);
        Start();
        const Screenshot menu = WaitForMenu();
        menuMemory = zev->ResidentMemory();
        Click(Battle, menu);
    }

    // Sends SIGTERM once the import holds its memory, or once it has ended
    // (with the model refused or used), and expects a clean end.
    void ExpectCleanEndOnSigtermDuringTheImport()
    {
        const bool importing =
            PollUntil(Deadline(ZevTimeout),
                      [this]
                      {
                          return zev->ResidentMemory() > menuMemory + ImportMemory ||
                                 zev->Output().find("Cruiser.x'") != std::string::npos;
                      });
        ASSERT_TRUE(importing) << zev->Output();
        ExpectCleanEndOnSigterm(*zev);
        EXPECT_EQ(0, Occurrences(zev->Output(), "Killing loader thread")) << zev->Output();
    }

    // Waits for the refusal of the model, then ends the game.
    void ExpectRefusalWithinAGigabyte(const std::string& reason)
    {
        const std::string refusal = "Error while loading: 'Data/Models/Cruiser.x':\n" + reason;
        ASSERT_TRUE(zev->WaitForOutput(refusal, ZevTimeout)) << zev->Output();
        ExpectCleanEndOnSigterm(*zev);
        EXPECT_LT(zev->PeakMemory(), Gigabyte);
    }

    long long menuMemory = 0;
};

// Scattered corners within the limits of an import: each took a path of
// subdivisions in the welder's octree, which took 1.3 GB for these 400,000.
TEST_F(ModelLoaderE2eTest, AModelWhoseWeldWouldTakeGigabytesIsRefusedWithItsFile)
{
    StartBattleWith(ScatteredModel(400000, 0));
    ExpectRefusalWithinAGigabyte("Mesh 'Cruiser': The octree would need more than 8388608 nodes");
}

// More vertices than a model may have are refused once their count is read;
// these 600,000 took 1.7 GB.
TEST_F(ModelLoaderE2eTest, AModelOfMoreVerticesThanAModelMayHaveIsRefusedBeforeItIsRead)
{
    StartBattleWith(ScatteredModel(600000, 0));
    ExpectRefusalWithinAGigabyte("The model has more than 524288 vertices, the most a model may have");
}

// SIGTERM during an import that lasted seconds past the store's stop made
// the stop kill the loader thread, which aborted the game before it wrote
// its settings. Every phase of an import stops when its store does: the
// largest model an import takes stops within its load, one past the limits
// (900,000 scattered vertices) before its memory is taken.
TEST_F(ModelLoaderE2eTest, SigtermDuringAnImportEndsTheGameCleanly)
{
    StartBattleWith(ScatteredModel(900000, 0));
    ExpectCleanEndOnSigtermDuringTheImport();
}

TEST_F(ModelLoaderE2eTest, SigtermDuringTheLongestImportWithinTheLimitsEndsTheGameCleanly)
{
    StartBattleWith(ScatteredModel(80000, 444000));
    ExpectCleanEndOnSigtermDuringTheImport();
    EXPECT_LT(zev->PeakMemory(), Gigabyte);
}

// Data/Ext is a link to a folder beside the data folder, and the cruiser is
// named "../Ext/Cruiser.x": the battle reads the model through the link, but
// writes its model file nowhere, and uses the import.
TEST_F(ModelLoaderE2eTest, TheBattleWritesNoModelFileThroughALinkOutOfTheDataFolder)
{
    namespace fs = std::filesystem;
    CopyGameData(directory.Path());
    fs::create_directory("Outside");
    for (const char* file : {"Cruiser.x", "Hull.png"})
        fs::copy_file(fs::path("Data/Models") / file, fs::path("Outside") / file);
    fs::create_directory_symlink("../Outside", "Data/Ext");
    ReplaceInFile("Data/Melee/Melee.xml", "../Models/Cruiser.x", "../Ext/Cruiser.x");
    Start();
    Click(Battle, WaitForMenu());

    // Named when it is written, or when it is not.
    ASSERT_TRUE(zev->WaitForOutput("'Data/Ext/Cruiser.3d'", ZevTimeout)) << zev->Output();
    ExpectCleanEndOnSigterm(*zev);
    EXPECT_NE(std::string::npos,
              zev->Output().find("Warning: Can't write file 'Data/Ext/Cruiser.3d': its folder '" +
                                 fs::canonical("Outside").string() +
                                 "' lies outside the data folder '" +
                                 fs::canonical("Data").string() +
                                 "'; the meshes imported from 'Data/Ext/Cruiser.x' are used"))
        << zev->Output();
    EXPECT_EQ(2, std::distance(fs::directory_iterator("Outside"), fs::directory_iterator()));
}

} // namespace

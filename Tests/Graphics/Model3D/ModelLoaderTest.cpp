/*
 * Tests how a model file reaches its meshes: the extension picks a reader, an import (".x") is
 * prepared and converted once into a ".3d" model file beside it, and that file is written only
 * where the data folder allows. Files are written by relative path into the fixture's temporary
 * directory. LoadModel is the common path: it adds the model to the fixture's store, attaches an
 * optional XML definition, requests the load, then processes the store until the model is ready
 * and returns the thrown message or "no error". FileOf gives the exact bytes a conversion writes,
 * which the tests compare with converted files. The last tests stop a store during each phase of
 * an import.
 */
#include "Engine/DataReader.h"
#include "Graphics/GraphicsKinds.h"
#include "Graphics/Model3D/LoaderX.h"
#include "Graphics/Model3D/Model.h"
#include "Graphics/Model3D/ModelLoader.h"
#include "Graphics/Model3D/ShadowMesh.h"
#include "Graphics/Model3D/TriangleOrder.h"
#include "Graphics/Model3D/VertexWelder.h"
#include "MeshFixtures.h"
#include "XFiles.h"
#include "Support/Archive.h"
#include "Support/Capture.h"
#include "Support/DataFolder.h"
#include "Support/FakeResource.h"
#include "Support/FileMutexGuard.h"
#include "Support/TempDirectory.h"

#include <SDL_timer.h>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <thread>
#include <tinyxml.h>

namespace
{

using Model3D::MeshList;
using Model3D::ModelLoader;

class ModelLoaderTest : public testing::Test
{
protected:
    // Runs once for the suite, so the graphics kinds and the texture kind are registered before
    // any store in these tests adds a model or a texture.
    static void SetUpTestSuite()
    {
        RegisterGraphicsKinds();
        DataStore::RegisterKind(ResourceType::Texture, UnloadedTexture::Make);
    }

    // The bytes of the meshes as a model file.
    static std::string FileOf(const MeshList& meshes)
    {
        // A loader without a store only converts: "Bytes.x" leads to "Bytes.3d", and OutputOf
        // keeps its "Converting" line out of the test's output. The file must be removed
        // afterwards, because Convert writes nothing where a model file already exists, so a later
        // FileOf would otherwise read stale bytes.
        OutputOf([&] { ModelLoader(nullptr, "Bytes.x").Convert(meshes); });
        const std::string bytes = ReadTextFile("Bytes.3d");
        std::remove("Bytes.3d");
        return bytes;
    }

    // The model file of the one-triangle mesh; its first two vertices are (0, 0, 0) and (1, 0, 0),
    // as the deform cases rely on.
    static std::string TriangleFile() { return FileOf(ListOf(MakeTriangle())); }

    // Registers the model under its path with the inline definition, when
    // given, and waits for its load; the error of a failed load, or "no error".
    std::string LoadModel(const std::string& path, const std::string& definition = "")
    {
        // The model is added under its path only; whether it is read comes from the GetResource
        // call below.
        Resource* model = store.AddResource(path, nullptr, ResourceType::Model);
        // An empty definition means no definition is set at all.
        if (!definition.empty())
        {
            TiXmlDocument document;
            // The fragment is wrapped in one <resource> root so that several sibling elements,
            // such as "<twist/><deform>…", parse as one document.
            document.Parse(("<resource>" + definition + "</resource>").c_str());
            store.SetDefinition(*model, *document.RootElement());
        }
        // ProcessUntil then runs the store until the model is ready, and ErrorOf turns a throw
        // during that into its message.
        store.GetResource(path, true);
        return ErrorOf([&] { ProcessUntil(store, [model] { return model->IsReady(); }); });
    }

    // The model must already have been loaded through LoadModel; this only reads its meshes.
    const MeshList& MeshesOf(const std::string& path) { return store.GetModel(path, true)->GetMeshes(); }

    TempDirectory directory;
    // Held for the whole test, next to the temporary directory.
    FileMutexGuard fileMutex;
    // A store with no parent; the archive test makes a child of it.
    DataStore store{nullptr};
};

// The files (not the folders) under the directory, sorted; none when it is
// not there.
std::vector<std::string> FilesUnder(const std::string& directory)
{
    // A sorted list with forward slashes, so the tests can compare it with literals such as
    // {"Outside/Box.x"}. A path that exists but is not a folder is returned on its own.
    std::vector<std::string> files;
    if (std::filesystem::is_directory(directory))
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
        {
            // Folders are skipped, so an empty subfolder leaves no entry.
            if (!entry.is_directory())
                files.push_back(entry.path().generic_string());
        }
    }
    else if (std::filesystem::exists(directory))
        files.push_back(directory);
    std::sort(files.begin(), files.end());
    return files;
}

// Six floats, the x, y and z of vertices 0 and 1 of the first mesh; the mesh must have at least
// two vertices.
std::vector<float> FirstTwoPositions(const MeshList& meshes)
{
    const std::vector<float>& positions = meshes[0]->positions;
    return std::vector<float>(positions.begin(), positions.begin() + 6);
}

} // namespace

// The extension is matched without regard to case ("Tri.3D", "ship.X"). A file that is read but
// holds no usable mesh fails with "Can't load file", and a failure after the first mesh was read
// still leaves the list empty.
TEST_F(ModelLoaderTest, TheExtensionChoosesTheReaderAndEveryFailureLeavesNoMesh)
{
    WriteTextFile("Tri.3D", TriangleFile());
    WriteTextFile("ship.X", "xof 0303txt 0032\n");
    // A model file whose header says zero meshes.
    WriteTextFile("Empty.3d", "Modelfile version " + U16(1) + "MeshCount: " + U16(0) + "Done\n");
    std::string twoMeshes = FileOf([] {
        MeshList meshes = ListOf(MakeTriangle());
        meshes.push_back(MakeCube());
        return meshes;
    }());
    // Only the five characters "Mesh:" of the second mesh's header are changed, so the file keeps
    // its length and the first mesh still reads; the second header is then unknown.
    twoMeshes.replace(twoMeshes.find("Mesh: Cube"), 5, "Mash:");
    WriteTextFile("Half.3d", twoMeshes);

    struct Case
    {
        const char* file;
        std::string error;
    };
    const Case cases[] = {
        {"Tri.3D", "no error"},
        {"ship.obj", "Don't know how to load file: ship.obj"},
        {"ship.X", "Can't load file: ship.X"},
        {"Ship.xml", "Don't know how to load file: Ship.xml"},
        {"none.3d", "Error while loading: 'none.3d':\nCan't open file 'none.3d'"},
        {"Empty.3d", "Can't load file: Empty.3d"},
        {"Half.3d", "Error while loading: 'Half.3d':\nInternal error"},
    };
    for (const Case& c : cases)
    {
        MeshList meshes;
        // Load is called directly here, with the store, rather than through LoadModel.
        EXPECT_EQ(c.error, ErrorOf([&] { ModelLoader(&store, c.file).Load(meshes); })) << c.file;
        // One mesh on success, none on any failure, including Half.3d whose first mesh was whole.
        EXPECT_EQ(c.error == "no error" ? 1u : 0u, meshes.size()) << c.file;
    }
}

// The model file takes the import's name with the extension ".3d" in lower case. A second
// conversion prints nothing and leaves the existing file's contents; the single entry in the
// folder shows no temporary file is left behind.
TEST_F(ModelLoaderTest, ConversionWritesOnceAndNeverOverwrites)
{
    std::filesystem::create_directories("Data/Models");
    const MeshList meshes = ListOf(MakeTriangle());
    const ModelLoader loader(nullptr, "Data/Models/ship.X");
    EXPECT_EQ("Converting 'Data/Models/ship.X' to 'Data/Models/ship.3d'\n",
              OutputOf([&] { loader.Convert(meshes); }));
    EXPECT_EQ(TriangleFile(), ReadTextFile("Data/Models/ship.3d"));

    WriteTextFile("Data/Models/ship.3d", "older");
    EXPECT_EQ("", OutputOf([&] { loader.Convert(meshes); }));
    EXPECT_EQ("older", ReadTextFile("Data/Models/ship.3d"));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator("Data/Models"),
                               std::filesystem::directory_iterator()));

    // A missing folder fails with the system's message for the open.
    EXPECT_EQ("Can't write file 'Nowhere/ship.3d': No such file or directory",
              ErrorOf([&] { ModelLoader(nullptr, "Nowhere/ship.x").Convert(meshes); }));
}

// The file size limit of 100 bytes is smaller than the cube's model file, so the write fails
// partway; the folder must then be empty, with no partial or temporary file, and no "Converting"
// line printed.
TEST_F(ModelLoaderTest, AFailedWriteLeavesNoFileBehind)
{
    const MeshList meshes = ListOf(MakeCube());
    // Writes past the limit fail (with the signal ignored) instead of ending
    // the process.
    rlimit previous;
    getrlimit(RLIMIT_FSIZE, &previous);
    // Ignoring SIGXFSZ turns the oversized write into an EFBIG error ("File too large") instead of
    // ending the test process.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    const std::string output =
        OutputOf([&] { error = ErrorOf([&] { ModelLoader(nullptr, "Cube.x").Convert(meshes); }); });
    // The limit and the handler are put back before any expectation, so a failed expectation
    // cannot leave them set for later tests.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);

    EXPECT_EQ("Can't write file 'Cube.3d': File too large", error);
    EXPECT_EQ("", output);
    EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
}

// Four threads convert the same mesh to "Cube.3d" at once. Exactly one "Converting" line is
// printed, the file holds the whole expected bytes, and it is the only entry in the folder, so no
// losing converter's temporary file remains.
TEST_F(ModelLoaderTest, ConvertersRacingForOneFileLeaveOneWholeFile)
{
    const MeshList meshes = ListOf(MakeCube());
    // Computed first: FileOf writes and removes "Bytes.3d", which would otherwise be a second
    // entry in the folder.
    const std::string expected = FileOf(meshes);
    const std::string output = OutputOf(
        [&]
        {
            std::vector<std::thread> converters;
            for (int i = 0; i < 4; ++i)
                converters.emplace_back([&] { ModelLoader(nullptr, "Cube.x").Convert(meshes); });
            for (std::thread& converter : converters)
                converter.join();
        });
    EXPECT_EQ("Converting 'Cube.x' to 'Cube.3d'\n", output);
    EXPECT_EQ(expected, ReadTextFile("Cube.3d"));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(directory.Path()),
                               std::filesystem::directory_iterator()));
}

// The model file is written through the descriptor that created its
// temporary file, never through a link put at that name: the temporary file
// is opened once, by its creation.
TEST_F(ModelLoaderTest, TheModelFileIsWrittenThroughTheFileItsCreationOpened)
{
    const MeshList meshes = ListOf(MakeCube());
    // Non-blocking, so the read loop below ends once the queued events are drained instead of
    // waiting.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_LE(0, watch);
    // With the closes watched too, no open follows another (inotify folds
    // such events into one).
    ASSERT_LE(0, inotify_add_watch(watch, ".", IN_OPEN | IN_CLOSE));
    // Every open of a name beginning "Cube.3d." is an open of a temporary file; exactly one means
    // the temporary file is only opened by its creation.
    OutputOf([&] { ModelLoader(nullptr, "Cube.x").Convert(meshes); });
    int opens = 0;
    alignas(inotify_event) char events[4096];
    // Each read returns whole events; each is a header followed by len bytes of name, which the
    // inner loop steps over.
    for (ssize_t size; (size = read(watch, events, sizeof events)) > 0;)
    {
        for (const char* at = events; at < events + size;)
        {
            const inotify_event* const event = reinterpret_cast<const inotify_event*>(at);
            if ((event->mask & IN_OPEN) && event->len > 0 &&
                std::string(event->name).rfind("Cube.3d.", 0) == 0)
                ++opens;
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    EXPECT_EQ(1, opens);
    EXPECT_EQ(FileOf(meshes), ReadTextFile("Cube.3d"));
}

// Every deform applies its elements in document order to the positions. Move then scale: (0+1)·2 =
// 2 and (1+1)·2 = 4; scale then move: 0·2+1 = 1 and 1·2+1 = 3. Tag names ignore case and two
// deform elements compose (move 1, then scale 3, gives 3 and 6). A matrix with d30 = 5 shifts x by
// 5, a rotation of 180 degrees about the z axis (given with length 2) sends (1, 0, 0) to (-1, 0,
// 0), and comments and text are skipped.
TEST_F(ModelLoaderTest, DeformElementsComposeInDocumentOrder)
{
    WriteTextFile("Tri.3d", TriangleFile());
    // The identity without d30, which each matrix case supplies.
    const std::string identity = " d00='1' d01='0' d02='0' d03='0' d10='0' d11='1' d12='0' d13='0'"
                                 " d20='0' d21='0' d22='1' d23='0' d31='0' d32='0' d33='1'";
    struct Case
    {
        std::string definition;
        std::vector<float> positions; // of the vertices (0, 0, 0) and (1, 0, 0)
    };
    const Case cases[] = {
        {"<deform/>", {0, 0, 0, 1, 0, 0}},
        {"<deform><move x='1' y='0' z='0'/><scale x='2' y='2' z='2'/></deform>", {2, 0, 0, 4, 0, 0}},
        {"<deform><scale x='2' y='2' z='2'/><move x='1' y='0' z='0'/></deform>", {1, 0, 0, 3, 0, 0}},
        {"<Deform><MOVE x='1' y='0' z='0'/></Deform><deform><scale x='3' y='1' z='1'/></deform>",
         {3, 0, 0, 6, 0, 0}},
        {"<deform><matrix d30='5'" + identity + "/></deform>", {5, 0, 0, 6, 0, 0}},
        {"<deform><rotate angle='180' x='0' y='0' z='2'/></deform>", {0, 0, 0, -1, 0, 0}},
        {"<deform><!-- none -->text<move x='0' y='1' z='0'/></deform>", {0, 1, 0, 1, 1, 0}},
    };
    for (const Case& c : cases)
    {
        // Cleared so that each case loads the model anew with its own definition.
        store.Clear();
        ASSERT_EQ("no error", LoadModel("Tri.3d", c.definition)) << c.definition;
        const std::vector<float> positions = FirstTwoPositions(MeshesOf("Tri.3d"));
        for (std::size_t i = 0; i < positions.size(); ++i)
            EXPECT_NEAR(c.positions[i], positions[i], 1e-6f) << c.definition << " at " << i;
    }
}

// A move without z fails the whole load, which leaves the model not ready. Unknown tags, at the
// top or inside a deform, are only printed, and the move still shifts x from 0 to 1.
TEST_F(ModelLoaderTest, AFaultyDefinitionFailsTheLoadAndUnknownTagsAreSkipped)
{
    WriteTextFile("Tri.3d", TriangleFile());
    const std::string error = LoadModel("Tri.3d", "<deform><move x='1' y='2'/></deform>");
    EXPECT_EQ(0u, error.find("Missing attribute 'z' in:\n")) << error;
    EXPECT_FALSE(store.GetModel("Tri.3d", true)->IsReady());

    store.Clear();
    std::string loaded;
    const std::string printed =
        OutputOf([&] { loaded = LoadModel("Tri.3d", "<twist/><deform><bend/><move x='1' y='0' z='0'/></deform>"); });
    EXPECT_EQ("no error", loaded);
    EXPECT_NE(std::string::npos, printed.find("Unknown XML tag 'twist'")) << printed;
    EXPECT_NE(std::string::npos, printed.find("Unknown XML tag 'bend'")) << printed;
    EXPECT_EQ(1.0f, MeshesOf("Tri.3d")[0]->positions[0]);
}

// The converted box names a texture; its model file and the XML that names it with a scale of 2
// are moved into the archive, so they are read only from there.
TEST_F(ModelLoaderTest, AModelFromTheArchiveIsPublishedWithItsTextures)
{
    Texture skin("Data/Models/Skin.png");
    Material* paint = new Material("Paint");
    paint->SetTexture(&skin);
    std::filesystem::create_directories("Data/Models");
    // The raw Material is handed to the cube here and not deleted by the test.
    OutputOf([&] { ModelLoader(nullptr, "Data/Models/Box.x").Convert(ListOf(MakeCube(paint))); });
    WriteTextFile("Data/Root.xml",
                  "<Group><resource type='3DModel' file='Models/Box.3d' name='Box'>"
                  "<deform><scale x='2' y='2' z='2'/></deform></resource></Group>");
    MoveIntoArchive({"Data/Root.xml", "Data/Models/Box.3d"});

    // The model belongs to the parent and loads on the child's thread; its
    // textures go to the parent.
    DataReader(&store, nullptr, nullptr).ReadFile("Data/Root.xml", "Group");
    DataStore child(&store);
    Model* box = child.GetModel("Box", true);
    // The child store loads the model, but the texture found while loading must be the very object
    // the parent store holds.
    ASSERT_TRUE(ProcessUntil(child, [box] { return box->IsReady(); }));
    ASSERT_EQ(1u, box->GetMeshes().size());
    EXPECT_EQ(2.0f, box->GetMeshes()[0]->positions[3]);
    const Material& material = *box->GetMeshes()[0]->subMeshes[0]->material;
    EXPECT_EQ(material.texture, store.GetTexture("Data/Models/Skin.png", false));
    EXPECT_NE(nullptr, material.texture);
}

// A model outside the data folder is not read, so its model file is not
// written beside it; a texture there is refused with the model that names it.
TEST_F(ModelLoaderTest, NothingOutsideTheDataFolderIsReadOrWritten)
{
    // Three refusals: a model path that climbs out of Data, an import naming a texture outside it,
    // and a model file (converted here with that texture path) naming the same texture. Outside
    // must still hold only Box.x afterwards, and no Ship.3d is written.
    WriteTextFile("Outside/Box.x", XCube());
    WriteTextFile("Data/Models/Ship.x", XShip());
    ReplaceInFile("Data/Models/Ship.x", "paint.png", "../../Outside/paint.png");
    Texture skin("Data/Models/../../Outside/paint.png");
    Material* paint = new Material("Paint");
    paint->SetTexture(&skin);
    OutputOf([&] { ModelLoader(nullptr, "Data/Models/Box.x").Convert(ListOf(MakeCube(paint))); });
    const std::string texture = "The path 'Data/Models/../../Outside/paint.png' leads out of the "
                                "data folder";
    const struct
    {
        const char* model;
        std::string error;
    } cases[] = {
        {"Data/../Outside/Box.x", "Error while loading: 'Data/../Outside/Box.x':\nThe path "
                                  "'Data/../Outside/Box.x' leads out of the data folder"},
        {"Data/Models/Ship.x", "Error while loading: 'Data/Models/Ship.x':\n" + texture},
        {"Data/Models/Box.3d", "Error while loading: 'Data/Models/Box.3d':\n" + texture},
    };
    for (const auto& c : cases)
    {
        // The printed lines come from the store's failure report, the returned text from
        // LoadModel.
        std::string error;
        // The loader thread prints the failure, and converts nothing.
        EXPECT_EQ("Error: " + c.error + "\nTypeid: 'Error'\n",
                  OutputOf([&] { error = LoadModel(c.model); }))
            << c.model;
        EXPECT_EQ(c.error, error) << c.model;
    }
    EXPECT_EQ((std::vector<std::string>{"Outside/Box.x"}), FilesUnder("Outside"));
    EXPECT_FALSE(FileExists("Data/Models/Ship.3d"));
}

// The cube's corners are welded to 8 vertices and 12 triangles. Its shadow mesh has 18 edges, the
// 12 edges of the cube and the 6 diagonals of its faces, and each edge has a second face (face1 at
// least 0), as a closed mesh must.
TEST_F(ModelLoaderTest, AnImportIsPreparedAndConvertedOnce)
{
    WriteTextFile("Data/Models/Box.x", XCube());
    std::string error;
    EXPECT_EQ("Converting 'Data/Models/Box.x' to 'Data/Models/Box.3d'\n",
              OutputOf([&] { error = LoadModel("Data/Models/Box.x"); }));
    ASSERT_EQ("no error", error);
    const Model3D::Mesh& box = *MeshesOf("Data/Models/Box.x")[0];
    EXPECT_EQ(8u, box.vertexCount);
    ASSERT_EQ(1u, box.subMeshes.size());
    EXPECT_EQ(12u, box.subMeshes[0]->triangleCount);
    ASSERT_NE(nullptr, box.shadowMesh);
    EXPECT_EQ(18u, box.shadowMesh->edges.size());
    for (const Model3D::ShadowMesh::Edge& edge : box.shadowMesh->edges)
        EXPECT_LE(0, edge.face1);

    // The converted file holds the prepared mesh; a later import writes
    // nothing.
    ASSERT_EQ("no error", LoadModel("Data/Models/Box.3d"));
    const Model3D::Mesh& converted = *MeshesOf("Data/Models/Box.3d")[0];
    EXPECT_EQ(box.positions, converted.positions);
    EXPECT_EQ(box.subMeshes[0]->indices, converted.subMeshes[0]->indices);
    EXPECT_EQ(box.shadowMesh->indices, converted.shadowMesh->indices);
    // After clearing, loading the import again prints no "Converting" line, since Box.3d now
    // exists.
    store.Clear();
    EXPECT_EQ("", OutputOf([&] { error = LoadModel("Data/Models/Box.x"); }));
    EXPECT_EQ("no error", error);
}

// A material whose texture file name is empty gets no texture in the import, and its converted
// copy has an empty texture path, not a path to the folder.
TEST_F(ModelLoaderTest, AMaterialWithAnEmptyTextureFileNameHasNoTextureInTheModelFileEither)
{
    WriteTextFile("Data/Models/Ship.x", XShipWithoutPaintTexture());
    std::string error;
    OutputOf([&] { error = LoadModel("Data/Models/Ship.x"); });
    ASSERT_EQ("no error", error);
    ASSERT_EQ("no error", LoadModel("Data/Models/Ship.3d"));
    const MeshList& imported = MeshesOf("Data/Models/Ship.x");
    const MeshList& converted = MeshesOf("Data/Models/Ship.3d");
    ASSERT_EQ(imported.size(), converted.size());
    for (std::size_t i = 0; i < imported.size(); ++i)
    {
        ASSERT_EQ(imported[i]->subMeshes.size(), converted[i]->subMeshes.size()) << i;
        for (std::size_t k = 0; k < imported[i]->subMeshes.size(); ++k)
        {
            const Material& before = *imported[i]->subMeshes[k]->material;
            const Material& after = *converted[i]->subMeshes[k]->material;
            EXPECT_EQ(before.name, after.name);
            EXPECT_EQ(nullptr, before.texture) << before.name;
            EXPECT_EQ(nullptr, after.texture) << after.name;
            EXPECT_EQ("", after.texturePath) << after.name;
        }
    }
}

// The import is read from the archive, and the folder where Box.3d would be written is missing or
// is a file. Each case still loads the imported meshes, shadow mesh included, warns with the
// reason from the failed write, and leaves the disk as it was.
TEST_F(ModelLoaderTest, AnImportWhoseModelFileCannotBeWrittenIsUsedAsImported)
{
    // The model comes from the archive; where its model file would go there
    // is no folder, or a file.
    struct Case
    {
        const char* name;
        std::vector<std::string> onDisk;
        std::string reason;
    };
    const Case cases[] = {
        {"no data folder", {}, "No such file or directory"},
        {"no model folder", {"Data/Root.xml"}, "No such file or directory"},
        {"a file for the folder", {"Data/Models"}, "Not a directory"},
    };
    WriteTextFile("Data/Models/Box.x", XCube());
    MoveIntoArchive({"Data/Models/Box.x"});
    for (const Case& c : cases)
    {
        store.Clear();
        // Each case starts from the files it lists and nothing else.
        std::filesystem::remove_all("Data");
        for (const std::string& file : c.onDisk)
            WriteTextFile(file, "kept");

        ASSERT_EQ(c.onDisk, FilesUnder("Data")) << c.name;

        std::string error;
        const std::string output = OutputOf([&] { error = LoadModel("Data/Models/Box.x"); });
        EXPECT_EQ("no error", error) << c.name;
        EXPECT_EQ("Warning: Can't write file 'Data/Models/Box.3d': " + c.reason +
                      "; the meshes imported from 'Data/Models/Box.x' are used\n",
                  output)
            << c.name;
        ASSERT_TRUE(store.GetModel("Data/Models/Box.x", true)->IsReady()) << c.name;
        const MeshList& meshes = MeshesOf("Data/Models/Box.x");
        ASSERT_EQ(1u, meshes.size()) << c.name;
        EXPECT_EQ(8u, meshes[0]->vertexCount) << c.name;
        EXPECT_NE(nullptr, meshes[0]->shadowMesh) << c.name;

        EXPECT_EQ(c.onDisk, FilesUnder("Data")) << c.name;
    }
}

// Links in the data folder lead reads anywhere, but a model file is written
// only where the real path of its folder lies inside the data folder's;
// elsewhere the imported meshes are used with a warning.
TEST_F(ModelLoaderTest, AModelFileIsWrittenThroughALinkOnlyInsideTheDataFolder)
{
    namespace fs = std::filesystem;
    // For each case a link (the model's folder) points somewhere; the warning appears only when
    // the link's real folder lies outside the real data folder. The case "Data2" needs the check
    // to compare whole path parts, not a prefix of characters.
    const DefaultDataFolder dataFolder;
    struct Case
    {
        const char* name;
        const char* link;    // the model's folder
        std::string target;  // where it leads from its own folder; "" for outside's absolute path
        const char* outside; // the folder outside, which must keep only Box.x; null for none
    };
    const Case cases[] = {
        {"a link to a folder beside the data folder", "Data/Ext", "../Outside", "Outside"},
        {"a link whose target begins with the data folder's name", "Data/Ext", "../Data2", "Data2"},
        {"an absolute link, deeper in the data folder", "Data/Models/Far", "", "Outside"},
        {"a link inside the data folder", "Data/Ext", "Models", nullptr},
        {"the data folder itself a link", "Data", "Real/Data", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case runs in its own temporary directory, so links and folders of earlier cases are
        // gone.
        const TempDirectory run;
        store.Clear();
        const fs::path link(c.link);
        // An empty target uses the absolute path of the outside folder.
        const std::string target = c.target.empty() ? fs::absolute(c.outside).string() : c.target;
        // The folder the link resolves to: "Data/Ext" with "../Outside" gives "Outside"; an
        // absolute target replaces the parent; "Data" with "Real/Data" has no parent and gives
        // "Real/Data".
        const fs::path real = (link.parent_path() / target).lexically_normal();
        fs::create_directories(real);
        WriteTextFile((real / "Box.x").string(), XCube());
        if (link.has_parent_path())
            fs::create_directories(link.parent_path());
        fs::create_directory_symlink(target, link);
        const std::string model = link.string() + "/Box.x";
        const std::string converted = link.string() + "/Box.3d";

        std::string error;
        const std::string output = OutputOf([&] { error = LoadModel(model); });
        EXPECT_EQ("no error", error);
        ASSERT_TRUE(store.GetModel(model, true)->IsReady());
        EXPECT_EQ(8u, MeshesOf(model)[0]->vertexCount);
        if (c.outside)
        {
            EXPECT_EQ("Warning: Can't write file '" + converted + "': its folder '" +
                          fs::canonical(c.outside).string() + "' lies outside the data folder '" +
                          fs::canonical("Data").string() + "'; the meshes imported from '" + model +
                          "' are used\n",
                      output);
            // The outside folder must keep only its Box.x; no model file and no temporary file was
            // written through the link.
            EXPECT_EQ(std::vector<std::string>{std::string(c.outside) + "/Box.x"},
                      FilesUnder(c.outside));
        }
        else
        {
            EXPECT_EQ("Converting '" + model + "' to '" + converted + "'\n", output);
            EXPECT_TRUE(fs::is_regular_file(real / "Box.3d"));
        }
    }
}

TEST_F(ModelLoaderTest, AFileThatDoesNotImportFailsBeforeAnyConversion)
{
    WriteTextFile("Broken.x", XHeader() + "Frame F {\n");
    EXPECT_EQ("Error while loading: 'Broken.x':\nParse error, block without its closing curly brace in: Broken.x",
              LoadModel("Broken.x"));
    EXPECT_FALSE(FileExists("Broken.3d"));
}

// The game's own models are copied into the test's folder so the imports are converted there. A
// "Converting" line appears exactly for the ".x" files, and every mesh has submeshes and a shadow
// mesh with a second face on each edge.
TEST_F(ModelLoaderTest, TheGeneratedModelsAreClosedAndInRange)
{
    // The imports are converted here, never in the repository.
    std::filesystem::create_directories("Data/Models");
    const char* const models[] = {"Cube.3d", "Planet.3d",  "Asteroid.3d",
                                  "Ship.3d", "Cruiser.x", "MotherShip.x"};
    for (const char* name : models)
        std::filesystem::copy_file(std::string(ZEV_SOURCE_DIR) + "/Data/Models/" + name,
                                   std::string("Data/Models/") + name);
    for (const char* name : models)
    {
        const std::string path = std::string("Data/Models/") + name;
        std::string error;
        const std::string output = OutputOf([&] { error = LoadModel(path); });
        ASSERT_EQ("no error", error) << path;
        EXPECT_EQ(path.back() == 'x', output.find("Converting") != std::string::npos) << output;
        for (const std::unique_ptr<Model3D::Mesh>& mesh : MeshesOf(path))
        {
            EXPECT_FALSE(mesh->subMeshes.empty()) << path;
            for (const Model3D::ShadowMesh::Edge& edge : mesh->shadowMesh->edges)
                EXPECT_LE(0, edge.face1) << path;
        }
    }
    // The mother ship's faces share their corners.
    const Model3D::Mesh& mother = *MeshesOf("Data/Models/MotherShip.x")[0];
    EXPECT_EQ("MotherShip", mother.name);
    // A vertex per ring position (the nose's last is never used) and the engine
    // plate's own.
    EXPECT_EQ(16u + 6 * 17 + 17, mother.vertexCount);
    EXPECT_EQ("Data/Models/Hull.png", mother.subMeshes[0]->material->texturePath);
    const Material& hull = *MeshesOf("Data/Models/Ship.3d")[0]->subMeshes[0]->material;
    EXPECT_EQ("Data/Models/Hull.png", hull.texturePath);
}

// Runs the step on the loader thread of a store while the store stops;
// returns what the step threw, or "no error".
std::string ErrorOfAStepDuringAStop(const std::function<void()>& step)
{
    // A fake kind is registered under the sample type's number; "running" runs the step inside its
    // own load, while the child store is stopped, with "waiting" queued behind it. The error
    // starts as "not run", so a step that never ran is told apart from one that ran without error.
    const int kind = ResourceType::Sample;
    DataStore::RegisterKind(kind, MakeFakeResource);
    DataStore parent(nullptr);
    auto* running = static_cast<FakeResource*>(parent.AddResource("Data/running", nullptr, kind));
    Resource* waiting = parent.AddResource("Data/waiting", nullptr, kind);
    std::string error = "not run";
    running->duringLoad = [&] { error = ErrorOf(step); };
    StopWhileLoading(new DataStore(&parent), running, waiting);
    return error;
}

// A store that stops ends the import at the next step of whatever phase it
// is in, so that a long import never makes the stop kill its thread.
TEST_F(ModelLoaderTest, EveryPhaseOfAnImportEndsAtTheStopOfItsStore)
{
    // A hundred empty templates give the reader many blocks, so there is a step between blocks at
    // which the stop can be noticed.
    std::string templates = XHeader();
    for (int i = 0; i < 100; ++i)
        templates += "template T {\n}\n";
    const auto cube = [] { return MakeCube(); };
    struct Case
    {
        const char* name;
        std::function<void()> step;
    };
    const Case cases[] = {
        {"the blocks of the file",
         [&]
         {
             MeshList meshes;
             Model3D::LoaderX(&store, "Models/Ship.x").Read(templates.data(), templates.data() + templates.size(), meshes);
         }},
        {"welding", [&] { cube()->Prepare(); }},
        {"merging the shadow corners", [&] { VertexWelder(10).MergePositions(*cube()); }},
        {"the triangle order",
         [&]
         {
             const auto mesh = cube();
             TriangleOrder(mesh.get(), 8).Optimize(*mesh->subMeshes[0]);
         }},
        {"the shadow mesh's edges", [&] { cube()->shadowMesh->BuildEdges(); }},
    };
    for (const Case& c : cases)
    {
        // Each step first runs without a stop and must succeed, then during a stop and must end
        // with the stop's message.
        EXPECT_EQ("no error", ErrorOf(c.step)) << c.name;
        EXPECT_EQ("The load was stopped: its store is closing", ErrorOfAStepDuringAStop(c.step)) << c.name;
    }
}

/*
 * Google tests for a binary model file format. The writer (ModelLoader::Convert) and the reader
 * (ReadModel) must round-trip meshes, materials and texture paths byte for byte, and the writer
 * must refuse meshes that break the format's limits before it creates a file. The reader must turn
 * every cut or corrupted file into a fixed error, and must cap how many meshes and sub-meshes a
 * model has. The shadow-mesh edges, face planes and Mesh::Transform are checked through
 * hand-traced expectations. Each test gets a fresh fixture, and Written, Patched and
 * MeshesOfSubMeshes build the byte strings the tests compare or feed to the reader.
 */
#include "Engine/DataFile.h"
#include "Engine/Matrix.h"
#include "Graphics/GraphicsKinds.h"
#include "Graphics/Model3D/ModelLoader.h"
#include "MeshFixtures.h"
#include "Support/Capture.h"
#include "Support/FileMutexGuard.h"
#include "Support/TempDirectory.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace
{

using Model3D::Mesh;
using Model3D::MeshList;
using Model3D::ShadowMesh;

// U16 yields two bytes, which is why Header.substr(0, Header.size() - 2) strips exactly the mesh
// count, and "Modelfile version " is 18 characters, which is why Header.substr(0, 18) ends just
// before the version number.
const std::string Header = "Modelfile version " + U16(1) + "MeshCount: " + U16(1);

// The one triangle of MakeTriangle, as the writer lays it out.
const std::string TriangleFile =
    Header + "Mesh: Tri\n" + "VertexCount: " + U16(3) + F32({0, 0, 0, 0, 0, 1, 0, 0}) +
    F32({1, 0, 0, 0, 0, 1, 1, 0}) + F32({0, 1, 0, 0, 0, 1, 0, 1}) + "SubMeshes: " + U16(1) +
    "SubMesh: " + U16(0) + "TriCount: " + U16(1) + U16(0) + U16(1) + U16(2) + "SubMesh: " +
    U16(0xFFFF) + "TriCount: " + U16(1) + U16(0) + U16(1) + U16(2) + "EdgeCount: " + U16(2) +
    U16(0) + U16(1) + U16(0) + U16(0xFFFF) + U16(1) + U16(2) + U16(0) + U16(0xFFFF) +
    "FaceNormals: " + U16(1) + F32({0, 0, 1, 0}) + "Done\n";

// Every test gets its own temporary directory, file mutex guard and data store. The suite-wide
// registrations run once before the first test.
class ModelFileTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGraphicsKinds();
        // The store gets a maker for texture resources. The texture test expects the reader's
        // texture to be the one the store hands out for the same path.
        DataStore::RegisterKind(ResourceType::Texture, UnloadedTexture::Make);
    }

    // Writes the meshes as the model file of the path and returns its bytes.
    static std::string Written(const std::string& path, const MeshList& meshes)
    {
        // Output is captured so the writer's messages don't reach the test log. The file is then
        // read back whole, so a test sees exactly the bytes the reader would get.
        OutputOf([&] { Model3D::ModelLoader(nullptr, path).Convert(meshes); });
        return ReadTextFile(path);
    }

    // The refusal test expects this directory to stay empty after a failed write, so the relative
    // file names the tests write land in it.
    TempDirectory directory;
    FileMutexGuard fileMutex;
    // Passed to ReadModel by the tests whose files hold materials.
    DataStore store{nullptr};
};

// Materials are not compared here. Face planes are compared only on a and d, so b and c can differ
// unnoticed.
void ExpectSameMesh(const Mesh& expected, const Mesh& actual)
{
    EXPECT_EQ(expected.name, actual.name);
    EXPECT_EQ(expected.vertexCount, actual.vertexCount);
    EXPECT_EQ(expected.positions, actual.positions);
    EXPECT_EQ(expected.normals, actual.normals);
    EXPECT_EQ(expected.texCoords, actual.texCoords);
    ASSERT_EQ(expected.subMeshes.size(), actual.subMeshes.size());
    for (std::size_t i = 0; i < expected.subMeshes.size(); ++i)
    {
        EXPECT_EQ(expected.subMeshes[i]->id, actual.subMeshes[i]->id);
        EXPECT_EQ(expected.subMeshes[i]->indices, actual.subMeshes[i]->indices);
    }
    // The read mesh must carry a shadow mesh, since it is dereferenced without a check.
    const ShadowMesh& shadow = *actual.shadowMesh;
    EXPECT_EQ(expected.shadowMesh->indices, shadow.indices);
    ASSERT_EQ(expected.shadowMesh->edges.size(), shadow.edges.size());
    for (std::size_t i = 0; i < shadow.edges.size(); ++i)
    {
        const ShadowMesh::Edge& edge = expected.shadowMesh->edges[i];
        EXPECT_EQ(edge.lower, shadow.edges[i].lower);
        EXPECT_EQ(edge.upper, shadow.edges[i].upper);
        EXPECT_EQ(edge.face0, shadow.edges[i].face0);
        EXPECT_EQ(edge.face1, shadow.edges[i].face1);
    }
    ASSERT_EQ(expected.shadowMesh->faces.size(), shadow.faces.size());
    for (std::size_t i = 0; i < shadow.faces.size(); ++i)
    {
        const ShadowMesh::Face& face = expected.shadowMesh->faces[i];
        EXPECT_EQ(face.a, shadow.faces[i].a);
        EXPECT_EQ(face.d, shadow.faces[i].d);
    }
}

// A plain copy of an edge so that whole edge lists can be compared with vector equality. A face of
// -1 means the edge has no second face.
struct EdgeRecord
{
    std::uint32_t lower, upper;
    std::int32_t face0, face1;
};

std::vector<EdgeRecord> EdgesOf(const ShadowMesh& shadow)
{
    std::vector<EdgeRecord> records;
    for (const ShadowMesh::Edge& edge : shadow.edges)
        records.push_back({edge.lower, edge.upper, edge.face0, edge.face1});
    return records;
}

bool operator==(const EdgeRecord& a, const EdgeRecord& b)
{
    return a.lower == b.lower && a.upper == b.upper && a.face0 == b.face0 && a.face1 == b.face1;
}

// The bytes with those after the occurrence of the label replaced.
std::string Patched(const std::string& bytes, const std::string& label, int occurrence,
                    const std::string& replacement)
{
    // An empty label is found at 0, so the replacement then overwrites from the first byte. Each
    // further occurrence is searched from one past the last hit.
    std::string::size_type at = bytes.find(label);
    for (int i = 0; i < occurrence; ++i)
        at = bytes.find(label, at + 1);
    std::string patched = bytes;
    // The replacement overwrites as many bytes as it holds rather than inserting them, so the file
    // keeps its length. For example, Patched(TriangleFile, "VertexCount: ", 0, U16(40000)) swaps
    // only the two count bytes.
    patched.replace(at + label.size(), replacement.size(), replacement);
    return patched;
}

} // namespace

TEST_F(ModelFileTest, OneTriangleIsWrittenByteForByte)
{
    // The byte layout is pinned: three vertices of eight floats each (position, normal, texture
    // coordinate); a sub-mesh with id 0; a shadow sub-mesh with id 0xFFFF; two edges of four U16
    // values, where 0xFFFF is face -1; and one plane.
    EXPECT_EQ(TriangleFile, Written("Tri.3d", ListOf(MakeTriangle())));
    const MeshList read = ReadModel(TriangleFile);
    ASSERT_EQ(1u, read.size());
    ExpectSameMesh(*MakeTriangle(), *read[0]);
    // MakeTriangle carries no material, so none may appear on reading.
    EXPECT_EQ(nullptr, read[0]->subMeshes[0]->material);
}

TEST_F(ModelFileTest, AMaterialWithoutTextureWritesABlankAndReadsBackWithoutOne)
{
    Material* paint = new Material("Paint");
    // Only ambient, shininess and alpha are set. The expected record below shows the defaults the
    // writer emits for diffuse (0.8, 0.8, 0.8, 1) and for the next two colours.
    paint->SetAmbient(0.5f, 0, 0, 1).SetShininess(12).SetAlpha(0.25f);
    const std::string written =
        Written("Paint.3d", ListOf(MakeMesh("Tri", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, paint)));
    // The single blank after the material line stands where a texture line would go.
    const std::string material = "SubMesh: " + U16(0) + "Material: Paint\n" + " " +
                                 F32({0.5f, 0, 0, 1, 0.8f, 0.8f, 0.8f, 1, 0, 0, 0, 1, 0, 0, 0, 1}) +
                                 F32({12, 0.25f}) + "TriCount: ";
    EXPECT_NE(std::string::npos, written.find(material));

    const MeshList read = ReadModel(written, &store);
    const Material* back = read[0]->subMeshes[0]->material.get();
    ASSERT_NE(nullptr, back);
    EXPECT_EQ("Paint", back->name);
    EXPECT_EQ(nullptr, back->texture);
    EXPECT_EQ(0.5f, back->ambient[0]);
    EXPECT_EQ(0.8f, back->diffuse[1]);
    EXPECT_EQ(12.0f, back->shininess);
    EXPECT_EQ(0.25f, back->alpha);
}

TEST_F(ModelFileTest, TexturePathsAreStoredRelativeToTheModelsDirectory)
{
    struct Case
    {
        const char* texture;
        const char* stored;
        const char* readBack;
    };
    const Case cases[] = {
        {"Data/Models/hull.png", "hull.png", "Data/Models/hull.png"},
        {"Data/Models/Skins/hull.png", "Skins/hull.png", "Data/Models/Skins/hull.png"},
        // A path outside the directory keeps its whole text, and the reader
        // still puts the directory before it.
        {"Data/hull.png", "Data/hull.png", "Data/Models/Data/hull.png"},
    };
    // The model is written inside Data/Models so that the writer has a directory to make texture
    // paths relative to.
    std::filesystem::create_directories("Data/Models");
    for (const Case& c : cases)
    {
        Texture texture(c.texture);
        Material* material = new Material("Hull");
        // The material holds the address of a loop-local texture, which lives only until the end
        // of this iteration.
        material->SetTexture(&texture);
        const std::string written = Written(
            "Data/Models/Ship.3d", ListOf(MakeMesh("Ship", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2},
                                                   material)));
        // Each case starts with no model file on disk.
        std::remove("Data/Models/Ship.3d");
        EXPECT_NE(std::string::npos,
                  written.find(std::string("Material: Hull\nTexture: ") + c.stored + "\n"))
            << c.texture;

        // The reader puts the directory argument before each stored path. For example,
        // "Skins/hull.png" becomes "Data/Models/Skins/hull.png".
        const MeshList read = ReadModel(written, &store, "Data/Models/");
        const Material& back = *read[0]->subMeshes[0]->material;
        EXPECT_EQ(c.readBack, back.texturePath);
        ASSERT_NE(nullptr, back.texture) << c.texture;
        EXPECT_EQ(c.readBack, back.texture->GetPath());
        // Passing false asks for the texture the store already holds, which must be the one the
        // reader attached.
        EXPECT_EQ(back.texture, store.GetTexture(c.readBack, false));
    }
}

TEST_F(ModelFileTest, TheLargestCountsOfTheFormatReadBackUnchanged)
{
    // 32767 is the largest vertex and triangle count the writer accepts. One more is refused in
    // the test below.
    const std::uint32_t count = 32767;
    std::vector<float> positions;
    std::vector<std::uint32_t> triangles;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        positions.insert(positions.end(), {float(i), float(i % 7), float(i % 11)});
        // Indices wrap modulo the count, so the last triangle is (32766, 0, 4) and every index
        // stays within range.
        triangles.insert(triangles.end(), {i, (i + 1) % count, (i + 5) % count});
    }
    // A second, identical mesh is built for the writer, so this one is kept for the comparison.
    const std::unique_ptr<Mesh> mesh = MakeMesh("Big", positions, triangles);
    const MeshList read = ReadModel(Written("Big.3d", ListOf(MakeMesh("Big", positions, triangles))));
    ASSERT_EQ(1u, read.size());
    ExpectSameMesh(*mesh, *read[0]);
}

TEST_F(ModelFileTest, TheWriterRefusesWhatCouldNotBeReadBackBeforeItCreatesAFile)
{
    struct Case
    {
        const char* name;
        std::function<void(Mesh&)> spoil;
        std::string error;
    };
    // The loader is given "Bad.x", yet the message names "Bad.3d", so the writer names its output
    // with the .3d extension.
    const std::string prefix = "Can't write file 'Bad.3d': ";
    const Case cases[] = {
        {"a blank in a name", [](Mesh& mesh) { mesh.name = "Space ship"; },
         "The mesh name 'Space ship' holds a blank, line feed, carriage return or NUL"},
        {"a line feed in a material name",
         [](Mesh& mesh) { mesh.subMeshes[0]->material.reset(new Material("A\nB")); },
         "The material name 'A\nB' holds a blank, line feed, carriage return or NUL"},
        {"a NUL in a texture path",
         [](Mesh& mesh)
         {
             mesh.subMeshes[0]->material.reset(new Material("Skin"));
             // The explicit length keeps the NUL inside the string. A plain literal would end at
             // it.
             mesh.subMeshes[0]->material->texturePath = std::string("a\0b.png", 7);
         },
         // The message ends at the NUL.
         "The texture path 'a"},
        {"a carriage return in a texture path",
         [](Mesh& mesh)
         {
             Material* material = new Material("Skin");
             material->texturePath = "a\r.png";
             mesh.subMeshes[0]->material.reset(material);
         },
         "The texture path 'a\r.png' holds a blank, line feed, carriage return or NUL"},
        {"too many vertices", [](Mesh& mesh) { mesh.vertexCount = 32768; },
         "Mesh 'Tri' has more than 32767 vertices"},
        {"too many triangles",
         [](Mesh& mesh) { mesh.subMeshes[0].reset(new Model3D::SubMesh(&mesh, 0, nullptr, 32768)); },
         "A sub-mesh of mesh 'Tri' has more than 32767 triangles"},
        {"too many shadow triangles",
         [](Mesh& mesh) { mesh.shadowMesh.reset(new ShadowMesh(&mesh, 32768)); },
         "The shadow mesh of mesh 'Tri' has more than 32767 triangles"},
        {"too many edges",
         [](Mesh& mesh) { mesh.shadowMesh->edges.resize(65536); },
         "The shadow mesh of mesh 'Tri' has more than 65535 edges"},
        {"no shadow mesh", [](Mesh& mesh) { mesh.shadowMesh.reset(); }, "Mesh 'Tri' has no shadow mesh"},
    };
    for (const Case& c : cases)
    {
        MeshList meshes = ListOf(MakeTriangle());
        c.spoil(*meshes[0]);
        // Each case spoils a fresh triangle, so exactly one rule is broken at a time.
        const std::string error =
            ErrorOf([&] { Model3D::ModelLoader(nullptr, "Bad.x").Convert(meshes); });
        // Only the prefix is compared, so whatever the message adds after the expected text
        // doesn't matter.
        EXPECT_EQ(prefix + c.error, error.substr(0, prefix.size() + c.error.size())) << c.name;
        // An empty directory shows that the check ran before any file was opened.
        EXPECT_TRUE(std::filesystem::is_empty(directory.Path())) << c.name;
    }
}

TEST_F(ModelFileTest, EveryCutOfAFileFailsWithinItsData)
{
    Material* paint = new Material("Paint");
    Texture skin("Skin.png");
    paint->SetTexture(&skin);
    const std::string file =
        Written("Cube.3d", ListOf(MakeCube(paint)));
    // Only the last line feed may go: the end of the data ends "Done" too.
    ASSERT_NO_THROW(ReadModel(file.substr(0, file.size() - 1), &store));
    // Every prefix from size 0 up to two bytes short of the whole file is tried. The
    // one-byte-short case is checked above and reads fine.
    for (std::size_t size = 0; size + 1 < file.size(); ++size)
    {
        const std::string error = ErrorOf([&] { ReadModel(file.substr(0, size), &store); });
        // "Modelfile version" is 17 characters. Cuts shorter than that can't show the file type,
        // and longer ones fail in the data with a single error.
        if (size < std::string("Modelfile version").size())
            EXPECT_EQ("Unknown filetype", error) << size;
        else
            EXPECT_EQ("Internal error", error) << size;
    }
}

TEST_F(ModelFileTest, CorruptedFilesAreRefused)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string error;
    };
    // Counts are read as signed 16-bit values, so 0xFFFF acts as -1. A count of 40000 is past
    // 32767, so it is refused as well.
    const Case cases[] = {
        {"first label", Patched(TriangleFile, "", 0, "Modelfilf"), "Unknown filetype"},
        {"second label", Patched(TriangleFile, "Modelfile ", 0, "versioN"), "Unknown filetype"},
        {"other file", "<Model/>", "Unknown filetype"},
        {"version 2", Patched(TriangleFile, "version ", 0, U16(2)), "Unknown modelfile version: 2"},
        {"mesh count label", Patched(TriangleFile, "", 0, Header.substr(0, 18) + U16(1) + "MeshCounT"),
         "Internal error"},
        {"mesh label", Patched(TriangleFile, "MeshCount: ", 0, U16(1) + "Mash:"), "Internal error"},
        {"vertex count -1", Patched(TriangleFile, "VertexCount: ", 0, U16(0xFFFF)), "Internal error"},
        {"vertex count 40000", Patched(TriangleFile, "VertexCount: ", 0, U16(40000)),
         "Internal error"},
        {"sub-mesh count -1", Patched(TriangleFile, "SubMeshes: ", 0, U16(0xFFFF)), "Internal error"},
        {"triangle count 40000", Patched(TriangleFile, "TriCount: ", 0, U16(40000)), "Internal error"},
        {"mesh count -1", Patched(TriangleFile, "MeshCount: ", 0, U16(0xFFFF)), "Internal error"},
        {"index out of range", Patched(TriangleFile, "TriCount: ", 0, U16(1) + U16(0) + U16(3)),
         "Internal error"},
        {"shadow index out of range", Patched(TriangleFile, "TriCount: ", 1, U16(1) + U16(7)),
         "Internal error"},
        {"sub-mesh label", Patched(TriangleFile, "SubMeshes: ", 0, U16(1) + "SubMash:"),
         "Internal error"},
        {"material label", Patched(TriangleFile, "SubMesh: ", 0, U16(0) + "Materia:"),
         "Internal error"},
        {"shadow id 0", Patched(TriangleFile, "SubMesh: ", 1, U16(0)), "Internal error"},
        {"edge count label",
         Patched(TriangleFile, "TriCount: ", 1, U16(1) + U16(0) + U16(1) + U16(2) + "EdgeCounts"),
         "Internal error"},
        {"edge end out of range", Patched(TriangleFile, "EdgeCount: ", 0, U16(2) + U16(0) + U16(3)),
         "Internal error"},
        {"face0 -1", Patched(TriangleFile, "EdgeCount: ", 0, U16(2) + U16(0) + U16(1) + U16(0xFFFF)),
         "Internal error"},
        {"face1 out of range",
         Patched(TriangleFile, "EdgeCount: ", 0, U16(2) + U16(0) + U16(1) + U16(0) + U16(1)),
         "Internal error"},
        {"face-normal count", Patched(TriangleFile, "FaceNormals: ", 0, U16(2)), "Internal error"},
        {"no Done", TriangleFile.substr(0, TriangleFile.size() - 5) + "Dome\n", "Internal error"},
    };
    // Each case is read without a store, since the triangle file holds no material.
    for (const Case& c : cases)
        EXPECT_EQ(c.error, ErrorOf([&] { ReadModel(c.bytes); })) << c.name;
    // A count of 0 is no fault of the file; the loader refuses the empty model.
    EXPECT_TRUE(ReadModel(Header.substr(0, Header.size() - 2) + U16(0) + "Done\n").empty());
}

// A model file of the meshes, each the triangle with the sub-meshes given, of
// no triangles.
std::string MeshesOfSubMeshes(std::size_t meshes, std::size_t subMeshes)
{
    // from is where the first mesh begins, count is just past the "SubMeshes: " label, and shadow
    // is where the shadow sub-mesh with id 0xFFFF starts.
    const std::string::size_type from = Header.size();
    const std::string::size_type count = TriangleFile.find("SubMeshes: ") + std::string("SubMeshes: ").size();
    const std::string::size_type shadow = TriangleFile.find("SubMesh: " + U16(0xFFFF));
    // Each sub-mesh written here has id 0 and no triangles, so the shadow part of the triangle can
    // follow unchanged.
    std::string mesh = TriangleFile.substr(from, count - from) + U16(subMeshes);
    for (std::size_t i = 0; i < subMeshes; ++i)
        mesh += "SubMesh: " + U16(0) + "TriCount: " + U16(0);
    // The 5 bytes dropped are "Done\n", which is appended once after the last mesh.
    mesh += TriangleFile.substr(shadow, TriangleFile.size() - 5 - shadow);
    // The two count bytes of the header are replaced by the mesh count.
    std::string file = Header.substr(0, from - 2) + U16(meshes);
    for (std::size_t i = 0; i < meshes; ++i)
        file += mesh;
    return file + "Done\n";
}

// Each mesh and sub-mesh is drawn on its own: a model holds 256 at most.
TEST_F(ModelFileTest, AModelOfMoreMeshesOrSubMeshesThanAModelMayHaveIsRefused)
{
    const std::string most = ", the most a model may have";
    struct Case
    {
        std::size_t meshes, subMeshes;
        std::string error;
    };
    // The cap counts sub-meshes across the whole model: 2 × 128 = 256 passes, while 2 × 129 = 258
    // is refused. "no error" is what ErrorOf gives when reading succeeds.
    const Case cases[] = {
        {1, 1, "no error"},
        {256, 1, "no error"},
        {1, 256, "no error"},
        {2, 128, "no error"},
        {257, 0, "The model has more than 256 meshes" + most},
        {1, 257, "The model has more than 256 sub-meshes" + most},
        {2, 129, "The model has more than 256 sub-meshes" + most},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.error, ErrorOf([&] { ReadModel(MeshesOfSubMeshes(c.meshes, c.subMeshes)); }))
            << c.meshes << " " << c.subMeshes;
}

TEST_F(ModelFileTest, EdgesPairTheWalksOfEachEdge)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> triangles;
        std::vector<EdgeRecord> edges;
    };
    // In the expected records, forward walks (lower to upper) make records in face order, and each
    // backward walk then fills face1 of the first matching record that has none. In "two
    // triangles", face 1 walks 0→2 first, so face 0's walk 2→0 becomes the edge's face1.
    const Case cases[] = {
        {"two triangles", {0, 1, 2, 0, 2, 3}, {{0, 1, 0, -1}, {1, 2, 0, -1}, {0, 2, 1, 0}, {2, 3, 1, -1}}},
        // The walk back of a degenerate triangle pairs with its own walk.
        {"a degenerate edge", {0, 0, 1}, {{0, 1, 0, 0}}},
        // The walks from 2 to 1 and from 1 to 0 find no record, the first
        // past every record there is.
        {"edges walked only from their larger end", {0, 2, 1}, {{0, 2, 0, -1}}},
        {"an edge walked twice each way",
         {0, 1, 2, 0, 1, 3, 1, 0, 4, 1, 0, 5},
         {{0, 1, 0, 2}, {1, 2, 0, -1}, {0, 1, 1, 3}, {1, 3, 1, -1}, {0, 4, 2, -1}, {0, 5, 3, -1}}},
    };
    for (const Case& c : cases)
    {
        // All 18 positions are zero, since edges depend only on the indices.
        const std::unique_ptr<Mesh> mesh =
            MakeMesh(c.name, std::vector<float>(18, 0.0f), c.triangles);
        EXPECT_TRUE(c.edges == EdgesOf(*mesh->shadowMesh)) << c.name;
    }

    const std::vector<EdgeRecord> cube = EdgesOf(*MakeCube()->shadowMesh);
    // A cube has 12 edges plus 6 face diagonals. Being closed, each edge has two distinct faces.
    EXPECT_EQ(18u, cube.size());
    for (const EdgeRecord& edge : cube)
    {
        EXPECT_LT(edge.lower, edge.upper);
        EXPECT_LE(0, edge.face1);
        EXPECT_NE(edge.face0, edge.face1);
    }
}

TEST_F(ModelFileTest, FacePlanesHoldTheUnitNormalAndTheDistance)
{
    // Face 0 lies in the plane z = 2. Face 1 repeats vertex 4, and face 2 runs through three
    // collinear points, so both have zero area.
    const std::unique_ptr<Mesh> mesh =
        MakeMesh("Planes", {0, 0, 2, 3, 0, 2, 0, 3, 2, 1, 1, 1, 2, 2, 2, 3, 3, 3},
                 {0, 1, 2, 3, 4, 4, 3, 4, 5});
    const std::vector<ShadowMesh::Face>& faces = mesh->shadowMesh->faces;
    // The cross product of (3,0,0) and (0,3,0) is (0,0,9), which normalizes to c = 1. Then d =
    // -(n·p) = -2.
    EXPECT_FLOAT_EQ(1.0f, faces[0].c);
    EXPECT_FLOAT_EQ(-2.0f, faces[0].d);
    // Zero-area faces get an all-zero plane.
    for (const ShadowMesh::Face* degenerate : {&faces[1], &faces[2]})
    {
        EXPECT_EQ(0.0f, degenerate->a);
        EXPECT_EQ(0.0f, degenerate->b);
        EXPECT_EQ(0.0f, degenerate->c);
        EXPECT_EQ(0.0f, degenerate->d);
    }
}

TEST_F(ModelFileTest, TransformMovesPointsTurnsUnitNormalsAndRemakesThePlanes)
{
    const std::unique_ptr<Mesh> mesh = MakeTriangle();
    mesh->Transform(Math::Matrix::Translate(1, 0, 0));
    EXPECT_EQ((std::vector<float>{1, 0, 0, 2, 0, 0, 1, 1, 0}), mesh->positions);
    // A translation leaves the normals unchanged.
    EXPECT_EQ((std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}), mesh->normals);

    // Scaled and lifted off the origin, the plane follows the triangle and
    // the normals stay of unit length.
    mesh->Transform(Math::Matrix::Translate(0, 0, 3) * Math::Matrix::Scale(2, 2, 4));
    // The scale acts before the translation, so z becomes 0·4 + 3 = 3.
    EXPECT_FLOAT_EQ(3.0f, mesh->positions[2]);
    // Scaling z by 4 would stretch the normal to length 4, so it is renormalized to 1.
    EXPECT_FLOAT_EQ(1.0f, mesh->normals[2]);
    const ShadowMesh::Face& face = mesh->shadowMesh->faces[0];
    EXPECT_FLOAT_EQ(1.0f, face.c);
    // The plane is remade from the moved points: z = 3 gives d = -3.
    EXPECT_FLOAT_EQ(-3.0f, face.d);
}

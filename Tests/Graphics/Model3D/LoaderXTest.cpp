/*
 * Tests the loader of text .x models. Each test passes a text to Model3D::LoaderX through the
 * fixture, which copies it into a buffer of exactly its bytes, then checks either the meshes read
 * back or the message ErrorOf captures. The texts are built by the helpers of XFiles.h, always
 * behind XHeader unless the header itself is tested. The cases cover the header, frames and their
 * transforms, one vertex per face corner, fans, materials and texture paths, skipped blocks,
 * locale-free numbers, malformed files, the import limits, every cut of a file and the fuzz seeds.
 */
#include "Graphics/Model3D/ModelLimits.h"
#include "Graphics/Model3D/LoaderX.h"
#include "MeshFixtures.h"
#include "Support/Capture.h"
#include "Support/FileMutexGuard.h"
#include "Support/TempDirectory.h"
#include "XFiles.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <locale>

namespace
{

using Model3D::MeshList;

// The name the loader is given. It ends each located error message, and texture names resolve
// against its folder, as "paint.png" becoming "Models/paint.png" shows.
const char* const FileName = "Models/Ship.x";

class LoaderXTest : public testing::Test
{
protected:
    // Runs once before the suite's first test. It registers the maker for textures with the data
    // store, so that the texture a material names can be registered in the store and looked up
    // with GetTexture or Find.
    static void SetUpTestSuite() { DataStore::RegisterKind(ResourceType::Texture, UnloadedTexture::Make); }

    // Imports the text as the file Models/Ship.x from a buffer of exactly its
    // bytes, so that the sanitizer catches any read past them.
    MeshList Import(const std::string& text)
    {
        // No terminating zero is added, so the loader gets nothing past the text to stop on. An
        // empty text gives a zero-length array and an empty range.
        const std::unique_ptr<char[]> bytes(new char[text.size()]);
        std::memcpy(bytes.get(), text.data(), text.size());
        MeshList meshes;
        // Read takes the range as begin and end pointers and appends the meshes it finishes. A
        // failure leaves Import unhandled; ImportError turns it into a message.
        Model3D::LoaderX(&store, FileName).Read(bytes.get(), bytes.get() + text.size(), meshes);
        return meshes;
    }

    std::string ImportError(const std::string& text)
    {
        // As the expected strings show, this is "no error" when the import completes, or else the
        // failure's message.
        return ErrorOf([&] { Import(text); });
    }

    // Declared before the store, so it is constructed before it and destroyed after it.
    FileMutexGuard fileMutex;
    // gtest builds a new fixture for each test, so each test starts with an empty store and sees
    // only the textures its own imports registered.
    DataStore store{nullptr};
};

// Copies count values starting at first, without checking the bounds. Slice(normals, 18, 3), for
// example, is the normal of the seventh vertex, with three floats to a vertex.
std::vector<float> Slice(const std::vector<float>& values, std::size_t first, std::size_t count)
{
    return std::vector<float>(values.begin() + first, values.begin() + first + count);
}

// A comma-decimal locale, as some systems have for the process.
struct CommaDecimal : std::numpunct<char>
{
    // The global locale that takes this facet owns it and deletes it, so it is made with new and
    // never freed here.
    char do_decimal_point() const override { return ','; }
};

} // namespace

// The header is "xof ", a major and minor version of two digits each, the format "txt" and the
// float size. Every case shares the message's file name, so only the cause differs.
TEST_F(LoaderXTest, TheHeaderIsCheckedFieldByField)
{
    const std::string tail = "0032\n";
    struct Case
    {
        std::string text;
        std::string error;
    };
    // "0064" without a line feed is accepted, while "003" and the empty text are too short to be a
    // header at all.
    const Case cases[] = {
        {"xof 0303txt " + tail, "no error"},
        {"xof 0302txt " + tail, "no error"},
        {"xof 0302txt 0064", "no error"},
        {"xof 0303bin " + tail, "Not a text format .x file, don't know how to load: Models/Ship.x"},
        {"xof 0301txt " + tail, "Minor version is not 02 or 03, don't know how to load: Models/Ship.x"},
        {"xof 0403txt " + tail, "Major version greater than 03, don't know how to load: Models/Ship.x"},
        {"xof 0203txt " + tail, "Major version greater than 03, don't know how to load: Models/Ship.x"},
        {"xif 0303txt " + tail, "Not .x file: Models/Ship.x"},
        {"xof 0303txt 003", "Not .x file: Models/Ship.x"},
        {"", "Not .x file: Models/Ship.x"},
    };
    // The text is printed with a failure, since several cases share a message.
    for (const Case& c : cases)
        EXPECT_EQ(c.error, ImportError(c.text)) << c.text;
}

// Frames name the meshes inside them, and the transforms met before a mesh move it. For "nested",
// B's scale applies first and A's translation after: (1, 0, 0) becomes (2, 0, 0) and then (7, 0,
// 0). B's mesh is listed first because its frame ends first. A transform after the mesh leaves it
// at 1.
TEST_F(LoaderXTest, MeshesInsideFramesAreNamedAfterThemAndMovedByTheTransformsBefore)
{
    struct Case
    {
        const char* name;
        std::string body;
        std::vector<std::string> meshes;
        float x; // where the vertex (1, 0, 0) of the first mesh ends up
    };
    const std::string move5 = XTranslation("5", "0", "0");
    // A mesh outside every frame is dropped. A frame inside a mesh adds nothing. A closing brace
    // at the top ends the import with no meshes and no error.
    const Case cases[] = {
        {"plain", "Frame Hull {\n" + XTriangle("Own") + "}\n", {"Hull"}, 1},
        {"moved", "Frame Hull {\n" + move5 + XTriangle() + "}\n", {"Hull"}, 6},
        {"moved after", "Frame Hull {\n" + XTriangle() + move5 + "}\n", {"Hull"}, 1},
        {"twice", "Frame Hull {\n" + move5 + move5 + XTriangle() + "}\n", {"Hull"}, 11},
        {"nested", "Frame A {\n" + move5 + "Frame B {\n" + XMatrix("2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1") +
                       XTriangle() + "}\n" + XTriangle() + "}\n", {"B", "A"}, 7},
        {"unnamed frame", "Frame {\n" + XTriangle("Own") + "}\n", {""}, 1},
        {"outside every frame", XTriangle("Loose"), {}, 0},
        {"a frame inside a mesh", "Frame A {\nMesh {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n 1;\n 3;0,1,2;;\n" +
                                      XFlatNormals({3}) + "Frame B {\n" + XTriangle() + "}\n}\n}\n", {"A"}, 1},
        {"after a closing brace", "}\nFrame A {\n" + XTriangle() + "}\n", {}, 0},
    };
    for (const Case& c : cases)
    {
        // If the import failed, the failure would leave the test, since Import does not catch it.
        const MeshList meshes = Import(XHeader() + c.body);
        ASSERT_EQ(c.meshes.size(), meshes.size()) << c.name;
        for (std::size_t i = 0; i < meshes.size(); ++i)
            EXPECT_EQ(c.meshes[i], meshes[i]->name) << c.name;
        if (!meshes.empty())
        {
            // Positions are three floats a vertex, so index 3 is the x of the second vertex, (1,
            // 0, 0) before any transform.
            EXPECT_EQ(c.x, meshes[0]->positions[3]) << c.name;
        }
    }
}

// The hull's quad and triangle have 4 + 3 corners, hence 7 vertices: the quad's come first, at 0
// to 3, and the triangle's at 4 to 6. The normal checked is the seventh vertex's, at floats 18 to
// 20.
TEST_F(LoaderXTest, EveryCornerGetsItsOwnVertexWithItsNormalAndTextureCoordinate)
{
    const MeshList meshes = Import(XShip());
    ASSERT_EQ(2u, meshes.size());
    const Model3D::Mesh& hull = *meshes[0];
    EXPECT_EQ("Hull", hull.name);
    ASSERT_EQ(7u, hull.vertexCount);
    EXPECT_EQ((std::vector<float>{10, 0, 0, 11, 0, 0, 11, 1, 0, 10, 1, 0, 10, 1, 0, 11, 1, 0, 10.5f, 2, 0}),
              hull.positions);
    EXPECT_EQ((std::vector<float>{0, 0, 1}), Slice(hull.normals, 6 * 3, 3));
    EXPECT_EQ((std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0.5f, 0.5f}), hull.texCoords);

    // The quad (second material) gives (c, c + 1, c + 2) and (c, c + 2, c + 3);
    // groups come in material order.
    ASSERT_EQ(2u, hull.subMeshes.size());
    EXPECT_EQ(0, hull.subMeshes[0]->id);
    EXPECT_EQ((std::vector<std::uint32_t>{4, 5, 6}), hull.subMeshes[0]->indices);
    EXPECT_EQ(1, hull.subMeshes[1]->id);
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}), hull.subMeshes[1]->indices);
    EXPECT_EQ(nullptr, hull.shadowMesh);

    // The child frame's transform follows the parent's, and its normals stay
    // of length 1 under its scale; without texture coordinates they are zero.
    const Model3D::Mesh& turret = *meshes[1];
    EXPECT_EQ("Turret", turret.name);
    EXPECT_EQ((std::vector<float>{10, 0, 1, 12, 0, 1, 10, 2, 1}), turret.positions);
    EXPECT_EQ((std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}), turret.normals);
    EXPECT_EQ(std::vector<float>(6, 0.0f), turret.texCoords);
}

// A face of n corners becomes n - 2 triangles that share its first corner: 5 corners give (0,1,2),
// (0,2,3) and (0,3,4).
TEST_F(LoaderXTest, FacesOfMoreCornersAreFans)
{
    const MeshList meshes = Import(XHeader() + "Frame F {\nMesh {\n 5;\n 0;0;0;,\n 1;0;0;,\n 2;1;0;,\n"
                                               " 1;2;0;,\n 0;1;0;;\n 1;\n 5;0,1,2,3,4;;\n" +
                                               XFlatNormals({5}) + "}\n}\n");
    ASSERT_EQ(1u, meshes.size());
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4}), meshes[0]->subMeshes[0]->indices);
}

TEST_F(LoaderXTest, MaterialsKeepTheirColoursAndTexturesAndTheFacesTheirMaterials)
{
    const MeshList meshes = Import(XShip());
    // The hull's first sub-mesh is material 0, the triangle of the ship, and the second is the
    // quad's glass. The turret, which lists no materials, gets one named "Default".
    const Material& paint = *meshes[0]->subMeshes[0]->material;
    EXPECT_EQ("Paint", paint.name);
    EXPECT_EQ((std::vector<float>{1, 0.5f, 0.25f, 1}), std::vector<float>(paint.ambient, paint.ambient + 4));
    EXPECT_EQ((std::vector<float>{1, 0.5f, 0.25f, 1}), std::vector<float>(paint.diffuse, paint.diffuse + 4));
    EXPECT_EQ((std::vector<float>{0.1f, 0.2f, 0.3f, 1}), std::vector<float>(paint.specular, paint.specular + 4));
    EXPECT_EQ((std::vector<float>{0, 0, 0.4f, 1}), std::vector<float>(paint.emission, paint.emission + 4));
    EXPECT_EQ(12.0f, paint.shininess);
    EXPECT_EQ(0.75f, paint.alpha);
    EXPECT_EQ("Models/paint.png", paint.texturePath);
    // Both lookups give the same registered texture, so a material shares its texture with the
    // store instead of holding a copy.
    EXPECT_EQ(store.GetTexture("Models/paint.png", false), paint.texture);
    const Material& glass = *meshes[0]->subMeshes[1]->material;
    EXPECT_EQ("Glass", glass.name);
    EXPECT_EQ(nullptr, glass.texture);
    EXPECT_EQ("Default", meshes[1]->subMeshes[0]->material->name);

    // Faces past the list keep material 0; an index past the materials
    // counts as 0; every listed material registers its texture, used or not.
    const std::string material = "Material M {\n 1;1;1;1;;\n 0;\n 0;0;0;;\n 0;0;0;;\n"
                                 " TextureFilename { \"unused.png\"; }\n}\n";
    // Two materials are declared and one face index is listed, 7. It is past the materials, so it
    // counts as 0, and faces 1 and 2 lie past the list and keep 0. All three faces therefore land
    // in one sub-mesh of 3 triangles.
    const MeshList list = Import(XHeader() + "Frame F {\nMesh {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n"
                                 " 3;\n 3;0,1,2;,\n 3;0,2,1;,\n 3;1,2,0;;\n" + XFlatNormals({3, 3, 3}) +
                                 " MeshMaterialList {\n 2;\n 1;\n 7;\n" + material + material + "}\n}\n}\n");
    ASSERT_EQ(1u, list[0]->subMeshes.size());
    EXPECT_EQ(3u, list[0]->subMeshes[0]->triangleCount);
    EXPECT_NE(nullptr, store.GetTexture("Models/unused.png", false));
}

TEST_F(LoaderXTest, AnEmptyTextureFileNameMeansNoTexture)
{
    const MeshList meshes = Import(XShipWithoutPaintTexture());
    const Material& paint = *meshes[0]->subMeshes[0]->material;
    EXPECT_EQ("Paint", paint.name);
    EXPECT_EQ(nullptr, paint.texture);
    EXPECT_EQ("", paint.texturePath);
    // An empty name does not resolve to the model's folder, so nothing is registered under
    // "Models/".
    EXPECT_EQ(nullptr, store.Find("Models/", true)); // the model's folder
}

// A texture is a data file like any: one outside the data folder, or named
// by an absolute path, fails the import and registers nothing.
TEST_F(LoaderXTest, ATextureOutsideTheDataFolderFailsTheImport)
{
    // Each name replaces the quoted "paint.png" in the ship, so the rest of the file is one that
    // imports without error.
    for (const std::string file : {"/etc/passwd", "C:\\\\paint.png", "../../paint.png"})
    {
        std::string text = XShip();
        const std::string named = "\"paint.png\"";
        text.replace(text.find(named), named.size(), "\"" + file + "\"");
        // A relative name is reported joined to the model's folder, and an absolute one as it
        // stands.
        const std::string path = file[0] == '.' ? "Models/" + file : file;
        EXPECT_EQ("The path '" + path + "' leads out of the data folder", ImportError(text)) << file;
    }
    // The failure registers nothing, not even under the texture's usual name.
    EXPECT_EQ(nullptr, store.Find("Models/paint.png", true));
}

TEST_F(LoaderXTest, CommentsAndUnknownBlocksArePassedOver)
{
    // The body mixes # and // comments, an unknown block with nested braces, a mesh at the top
    // level, skin blocks and an unknown block inside the mesh. It ends in a comment with no line
    // feed, so skipping a comment must stop at the end of the data.
    const std::string body = "# hash\n// slashes\nUnknown Name {\n { nested } \n}\nMesh Top {\n}\n"
                             "Frame F {\n// inside\nXSkinMeshHeader { 1; }\nMesh {\n 3;// three\n"
                             " 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n 1;\n 3;0,1,2;;\n SkinWeights { \"bone\"; }\n" +
                             XFlatNormals({3}) +
                             " Elsewhere { }\n}\n}\n// the end, without a line feed";
    const MeshList meshes = Import(XHeader() + body);
    ASSERT_EQ(1u, meshes.size());
    EXPECT_EQ("F", meshes[0]->name);
    EXPECT_EQ(3u, meshes[0]->vertexCount);
}

TEST_F(LoaderXTest, NumbersAreReadAlikeInEveryLocale)
{
    // With ',' as the global decimal point, parsing that followed the global locale would misread
    // "0.5". The forms checked include a leading '+', an exponent, a missing leading digit and a
    // signed count.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const MeshList meshes = Import(XHeader() + "Frame F {\nMesh {\n 3;\n 0.5;+1.5e1;-.25;,\n 1;0;0;,\n 0;1;0;;\n"
                                               " 1;\n +3;0,1,2;;\n" +
                                   XFlatNormals({3}) + "}\n}\n");
    // The previous locale is restored before any assertion can return from the test.
    std::locale::global(previous);
    ASSERT_EQ(1u, meshes.size());
    EXPECT_EQ((std::vector<float>{0.5f, 15, -0.25f}), Slice(meshes[0]->positions, 0, 3));
}

TEST_F(LoaderXTest, MalformedFilesFailWithAMessage)
{
    const std::string frame = "Frame F {\nMesh {\n";
    const std::string triangle = " 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n";
    const std::string face = " 1;\n 3;0,1,2;;\n";
    const std::string close = "}\n}\n";
    const std::string in = " in: Models/Ship.x";
    const std::string normals = " MeshNormals {\n 1;\n 0;0;1;;\n";
    const std::string materialList = " MeshMaterialList {\n 1;\n 1;\n 0;;\n";
    const std::string material = " Material {\n 1;1;1;1;;\n 0;\n 0;0;0;;\n 0;0;0;;\n }\n";
    std::string deep;
    // 300 frames nested in one another, closed by 300 braces, so only the depth can be refused.
    for (int i = 0; i < 300; ++i)
        deep += "Frame {\n";
    deep += std::string(300, '}');
    struct Case
    {
        const char* name;
        std::string body;
        std::string error;
    };
    // 4294967296 is 2 to the 32, one past the largest 32-bit count, and 1e39 lies beyond the float
    // range. For "position at infinity", the numbers fit, but the matrix's scale of 1e30 times the
    // position 1e30 gives 1e60, which is not finite as a float. Only some messages end with the
    // file's name, so each case gives its whole message.
    const Case cases[] = {
        {"stray brace", "{ }\n", "Parse error, stray curly brace!"},
        {"slash", "/x\n", "Parse error, block name starting with '/'" + in},
        {"empty name", ";\n", "Parse error, empty block name" + in},
        {"no opening brace", "Frame F ;\n", "Opening curly brace not found!"},
        {"no closing brace", "Frame F {\n" + XTriangle(), "Parse error, block without its closing curly brace" + in},
        {"no block to skip", "template T\n", "Parse error, block name without its block" + in},
        {"no closing brace to skip", "Header {\n 1;\n", "Parse error, block without its closing curly brace" + in},
        {"word count", frame + " three;\n" + close, "Parse error, illegal number!"},
        {"negative count", frame + " -1;\n" + close, "Parse error, illegal number!"},
        {"count beyond 32 bits", frame + " 4294967296;\n" + close, "Parse error, illegal number!"},
        {"float out of range", frame + " 1;\n 1e39;0;0;;\n 0;\n" + close, "Parse error, illegal number!"},
        {"infinity word", frame + " 1;\n inf;0;0;;\n 0;\n" + close, "Parse error, illegal number!"},
        {"count past the data", frame + " 100000;\n 0;0;0;,\n" + close, "Parse error, illegal number!"},
        {"position at infinity",
         "Frame F {\n" + XMatrix("1e30,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1") + "Mesh {\n 1;\n 1e30;0;0;;\n 0;\n" + close,
         "Parse error, vertex position that is not finite" + in},
        {"two corners", frame + triangle + " 1;\n 2;0,1;;\n" + close, "Parse error, face with fewer than 3 corners" + in},
        {"no normals", frame + triangle + face + close, "Parse error, mesh without normals" + in},
        {"index past the vertices", frame + triangle + " 1;\n 3;0,1,3;;\n" + close,
         "Parse error, vertex index beyond the vertices" + in},
        {"few texture coordinates", frame + triangle + face + " MeshTextureCoords {\n 2;\n 0;0;,\n 1;1;;\n }\n" + close,
         "Parse error, fewer texture coordinates than vertices" + in},
        {"normal index past the normals", frame + triangle + face + normals + " 1;\n 3;0,0,1;;\n }\n" + close,
         "Parse error, normal index beyond the normals" + in},
        {"fewer normal faces", frame + triangle + face + normals + " 0;\n }\n" + close,
         "Parse error, normal faces that do not match the faces" + in},
        {"normal face of other corners", frame + triangle + face + normals + " 1;\n 4;0,0,0,0;;\n }\n" + close,
         "Parse error, normal faces that do not match the faces" + in},
        {"more materials than declared", frame + triangle + face + materialList + material + material + " }\n" + close,
         "Parse error, material beyond the declared count" + in},
        {"face materials past the faces", frame + triangle + face + " MeshMaterialList {\n 1;\n 2;\n 0,\n 0;;\n }\n" + close,
         "Parse error, face-material list longer than the faces" + in},
        {"material by reference", frame + triangle + face + " MeshMaterialList {\n 1;\n 1;\n 0;;\n { Paint }\n }\n" + close,
         "Parse error, stray curly brace!"},
        {"texture name without quotes",
         frame + triangle + face + materialList +
             " Material {\n 1;1;1;1;;\n 0;\n 0;0;0;;\n 0;0;0;;\n TextureFilename { \"a.png; }\n }\n }\n" + close,
         "Parse error, texture file name without its quotes" + in},
        {"frames too deep", deep, "Parse error, frames nested too deeply" + in},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.error, ImportError(XHeader() + c.body)) << c.name;
}

// Each count is refused as soon as it is read, before anything is built for
// it; the corners and sub-meshes count over all the meshes of the file.
TEST_F(LoaderXTest, ModelsPastTheLimitsOfAnImportAreRefused)
{
    // Each count is refused as soon as it is read, before its data is read.
    const std::size_t maxCorners = Model3D::ModelLimits::MaxCorners;
    const std::string limit = std::to_string(maxCorners);
    const std::string over = std::to_string(maxCorners + 1);
    const std::string frame = "Frame F {\n";
    const std::string triangle = " 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n";
    const std::string oneNormal = " MeshNormals {\n 1;\n 0;0;1;;\n";
    // A mesh of one face of the corners given, all at vertex 0.
    const auto fan = [&](std::size_t corners)
    {
        std::string indices;
        for (std::size_t i = 0; i < corners; ++i)
            indices += i + 1 < corners ? "0," : "0;;\n";
        const std::string face = " 1;\n " + std::to_string(corners) + ";" + indices;
        return "Mesh {\n" + triangle + face + oneNormal + face + " }\n}\n";
    };
    // A mesh of one triangle whose material list names the materials given.
    const auto painted = [&](std::size_t materials)
    {
        std::string list;
        for (std::size_t i = 0; i < materials; ++i)
            list += " Material {\n 1;1;1;1;;\n 0;\n 0;0;0;;\n 0;0;0;;\n }\n";
        return "Mesh {\n" + triangle + " 1;\n 3;0,1,2;;\n" + oneNormal + " 1;\n 3;0,0,0;;\n }\n" +
               " MeshMaterialList {\n " + std::to_string(materials) + ";\n 1;\n 0;;\n" + list + " }\n}\n";
    };
    // As many corners and sub-meshes as may be, one mesh listing as many
    // materials as may be.
    const std::size_t maxSubMeshes = Model3D::ModelLimits::MaxSubMeshes;
    // Each mesh adds 3 corners and one sub-mesh.
    const auto triangles = [&](std::size_t meshes)
    {
        std::string text;
        for (std::size_t i = 0; i < meshes; ++i)
            text += painted(1);
        return text;
    };
    // With S sub-meshes at most, the fan has MaxCorners − 3(S − 1) corners. Adding 3 for the
    // painted mesh and 3(S − 2) for the triangles gives exactly MaxCorners corners, and 1 + 1 + (S
    // − 2) = S sub-meshes.
    const std::string atTheLimits =
        fan(maxCorners - 3 * (maxSubMeshes - 1)) + painted(maxSubMeshes) + triangles(maxSubMeshes - 2);
    const std::string tail = "}\n";
    const std::string refused = ", the most a model may have";
    struct Case
    {
        const char* name;
        std::string body;
        std::string error;
    };
    // Faces are bounded by MaxCorners / 3, since a face has at least three corners. A fan of
    // MaxCorners − 2 plus a triangle is one corner past the limit, spread over two meshes.
    const Case cases[] = {
        {"vertices", frame + "Mesh {\n " + over + ";\n" + tail + tail,
         "The model has more than " + limit + " vertices" + refused},
        {"faces", frame + "Mesh {\n" + triangle + " " + std::to_string(maxCorners / 3 + 1) + ";\n" + tail + tail,
         "The model has more than " + std::to_string(maxCorners / 3) + " faces" + refused},
        {"corners of a face", frame + "Mesh {\n" + triangle + " 1;\n " + over + ";0,1,2" + tail + tail,
         "The model has more than " + limit + " face corners" + refused},
        {"normals", frame + "Mesh {\n" + triangle + " 1;\n 3;0,1,2;;\n MeshNormals {\n " + over + ";\n" + tail + tail + tail,
         "The model has more than " + limit + " normals" + refused},
        {"texture coordinates",
         frame + "Mesh {\n" + triangle + " 1;\n 3;0,1,2;;\n MeshTextureCoords {\n " + over + ";\n" + tail + tail + tail,
         "The model has more than " + limit + " texture coordinates" + refused},
        {"materials", frame + painted(maxSubMeshes + 1) + tail,
         "The model has more than " + std::to_string(maxSubMeshes) + " materials in a mesh" + refused},
        {"corners of all meshes", frame + fan(maxCorners - 2) + painted(1) + tail,
         "The model has more than " + limit + " face corners" + refused},
        {"sub-meshes of all meshes", frame + triangles(maxSubMeshes + 1) + tail,
         "The model has more than " + std::to_string(maxSubMeshes) + " sub-meshes" + refused},
        {"at every limit", frame + atTheLimits + tail, "no error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.error, ImportError(XHeader() + c.body)) << c.name;
}

// Every prefix of the ship is imported, so that any read past the cut shows up. A cut short of the
// byte before "AnimationSet" must fail or give no meshes; longer cuts are only run.
TEST_F(LoaderXTest, EveryCutOfAFileStaysWithinItsData)
{
    const std::string file = XShip();
    const std::size_t frameEnd = file.find("AnimationSet");
    for (std::size_t size = 0; size < file.size(); ++size)
    {
        MeshList meshes;
        const std::string error = ErrorOf([&] { meshes = Import(file.substr(0, size)); });
        if (size < frameEnd - 1)
        {
            EXPECT_TRUE(error != "no error" || meshes.empty()) << size;
        }
    }
}

TEST_F(LoaderXTest, EverySeedOfTheFuzzTargetImports)
{
    // Building the directory_iterator throws if the seed folder is missing, so a misplaced folder
    // fails the test rather than passing it empty.
    const std::filesystem::path seeds = std::filesystem::path(ZEV_SOURCE_DIR) / "Tests/Fuzz/XFile/corpus";
    int count = 0;
    for (const auto& seed : std::filesystem::directory_iterator(seeds))
    {
        MeshList meshes;
        EXPECT_EQ("no error", ErrorOf([&] { meshes = Import(ReadTextFile(seed.path().string())); })) << seed.path();
        EXPECT_FALSE(meshes.empty()) << seed.path();
        ++count;
    }
    // Without this, an empty folder would pass, having checked no seed.
    EXPECT_GT(count, 0);
}

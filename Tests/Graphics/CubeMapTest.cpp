/*
 * Loads cube map definitions, XML files giving six faces either as one horizontal strip or as one
 * image per axis tag, plus an optional light block. The fixture writes solid or patterned BMPs
 * into Sky/ in a temporary folder, one colour per face, and the definition Sky/Sky.xml around
 * them. InspectedCubeMap exposes the decoded surfaces, so tests check each face's size and corner
 * colours; failures are compared through the message ErrorOf catches. Strips keep their pixels,
 * while axis images are rescaled, 3 pixels a side becoming 4.
 */
#include "Graphics/CubeMap.h"

#include "Support/Capture.h"
#include "Support/Images.h"
#include "Support/TempDirectory.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{

// One colour per face, in the order of the faces.
const Uint32 FaceColors[CubeMap::FaceCount] = {0xFF0000, 0x00FF00, 0x0000FF,
                                               0xFFFF00, 0x00FFFF, 0xFF00FF};

// Shows the decoded faces.
class InspectedCubeMap : public CubeMap
{
public:
    using CubeMap::CubeMap;

    // Throws for an index out of range rather than returning null.
    const SDL_Surface* Face(int i) const { return surfaces.at(i).get(); }
};

class CubeMapTest : public testing::Test
{
protected:
    static void Define(const std::string& children)
    {
        WriteTextFile("Sky/Sky.xml", "<CubeMap>" + children + "</CubeMap>");
    }

    // The faces as files Sky/<face>.bmp, each side long, and the definition
    // naming them under the tags.
    static std::string AxisImages(int side, const char* const (&tags)[CubeMap::FaceCount])
    {
        // File names follow FaceNames in face order while the tags come from the caller, so only a
        // tag's case or spelling can differ from the face it names.
        std::string children = "<axisimages>";
        for (int i = 0; i < CubeMap::FaceCount; ++i)
        {
            const std::string file = std::string(CubeMap::FaceNames[i]) + ".bmp";
            WriteSolidBmp("Sky/" + file, side, side, FaceColors[i]);
            children += "<" + std::string(tags[i]) + " file='" + file + "'/>";
        }
        // The closing tag '</axisimages>' is 13 characters, which tests cut off with size() - 13
        // to add children before it.
        return children + "</axisimages>";
    }

    // Checks the top-left and bottom-right pixels; BMP colours come back with a full alpha of
    // 0xFF.
    static void ExpectFaceColors(const InspectedCubeMap& sky, int side)
    {
        for (int i = 0; i < CubeMap::FaceCount; ++i)
        {
            const SDL_Surface* const face = sky.Face(i);
            ASSERT_NE(nullptr, face) << i;
            EXPECT_EQ(side, face->w) << i;
            EXPECT_EQ(side, face->h) << i;
            EXPECT_EQ(0xFF000000 | FaceColors[i], ReadPixel(face, 0, 0)) << i;
            EXPECT_EQ(0xFF000000 | FaceColors[i], ReadPixel(face, side - 1, side - 1)) << i;
        }
    }

    TempDirectory directory;
};

} // namespace

TEST_F(CubeMapTest, AStripIsCutIntoSixFacesLeftToRight)
{
    // Faces of 3 pixels: a strip is not rescaled.
    WriteBmp("Sky/Strip.bmp", 18, 3, [](int x, int) { return FaceColors[x / 3]; });
    // Each face of the 18 by 3 strip takes the colour of x / 3, so x 0 to 2 are face 0 and 15 to
    // 17 face 5.
    Define("<Image file='Strip.bmp'/>");
    InspectedCubeMap sky("Sky/Sky.xml");
    EXPECT_EQ("", OutputOf([&] { sky.Load(); }));
    ExpectFaceColors(sky, 3);
    EXPECT_EQ(3, sky.width);
    // With no light block the light stays null.
    EXPECT_EQ(nullptr, sky.light);
}

TEST_F(CubeMapTest, StripFacesKeepTheirAlpha)
{
    // The lowercase 'image' tag is taken like 'Image' above; the strip is six 2x2 images side by
    // side.
    Define("<image file='Strip.png'/>");
    Convert("-size 2x2 'xc:rgba(255,0,0,0.5)' 'xc:rgba(0,255,0,0.25)' xc:blue xc:blue xc:blue "
            "xc:blue +append Sky/Strip.png");
    InspectedCubeMap sky("Sky/Sky.xml");
    sky.Load();
    // An alpha of 0.5 reads as 0x80 and 0.25 as 0x40, so faces keep their own alpha and are
    // uploaded as RGBA.
    EXPECT_EQ(0x80FF0000, ReadPixel(sky.Face(0), 1, 1));
    EXPECT_EQ(0x4000FF00, ReadPixel(sky.Face(1), 0, 0));
    EXPECT_EQ(0xFF0000FF, ReadPixel(sky.Face(5), 1, 0));
    EXPECT_EQ(GLenum(GL_RGBA), Texture::GetPixelFormat(sky.Face(0)));
}

// Each face keeps within the side a texture may have, and the strip within
// the pixels a texture may have in all: six faces of 2048 pixels pass, faces
// of 2400 pixels make too many.
TEST_F(CubeMapTest, AStripIsBoundedByItsFacesAndInAll)
{
    const PixelColor faces = [](int x, int) { return FaceColors[x / 2048]; };
    // Six faces of 2048 make a strip 12288 wide, which loads; six of 2400 make 14400, which is
    // refused.
    WriteBmp("Sky/Strip.bmp", 6 * 2048, 2048, faces);
    Define("<image file='Strip.bmp'/>");
    InspectedCubeMap sky("Sky/Sky.xml");
    EXPECT_EQ("no error", ErrorOf([&] { sky.Load(); }));
    ExpectFaceColors(sky, 2048);

    WriteSolidBmp("Sky/Strip.bmp", 6 * 2400, 2400, 0);
    InspectedCubeMap large("Sky/Sky.xml");
    const std::string error = ErrorOf([&] { large.Load(); });
    EXPECT_NE(std::string::npos,
              error.find("The cube map strip 'Sky/Strip.bmp' is too large: 14400x2400 pixels; its "
                         "faces may have 8192 pixels a side, and it 8192x4096 in all and 16383 in "
                         "a row"))
        << error;
}

TEST_F(CubeMapTest, AStripNarrowerThanSixFacesFails)
{
    // 17 is one short of six times the height of 3.
    WriteSolidBmp("Sky/Strip.bmp", 17, 3, 0);
    Define("<image file='Strip.bmp'/>");
    InspectedCubeMap sky("Sky/Sky.xml");
    const std::string error = ErrorOf([&] { sky.Load(); });
    EXPECT_NE(std::string::npos,
              error.find("Cube map strip 'Sky/Strip.bmp' is narrower than six times its height"))
        << error;
}

TEST_F(CubeMapTest, AxisImagesAreTakenByTheirTagInAnyCase)
{
    // Tags in any case map to the faces in FaceNames order.
    const char* const tags[] = {"PosX", "NEGX", "posz", "negZ", "posY", "negy"};
    // 3 pixels become 4: axis images are rescaled.
    Define(AxisImages(3, tags));
    InspectedCubeMap sky("Sky/Sky.xml");
    sky.Load();
    ExpectFaceColors(sky, 4);
}

TEST_F(CubeMapTest, AFaceNamedTwiceTakesTheLaterImageAndOtherChildrenAreSkipped)
{
    const char* const tags[] = {"posx", "negx", "posz", "negz", "posy", "negy"};
    WriteSolidBmp("Sky/Other.bmp", 4, 4, 0x123456);
    const std::string faces = AxisImages(4, tags);
    // Removing the closing tag lets a second posx and an unknown stars tag be added; the later
    // posx wins and stars is skipped with nothing printed.
    Define(faces.substr(0, faces.size() - 13) +
           "<posx file='Other.bmp'/><stars file='Other.bmp'/></axisimages>");
    InspectedCubeMap sky("Sky/Sky.xml");
    EXPECT_EQ("", OutputOf([&] { sky.Load(); }));
    EXPECT_EQ(0xFF123456, ReadPixel(sky.Face(0), 0, 0));
    EXPECT_EQ(0xFF000000 | FaceColors[1], ReadPixel(sky.Face(1), 0, 0));
}

TEST_F(CubeMapTest, FacesThatDoNotMakeACubeFail)
{
    const char* const tags[] = {"posx", "negx", "posz", "negz", "posy", "negy"};
    struct Case
    {
        const char* replaced; // the face's image is replaced
        int width, height;    // by one of this size
        const char* error;
    };
    // A width of 0 leaves the face missing; otherwise the face takes Odd.bmp of the given size,
    // 4x8 not square and 8x8 larger than posx at 4.
    const Case cases[] = {
        {"negy", 0, 0, "Cube map 'Sky/Sky.xml' has no face 'negy'"},
        {"posz", 4, 8, "Face 'posz' of cube map 'Sky/Sky.xml' is not square"},
        {"negx", 8, 8, "Face 'negx' of cube map 'Sky/Sky.xml' is not the size of face 'posx'"},
    };
    for (const Case& c : cases)
    {
        std::string children = AxisImages(4, tags);
        const std::string face = std::string("<") + c.replaced + " file='" + c.replaced + ".bmp'/>";
        // The face's own tag is cut, then any replacement goes in before the closing tag.
        children.erase(children.find(face), face.size());
        if (c.width)
        {
            WriteSolidBmp("Sky/Odd.bmp", c.width, c.height, 0);
            children.insert(children.size() - 13,
                            std::string("<") + c.replaced + " file='Odd.bmp'/>");
        }
        Define(children);
        InspectedCubeMap sky("Sky/Sky.xml");
        EXPECT_EQ(c.error, ErrorOf([&] { sky.Load(); })) << c.replaced;
    }
}

TEST_F(CubeMapTest, AnAxisImageWithoutFileFails)
{
    Define("<axisimages><posx/></axisimages>");
    InspectedCubeMap sky("Sky/Sky.xml");
    const std::string error = ErrorOf([&] { sky.Load(); });
    EXPECT_NE(std::string::npos, error.find("Missing attribute 'file'")) << error;
}

// The faces lie in the data folder: one above it is not read.
TEST_F(CubeMapTest, AFaceOutsideTheDataFolderFailsWithItsDefinition)
{
    // The strip lies at the folder's root, one above Sky.
    WriteBmp("Strip.bmp", 18, 3, [](int x, int) { return FaceColors[x / 3]; });
    // An absolute name is refused, not joined to the folder.
    const struct
    {
        const char* children;
        const char* path;
    } cases[] = {{"<image file='../Strip.bmp'/>", "Sky/../Strip.bmp"},
                 {"<axisimages><posx file='../Strip.bmp'/></axisimages>", "Sky/../Strip.bmp"},
                 {"<axisimages><posx file='/dev/zero'/></axisimages>", "/dev/zero"},
                 {"<image file='\\Strip.bmp'/>", "\\Strip.bmp"}};
    for (const auto& c : cases)
    {
        Define(c.children);
        InspectedCubeMap sky("Sky/Sky.xml");
        EXPECT_EQ(std::string("Error while reading file: 'Sky/Sky.xml'\nThe path '") + c.path +
                      "' leads out of the data folder in:\nSky/Sky.xml, line 1",
                  ErrorOf([&] { sky.Load(); }))
            << c.children;
    }
}

TEST_F(CubeMapTest, TheLightBlockFillsLightSettings)
{
    WriteBmp("Sky/Strip.bmp", 6, 1, [](int x, int) { return FaceColors[x]; });
    // Tags are taken in any case; the glow element is given but nothing here checks it.
    Define("<image file='Strip.bmp'/>"
           "<Light><Direction x='1' y='2' z='3'/><ambient r='0.1' g='0.2' b='0.3'/>"
           "<DIFFUSE r='0.4' g='0.5' b='0.6'/><specular r='0.7' g='0.8' b='0.9'/>"
           "<glow r='1' g='1' b='1'/></Light>");
    InspectedCubeMap sky("Sky/Sky.xml");
    EXPECT_EQ("", OutputOf([&] { sky.Load(); }));
    ASSERT_NE(nullptr, sky.light);
    const LightSettings& light = *sky.light;
    EXPECT_EQ(0, light.lightId);
    EXPECT_FALSE(light.enabled);
    // The direction fills the first three components of the position, and the fourth is 1.
    EXPECT_FLOAT_EQ(1, light.position[0]);
    EXPECT_FLOAT_EQ(2, light.position[1]);
    EXPECT_FLOAT_EQ(3, light.position[2]);
    EXPECT_FLOAT_EQ(1, light.position[3]);
    // Colours read with an alpha of 1, which the block does not give.
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f, 1), light.ambient);
    EXPECT_EQ(Color(0.4f, 0.5f, 0.6f, 1), light.diffuse);
    EXPECT_EQ(Color(0.7f, 0.8f, 0.9f, 1), light.specular);
}

TEST_F(CubeMapTest, AColourWithoutBlueFails)
{
    TiXmlDocument document("Light.xml");
    document.Parse("<ambient r='1' g='1'/>");
    // ReadColor reads a single element, and its error names the document and line.
    const std::string error = ErrorOf([&] { CubeMap::ReadColor(document.RootElement()); });
    EXPECT_NE(std::string::npos, error.find("Missing attribute 'b' in:\nLight.xml, line 1"))
        << error;
}

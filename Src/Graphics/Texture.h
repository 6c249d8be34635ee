#pragma once

#include "Engine/BudgetCharge.h"
#include "Engine/Resource.h"
#include "Graphics/Surface.h"

#include <GL/gl.h>
#include <initializer_list>
#include <string>
#include <vector>

struct PictureHeader;

// A 2D OpenGL texture made from one image file. Load decodes the image on the
// loader thread (rescaled so that each side is a power of two); Finish
// uploads it on the main thread. Users bind textureId once IsReady holds.
class Texture : public Resource
{
public:
    explicit Texture(const std::string& path);
    ~Texture() override;

    void Load() override;
    void Finish() override;
    bool ParseElement(const TiXmlElement* element, const std::string& lowerTag) override;

    // The internal format of the upload; 0 takes the bytes per pixel.
    void SetFormat(int internalFormat) { format = internalFormat; }

    // The largest picture decoded, after the rescale to powers of two when
    // there is one: SDL 1.2 makes no surface 16384 pixels wide, and the
    // decode, the game's copies of it (conversion, rescale, upload, CMYK to
    // RGB) and a progressive JPEG's coefficients stay well under a gigabyte
    // at four bytes a pixel (128 MB each).
    static constexpr int MaxSide = 8192;
    static constexpr long long MaxPixels = 8192ll * 4096;
    // A cube map's strip is bounded by its faces' side and, in all, by the
    // pixels above; and by the widest surface SDL 1.2 makes at four bytes a
    // pixel, whose rows have a 16-bit length.
    static constexpr int MaxStripWidth = 16383;
    // The most that a decoder may take besides the surface: a TIFF's strip or
    // tile.
    static constexpr long long MaxDecoderBytes = 128ll << 20;

    // Decodes an image file through the data files (DecodePicture). Palette
    // images and pixels that no OpenGL format describes are converted to
    // 32-bit RGBA. With powerOfTwo, a side that is no power of two is
    // resampled up to the next one, with a "Rescaling" line; rescaled, when
    // given, tells whether that happened. Without it the picture is a cube
    // map's strip of square faces, bounded as such.
    static SurfacePtr LoadSurface(const std::string& name, bool powerOfTwo,
                                  bool* rescaled = nullptr);
    // Decodes the picture from where the stream stands with the decoder its
    // format has, named as the file name says. Its header is checked first
    // (CheckPicture), and its size (CheckSize, and at most maxPixels as it is
    // decoded) before its pixels are made; the surface has that size, and a
    // CMYK JPEG's ink is turned into RGB. A decoder that fails is reported
    // with its format and why, where the decoder tells.
    static SurfacePtr DecodePicture(SDL_RWops* stream, const std::string& name, bool powerOfTwo,
                                    long long maxPixels = MaxPixels);
    // Throws Error, naming the file, for a picture that LoadSurface does not
    // decode: one that no decoder takes, of a format refused, whose size
    // cannot be read or fails CheckSize, or whose decoder would take too much
    // besides. The size of a format whose decoder checks the sizes itself
    // (GIF, ICO, BMP, ...) is checked while it decodes.
    static void CheckPicture(const PictureHeader& header, bool powerOfTwo, const std::string& name);
    // Throws Error, naming the file, for a picture of no pixels or past the
    // bounds above: a texture's after the rescale, or a strip's. A part of
    // the picture of that size is named as such ("first frame").
    static void CheckSize(int width, int height, bool powerOfTwo, const std::string& name,
                          const char* part = nullptr);
    // Resamples the source into the destination's size; both have the same
    // pixel format.
    static void ScaleSurface(SDL_Surface* source, SDL_Surface* destination);
    // The pixel format that describes the surface's bytes as they lie in
    // memory (GL_RGB, GL_BGR, GL_RGBA, GL_BGRA), or 0 when none does.
    static GLenum GetPixelFormat(const SDL_Surface* surface);
    // Level 0 of the bound texture of the target; an internal format of 0
    // takes the bytes per pixel. Returns CheckGLError's answer.
    static int UploadSurface(const SDL_Surface* surface, GLenum target, int internalFormat);

    // Apply the texture matrix (scale, then rotation) around drawing with
    // this texture. Push returns false and changes nothing when the matrix is
    // the identity; otherwise the texture matrix mode stays current until
    // Pop, which returns to the modelview mode.
    bool PushTextureMatrix() const;
    void PopTextureMatrix() const;

    GLuint textureId = 0;
    // The uploaded size, after any rescale; 0 until Load.
    int width = 0;
    int height = 0;
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    // Degrees about the z axis.
    float rotation = 0.0f;
    int format = 0;
    // Whether Load had to rescale the image.
    bool rescaled = false;

protected:
    bool HasTextureMatrix() const;
    struct Parameter
    {
        GLenum name;
        GLint value;
    };

    // Unless the texture is ready or has nothing decoded: generates and binds
    // textureId on the target with the parameters, uploads each surface to
    // its own target (one per surface) in the format (0: the surface's), and
    // frees the surfaces.
    void UploadSurfaces(GLenum target, std::initializer_list<Parameter> parameters,
                        const GLenum* surfaceTargets, int internalFormat);

    // Charges the budget of resources with what the decoded surfaces hold,
    // and their upload will, once they are decoded, the file's name given
    // for a refusal; a refusal frees them.
    void ChargeSurfaces(const std::string& name);

    // Decoded by Load and freed by Finish (or with the texture).
    std::vector<SurfacePtr> surfaces;
    // The surfaces and their uploaded copy, then the copy alone.
    BudgetCharge charge;
};

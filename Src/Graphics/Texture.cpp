/*
 * Turns picture files into OpenGL textures. LoadSurface opens the file, and DecodePicture reads
 * its header through PictureHeader. Before anything is decoded, it refuses unknown or refused
 * formats, oversized files and pixel sizes past the bounds. It then decodes with the format's
 * decoder, checks the result against the size it checked, and turns CMYK JPEGs into RGB. A surface
 * with no OpenGL pixel format is converted to RGBA, and one whose sides are not powers of two is
 * rescaled when asked. Load keeps the surface and charges its memory; Finish uploads it through
 * UploadSurfaces, which frees the surfaces and charges only what OpenGL keeps.
 */
#include "Graphics/Texture.h"

#include "Engine/DataFile.h"
#include "Engine/DataStore.h"
#include "Engine/Error.h"
#include "Engine/MathUtil.h"
#include "Engine/ResourceType.h"
#include "Engine/StringUtil.h"
#include "Engine/Xml.h"
#include "Graphics/CheckGLError.h"
#include "Graphics/PictureHeader.h"

#include <SDL_endian.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

// RgbaFormat, HasInkBytes and GetPixelFormat compare masks as integers, which name bytes in memory
// only on a little-endian machine.
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "the channel masks below name bytes in memory");

namespace
{

// Red, green, blue and alpha bytes, in this order in memory.
SDL_PixelFormat RgbaFormat()
{
    SDL_PixelFormat format = {};
    format.BitsPerPixel = 32;
    format.BytesPerPixel = 4;
    format.Rmask = 0x000000FF;
    format.Gmask = 0x0000FF00;
    format.Bmask = 0x00FF0000;
    format.Amask = 0xFF000000;
    format.alpha = SDL_ALPHA_OPAQUE;
    return format;
}

// A colour key becomes transparency, as SDL_DisplayFormatAlpha does it, but
// without depending on the video mode.
SurfacePtr ConvertToRgba(SurfacePtr surface, const std::string& name)
{
    SDL_PixelFormat format = RgbaFormat();
    // Asking for SDL_SRCALPHA with alpha in the top byte lets GetPixelFormat name the result
    // GL_RGBA.
    SurfacePtr converted(SDL_ConvertSurface(surface.get(), &format, SDL_SWSURFACE | SDL_SRCALPHA));
    if (!converted)
    {
        if (surface->format->palette)
            throw Error("Can't convert palette image '", name, "', out of memory!");
        throw Error("Can't convert image '", name, "', out of memory!");
    }
    return converted;
}

SurfacePtr RescaleToPowerOfTwo(SurfacePtr surface, const std::string& name)
{
    // A 100x60 surface becomes 128x64.
    const int width = static_cast<int>(NextPowerOfTwo(surface->w));
    const int height = static_cast<int>(NextPowerOfTwo(surface->h));
    std::printf("Rescaling \"%s\" %dx%d -> %dx%d\n", name.c_str(), surface->w, surface->h, width,
                height);
    const SDL_PixelFormat& format = *surface->format;
    // The new surface keeps the source's masks. ScaleSurface mixes byte by byte and steps both
    // surfaces by the destination's bytes per pixel, so the two layouts must match.
    SurfacePtr scaled(SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, format.BitsPerPixel,
                                           format.Rmask, format.Gmask, format.Bmask, format.Amask));
    if (!scaled)
        throw Error("Can't convert image '", name, "', out of memory!");
    Texture::ScaleSurface(surface.get(), scaled.get());
    return scaled;
}

bool HasPowerOfTwoSize(const SDL_Surface& surface)
{
    return static_cast<int>(NextPowerOfTwo(surface.w)) == surface.w &&
           static_cast<int>(NextPowerOfTwo(surface.h)) == surface.h;
}

// The two source pixels that one destination pixel mixes along one axis: the
// start of its footprint and the start of the next pixel's.
struct Footprint
{
    // These are source indices; the two weights add up to 1.
    int first;
    int second;
    float firstWeight;
    float secondWeight;
};

float Quotient(int numerator, int denominator)
{
    return static_cast<float>(static_cast<double>(numerator) / denominator);
}

Footprint GetFootprint(int i, int sourceSize, int destinationSize)
{
    // Worked example for pixel 1 of 4 from a source of 3: start = 0.75 and next = 1.5, giving
    // pixels 0 and 1 with weights 0.25 and 0.75. For pixel 3, next = 3 is clamped to the last
    // index 2, so both samples are pixel 2. The clamp keeps the second index inside the source.
    const float start = Quotient(i * sourceSize, destinationSize);
    float next = Quotient((i + 1) * sourceSize, destinationSize);
    const float last = static_cast<float>(sourceSize - 1);
    if (next >= last)
        next = last;
    // The weight of the first pixel falls as start moves further into it.
    const float firstWeight = 1.0f - (start - std::trunc(start));
    return {static_cast<int>(start), static_cast<int>(next), firstWeight, 1.0f - firstWeight};
}

// The row and column must lie inside the surface.
const Uint8* PixelAt(const SDL_Surface* surface, int row, int column)
{
    return static_cast<const Uint8*>(surface->pixels) + row * surface->pitch +
           column * surface->format->BytesPerPixel;
}

// Cyan, magenta, yellow and black bytes, in this order in memory, as
// SDL_image decodes a JPEG of four components.
bool HasInkBytes(const SDL_PixelFormat& format)
{
    // SDL_image gives the four ink bytes with these masks. Only a surface laid out this way is
    // read as CMYK.
    return format.BytesPerPixel == 4 && format.Bmask == 0x000000FF && format.Gmask == 0x0000FF00 &&
           format.Rmask == 0x00FF0000 && format.Amask == 0xFF000000;
}

// Whether the JPEG stores its ink inverted, as Adobe's tools do, which their
// marker tells. Throws Error for a transform of theirs that holds no ink.
bool IsInkInverted(const JpegHeader& header, const std::string& name)
{
    // Without the marker, the ink is taken as stored plainly.
    if (!header.adobe)
        return false;
    // Only the two transforms named here are accepted, and both count as inverted ink.
    if (header.adobeTransform != JpegHeader::InkTransform &&
        header.adobeTransform != JpegHeader::YcckTransform)
        throw Error("Can't convert CMYK image '", name, "': unknown Adobe colour transform ",
                    ToString(header.adobeTransform));
    return true;
}

// The light that the inks leave of one channel; inverted ink is the light
// already.
Uint8 InkToLight(int ink, int black, bool inverted)
{
    // Plain ink is turned into light first. Worked example: cyan 0 with black 0 gives 255 and 255,
    // and (65025 + 127) / 255 = 255. Black 255 gives 0 whatever the cyan. The +127 rounds to the
    // nearest value.
    if (!inverted)
    {
        ink = 255 - ink;
        black = 255 - black;
    }
    return static_cast<Uint8>((ink * black + 127) / 255);
}

// An RGB surface of the CMYK pixels of a JPEG of four components.
SurfacePtr ConvertInkToRgb(SurfacePtr surface, const JpegHeader& header, const std::string& name)
{
    const bool inverted = IsInkInverted(header, name);
    if (!HasInkBytes(*surface->format))
        throw Error("Can't convert CMYK image '", name, "', its pixels are not CMYK!");
    // Three bytes with these masks and no SDL_SRCALPHA is a layout that GetPixelFormat names
    // GL_RGB.
    SurfacePtr rgb(SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, surface->h, 24, 0x0000FF,
                                        0x00FF00, 0xFF0000, 0));
    if (!rgb)
        throw Error("Can't convert image '", name, "', out of memory!");
    for (int y = 0; y < surface->h; ++y)
    {
        const Uint8* ink = PixelAt(surface.get(), y, 0);
        Uint8* light = static_cast<Uint8*>(rgb->pixels) + y * rgb->pitch;
        for (int x = 0; x < surface->w; ++x, ink += 4)
        {
            // Ink bytes 0 to 2 (cyan, magenta, yellow) become the red, green and blue bytes; byte
            // 3 is black.
            for (int k = 0; k < 3; ++k)
                *light++ = InkToLight(ink[k], ink[3], inverted);
        }
    }
    return rgb;
}

struct StreamCloser
{
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};

std::string SizeText(int width, int height)
{
    return ToString(width) + "x" + ToString(height);
}

// A picture's size as a texture would have it; sides with no power of two in
// an int stay as they are.
PictureHeader::Size TextureSize(const PictureHeader::Size& picture)
{
    // Past 1 << 30, the next power of two would not fit in an int.
    constexpr int LargestPowerOfTwo = 1 << 30;
    if (picture.width > LargestPowerOfTwo || picture.height > LargestPowerOfTwo)
        return picture;
    return {static_cast<int>(NextPowerOfTwo(picture.width)),
            static_cast<int>(NextPowerOfTwo(picture.height))};
}

long long Pixels(const PictureHeader::Size& size)
{
    // The product is computed in long long, so large sides cannot overflow int.
    return static_cast<long long>(size.width) * size.height;
}

bool WithinBounds(const PictureHeader::Size& size)
{
    return size.width <= Texture::MaxSide && size.height <= Texture::MaxSide &&
           Pixels(size) <= Texture::MaxPixels;
}

// A strip's faces are its height square.
bool StripWithinBounds(const PictureHeader::Size& size)
{
    // A strip is checked as given, never rounded to powers of two.
    return size.height <= Texture::MaxSide && size.width <= Texture::MaxStripWidth &&
           Pixels(size) <= Texture::MaxPixels;
}

std::string MegaBytes(std::int64_t bytes)
{
    // The size is rounded down to whole megabytes: 64 MB and 5 bytes shows "64 MB".
    return std::to_string(bytes >> 20) + " MB";
}

// A size past a bound of whole megabytes: in megabytes where they show it
// past the bound, else in bytes.
std::string SizePast(std::int64_t bytes, std::int64_t bound)
{
    // With a 16 MB bound, a file 100 bytes over shows "16777316 bytes", because "16 MB" would not
    // show it past the bound. A 20 MB file shows "20 MB".
    if (bytes >> 20 > bound >> 20)
        return MegaBytes(bytes);
    return std::to_string(bytes) + " bytes";
}

// "The image 'a.gif'", or "The first frame of the image 'a.gif'" for a part
// of it.
std::string Subject(const char* kind, const std::string& name, const char* part)
{
    const std::string whole = std::string(kind) + " '" + name + "'";
    return part ? "The " + std::string(part) + " of the " + whole : "The " + whole;
}

} // namespace

void Texture::CheckSize(int width, int height, bool powerOfTwo, const std::string& name,
                        const char* part)
{
    const PictureHeader::Size picture = {width, height};
    // Empty or negative sides are refused before any bound, on both paths.
    if (width <= 0 || height <= 0)
        throw Error(Subject("image", name, part), " has no pixels: ", SizeText(width, height));
    std::string size = SizeText(width, height) + " pixels";
    if (!powerOfTwo)
    {
        if (StripWithinBounds(picture))
            return;
        throw Error(Subject("cube map strip", name, part), " is too large: ", size,
                    "; its faces may have " + ToString(MaxSide) + " pixels a side, and it " +
                        SizeText(MaxSide, MaxSide / 2) + " in all and " + ToString(MaxStripWidth) +
                        " in a row");
    }
    // Bounds apply to the rounded-up size: a side of 1025 counts as 2048.
    const PictureHeader::Size texture = TextureSize(picture);
    if (WithinBounds(texture))
        return;
    // The rounded size is added to the message only when rounding changed a side.
    if (texture.width != width || texture.height != height)
        size += ", " + SizeText(texture.width, texture.height) + " with sides of powers of two";
    throw Error(Subject("image", name, part), " is too large: ", size,
                "; a texture may have " + ToString(MaxSide) + " pixels a side and " +
                    SizeText(MaxSide, MaxSide / 2) + " in all");
}

void Texture::CheckPicture(const PictureHeader& header, bool powerOfTwo, const std::string& name)
{
    // The checks run in this order: unknown format, refused format, file size, then the header's
    // size. A checked decoder skips the size checks here because it checks each size while
    // decoding.
    if (!header.format)
        throw Error("Unknown texture format: ", name);
    if (header.refusal)
        throw Error("The game reads no ", header.format, " images, such as '", name,
                    "': " + std::string(header.refusal));
    // A largestFile of 0 means the format has no bound.
    if (header.largestFile > 0 && header.fileBytes > header.largestFile)
        throw Error("The ", header.format, " image '", name,
                    "' is too large: " + SizePast(header.fileBytes, header.largestFile) +
                        "; such a file may have " + MegaBytes(header.largestFile));
    if (header.checkedDecode)
        return;
    if (!header.sized)
        throw Error("Can't read the size of the ", header.format, " image '", name, "'");
    CheckSize(header.size.width, header.size.height, powerOfTwo, name);
    // Of the header readers, ReadTiff is the one that sets decoderBytes.
    if (header.decoderBytes > MaxDecoderBytes)
        throw Error("The image '", name, "' needs ",
                    SizePast(header.decoderBytes, MaxDecoderBytes) +
                        " besides its pixels to decode, more than the " +
                        MegaBytes(MaxDecoderBytes) + " allowed");
}

namespace
{

struct TextureFormat
{
    const char* name;
    int format;
};

// A format value must match one of these names exactly, case included.
const TextureFormat TextureFormats[] = {
    {"ALPHA", GL_ALPHA}, {"LUMINANCE", GL_LUMINANCE}, {"INTENSITY", GL_INTENSITY}};

} // namespace

Texture* DataStore::GetTexture(const std::string& name, bool mustExist)
{
    return Get<Texture>(name, mustExist);
}

Texture* DataStore::AddTexture(const std::string& path, const char* alias)
{
    // This is null when the resource found for the path is not a Texture.
    return dynamic_cast<Texture*>(AddAndGet(path, alias, ResourceType::Texture));
}

Texture::Texture(const std::string& path) : Resource(path) {}

Texture::~Texture()
{
    // An id of 0 means the texture was never uploaded.
    if (textureId != 0)
        glDeleteTextures(1, &textureId);
}

void Texture::Load()
{
    if (IsReady())
        return;
    ReadDefinition("Texture", true);
    // The list is cleared so a reload replaces the surface instead of adding one.
    surfaces.clear();
    surfaces.push_back(LoadSurface(path, true, &rescaled));
    ChargeSurfaces(path);
    // A -1 scale makes HasTextureMatrix true, so PushTextureMatrix mirrors the v coordinate of
    // .bmp textures.
    if (GetExtension(path) == "bmp")
        scaleV = -1.0f;
    // These are the sides after any rescale, not the picture's.
    width = surfaces[0]->w;
    height = surfaces[0]->h;
}

void Texture::Finish()
{
    const GLenum target = GL_TEXTURE_2D;
    // One surface needs one target, so the texture's own target serves as the list of surface
    // targets.
    UploadSurfaces(target,
                   {{GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                    {GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                    {GL_TEXTURE_WRAP_S, GL_REPEAT},
                    {GL_TEXTURE_WRAP_T, GL_REPEAT}},
                   &target, format);
}

bool Texture::ParseElement(const TiXmlElement* element, const std::string& lowerTag)
{
    if (lowerTag != "format")
        return Resource::ParseElement(element, lowerTag);
    const std::string value = XmlRequireAttribute(element, "value");
    for (const TextureFormat& known : TextureFormats)
    {
        if (value == known.name)
        {
            format = known.format;
            return true;
        }
    }
    // The element counts as handled whether or not the value matched.
    XmlUnknownValue(lowerTag, "value", value);
    return true;
}

SurfacePtr Texture::DecodePicture(SDL_RWops* stream, const std::string& name, bool powerOfTwo,
                                  long long maxPixels)
{
    // The extension decides only for formats with no signature (TGA).
    const PictureHeader header = PictureHeader::Read(stream, GetExtension(name));
    CheckPicture(header, powerOfTwo, name);
    // For a checked decoder, the check runs on every size it meets. Otherwise it runs once, on the
    // header's size, just before decoding.
    const auto check = [&](const PictureHeader::Size& size, const char* part)
    {
        CheckSize(size.width, size.height, powerOfTwo, name, part);
        if (Pixels(size) > maxPixels)
            throw Error(Subject("image", name, part), " has more than ",
                        ToString(maxPixels) + " pixels to decode");
    };
    // A checked decoder overwrites this with the first size it meets. For the others it stays the
    // header's.
    PictureHeader::Size size = header.size;
    SurfacePtr surface;
    std::string failure;
    if (header.checkedDecode)
        surface = header.checkedDecode(stream, header, check, size, failure);
    else
    {
        check(size, nullptr);
        surface.reset(header.Decode(stream));
    }
    // Only some decoders give a failure text. Any other null surface is reported as an unknown
    // format.
    if (!surface && !failure.empty())
        throw Error("Can't decode the ", header.format, " image '", name, "': " + failure);
    if (!surface)
        throw Error("Unknown texture format: ", name);
    // Every bound was checked against this size, so a surface of any other size is refused.
    if (surface->w != size.width || surface->h != size.height)
        throw Error("The image '", name, "' decodes to ",
                    SizeText(surface->w, surface->h) + " pixels, not the " +
                        SizeText(size.width, size.height) + " its header gives");
    if (header.jpeg.IsCmyk())
        surface = ConvertInkToRgb(std::move(surface), header.jpeg, name);
    return surface;
}

SurfacePtr Texture::LoadSurface(const std::string& name, bool powerOfTwo, bool* rescaled)
{
    if (name.empty())
        throw Error("Texture filename was not specified!");
    const std::unique_ptr<SDL_RWops, StreamCloser> stream(OpenRW(name));
    SurfacePtr surface = DecodePicture(stream.get(), name, powerOfTwo);
    // An 8-bit palette surface has zero colour masks, so it gets no format here and is converted
    // to RGBA.
    if (GetPixelFormat(surface.get()) == 0)
        surface = ConvertToRgba(std::move(surface), name);
    // A rescale happens only when powers of two are asked for and a side is not one already.
    const bool rescale = powerOfTwo && !HasPowerOfTwoSize(*surface);
    if (rescaled)
        *rescaled = rescale;
    if (rescale)
        surface = RescaleToPowerOfTwo(std::move(surface), name);
    return surface;
}

// Every byte of a pixel (alpha too) mixes the four samples of its footprint,
// with the sum rounded to a float after each addition.
void Texture::ScaleSurface(SDL_Surface* source, SDL_Surface* destination)
{
    SDL_LockSurface(source);
    SDL_LockSurface(destination);
    const int bytes = destination->format->BytesPerPixel;
    std::vector<Footprint> columns;
    for (int x = 0; x < destination->w; ++x)
        columns.push_back(GetFootprint(x, source->w, destination->w));
    for (int y = 0; y < destination->h; ++y)
    {
        const Footprint row = GetFootprint(y, source->h, destination->h);
        Uint8* out = static_cast<Uint8*>(destination->pixels) + y * destination->pitch;
        for (const Footprint& column : columns)
        {
            // The samples pair with the weights in this order: first row with first and second
            // column, then second row with the same columns. Example: same row, values 100 and
            // 200, column weights 0.25 and 0.75 give 175.
            const Uint8* const samples[] = {PixelAt(source, row.first, column.first),
                                            PixelAt(source, row.first, column.second),
                                            PixelAt(source, row.second, column.first),
                                            PixelAt(source, row.second, column.second)};
            const float columnWeights[] = {column.firstWeight, column.secondWeight,
                                           column.firstWeight, column.secondWeight};
            const float rowWeights[] = {row.firstWeight, row.firstWeight, row.secondWeight,
                                        row.secondWeight};
            // The weights add up to 1, so the minimum only guards against a float sum a hair past
            // 255. The cast truncates.
            for (int k = 0; k < bytes; ++k)
            {
                float sum = 0.0f;
                for (int i = 0; i < 4; ++i)
                    sum += samples[i][k] * columnWeights[i] * rowWeights[i];
                *out++ = static_cast<Uint8>(std::min(static_cast<int>(sum), 255));
            }
        }
    }
    SDL_UnlockSurface(destination);
    SDL_UnlockSurface(source);
}

GLenum Texture::GetPixelFormat(const SDL_Surface* surface)
{
    const SDL_PixelFormat& format = *surface->format;
    // RGB order maps to GL_RGB or GL_RGBA, reversed order to GL_BGR or GL_BGRA.
    const bool rgb =
        format.Rmask == 0x0000FF && format.Gmask == 0x00FF00 && format.Bmask == 0xFF0000;
    const bool bgr =
        format.Rmask == 0xFF0000 && format.Gmask == 0x00FF00 && format.Bmask == 0x0000FF;
    if (!rgb && !bgr)
        return 0;
    // A 4-byte surface without SDL_SRCALPHA gets 0, and LoadSurface converts it to RGBA.
    if (surface->flags & SDL_SRCALPHA)
    {
        if (format.BytesPerPixel == 4 && format.Amask == 0xFF000000)
            return rgb ? GL_RGBA : GL_BGRA;
        return 0;
    }
    return format.BytesPerPixel == 3 ? (rgb ? GL_RGB : GL_BGR) : 0;
}

// A surface that no pixel format describes is refused by OpenGL, which reads
// nothing, and the error is reported.
int Texture::UploadSurface(const SDL_Surface* surface, GLenum target, int internalFormat)
{
    // When no internal format is asked for, the component count (3 or 4) is passed as the internal
    // format, which legacy OpenGL accepts.
    glTexImage2D(target, 0, internalFormat ? internalFormat : surface->format->BytesPerPixel,
                 surface->w, surface->h, 0, GetPixelFormat(surface), GL_UNSIGNED_BYTE,
                 surface->pixels);
    return CheckGLError("when creating texture");
}

bool Texture::PushTextureMatrix() const
{
    if (!HasTextureMatrix())
        return false;
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    // OpenGL applies the last call first to the coordinates, so they are rotated by rotation
    // degrees about z and then scaled.
    glScalef(scaleU, scaleV, 1.0f);
    glRotatef(rotation, 0.0f, 0.0f, 1.0f);
    return true;
}

void Texture::PopTextureMatrix() const
{
    // Each PushTextureMatrix that returned true needs one call here. Pop tests HasTextureMatrix
    // again, so the scale and rotation must not change in between.
    if (!HasTextureMatrix())
        return;
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

bool Texture::HasTextureMatrix() const
{
    return rotation != 0.0f || scaleU != 1.0f || scaleV != 1.0f;
}

namespace
{

// What OpenGL keeps of an uploaded surface: drivers hold four bytes a pixel
// whatever the format.
std::size_t UploadedBytes(const SDL_Surface& surface)
{
    // A 256x128 surface counts as 131072 bytes.
    return static_cast<std::size_t>(surface.w) * surface.h * 4;
}

} // namespace

void Texture::UploadSurfaces(GLenum target, std::initializer_list<Parameter> parameters,
                             const GLenum* surfaceTargets, int internalFormat)
{
    // Nothing is uploaded twice, and nothing is uploaded when Load kept no surface.
    if (IsReady() || surfaces.empty())
        return;
    glGenTextures(1, &textureId);
    glBindTexture(target, textureId);
    for (const Parameter& parameter : parameters)
        glTexParameteri(target, parameter.name, parameter.value);
    std::size_t uploaded = 0;
    for (std::size_t i = 0; i < surfaces.size(); ++i)
    {
        // surfaceTargets must hold one entry for each surface.
        UploadSurface(surfaces[i].get(), surfaceTargets[i], internalFormat);
        uploaded += UploadedBytes(*surfaces[i]);
    }
    // Once uploaded, the surfaces are freed and the charge covers only what OpenGL keeps.
    surfaces.clear();
    charge.Set(path, uploaded);
}

void Texture::ChargeSurfaces(const std::string& name)
{
    std::size_t bytes = 0;
    for (const SurfacePtr& surface : surfaces)
    {
        if (surface)
            bytes +=
                static_cast<std::size_t>(surface->pitch) * surface->h + UploadedBytes(*surface);
    }
    try
    {
        charge.Set(name, bytes);
    }
    catch (const std::exception&)
    {
        // When the charge is refused, the surfaces are dropped before the error goes on.
        surfaces.clear();
        throw;
    }
}

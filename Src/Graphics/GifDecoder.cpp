#include "Graphics/GifDecoder.h"

#include "Engine/ResourceLoader.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Reads nothing once the load is stopping, so that giflib fails at once: it
// may read on for long within one row, as through a frame's data of clear
// codes alone (about a second a megabyte).
int ReadStream(GifFileType* gif, GifByteType* bytes, int count)
{
    if (ResourceLoader::IsStopping())
        return 0;
    return std::max(SDL_RWread(static_cast<SDL_RWops*>(gif->UserData), bytes, 1, count), 0);
}

struct GifCloser
{
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

constexpr int NoTransparency = -1;

// Reads the extension whose introducer giflib has read, to its end. The
// transparent colour of a graphic control block replaces the one before.
// An application block whose first sub-block is empty reads on to its next
// empty one, as gdk-pixbuf and ImageMagick read it.
bool ReadExtension(GifFileType* gif, int& transparent)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        return false;
    // The block's first byte is its length: flags, delay (2), colour.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
        transparent = (block[1] & 1) ? block[4] : NoTransparency;
    if (code == APPLICATION_EXT_FUNC_CODE && !block &&
        DGifGetExtensionNext(gif, &block) == GIF_ERROR)
        return false;
    while (block)
    {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return false;
    }
    return true;
}

// The frame as giflib read its descriptor, with its colours and the
// transparent one.
struct Frame
{
    const GifImageDesc& place;
    const ColorMapObject& colours;
    int transparent;
};

// Puts the frame's row of colour indices onto the screen where it lies, what
// falls outside the screen left out. A colour past the table is black.
void DrawRow(SDL_Surface& screen, const Frame& frame, int row, const GifPixelType* indices)
{
    const int y = frame.place.Top + row;
    if (y >= screen.h || frame.place.Left >= screen.w)
        return;
    Uint8* pixel = static_cast<Uint8*>(screen.pixels) + y * screen.pitch + frame.place.Left * 4;
    const int width = std::min(frame.place.Width, screen.w - frame.place.Left);
    for (int x = 0; x < width; ++x, pixel += 4)
    {
        const int index = indices[x];
        if (index == frame.transparent)
            continue;
        const GifColorType black = {0, 0, 0};
        const GifColorType& colour =
            index < frame.colours.ColorCount ? frame.colours.Colors[index] : black;
        pixel[0] = colour.Red;
        pixel[1] = colour.Green;
        pixel[2] = colour.Blue;
        pixel[3] = SDL_ALPHA_OPAQUE;
    }
}

// The rows of an interlaced frame come in four passes.
struct Pass
{
    int start;
    int step;
};

constexpr Pass Interlaced[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
constexpr Pass Sequential[] = {{0, 1}};

// Decodes the frame's rows in the order they are stored onto the screen. Where
// giflib fails, the data ending early or cut short, what it decoded stays, as
// gdk-pixbuf and SDL_image kept it, down to the pixels of the row it fails
// in: each row starts as an index that draws nothing there, the transparent
// colour, else the last, which lies past any table of fewer than 256 colours
// (of a table of 256, that row loses its pixels of the last colour).
void DrawFrame(GifFileType* gif, SDL_Surface& screen, const Frame& frame)
{
    const int blank = frame.transparent != NoTransparency ? frame.transparent : 255;
    const Frame cut = {frame.place, frame.colours, blank};
    std::vector<GifPixelType> indices(static_cast<std::size_t>(frame.place.Width));
    const auto draw = [&](const auto& passes)
    {
        for (const Pass& pass : passes)
        {
            for (int row = pass.start; row < frame.place.Height; row += pass.step)
            {
                ResourceLoader::StopPoint();
                std::fill(indices.begin(), indices.end(), static_cast<GifPixelType>(blank));
                if (DGifGetLine(gif, indices.data(), frame.place.Width) == GIF_ERROR)
                {
                    DrawRow(screen, cut, row, indices.data());
                    return;
                }
                DrawRow(screen, frame, row, indices.data());
            }
        }
    };
    if (frame.place.Interlace)
        draw(Interlaced);
    else
        draw(Sequential);
}

SurfacePtr MakeScreen(const PictureHeader::Size& size)
{
    SurfacePtr screen(SDL_CreateRGBSurface(SDL_SWSURFACE, size.width, size.height, 32, 0x000000FF,
                                           0x0000FF00, 0x00FF0000, 0xFF000000));
    if (screen)
        std::memset(screen->pixels, 0, static_cast<std::size_t>(screen->pitch) * screen->h);
    return screen;
}

// A failure that the stop made is the stop.
SurfacePtr Fail(std::string& failure, const char* cause)
{
    ResourceLoader::StopPoint();
    failure = cause;
    return nullptr;
}

} // namespace

SurfacePtr GifDecoder::Decode(SDL_RWops* stream, const PictureHeader::SizeCheck& check,
                              PictureHeader::Size& size, std::string& failure)
{
    const GifPtr gif(DGifOpen(stream, ReadStream, nullptr));
    if (!gif)
        return Fail(failure, "the file ends inside its screen descriptor or colour table");
    size = {gif->SWidth, gif->SHeight};
    check(size, nullptr);
    int transparent = NoTransparency;
    for (;;)
    {
        ResourceLoader::StopPoint();
        // A byte that starts no block is passed over, as gdk-pixbuf and
        // ImageMagick pass over it.
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
        {
            if (gif->Error == D_GIF_ERR_WRONG_RECORD)
                continue;
            return Fail(failure, "the file ends before its first image");
        }
        if (record == EXTENSION_RECORD_TYPE)
        {
            if (!ReadExtension(gif.get(), transparent))
                return Fail(failure, "the file ends before its first image");
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            return Fail(failure, "it holds no image");
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return Fail(failure, "the descriptor of its first frame is damaged or cut short");
        const GifImageDesc& place = gif->Image;
        check({place.Width, place.Height}, "first frame");
        const ColorMapObject* const colours = place.ColorMap ? place.ColorMap : gif->SColorMap;
        if (!colours)
            return Fail(failure, "its first frame has no colour table");
        SurfacePtr screen = MakeScreen(size);
        if (!screen)
            return Fail(failure, "out of memory");
        DrawFrame(gif.get(), *screen, {place, *colours, transparent});
        // What a stop cut short is no picture.
        ResourceLoader::StopPoint();
        return screen;
    }
}

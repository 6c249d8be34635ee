#include "Graphics/PixbufDecoder.h"

#include "Engine/Error.h"
#include "Engine/ResourceLoader.h"

#include <cstring>
#include <exception>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{

struct Loading
{
    const PictureHeader::SizeCheck& check;
    PictureHeader::Size& size;
    std::exception_ptr refusal;
};

// Runs inside the loader, through which nothing may be thrown. A size of 0x0
// makes the loader allocate nothing and fail.
void OnSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data)
{
    Loading& loading = *static_cast<Loading*>(data);
    loading.size = {width, height};
    try
    {
        loading.check(loading.size, nullptr);
    }
    catch (...)
    {
        loading.refusal = std::current_exception();
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

struct LoaderUnref
{
    void operator()(GdkPixbufLoader* loader) const { g_object_unref(loader); }
};

using LoaderPtr = std::unique_ptr<GdkPixbufLoader, LoaderUnref>;

// The loader's work on each part grows with what it holds already (copies of
// its buffer), so parts of a megabyte keep the largest file taken to seconds.
constexpr int PartBytes = 1 << 20;

// gdk-pixbuf reads its list of loaders and opens a loader's module the first
// time one of its type is made; loaders are made one at a time, so that a
// module is opened whole before another thread makes a loader of its type.
// Only the type of the picture is opened: the XPM loader makes a temporary
// file as it is made.
GdkPixbufLoader* NewLoader(const char* type, GError** error)
{
    static std::mutex making;
    const std::lock_guard<std::mutex> lock(making);
    return gdk_pixbuf_loader_new_with_type(type, error);
}

// Hands the loader the stream up to its end, a part at a time, with a stop
// point between the parts; false when the loader fails or the picture is
// refused.
bool Feed(GdkPixbufLoader* loader, SDL_RWops* stream, const Loading& loading)
{
    std::vector<guchar> part(PartBytes);
    for (;;)
    {
        ResourceLoader::StopPoint();
        const int count = SDL_RWread(stream, part.data(), 1, PartBytes);
        if (count <= 0)
            return true;
        if (!gdk_pixbuf_loader_write(loader, part.data(), static_cast<gsize>(count), nullptr) ||
            loading.refusal)
            return false;
    }
}

// A copy of the pixbuf's bytes, RGB or RGBA as they lie in memory; null for a
// pixbuf of any other layout.
SurfacePtr ToSurface(const GdkPixbuf* pixbuf)
{
    if (!pixbuf || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8)
        return nullptr;
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    if (channels != (alpha ? 4 : 3))
        return nullptr;
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    SurfacePtr surface(SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 8 * channels, 0x0000FF,
                                            0x00FF00, 0xFF0000, alpha ? 0xFF000000 : 0));
    if (!surface)
        return nullptr;
    const guchar* const pixels = gdk_pixbuf_read_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch, pixels + y * stride,
                    static_cast<std::size_t>(width) * channels);
    return surface;
}

} // namespace

SurfacePtr PixbufDecoder::Decode(SDL_RWops* stream, const char* type,
                                 const PictureHeader::SizeCheck& check, PictureHeader::Size& size)
{
    GError* error = nullptr;
    const LoaderPtr loader(NewLoader(type, &error));
    if (!loader)
    {
        const std::string message = error->message;
        g_error_free(error);
        throw Error("gdk-pixbuf's loader of ",
                    std::string(type) + " images is missing: " + message);
    }
    Loading loading{check, size, nullptr};
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(OnSizePrepared), &loading);
    // The loader is closed in any case: it complains when it is freed open.
    bool fed = false;
    try
    {
        fed = Feed(loader.get(), stream, loading);
    }
    catch (...)
    {
        gdk_pixbuf_loader_close(loader.get(), nullptr);
        throw;
    }
    const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
    if (loading.refusal)
        std::rethrow_exception(loading.refusal);
    if (!fed || !closed)
        return nullptr;
    return ToSurface(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

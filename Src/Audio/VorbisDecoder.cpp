#include "Audio/SoundDecoders.h"

#include "Audio/SoundFeed.h"
#include "Engine/ResourceLoader.h"

#include <vorbis/vorbisfile.h>

namespace
{

// The stream is read straight through: without a seek the decoder does not
// search a chained file for its links before it begins.
size_t Read(void* buffer, size_t size, size_t count, void* stream)
{
    if (ResourceLoader::IsStopping() || size == 0 || count == 0)
        return 0;
    const int read = SDL_RWread(static_cast<SDL_RWops*>(stream), buffer, 1,
                                static_cast<int>(size * count));
    return read > 0 ? static_cast<size_t>(read) / size : 0;
}

const ov_callbacks Callbacks = {Read, nullptr, nullptr, nullptr};

} // namespace

// A chained file may change its channels and rate from link to link; each
// block tells the feed its own.
bool DecodeVorbis(SDL_RWops* stream, SoundFeed& feed)
{
    OggVorbis_File file;
    if (ov_open_callbacks(stream, &file, nullptr, 0, Callbacks) != 0)
    {
        SoundFeed::StopPoint();
        return false;
    }
    struct Closer
    {
        OggVorbis_File& file;
        ~Closer() { ov_clear(&file); }
    } closer{file};
    for (;;)
    {
        float** channels = nullptr;
        int link = 0;
        const long read = ov_read_float(&file, &channels, 4096, &link);
        if (read == OV_HOLE)
            continue;
        if (read <= 0)
            break;
        const vorbis_info* const info = ov_info(&file, -1);
        feed.DeliverPlanar(SoundFormat{info->channels, info->rate}, channels,
                           static_cast<std::size_t>(read));
    }
    SoundFeed::StopPoint();
    return feed.GetFrames() > 0;
}

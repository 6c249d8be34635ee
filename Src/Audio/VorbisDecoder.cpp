#include "Audio/SoundDecoders.h"
#include "Audio/SoundFeed.h"
#include "Engine/ResourceLoader.h"

#include <string>
#include <vorbis/vorbisfile.h>

namespace
{

// libvorbis holds the headers whole, twice over: a comment header of 250 MB
// took 500 MB. They get this much of the file at the most.
const long long MaxHeaderBytes = 16LL << 20;

struct VorbisSource
{
    SDL_RWops* stream;
    bool opening;
    long long headerBytes;
};

// The stream is read straight through: without a seek the decoder does not
// search a chained file for its links before it begins.
size_t Read(void* buffer, size_t size, size_t count, void* data)
{
    VorbisSource& source = *static_cast<VorbisSource*>(data);
    if (ResourceLoader::IsStopping() || size == 0 || count == 0 ||
        (source.opening && source.headerBytes >= MaxHeaderBytes))
        return 0;
    const int read = SDL_RWread(source.stream, buffer, 1, static_cast<int>(size * count));
    if (read <= 0)
        return 0;
    if (source.opening)
        source.headerBytes += read;
    return static_cast<size_t>(read) / size;
}

const ov_callbacks Callbacks = {Read, nullptr, nullptr, nullptr};

} // namespace

// A chained file may change its channels and rate from link to link; each
// block tells the feed its own, and the feed learns where a link begins.
bool DecodeVorbis(SDL_RWops* stream, SoundFeed& feed)
{
    OggVorbis_File file;
    VorbisSource source{stream, true, 0};
    if (ov_open_callbacks(&source, &file, nullptr, 0, Callbacks) != 0)
    {
        SoundFeed::StopPoint();
        if (source.headerBytes >= MaxHeaderBytes)
            feed.Refuse("its Vorbis headers take more than " +
                        std::to_string(MaxHeaderBytes >> 20) + " MB");
        return false;
    }
    source.opening = false;
    struct Closer
    {
        OggVorbis_File& file;
        ~Closer() { ov_clear(&file); }
    } closer{file};
    for (int lastLink = 0;;)
    {
        float** channels = nullptr;
        int link = 0;
        const long read = ov_read_float(&file, &channels, 4096, &link);
        if (read == OV_HOLE)
            continue;
        if (read <= 0)
            break;
        if (link != lastLink)
            feed.NextLink();
        lastLink = link;
        const vorbis_info* const info = ov_info(&file, -1);
        feed.DeliverPlanar(SoundFormat{info->channels, info->rate, ChannelOrder::Vorbis}, channels,
                           static_cast<std::size_t>(read));
    }
    SoundFeed::StopPoint();
    return feed.GetFrames() > 0;
}

#include "Audio/SoundDecoders.h"
#include "Audio/SoundFeed.h"
#include "Engine/ResourceLoader.h"

#include <algorithm>
#include <ogg/ogg.h>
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

// How much of the file after the headers and at its end is searched for the
// pages that give its length.
const int LengthWindowBytes = 64 << 10;

// The granule positions (the sample count so far) of the pages of one
// stream, among the pages found in a window of the file.
struct Granules
{
    long long first = -1;
    long long last = -1;
    bool lastPageOurs = false; // the window's last page is of the stream
};

Granules FindGranules(SDL_RWops* stream, long long from, long serial)
{
    Granules granules;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* const buffer = ogg_sync_buffer(&sync, LengthWindowBytes);
    SDL_RWseek(stream, static_cast<int>(from), RW_SEEK_SET);
    const int read = buffer ? SDL_RWread(stream, buffer, 1, LengthWindowBytes) : 0;
    ogg_sync_wrote(&sync, std::max(read, 0));
    ogg_page page;
    for (long skipped; (skipped = ogg_sync_pageseek(&sync, &page)) != 0;)
    {
        if (skipped < 0)
            continue;
        granules.lastPageOurs = ogg_page_serialno(&page) == serial;
        const long long granule = ogg_page_granulepos(&page);
        if (!granules.lastPageOurs || granule <= 0)
            continue;
        if (granules.first < 0)
            granules.first = granule;
        granules.last = granule;
    }
    ogg_sync_clear(&sync);
    return granules;
}

// How long a file of one link that begins at the start plays, from the
// granule position of its first audio page (within the window from the start,
// or after the headers when they fill it) to that of its last page, which ends
// the file; 0 when the file has more links or its pages do not tell. The
// stream is left where it was.
double KnownSeconds(SDL_RWops* stream, long long start, OggVorbis_File& file)
{
    const vorbis_info* const info = ov_info(&file, -1);
    const long serial = ov_serialnumber(&file, -1);
    const long long here = SDL_RWtell(stream);
    const long long end = SDL_RWseek(stream, 0, RW_SEEK_END);
    double seconds = 0;
    if (info && info->rate > 0 && here >= 0 && end > here)
    {
        Granules head = FindGranules(stream, start, serial);
        if (head.first < 0)
            head = FindGranules(stream, here, serial);
        const Granules tail =
            FindGranules(stream, std::max(here, end - LengthWindowBytes), serial);
        if (head.first > 0 && tail.lastPageOurs && tail.last > head.first)
            seconds = static_cast<double>(tail.last - head.first) / info->rate;
    }
    SDL_RWseek(stream, static_cast<int>(here), RW_SEEK_SET);
    return seconds;
}

} // namespace

// A chained file may change its channels and rate from link to link; each
// block tells the feed its own, and the feed learns where a link begins.
bool DecodeVorbis(SDL_RWops* stream, SoundFeed& feed)
{
    const long long start = SDL_RWtell(stream);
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
    feed.Expect(KnownSeconds(stream, start, file));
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

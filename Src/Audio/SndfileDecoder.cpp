/*
 * Decodes the sounds libsndfile reads from an SDL stream through a virtual I/O table. Its
 * callbacks shift every position by where the stream stood, so libsndfile sees the file start at
 * zero. DecodeSndfile first hands the feed the format with no frames and checks the header's
 * length. Then it delivers blocks of floats until libsndfile reads no more.
 */
#include "Audio/SoundDecoders.h"
#include "Audio/SoundFeed.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sndfile.h>
#include <vector>

namespace
{

// libsndfile reads the stream through these, the file starting where the
// stream stood.
struct SndfileStream
{
    SDL_RWops* stream;
    // The stream position of the file's first byte, taken when decoding starts.
    long long start;
};

SndfileStream& StreamOf(void* data)
{
    return *static_cast<SndfileStream*>(data);
}

sf_count_t Tell(void* data)
{
    SndfileStream& source = StreamOf(data);
    return SDL_RWtell(source.stream) - source.start;
}

sf_count_t Seek(sf_count_t offset, int whence, void* data)
{
    SndfileStream& source = StreamOf(data);
    // Only absolute seeks are shifted by the start; relative seeks and seeks from the end already
    // count from the stream's own position or end.
    const sf_count_t base = whence == SEEK_SET ? source.start : 0;
    const int rwWhence = whence == SEEK_SET   ? RW_SEEK_SET
                         : whence == SEEK_CUR ? RW_SEEK_CUR
                                              : RW_SEEK_END;
    const long long target = base + offset;
    // A target outside the 32-bit range is reported to libsndfile as a failed seek rather than
    // passed on.
    if (target < INT32_MIN || target > INT32_MAX)
        return -1;
    const int at = SDL_RWseek(source.stream, static_cast<int>(target), rwWhence);
    return at < 0 ? -1 : at - source.start;
}

sf_count_t Length(void* data)
{
    SndfileStream& source = StreamOf(data);
    const int at = SDL_RWtell(source.stream);
    const int end = SDL_RWseek(source.stream, 0, RW_SEEK_END);
    // Puts the position back, so that asking for the length does not move the next read.
    SDL_RWseek(source.stream, at, RW_SEEK_SET);
    return end - source.start;
}

sf_count_t Read(void* buffer, sf_count_t bytes, void* data)
{
    SndfileStream& source = StreamOf(data);
    if (bytes <= 0)
        return 0;
    const int read = SDL_RWread(source.stream, buffer, 1,
                                static_cast<int>(std::min<sf_count_t>(bytes, INT32_MAX)));
    // An error and the end of the stream both read as zero bytes.
    return read > 0 ? read : 0;
}

sf_count_t Write(const void* /*buffer*/, sf_count_t /*bytes*/, void* /*data*/)
{
    // The file is opened for reading only, so nothing is written.
    return 0;
}

struct SndfileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};

const sf_count_t BlockFrames = 4096;

} // namespace

// Every encoding libsndfile reads comes as floats from -1 to 1. The length
// it reads from the header is checked before anything is decoded, so a
// header cannot make the game decode for long before the bound is reached.
bool DecodeSndfile(SDL_RWops* stream, SoundUse use, SoundFeed& feed)
{
    SndfileStream source{stream, SDL_RWtell(stream)};
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, SndfileCloser> file(
        sf_open_virtual(&io, SFM_READ, &info, &source));
    // An unrecognised format returns false, so DecodeSound reports the file as of no known kind.
    // Any other failure to open is refused with libsndfile's message.
    if (!file && sf_error(nullptr) == SF_ERR_UNRECOGNISED_FORMAT)
        return false;
    if (!file)
        feed.Refuse(std::string("libsndfile does not read it (") + sf_strerror(nullptr) + ")");
    const SoundFormat format{info.channels, info.samplerate};
    const float none = 0;
    // Hands the feed the format with no frames, ahead of the length check.
    feed.Deliver(format, &none, 0);
    // The header's frames over its rate give seconds: 2,646,000 frames at 44100 Hz give 60 s.
    CheckLength(static_cast<double>(info.frames) / info.samplerate, use, feed);
    std::vector<float> block(static_cast<std::size_t>(BlockFrames * info.channels));
    for (;;)
    {
        const sf_count_t read = sf_readf_float(file.get(), block.data(), BlockFrames);
        if (read <= 0)
            break;
        feed.Deliver(format, block.data(), static_cast<std::size_t>(read));
    }
    SoundFeed::StopPoint();
    return true;
}

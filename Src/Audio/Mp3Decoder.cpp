#include "Audio/SoundDecoders.h"
#include "Audio/SoundFeed.h"

#include <memory>
#include <mpg123.h>
#include <mutex>
#include <vector>

namespace
{

const std::size_t ReadBytes = 65536;

struct HandleDeleter
{
    void operator()(mpg123_handle* handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

using Mpg123 = std::unique_ptr<mpg123_handle, HandleDeleter>;

// A decoder fed from memory that gives floats at every rate it decodes, and
// prints nothing.
Mpg123 MakeDecoder()
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    Mpg123 handle(mpg123_new(nullptr, nullptr));
    if (!handle || mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0) != MPG123_OK ||
        mpg123_format_none(handle.get()) != MPG123_OK)
        return nullptr;
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(handle.get()) != MPG123_OK)
        return nullptr;
    return handle;
}

// Delivers the frames decoded from what was fed so far; false when the
// stream has ended or cannot go on.
bool DeliverDecoded(mpg123_handle* handle, SoundFeed& feed)
{
    for (;;)
    {
        off_t number = 0;
        unsigned char* audio = nullptr;
        std::size_t bytes = 0;
        const int result = mpg123_decode_frame(handle, &number, &audio, &bytes);
        if (result == MPG123_NEED_MORE)
            return true;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            return false;
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        mpg123_getformat(handle, &rate, &channels, &encoding);
        if (bytes == 0 || channels <= 0)
            continue;
        const std::size_t frames = bytes / (sizeof(float) * static_cast<std::size_t>(channels));
        feed.Deliver(SoundFormat{channels, rate}, reinterpret_cast<const float*>(audio), frames);
    }
}

} // namespace

// libmpg123 passes over ID3v2, ID3v1 and APE tags and over data that is no
// MPEG frame, and trims the encoder's delay and padding where a LAME header
// gives them.
bool DecodeMp3(SDL_RWops* stream, SoundFeed& feed)
{
    const Mpg123 handle = MakeDecoder();
    if (!handle)
        feed.Refuse("the MP3 decoder cannot start");
    std::vector<unsigned char> buffer(ReadBytes);
    for (;;)
    {
        SoundFeed::StopPoint();
        const int read = SDL_RWread(stream, buffer.data(), 1, static_cast<int>(buffer.size()));
        if (read <= 0 ||
            mpg123_feed(handle.get(), buffer.data(), static_cast<std::size_t>(read)) != MPG123_OK)
            break;
        if (!DeliverDecoded(handle.get(), feed))
            break;
    }
    SoundFeed::StopPoint();
    return feed.GetFrames() > 0;
}

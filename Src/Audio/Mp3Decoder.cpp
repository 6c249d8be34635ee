#include "Audio/SoundDecoders.h"
#include "Audio/SoundFeed.h"

#include <cstring>
#include <mad.h>
#include <vector>

namespace
{

const std::size_t ReadBytes = 65536;

// libmad's three parts, ended together.
struct MadDecoder
{
    MadDecoder()
    {
        mad_stream_init(&stream);
        mad_frame_init(&frame);
        mad_synth_init(&synth);
    }
    ~MadDecoder()
    {
        mad_synth_finish(&synth);
        mad_frame_finish(&frame);
        mad_stream_finish(&stream);
    }
    MadDecoder(const MadDecoder&) = delete;
    MadDecoder& operator=(const MadDecoder&) = delete;

    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
};

// Keeps the bytes of the frame libmad had not finished and appends the next
// ones; at the end of the file a guard of zeros lets it decode the last
// frame. False when nothing is left to read.
bool Refill(SDL_RWops* source, MadDecoder& mad, std::vector<unsigned char>& buffer, bool& ended)
{
    if (ended)
        return false;
    std::size_t kept = 0;
    if (mad.stream.next_frame)
    {
        kept = static_cast<std::size_t>(mad.stream.bufend - mad.stream.next_frame);
        std::memmove(buffer.data(), mad.stream.next_frame, kept);
    }
    const int read =
        SDL_RWread(source, buffer.data() + kept, 1, static_cast<int>(ReadBytes - kept));
    std::size_t length = kept + (read > 0 ? static_cast<std::size_t>(read) : 0);
    if (read <= 0)
    {
        ended = true;
        std::memset(buffer.data() + length, 0, MAD_BUFFER_GUARD);
        length += MAD_BUFFER_GUARD;
    }
    mad_stream_buffer(&mad.stream, buffer.data(), length);
    return true;
}

float ToFloat(mad_fixed_t sample)
{
    if (sample >= MAD_F_ONE)
        sample = MAD_F_ONE - 1;
    else if (sample < -MAD_F_ONE)
        sample = -MAD_F_ONE;
    return static_cast<float>(sample) / MAD_F_ONE;
}

void Deliver(const mad_pcm& pcm, SoundFeed& feed, std::vector<float>& block)
{
    block.resize(static_cast<std::size_t>(pcm.length) * pcm.channels);
    for (unsigned i = 0; i < pcm.length; ++i)
    {
        for (unsigned channel = 0; channel < pcm.channels; ++channel)
            block[i * pcm.channels + channel] = ToFloat(pcm.samples[channel][i]);
    }
    feed.Deliver(SoundFormat{pcm.channels, pcm.samplerate}, block.data(), pcm.length);
}

} // namespace

// Frames libmad cannot decode are passed over, as it does itself.
bool DecodeMp3(SDL_RWops* stream, SoundFeed& feed)
{
    MadDecoder mad;
    std::vector<unsigned char> buffer(ReadBytes + MAD_BUFFER_GUARD);
    std::vector<float> block;
    bool ended = false;
    if (!Refill(stream, mad, buffer, ended))
        return false;
    for (;;)
    {
        SoundFeed::StopPoint();
        if (mad_frame_decode(&mad.frame, &mad.stream) != 0)
        {
            if (mad.stream.error == MAD_ERROR_BUFLEN)
            {
                if (!Refill(stream, mad, buffer, ended))
                    break;
            }
            else if (!MAD_RECOVERABLE(mad.stream.error))
            {
                break;
            }
            continue;
        }
        mad_synth_frame(&mad.synth, &mad.frame);
        Deliver(mad.synth.pcm, feed, block);
    }
    SoundFeed::StopPoint();
    return feed.GetFrames() > 0;
}

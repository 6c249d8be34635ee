#include "Audio/SoundFeed.h"

#include "Engine/Error.h"
#include "Engine/ResourceLoader.h"
#include "Engine/StringUtil.h"

SoundFeed::SoundFeed(SoundSink& sink, const std::string& path) : sink(sink), path(path) {}

void SoundFeed::Deliver(const SoundFormat& format, const float* block, std::size_t count)
{
    Check(format);
    sink.Write(block, count);
    frames += count;
}

void SoundFeed::DeliverPlanar(const SoundFormat& format, const std::int32_t* const* channels,
                              std::size_t count, int bits)
{
    const float scale = 1.0f / static_cast<float>(1LL << (bits - 1));
    Interleave(format, count,
               [&](int channel, std::size_t i) { return channels[channel][i] * scale; });
}

void SoundFeed::DeliverPlanar(const SoundFormat& format, const float* const* channels,
                              std::size_t count)
{
    Interleave(format, count, [&](int channel, std::size_t i) { return channels[channel][i]; });
}

template <typename Convert>
void SoundFeed::Interleave(const SoundFormat& format, std::size_t count, Convert convert)
{
    Check(format);
    scratch.resize(count * format.channels);
    for (std::size_t i = 0; i < count; ++i)
    {
        for (int channel = 0; channel < format.channels; ++channel)
            scratch[i * format.channels + channel] = convert(channel, i);
    }
    sink.Write(scratch.data(), count);
    frames += count;
}

void SoundFeed::Refuse(const std::string& problem) const
{
    throw Error("Can't play '", path, "': ", problem);
}

void SoundFeed::StopPoint()
{
    ResourceLoader::StopPoint();
}

void SoundFeed::Check(const SoundFormat& format)
{
    StopPoint();
    if (begun)
    {
        if (format.channels != first.channels || format.rate != first.rate)
            Refuse("it changes from " + ToString(first.channels) + " channels at " +
                   std::to_string(first.rate) + " Hz to " + ToString(format.channels) +
                   " channels at " + std::to_string(format.rate) + " Hz");
        return;
    }
    if (format.channels < MinSoundChannels || format.channels > MaxSoundChannels)
        Refuse("it has " + ToString(format.channels) + " channels, not " +
               ToString(MinSoundChannels) + " to " + ToString(MaxSoundChannels));
    if (format.rate < MinSoundRate || format.rate > MaxSoundRate)
        Refuse("its rate of " + std::to_string(format.rate) + " Hz is not between " +
               ToString(MinSoundRate) + " and " + ToString(MaxSoundRate));
    begun = true;
    first = format;
    sink.Begin(format);
}

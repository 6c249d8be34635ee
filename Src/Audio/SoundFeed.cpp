/*
 * Checks each decoded block's format, converts planar or integer samples to interleaved floats and
 * passes them to the sink, counting the frames delivered. Every Deliver path runs Check first,
 * then the sink write through ToSink, then adds to frames. Check keeps the shared state begun,
 * current and linkBegins, and calls Begin for the first block or for a new link whose format
 * differs.
 */
#include "Audio/SoundFeed.h"

#include "Engine/Error.h"
#include "Engine/ResourceLoader.h"
#include "Engine/StringUtil.h"

#include <new>

const char* const SoundFeed::OutOfMemory = "memory ran out for its decoded sound";

bool operator==(const SoundFormat& a, const SoundFormat& b)
{
    // Channel order counts too, so the same channels and rate in another order begin the sink
    // again on a new link and are refused within one.
    return a.channels == b.channels && a.rate == b.rate && a.order == b.order;
}

SoundFeed::SoundFeed(SoundSink& sink, const std::string& path) : sink(sink), path(path) {}

void SoundFeed::Deliver(const SoundFormat& format, const float* block, std::size_t count)
{
    Check(format);
    ToSink([&] { sink.Write(block, count); });
    // Frames are counted only after the sink takes the block, so a refusal leaves the count
    // unchanged.
    frames += count;
}

void SoundFeed::DeliverPlanar(const SoundFormat& format, const std::int32_t* const* channels,
                              std::size_t count, int bits)
{
    // For 16 bits the scale is 1/32768, so -32768 becomes -1 and 32767 falls just below 1.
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
    ToSink([&] {
        // Scratch is reused across blocks and holds count times channels floats: 4096 stereo
        // frames take 8192, with channel c of frame i at i*2+c.
        scratch.resize(count * format.channels);
        for (std::size_t i = 0; i < count; ++i)
        {
            for (int channel = 0; channel < format.channels; ++channel)
                scratch[i * format.channels + channel] = convert(channel, i);
        }
        sink.Write(scratch.data(), count);
    });
    frames += count;
}

void SoundFeed::Expect(double seconds)
{
    // A length of zero or less means unknown and keeps any earlier known length.
    if (seconds <= 0)
        return;
    expectedSeconds = seconds;
    // Before the first block the length waits in expectedSeconds, and Begin passes it on after the
    // sink's own Begin.
    if (begun)
        ToSink([&] { sink.Expect(seconds); });
}

void SoundFeed::Refuse(const std::string& problem) const
{
    throw Error("Can't play '", path, "': ", problem);
}

void SoundFeed::RefuseOutOfMemory() const
{
    Refuse(OutOfMemory);
}

void SoundFeed::StopPoint()
{
    ResourceLoader::StopPoint();
}

template <typename Write>
void SoundFeed::ToSink(Write write)
{
    try
    {
        write();
    }
    catch (const std::bad_alloc&)
    {
        // Only running out of memory is turned into a refusal; other exceptions from the sink pass
        // through unchanged.
        RefuseOutOfMemory();
    }
}

void SoundFeed::Check(const SoundFormat& format)
{
    StopPoint();
    // The flag is cleared on every block, so only the first block after NextLink may change the
    // format.
    const bool newLink = linkBegins;
    linkBegins = false;
    if (begun && format == current)
        return;
    if (begun && !newLink)
        Refuse("it changes from " + ToString(current.channels) + " channels at " +
               std::to_string(current.rate) + " Hz to " + ToString(format.channels) +
               " channels at " + std::to_string(format.rate) + " Hz");
    if (format.channels < MinSoundChannels || format.channels > MaxSoundChannels)
        Refuse("it has " + ToString(format.channels) + " channels, not " +
               ToString(MinSoundChannels) + " to " + ToString(MaxSoundChannels));
    if (format.rate < MinSoundRate || format.rate > MaxSoundRate)
        Refuse("its rate of " + std::to_string(format.rate) + " Hz is not between " +
               ToString(MinSoundRate) + " and " + ToString(MaxSoundRate));
    Begin(format);
}

void SoundFeed::Begin(const SoundFormat& format)
{
    const bool first = !begun;
    begun = true;
    current = format;
    ToSink([&] {
        sink.Begin(format);
        // The expected length goes only with the first Begin, so a later link does not repeat it.
        if (first && expectedSeconds > 0)
            sink.Expect(expectedSeconds);
    });
}

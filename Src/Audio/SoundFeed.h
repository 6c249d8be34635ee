#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The sounds the game plays: 1 to 8 channels at 1000 to 192000 Hz.
const int MinSoundChannels = 1;
const int MaxSoundChannels = 8;
const int MinSoundRate = 1000;
const int MaxSoundRate = 192000;

struct SoundFormat
{
    int channels;
    long long rate;
};

// Takes a decoded sound: its format once, then its frames in order, each frame
// one float from -1 to 1 for each channel.
class SoundSink
{
public:
    virtual ~SoundSink() = default;
    virtual void Begin(const SoundFormat& format) = 0;
    virtual void Write(const float* frames, std::size_t count) = 0;
};

// Between a decoder and the sink: every block the decoder delivers is checked
// before it goes on. The first block's format must lie in the range above,
// and every later block must keep it; a load the store stops ends at the next
// block. The decoders turn their samples into floats through it.
class SoundFeed
{
public:
    SoundFeed(SoundSink& sink, const std::string& path);

    // Interleaved frames.
    void Deliver(const SoundFormat& format, const float* frames, std::size_t count);
    // Frames of integers of the given bits, one array for each channel.
    void DeliverPlanar(const SoundFormat& format, const std::int32_t* const* channels,
                       std::size_t count, int bits);
    // Frames of floats, one array for each channel.
    void DeliverPlanar(const SoundFormat& format, const float* const* channels, std::size_t count);

    // Throws Error "Can't play '<path>': " + problem.
    [[noreturn]] void Refuse(const std::string& problem) const;
    // Throws when the load is to stop; for the decoders' own loops.
    static void StopPoint();

    const std::string& GetPath() const { return path; }
    // Frames delivered so far.
    std::size_t GetFrames() const { return frames; }

private:
    void Check(const SoundFormat& format);
    template <typename Convert>
    void Interleave(const SoundFormat& format, std::size_t count, Convert convert);

    SoundSink& sink;
    const std::string path;
    bool begun = false;
    SoundFormat first{0, 0};
    std::size_t frames = 0;
    std::vector<float> scratch;
};

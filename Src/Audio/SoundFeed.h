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

// Which speaker each channel of a sound is meant for, by the channel count:
// WAVE's order, which FLAC and the mixer share (3: front left, right,
// centre; 4: front left, right, back left, right; 5: front left, right,
// centre, back left, right; 6: the same with the low-frequency effects after
// the centre; 7: front left, right, centre, LFE, back centre, side left,
// right; 8: front left, right, centre, LFE, back left, right, side left,
// right), or Vorbis's (3: left, centre, right; 4: as WAVE; 5: front left,
// centre, right, back left, right; 6: the same and LFE; 7: front left,
// centre, right, side left, right, back centre, LFE; 8: front left, centre,
// right, side left, right, back left, right, LFE).
enum class ChannelOrder
{
    Wave,
    Vorbis
};

struct SoundFormat
{
    int channels;
    long long rate;
    ChannelOrder order = ChannelOrder::Wave;
};

bool operator==(const SoundFormat& a, const SoundFormat& b);

// Takes a decoded sound: its format, then its frames in order, each frame one
// float from -1 to 1 for each channel. A chained sound begins again with each
// link whose format differs from the one before.
class SoundSink
{
public:
    virtual ~SoundSink() = default;
    virtual void Begin(const SoundFormat& format) = 0;
    virtual void Write(const float* frames, std::size_t count) = 0;
    // How long the whole sound plays, when the decoder knows it before its
    // frames: a sink with a bound refuses a sound past it at once.
    virtual void Expect(double /*seconds*/) {}
};

// Between a decoder and the sink: every block the decoder delivers is checked
// before it goes on. The first block's format must lie in the range above,
// and every later block must keep it, except that the first block of a new
// link of a chained file (NextLink) may bring a new format, checked the same
// way; a load the store stops ends at the next block. The decoders turn their
// samples into floats through it. Memory that runs out in the sink is
// refused as such.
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

    // The next block begins a new link of a chained file.
    void NextLink() { linkBegins = true; }
    // The length of the whole sound, as the file gives it before its frames.
    void Expect(double seconds);

    // Throws Error "Can't play '<path>': " + problem.
    [[noreturn]] void Refuse(const std::string& problem) const;
    // Refuse with OutOfMemory.
    [[noreturn]] void RefuseOutOfMemory() const;
    static const char* const OutOfMemory;
    // Throws when the load is to stop; for the decoders' own loops.
    static void StopPoint();

    const std::string& GetPath() const { return path; }
    // Frames delivered so far.
    std::size_t GetFrames() const { return frames; }

private:
    void Check(const SoundFormat& format);
    void Begin(const SoundFormat& format);
    template <typename Write>
    void ToSink(Write write);
    template <typename Convert>
    void Interleave(const SoundFormat& format, std::size_t count, Convert convert);

    SoundSink& sink;
    const std::string path;
    bool begun = false;
    bool linkBegins = false;
    double expectedSeconds = 0; // 0: not known
    SoundFormat current{0, 0};
    std::size_t frames = 0;
    std::vector<float> scratch;
};

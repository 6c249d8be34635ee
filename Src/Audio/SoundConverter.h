#pragma once

#include "Audio/ChannelMap.h"
#include "Audio/Resampler.h"
#include "Audio/SoundFeed.h"

#include <cstdint>
#include <memory>
#include <vector>

// Takes the frames a conversion produces: interleaved 16-bit samples.
class PcmOutput
{
public:
    virtual ~PcmOutput() = default;
    virtual void Write(const std::int16_t* samples, std::size_t frames) = 0;
    // The frames the whole sound will take, when known before them.
    virtual void Expect(double /*frames*/) {}
};

// Turns a decoded sound into 16-bit samples of the given channels and rate.
// Its channels go to the output's speakers through a ChannelMap. A sound of
// the output's rate passes unchanged, others go through the Resampler. Each
// link of a chained sound whose format differs begins a conversion of its
// own, after the end of the one before.
class SoundConverter : public SoundSink
{
public:
    SoundConverter(const SoundFormat& output, PcmOutput& pcm);

    void Begin(const SoundFormat& input) override;
    void Write(const float* frames, std::size_t count) override;
    void Expect(double seconds) override;
    // The frames the resampler still holds.
    void Finish();

private:
    void Emit(const std::vector<float>& frames);

    const SoundFormat output;
    PcmOutput& pcm;
    std::unique_ptr<ChannelMap> map;
    std::unique_ptr<Resampler> resampler;
    std::vector<float> mapped;
    std::vector<float> resampled;
    std::vector<std::int16_t> samples;
};

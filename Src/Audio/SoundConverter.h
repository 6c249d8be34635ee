#pragma once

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
};

// Turns a decoded sound into 16-bit samples of the given channels and rate.
// Channels are spread or mixed: one channel goes to all, more channels than
// the output has are averaged into the output channel of their number modulo
// the output's channels. A sound of the output's rate passes unchanged, others
// go through the Resampler.
class SoundConverter : public SoundSink
{
public:
    SoundConverter(const SoundFormat& output, PcmOutput& pcm);

    void Begin(const SoundFormat& input) override;
    void Write(const float* frames, std::size_t count) override;
    // The frames the resampler still holds.
    void Finish();

private:
    void Emit(const std::vector<float>& frames);

    const SoundFormat output;
    PcmOutput& pcm;
    SoundFormat input{0, 0};
    std::unique_ptr<Resampler> resampler;
    std::vector<float> mapped;
    std::vector<float> resampled;
    std::vector<std::int16_t> samples;
};

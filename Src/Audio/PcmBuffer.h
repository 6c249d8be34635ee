#pragma once

#include "Audio/SoundConverter.h"

#include <string>
#include <vector>

// Collects a sample's converted frames, up to a bound: a sample is held whole
// in memory. Throws Error "Can't play '<path>': it plays longer than ..."
// when the frames pass it.
class PcmBuffer : public PcmOutput
{
public:
    // 64 MB of samples or five minutes, whichever comes first.
    static constexpr std::size_t MaxBytes = 64 << 20;
    static constexpr int MaxSeconds = 300;

    PcmBuffer(const SoundFormat& format, const std::string& path);

    // The most frames held of a sample in the format.
    static std::size_t MaxFrames(const SoundFormat& format);

    void Write(const std::int16_t* samples, std::size_t frames) override;
    void Expect(double frames) override;

    const std::vector<std::int16_t>& GetSamples() const { return samples; }

private:
    [[noreturn]] void RefuseLength() const;

    const int channels;
    const std::size_t rate;
    const std::size_t maxFrames;
    const std::string path;
    std::vector<std::int16_t> samples;
};

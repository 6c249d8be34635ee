/*
 * Begin builds a ChannelMap for each input format, and a Resampler only when the rates differ,
 * after flushing the one before. Write maps each block to the output's channels and resamples it
 * if needed. Emit then rounds the floats to clamped 16-bit samples and writes them to the
 * PcmOutput.
 */
#include "Audio/SoundConverter.h"

#include <cmath>

SoundConverter::SoundConverter(const SoundFormat& output, PcmOutput& pcm) : output(output), pcm(pcm)
{
}

void SoundConverter::Begin(const SoundFormat& input)
{
    // Flushes the previous link's resampler, so its held frames come out before those of the new
    // format.
    Finish();
    map = std::make_unique<ChannelMap>(input, output.channels);
    // Drops the old resampler, so a link already at the output's rate passes straight through.
    resampler.reset();
    if (input.rate != output.rate)
        resampler = std::make_unique<Resampler>(output.channels, input.rate, output.rate);
}

void SoundConverter::Write(const float* frames, std::size_t count)
{
    mapped.resize(count * output.channels);
    map->Apply(frames, count, mapped.data());
    if (!resampler)
    {
        Emit(mapped);
        return;
    }
    resampled.clear();
    resampler->Push(mapped.data(), count, resampled);
    Emit(resampled);
}

void SoundConverter::Expect(double seconds)
{
    // Seconds become output frames: 2.5 s at 48000 Hz expect 120,000 frames.
    pcm.Expect(seconds * static_cast<double>(output.rate));
}

void SoundConverter::Finish()
{
    if (!resampler)
        return;
    resampled.clear();
    resampler->Finish(resampled);
    Emit(resampled);
}

void SoundConverter::Emit(const std::vector<float>& frames)
{
    samples.resize(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        // A decoder's NaN becomes the lowest value.
        const float scaled = std::nearbyint(frames[i] * 32768.0f);
        // 1.0 scales to 32768 and is clamped to 32767; -1.0 stays at -32768.
        samples[i] = static_cast<std::int16_t>(scaled > 32767.0f     ? 32767.0f
                                               : scaled >= -32768.0f ? scaled
                                                                     : -32768.0f);
    }
    // Whole frames: the sample count divided by the output's channels.
    if (!samples.empty())
        pcm.Write(samples.data(), samples.size() / output.channels);
}

#include "Audio/SoundConverter.h"

#include <cmath>

SoundConverter::SoundConverter(const SoundFormat& output, PcmOutput& pcm) : output(output), pcm(pcm)
{
}

void SoundConverter::Begin(const SoundFormat& format)
{
    input = format;
    if (input.rate != output.rate)
        resampler = std::make_unique<Resampler>(output.channels, input.rate, output.rate);
}

void SoundConverter::Write(const float* frames, std::size_t count)
{
    mapped.assign(count * output.channels, 0.0f);
    for (std::size_t i = 0; i < count; ++i)
    {
        const float* const in = frames + i * input.channels;
        float* const out = &mapped[i * output.channels];
        if (input.channels <= output.channels)
        {
            for (int channel = 0; channel < output.channels; ++channel)
                out[channel] = in[channel % input.channels];
            continue;
        }
        for (int channel = 0; channel < input.channels; ++channel)
            out[channel % output.channels] += in[channel];
        for (int channel = 0; channel < output.channels; ++channel)
        {
            const int sources = (input.channels - channel + output.channels - 1) / output.channels;
            out[channel] /= static_cast<float>(sources);
        }
    }
    if (!resampler)
    {
        Emit(mapped);
        return;
    }
    resampled.clear();
    resampler->Push(mapped.data(), count, resampled);
    Emit(resampled);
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
        samples[i] = static_cast<std::int16_t>(scaled > 32767.0f     ? 32767.0f
                                               : scaled >= -32768.0f ? scaled
                                                                     : -32768.0f);
    }
    if (!samples.empty())
        pcm.Write(samples.data(), samples.size() / output.channels);
}

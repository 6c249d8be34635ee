/*
 * Measures decoded 16-bit sound and writes test tones with sox, oggenc and flac. ChannelOf turns
 * one channel into floats. Rms and Amplitude measure those floats over the same stretch, which
 * Middle picks from fractions of the length.
 */
#include "Support/SoundMeasures.h"

#include "Support/Sounds.h"

#include <cmath>
#include <complex>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

const double Pi = 3.14159265358979323846;

struct Stretch
{
    std::size_t first;
    std::size_t count;
};

// The fractions are truncated: 1000 samples from 0.2 to 0.8 give first 200 and count 600.
Stretch Middle(std::size_t size, double from, double to)
{
    const auto first = static_cast<std::size_t>(size * from);
    return {first, static_cast<std::size_t>(size * to) - first};
}

void Run(const std::string& command)
{
    ASSERT_EQ(0, std::system(command.c_str())) << command;
}

} // namespace

std::vector<float> ChannelOf(const std::int16_t* samples, std::size_t frames, int channels,
                             int channel)
{
    std::vector<float> values(frames);
    for (std::size_t i = 0; i < frames; ++i)
        values[i] = samples[i * channels + channel] / 32768.0f;
    return values;
}

double Rms(const std::vector<float>& samples, double from, double to)
{
    const Stretch stretch = Middle(samples.size(), from, to);
    double sum = 0;
    for (std::size_t i = 0; i < stretch.count; ++i)
        sum += static_cast<double>(samples[stretch.first + i]) * samples[stretch.first + i];
    // An empty stretch gives 0 rather than dividing by zero.
    return stretch.count == 0 ? 0 : std::sqrt(sum / stretch.count);
}

double Amplitude(const std::vector<float>& samples, double rate, double frequency, double from,
                 double to)
{
    const Stretch stretch = Middle(samples.size(), from, to);
    std::complex<double> sum;
    double weights = 0;
    for (std::size_t i = 0; i < stretch.count; ++i)
    {
        const double window = 0.5 - 0.5 * std::cos(2 * Pi * i / stretch.count);
        sum += window * samples[stretch.first + i] *
               std::polar(1.0, -2 * Pi * frequency * static_cast<double>(i) / rate);
        weights += window;
    }
    // Each window weight scales one term of a single-frequency DFT. A sine of amplitude a sums to
    // about a/2 times the total weight, so twice the sum over that total gives a back, for example
    // 0.5 for the tone written at vol 0.5.
    return weights == 0 ? 0 : 2 * std::abs(sum) / weights;
}

double Decibels(double ratio)
{
    // A ratio of 0.5 gives about -6.02, and a ratio of 0 gives minus infinity.
    return 20 * std::log10(ratio);
}

void WriteToneInChannel(const std::string& name, int rate, int channels, int channel,
                        double seconds)
{
    const std::string extension = name.substr(name.rfind('.') + 1);
    const std::string wav = extension == "wav" ? name : name + ".wav";
    std::string remix;
    // remix gives each output channel either the mono tone (1) or silence (0): 3 channels with
    // channel 1 give " 0 1 0".
    for (int i = 0; i < channels; ++i)
        remix += i == channel ? " 1" : " 0";
    Run("sox -q -n -r " + std::to_string(rate) + " -c 1 -t sox - synth " +
        std::to_string(seconds) + " sine " + std::to_string(ToneFrequency) +
        " vol 0.5 | sox -q -t sox - -b 16 -t wavpcm '" + wav + "' remix" + remix);
    // Ogg and FLAC files are encoded from a WAV written beside the name, which is removed
    // afterwards.
    if (extension == "ogg")
        Run("oggenc -Q -o '" + name + "' '" + wav + "'");
    else if (extension == "flac")
        Run("flac -s -f --channel-map=none -o '" + name + "' '" + wav + "'");
    if (wav != name)
        std::remove(wav.c_str());
}

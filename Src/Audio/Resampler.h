#pragma once

#include <cstddef>
#include <vector>

// Changes the rate of a sound of interleaved float frames, as it streams by,
// with a windowed sinc whose cut-off lies just below the lower of the two
// Nyquist frequencies: a tone keeps its pitch and the sound its length, and
// what the lower rate cannot hold is filtered out rather than folded back.
class Resampler
{
public:
    Resampler(int channels, long long inRate, long long outRate);

    // Appends to out the frames that the input so far decides.
    void Push(const float* frames, std::size_t count, std::vector<float>& out);
    // Appends the rest, as if silence followed: in all ceil(input frames x
    // outRate / inRate) frames.
    void Finish(std::vector<float>& out);

private:
    void Produce(bool final, std::vector<float>& out);
    void Weigh(double fraction, float* into) const;

    const int channels;
    const long long inRate;
    const long long outRate;
    const double cutoff;        // of the input's Nyquist frequency
    const int halfWidth;        // input frames on each side of an output frame
    std::vector<float> history; // input frames from historyStart on
    long long historyStart = 0;
    long long inFrames = 0;
    long long nextOut = 0;
    std::vector<float> sums;
    std::vector<float> weights; // of the current output frame
    std::vector<float> table;   // the weights of every phase, when few
};

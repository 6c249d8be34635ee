#pragma once

#include <cstddef>
#include <vector>

// The game's former resampler, kept for the benchmark to measure the
// Resampler against: a windowed sinc of eight zero crossings under a Blackman
// window, its cut-off at 0.92 of the lower Nyquist frequency. Its transition
// band reaches from about 0.6 to 1.25 of that frequency, so it dulls the
// highest tones and folds part of those above it back.
class SincResampler
{
public:
    SincResampler(int channels, long long inRate, long long outRate);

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

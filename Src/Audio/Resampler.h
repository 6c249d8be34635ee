#pragma once

#include <cstddef>
#include <soxr.h>
#include <vector>

// Changes the rate of a sound of interleaved float frames, as it streams by,
// through libsoxr at its high quality: flat within 0.01 dB up to 0.91 of the
// lower of the two Nyquist frequencies and more than 100 dB down from that
// frequency on, so a tone keeps its pitch and level and what the lower rate
// cannot hold is filtered out rather than folded back. The output starts with
// the input: the filter's delay is taken out.
class Resampler
{
public:
    // Throws Error when libsoxr cannot start.
    Resampler(int channels, long long inRate, long long outRate);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Appends to out the frames that the input so far decides.
    void Push(const float* frames, std::size_t count, std::vector<float>& out);
    // Appends the rest, as if the input ended here.
    void Finish(std::vector<float>& out);

private:
    // Null frames: the end of the input.
    void Process(const float* frames, std::size_t count, std::vector<float>& out);

    const int channels;
    const double ratio;
    const soxr_t soxr;
};

#include "Audio/Resampler.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

// The kernel is sinc(u) under a Blackman window that ends at the eighth zero
// crossing, tabulated at Steps points for each unit of u.
const int ZeroCrossings = 8;
const int Steps = 512;
const double Pi = 3.14159265358979323846;
// Where the cut-off lies below the lower Nyquist frequency: the window's
// transition band ends before it.
const double Rolloff = 0.92;

struct KernelTable
{
    KernelTable()
    {
        for (int i = 0; i < static_cast<int>(values.size()); ++i)
        {
            const double u = static_cast<double>(i) / Steps;
            const double t = std::min(u / ZeroCrossings, 1.0);
            const double window = 0.42 + 0.5 * std::cos(Pi * t) + 0.08 * std::cos(2 * Pi * t);
            values[i] = static_cast<float>(
                (u == 0 ? 1.0 : std::sin(Pi * u) / (Pi * u)) * (t < 1 ? window : 0.0));
        }
    }
    std::array<float, ZeroCrossings * Steps + 2> values;
};

const KernelTable Table;

} // namespace

Resampler::Resampler(int channels, long long inRate, long long outRate)
    : channels(channels), inRate(inRate), outRate(outRate),
      cutoff(Rolloff * std::min(1.0, static_cast<double>(outRate) / inRate)),
      halfWidth(static_cast<int>(std::ceil(ZeroCrossings / cutoff))), sums(channels)
{
}

void Resampler::Push(const float* frames, std::size_t count, std::vector<float>& out)
{
    history.insert(history.end(), frames, frames + count * channels);
    inFrames += static_cast<long long>(count);
    Produce(false, out);
}

void Resampler::Finish(std::vector<float>& out)
{
    Produce(true, out);
}

// The weight of an input frame at the distance, in input frames.
float Resampler::Kernel(double distance) const
{
    const double at = std::fabs(distance) * cutoff * Steps;
    const int index = static_cast<int>(at);
    if (index >= ZeroCrossings * Steps)
        return 0.0f;
    const float fraction = static_cast<float>(at - index);
    return Table.values[index] + (Table.values[index + 1] - Table.values[index]) * fraction;
}

// Output frame n lies at input position n x inRate / outRate; it needs the
// input frames within halfWidth of that. Frames before the start and after
// the end count as silence.
void Resampler::Produce(bool final, std::vector<float>& out)
{
    const long long outFrames = (inFrames * outRate + inRate - 1) / inRate;
    for (; nextOut < outFrames; ++nextOut)
    {
        const long long scaled = nextOut * inRate;
        const long long centre = scaled / outRate;
        if (!final && centre + halfWidth >= inFrames)
            break;
        const double fraction = static_cast<double>(scaled % outRate) / outRate;
        std::fill(sums.begin(), sums.end(), 0.0);
        double weights = 0;
        const long long first = std::max(centre - halfWidth + 1, historyStart);
        const long long last = std::min(centre + halfWidth, inFrames - 1);
        for (long long k = centre - halfWidth + 1; k <= centre + halfWidth; ++k)
        {
            const float weight = Kernel(static_cast<double>(centre - k) + fraction);
            weights += weight;
            if (k < first || k > last)
                continue;
            const float* const frame = &history[(k - historyStart) * channels];
            for (int channel = 0; channel < channels; ++channel)
                sums[channel] += weight * frame[channel];
        }
        for (int channel = 0; channel < channels; ++channel)
            out.push_back(static_cast<float>(sums[channel] / weights));
    }
    // Drop the frames no later output needs.
    const long long needed = nextOut * inRate / outRate - halfWidth + 1;
    if (needed - historyStart > 65536)
    {
        history.erase(history.begin(), history.begin() + (needed - historyStart) * channels);
        historyStart = needed;
    }
}

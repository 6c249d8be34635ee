#include "SincResampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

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
// The most weights worked out ahead: 4 MB.
const long long MaxTableWeights = 1 << 20;

struct KernelTable
{
    KernelTable()
    {
        for (int i = 0; i < static_cast<int>(values.size()); ++i)
        {
            const double u = static_cast<double>(i) / Steps;
            const double t = std::min(u / ZeroCrossings, 1.0);
            const double window = 0.42 + 0.5 * std::cos(Pi * t) + 0.08 * std::cos(2 * Pi * t);
            values[i] = static_cast<float>((u == 0 ? 1.0 : std::sin(Pi * u) / (Pi * u)) *
                                           (t < 1 ? window : 0.0));
        }
    }
    std::array<float, ZeroCrossings * Steps + 2> values;
};

const KernelTable Table;

} // namespace

SincResampler::SincResampler(int channels, long long inRate, long long outRate)
    : channels(channels), inRate(inRate), outRate(outRate),
      cutoff(Rolloff * std::min(1.0, static_cast<double>(outRate) / inRate)),
      halfWidth(static_cast<int>(std::ceil(ZeroCrossings / cutoff))), sums(channels),
      weights(2 * halfWidth)
{
    // The output frames fall on phases: fractions of an input frame that
    // repeat every outRate / gcd frames. When they are few, their weights
    // are worked out once.
    const long long phases = outRate / std::gcd(inRate, outRate);
    if (phases * 2 * halfWidth > MaxTableWeights)
        return;
    table.resize(phases * 2 * halfWidth);
    for (long long phase = 0; phase < phases; ++phase)
        Weigh(static_cast<double>(phase) / phases, &table[phase * 2 * halfWidth]);
}

void SincResampler::Push(const float* frames, std::size_t count, std::vector<float>& out)
{
    history.insert(history.end(), frames, frames + count * channels);
    inFrames += static_cast<long long>(count);
    Produce(false, out);
}

void SincResampler::Finish(std::vector<float>& out)
{
    Produce(true, out);
}

// The weights of the input frames around an output frame that lies the
// fraction of a frame past its centre frame, from centre - halfWidth + 1
// on, adding up to 1.
void SincResampler::Weigh(double fraction, float* into) const
{
    double sum = 0;
    for (int tap = 0; tap < 2 * halfWidth; ++tap)
    {
        const double at =
            std::fabs(static_cast<double>(halfWidth - 1 - tap) + fraction) * cutoff * Steps;
        const int index = static_cast<int>(at);
        const float weight =
            index >= ZeroCrossings * Steps
                ? 0.0f
                : Table.values[index] + (Table.values[index + 1] - Table.values[index]) *
                                            static_cast<float>(at - index);
        into[tap] = weight;
        sum += weight;
    }
    for (int tap = 0; tap < 2 * halfWidth; ++tap)
        into[tap] = static_cast<float>(into[tap] / sum);
}

// Output frame n lies at input position n x inRate / outRate; it needs the
// input frames within halfWidth of that. Frames before the start and after
// the end count as silence.
void SincResampler::Produce(bool final, std::vector<float>& out)
{
    const long long outFrames = (inFrames * outRate + inRate - 1) / inRate;
    const long long phases = table.empty() ? 0 : table.size() / (2 * halfWidth);
    for (; nextOut < outFrames; ++nextOut)
    {
        const long long scaled = nextOut * inRate;
        const long long centre = scaled / outRate;
        if (!final && centre + halfWidth >= inFrames)
            break;
        const float* weight = weights.data();
        if (phases > 0)
            weight = &table[(scaled % outRate) * phases / outRate * 2 * halfWidth];
        else
            Weigh(static_cast<double>(scaled % outRate) / outRate, weights.data());
        std::fill(sums.begin(), sums.end(), 0.0f);
        const long long start = centre - halfWidth + 1;
        const long long first = std::max(start, historyStart);
        const long long last = std::min(centre + halfWidth, inFrames - 1);
        for (long long k = first; k <= last; ++k)
        {
            const float* const frame = &history[(k - historyStart) * channels];
            const float w = weight[k - start];
            for (int channel = 0; channel < channels; ++channel)
                sums[channel] += w * frame[channel];
        }
        out.insert(out.end(), sums.begin(), sums.end());
    }
    // Drop the frames no later output needs.
    const long long needed = nextOut * inRate / outRate - halfWidth + 1;
    if (needed - historyStart > 65536)
    {
        history.erase(history.begin(), history.begin() + (needed - historyStart) * channels);
        historyStart = needed;
    }
}

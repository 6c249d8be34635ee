/*
 * Builds a gain matrix from a sound's channels to the mixer's once, then applies it frame by
 * frame. The constructor looks up the speaker each channel is meant for. It routes the channel to
 * that same speaker or, through up to three fallback steps, to neighbouring ones. It then divides
 * every gain by the largest summed gain of any output. When the result is exactly one-to-one,
 * Apply copies instead of mixing.
 */
#include "Audio/ChannelMap.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{

enum Speaker
{
    FrontLeft,
    FrontRight,
    Centre,
    Lfe,
    BackLeft,
    BackRight,
    BackCentre,
    SideLeft,
    SideRight
};

using Layout = std::vector<Speaker>;

// By channel count, from 1; the mixer's speakers are in WAVE's order too.
const Layout WaveLayouts[] = {
    {Centre},
    {FrontLeft, FrontRight},
    {FrontLeft, FrontRight, Centre},
    {FrontLeft, FrontRight, BackLeft, BackRight},
    {FrontLeft, FrontRight, Centre, BackLeft, BackRight},
    {FrontLeft, FrontRight, Centre, Lfe, BackLeft, BackRight},
    {FrontLeft, FrontRight, Centre, Lfe, BackCentre, SideLeft, SideRight},
    {FrontLeft, FrontRight, Centre, Lfe, BackLeft, BackRight, SideLeft, SideRight},
};

// Vorbis puts the centre between the front pair and the LFE last, so the same channel count can
// mean different speakers than in WAVE order.
const Layout VorbisLayouts[] = {
    {Centre},
    {FrontLeft, FrontRight},
    {FrontLeft, Centre, FrontRight},
    {FrontLeft, FrontRight, BackLeft, BackRight},
    {FrontLeft, Centre, FrontRight, BackLeft, BackRight},
    {FrontLeft, Centre, FrontRight, BackLeft, BackRight, Lfe},
    {FrontLeft, Centre, FrontRight, SideLeft, SideRight, BackCentre, Lfe},
    {FrontLeft, Centre, FrontRight, SideLeft, SideRight, BackLeft, BackRight, Lfe},
};

const float MinusThreeDb = 0.70710678f;

struct Route
{
    Speaker to;
    float gain;
};

// Where a speaker the output lacks goes instead.
std::vector<Route> Fallback(Speaker speaker)
{
    switch (speaker)
    {
    case FrontLeft:
    case FrontRight:
        return {{Centre, 1.0f}};
    case Centre:
        return {{FrontLeft, MinusThreeDb}, {FrontRight, MinusThreeDb}};
    case BackLeft:
        return {{FrontLeft, MinusThreeDb}};
    case BackRight:
        return {{FrontRight, MinusThreeDb}};
    case SideLeft:
        return {{BackLeft, 1.0f}};
    case SideRight:
        return {{BackRight, 1.0f}};
    case BackCentre:
        return {{BackLeft, MinusThreeDb}, {BackRight, MinusThreeDb}};
    default: // Lfe
        return {};
    }
}

const Layout& LayoutOf(int channels, ChannelOrder order)
{
    const Layout* const layouts = order == ChannelOrder::Vorbis ? VorbisLayouts : WaveLayouts;
    // Counts outside 1 to 8 are clamped, so 0 channels reads the mono layout and more than 8 the
    // eight-channel one.
    return layouts[std::clamp(channels, 1, static_cast<int>(std::size(WaveLayouts))) - 1];
}

// Adds the speaker's gain to each output channel it reaches, through the
// fallbacks (at most three steps: a side speaker on a mono output).
void AddRoute(Speaker speaker, float gain, const Layout& output, float* column, int stride,
              int depth)
{
    const auto found = std::find(output.begin(), output.end(), speaker);
    if (found != output.end())
    {
        // column points at this input's entry in the first row, and stride is the input count, so
        // this lands on gains[outputIndex * inputs + input].
        column[(found - output.begin()) * stride] += gain;
        return;
    }
    // The depth also ends the recursion, since the centre and the front speakers fall back to each
    // other.
    if (depth == 0)
        return;
    for (const Route& route : Fallback(speaker))
        AddRoute(route.to, gain * route.gain, output, column, stride, depth - 1);
}

} // namespace

ChannelMap::ChannelMap(const SoundFormat& input, int outputChannels)
    : inputs(input.channels), outputs(outputChannels), gains(inputs * outputs, 0.0f)
{
    const Layout& output = LayoutOf(outputs, ChannelOrder::Wave);
    const Layout& layout = LayoutOf(inputs, input.order);
    for (int in = 0; in < inputs; ++in)
    {
        // A mono sound skips routing, since its layout would send it only to the centre.
        if (inputs > 1)
        {
            AddRoute(layout[in], 1.0f, output, &gains[in], inputs, 3);
            continue;
        }
        for (std::size_t out = 0; out < output.size(); ++out)
            gains[out * inputs] = output[out] == Lfe ? 0.0f : 1.0f;
    }
    // Starting at 1 means gains are only ever scaled down; a map with no row summing above 1 is
    // left as it is.
    float loudest = 1.0f;
    for (int out = 0; out < outputs; ++out)
    {
        const float* const row = &gains[out * inputs];
        float sum = 0.0f;
        for (int in = 0; in < inputs; ++in)
            sum += std::fabs(row[in]);
        loudest = std::max(loudest, sum);
    }
    // Example: 5.1 to stereo sends front left at 1, centre at 0.707 and back left at 0.707 to the
    // left speaker, summing 2.414. Every gain is divided by 2.414, so front left plays at 0.414.
    for (float& gain : gains)
        gain /= loudest;
    identity = IsIdentity();
}

bool ChannelMap::IsIdentity() const
{
    if (inputs != outputs)
        return false;
    for (int out = 0; out < outputs; ++out)
    {
        for (int in = 0; in < inputs; ++in)
        {
            // Exact comparison works because a map that needed no scaling was divided by exactly
            // 1.
            if (gains[out * inputs + in] != (in == out ? 1.0f : 0.0f))
                return false;
        }
    }
    return true;
}

void ChannelMap::Apply(const float* frames, std::size_t count, float* out) const
{
    if (identity)
    {
        // out must hold count * outputs floats; here outputs equals inputs.
        std::copy(frames, frames + count * inputs, out);
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        const float* const in = frames + i * inputs;
        for (int channel = 0; channel < outputs; ++channel)
        {
            const float* const row = &gains[channel * inputs];
            float sum = 0.0f;
            for (int k = 0; k < inputs; ++k)
                sum += row[k] * in[k];
            out[i * outputs + channel] = sum;
        }
    }
}

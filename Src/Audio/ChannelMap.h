#pragma once

#include "Audio/SoundFeed.h"

#include <cstddef>
#include <vector>

// How the channels of a sound go to the speakers the mixer opened (1: mono;
// 2: left, right; 4: front left, right, back left, right; 6: front left,
// right, centre, LFE, back left, right), by the speaker each channel is meant
// for in the sound's channel order. A channel plays on its own speaker where
// the mixer has it; otherwise it is mixed down: the centre to both front
// sides at -3 dB, a side speaker to the back one of its side, a back speaker
// to the front one of its side at -3 dB, the back centre to both back
// speakers at -3 dB, the low-frequency effects left out, and left and right
// both to a mono speaker. A mono sound plays on every speaker
// but the LFE. Where the mix adds channels the whole is scaled down so that
// no speaker gets more than full level.
class ChannelMap
{
public:
    ChannelMap(const SoundFormat& input, int outputChannels);

    // Frames of the input's channels to as many of the output's.
    void Apply(const float* frames, std::size_t count, float* out) const;

private:
    bool IsIdentity() const;

    const int inputs;
    const int outputs;
    std::vector<float> gains; // for each output channel, one for each input
    // Each channel to its own speaker: the frames pass as they are.
    bool identity = false;
};

/*
 * Bounds a sample's collected frames by MaxFrames, computed once from the mixer format when the
 * buffer is built. Write appends whole interleaved frames, and Expect refuses a sound by its
 * announced length before anything is decoded; both refuse through RefuseLength.
 */
#include "Audio/PcmBuffer.h"

#include "Engine/Error.h"

#include <algorithm>

PcmBuffer::PcmBuffer(const SoundFormat& format, const std::string& path)
    : channels(format.channels), rate(static_cast<std::size_t>(format.rate)),
      maxFrames(MaxFrames(format)), path(path)
{
}

std::size_t PcmBuffer::MaxFrames(const SoundFormat& format)
{
    // A format with no channels or no rate allows no frames, so any Write of frames is refused.
    if (format.channels <= 0 || format.rate <= 0)
        return 0;
    // The smaller bound wins. At 2 channels and 48000 Hz, 64 MB gives 16,777,216 frames and five
    // minutes give 14,400,000, so the time bound holds.
    return std::min(MaxBytes / (sizeof(std::int16_t) * format.channels),
                    static_cast<std::size_t>(MaxSeconds * format.rate));
}

void PcmBuffer::Write(const std::int16_t* more, std::size_t frames)
{
    // The samples held, divided by channels, count whole frames, which the new frames are added
    // to.
    if (samples.size() / channels + frames > maxFrames)
        RefuseLength();
    samples.insert(samples.end(), more, more + frames * channels);
}

void PcmBuffer::Expect(double frames)
{
    if (frames > static_cast<double>(maxFrames))
        RefuseLength();
}

void PcmBuffer::RefuseLength() const
{
    // Whole seconds, rounded down by integer division: 14,400,000 frames at 48000 Hz read as 300.
    throw Error("Can't play '", path, "': it plays longer than ", std::to_string(maxFrames / rate),
                " s, the most a sample may play at the mixer's rate and channels");
}

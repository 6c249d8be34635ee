#include "Audio/Resampler.h"

#include "Engine/Error.h"

namespace
{

soxr_t Create(int channels, long long inRate, long long outRate)
{
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_t soxr = soxr_create(static_cast<double>(inRate), static_cast<double>(outRate),
                                    static_cast<unsigned>(channels), &error, &io, &quality,
                                    nullptr);
    if (!soxr || error)
    {
        soxr_delete(soxr);
        throw Error("The resampler cannot start: ", soxr_strerror(error));
    }
    return soxr;
}

} // namespace

Resampler::Resampler(int channels, long long inRate, long long outRate)
    : channels(channels), ratio(static_cast<double>(outRate) / static_cast<double>(inRate)),
      soxr(Create(channels, inRate, outRate))
{
}

Resampler::~Resampler()
{
    soxr_delete(soxr);
}

void Resampler::Push(const float* frames, std::size_t count, std::vector<float>& out)
{
    if (count > 0)
        Process(frames, count, out);
}

void Resampler::Finish(std::vector<float>& out)
{
    Process(nullptr, 0, out);
}

// libsoxr writes what it can into the room it is given and takes as much
// input as that needs; the rest of the input goes in on the next round. At
// the end it is asked again until it has nothing more.
void Resampler::Process(const float* frames, std::size_t count, std::vector<float>& out)
{
    const std::size_t room = static_cast<std::size_t>(static_cast<double>(count) * ratio) + 1024;
    for (;;)
    {
        const std::size_t start = out.size();
        out.resize(start + room * channels);
        std::size_t taken = 0;
        std::size_t made = 0;
        const soxr_error_t error =
            soxr_process(soxr, frames, count, &taken, out.data() + start, room, &made);
        out.resize(start + made * channels);
        if (error)
            throw Error("The resampler failed: ", error);
        if (frames)
        {
            frames += taken * channels;
            count -= taken;
        }
        if (frames ? count == 0 && made < room : made == 0)
            return;
    }
}

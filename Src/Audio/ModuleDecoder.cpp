#include "Audio/SoundDecoders.h"
#include "Audio/SoundFeed.h"

#include <libopenmpt/libopenmpt.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct ModuleDeleter
{
    void operator()(openmpt_module* module) const { openmpt_module_destroy(module); }
};

const std::size_t BlockFrames = 4096;

// libopenmpt's own words on a file it does not read.
std::string ReasonOf(const char* message)
{
    const std::string reason = message ? message : "";
    openmpt_free_string(message);
    return reason;
}

} // namespace

// The module is rendered once, in stereo at the mixer's rate, to its end: the
// game repeats it from its loop position. libopenmpt knows how long it plays
// before rendering, so one that plays too long is refused at once.
bool DecodeModule(SDL_RWops* stream, SoundUse use, SoundFeed& feed)
{
    const std::vector<unsigned char> bytes = ReadWhole(stream, feed);
    int error = 0;
    const char* message = nullptr;
    const std::unique_ptr<openmpt_module, ModuleDeleter> module(openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, &error, &message, nullptr));
    const std::string reason = ReasonOf(message);
    if (!module)
        feed.Refuse("libopenmpt does not read it as a module (" + reason + ")");
    CheckLength(openmpt_module_get_duration_seconds(module.get()), use, feed);
    const SoundFormat format{2, RenderRate()};
    std::vector<float> block(BlockFrames * 2);
    for (;;)
    {
        const std::size_t count = openmpt_module_read_interleaved_float_stereo(
            module.get(), static_cast<std::int32_t>(format.rate), BlockFrames, block.data());
        if (count == 0)
            break;
        feed.Deliver(format, block.data(), count);
    }
    SoundFeed::StopPoint();
    return feed.GetFrames() > 0;
}

#include "Audio/SoundDecoders.h"
#include "Audio/SoundFeed.h"

#include <cstdint>
#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct ModuleDeleter
{
    void operator()(openmpt_module_ext* module) const { openmpt_module_ext_destroy(module); }
};

using Module = std::unique_ptr<openmpt_module_ext, ModuleDeleter>;

const std::size_t BlockFrames = 4096;

// libopenmpt's own words on a file it does not read.
std::string ReasonOf(const char* message)
{
    const std::string reason = message ? message : "";
    openmpt_free_string(message);
    return reason;
}

Module Open(const std::vector<unsigned char>& bytes, const SoundFeed& feed)
{
    int error = 0;
    const char* message = nullptr;
    Module module(openmpt_module_ext_create_from_memory(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, &error, &message, nullptr));
    const std::string reason = ReasonOf(message);
    if (!module)
        feed.Refuse("libopenmpt does not read it as a module (" + reason + ")");
    return module;
}

// With every channel muted libopenmpt mixes nothing: it only keeps time.
void Mute(openmpt_module_ext* module, const SoundFeed& feed)
{
    openmpt_module_ext_interface_interactive interactive{};
    if (!openmpt_module_ext_get_interface(module, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE,
                                          &interactive, sizeof interactive))
        feed.Refuse("libopenmpt cannot mute its channels");
    const std::int32_t channels =
        openmpt_module_get_num_channels(openmpt_module_ext_get_module(module));
    for (std::int32_t channel = 0; channel < channels; ++channel)
        interactive.set_channel_mute_status(module, channel, 1);
}

// Renders blocks in stereo at the rate to the module's end, each handed to
// the function; refuses the module once it has played longer than the use
// allows.
template <typename Take>
void Render(openmpt_module_ext* module, int rate, SoundUse use, const SoundFeed& feed, Take take)
{
    std::vector<float> block(BlockFrames * 2);
    for (std::size_t frames = 0;;)
    {
        CheckLength(static_cast<double>(frames) / rate, use, feed);
        SoundFeed::StopPoint();
        const std::size_t count = openmpt_module_read_interleaved_float_stereo(
            openmpt_module_ext_get_module(module), rate, BlockFrames, block.data());
        if (count == 0)
            return;
        take(block.data(), count);
        frames += count;
    }
}

// A silent run of the module through: its own copy, freed before the render.
void Time(const std::vector<unsigned char>& bytes, int rate, SoundUse use, const SoundFeed& feed)
{
    const Module module = Open(bytes, feed);
    Mute(module.get(), feed);
    Render(module.get(), rate, use, feed, [](const float*, std::size_t) {});
}

} // namespace

// The module is rendered once, in stereo at the mixer's rate, to where
// libopenmpt's playback ends: the game repeats it from its loop position.
// libopenmpt's estimate of its length may be hours too long (of a pattern
// loop on a row that a pattern delay holds it counts every pass, where the
// playback ends at the first), so a silent run first, which takes a fraction
// of the time, refuses a module that plays too long before anything is
// rendered.
bool DecodeModule(SDL_RWops* stream, SoundUse use, SoundFeed& feed)
{
    const std::vector<unsigned char> bytes = ReadWhole(stream, MaxModuleBytes, "a module", feed);
    const SoundFormat format{2, RenderRate()};
    const int rate = static_cast<int>(format.rate);
    Time(bytes, rate, use, feed);
    const Module module = Open(bytes, feed);
    Render(module.get(), rate, use, feed,
           [&](const float* block, std::size_t count) { feed.Deliver(format, block, count); });
    return feed.GetFrames() > 0;
}

#include "Audio/SoundDecoders.h"
#include "Audio/SoundFeed.h"

#include <fluidsynth.h>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

// The General MIDI sound font of Debian's timgm6mb-soundfont.
const char* const SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

const int BlockFrames = 512;

// libfluidsynth's Debian build brings SDL 2 along, whose symbols the game's
// SDL 1.2 shadows: its audio drivers' settings would ask SDL 1.2 whether
// audio is open and then SDL 2 for its devices. The game renders itself, so
// no driver is registered; and fluidsynth prints nothing.
void StartFluidSynth()
{
    static std::once_flag started;
    std::call_once(started,
                   []
                   {
                       const char* noDrivers[] = {nullptr};
                       fluid_audio_driver_register(noDrivers);
                       for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
                           fluid_set_log_function(level, nullptr, nullptr);
                   });
}

template <typename T, void (*Delete)(T*)>
struct Deleter
{
    void operator()(T* object) const { Delete(object); }
};

using Settings =
    std::unique_ptr<fluid_settings_t, Deleter<fluid_settings_t, delete_fluid_settings>>;
using Synth = std::unique_ptr<fluid_synth_t, Deleter<fluid_synth_t, delete_fluid_synth>>;
using Player = std::unique_ptr<fluid_player_t, Deleter<fluid_player_t, delete_fluid_player>>;

// The player's end, or its last tick passed with no voice sounding: the
// player goes on for seconds of silence after that.
bool Ended(fluid_player_t* player, fluid_synth_t* synth)
{
    return fluid_player_get_status(player) != FLUID_PLAYER_PLAYING ||
           (fluid_player_get_current_tick(player) >= fluid_player_get_total_ticks(player) &&
            fluid_synth_get_active_voice_count(synth) == 0);
}

} // namespace

// The piece is rendered in stereo at the mixer's rate until its last event,
// which may come hours after its first: the length is checked as it renders.
bool DecodeMidi(SDL_RWops* stream, SoundUse use, SoundFeed& feed)
{
    const std::vector<unsigned char> bytes = ReadWhole(stream, feed);
    StartFluidSynth();
    const SoundFormat format{2, RenderRate()};
    const Settings settings(new_fluid_settings());
    // The sound font is not locked into memory, as fluidsynth would.
    if (!settings ||
        fluid_settings_setnum(settings.get(), "synth.sample-rate",
                              static_cast<double>(format.rate)) != FLUID_OK ||
        fluid_settings_setint(settings.get(), "synth.lock-memory", 0) != FLUID_OK)
        feed.Refuse("fluidsynth cannot start at " + std::to_string(format.rate) + " Hz");
    const Synth synth(new_fluid_synth(settings.get()));
    if (!synth)
        feed.Refuse("fluidsynth cannot start");
    if (fluid_synth_sfload(synth.get(), SoundFont, 1) == FLUID_FAILED)
        feed.Refuse(std::string("the General MIDI sound font ") + SoundFont +
                    " cannot be loaded: Tools/setup.sh installs it");
    const Player player(new_fluid_player(synth.get()));
    if (!player || fluid_player_add_mem(player.get(), bytes.data(), bytes.size()) != FLUID_OK ||
        fluid_player_play(player.get()) != FLUID_OK)
        feed.Refuse("fluidsynth does not read it as a MIDI file");
    std::vector<float> block(BlockFrames * 2);
    // The player reads the file as the first block renders.
    do
    {
        CheckLength(static_cast<double>(feed.GetFrames()) / format.rate, use, feed);
        if (fluid_synth_write_float(synth.get(), BlockFrames, block.data(), 0, 2, block.data(), 1,
                                    2) != FLUID_OK)
            break;
        feed.Deliver(format, block.data(), BlockFrames);
    } while (!Ended(player.get(), synth.get()));
    SoundFeed::StopPoint();
    if (fluid_player_get_total_ticks(player.get()) == 0)
        feed.Refuse("fluidsynth does not read it as a MIDI file");
    return true;
}

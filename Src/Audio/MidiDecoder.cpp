#include "Audio/MidiTracks.h"
#include "Audio/SoundDecoders.h"
#include "Audio/SoundFeed.h"
#include "Engine/ResourceLoader.h"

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

// After its last tick a piece sounds on while its last notes fade. A note
// the file never releases (one that ends without its note-off) would sound,
// and keep the player going, forever: it is cut this long after the last tick.
const double LongestFadeSeconds = 10.0;

// The mixer's MIDI player played at this gain at full volume; fluidsynth's
// own is 0.2, 12 dB quieter. Where the voices sum past full scale, the
// conversion to the mixer's samples saturates.
const double Gain = 0.8;

// A synth that plays the file at the rate. A silent one has no sound font
// and no effects: it only times the file. The player reads the file as the
// first block renders; then it knows its last tick, which it would find
// again by walking every event each time it is asked.
class Fluid
{
public:
    Fluid(const std::vector<unsigned char>& bytes, int rate, bool sounding, const SoundFeed& feed);
    Fluid(const Fluid&) = delete;
    Fluid& operator=(const Fluid&) = delete;

    // Renders the frames; false when fluidsynth fails. Refuses a file the
    // player does not read.
    bool Write(float* frames, int count);
    bool PastLastTick() const;
    // The player's end, or its last tick passed with no voice sounding (the
    // player goes on for seconds of silence after that) or the fade longer
    // than the longest.
    bool Ended(double fadeSeconds) const;

private:
    static int OnTick(void* fluid, int tick);
    static int OnEvent(void* synth, fluid_midi_event_t* event);

    const SoundFeed& feed;
    const Settings settings;
    Synth synth;
    Player player;
    bool read = false;
    int lastTick = 0;
};

Fluid::Fluid(const std::vector<unsigned char>& bytes, int rate, bool sounding,
             const SoundFeed& feed)
    : feed(feed), settings(new_fluid_settings())
{
    // The sound font is not locked into memory, as fluidsynth would.
    if (!settings ||
        fluid_settings_setnum(settings.get(), "synth.sample-rate", static_cast<double>(rate)) !=
            FLUID_OK ||
        fluid_settings_setnum(settings.get(), "synth.gain", Gain) != FLUID_OK ||
        fluid_settings_setint(settings.get(), "synth.lock-memory", 0) != FLUID_OK ||
        fluid_settings_setint(settings.get(), "synth.reverb.active", sounding) != FLUID_OK ||
        fluid_settings_setint(settings.get(), "synth.chorus.active", sounding) != FLUID_OK)
        feed.Refuse("fluidsynth cannot start at " + std::to_string(rate) + " Hz");
    synth.reset(new_fluid_synth(settings.get()));
    if (!synth)
        feed.Refuse("fluidsynth cannot start");
    if (sounding && fluid_synth_sfload(synth.get(), SoundFont, 1) == FLUID_FAILED)
        feed.Refuse(std::string("the General MIDI sound font ") + SoundFont +
                    " cannot be loaded: Tools/setup.sh installs it");
    player.reset(new_fluid_player(synth.get()));
    if (!player || fluid_player_set_tick_callback(player.get(), OnTick, this) != FLUID_OK ||
        fluid_player_set_playback_callback(player.get(), OnEvent, synth.get()) != FLUID_OK ||
        fluid_player_add_mem(player.get(), bytes.data(), bytes.size()) != FLUID_OK ||
        fluid_player_play(player.get()) != FLUID_OK)
        feed.Refuse(NotReadByFluidsynth);
}

// The player calls it once it has read the file, with its first tick.
int Fluid::OnTick(void* fluid, int /*tick*/)
{
    static_cast<Fluid*>(fluid)->read = true;
    return FLUID_OK;
}

// Within a block the player plays every event up to the block's end, as
// many as the file holds there, and some take long with many voices
// sounding: 4 MB of volume changes at one instant took half a minute. A
// stop passes over the rest of them, so that it reaches the load at once.
int Fluid::OnEvent(void* synth, fluid_midi_event_t* event)
{
    if (ResourceLoader::IsStopping())
        return FLUID_OK;
    return fluid_synth_handle_midi_event(synth, event);
}

bool Fluid::Write(float* frames, int count)
{
    const bool wasRead = read;
    if (fluid_synth_write_float(synth.get(), count, frames, 0, 2, frames, 1, 2) != FLUID_OK)
        return false;
    if (!read)
        feed.Refuse(NotReadByFluidsynth);
    if (!wasRead)
        lastTick = fluid_player_get_total_ticks(player.get());
    return true;
}

bool Fluid::PastLastTick() const
{
    return fluid_player_get_current_tick(player.get()) >= lastTick;
}

bool Fluid::Ended(double fadeSeconds) const
{
    return fluid_player_get_status(player.get()) != FLUID_PLAYER_PLAYING ||
           (PastLastTick() && (fluid_synth_get_active_voice_count(synth.get()) == 0 ||
                               fadeSeconds >= LongestFadeSeconds));
}

// Renders blocks of the frames until the player ends, each handed to the
// function; refuses the file once it has played longer than the use allows.
// Returns the frames before the block in which the last tick passed.
template <typename Take>
std::size_t Render(Fluid& fluid, int rate, int blockFrames, SoundUse use, const SoundFeed& feed,
                   Take take)
{
    std::vector<float> block(static_cast<std::size_t>(blockFrames) * 2);
    std::size_t frames = 0;
    std::size_t fadeFrames = 0;
    do
    {
        CheckLength(static_cast<double>(frames) / rate, use, feed);
        SoundFeed::StopPoint();
        if (!fluid.Write(block.data(), blockFrames))
            break;
        take(block.data());
        frames += blockFrames;
        if (fluid.PastLastTick())
            fadeFrames += blockFrames;
    } while (!fluid.Ended(static_cast<double>(fadeFrames) / rate));
    return frames - fadeFrames;
}

// How long the file plays to its last tick, in a silent run of its player at
// the lowest rate, which takes a fraction of the sounding one's time. The
// player is freed before the sounding one reads the file: each holds every
// event.
double LastTickSeconds(const std::vector<unsigned char>& bytes, SoundUse use, const SoundFeed& feed)
{
    const int rate = static_cast<int>(MinRenderRate);
    Fluid timing(bytes, rate, false, feed);
    // Blocks of the synth's own size, so that the time is the player's to
    // 8 ms.
    const int blockFrames = 64;
    return static_cast<double>(Render(timing, rate, blockFrames, use, feed, [](const float*) {})) /
           rate;
}

} // namespace

// A file's last event may come hours after its first: a silent run of the
// player refuses one that plays too long, or too short, before anything is
// rendered. Then the piece is rendered in stereo at the mixer's rate until
// its last note has faded, or has sounded for the longest fade.
bool DecodeMidi(SDL_RWops* stream, SoundUse use, SoundFeed& feed)
{
    const std::vector<unsigned char> bytes =
        TracksForFluidsynth(ReadWhole(stream, MaxMidiBytes, "a MIDI file", feed), feed);
    StartFluidSynth();
    CheckShortMusic(LastTickSeconds(bytes, use, feed), feed);
    const SoundFormat format{2, RenderRate()};
    Fluid fluid(bytes, static_cast<int>(format.rate), true, feed);
    Render(fluid, static_cast<int>(format.rate), BlockFrames, use, feed,
           [&](const float* block) { feed.Deliver(format, block, BlockFrames); });
    return true;
}

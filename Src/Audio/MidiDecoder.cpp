#include "Audio/SoundDecoders.h"
#include "Audio/SoundFeed.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fluidsynth.h>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

// The General MIDI sound font of Debian's timgm6mb-soundfont.
const char* const SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

const int BlockFrames = 512;

const std::size_t HeaderBytes = 14;
const std::size_t ChunkHeaderBytes = 8;

// fluidsynth cannot pass over a chunk of another kind than a track, as a
// reader of MIDI files should: it takes the bytes after such a chunk for
// another length, so it refuses a file that has one, and a length past 2 GB,
// or lengths found among the notes that follow, keep it reading forever. It
// gets the header and the tracks alone; a chunk that runs past the end is
// the last, a track as far as it goes.
std::vector<unsigned char> TracksOnly(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() < HeaderBytes)
        return bytes;
    std::vector<unsigned char> tracks(bytes.begin(), bytes.begin() + HeaderBytes);
    std::size_t at = HeaderBytes;
    while (bytes.size() - at >= ChunkHeaderBytes)
    {
        const unsigned char* const chunk = &bytes[at];
        std::uint64_t length = 0;
        for (int i = 4; i < 8; ++i)
            length = length << 8 | chunk[i];
        const std::uint64_t end = at + ChunkHeaderBytes + length;
        if (std::memcmp(chunk, "MTrk", 4) == 0)
            tracks.insert(tracks.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(
                                              std::min<std::uint64_t>(end, bytes.size())));
        if (end > bytes.size())
            break;
        at = static_cast<std::size_t>(end);
    }
    return tracks;
}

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

// The mixer's MIDI player played at this gain at full volume; fluidsynth's
// own is 0.2, 12 dB quieter. Where the voices sum past full scale, the
// conversion to the mixer's samples saturates.
const double Gain = 0.8;

// After its last tick a piece sounds on while its last notes fade. A note
// the file never releases (one that ends without its note-off) would sound,
// and keep the player going, forever: it is cut this long after the last tick.
const double LongestFadeSeconds = 10.0;

bool PastLastTick(fluid_player_t* player)
{
    return fluid_player_get_current_tick(player) >= fluid_player_get_total_ticks(player);
}

// The player's end, or its last tick passed with no voice sounding (the
// player goes on for seconds of silence after that) or the longest fade over.
bool Ended(fluid_player_t* player, fluid_synth_t* synth, std::size_t fadeFrames, int rate)
{
    return fluid_player_get_status(player) != FLUID_PLAYER_PLAYING ||
           (PastLastTick(player) && (fluid_synth_get_active_voice_count(synth) == 0 ||
                                     static_cast<double>(fadeFrames) >= LongestFadeSeconds * rate));
}

// A synth that plays the file at the rate. A silent one has no sound font
// and no effects: it only times the file.
struct Fluid
{
    Settings settings;
    Synth synth;
    Player player;
};

Fluid Start(const std::vector<unsigned char>& bytes, int rate, bool sounding, const SoundFeed& feed)
{
    Fluid fluid{Settings(new_fluid_settings()), nullptr, nullptr};
    fluid_settings_t* const settings = fluid.settings.get();
    // The sound font is not locked into memory, as fluidsynth would.
    if (!settings ||
        fluid_settings_setnum(settings, "synth.sample-rate", static_cast<double>(rate)) !=
            FLUID_OK ||
        fluid_settings_setnum(settings, "synth.gain", Gain) != FLUID_OK ||
        fluid_settings_setint(settings, "synth.lock-memory", 0) != FLUID_OK ||
        fluid_settings_setint(settings, "synth.reverb.active", sounding) != FLUID_OK ||
        fluid_settings_setint(settings, "synth.chorus.active", sounding) != FLUID_OK)
        feed.Refuse("fluidsynth cannot start at " + std::to_string(rate) + " Hz");
    fluid.synth.reset(new_fluid_synth(settings));
    if (!fluid.synth)
        feed.Refuse("fluidsynth cannot start");
    if (sounding && fluid_synth_sfload(fluid.synth.get(), SoundFont, 1) == FLUID_FAILED)
        feed.Refuse(std::string("the General MIDI sound font ") + SoundFont +
                    " cannot be loaded: Tools/setup.sh installs it");
    fluid.player.reset(new_fluid_player(fluid.synth.get()));
    if (!fluid.player ||
        fluid_player_add_mem(fluid.player.get(), bytes.data(), bytes.size()) != FLUID_OK ||
        fluid_player_play(fluid.player.get()) != FLUID_OK)
        feed.Refuse("fluidsynth does not read it as a MIDI file");
    return fluid;
}

// Renders blocks until the player ends (it reads the file as the first one
// renders), each handed to the function; refuses the file once it has played
// longer than the use allows.
template <typename Take>
void Render(Fluid& fluid, int rate, SoundUse use, const SoundFeed& feed, Take take)
{
    std::vector<float> block(BlockFrames * 2);
    std::size_t frames = 0;
    std::size_t fadeFrames = 0;
    do
    {
        CheckLength(static_cast<double>(frames) / rate, use, feed);
        SoundFeed::StopPoint();
        if (fluid_synth_write_float(fluid.synth.get(), BlockFrames, block.data(), 0, 2,
                                    block.data(), 1, 2) != FLUID_OK)
            break;
        take(block.data());
        frames += BlockFrames;
        if (PastLastTick(fluid.player.get()))
            fadeFrames += BlockFrames;
    } while (!Ended(fluid.player.get(), fluid.synth.get(), fadeFrames, rate));
    if (fluid_player_get_total_ticks(fluid.player.get()) == 0)
        feed.Refuse("fluidsynth does not read it as a MIDI file");
}

} // namespace

// A file's last event may come hours after its first: a silent run of the
// player, which takes a fraction of the time, refuses one that plays too long
// before anything is rendered. Then the piece is rendered in stereo at the
// mixer's rate until its last note has faded, or has sounded for the longest
// fade.
bool DecodeMidi(SDL_RWops* stream, SoundUse use, SoundFeed& feed)
{
    const std::vector<unsigned char> bytes = TracksOnly(ReadWhole(stream, feed));
    StartFluidSynth();
    const int timingRate = static_cast<int>(MinRenderRate);
    Fluid timing = Start(bytes, timingRate, false, feed);
    Render(timing, timingRate, use, feed, [](const float*) {});
    const SoundFormat format{2, RenderRate()};
    Fluid fluid = Start(bytes, static_cast<int>(format.rate), true, feed);
    Render(fluid, static_cast<int>(format.rate), use, feed,
           [&](const float* block) { feed.Deliver(format, block, BlockFrames); });
    return true;
}

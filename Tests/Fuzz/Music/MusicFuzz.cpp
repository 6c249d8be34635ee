// A piece of music as the game loads it (decoded by the game's decoders of
// every kind, checked, converted and encoded again), then played by the
// mixer twice to its end, and once more from half a second in, as the game
// restarts it from its loop position. A few bytes of MIDI or of a module play
// for up to 30 minutes, which the mixer takes a minute to play through, and
// most of a module's run went to playing pieces of a minute or two (the
// mixer only decodes the FLAC stream the game wrote): a piece longer than ten
// seconds plays once, from two seconds before its end.
// The runs are counted by kind (CountRun; ZEV_FUZZ_KIND=MIDI runs MIDI files
// alone).

#include "Audio/Music.h"
#include "Audio/SoundDecoder.h"
#include "Support/FuzzInput.h"
#include "Support/FuzzSounds.h"

#include <SDL_mixer.h>
#include <cstddef>
#include <cstdint>

namespace
{

bool MusicPlays()
{
    return Mix_PlayingMusic() != 0;
}

const double LongSeconds = 10;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartSoundFuzzTarget(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SDL_RWops* const bytes = SDL_RWFromConstMem(data, static_cast<int>(size));
    const bool run = CountRun(SoundKindName(bytes, SoundUse::Music));
    SDL_RWclose(bytes);
    if (!run)
        return -1;
    WriteInput("Data/music", data, size);
    Music music("Data/music");
    if (!Loads(music))
        return 0;
    FuzzCheck(music.GetMixMusic() != nullptr, "a loaded music has its stream");
    const double seconds = music.GetSeconds();
    if (seconds > LongSeconds)
    {
        Mix_PlayMusic(music.GetMixMusic(), 1);
        Mix_SetMusicPosition(seconds - 2);
        WaitWhilePlaying(MusicPlays, "a music ends after a pass from two seconds before its end");
        return 0;
    }
    Mix_PlayMusic(music.GetMixMusic(), 2);
    WaitWhilePlaying(MusicPlays, "a music ends after its second pass");
    Mix_PlayMusic(music.GetMixMusic(), 1);
    Mix_SetMusicPosition(0.5);
    WaitWhilePlaying(MusicPlays, "a music ends after a pass from its middle");
    return 0;
}

// A piece of music as the game loads it (decoded by the game's decoders of
// every kind, checked, converted and encoded again), then played by the
// mixer twice to its end, and once more from half a second in, as the game
// restarts it from its loop position.

#include "Audio/Music.h"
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartSoundFuzzTarget(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WriteInput("Data/music", data, size);
    Music music("Data/music");
    if (!Loads(music))
        return 0;
    FuzzCheck(music.GetMixMusic() != nullptr, "a loaded music has its stream");
    Mix_PlayMusic(music.GetMixMusic(), 2);
    WaitWhilePlaying(MusicPlays, "a music ends after its second pass");
    Mix_PlayMusic(music.GetMixMusic(), 1);
    Mix_SetMusicPosition(0.5);
    WaitWhilePlaying(MusicPlays, "a music ends after a pass from its middle");
    return 0;
}

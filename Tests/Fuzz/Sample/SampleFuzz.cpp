// A sound sample as the game loads it (decoded by the game's decoders of
// every kind a sample may be, checked and converted), then played by the
// mixer twice to its end. The runs are counted by kind (CountRun;
// ZEV_FUZZ_KIND=FLAC runs FLAC files alone).
//
// Sample.options and Music.options let libFuzzer allow an allocation of up
// to 4 GB that a decoder makes without touching it, as SDL's WAV reader did
// for the size a chunk claimed.

#include "Audio/Sample.h"
#include "Audio/SoundDecoder.h"
#include "Support/FuzzInput.h"
#include "Support/FuzzSounds.h"

#include <SDL_mixer.h>
#include <cstddef>
#include <cstdint>

namespace
{

bool AnyChannelPlays()
{
    return Mix_Playing(-1) > 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartSoundFuzzTarget(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SDL_RWops* const bytes = SDL_RWFromConstMem(data, static_cast<int>(size));
    const bool run = CountRun(SoundKindName(bytes, SoundUse::Sample));
    SDL_RWclose(bytes);
    if (!run)
        return -1;
    WriteInput("Data/sound", data, size);
    Sample sample("Data/sound");
    if (!Loads(sample))
        return 0;
    FuzzCheck(sample.GetChunk() != nullptr, "a loaded sample has its chunk");
    Mix_PlayChannel(-1, const_cast<Mix_Chunk*>(sample.GetChunk()), 1);
    WaitWhilePlaying(AnyChannelPlays, "a sample ends after its second pass");
    return 0;
}

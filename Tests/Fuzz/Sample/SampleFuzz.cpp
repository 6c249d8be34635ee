// A sound sample as the game loads it (decoded by the mixer's own decoders,
// checked and converted by the game), then played by the mixer twice to its
// end.
//
// SDL's WAV reader allocates the size a chunk claims, up to 4 GB, before it
// reads the chunk, and frees it when the read comes short; the memory is never
// touched, so never resident. Sample.options and Music.options let libFuzzer
// allow such an allocation.

#include "Audio/Sample.h"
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
    WriteInput("Data/sound", data, size);
    Sample sample("Data/sound");
    if (!Loads(sample))
        return 0;
    FuzzCheck(sample.GetChunk() != nullptr, "a loaded sample has its chunk");
    Mix_PlayChannel(-1, const_cast<Mix_Chunk*>(sample.GetChunk()), 1);
    WaitWhilePlaying(AnyChannelPlays, "a sample ends after its second pass");
    return 0;
}

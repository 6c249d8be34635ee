#include "Audio/Sample.h"

#include "Audio/Audio.h"
#include "Audio/PcmBuffer.h"
#include "Audio/SoundDecoder.h"
#include "Engine/DataStore.h"
#include "Engine/Error.h"

#include <SDL_timer.h>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

const int FadeWaitMs = 1000;
const int FadeWaitStepMs = 10;

// A chunk over a copy of the samples, which the mixer frees with the chunk.
// A file of no frames gives a silent chunk.
Mix_Chunk* MakeChunk(const std::vector<std::int16_t>& samples)
{
    const std::size_t bytes = samples.size() * sizeof(std::int16_t);
    Uint8* const copy = static_cast<Uint8*>(std::malloc(bytes == 0 ? 1 : bytes));
    if (!copy)
        return nullptr;
    if (bytes != 0)
        std::memcpy(copy, samples.data(), bytes);
    Mix_Chunk* const chunk = Mix_QuickLoad_RAW(copy, static_cast<Uint32>(bytes));
    if (!chunk)
    {
        std::free(copy);
        return nullptr;
    }
    chunk->allocated = 1;
    return chunk;
}

} // namespace

Sample::Sample(const std::string& path) : Resource(path) {}

// A closed mixer has no channels left to ask.
Sample::~Sample()
{
    if (!chunk)
        return;
    if (Audio::IsOpen())
        FadeOutChannels();
    Mix_FreeChunk(chunk);
}

void Sample::Load()
{
    if (!Audio::IsOpen() || chunk)
        return;
    const SoundStream stream = OpenSoundResource(*this, "Sample");
    const SoundFormat format = Audio::GetMixerFormat();
    PcmBuffer pcm(format, path);
    SoundConverter converter(format, pcm);
    SoundFeed feed(converter, path);
    if (!DecodeSound(stream.get(), SoundUse::Sample, feed))
        throw Error(UnknownFormat(SoundUse::Sample, path));
    converter.Finish();
    const std::vector<std::int16_t>& samples = pcm.GetSamples();
    charge.Set(path, samples.size() * sizeof samples[0]);
    chunk = MakeChunk(samples);
    if (!chunk)
    {
        charge.Set(path, 0);
        feed.RefuseOutOfMemory();
    }
}

// SDL_mixer keeps the channel count of a closed mixer, but not its channels.
void Sample::Play()
{
    if (chunk && Audio::IsOpen())
        Mix_PlayChannelTimed(-1, chunk, 0, -1);
}

void Sample::SetVolume(int volume)
{
    if (chunk && Audio::IsOpen())
        Mix_VolumeChunk(chunk, volume);
}

void Sample::FadeOutChannels() const
{
    for (int channel = 0; channel < Audio::GetMixChannels(); ++channel)
    {
        if (PlaysOn(channel))
            Mix_FadeOutChannel(channel, Audio::GetFadeMs());
    }
    for (int waitMs = FadeWaitMs; waitMs >= 0 && IsPlaying(); waitMs -= FadeWaitStepMs)
        SDL_Delay(FadeWaitStepMs);
}

bool Sample::IsPlaying() const
{
    for (int channel = 0; channel < Audio::GetMixChannels(); ++channel)
    {
        if (PlaysOn(channel))
            return true;
    }
    return false;
}

// A channel keeps its last chunk after it has finished.
bool Sample::PlaysOn(int channel) const
{
    return Mix_GetChunk(channel) == chunk && Mix_Playing(channel);
}

Sample* DataStore::GetSample(const std::string& name, bool mustExist)
{
    return Get<Sample>(name, mustExist);
}

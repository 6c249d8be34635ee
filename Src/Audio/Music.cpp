#include "Audio/Music.h"

#include "Audio/Audio.h"
#include "Audio/AudioLock.h"
#include "Audio/FlacWriter.h"
#include "Audio/SoundDecoder.h"
#include "Engine/DataStore.h"
#include "Engine/Error.h"
#include "Engine/Xml.h"

#include <memory>

Music* Music::currentMusic = nullptr;
Music* Music::queuedMusic = nullptr;

namespace
{

const int DestroyFadeMs = 50;

} // namespace

Music::Music(const std::string& path) : Resource(path) {}

// Mix_FreeMusic waits for the fade-out without the lock, so that the mixer
// can end it, and the hook can start the queued piece meanwhile.
Music::~Music()
{
    if (!music)
        return;
    {
        const AudioLock lock;
        if (queuedMusic == this)
            queuedMusic = nullptr;
        if (currentMusic == this)
            currentMusic = nullptr;
        if (playing.exchange(false))
            Mix_FadeOutMusic(DestroyFadeMs);
    }
    Mix_FreeMusic(music);
    SDL_RWclose(stream);
}

void Music::Load()
{
    if (!Audio::IsOpen() || music)
        return;
    std::vector<unsigned char> flac = Convert();
    charge.Set(path, flac.size());
    SDL_RWops* const source = SDL_RWFromConstMem(flac.data(), static_cast<int>(flac.size()));
    music = source ? Mix_LoadMUS_RW(source) : nullptr;
    if (!music)
    {
        if (source)
            SDL_RWclose(source);
        throw Error("Unknown audio format: ", path);
    }
    stream = source;
    encoded = std::move(flac);
}

// The file decoded, converted to the mixer's rate and encoded again.
std::vector<unsigned char> Music::Convert()
{
    const SoundStream source = OpenSoundResource(*this, "Music");
    const int rate = static_cast<int>(Audio::GetMixerFormat().rate);
    FlacWriter flac(rate, path);
    SoundConverter converter(SoundFormat{FlacWriter::Channels, rate}, flac);
    SoundFeed feed(converter, path);
    if (!DecodeSound(source.get(), SoundUse::Music, feed))
        throw Error(UnknownFormat(SoundUse::Music, path));
    converter.Finish();
    CheckShortMusic(static_cast<double>(flac.GetFrames()) / rate, feed);
    // The mixer cannot seek outside the piece; it loses a block instead.
    if (loopPosition < 0 || loopPosition * rate >= static_cast<double>(flac.GetFrames()))
        loopPosition = 0;
    seconds = static_cast<double>(flac.GetFrames()) / rate;
    return flac.Finish();
}

bool Music::ParseElement(const TiXmlElement* element, const std::string& lowerTag)
{
    if (lowerTag != "loop")
        return Resource::ParseElement(element, lowerTag);
    XmlRequireDouble(element, "pos", loopPosition);
    return true;
}

// Mix_PlayMusic waits, giving the lock back once, while a music fades out; so
// a music that fades out counts as playing even when its stream has ended,
// and the hook that comes with the end of its fade starts this piece.
void Music::Play(int fadeMs)
{
    if (!Audio::IsOpen() || !music)
        return;
    const AudioLock lock;
    if (!Mix_PlayingMusic() && Mix_FadingMusic() != MIX_FADING_OUT)
    {
        PlayNow();
    }
    else if (queuedMusic != this)
    {
        queuedMusic = this;
        Mix_FadeOutMusic(fadeMs);
    }
}

void Music::Stop()
{
    if (!Audio::IsOpen())
        return;
    const AudioLock lock;
    if (queuedMusic == this)
        queuedMusic = nullptr;
    if (playing.exchange(false))
        Mix_HaltMusic();
}

Music* Music::GetCurrent()
{
    const AudioLock lock;
    return currentMusic;
}

Music* Music::GetQueued()
{
    const AudioLock lock;
    return queuedMusic;
}

// One pass; its end comes to the hook.
void Music::PlayNow()
{
    currentMusic = this;
    Mix_HookMusicFinished(OnMusicFinished);
    playing = true;
    Mix_PlayMusic(music, 1);
}

// The mixer calls it with the music halted, so no fade-out is in the way of
// Mix_PlayMusic.
void Music::OnMusicFinished()
{
    if (queuedMusic)
    {
        if (currentMusic)
            currentMusic->playing = false;
        Music* const next = queuedMusic;
        queuedMusic = nullptr;
        next->PlayNow();
    }
    else if (currentMusic && currentMusic->playing)
    {
        Mix_RewindMusic();
        Mix_PlayMusic(currentMusic->music, 1);
        if (currentMusic->loopPosition > 0)
            Mix_SetMusicPosition(currentMusic->loopPosition);
    }
    else
    {
        currentMusic = nullptr;
    }
}

Music* DataStore::GetMusic(const std::string& name, bool mustExist)
{
    return Get<Music>(name, mustExist);
}

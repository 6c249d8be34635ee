/*
 * Sets up the sound fuzz targets once per process and gives them two helpers. Loads runs a
 * resource's load under the audio lock and turns a thrown std::exception into false.
 * WaitWhilePlaying polls every millisecond until the mixer stops or a minute has passed.
 */
#include "Support/FuzzSounds.h"

#include "Audio/Audio.h"
#include "Audio/AudioKinds.h"
#include "Audio/AudioLock.h"
#include "Engine/Resource.h"
#include "Support/Deadline.h"
#include "Support/FuzzInput.h"

#include <SDL.h>
#include <chrono>
#include <cstdlib>
#include <exception>

void StartSoundFuzzTarget(int argc, char** argv)
{
    // Set with overwrite, unlike StartFuzzTarget, which sets its dummy driver only when the
    // variable is unset, so the disk driver wins.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    StartFuzzTarget(argc, argv, "");
    RegisterAudioKinds();
    static Audio audio;
    int frequency = 22050;
    int chunkSize = 4096;
    int outputChannels = 2;
    int mixChannels = 8;
    audio.Init(frequency, chunkSize, outputChannels, mixChannels, false);
    float music = 1.0f;
    float effects = 1.0f;
    audio.SetVolume(music, effects);
}

bool Loads(Resource& sound)
{
    try
    {
        // The disk driver's thread would mix silence as fast as it can while
        // the sound loads, beside it: it waits on the lock instead.
        const AudioLock mixerWaits;
        sound.Load();
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void WaitWhilePlaying(bool (*playing)(), const char* property)
{
    const Deadline deadline(std::chrono::minutes(1));
    while (playing() && !deadline.Passed())
        SDL_Delay(1);
    // Checked once more after the loop, so a play that stops just as the deadline passes still
    // counts as ended.
    FuzzCheck(!playing(), property);
}

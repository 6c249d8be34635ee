#pragma once

#include <SDL_audio.h>

// SDL's audio lock, which the mixer holds while it mixes and calls its hooks.
// It may be taken again by the thread that holds it.
class AudioLock
{
public:
    AudioLock() { SDL_LockAudio(); }
    ~AudioLock() { SDL_UnlockAudio(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

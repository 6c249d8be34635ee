#pragma once

#include <SDL_rwops.h>

class SoundFeed;

// The decoders of DecodeSound, each reading the stream from where it stands.
// They return false where the library does not take the stream at all.
bool DecodeFlac(SDL_RWops* stream, SoundFeed& feed);
bool DecodeVorbis(SDL_RWops* stream, SoundFeed& feed);
bool DecodeMp3(SDL_RWops* stream, SoundFeed& feed);

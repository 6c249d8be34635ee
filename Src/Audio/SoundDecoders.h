#pragma once

#include "Audio/SoundDecoder.h"

#include <SDL_rwops.h>
#include <string>
#include <vector>

class SoundFeed;

// The decoders of DecodeSound, each reading the stream from where it stands.
// They return false where the library does not take the stream at all.
bool DecodeFlac(SDL_RWops* stream, SoundFeed& feed);
bool DecodeVorbis(SDL_RWops* stream, SoundFeed& feed);
bool DecodeMp3(SDL_RWops* stream, SoundFeed& feed);
bool DecodeSndfile(SDL_RWops* stream, SoundUse use, SoundFeed& feed);
bool DecodeModule(SDL_RWops* stream, SoundUse use, SoundFeed& feed);
bool DecodeMidi(SDL_RWops* stream, SoundUse use, SoundFeed& feed);

// The longest a sound of the use may play: a sample at the mixer's rate and
// channels (PcmBuffer's bounds), music as long as FlacWriter takes.
double LongestSeconds(SoundUse use);

// Refuses a sound of the use that plays longer than it may, as soon as that
// is known: "it plays longer than N s, the most ...".
void CheckLength(double seconds, SoundUse use, const SoundFeed& feed);

// The rest of the stream, whole, for the decoders that read from memory;
// refused before it is read when it is larger than the bytes given: "it is
// larger than N MB, the most for <kind>".
std::vector<unsigned char> ReadWhole(SDL_RWops* stream, long long largest, const char* kind,
                                     const SoundFeed& feed);

// The rate modules and MIDI are rendered at: the mixer's, within the rates
// both libraries render at (the sound is converted to the mixer's after).
const long long MinRenderRate = 8000;
const long long MaxRenderRate = 96000;
int RenderRate();

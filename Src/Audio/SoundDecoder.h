#pragma once

#include "Audio/SoundFeed.h"

#include <SDL_rwops.h>
#include <memory>
#include <string>

class Resource;

// What a sound file is loaded as.
//   sample: WAV, AIFF, AIFF-C, AU, Creative Voice, Ogg Vorbis, FLAC
//   music:  all of these, MP3, tracker modules and MIDI
enum class SoundUse
{
    Sample,
    Music
};

// The largest module: libopenmpt holds the whole file.
const long long MaxModuleBytes = 64LL << 20;
// The largest MIDI file. fluidsynth's player holds each of its events in
// about 50 bytes, and an event may take 2 bytes of the file: the player of a
// file at the bound holds about 110 MB. Real MIDI files take less than 1 MB.
const long long MaxMidiBytes = 4LL << 20;

// Music shorter than this is refused: the mixer starts a piece that ends
// inside a mixing chunk again, through the hook, within the same chunk, and a
// very short piece would keep it at that.
const double ShortestMusicSeconds = 0.1;

// Decodes the stream, from where it stands, into the feed with the decoder of
// its kind, told by its first bytes: libsndfile (WAV, AIFF, AIFF-C, AU,
// Creative Voice), libvorbisfile, libFLAC (also behind an ID3v2 tag),
// libmpg123, libfluidsynth (MIDI) or libopenmpt (modules, told by the library
// itself). Returns false when the stream holds no kind the use takes.
// Throws the feed's errors, "Can't play '<path>': <problem>", for a sound of a
// known kind that the game cannot play, and the errors of its sink.
bool DecodeSound(SDL_RWops* stream, SoundUse use, SoundFeed& feed);

// The kind of sound the stream holds, from where it stands, as the messages
// list it ("MP3", "FLAC", ...); null when the use takes no kind of it. The
// stream is left where it stood.
const char* SoundKindName(SDL_RWops* stream, SoundUse use);

// Refuses music that plays for less than ShortestMusicSeconds: "it plays for
// less than a tenth of a second, too short to repeat".
void CheckShortMusic(double seconds, const SoundFeed& feed);

// The message for a file of no kind the use takes, with the kinds it takes:
// "Unknown sample format: <path> (...)" or "Unknown audio format: <path> (...)".
std::string UnknownFormat(SoundUse use, const std::string& path);

struct StreamCloser
{
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};

using SoundStream = std::unique_ptr<SDL_RWops, StreamCloser>;

// OpenRW of a sound resource's file, once its definition (root element the
// kind's word) is read. Throws Error "<kind> filename was not specified!"
// when the definition names no file, and the errors of OpenRW.
SoundStream OpenSoundResource(Resource& resource, const std::string& kind);

#pragma once

#include "Audio/SoundFeed.h"

#include <SDL_rwops.h>
#include <memory>
#include <string>

class Resource;

// What a sound file is loaded as: the mixer took these kinds of file for each
// (and Creative Voice files as samples, which are refused by name).
//   sample: WAV, AIFF, Ogg Vorbis, FLAC
//   music:  WAV, AIFF, Ogg Vorbis, FLAC, MP3
enum class SoundUse
{
    Sample,
    Music
};

// The largest WAV or AIFF file: their decoders hold the whole sound, a
// compressed WAV four times its size.
const long long MaxWholeSoundBytes = 64LL << 20;

// Decodes the stream, from where it stands, into the feed with the decoder
// SDL_mixer itself uses for its kind (told by its first bytes, as the mixer
// tells it): SDL's WAV reader, the mixer's AIFF reader, libvorbisfile,
// libFLAC (also behind an ID3v2 tag) or libmad. Returns false when the stream
// holds no kind the use takes, or one its decoder does not read at all.
// Throws the feed's errors, "Can't play '<path>': <problem>", for a sound of a
// known kind that the game cannot play, and the errors of its sink.
bool DecodeSound(SDL_RWops* stream, SoundUse use, SoundFeed& feed);

struct StreamCloser
{
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};

using SoundStream = std::unique_ptr<SDL_RWops, StreamCloser>;

// OpenRW of a sound resource's file, once its definition (root element the
// kind's word) is read. Throws Error "<kind> filename was not specified!"
// when the definition names no file, and the errors of OpenRW.
SoundStream OpenSoundResource(Resource& resource, const std::string& kind);

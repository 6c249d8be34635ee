#include "Audio/SoundDecoder.h"

#include "Audio/SoundDecoders.h"
#include "Engine/DataFile.h"
#include "Engine/Error.h"
#include "Engine/Resource.h"

#include <SDL_audio.h>
#include <SDL_error.h>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

// The mixer's own reader of AIFF files, which it exports without a header.
// Like SDL_LoadWAV_RW it returns the whole sound, unconverted.
extern "C"
{
    SDL_AudioSpec* Mix_LoadAIFF_RW(SDL_RWops* src, int freesrc, SDL_AudioSpec* spec, Uint8** buffer,
                                   Uint32* length);
}

namespace
{

using WholeLoader = SDL_AudioSpec* (*)(SDL_RWops*, int, SDL_AudioSpec*, Uint8**, Uint32*);

enum class Kind
{
    Unknown,
    Wave,
    Aiff,
    Voc,
    Vorbis,
    Flac,
    Mp3
};

struct KindInfo
{
    Kind kind;
    bool sample;
    bool music;
};

const KindInfo Kinds[] = {
    {Kind::Wave, true, true}, {Kind::Aiff, true, true}, {Kind::Vorbis, true, true},
    {Kind::Flac, true, true}, {Kind::Mp3, false, true},
};

const int MagicBytes = 10;

bool StartsWith(const unsigned char* bytes, const char* text)
{
    return std::memcmp(bytes, text, std::strlen(text)) == 0;
}

// The length of an ID3v2 tag from its header: ten bytes, then a size of four
// bytes of seven bits each.
long long Id3Length(const unsigned char* header)
{
    long long size = 0;
    for (int i = 6; i < 10; ++i)
        size = size << 7 | (header[i] & 0x7F);
    return 10 + size;
}

// The kind as the mixer tells it from the first bytes, except that a FLAC
// stream behind an ID3v2 tag is FLAC (libFLAC passes over the tag), and an
// MP3 may begin with a frame of MPEG 2.5.
Kind KindOf(SDL_RWops* stream, long long start)
{
    unsigned char magic[MagicBytes] = {};
    const bool whole = SDL_RWread(stream, magic, 1, MagicBytes) == MagicBytes;
    if (whole && StartsWith(magic, "ID3"))
    {
        unsigned char marker[4] = {};
        SDL_RWseek(stream, static_cast<int>(start + Id3Length(magic)), RW_SEEK_SET);
        if (SDL_RWread(stream, marker, 1, 4) == 4 && StartsWith(marker, "fLaC"))
            return Kind::Flac;
        return Kind::Mp3;
    }
    if (StartsWith(magic, "RIFF") || StartsWith(magic, "WAVE"))
        return Kind::Wave;
    if (StartsWith(magic, "FORM"))
        return Kind::Aiff;
    if (StartsWith(magic, "Crea"))
        return Kind::Voc;
    if (StartsWith(magic, "OggS"))
        return Kind::Vorbis;
    if (StartsWith(magic, "fLaC"))
        return Kind::Flac;
    // The frame sync of MPEG 1 and 2, and of 2.5, which libmad decodes too.
    if (magic[0] == 0xFF && (magic[1] & 0xE0) == 0xE0)
        return Kind::Mp3;
    return Kind::Unknown;
}

bool Takes(Kind kind, SoundUse use)
{
    for (const KindInfo& info : Kinds)
    {
        if (info.kind == kind)
            return use == SoundUse::Sample ? info.sample : info.music;
    }
    return false;
}

// SDL's own words for a WAV file whose samples it does not read.
void RefuseUnreadSamples(const SoundFeed& feed)
{
    const std::string problem = SDL_GetError();
    if (problem.find("0xfffe") != std::string::npos)
        feed.Refuse("it is in the extensible WAVE format (0xfffe, what sox writes for more "
                    "than two channels), which SDL does not read: save it as plain PCM");
    if (problem.compare(0, 7, "Unknown") == 0)
        feed.Refuse("SDL does not read its samples (" + problem + ")");
}

// One sample of SDL's formats as a float.
float SampleAt(const Uint8* at, Uint16 format)
{
    switch (format)
    {
    case AUDIO_U8:
        return (at[0] - 128) / 128.0f;
    case AUDIO_S8:
        return static_cast<Sint8>(at[0]) / 128.0f;
    case AUDIO_U16LSB:
        return ((at[0] | at[1] << 8) - 32768) / 32768.0f;
    case AUDIO_U16MSB:
        return ((at[1] | at[0] << 8) - 32768) / 32768.0f;
    case AUDIO_S16LSB:
        return static_cast<Sint16>(at[0] | at[1] << 8) / 32768.0f;
    default: // AUDIO_S16MSB
        return static_cast<Sint16>(at[1] | at[0] << 8) / 32768.0f;
    }
}

void DeliverWhole(const SDL_AudioSpec& spec, const Uint8* buffer, Uint32 length, SoundFeed& feed)
{
    const Uint16 formats[] = {AUDIO_U8,     AUDIO_S8,     AUDIO_U16LSB,
                              AUDIO_U16MSB, AUDIO_S16LSB, AUDIO_S16MSB};
    if (std::find(std::begin(formats), std::end(formats), spec.format) == std::end(formats))
        feed.Refuse("its samples are of an unknown format");
    const SoundFormat format{spec.channels, spec.freq};
    const int bytes = (spec.format & 0xFF) / 8;
    const std::size_t frameBytes = static_cast<std::size_t>(bytes) * spec.channels;
    const std::size_t blockFrames = 16384;
    std::vector<float> block;
    const std::size_t frames = frameBytes == 0 ? 0 : length / frameBytes;
    // An empty block still shows the format to the feed.
    for (std::size_t done = 0; done < frames || done == 0; done += blockFrames)
    {
        const std::size_t count = std::min(blockFrames, frames - done);
        block.resize(count * spec.channels);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = SampleAt(buffer + (done * spec.channels + i) * bytes, spec.format);
        feed.Deliver(format, block.data(), count);
        if (frames == 0)
            break;
    }
}

// SDL's WAV reader and the mixer's AIFF reader decode the whole file at once,
// so its size is bounded first.
bool DecodeWhole(SDL_RWops* stream, long long start, WholeLoader load, SoundFeed& feed)
{
    const long long end = SDL_RWseek(stream, 0, RW_SEEK_END);
    if (end - start > MaxWholeSoundBytes)
        feed.Refuse("it is larger than " + std::to_string(MaxWholeSoundBytes >> 20) +
                    " MB, the most for a WAV or AIFF sound: compress it as Ogg Vorbis "
                    "or FLAC");
    SDL_RWseek(stream, static_cast<int>(start), RW_SEEK_SET);
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_ClearError();
    if (!load(stream, 0, &spec, &buffer, &length))
    {
        if (load == SDL_LoadWAV_RW)
            RefuseUnreadSamples(feed);
        // The mixer's reader leaves the sound it had read behind when it
        // fails (SDL's frees it).
        else
            SDL_FreeWAV(buffer);
        return false;
    }
    const std::unique_ptr<Uint8, void (*)(Uint8*)> owned(buffer, SDL_FreeWAV);
    DeliverWhole(spec, buffer, length, feed);
    return true;
}

} // namespace

bool DecodeSound(SDL_RWops* stream, SoundUse use, SoundFeed& feed)
{
    const long long start = SDL_RWtell(stream);
    const Kind kind = KindOf(stream, start);
    SDL_RWseek(stream, static_cast<int>(start), RW_SEEK_SET);
    // The mixer's reader writes out the silence a block asks for, up to
    // 65536 samples for six bytes: a file of 140 kB took 1.3 GB.
    if (kind == Kind::Voc)
        feed.Refuse("Creative Voice files are not read: their silence blocks can ask for "
                    "gigabytes");
    if (!Takes(kind, use))
        return false;
    switch (kind)
    {
    case Kind::Wave:
        return DecodeWhole(stream, start, SDL_LoadWAV_RW, feed);
    case Kind::Aiff:
        return DecodeWhole(stream, start, Mix_LoadAIFF_RW, feed);
    case Kind::Vorbis:
        return DecodeVorbis(stream, feed);
    case Kind::Flac:
        return DecodeFlac(stream, feed);
    default:
        return DecodeMp3(stream, feed);
    }
}

SoundStream OpenSoundResource(Resource& resource, const std::string& kind)
{
    resource.ReadDefinition(kind, true);
    if (resource.GetPath().empty())
        throw Error(kind, " filename was not specified!");
    return SoundStream(OpenRW(resource.GetPath()));
}

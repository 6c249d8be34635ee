/*
 * Chooses a decoder for a sound stream by its first bytes and the use it is loaded for. It also
 * holds the checks the decoders share: length bounds, the shortest music, whole-stream reads and
 * the render rate. FindKind probes from the stream's position and seeks back, so each decoder
 * starts where the caller left the stream. The Kinds table links each kind to its decoder, its
 * names for messages and whether samples take it. InfoOf and UnknownFormat both read that table,
 * so the message lists kinds in its order.
 */
#include "Audio/SoundDecoder.h"

#include "Audio/Audio.h"
#include "Audio/FlacWriter.h"
#include "Audio/PcmBuffer.h"
#include "Audio/SoundDecoders.h"
#include "Engine/DataFile.h"
#include "Engine/Error.h"
#include "Engine/Resource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <libopenmpt/libopenmpt.h>
#include <vector>

namespace
{

using Decoder = bool (*)(SDL_RWops*, SoundUse, SoundFeed&);

enum class Kind
{
    Unknown,
    Sndfile,
    Vorbis,
    Flac,
    Mp3,
    Midi,
    Module
};

struct KindInfo
{
    Kind kind;
    const char* names; // for the message that lists the kinds read
    // False where only music takes the kind.
    bool sample;
    Decoder decode;
};

// Each kind appears once, so InfoOf finds at most one entry. The order sets only the order of
// UnknownFormat's list.
const KindInfo Kinds[] = {
    {Kind::Sndfile, "WAV, AIFF, AIFF-C, AU, Creative Voice", true, DecodeSndfile},
    {Kind::Vorbis, "Ogg Vorbis", true,
     [](SDL_RWops* stream, SoundUse, SoundFeed& feed) { return DecodeVorbis(stream, feed); }},
    {Kind::Flac, "FLAC", true,
     [](SDL_RWops* stream, SoundUse, SoundFeed& feed) { return DecodeFlac(stream, feed); }},
    {Kind::Mp3, "MP3", false,
     [](SDL_RWops* stream, SoundUse, SoundFeed& feed) { return DecodeMp3(stream, feed); }},
    {Kind::Midi, "MIDI", false, DecodeMidi},
    {Kind::Module, "tracker module (MOD, S3M, XM, IT and more)", false, DecodeModule},
};

// Ten bytes hold a whole ID3v2 header, the longest read at the start.
const int MagicBytes = 10;

bool StartsWith(const unsigned char* bytes, const char* text)
{
    // Only the text's length is compared. The zeroed magic buffer keeps a short file from matching
    // on bytes it does not hold.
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

// What libopenmpt tells of the bytes from the start: a module or not.
bool IsModule(SDL_RWops* stream, long long start)
{
    std::vector<unsigned char> header(openmpt_probe_file_header_get_recommended_size());
    // Probes from the sound's start, not from where KindOf's reads left the stream.
    SDL_RWseek(stream, static_cast<int>(start), RW_SEEK_SET);
    const int read = SDL_RWread(stream, header.data(), 1, static_cast<int>(header.size()));
    if (read <= 0)
        return false;
    // Gives libopenmpt the file's size counted from the start.
    const long long end = SDL_RWseek(stream, 0, RW_SEEK_END);
    return openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, header.data(),
                                     static_cast<std::size_t>(read),
                                     static_cast<std::uint64_t>(end - start),
                                     openmpt_log_func_silent, nullptr, nullptr, nullptr, nullptr,
                                     nullptr) == OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS;
}

// The kind from the first bytes. A FLAC stream may stand behind an ID3v2 tag
// (libFLAC passes over it), and an MP3 may begin with a frame of MPEG 2.5.
// What no magic names may still be a module, which libopenmpt tells.
Kind KindOf(SDL_RWops* stream, long long start)
{
    unsigned char magic[MagicBytes] = {};
    // The ID3 check needs all ten bytes for the tag's length; the other checks compare against the
    // zeroed rest of a shorter file.
    const bool whole = SDL_RWread(stream, magic, 1, MagicBytes) == MagicBytes;
    if (whole && StartsWith(magic, "ID3"))
    {
        unsigned char marker[4] = {};
        // Looks past the tag for FLAC's marker; anything else behind a tag is taken as MP3.
        SDL_RWseek(stream, static_cast<int>(start + Id3Length(magic)), RW_SEEK_SET);
        if (SDL_RWread(stream, marker, 1, 4) == 4 && StartsWith(marker, "fLaC"))
            return Kind::Flac;
        return Kind::Mp3;
    }
    const char* const sndfileMagics[] = {"RIFF", "FORM", ".snd", "dns.", "Crea"};
    for (const char* sndfileMagic : sndfileMagics)
    {
        if (StartsWith(magic, sndfileMagic))
            return Kind::Sndfile;
    }
    if (StartsWith(magic, "OggS"))
        return Kind::Vorbis;
    if (StartsWith(magic, "fLaC"))
        return Kind::Flac;
    if (StartsWith(magic, "MThd"))
        return Kind::Midi;
    // The frame sync of MPEG 1 and 2, and of 2.5.
    if (magic[0] == 0xFF && (magic[1] & 0xE0) == 0xE0)
        return Kind::Mp3;
    // libopenmpt is asked only when no magic matched. Its probe reads and seeks the stream.
    return IsModule(stream, start) ? Kind::Module : Kind::Unknown;
}

const KindInfo* InfoOf(Kind kind, SoundUse use)
{
    for (const KindInfo& info : Kinds)
    {
        // A kind that samples do not take gives null for a sample, which DecodeSound reports as no
        // known kind.
        if (info.kind == kind && (info.sample || use == SoundUse::Music))
            return &info;
    }
    return nullptr;
}

const KindInfo* FindKind(SDL_RWops* stream, SoundUse use)
{
    const long long start = SDL_RWtell(stream);
    const Kind kind = KindOf(stream, start);
    // Puts the stream back where it stood, since KindOf reads and seeks it.
    SDL_RWseek(stream, static_cast<int>(start), RW_SEEK_SET);
    return InfoOf(kind, use);
}

} // namespace

bool DecodeSound(SDL_RWops* stream, SoundUse use, SoundFeed& feed)
{
    const KindInfo* const info = FindKind(stream, use);
    // False when no kind matched or the chosen decoder does not take the stream.
    return info && info->decode(stream, use, feed);
}

const char* SoundKindName(SDL_RWops* stream, SoundUse use)
{
    const KindInfo* const info = FindKind(stream, use);
    return info ? info->names : nullptr;
}

std::string UnknownFormat(SoundUse use, const std::string& path)
{
    std::vector<std::string> names;
    for (const KindInfo& info : Kinds)
    {
        if (info.sample || use == SoundUse::Music)
            names.push_back(info.names);
    }
    // names always holds at least the three sample kinds. For samples the list ends "..., Ogg
    // Vorbis and FLAC".
    std::string list = names.front();
    for (std::size_t i = 1; i < names.size(); ++i)
        list += (i + 1 == names.size() ? " and " : ", ") + names[i];
    if (use == SoundUse::Sample)
        return "Unknown sample format: " + path + " (samples are read from " + list + " files)";
    return "Unknown audio format: " + path + " (music is read from " + list + " files)";
}

double LongestSeconds(SoundUse use)
{
    // Music's bound is FlacWriter's. A sample's comes from PcmBuffer at the mixer format, and it
    // is 0 while the mixer reports no rate.
    if (use == SoundUse::Music)
        return FlacWriter::MaxSeconds;
    const SoundFormat mixer = Audio::GetMixerFormat();
    return mixer.rate > 0
               ? static_cast<double>(PcmBuffer::MaxFrames(mixer)) / static_cast<double>(mixer.rate)
               : 0;
}

void CheckLength(double seconds, SoundUse use, const SoundFeed& feed)
{
    const double longest = LongestSeconds(use);
    // Written as not-at-most, so that a NaN length is refused too.
    if (!(seconds <= longest))
        feed.Refuse("it plays longer than " + std::to_string(std::lround(std::floor(longest))) +
                    (use == SoundUse::Sample
                         ? " s, the most a sample may play at the mixer's rate and channels"
                         : " s, the most for music"));
}

void CheckShortMusic(double seconds, const SoundFeed& feed)
{
    if (seconds < ShortestMusicSeconds)
        feed.Refuse("it plays for less than a tenth of a second, too short to repeat");
}

std::vector<unsigned char> ReadWhole(SDL_RWops* stream, long long largest, const char* kind,
                                     const SoundFeed& feed)
{
    const long long start = SDL_RWtell(stream);
    const long long end = SDL_RWseek(stream, 0, RW_SEEK_END);
    // Refused before anything is read. The MB figure rounds down, so 64 << 20 reads as 64.
    if (end - start > largest)
        feed.Refuse("it is larger than " + std::to_string(largest >> 20) + " MB, the most for " +
                    kind);
    SDL_RWseek(stream, static_cast<int>(start), RW_SEEK_SET);
    // A negative span, as from a failed seek, gives an empty buffer.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(std::max(0LL, end - start)));
    const int read =
        bytes.empty() ? 0 : SDL_RWread(stream, bytes.data(), 1, static_cast<int>(bytes.size()));
    // Trimmed to what was read; a failed read leaves no bytes.
    bytes.resize(static_cast<std::size_t>(std::max(0, read)));
    return bytes;
}

int RenderRate()
{
    const long long rate = Audio::GetMixerFormat().rate;
    // A 192000 Hz mixer renders at 96000 and the result is resampled after; 44100 renders as is.
    return static_cast<int>(std::clamp(rate, MinRenderRate, MaxRenderRate));
}

SoundStream OpenSoundResource(Resource& resource, const std::string& kind)
{
    // The definition names the file, so it is read before the path is checked.
    resource.ReadDefinition(kind, true);
    if (resource.GetPath().empty())
        throw Error(kind, " filename was not specified!");
    return SoundStream(OpenRW(resource.GetPath()));
}

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sounds for the tests, 16-bit stereo at the mixer's default 22050 Hz, so
// that the mixer plays their samples unchanged. Each is made of stretches of
// one constant value on both channels, which a listener on the mixed output
// can tell apart.
struct SoundStretch
{
    std::int16_t value;
    int frames; // sample frames; for FLAC a multiple of FlacBlockFrames
};

using SoundStretches = std::vector<SoundStretch>;

const int SoundFrequency = 22050;
const int FlacBlockFrames = 4096;

// A PCM WAV file; its folders are made.
void WriteWav(const std::string& name, const SoundStretches& stretches);

// The fields of a WAV format chunk.
struct WavFormat
{
    int tag; // 1 for PCM
    int channels;
    int rate;
    int bits;
};

// A WAV file of silence whose format chunk holds the values as given, after a
// chunk of another kind.
void WriteWav(const std::string& name, const WavFormat& format, int frames);

// The stream information of a FLAC file; its frames have as many channels of
// as many bits, and take their rate from it unless it is 22050 Hz.
struct FlacFormat
{
    int channels;
    int bits; // 8, 16 or 24; the values are cut or widened to them
    int rate;
};

const FlacFormat StereoFlac = {2, 16, SoundFrequency};

// How a FLAC file's blocks hold their samples: as one value for all, or each
// sample written out, which makes a file as large as an encoder's of noise.
enum class FlacSubframes
{
    Constant,
    Verbatim
};

// A FLAC file of blocks of one value each, which the mixer can seek in (it
// cannot in a WAV music). Fails the current test for a stretch that is no whole number
// of blocks or a sound of more than 127 blocks.
void WriteFlac(const std::string& name, const SoundStretches& stretches,
               const FlacFormat& format = StereoFlac,
               FlacSubframes subframes = FlacSubframes::Constant);

// The checksums of FLAC: CRC-8 of a frame header, CRC-16 of a whole frame.
// Both start at 0, so bytes followed by their own checksum (big-endian) sum
// to 0.
std::uint32_t FlacCrc8(const std::string& bytes);
std::uint32_t FlacCrc16(const std::string& bytes);

// A sine tone of the frequency at half the full level, the same on every
// channel, made by sox and, by the name's extension, encoded by oggenc
// (".ogg"), flac (".flac") or lame (".mp3"); ".wav" stays sox's own file.
// Fails the current test when a tool fails.
const double ToneFrequency = 1000.0;
void WriteTone(const std::string& name, int rate, int channels, double seconds,
               double frequency = ToneFrequency);

// What a listener measures of a tone in 16-bit interleaved samples: the first
// stretch in which the first channel is louder than a tenth of the full level
// (until it is quieter for 10 ms), and its frequency there from the rising
// zero crossings.
struct ToneMeasure
{
    long firstFrame = -1;
    long lastFrame = -1;
    double frequency = 0;

    long Frames() const { return lastFrame - firstFrame + 1; }
};

ToneMeasure MeasureTone(const std::int16_t* samples, std::size_t frames, int channels, int rate);

// Files that crashed or froze the mixer when it read them itself; each is
// named after what it holds.
struct HostileSound
{
    const char* name;
    std::string content;
};

// Sample files: a WAV whose chunk size wraps the walk over the chunks to 0; WAV
// files of no channels after "WAVEWAVE", "RIFFWAVE", and behind a chunk of odd
// size that SDL does not pad; a Creative Voice file of no channels, and one
// of 140 kB whose blocks ask for 1.3 GB of silence, which the mixer's reader
// wrote out (libsndfile refuses such blocks).
std::vector<HostileSound> HostileSamples();

// Stereo 16-bit FLAC stream information, then a frame header whose 7-byte
// frame number libFLAC rejects in a stream of fixed block size, mono frames,
// and two bytes that make the CRC-16 from that header to the end come out 0.
std::string FlacBehindABadFrameNumber();

// A real stereo FLAC of the blocks, then frame-header look-alikes (FF F8 19 18
// 00 00, their CRC-8 wrong) up to the size.
void WriteFlacWithLookAlikes(const std::string& name, int blocks, long long bytes);

// A stereo 16-bit FLAC of one level (about 983) at 44100 Hz as the flac tool
// writes it to a pipe: its stream information gives 0 total samples. Blocks
// of 65535 frames.
void WriteFlacOfUnknownLength(const std::string& name, int blocks);

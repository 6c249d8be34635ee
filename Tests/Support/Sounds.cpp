/*
 * Builds the sound files the tests need. WAV files get a RIFF header from WavHeader ahead of their
 * samples. FLAC files get a stream-information block and then frames from FlacFrame, each checked
 * by the Crc routine that FlacCrc8 and FlacCrc16 also expose. The malformed crash cases are built
 * in memory. Every writer fills a Bytes buffer and hands its text to WriteTextFile at the end.
 * Tones come from sox and an encoder run through the shell, and MeasureTone reads one back from
 * decoded samples; the odd FLAC cases start from WriteFlac's files and then splice or extend them.
 */
#include "Support/Sounds.h"

#include "Support/TempDirectory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

// Layout of the files made from stretches: two channels of two-byte samples, matching the 16-bit
// stereo that their header describes.
const int Channels = 2;
const int BytesPerSample = 2;

// Appends numbers to a byte string, little-endian as in RIFF or big-endian as
// in FLAC.
class Bytes
{
public:
    // Only the low `bytes` bytes of value are kept, lowest first: Little(0x1234, 2) appends 34 12.
    void Little(std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            text.push_back(static_cast<char>(value >> (8 * i)));
    }
    // The most significant of the `bytes` bytes goes first: Big(0xFFF8, 2) appends FF F8. The
    // 64-bit parameter lets the 8-byte field of the stream information fit.
    void Big(std::uint64_t value, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            text.push_back(static_cast<char>(value >> (8 * i)));
    }
    void Append(const std::string& more) { text += more; }

    std::string text;
};

// Sums the frames of all stretches; an empty list gives 0.
int CountFrames(const SoundStretches& stretches)
{
    int frames = 0;
    for (const SoundStretch& stretch : stretches)
        frames += stretch.frames;
    return frames;
}

// The checksums of FLAC frames: most significant bit first, starting at 0.
std::uint32_t Crc(const std::string& bytes, int bits, std::uint32_t polynomial)
{
    // top is the register's highest bit and mask keeps the register to `bits` wide: for 8 bits,
    // top is 0x80 and mask is 0xFF.
    const std::uint32_t top = 1u << (bits - 1);
    const std::uint32_t mask = (top << 1) - 1;
    std::uint32_t crc = 0;
    for (const char byte : bytes)
    {
        // Each byte enters at the top of the register, so its bits are processed from the most
        // significant down; for 8 bits the shift is 0.
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(byte)) << (bits - 8);
        // For each bit, a set top bit shifts out and the polynomial is xored in; the mask drops
        // whatever shifted past the width.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & top) ? ((crc << 1) ^ polynomial) & mask : (crc << 1) & mask;
    }
    return crc;
}

// Header (6 bytes), one subframe per channel (a byte, then the value or every
// sample), CRC-16.
int FlacFrameBytes(const FlacFormat& format, FlacSubframes subframes)
{
    // A constant subframe holds one sample and a verbatim one holds a whole block. For StereoFlac,
    // constant gives 6 + 2*(1 + 2) + 2 = 14 bytes and verbatim gives 6 + 2*(1 + 8192) + 2 = 16394.
    const int samples = subframes == FlacSubframes::Constant ? 1 : FlacBlockFrames;
    return 6 + format.channels * (1 + samples * format.bits / 8) + 2;
}

// The frame header's codes of 8, 16 and 24 bits.
int FlacBitsCode(int bits)
{
    // Any width other than 8 or 16 falls to 6, the 24-bit code.
    return bits == 8 ? 1 : bits == 16 ? 4 : 6;
}

// The value is written bits/8 bytes wide, big-endian, from its 16-bit pattern. With 8 bits only
// its low byte remains; with 24 bits a zero byte leads.
std::string FlacSubframe(const FlacFormat& format, FlacSubframes subframes, std::int16_t value)
{
    Bytes subframe;
    const bool constant = subframes == FlacSubframes::Constant;
    subframe.Big(constant ? 0 : 2, 1); // its type
    for (int i = 0; i < (constant ? 1 : FlacBlockFrames); ++i)
        subframe.Big(static_cast<std::uint16_t>(value), format.bits / 8);
    return subframe.text;
}

std::string FlacFrame(const FlacFormat& format, FlacSubframes subframes, int number,
                      std::int16_t value)
{
    const int rateCode = format.rate == SoundFrequency ? 6 : 0; // 6: 22050 Hz, 0: the stream's
    Bytes frame;
    frame.Big(0xFFF8, 2);          // sync code, fixed block size
    frame.Big(0xC0 | rateCode, 1); // 4096 frames
    // Channels minus 1 goes in the high nibble and the bits code sits one bit up: stereo 16-bit
    // gives 0x10 | 0x08 = 0x18.
    frame.Big((format.channels - 1) << 4 | FlacBitsCode(format.bits) << 1, 1);
    frame.Big(number, 1); // the frame number, coded as UTF-8 below 128
    // The CRC-8 covers the five header bytes written so far, so it must be appended before any
    // subframe.
    frame.Big(Crc(frame.text, 8, 0x07), 1);
    for (int channel = 0; channel < format.channels; ++channel)
        frame.Append(FlacSubframe(format, subframes, value));
    // The CRC-16 covers the header and every subframe and is appended last, so the frame's bytes
    // including it sum to 0.
    frame.Big(Crc(frame.text, 16, 0x8005), 2);
    return frame.text;
}

// The RIFF header, the chunks before the format, the format chunk and the head
// of the data chunk.
Bytes WavHeader(const WavFormat& format, const std::string& chunksBefore, std::uint32_t dataBytes)
{
    // One sample on each channel, for example 2 * 16 / 8 = 4. It is the block align and, times the
    // rate, the byte rate.
    const int frameBytes = format.channels * format.bits / 8;
    Bytes wav;
    wav.Append("RIFF");
    // The RIFF size counts everything after this field: "WAVE" (4), the 24-byte format chunk and
    // the 8-byte data head make 36, plus the chunks before and the data.
    wav.Little(static_cast<std::uint32_t>(36 + chunksBefore.size()) + dataBytes, 4);
    wav.Append("WAVE" + chunksBefore + "fmt ");
    // The PCM format chunk's body is 16 bytes.
    wav.Little(16, 4);
    wav.Little(format.tag, 2);
    wav.Little(format.channels, 2);
    wav.Little(format.rate, 4);
    wav.Little(static_cast<std::uint32_t>(format.rate) * frameBytes, 4);
    wav.Little(frameBytes, 2);
    wav.Little(format.bits, 2);
    wav.Append("data");
    wav.Little(dataBytes, 4);
    return wav;
}

} // namespace

// The chunk before the format is an empty LIST chunk; its size of 4 covers only the "INFO" type.
void WriteWav(const std::string& name, const WavFormat& format, int frames)
{
    // The size follows the format exactly as given, so odd channel or bit counts are written as
    // stated; every sample byte is zero.
    const std::uint32_t dataBytes = frames * format.channels * format.bits / 8;
    Bytes list;
    list.Append("LIST");
    list.Little(4, 4);
    list.Append("INFO");
    Bytes wav = WavHeader(format, list.text, dataBytes);
    wav.Append(std::string(dataBytes, '\0'));
    WriteTextFile(name, wav.text);
}

void WriteWav(const std::string& name, const SoundStretches& stretches)
{
    // Each stretch repeats its value on every sample of both channels, at 22050 Hz with 16-bit
    // PCM.
    const std::uint32_t dataBytes = CountFrames(stretches) * Channels * BytesPerSample;
    Bytes wav = WavHeader({1, Channels, SoundFrequency, 8 * BytesPerSample}, "", dataBytes);
    for (const SoundStretch& stretch : stretches)
    {
        for (int i = 0; i < stretch.frames * Channels; ++i)
            wav.Little(static_cast<std::uint16_t>(stretch.value), BytesPerSample);
    }
    WriteTextFile(name, wav.text);
}

void WriteFlac(const std::string& name, const SoundStretches& stretches, const FlacFormat& format,
               FlacSubframes subframes)
{
    const int frames = CountFrames(stretches);
    // FlacFrame codes the frame number in one byte, so the block count must stay below 128. A
    // failed ASSERT returns from here before any file is written.
    ASSERT_LT(frames / FlacBlockFrames, 128) << name;
    Bytes flac;
    flac.Append("fLaC");
    flac.Big(0x80, 1); // the last metadata block: stream information
    // Length of the stream-information block, followed by equal minimum and maximum block sizes
    // and frame sizes, since every frame is alike.
    flac.Big(34, 3);
    flac.Big(FlacBlockFrames, 2);
    flac.Big(FlacBlockFrames, 2);
    flac.Big(FlacFrameBytes(format, subframes), 3);
    flac.Big(FlacFrameBytes(format, subframes), 3);
    // Packs 20 bits of rate, 3 of channels minus 1, 5 of bits minus 1 and 36 of total samples:
    // stereo 16-bit puts 22050 at bit 44, 1 at bit 41 and 15 at bit 36.
    flac.Big(static_cast<std::uint64_t>(format.rate) << 44 |
                 static_cast<std::uint64_t>(format.channels - 1) << 41 |
                 static_cast<std::uint64_t>(format.bits - 1) << 36 |
                 static_cast<std::uint64_t>(frames),
             8);
    flac.Append(std::string(16, '\0')); // no MD5 signature
    // Frame numbers run on across all stretches: 0, 1, 2 and so on.
    int number = 0;
    for (const SoundStretch& stretch : stretches)
    {
        ASSERT_EQ(0, stretch.frames % FlacBlockFrames) << name;
        for (int block = 0; block < stretch.frames / FlacBlockFrames; ++block)
            flac.Append(FlacFrame(format, subframes, number++, stretch.value));
    }
    WriteTextFile(name, flac.text);
}

std::uint32_t FlacCrc8(const std::string& bytes)
{
    return Crc(bytes, 8, 0x07);
}

std::uint32_t FlacCrc16(const std::string& bytes)
{
    return Crc(bytes, 16, 0x8005);
}

void WriteTone(const std::string& name, int rate, int channels, double seconds, double frequency)
{
    // If there is no dot, rfind gives npos, and npos + 1 wraps to 0, so the whole name becomes the
    // extension and sox writes name + ".wav".
    const std::string extension = name.substr(name.rfind('.') + 1);
    const std::string wav = extension == "wav" ? name : name + ".wav";
    // Paths are wrapped in single quotes for the shell.
    const std::string make = "sox -q -n -r " + std::to_string(rate) + " -c " +
                             std::to_string(channels) + " -b 16 '" + wav + "' synth " +
                             std::to_string(seconds) + " sine " + std::to_string(frequency) +
                             " vol 0.5";
    ASSERT_EQ(0, std::system(make.c_str())) << make;
    std::string encode;
    if (extension == "ogg")
        encode = "oggenc -Q -o '" + name + "' '" + wav + "'";
    else if (extension == "flac")
        encode = "flac -s -f -o '" + name + "' '" + wav + "'";
    else if (extension == "mp3")
        encode = "lame --quiet '" + wav + "' '" + name + "'";
    // For ".wav" or any unknown extension, sox's file is the result and stays.
    if (encode.empty())
        return;
    ASSERT_EQ(0, std::system(encode.c_str())) << encode;
    // The intermediate WAV is removed only after the encoder succeeds; a failed ASSERT returns
    // first and leaves it behind.
    std::remove(wav.c_str());
}

ToneMeasure MeasureTone(const std::int16_t* samples, std::size_t frames, int channels, int rate)
{
    // 3277 is about a tenth of full 16-bit level (32768 / 10). gap is 10 ms worth of frames, for
    // example 220 at 22050 Hz.
    const int loud = 3277;
    const long gap = rate / 100;
    ToneMeasure measure;
    for (std::size_t i = 0; i < frames; ++i)
    {
        // Only the first channel of each interleaved frame is read.
        if (std::abs(samples[i * channels]) < loud)
        {
            // Quiet frames before the first loud one are skipped. Once a stretch has begun, a
            // quiet frame more than gap frames after the last loud one ends the scan.
            if (measure.firstFrame >= 0 && static_cast<long>(i) - measure.lastFrame > gap)
                break;
            continue;
        }
        if (measure.firstFrame < 0)
            measure.firstFrame = static_cast<long>(i);
        measure.lastFrame = static_cast<long>(i);
    }
    long firstRise = -1;
    long lastRise = -1;
    int rises = 0;
    // Runs only if a loud frame was found. A rising crossing is a negative sample followed by a
    // non-negative one.
    for (long i = measure.firstFrame + 1; measure.firstFrame >= 0 && i <= measure.lastFrame; ++i)
    {
        if (samples[(i - 1) * channels] < 0 && samples[i * channels] >= 0)
        {
            if (firstRise < 0)
                firstRise = i;
            lastRise = i;
            ++rises;
        }
    }
    // rises - 1 periods lie between the first and last rise: 11 rises spanning 220 frames at 22050
    // Hz give 10 * 22050 / 220 ≈ 1002 Hz. With fewer than two rises the frequency stays 0.
    if (rises > 1)
        measure.frequency = (rises - 1) * static_cast<double>(rate) / (lastRise - firstRise);
    return measure;
}

namespace
{

// A format chunk of PCM at 22050 Hz, 16 bits, with the channels given.
std::string FormatChunk(int channels)
{
    Bytes chunk;
    chunk.Append("fmt ");
    chunk.Little(16, 4);
    chunk.Little(1, 2);
    chunk.Little(channels, 2);
    chunk.Little(SoundFrequency, 4);
    // The byte rate and block align scale with channels, so a format of 0 channels gives 0 for
    // both.
    chunk.Little(SoundFrequency * channels * 2, 4);
    chunk.Little(channels * 2, 2);
    chunk.Little(16, 2);
    return chunk.text;
}

std::string DataChunk(int bytes)
{
    Bytes chunk;
    chunk.Append("data");
    chunk.Little(bytes, 4);
    // The data chunk's size is followed by that many bytes of 0x11.
    chunk.Append(std::string(bytes, '\x11'));
    return chunk.text;
}

std::string PaddedTo(std::string bytes, std::size_t size)
{
    // Pads with zeros up to size; a longer string is kept whole.
    bytes.resize(std::max(size, bytes.size()), '\0');
    return bytes;
}

} // namespace

std::vector<HostileSound> HostileSamples()
{
    Bytes wrap;
    wrap.Append("RIFF");
    wrap.Little(12, 4);
    wrap.Append("WAVEjunk");
    // The "junk" chunk's size plus its 8-byte head is 0xFFFFFFF8 + 8 = 2^32, which is 0 in 32
    // bits.
    wrap.Little(0xFFFFFFF8, 4);

    Bytes odd;
    odd.Append("RIFF");
    odd.Little(100, 4);
    odd.Append("WAVEjunk");
    // The junk chunk has size 1 and its one byte "x" follows, so the format chunk starts at an odd
    // offset; its channel count is 0.
    odd.Little(1, 4);
    odd.Append("x" + FormatChunk(0) + DataChunk(64));

    Bytes voc;
    voc.Append("Creative Voice File\x1A");
    voc.Little(26, 2);
    voc.Little(0x010A, 2);
    voc.Little(0x1129, 2);
    voc.Little(9, 1); // a block of the newer kind: rate, bits, channels, codec
    // The block is 12 + 64 bytes: rate (4), bits (1), channels (1), codec (2) and 4 reserved
    // bytes, then 64 bytes of samples.
    voc.Little(12 + 64, 3);
    voc.Little(SoundFrequency, 4);
    voc.Little(16, 1);
    // Channel count 0.
    voc.Little(0, 1);
    voc.Little(4, 2);
    voc.Little(0, 4);
    voc.Append(std::string(64, '\x11'));
    voc.Little(0, 1); // the end

    // A block of sound, then 20000 blocks of silence of 65536 samples each.
    Bytes silence;
    // Reuses voc's 26-byte header, then adds a type-1 block of 2 header bytes and 64 samples.
    silence.Append(voc.text.substr(0, 26));
    silence.Little(1, 1);
    silence.Little(2 + 64, 3);
    silence.Little(0xA5, 1);
    silence.Little(0, 1);
    silence.Append(std::string(64, '\x80'));
    // Each type-3 block is 7 bytes (type, 3-byte length 3, 16-bit count 0xFFFF, one byte), so the
    // 20000 blocks take 140000 bytes.
    for (int block = 0; block < 20000; ++block)
    {
        silence.Little(3, 1);
        silence.Little(3, 3);
        silence.Little(0xFFFF, 2);
        silence.Little(0xA5, 1);
    }
    silence.Little(0, 1);

    return {
        {"a chunk size that wraps", wrap.text},
        {"WAVEWAVE of no channels", PaddedTo("WAVEWAVE" + FormatChunk(0) + DataChunk(64), 168)},
        {"RIFFWAVE of no channels", PaddedTo("RIFFWAVE" + FormatChunk(0) + DataChunk(64), 168)},
        {"no channels behind an odd chunk", odd.text},
        {"a Creative Voice file of no channels", PaddedTo(voc.text, 107)},
        {"a Creative Voice file of 1.3 GB of silence", silence.text},
    };
}

std::string FlacBehindABadFrameNumber()
{
    // Only stereo.flac's stream information and mono.flac's frames are used, and both files are
    // removed before returning.
    WriteFlac("stereo.flac", {{1000, FlacBlockFrames}}, StereoFlac);
    WriteFlac("mono.flac", {{1000, 4 * FlacBlockFrames}}, {1, 16, SoundFrequency},
              FlacSubframes::Verbatim);
    // "fLaC", the 4-byte block head and the 34 bytes of stream information: everything before the
    // first frame.
    const std::size_t metadata = 4 + 4 + 34;
    // The frame header without its CRC-8, which the next line appends.
    std::string frames = "\xFF\xF8\x19\x18\xFE\x80\x80\x80\x80\x80\x80";
    frames += static_cast<char>(FlacCrc8(frames));
    frames += ReadTextFile("mono.flac").substr(metadata);
    Bytes sum;
    // mono.flac's frames keep their own checksums; this CRC-16 runs from the bad header to the end
    // of them.
    sum.Big(FlacCrc16(frames), 2);
    const std::string head = ReadTextFile("stereo.flac").substr(0, metadata);
    std::remove("stereo.flac");
    std::remove("mono.flac");
    return head + frames + sum.text;
}

void WriteFlacWithLookAlikes(const std::string& name, int blocks, long long bytes)
{
    WriteFlac(name, {{1000, blocks * FlacBlockFrames}});
    // Opens the real file in binary append mode.
    std::FILE* const file = std::fopen(name.c_str(), "ab");
    ASSERT_NE(nullptr, file) << name;
    const std::string lookAlike("\xFF\xF8\x19\x18\x00\x00", 6);
    std::string chunk;
    // Repeats the 6-byte look-alike until the chunk reaches 1 MiB: 174763 copies, 1048578 bytes.
    while (chunk.size() < (1 << 20))
        chunk += lookAlike;
    // Counting from ftell, whole chunks are written until the count reaches bytes, so the file may
    // end up to one chunk past it.
    for (long long written = std::ftell(file); written < bytes; written += chunk.size())
        std::fwrite(chunk.data(), 1, chunk.size(), file);
    std::fclose(file);
}

void WriteFlacOfUnknownLength(const std::string& name, int blocks)
{
    // sox sends 65535 * blocks frames of raw 44100 Hz 16-bit stereo to flac through a pipe.
    // dcshift 0.03 of 32768 gives the level of about 983, and --lax lets flac use the 65535-frame
    // blocks. 65535LL keeps a large block count from overflowing int.
    const std::string command =
        "sox -R -D -q -n -r 44100 -c 2 -b 16 -e signed -t raw - trim 0 " +
        std::to_string(65535LL * blocks) +
        "s dcshift 0.03 | flac -s -f --lax -b 65535 --force-raw-format --endian=little --sign=signed "
        "--channels=2 --bps=16 --sample-rate=44100 -o '" + name + "' -";
    ASSERT_EQ(0, std::system(command.c_str())) << command;
}

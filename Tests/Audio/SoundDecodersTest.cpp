#include "Audio/MixerTest.h"
#include "Audio/Music.h"
#include "Audio/PcmBuffer.h"
#include "Audio/SoundConverter.h"
#include "Audio/SoundDecoder.h"
#include "Support/Capture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <libopenmpt/libopenmpt.h>
#include <memory>
#include <thread>
#include <vector>

namespace
{

// What the game decodes, before any conversion: its frames, kept unless
// only counted.
class DecodedFrames : public SoundSink
{
public:
    explicit DecodedFrames(bool keep = true) : keep(keep) {}

    void Begin(const SoundFormat& begun) override { format = begun; }
    void Write(const float* frames, std::size_t count) override
    {
        counted += count;
        if (keep)
            samples.insert(samples.end(), frames, frames + count * format.channels);
    }

    const bool keep;
    SoundFormat format{0, 0};
    std::size_t counted = 0;
    std::vector<float> samples;
};

// The frames of a reference decoder, which wrote them to "ref.wav".
struct Reference
{
    int channels = 0;
    std::vector<float> samples;
};

void RunTool(const std::string& command)
{
    ASSERT_EQ(0, std::system(command.c_str())) << command;
}

Reference ReadReference()
{
    Reference reference;
    RunTool("soxi -c ref.wav > ref.channels && sox ref.wav -t f32 ref.raw");
    std::ifstream("ref.channels") >> reference.channels;
    const std::string raw = ReadTextFile("ref.raw");
    reference.samples.resize(raw.size() / sizeof(float));
    std::memcpy(reference.samples.data(), raw.data(), reference.samples.size() * sizeof(float));
    return reference;
}

// Without the silence at the end, below -80 dB: fluidsynth renders seconds of
// it after the last voice of a MIDI file, which the game leaves out.
void TrimSilentEnd(std::vector<float>& samples, int channels)
{
    std::size_t end = samples.size();
    while (end > 0 && std::abs(samples[end - 1]) < 1e-4f)
        --end;
    samples.resize((end + channels - 1) / channels * channels);
}

// Pearson's correlation of one channel of both, over the frames both have.
double Correlation(const std::vector<float>& a, const std::vector<float>& b, int channels,
                   int channel)
{
    const std::size_t frames = std::min(a.size(), b.size()) / channels;
    double sumA = 0, sumB = 0, sumAA = 0, sumBB = 0, sumAB = 0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double x = a[i * channels + channel];
        const double y = b[i * channels + channel];
        sumA += x;
        sumB += y;
        sumAA += x * x;
        sumBB += y * y;
        sumAB += x * y;
    }
    const double n = static_cast<double>(frames);
    const double covariance = sumAB - sumA * sumB / n;
    const double spread = std::sqrt((sumAA - sumA * sumA / n) * (sumBB - sumB * sumB / n));
    return spread > 0 ? covariance / spread : 0;
}

// The level of one channel over its first frames, in dB below full scale.
double Level(const std::vector<float>& samples, std::size_t frames, int channels, int channel)
{
    double energy = 0;
    for (std::size_t i = 0; i < frames; ++i)
        energy += std::pow(samples[i * channels + channel], 2);
    return 10 * std::log10(energy / static_cast<double>(frames));
}

// A WAV as sox writes it with a chunk of the kind put before "fmt ", as
// editors write them.
void PutChunkBeforeFormat(const std::string& name, const std::string& kind, std::size_t size)
{
    std::string wav = ReadTextFile(name);
    std::string chunk = kind;
    for (int i = 0; i < 4; ++i)
        chunk += static_cast<char>(size >> (8 * i) & 0xFF);
    chunk += std::string(size, 'x');
    wav.insert(12, chunk);
    const std::size_t riff = wav.size() - 8;
    for (int i = 0; i < 4; ++i)
        wav[4 + i] = static_cast<char>(riff >> (8 * i) & 0xFF);
    WriteTextFile(name, wav);
}

// A MIDI file as make_tunes.py writes it with a chunk of another kind (a
// Yamaha XF information header) before its track and after it.
void PutChunksAroundTrack(const std::string& name)
{
    const std::size_t headerBytes = 14;
    const std::string chunk = std::string("XFIH\0\0\0\4", 8) + "info";
    std::string midi = ReadTextFile(name);
    midi.insert(headerBytes, chunk);
    midi += chunk;
    WriteTextFile(name, midi);
}

// A noisy PNG, followed by frames of MPEG 2 at 24 kHz (a header each, then
// silence): the cover art of an MP3 whose tag looks like MPEG frames.
void WriteCoverArt(const std::string& name)
{
    RunTool("convert -size 64x64 xc: +noise Random -seed 3 " + name);
    std::string look = ReadTextFile(name);
    for (int frame = 0; frame < 40; ++frame)
        look += std::string("\xFF\xF3\x84\x00", 4) + std::string(188, '\0');
    WriteTextFile(name, look);
}

// A MIDI file (format 0, 96 ticks a beat) of one track of the events.
std::string MidiFile(const std::string& events)
{
    std::string length;
    for (int i = 3; i >= 0; --i)
        length += static_cast<char>(events.size() >> (8 * i) & 0xFF);
    return std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk", 18) + length + events;
}

const std::string Tunes = std::string("python3 ") + ZEV_SOURCE_DIR + "/Tools/make_tunes.py . ";
const std::string Stereo = "sox -R -q -n -r 44100 -c 2 ";
const std::string Tone = " synth 0.6 sine 440 sine 660 vol 0.5";
const std::string BySox = "sox in -e floating-point -b 32 ref.wav";
const std::string ByFlac = "flac --totally-silent -f -o in in.wav";
const std::string ByOggenc = "oggenc -Q -o in in.wav";

struct Case
{
    const char* name;
    std::string make;      // writes "in"
    std::string reference; // writes "ref.wav"
};

const int BlockFrames = 4096;

using SoundDecodersTest = MixerTest;

// Decodes the file as the use takes it; the error, or "no error".
std::string Decode(const std::string& name, SoundUse use, DecodedFrames& decoded, bool& read)
{
    SoundFeed feed(decoded, name);
    const SoundStream stream(SDL_RWFromFile(name.c_str(), "rb"));
    return ErrorOf([&] { read = DecodeSound(stream.get(), use, feed); });
}

// Decode, of music, on a thread of its own: "still decoding" once the time
// has passed, and the thread is left to it.
std::string DecodeWithin(const std::string& name, std::chrono::seconds time)
{
    const auto outcome = std::make_shared<std::promise<std::string>>();
    std::future<std::string> result = outcome->get_future();
    std::thread(
        [name, outcome]
        {
            DecodedFrames decoded(false);
            bool read = false;
            outcome->set_value(Decode(name, SoundUse::Music, decoded, read));
        })
        .detach();
    if (result.wait_for(time) != std::future_status::ready)
        return "still decoding";
    return result.get();
}

} // namespace

// Every kind the game reads, as the tools write it, decoded by the game and by
// a reference decoder: the same channels, as long within a block, and each
// channel alike and as loud within 0.5 dB.
TEST_F(SoundDecodersTest, EveryDecoderDeliversWhatItsReferenceDecodes)
{
    const std::string sf2 = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    const Case cases[] = {
        {"WAV, 8-bit", Stereo + "-b 8 -t wav in" + Tone, BySox},
        {"WAV, 16-bit", Stereo + "-b 16 -t wav in" + Tone, BySox},
        {"WAV, 24-bit", Stereo + "-b 24 -t wav in" + Tone, BySox},
        {"WAV, 32-bit", Stereo + "-b 32 -t wav in" + Tone, BySox},
        {"WAV, float", Stereo + "-e floating-point -b 32 -t wav in" + Tone, BySox},
        {"WAV, double", Stereo + "-e floating-point -b 64 -t wav in" + Tone, BySox},
        {"WAV, mono 24-bit at 48 kHz", "sox -R -q -n -r 48000 -c 1 -b 24 -t wav in" + Tone, BySox},
        {"WAV, IMA ADPCM", Stereo + "-e ima-adpcm -t wav in" + Tone, BySox},
        {"WAV, extensible, 4 channels",
         "sox -R -q -n -r 22050 -c 4 -b 16 -t wav in synth 0.6 sine 300 sine 400 sine 500 sine 600",
         BySox},
        {"WAV, JUNK chunk before fmt", Stereo + "-b 16 -t wav in" + Tone, BySox},
        {"WAV, bext chunk before fmt", Stereo + "-b 24 -t wav in" + Tone, BySox},
        {"AIFF, 16-bit", Stereo + "-b 16 -t aiff in" + Tone, BySox},
        {"AIFF, 8-bit mono", "sox -R -q -n -r 11025 -c 1 -b 8 -t aiff in" + Tone, BySox},
        {"AIFF-C, float", Stereo + "-e floating-point -b 32 -t aifc in" + Tone, BySox},
        {"AIFF-C, 16-bit", Stereo + "-b 16 -t aifc in" + Tone, BySox},
        {"IFF 8SVX, 8-bit mono", "sox -R -q -n -r 11025 -c 1 -t 8svx in" + Tone, BySox},
        {"AU, 16-bit", Stereo + "-b 16 -t au in" + Tone, BySox},
        {"AU, mu-law", "sox -R -q -n -r 8000 -c 1 -e mu-law -t au in" + Tone, BySox},
        {"Creative Voice, 8-bit mono",
         "sox -R -q -n -r 11025 -c 1 -b 8 -e unsigned -t voc in" + Tone, BySox},
        {"Creative Voice, 16-bit stereo", Stereo + "-b 16 -t voc in" + Tone, BySox},
        {"FLAC, 16-bit", Stereo + "-b 16 in.wav" + Tone + " && " + ByFlac, BySox},
        {"FLAC, 24-bit mono at 96 kHz",
         "sox -R -q -n -r 96000 -c 1 -b 24 in.wav" + Tone + " && " + ByFlac, BySox},
        {"Ogg Vorbis, stereo", Stereo + "-b 16 in.wav" + Tone + " && " + ByOggenc, BySox},
        {"Ogg Vorbis, 6 channels",
         "sox -R -q -n -r 48000 -c 6 -b 16 in.wav synth 0.6 sine 300 sine 400 sine 500 sine 600 "
         "sine 700 sine 800 vol 0.5 && " + ByOggenc,
         BySox},
        {"MP3, stereo", Stereo + "-b 16 in.wav" + Tone + " && lame --quiet in.wav in",
         "mpg123 -q -e f32 -w ref.wav in"},
        {"MP3, mono at 22050 Hz",
         "sox -R -q -n -r 22050 -c 1 -b 16 in.wav" + Tone + " && lame --quiet in.wav in",
         "mpg123 -q -e f32 -w ref.wav in"},
        {"MP3, cover art that looks like MPEG frames",
         Stereo + "-b 16 in.wav" + Tone + " && lame --quiet --ti cover.png in.wav in",
         "mpg123 -q -e f32 -w ref.wav in"},
        {"module", Tunes + "&& mv tune.mod in",
         "openmpt123 -q --render --force --samplerate 22050 --float --output-type wav in && "
         "mv in.wav ref.wav"},
        {"MIDI", Tunes + "&& mv tune.mid in",
         "fluidsynth -q -n -i -F ref.wav -O float -r 22050 -g 0.8 " + sf2 + " in"},
        {"MIDI, with chunks of another kind around its track", Tunes + "&& cp tune.mid in",
         "fluidsynth -q -n -i -F ref.wav -O float -r 22050 -g 0.8 " + sf2 + " tune.mid"},
        {"MIDI, in running status after text events, as editors write it",
         Tunes + "--chords && mv chords.mid in",
         "fluidsynth -q -n -i -F ref.wav -O float -r 22050 -g 0.8 " + sf2 + " chords-full.mid"},
    };
    WriteCoverArt("cover.png");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunTool(c.make);
        const std::string name = c.name;
        if (name.find("JUNK") != std::string::npos)
            PutChunkBeforeFormat("in", "JUNK", 28);
        if (name.find("bext") != std::string::npos)
            PutChunkBeforeFormat("in", "bext", 602);
        if (name.find("chunks of another kind") != std::string::npos)
            PutChunksAroundTrack("in");
        RunTool(c.reference);
        Reference reference = ReadReference();
        TrimSilentEnd(reference.samples, reference.channels);

        DecodedFrames decoded;
        bool read = false;
        EXPECT_EQ("no error", Decode("in", SoundUse::Music, decoded, read));
        EXPECT_EQ(reference.channels, decoded.format.channels);
        if (!read || reference.channels != decoded.format.channels)
            continue;
        TrimSilentEnd(decoded.samples, reference.channels);
        const long frames = static_cast<long>(decoded.samples.size()) / reference.channels;
        const long referenceFrames =
            static_cast<long>(reference.samples.size()) / reference.channels;
        EXPECT_NEAR(referenceFrames, frames, BlockFrames);
        for (int channel = 0; channel < reference.channels; ++channel)
        {
            EXPECT_GE(Correlation(decoded.samples, reference.samples, reference.channels, channel),
                      0.999)
                << "channel " << channel;
            const std::size_t both = static_cast<std::size_t>(std::min(frames, referenceFrames));
            EXPECT_NEAR(Level(reference.samples, both, reference.channels, channel),
                        Level(decoded.samples, both, reference.channels, channel), 0.5)
                << "channel " << channel;
        }
    }
}

// A sound that plays longer than its use allows is refused as soon as its
// length is known, before a frame is decoded: from the header of a WAV or
// AIFF file, and from a silent run of libopenmpt over a module (which plays
// its pattern 128 times, 85 minutes) and of fluidsynth's player over a MIDI
// file, whose last event may come hours after the others.
TEST_F(SoundDecodersTest, SoundsThatPlayTooLongAreRefusedAsSoonAsTheirLengthIsKnown)
{
    const std::string sample =
        "it plays longer than 300 s, the most a sample may play at the mixer's rate and channels";
    const std::string music = "it plays longer than 1800 s, the most for music";
    const struct
    {
        const char* file;
        SoundUse use;
        const std::string& problem;
    } cases[] = {
        {"long.wav", SoundUse::Sample, sample},
        {"long.aiff", SoundUse::Music, music},
        {"long.mod", SoundUse::Music, music},
        {"long.mid", SoundUse::Music, music},
    };
    RunTool("sox -R -q -n -r 8000 -c 1 -b 8 long.wav synth 301 sine 440");
    RunTool("sox -R -q -n -r 1000 -c 1 -b 8 long.aiff synth 1801 sine 440");
    RunTool(Tunes + "--long");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        DecodedFrames decoded(false);
        bool read = false;
        EXPECT_EQ(std::string("Can't play '") + c.file + "': " + c.problem,
                  Decode(c.file, c.use, decoded, read));
        EXPECT_EQ(0u, decoded.counted);
    }
}

// libopenmpt estimates a module of pattern loops and a pattern delay at an
// hour, yet renders it, as openmpt123 does, in 14 s, ending where its pattern
// loops back: the game plays it as long as it renders.
TEST_F(SoundDecodersTest, AModulePlaysAsLongAsLibopenmptRendersItNotAsItEstimates)
{
    RunTool(Tunes + "--loops");
    const std::string bytes = ReadTextFile("loops.mod");
    openmpt_module* const module =
        openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, module);
    EXPECT_GT(openmpt_module_get_duration_seconds(module), 3000);
    openmpt_module_destroy(module);
    RunTool("openmpt123 -q --render --force --samplerate 22050 --float --output-type wav "
            "loops.mod && mv loops.mod.wav ref.wav");
    const Reference reference = ReadReference();

    DecodedFrames decoded(false);
    bool read = false;
    EXPECT_EQ("no error", Decode("loops.mod", SoundUse::Music, decoded, read));
    EXPECT_NEAR(static_cast<double>(reference.samples.size() / reference.channels),
                static_cast<double>(decoded.counted), BlockFrames);
    EXPECT_GT(decoded.counted, 10u * SoundFrequency);
}

// Files on which fluidsynth went on reading forever, as it took bytes after a
// chunk of another kind than a track for lengths: one whose chunk claims more
// than 2 GB, and one that fuzzing found, whose chunk is followed by bytes of
// 0xFF. Both are refused at once.
TEST_F(SoundDecodersTest, MidiFilesThatKeptFluidsynthReadingForeverAreRefusedAtOnce)
{
    const std::string header("MThd\0\0\0\6\0\0\0\1\0\x60", 14);
    const std::string track("MTrk\0\0\0\4\0\xFF\x2F\0", 12);
    const struct
    {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"past-2-GB.mid", header + std::string("XXXX\xFF\xFF\xFF\xFC", 8) + track},
        {"found.mid", std::string("MThd\0\0\0\6\x7E\0\0\1\0\x60pvfk\0\0\0\x1E\0oga\x07\xA1 "
                                  "\0\xC0\0\0\x90<d\0",
                                  37) +
                          std::string(105, '\xFF') +
                          std::string("\x99\x24\x64\x18\x80<\0\0\x89\x24(\0\0\xFF/\0", 16)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        WriteTextFile(c.file, c.bytes);
        EXPECT_EQ(std::string("Can't play '") + c.file +
                      "': fluidsynth does not read it as a MIDI file",
                  DecodeWithin(c.file, std::chrono::seconds(60)));
    }
}

// The rewrite for fluidsynth reads every event to write its status byte, so
// it meets first what fluidsynth's reader refuses: a number of five bytes, a
// status of neither a channel message, a system exclusive nor a meta event
// (F7 among them), and a data byte with no status before it. Each is refused
// as fluidsynth refuses it: fluidsynth -F says why and renders nothing of the
// note before it, which plays without the event.
TEST_F(SoundDecodersTest, MidiEventsThatFluidsynthRefusesAreRefusedAsItRefusesThem)
{
    const std::string note("\0\x90\x3C\x64\x60\x80\x3C\0", 8);
    const std::string end("\0\xFF\x2F\0", 4);
    const std::string unrecognized = "Unrecognized MIDI event";
    const struct
    {
        const char* file;
        std::string events;
        std::string said; // by fluidsynth; none: the file plays
    } cases[] = {
        {"note.mid", note + end, ""},
        {"five-byte-number.mid", note + std::string("\x81\x80\x80\x80\0\x80\x3C\0", 8) + end,
         "Invalid variable length number"},
        {"f1.mid", note + std::string("\0\xF1\0", 3) + end, unrecognized},
        {"f7.mid", note + std::string("\0\xF7\x01\0", 4) + end, unrecognized},
        {"no-status.mid", std::string("\0\x3C\x64", 3) + note + end, unrecognized},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        WriteTextFile(c.file, MidiFile(c.events));
        RunTool(std::string("fluidsynth -q -n -i -F ref.wav -O float -r 22050 "
                            "/usr/share/sounds/sf2/TimGM6mb.sf2 ") +
                c.file + " > said 2>&1");
        const std::string said = ReadTextFile("said");
        const Reference reference = ReadReference();
        Music music(c.file);
        if (c.said.empty())
        {
            EXPECT_EQ("", said);
            EXPECT_LT(0.01f, *std::max_element(reference.samples.begin(), reference.samples.end()));
            EXPECT_EQ("no error", ErrorOf([&] { music.Load(); }));
            continue;
        }
        EXPECT_NE(std::string::npos, said.find(c.said)) << said;
        EXPECT_GT(0.01f, *std::max_element(reference.samples.begin(), reference.samples.end()));
        EXPECT_EQ(std::string("Can't play '") + c.file +
                      "': fluidsynth does not read it as a MIDI file",
                  ErrorOf([&] { music.Load(); }));
    }
}

// The mixer's MIDI player played at a gain of 0.8 at full volume, 12 dB
// above fluidsynth's own (the reference table holds the level of
// "fluidsynth -g 0.8"). A chord of 32 organ notes at full velocity sums past
// full scale: the mixer's samples saturate there, never wrap.
TEST_F(SoundDecodersTest, ALoudMidiChordSaturatesAtFullScale)
{
    std::string notes;
    std::string releases = "\x81\x40"; // a second later
    for (int channel = 0; channel < 8; ++channel)
    {
        notes += {'\0', static_cast<char>(0xC0 | channel), 19};
        for (const char key : {48, 52, 55, 60})
        {
            notes += {'\0', static_cast<char>(0x90 | channel), key, 127};
            releases += {static_cast<char>(0x80 | channel), key, 0, '\0'};
        }
    }
    WriteTextFile("loud.mid", MidiFile(notes + releases + "\xFF\x2F" + std::string(1, '\0')));
    DecodedFrames decoded;
    bool read = false;
    ASSERT_EQ("no error", Decode("loud.mid", SoundUse::Music, decoded, read));
    const std::size_t frames = decoded.samples.size() / 2;
    ASSERT_EQ(SoundFormat({2, SoundFrequency}), decoded.format);

    PcmBuffer pcm(decoded.format, "loud.mid");
    SoundConverter converter(decoded.format, pcm);
    converter.Begin(decoded.format);
    converter.Write(decoded.samples.data(), frames);
    converter.Finish();
    ASSERT_EQ(decoded.samples.size(), pcm.GetSamples().size());
    int past = 0;
    int wrapped = 0;
    for (std::size_t i = 0; i < decoded.samples.size(); ++i)
    {
        const float sample = decoded.samples[i];
        const int converted = pcm.GetSamples()[i];
        past += std::abs(sample) > 1;
        wrapped += (sample >= 1 && converted != 32767) || (sample <= -1 && converted != -32768);
    }
    EXPECT_GT(past, SoundFrequency / 100);
    EXPECT_EQ(0, wrapped);
}

// A MIDI file whose last note is never released (it ends without the
// note-off) plays to its end, and the note sounds on for 10 s at the most:
// fluidsynth would sound it forever.
TEST_F(SoundDecodersTest, AMidiNoteNeverReleasedIsCutAfterTheLongestFade)
{
    const std::string header("MThd\0\0\0\6\0\0\0\1\0\x60", 14);
    // A church organ's middle C, and the end of the track half a second later.
    const std::string events("\0\xC0\x13\0\x90\x3C\x64\x60\xFF\x2F\0", 11);
    WriteTextFile("held.mid", header + std::string("MTrk\0\0\0\x0B", 8) + events);
    DecodedFrames decoded(false);
    bool read = false;
    EXPECT_EQ("no error", Decode("held.mid", SoundUse::Music, decoded, read));
    const double seconds = static_cast<double>(decoded.counted) / decoded.format.rate;
    EXPECT_GT(seconds, 10.4);
    EXPECT_LT(seconds, 11.0);
}

// libfluidsynth renders at 8 to 96 kHz only, libopenmpt at 8 to 192 kHz: both
// render within that and the game converts to the mixer's rate.
TEST_F(SoundDecodersTest, ModulesAndMidiPlayAtAnyMixerRate)
{
    RunTool(Tunes);
    for (const int rate : {4000, 192000})
    {
        Reopen(rate, 2);
        for (const char* tune : {"tune.mod", "tune.mid"})
        {
            SCOPED_TRACE(std::string(tune) + " at " + std::to_string(rate) + " Hz");
            Music music(tune);
            EXPECT_EQ("no error", ErrorOf([&] { music.Load(); }));
        }
    }
}

// The mixer would start music that ends within one of its chunks again and
// again in that chunk. A MIDI file's piece ends with its last event: one
// whose only note starts and ends at its first tick, as 34 bytes can hold,
// plays for no time at all (fluidsynth sounds the note's release after it).
// fluidsynth reads a count of 128 tracks or more as a negative one and plays
// none, so such a file was refused as too short: its tracks are merged into
// one. The notes of the files of many tracks are too short but in the last
// track.
TEST_F(SoundDecodersTest, MusicShorterThanATenthOfASecondIsRefused)
{
    const std::string note("\0\x90\x3C\x64", 4);
    const std::string end("\xFF\x2F\0", 3);
    const std::string tooShort = "it plays for less than a tenth of a second, too short to repeat";
    const struct
    {
        const char* file;
        std::string bytes; // none: made before
        std::string problem;
    } cases[] = {
        {"tick0.mid", MidiFile(note + std::string("\0\x80\x3C\x40\0", 5) + end), tooShort},
        {"47ms.mid", MidiFile(note + std::string("\x09\x80\x3C\x40\0", 5) + end), tooShort},
        {"151ms.mid", MidiFile(note + std::string("\x1D\x80\x3C\x40\0", 5) + end), ""},
        {"50ms.wav", "", tooShort},
        {"127-tracks.mid", "", ""},
        {"128-tracks.mid", "", ""},
        {"300-tracks.mid", "", ""},
    };
    WriteTone("50ms.wav", SoundFrequency, 2, 0.05);
    for (const char* tracks : {"127", "128", "300"})
        RunTool(Tunes + "--tracks " + tracks + " && mv tracks.mid " + tracks + "-tracks.mid");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        if (!c.bytes.empty())
            WriteTextFile(c.file, c.bytes);
        Music music(c.file);
        EXPECT_EQ(c.problem.empty() ? "no error"
                                    : std::string("Can't play '") + c.file + "': " + c.problem,
                  ErrorOf([&] { music.Load(); }));
    }
    EXPECT_EQ(34u, cases[0].bytes.size());
}

// fluidsynth's player holds each event of a MIDI file in about 50 bytes: 11
// million notes in a file of 33 MB took the game past a gigabyte. A file of
// the largest size taken, of the shortest events (program changes, 2 bytes
// each), plays; one byte more is refused by name before fluidsynth reads it.
TEST_F(SoundDecodersTest, AMidiFileLargerThanItsBoundIsRefusedByName)
{
    std::string events("\0\xC0\0", 3);
    const std::string ending("\x81\x40\xFF\x2F\0", 5); // a second later
    const std::size_t room = MaxMidiBytes - MidiFile("").size() - events.size() - ending.size();
    for (std::size_t i = 0; i < room / 2; ++i)
        events += std::string("\0\x01", 2);
    const std::string largest = MidiFile(events + ending);
    ASSERT_EQ(static_cast<std::size_t>(MaxMidiBytes), largest.size());
    WriteTextFile("largest.mid", largest);
    WriteTextFile("larger.mid", largest + "x");
    EXPECT_EQ("no error", ErrorOf([] { Music("largest.mid").Load(); }));
    EXPECT_EQ("Can't play 'larger.mid': it is larger than 4 MB, the most for a MIDI file",
              ErrorOf([] { Music("larger.mid").Load(); }));
}

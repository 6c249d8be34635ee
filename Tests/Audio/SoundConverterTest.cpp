#include "Audio/SoundConverter.h"

#include "Audio/FlacWriter.h"
#include "Audio/MixerTest.h"
#include "Audio/Music.h"
#include "Audio/PcmBuffer.h"
#include "Audio/Resampler.h"
#include "Audio/Sample.h"
#include "Audio/SoundDecoder.h"
#include "Support/Capture.h"
#include "Support/SoundMeasures.h"

#include <cmath>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

using SoundConverterTest = MixerTest;

const double Pi = 3.14159265358979323846;

std::vector<std::int16_t> ChunkSamples(const Sample& sample)
{
    const Mix_Chunk* const chunk = sample.GetChunk();
    const auto* const samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    return std::vector<std::int16_t>(samples, samples + chunk->alen / 2);
}

// A sine of half the full level at the rate, resampled in blocks.
std::vector<float> ResampleTone(long long inRate, long long outRate, double frequency)
{
    std::vector<float> tone(inRate);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(0.5 * std::sin(2 * Pi * frequency * i / inRate));
    Resampler resampler(1, inRate, outRate);
    std::vector<float> out;
    for (std::size_t done = 0; done < tone.size(); done += 4096)
        resampler.Push(tone.data() + done, std::min<std::size_t>(4096, tone.size() - done), out);
    resampler.Finish(out);
    return out;
}

// Loads the sample or music with the address space ending a few megabytes
// past what the process holds, prints the load's error and exits.
template <typename Kind>
void LoadWithLittleMemoryLeft(const std::string& path)
{
    long pages = 0;
    std::FILE* const statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%ld", &pages) != 1)
        std::_Exit(2);
    std::fclose(statm);
    const rlim_t bytes = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (6 << 20);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
    Kind sound(path);
    std::fprintf(stderr, "%s\n", ErrorOf([&] { sound.Load(); }).c_str());
    std::_Exit(0);
}

} // namespace

// Each link of a chained Ogg Vorbis may have its own rate and channels; such a
// file was refused as a sound that changes its format.
TEST_F(SoundConverterTest, AChainedOggPlaysWholeAtItsPitch)
{
    WriteTone("a.ogg", 44100, 2, 0.5);
    WriteTone("b.ogg", 22050, 1, 0.5);
    ASSERT_EQ(0, std::system("cat a.ogg b.ogg > chained.ogg"));
    Sample sample("chained.ogg");
    ASSERT_EQ("no error", ErrorOf([&] { sample.Load(); }));
    const std::vector<std::int16_t> samples = ChunkSamples(sample);
    const std::size_t frames = samples.size() / 2;
    EXPECT_NEAR(SoundFrequency, frames, SoundFrequency * 0.01);
    for (const std::size_t start : {std::size_t{0}, frames / 2})
    {
        SCOPED_TRACE(start == 0 ? "the first link" : "the second link");
        const ToneMeasure tone =
            MeasureTone(samples.data() + start * 2, frames / 2, 2, SoundFrequency);
        EXPECT_NEAR(ToneFrequency, tone.frequency, ToneFrequency * 0.002);
        EXPECT_NEAR(0.5 * SoundFrequency, tone.Frames(), SoundFrequency * 0.01);
    }
    Music music("chained.ogg");
    EXPECT_EQ("no error", ErrorOf([&] { music.Load(); }));
}

// Channels were taken as alternately left and right: the right channel of a
// three-channel Ogg (left, centre, right) was heard on the left only, and its
// centre on the right only.
TEST_F(SoundConverterTest, EachChannelIsHeardOnItsOwnSpeakers)
{
    // Where each speaker of a file in WAVE's order (front left, right, centre,
    // LFE, back left, right, side left, right; a file of 3 channels has the
    // first three) is heard, by the mixer's channels.
    struct Speakers
    {
        int outputs;
        std::vector<std::vector<int>> heard;
    };
    const Speakers layouts[] = {
        {1, {{0}, {0}, {0}, {}, {0}, {0}, {0}, {0}}},
        {2, {{0}, {1}, {0, 1}, {}, {0}, {1}, {0}, {1}}},
        {4, {{0}, {1}, {0, 1}, {}, {2}, {3}, {2}, {3}}},
        {6, {{0}, {1}, {2}, {3}, {4}, {5}, {4}, {5}}},
    };
    const char* const kinds[] = {"wav", "ogg", "flac"};
    for (const int channels : {3, 6, 8})
    {
        for (int channel = 0; channel < channels; ++channel)
        {
            for (const char* kind : kinds)
                WriteToneInChannel(std::to_string(channels) + "-" + std::to_string(channel) +
                                       "." + kind,
                                   SoundFrequency, channels, channel, 0.3);
        }
    }
    for (const Speakers& layout : layouts)
    {
        Reopen(SoundFrequency, layout.outputs);
        for (const int channels : {3, 6, 8})
        {
            for (int channel = 0; channel < channels; ++channel)
            {
                for (const char* kind : kinds)
                {
                    const std::string name = std::to_string(channels) + "-" +
                                             std::to_string(channel) + "." + kind;
                    SCOPED_TRACE(name + " on " + std::to_string(layout.outputs) + " speakers");
                    Sample sample(name);
                    ASSERT_EQ("no error", ErrorOf([&] { sample.Load(); }));
                    const std::vector<std::int16_t> samples = ChunkSamples(sample);
                    const std::vector<int>& heard = layout.heard[channel];
                    for (int out = 0; out < layout.outputs; ++out)
                    {
                        const double level = Rms(ChannelOf(samples.data(),
                                                           samples.size() / layout.outputs,
                                                           layout.outputs, out));
                        if (std::find(heard.begin(), heard.end(), out) != heard.end())
                            EXPECT_LT(0.03, level) << "speaker " << out;
                        else
                            EXPECT_GT(0.005, level) << "speaker " << out;
                    }
                }
            }
        }
    }
}

// The windowed sinc that resampled before lost 5.2 dB of a 10 kHz tone of
// 44.1 kHz at 22050 Hz, and folded a 12 kHz tone back to 10,050 Hz only
// 25 dB below it. Within 0.9 of the lower Nyquist frequency a tone keeps its
// level within 1 dB; from that frequency on, nothing of it is left above
// -80 dB: no fold and, going up, no image.
TEST_F(SoundConverterTest, TheResamplerKeepsThePassBandAndStopsTheRest)
{
    struct Rates
    {
        long long in;
        long long out;
    };
    const Rates rates[] = {{44100, 22050}, {48000, 22050}, {96000, 44100},
                           {22050, 44100}, {8000, 22050},  {44100, 48000}};
    const double passes[] = {0.05, 0.3, 0.6, 0.8, 0.85, 0.9};
    const double stops[] = {1.01, 1.05, 1.1, 1.25, 1.5, 1.9};
    for (const Rates& r : rates)
    {
        const double nyquist = std::min(r.in, r.out) / 2.0;
        for (const double fraction : passes)
        {
            const double frequency = fraction * nyquist;
            SCOPED_TRACE(std::to_string(frequency) + " Hz from " + std::to_string(r.in) +
                         " to " + std::to_string(r.out) + " Hz");
            const std::vector<float> out = ResampleTone(r.in, r.out, frequency);
            EXPECT_NEAR(static_cast<double>(r.out), static_cast<double>(out.size()), r.out * 0.002);
            EXPECT_NEAR(0.0, Decibels(Amplitude(out, r.out, frequency) / 0.5), 1.0);
            // Going up, the image of the tone above the input's Nyquist frequency.
            if (r.out > r.in)
                EXPECT_GT(-80.0, Decibels(Amplitude(out, r.out, r.in - frequency) / 0.5));
        }
        for (const double fraction : stops)
        {
            const double frequency = fraction * nyquist;
            if (r.out > r.in || frequency >= r.in / 2.0)
                continue;
            SCOPED_TRACE(std::to_string(frequency) + " Hz from " + std::to_string(r.in) +
                         " to " + std::to_string(r.out) + " Hz");
            const std::vector<float> out = ResampleTone(r.in, r.out, frequency);
            EXPECT_GT(-80.0, Decibels(Rms(out) / (0.5 / std::sqrt(2.0))));
        }
    }
}

// A music of 30 minutes and more was decoded, converted and encoded to its
// end, 30 s of work and more than 300 MB, before it was refused; a sample
// past its bound likewise. A file that gives its length up front is refused
// before a frame of it is decoded.
TEST_F(SoundConverterTest, ASoundPastItsBoundIsRefusedBeforeItDecodes)
{
    struct Case
    {
        const char* file; // by its extension FLAC or Ogg Vorbis, of silence
        int rate;
        int channels;
        double seconds;
        bool music;
        const char* error;
    };
    const char* const musicError = "it plays longer than 1800 s, the most for music";
    const char* const sampleError =
        "it plays longer than 300 s, the most a sample may play at the mixer's rate and channels";
    const Case cases[] = {
        {"long.flac", 48000, 2, 30 * 60 + 10, true, musicError},
        {"long.ogg", 8000, 1, 30 * 60 + 10, true, musicError},
        {"sample.flac", 48000, 2, 5 * 60 + 10, false, sampleError},
        {"sample.ogg", 8000, 1, 5 * 60 + 10, false, sampleError},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string raw = " -R " + std::to_string(c.rate) + " -C " +
                                std::to_string(c.channels) + " -o " + c.file + " -";
        const std::string encode =
            std::string(c.file).find(".ogg") != std::string::npos
                ? "oggenc -Q -r -B 16" + raw
                : "flac -s -f -0 --lax -b 65535 --force-raw-format --endian=little "
                  "--sign=signed --channels=" +
                      std::to_string(c.channels) + " --bps=16 --sample-rate=" +
                      std::to_string(c.rate) + " -o " + c.file + " -";
        const long long bytes = static_cast<long long>(c.seconds * c.rate) * 2 * c.channels;
        ASSERT_EQ(0, std::system(("head -c " + std::to_string(bytes) + " /dev/zero | " + encode)
                                     .c_str()));
        for (const int mixerRate : {22050, 48000})
        {
            SCOPED_TRACE(mixerRate);
            const SoundFormat format{2, mixerRate};
            FlacWriter flac(mixerRate, c.file);
            PcmBuffer pcm(format, c.file);
            SoundConverter converter(format, c.music ? static_cast<PcmOutput&>(flac) : pcm);
            SoundFeed feed(converter, c.file);
            SDL_RWops* const stream = SDL_RWFromFile(c.file, "rb");
            ASSERT_NE(nullptr, stream);
            EXPECT_EQ(std::string("Can't play '") + c.file + "': " + c.error,
                      ErrorOf([&] { DecodeSound(stream, SoundUse::Music, feed); }));
            SDL_RWclose(stream);
            EXPECT_EQ(0u, feed.GetFrames());
        }
    }
    // A piece within the bound plays whole.
    WriteTone("tone.ogg", 44100, 2, 2);
    Music music("tone.ogg");
    EXPECT_EQ("no error", ErrorOf([&] { music.Load(); }));
}

// A decoded sound for which memory ran out was "Unknown sample format", or
// the allocator's own words. The load runs in a child whose address space
// ends a few megabytes past what it holds; the sound needs more.
TEST_F(SoundConverterTest, MemoryThatRunsOutIsSaid)
{
#ifdef ZEV_SANITIZED
    GTEST_SKIP() << "The sanitizers reserve more address space than any limit leaves";
#else
    WriteTone("long.flac", SoundFrequency, 2, 120);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* const error = "Can't play 'long.flac': memory ran out for its decoded sound";
    EXPECT_EXIT(LoadWithLittleMemoryLeft<Sample>("long.flac"), testing::ExitedWithCode(0), error);
    EXPECT_EXIT(LoadWithLittleMemoryLeft<Music>("long.flac"), testing::ExitedWithCode(0), error);
#endif
}

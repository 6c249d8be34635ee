#include "Audio/MixerTest.h"
#include "Audio/AudioLock.h"
#include "Audio/Music.h"
#include "Audio/Sample.h"
#include "Support/Capture.h"
#include "Support/FakeResource.h"
#include "Support/SoundMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace
{

// The file SDL's "disk" driver writes what the mixer mixes to; with no delay
// it mixes as fast as it can.
const char* const MixedFile = "mixed.raw";
const int MixedChannels = 2;
const int FrameBytes = 2 * MixedChannels;

// Plays through the disk driver in place of the test's own.
class MixedOutputTest : public MixerTest
{
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", MixedFile, 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        MixerTest::SetUp();
    }

    void TearDown() override
    {
        MixerTest::TearDown();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    static long MixedBytes()
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(MixedFile, error);
        return error ? 0 : static_cast<long>(size);
    }

    // What the mixer mixed from the call on, at least the seconds of it. The
    // mixer mixes nothing between the measure of the file and the call: on a
    // busy machine it mixed seconds of silence there, past what was recorded.
    template <typename Play>
    std::vector<std::int16_t> Record(int rate, double seconds, Play play)
    {
        long start = 0;
        {
            const AudioLock mixing;
            start = MixedBytes() / FrameBytes * FrameBytes;
            play();
        }
        const long bytes = static_cast<long>(seconds * rate) * FrameBytes;
        EXPECT_TRUE(PollUntil([&] { return MixedBytes() >= start + bytes; }));
        audio.Quit();
        std::vector<std::int16_t> samples(bytes / 2);
        std::ifstream file(MixedFile, std::ios::binary);
        file.seekg(start);
        file.read(reinterpret_cast<char*>(samples.data()), bytes);
        return samples;
    }
};

} // namespace

// SDL converted rates only by powers of two, and the mixer played samples and
// music alike at the wrong pitch.
TEST_F(MixedOutputTest, SamplesAndMusicPlayAtTheirOwnPitch)
{
    struct Case
    {
        const char* file;
        int rate;
        bool music;
        bool tagged; // behind an ID3v2 tag, as some taggers write FLAC
    };
    const Case cases[] = {
        {"tone.wav", 48000, false, false}, {"tone.ogg", 48000, false, false},
        {"tone.flac", 8000, false, false}, {"tone.ogg", 48000, true, false},
        {"tone.flac", 96000, true, false}, {"tone.mp3", 48000, true, false},
        {"tone.mp3", 8000, true, false},   {"tone.wav", 44100, true, false},
        {"tone.flac", 44100, true, true},
    };
    for (const int mixerRate : {22050, 44100})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.tagged ? "tagged " : "") + c.file + " of " +
                         std::to_string(c.rate) + " Hz at " + std::to_string(mixerRate) +
                         (c.music ? " as music" : " as a sample"));
            const double seconds = 0.5;
            WriteTone(c.file, c.rate, 2, seconds);
            if (c.tagged)
                WriteTextFile(c.file, std::string("ID3\x03\0\0\0\0\0\x0a", 10) +
                                          std::string(10, '\0') + ReadTextFile(c.file));
            Reopen(mixerRate, MixedChannels);
            std::unique_ptr<Sample> sample;
            std::unique_ptr<Music> music;
            if (c.music)
            {
                music = std::make_unique<Music>(c.file);
                music->Load();
            }
            else
            {
                sample = std::make_unique<Sample>(c.file);
                sample->Load();
            }
            const std::vector<std::int16_t> mixed =
                Record(mixerRate, 2 * seconds, [&] { music ? music->Play(100) : sample->Play(); });
            const ToneMeasure tone =
                MeasureTone(mixed.data(), mixed.size() / MixedChannels, MixedChannels, mixerRate);
            EXPECT_NEAR(ToneFrequency, tone.frequency, ToneFrequency * 0.002);
            // The music repeats without a pause, but for an MP3's padding.
            if (!c.music)
                EXPECT_NEAR(seconds * mixerRate, tone.Frames(), mixerRate * 0.01);
            music.reset();
            sample.reset();
        }
    }
}

// The converter took channels as alternately left and right: the front right
// of a 5.1 Ogg was heard on the left only. Each channel of a 5.1 file (front
// left, right, centre, LFE, back left, right) is heard on its side: the centre
// on both, the LFE on neither.
TEST_F(MixedOutputTest, EachChannelOfA51FileIsHeardOnItsSide)
{
    const std::vector<std::vector<int>> sides = {{0}, {1}, {0, 1}, {}, {0}, {1}};
    for (const char* kind : {"wav", "ogg", "flac"})
    {
        for (int channel = 0; channel < 6; ++channel)
        {
            const std::string name = "surround." + std::string(kind);
            SCOPED_TRACE(name + ", channel " + std::to_string(channel));
            WriteToneInChannel(name, SoundFrequency, 6, channel, 0.5);
            Reopen(SoundFrequency, MixedChannels);
            Sample sample(name);
            ASSERT_EQ("no error", ErrorOf([&] { sample.Load(); }));
            const std::vector<std::int16_t> mixed =
                Record(SoundFrequency, 1.0, [&] { sample.Play(); });
            for (int side = 0; side < MixedChannels; ++side)
            {
                const double level =
                    Rms(ChannelOf(mixed.data(), mixed.size() / MixedChannels, MixedChannels, side),
                        0, 1);
                const std::vector<int>& heard = sides[channel];
                if (std::find(heard.begin(), heard.end(), side) != heard.end())
                    EXPECT_LT(0.03, level) << "side " << side;
                else
                    EXPECT_GT(0.003, level) << "side " << side;
            }
        }
    }
}

// At the default 22050 Hz the former resampler took 5.2 dB off a 10 kHz tone
// of a 44.1 kHz file and folded a 12 kHz one back to 10,050 Hz, 25 dB below
// it. Now the first keeps its level within 1 dB, and the second does not fold
// back above -80 dB.
TEST_F(MixedOutputTest, HighTonesKeepTheirLevelOrAreNotHeardAtAll)
{
    const double seconds = 0.5;
    const double level = 0.5; // the tone's amplitude
    for (const double frequency : {10000.0, 12000.0})
    {
        SCOPED_TRACE(frequency);
        // Faded in and out, so that no click of its start and end is heard.
        const std::string make = "sox -q -n -r 44100 -c 2 -b 16 high.wav synth " +
                                 std::to_string(seconds) + " sine " + std::to_string(frequency) +
                                 " vol " + std::to_string(level) + " fade h 0.05 0 0.05";
        ASSERT_EQ(0, std::system(make.c_str()));
        Reopen(SoundFrequency, MixedChannels);
        Sample sample("high.wav");
        sample.Load();
        const std::vector<std::int16_t> mixed =
            Record(SoundFrequency, 2 * seconds, [&] { sample.Play(); });
        const std::vector<float> left =
            ChannelOf(mixed.data(), mixed.size() / MixedChannels, MixedChannels, 0);
        // Above the output's Nyquist frequency the tone would fold back to
        // the rate less its frequency.
        if (frequency > SoundFrequency / 2)
        {
            EXPECT_GT(-80.0,
                      Decibels(Amplitude(left, SoundFrequency, SoundFrequency - frequency, 0, 1) /
                               level));
            continue;
        }
        const ToneMeasure tone =
            MeasureTone(mixed.data(), mixed.size() / MixedChannels, MixedChannels, SoundFrequency);
        ASSERT_LE(0, tone.firstFrame);
        const std::vector<float> heard(left.begin() + tone.firstFrame,
                                       left.begin() + tone.lastFrame);
        EXPECT_NEAR(0.0, Decibels(Amplitude(heard, SoundFrequency, frequency) / level), 1.0);
    }
}

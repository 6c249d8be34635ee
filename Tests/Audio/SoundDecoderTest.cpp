/*
 * Tests that sounds load as samples and as music from files that libsndfile and the game's checks
 * accept, and are refused with a message naming the file otherwise. A sample at each source rate
 * must keep its pitch and length at the mixer's rate. Files that once crashed or froze the mixer
 * must load or be refused, and then must not stop it from mixing. The hostile-file test installs a
 * post-mix callback that counts mixed chunks in a shared atomic, and removes it at its end. The
 * last test checks the bound on Vorbis header size.
 */
#include "Audio/SoundDecoder.h"

#include "Audio/MixerTest.h"
#include "Audio/Music.h"
#include "Audio/Sample.h"
#include "Support/Capture.h"
#include "Support/FakeResource.h"

#include <atomic>
#include <cstdlib>

namespace
{

using SoundDecoderTest = MixerTest;

// Atomic because the mixer's post-mix callback increments it while the test thread reads it in
// PollUntil.
std::atomic<int> mixedChunks(0);

// Each call is one chunk the mixer has finished, counted whatever it holds.
void CountMixedChunk(void* /*data*/, Uint8* /*stream*/, int /*bytes*/)
{
    ++mixedChunks;
}

} // namespace

// libsndfile reads the file; the game checks what it delivers.
TEST_F(SoundDecoderTest, TheLoadersTakeWhatTheyCanConvert)
{
    struct Case
    {
        WavFormat format;
        const char* problem; // null: the sound loads
    };
    // Rates of 0 and -1 are refused by libsndfile itself with this message, before the game's own
    // range check can run.
    const char* const noRate =
        "libsndfile does not read it (Internal error : SF_INFO struct incomplete.)";
    // The bounds are inclusive: 8 channels and rates of 1000 and 192000 Hz load, while 9 channels,
    // 999 Hz and 192001 Hz are refused by the game's own words.
    const Case cases[] = {
        {{1, 2, 22050, 16}, nullptr},
        {{1, 1, 1000, 8}, nullptr},
        {{1, 8, 192000, 16}, nullptr},
        {{1, 9, 22050, 16}, "it has 9 channels, not 1 to 8"},
        {{1, 2, 0, 16}, noRate},
        {{1, 2, 1, 16}, "its rate of 1 Hz is not between 1000 and 192000"},
        {{1, 2, 999, 16}, "its rate of 999 Hz is not between 1000 and 192000"},
        {{1, 2, 192001, 16}, "its rate of 192001 Hz is not between 1000 and 192000"},
        {{1, 2, -1, 16}, noRate},
        {{1, 2, 22050, 24}, nullptr},
        {{3, 2, 22050, 32}, nullptr},
        {{0xFFFE, 4, 22050, 16},
         "libsndfile does not read it (File contains data in an unimplemented format.)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.format.channels) + " channels, " +
                     std::to_string(c.format.rate) + " Hz");
        WriteWav("Data/sound.wav", c.format, 50000);
        Sample sample("Data/sound.wav");
        Music music("Data/sound.wav");
        const std::string expected =
            c.problem ? std::string("Can't play 'Data/sound.wav': ") + c.problem : "no error";
        EXPECT_EQ(expected, ErrorOf([&] { sample.Load(); }));
        // A chunk exists only when the load succeeded, so a refused sample leaves it null.
        EXPECT_EQ(!c.problem, sample.GetChunk() != nullptr);
        EXPECT_EQ(expected, ErrorOf([&] { music.Load(); }));
    }
}

// SDL converted rates only by powers of two: at 22050 Hz a tone of 1000 Hz
// recorded at 48 kHz played at 918.7 Hz and 8 % slow, at 8 kHz at 1378 Hz.
TEST_F(SoundDecoderTest, EverySampleKeepsItsPitchAndLengthAtAnyRate)
{
    const double seconds = 0.5;
    const int rates[] = {8000, 11025, 22050, 44100, 48000, 96000, 192000};
    const char* const kinds[] = {"wav", "ogg", "flac"};
    for (const int rate : rates)
    {
        for (const char* kind : kinds)
            WriteTone("tone" + std::to_string(rate) + "." + kind, rate, 1 + rate % 2, seconds);
    }
    for (const int mixerRate : {22050, 48000})
    {
        Reopen(mixerRate, 2);
        for (const int rate : rates)
        {
            for (const char* kind : kinds)
            {
                const std::string name = "tone" + std::to_string(rate) + "." + kind;
                SCOPED_TRACE(name + " at " + std::to_string(mixerRate) + " Hz");
                Sample sample(name);
                sample.Load();
                ASSERT_NE(nullptr, sample.GetChunk());
                // The mixer is reopened with 2 channels of 16-bit samples, so a frame is 4 bytes
                // and alen / 4 is its frame count.
                const ToneMeasure tone =
                    MeasureTone(reinterpret_cast<const std::int16_t*>(sample.GetChunk()->abuf),
                                sample.GetChunk()->alen / 4, 2, mixerRate);
                EXPECT_NEAR(ToneFrequency, tone.frequency, ToneFrequency * 0.002);
                // At 48000 Hz, 0.5 s is 24000 frames, and the tolerance of 1 % of the rate allows
                // 480 frames either way.
                EXPECT_NEAR(seconds * mixerRate, tone.Frames(), mixerRate * 0.01);
            }
        }
    }
}

// Each of these crashed the mixer when it read the file itself, or froze it.
// Now the file plays or is refused, naming it; either way it is then played
// for a few mixing chunks, as the game plays it.
TEST_F(SoundDecoderTest, FilesThatBrokeTheMixerPlayOrAreRefused)
{
    const std::string unknownSample =
        UnknownFormat(SoundUse::Sample, "Data/sound");
    const std::string unknownMusic = UnknownFormat(SoundUse::Music, "Data/sound");
    const std::string plays = "no error";
    const std::string noData =
        "Can't play 'Data/sound': libsndfile does not read it (Error in WAV file. No 'data' "
        "chunk marker.)";
    const std::string noVoice =
        "Can't play 'Data/sound': libsndfile does not read it (Unspecified internal error.)";
    const std::string silence = "Can't play 'Data/sound': libsndfile does not read it (Error in "
                                "VOC file, incompatible VOC sections.)";
    const std::vector<HostileSound> samples = HostileSamples();
    // Rows follow the order of HostileSamples(); column 0 is the sample's error and column 1 the
    // music's. The assertion below keeps the two lists the same length.
    const std::string expected[][2] = {{noData, noData},
                                       {unknownSample, unknownMusic},
                                       {unknownSample, unknownMusic},
                                       {noData, noData},
                                       {noVoice, noVoice},
                                       {silence, silence}};
    ASSERT_EQ(std::size(expected), samples.size());
    std::vector<std::pair<HostileSound, std::vector<std::string>>> cases;
    for (std::size_t i = 0; i < samples.size(); ++i)
        cases.push_back({samples[i], {expected[i][0], expected[i][1]}});
    WriteFlacWithLookAlikes("lookalikes.flac", 8, 8 << 20);
    WriteFlacOfUnknownLength("unknown.flac", 20);
    cases.push_back(
        {{"a mono FLAC behind a bad frame number", FlacBehindABadFrameNumber()}, {plays, plays}});
    cases.push_back(
        {{"a FLAC followed by look-alikes", ReadTextFile("lookalikes.flac")}, {plays, plays}});
    cases.push_back({{"a FLAC of unknown length", ReadTextFile("unknown.flac")}, {plays, plays}});

    Mix_SetPostMix(CountMixedChunk, nullptr);
    for (const auto& [sound, errors] : cases)
    {
        SCOPED_TRACE(sound.name);
        WriteTextFile("Data/sound", sound.content);
        Sample sample("Data/sound");
        EXPECT_EQ(errors[0], ErrorOf([&] { sample.Load(); }));
        Music music("Data/sound");
        EXPECT_EQ(errors[1], ErrorOf([&] { music.Load(); }));
        // Both are played even when refused, as the game would play them; more than four further
        // chunks must then be mixed within PollUntil's wait.
        sample.Play();
        music.Play(100);
        const int mixed = mixedChunks;
        EXPECT_TRUE(PollUntil([&] { return mixedChunks > mixed + 4; }));
    }
    // Removes the counter so that later tests mix without it.
    Mix_SetPostMix(nullptr, nullptr);
}

// libvorbis holds a comment header twice over: one of 250 MB took the game
// past 500 MB. Headers are read up to a bound.
TEST_F(SoundDecoderTest, VorbisHeadersPastTheirBoundAreRefused)
{
    WriteTone("tone.ogg", 22050, 2, 0.5);
    // 17 << 20 bytes of title alone passes the 16 MB bound on Vorbis headers.
    WriteTextFile("comment.txt", "TITLE=" + std::string(17 << 20, 'a') + "\n");
    ASSERT_EQ(0, std::system("vorbiscomment -w -c comment.txt tone.ogg long.ogg"));
    Sample sample("long.ogg");
    EXPECT_EQ("Can't play 'long.ogg': its Vorbis headers take more than 16 MB",
              ErrorOf([&] { sample.Load(); }));
    // The same tone without the long comment still loads, so the refusal comes from the headers'
    // size and not from the file's audio.
    Sample tone("tone.ogg");
    EXPECT_EQ("no error", ErrorOf([&] { tone.Load(); }));
}

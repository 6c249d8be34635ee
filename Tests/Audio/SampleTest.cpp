/*
 * Tests loading and playing sound samples on the mixer. SampleTest registers a Mix_ChannelFinished
 * callback that counts channels ending by themselves in finishedChannels. That counter is atomic
 * because SDL_mixer calls the callback from its audio thread. SetUp resets it, and TearDown
 * removes the callback before the mixer closes. CountChannels finds a sample's playing channels by
 * comparing each channel's chunk with the sample's.
 */
#include "Audio/Sample.h"

#include "Audio/MixerTest.h"
#include "Engine/DataStore.h"
#include "Engine/ResourceType.h"
#include "Support/Archive.h"
#include "Support/Capture.h"
#include "Support/FakeResource.h"

#include <atomic>
#include <filesystem>
#include <memory>

namespace
{

const int LongFrames = 10 * SoundFrequency;

std::atomic<int> finishedChannels(0);

void CountFinishedChannel(int /*channel*/)
{
    ++finishedChannels;
}

// Counts the channels that end by themselves (faded out or played to the
// end); a channel stopped by freeing its chunk is not counted.
class SampleTest : public MixerTest
{
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        finishedChannels = 0;
        Mix_ChannelFinished(CountFinishedChannel);
    }

    void TearDown() override
    {
        Mix_ChannelFinished(nullptr);
        MixerTest::TearDown();
    }
};

std::unique_ptr<Sample> LoadSample(const std::string& path)
{
    auto sample = std::make_unique<Sample>(path);
    sample->Load();
    EXPECT_NE(nullptr, sample->GetChunk()) << path;
    return sample;
}

// A channel counts only when it both holds this sample's chunk and is playing.
int CountChannels(const Sample& sample)
{
    int count = 0;
    for (int channel = 0; channel < Audio::GetMixChannels(); ++channel)
    {
        if (Mix_GetChunk(channel) == sample.GetChunk() && Mix_Playing(channel))
            ++count;
    }
    return count;
}

} // namespace

TEST_F(SampleTest, LoadsThroughTheStoreFromDiskAndFromTheArchive)
{
    for (const bool zipped : {false, true})
    {
        SCOPED_TRACE(zipped ? "archive" : "disk");
        WriteWav("Data/Sounds/beep.wav", {{1000, 2205}});
        WriteTextFile("Data/beep.xml", "<Sample file=\"Sounds/beep.wav\"/>");
        if (zipped)
            MoveIntoArchive({"Data/Sounds/beep.wav", "Data/beep.xml"});
        DataStore store(nullptr);
        store.AddResource("Data/beep.xml", "Beep", ResourceType::Sample);
        // The WAV is also added by its own path with no name, so GetSample finds it by that path.
        store.AddResource("Data/Sounds/beep.wav", nullptr, ResourceType::Sample);
        Sample* const described = store.GetSample("Beep", true);
        Sample* const direct = store.GetSample("Data/Sounds/beep.wav", true);
        ASSERT_TRUE(ProcessUntil(store, [&] { return described->IsReady() && direct->IsReady(); }));
        for (const Sample* sample : {described, direct})
        {
            ASSERT_NE(nullptr, sample->GetChunk());
            // alen is in bytes: 2205 frames at 4 bytes each give 8820.
            EXPECT_EQ(2205u * 4, sample->GetChunk()->alen);
        }
        described->Play();
        EXPECT_EQ(1, CountChannels(*described));
    }
}

TEST_F(SampleTest, LoadErrorsNameTheProblem)
{
    struct Case
    {
        const char* path;
        const char* content; // null: no such file
        const char* error;
    };
    const Case cases[] = {
        {"beep.xml", "<Sample file=\"\"/>", "Sample filename was not specified!"},
        {"Data/bad.wav", "RIFF, but no sound",
         "Unknown sample format: Data/bad.wav (samples are read from WAV, AIFF, AIFF-C, AU, "
         "Creative Voice, Ogg Vorbis and FLAC files)"},
        {"Data/none.wav", nullptr, "Can't open file 'Data/none.wav'"},
    };
    for (const Case& c : cases)
    {
        if (c.content)
            WriteTextFile(c.path, c.content);
        Sample sample(c.path);
        // The whole message is compared here, not a part of it.
        EXPECT_EQ(c.error, ErrorOf([&] { sample.Load(); })) << c.path;
        EXPECT_EQ(nullptr, sample.GetChunk());
    }
}

TEST_F(SampleTest, AFileOfNoFramesIsASilentSample)
{
    // A file of no frames loads as a chunk of length 0, and playing it must not fail.
    WriteWav("silent.wav", SoundStretches{});
    const std::unique_ptr<Sample> sample = LoadSample("silent.wav");
    EXPECT_EQ(0u, sample->GetChunk()->alen);
    sample->Play();
}

TEST_F(SampleTest, TheDefinitionHasNoTagsOfItsOwn)
{
    WriteWav("beep.wav", {{1000, 100}});
    // The loop tag is printed as an unknown tag, and the sample still loads.
    WriteTextFile("beep.xml", "<Sample file=\"beep.wav\">\n<loop pos=\"1\"/></Sample>");
    Sample sample("beep.xml");
    EXPECT_EQ("Unknown XML tag 'loop', in file 'beep.xml' line 2\n",
              OutputOf([&] { sample.Load(); }));
    EXPECT_NE(nullptr, sample.GetChunk());
}

// SDL_mixer crashes when a chunk is played or its channels are asked for
// after the mixer has closed.
TEST_F(SampleTest, WithTheMixerClosedNothingLoadsOrPlays)
{
    WriteWav("beep.wav", {{1000, LongFrames}});
    const std::unique_ptr<Sample> early = LoadSample("beep.wav");
    early->SetVolume(40);
    EXPECT_EQ(40, early->GetChunk()->volume);
    early->Play();
    audio.Quit();

    Sample late("beep.wav");
    late.Load();
    EXPECT_EQ(nullptr, late.GetChunk());
    Sample missing("none.wav");
    EXPECT_EQ("no error", ErrorOf([&] { missing.Load(); }));

    early->Play();
    // After the close, SetVolume leaves the chunk's volume at 40, and Play does nothing.
    early->SetVolume(10);
    EXPECT_EQ(40, early->GetChunk()->volume);
}

TEST_F(SampleTest, DestroyingASampleFadesOutItsOwnChannelsFirst)
{
    WriteWav("long.wav", {{1000, LongFrames}});
    std::unique_ptr<Sample> sample = LoadSample("long.wav");
    const std::unique_ptr<Sample> other = LoadSample("long.wav");
    // Both samples load the same file but hold their own chunks, so CountChannels tells their
    // channels apart.
    sample->Play();
    sample->Play();
    other->Play();
    ASSERT_EQ(2, CountChannels(*sample));

    sample.reset();
    // The sample's two channels fade out and finish by themselves before it is freed; the other
    // sample's channel keeps playing.
    EXPECT_EQ(2, finishedChannels);
    EXPECT_EQ(1, Mix_Playing(-1));
    EXPECT_EQ(1, CountChannels(*other));
}

// A paused channel never ends its fade.
TEST_F(SampleTest, DestroyingASampleGivesUpWaitingForAStuckChannel)
{
    WriteWav("long.wav", {{1000, LongFrames}});
    std::unique_ptr<Sample> sample = LoadSample("long.wav");
    sample->Play();
    // Pausing every channel keeps the fade from ever ending.
    Mix_Pause(-1);

    sample.reset();
    // The wait was given up and the channel stopped by freeing its chunk, which the callback does
    // not count.
    EXPECT_EQ(0, finishedChannels);
    EXPECT_EQ(0, Mix_Playing(-1));
}

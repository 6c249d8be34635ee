/*
 * Tests loading and playing music pieces on the mixer. The test files hold constant sample levels,
 * so a MixListener, installed as SDL_mixer's post-mix hook, can tell from the left channel which
 * part was heard, in what order and for how many frames. Pieces are loaded directly or through the
 * DataStore. The tests then poll the listener, Music::GetCurrent and Music::GetQueued while the
 * mixer runs on its own thread. A listener removes the hook as it is destroyed, so each is scoped
 * to the test or case that reads it.
 */
#include "Audio/Music.h"

#include "Audio/MixerTest.h"
#include "Engine/DataReader.h"
#include "Engine/DataStore.h"
#include "Engine/ResourceType.h"
#include "Support/Archive.h"
#include "Support/Capture.h"
#include "Support/FakeResource.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace
{

using Levels = std::vector<std::int16_t>;

// The levels of the test pieces: "first" is one long level; "second" has an
// intro and a loop part, with its loop position inside the loop part.
const std::int16_t First = 3001;
const std::int16_t Intro = 7001;
const std::int16_t Loop = -7001;
// Each part spans two FLAC blocks, so in "second.flac" the loop part begins PartFrames frames in,
// which the comment below puts at about 0.37 s.
const int PartFrames = 2 * FlacBlockFrames;
const char* const LoopPosition = "0.5"; // between 0.37 and 0.74 s

// Longer than any wait of a test, so that it never ends by itself.
const int LongFrames = 30 * SoundFrequency;

// Listens to the mixed output (the left channel) for the levels: the order
// in which they were heard, each change once, and for how many frames. Other
// values (silence, fading levels) are passed over.
class MixListener
{
public:
    // SDL_mixer keeps one post-mix hook and calls it on its audio thread with each mixed buffer. A
    // second listener would replace this one, so the tests create one at a time. The mutex guards
    // order and frames between that thread and the test.
    explicit MixListener(const Levels& levels) : levels(levels), mutex(SDL_CreateMutex())
    {
        Mix_SetPostMix(Listen, this);
    }
    ~MixListener()
    {
        // The hook is removed before the mutex is destroyed, so no later buffer reaches this
        // listener.
        Mix_SetPostMix(nullptr, nullptr);
        SDL_DestroyMutex(mutex);
    }
    // The hook holds this object's address, so a copy would never be fed.
    MixListener(const MixListener&) = delete;
    MixListener& operator=(const MixListener&) = delete;

    // A copy under the lock gives the test one consistent view while mixing goes on.
    Levels Order() const
    {
        SDL_LockMutex(mutex);
        const Levels copy = order;
        SDL_UnlockMutex(mutex);
        return copy;
    }

    // Zero for a level never heard.
    long Frames(std::int16_t level) const
    {
        SDL_LockMutex(mutex);
        const std::map<std::int16_t, long>::const_iterator found = frames.find(level);
        const long count = found == frames.end() ? 0 : found->second;
        SDL_UnlockMutex(mutex);
        return count;
    }

private:
    // Divides by 4 because each frame of the two 16-bit output channels MixerTest opens takes 4
    // bytes.
    static void Listen(void* listener, Uint8* stream, int bytes)
    {
        static_cast<MixListener*>(listener)->Hear(reinterpret_cast<const Sint16*>(stream),
                                                  bytes / 4);
    }

    // Example: left samples Intro, Intro, 0, Intro, Loop count 3 Intro and 1 Loop frames, and the
    // order becomes {Intro, Loop}. The 0 is skipped, so it does not split the Intro run.
    void Hear(const Sint16* samples, int count)
    {
        SDL_LockMutex(mutex);
        for (int i = 0; i < count; ++i)
        {
            const std::int16_t left = samples[2 * i];
            if (std::find(levels.begin(), levels.end(), left) == levels.end())
                continue;
            ++frames[left];
            // A level is appended again only after another counted level, so order records each
            // return of a level, e.g. Intro, Loop, Intro, Loop for a repeated intro.
            if (order.empty() || order.back() != left)
                order.push_back(left);
        }
        SDL_UnlockMutex(mutex);
    }

    const Levels levels;
    SDL_mutex* const mutex;
    Levels order;
    std::map<std::int16_t, long> frames;
};

class MusicTest : public MixerTest
{
protected:
    // "first.wav", and "second.xml" for the two-part "second.flac".
    void WritePieces()
    {
        WriteWav("first.wav", {{First, LongFrames}});
        WriteFlac("second.flac", {{Intro, PartFrames}, {Loop, PartFrames}});
        // The loop position is in seconds, which puts it inside the loop part.
        WriteTextFile("second.xml", std::string("<Music file=\"second.flac\"><Loop pos=\"") +
                                        LoopPosition + "\"/></Music>");
    }

    // Nothing plays before this call, so the piece becomes current at once rather than being
    // queued.
    static void PlayFirst(Music& first)
    {
        first.Play(100);
        EXPECT_EQ(&first, Music::GetCurrent());
        EXPECT_TRUE(first.IsPlaying());
    }
};

// Counts the process's open descriptors. The iterator's own descriptor is among them in every
// call, so the counts the tests compare still match.
int CountOpenFiles()
{
    const std::filesystem::directory_iterator files("/proc/self/fd");
    return static_cast<int>(std::distance(begin(files), end(files)));
}

// The README's example of a piece's definition: the lines indented as code
// around its loop position.
std::string ReadmeExample()
{
    // An unreadable README gives no lines and an empty example, which the test rejects.
    std::ifstream readme(std::string(ZEV_SOURCE_DIR) + "/README.md");
    std::vector<std::string> lines;
    for (std::string line; std::getline(readme, line);)
        lines.push_back(line);
    const auto isCode = [](const std::string& line)
    {
        // npos is larger than 8, so the second check keeps blank lines from counting as code. A
        // blank line therefore ends a block.
        const std::size_t indent = line.find_first_not_of(' ');
        return indent >= 8 && indent != std::string::npos;
    };
    // Finds the first line naming a loop position, then widens to the indented block around it.
    auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& line)
                              { return line.find("<loop pos=") != std::string::npos; });
    // Walks back to the first code line of the block.
    while (first != lines.begin() && isCode(*(first - 1)))
        --first;
    std::string example;
    // Collects forward until the first line that is not code.
    for (auto line = first; line != lines.end() && isCode(*line); ++line)
        example += *line + "\n";
    return example;
}

// Loads at once, outside the store. A failed load is reported by the EXPECT, and the piece is
// still returned.
std::unique_ptr<Music> LoadMusic(const std::string& path)
{
    auto music = std::make_unique<Music>(path);
    music->Load();
    EXPECT_TRUE(music->IsLoaded()) << path;
    return music;
}

} // namespace

TEST_F(MusicTest, LoadsThroughTheStoreFromDiskAndFromTheArchive)
{
    for (const bool zipped : {false, true})
    {
        SCOPED_TRACE(zipped ? "archive" : "disk");
        // The same paths are written again in the second pass before they are moved into the
        // archive.
        WriteFlac("Data/Music/theme.flac", {{Intro, PartFrames}, {Loop, PartFrames}});
        WriteTextFile("Data/theme.xml",
                      "<Music file=\"Music/theme.flac\"><loop pos=\"0.5\"/></Music>");
        if (zipped)
            MoveIntoArchive({"Data/Music/theme.flac", "Data/theme.xml"});
        DataStore store(nullptr);
        store.AddResource("Data/theme.xml", "Theme", ResourceType::Music);
        Music* const music = store.GetMusic("Theme", true);
        // ProcessUntil drives the store's loading until the piece is ready or the wait ends.
        ASSERT_TRUE(ProcessUntil(store, [&] { return music->IsReady(); }));
        ASSERT_TRUE(music->IsLoaded());
        EXPECT_DOUBLE_EQ(0.5, music->GetLoopPosition());
        // Two parts of PartFrames frames at SoundFrequency make the piece's length.
        EXPECT_DOUBLE_EQ(2.0 * PartFrames / SoundFrequency, music->GetSeconds());

        // Hearing the loop level shows playback has got past the intro.
        const MixListener listener({Loop});
        music->Play(100);
        EXPECT_TRUE(PollUntil([&] { return listener.Frames(Loop) > 0; }));
    }
}

// The README's example, as it stands there, in a data file: the piece it
// names loads and repeats from the position it gives.
TEST_F(MusicTest, TheReadmeExampleDefinesAPieceAndItsLoopPosition)
{
    const std::string example = ReadmeExample();
    ASSERT_NE("", example);
    // The example needs the MeleeData root that a data file of this kind is read with.
    WriteTextFile("Data/Melee/Melee.xml", "<MeleeData>\n" + example + "</MeleeData>\n");
    // FLAC data under an .ogg name; for the piece to load, the loader must go by the content
    // rather than the extension.
    WriteFlac("Data/Sounds/GameMusic.ogg", {{First, 70 * FlacBlockFrames}});
    DataStore store(nullptr);
    DataReader reader(&store, nullptr, nullptr);
    std::string error;
    // OutputOf captures printed warnings, such as unknown tags, so an empty output means the
    // example reads without complaint.
    const std::string output = OutputOf(
        [&] { error = ErrorOf([&] { reader.ReadFile("Data/Melee/Melee.xml", "MeleeData"); }); });
    EXPECT_EQ("no error", error);
    EXPECT_EQ("", output);
    Music* const music = store.GetMusic("Game music", false);
    ASSERT_NE(nullptr, music);
    ASSERT_TRUE(ProcessUntil(store, [&] { return music->IsReady(); }));
    ASSERT_TRUE(music->IsLoaded());
    EXPECT_DOUBLE_EQ(12.5, music->GetLoopPosition());
}

TEST_F(MusicTest, LoadErrorsNameTheProblem)
{
    struct Case
    {
        const char* path;
        const char* content; // null: no such file
        const char* error;   // a part of the message
    };
    const Case cases[] = {
        {"theme.xml", "<Music file=\"\"/>", "Music filename was not specified!"},
        {"Data/bad.ogg", "no music in here", "Unknown audio format: Data/bad.ogg"},
        {"Data/none.ogg", nullptr, "Can't open file 'Data/none.ogg'"},
        {"Data/theme.xml", "<Music file=\"theme.ogg\"><loop/></Music>",
         "Missing attribute 'pos' in:\nData/theme.xml, line 1"},
    };
    // Only a part of each message is matched, so any text after it does not fail a case.
    for (const Case& c : cases)
    {
        // A null content leaves the path absent, for the file-not-found case.
        if (c.content)
            WriteTextFile(c.path, c.content);
        Music music(c.path);
        const std::string error = ErrorOf([&] { music.Load(); });
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;
        EXPECT_FALSE(music.IsLoaded());
    }
}

// A music is converted whole as it loads: the file is not kept open.
TEST_F(MusicTest, TheFileIsClosedAfterTheLoadAndAfterAFailedLoad)
{
    WritePieces();
    WriteTextFile("bad.ogg", "no music in here");
    // Counted after the files are written and closed, so only descriptors the loads leave open
    // change the count.
    const int before = CountOpenFiles();
    Music bad("bad.ogg");
    EXPECT_EQ("Unknown audio format: bad.ogg (music is read from WAV, AIFF, AIFF-C, AU, Creative "
              "Voice, Ogg Vorbis, FLAC, MP3, MIDI and tracker module (MOD, S3M, XM, IT and more) "
              "files)",
              ErrorOf([&] { bad.Load(); }));
    EXPECT_EQ(before, CountOpenFiles());

    // Loads the XML and the FLAC it names; neither may stay open.
    std::unique_ptr<Music> music = LoadMusic("second.xml");
    EXPECT_EQ(before, CountOpenFiles());
    // Destroying the piece must not close descriptors that were open before it either.
    music.reset();
    EXPECT_EQ(before, CountOpenFiles());
}

TEST_F(MusicTest, WithTheMixerClosedNothingLoadsOrPlays)
{
    WritePieces();
    const std::unique_ptr<Music> early = LoadMusic("first.wav");
    // The piece loaded before the close is kept to check that it can no longer play.
    audio.Quit();

    Music late("second.xml");
    late.Load();
    EXPECT_FALSE(late.IsLoaded());
    Music missing("none.ogg");
    // With the mixer closed, the load returns before the missing file is opened, so no error is
    // reported.
    EXPECT_EQ("no error", ErrorOf([&] { missing.Load(); }));

    // Play does nothing on a closed mixer, and the later Stop must not fail.
    early->Play(100);
    EXPECT_FALSE(early->IsPlaying());
    EXPECT_EQ(nullptr, Music::GetCurrent());
    early->Stop();
}

// The mixer plays every piece from the stream the game wrote, so a WAV
// repeats from its loop position too.
TEST_F(MusicTest, APieceRepeatsFromItsLoopPosition)
{
    struct Case
    {
        const char* name;
        const char* definition;
        bool repeatsIntro;
    };
    // The WAV has the same two parts as the FLAC, to show a WAV also repeats from its loop
    // position.
    WriteFlac("second.flac", {{Intro, PartFrames}, {Loop, PartFrames}});
    WriteWav("second.wav", {{Intro, PartFrames}, {Loop, PartFrames}});
    const Case cases[] = {
        {"seekable", "<Music file=\"second.flac\"><loop pos=\"0.5\"/></Music>", false},
        {"from its start", "<Music file=\"second.flac\"/>", true},
        {"WAV", "<Music file=\"second.wav\"><loop pos=\"0.5\"/></Music>", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteTextFile("piece.xml", c.definition);
        const std::unique_ptr<Music> piece = LoadMusic("piece.xml");
        const MixListener heard({Intro, Loop});
        piece->Play(100);
        // Waits for more loop frames than two loop parts hold, so at least one repeat has begun.
        ASSERT_TRUE(PollUntil([&] { return heard.Frames(Loop) > 2 * PartFrames; }));
        EXPECT_TRUE(piece->IsPlaying());
        EXPECT_EQ(piece.get(), Music::GetCurrent());

        const Levels order = heard.Order();
        ASSERT_LE(2u, order.size());
        // Each piece starts with its intro.
        EXPECT_EQ((Levels{Intro, Loop}), Levels(order.begin(), order.begin() + 2));
        const long intros = std::count(order.begin(), order.end(), Intro);
        if (c.repeatsIntro)
        {
            EXPECT_LT(1, intros);
        }
        else
        {
            EXPECT_EQ(1, intros);
            // Exactly one intro's frames were heard: the repeats skip the intro, and none of its
            // frames were lost.
            EXPECT_EQ(PartFrames, heard.Frames(Intro));
        }
    }
}

// The mixer's FLAC decoder failed to seek outside the piece and lost the
// first block of every repeat. A position past the end or before the start
// repeats the piece from its start, whole.
TEST_F(MusicTest, ALoopPositionOutsideThePieceRepeatsItWhole)
{
    // A quarter second of intro and 1.25 s of loop part.
    const int introFrames = SoundFrequency / 4;
    const int loopFrames = SoundFrequency * 5 / 4;
    WriteWav("piece.wav", {{Intro, introFrames}, {Loop, loopFrames}});
    // "100" is past the end, "-1" before the start, and "0" the start itself.
    for (const char* position : {"100", "-1", "0"})
    {
        SCOPED_TRACE(position);
        WriteTextFile("piece.xml", std::string("<Music file=\"piece.wav\"><loop pos=\"") +
                                       position + "\"/></Music>");
        const std::unique_ptr<Music> piece = LoadMusic("piece.xml");
        const MixListener heard({Intro, Loop});
        piece->Play(100);
        // The third start has been heard whole once the third loop part begins.
        ASSERT_TRUE(PollUntil([&] { return heard.Order().size() >= 6; }));
        // Three whole intros: a block lost at any repeat would leave fewer frames.
        EXPECT_EQ(3 * introFrames, heard.Frames(Intro));
        // At least two whole loop parts; the third has only begun.
        EXPECT_LE(2 * loopFrames, heard.Frames(Loop));
        piece->Stop();
    }
}

TEST_F(MusicTest, PlayingWhileAnotherPlaysFadesItOutAndStartsTheSecondFromItsBeginning)
{
    WritePieces();
    const std::unique_ptr<Music> first = LoadMusic("first.wav");
    const std::unique_ptr<Music> second = LoadMusic("second.xml");
    const MixListener listener({First, Intro, Loop});
    PlayFirst(*first);
    ASSERT_TRUE(PollUntil([&] { return listener.Frames(First) > 0; }));

    // With a piece playing, Play queues the second and fades the first out over 500 ms.
    second->Play(500);
    EXPECT_EQ(second.get(), Music::GetQueued());
    EXPECT_EQ(first.get(), Music::GetCurrent());
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_EQ(MIX_FADING_OUT, Mix_FadingMusic());

    // The switch happens on its own once the fade ends.
    ASSERT_TRUE(PollUntil([&] { return Music::GetCurrent() == second.get(); }));
    EXPECT_EQ(nullptr, Music::GetQueued());
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());

    ASSERT_TRUE(PollUntil([&] { return listener.Frames(Loop) > 2 * PartFrames; }));
    // First, then the second's intro and loop part: the second starts from its beginning.
    EXPECT_EQ((Levels{First, Intro, Loop}), listener.Order());
    // The intro was heard whole exactly once.
    EXPECT_EQ(PartFrames, listener.Frames(Intro));
}

// Restarted over ten minutes, the fade would outlast the wait.
TEST_F(MusicTest, PlayingTheQueuedPieceAgainDoesNotRestartTheFade)
{
    WritePieces();
    const std::unique_ptr<Music> first = LoadMusic("first.wav");
    const std::unique_ptr<Music> second = LoadMusic("second.xml");
    PlayFirst(*first);

    second->Play(100);
    // The second call finds the piece already queued. The wait below ends only if the 100 ms fade
    // was kept.
    second->Play(600000);
    EXPECT_EQ(second.get(), Music::GetQueued());
    EXPECT_TRUE(PollUntil([&] { return Music::GetCurrent() == second.get(); }));
}

TEST_F(MusicTest, StopEmptiesTheQueueOrHaltsThePlayingPiece)
{
    WritePieces();
    const std::unique_ptr<Music> first = LoadMusic("first.wav");
    const std::unique_ptr<Music> second = LoadMusic("second.xml");
    PlayFirst(*first);
    // The ten-minute fade keeps the second piece queued for the rest of the test.
    second->Play(600000);

    // Stop on the queued piece only empties the queue; the first plays on.
    second->Stop();
    EXPECT_EQ(nullptr, Music::GetQueued());
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_TRUE(Mix_PlayingMusic());

    first->Stop();
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(Mix_PlayingMusic());

    // With nothing playing, Play starts the piece at once without queuing it.
    second->Play(100);
    EXPECT_EQ(second.get(), Music::GetCurrent());
    EXPECT_TRUE(second->IsPlaying());
}

TEST_F(MusicTest, DestroyingAPieceTakesItOutOfTheCurrentPlaceAndTheQueue)
{
    enum Outcome
    {
        NoCurrent,
        FirstGoesOn,
        SecondStarts
    };
    struct Case
    {
        const char* name;
        // Runs after the first piece plays and before one of the two is destroyed.
        void (*prepare)(Music& first, Music& second);
        bool destroyFirst;
        Outcome outcome;
    };
    const Case cases[] = {
        {"the playing piece", [](Music&, Music&) {}, true, NoCurrent},
        {"the stopped piece", [](Music& first, Music&) { first.Stop(); }, true, NoCurrent},
        {"the playing piece, with another queued",
         [](Music&, Music& second) { second.Play(600000); }, true, SecondStarts},
        {"the queued piece", [](Music&, Music& second) { second.Play(600000); }, false,
         FirstGoesOn},
    };
    WritePieces();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Music> first = LoadMusic("first.wav");
        std::unique_ptr<Music> second = LoadMusic("second.xml");
        PlayFirst(*first);
        c.prepare(*first, *second);

        (c.destroyFirst ? first : second).reset();
        // In every case the queue ends up empty, whichever piece was destroyed.
        EXPECT_EQ(nullptr, Music::GetQueued());
        switch (c.outcome)
        {
        case NoCurrent:
            EXPECT_EQ(nullptr, Music::GetCurrent());
            EXPECT_FALSE(Mix_PlayingMusic());
            break;
        case FirstGoesOn:
            EXPECT_EQ(first.get(), Music::GetCurrent());
            EXPECT_TRUE(first->IsPlaying());
            break;
        case SecondStarts:
            // Polled, since the queued piece takes over from the destroyed one on the mixer's
            // side.
            EXPECT_TRUE(PollUntil([&] { return Music::GetCurrent() == second.get(); }));
            EXPECT_TRUE(second->IsPlaying());
            break;
        }
    }
}

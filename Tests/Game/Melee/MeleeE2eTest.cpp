#include "Support/Archive.h"
#include "Support/Deadline.h"
#include "Support/GameWindow.h"
#include "Support/Sounds.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{

using namespace std::chrono_literals;

#ifdef ZEV_SANITIZED
constexpr auto ScriptedBattle = 60s;
#else
constexpr auto ScriptedBattle = 10s;
#endif

// At 640x480 each ship's window holds a battery gauge, 100 pixels wide when
// full, on this row: ship 1's on the right, ship 2's on the left, where the
// ships start.
const int GaugeRow = 458;
const int GaugeLeft[] = {510, 76};
const int GaugeWidth = 100;

int BatteryGauge(const Screenshot& picture, int ship)
{
    int lit = 0;
    for (int x = GaugeLeft[ship]; x < GaugeLeft[ship] + GaugeWidth; ++x)
        lit += Shows(picture.At(x, GaugeRow), Hue::Yellow);
    return lit;
}

// The area above the ships' windows, where the ships are.
struct Area
{
    int left, top, right, bottom;
};
const Area Arena = {0, 40, 640, 400};
const Area LeftHalf = {0, 40, 320, 400};
const Area RightHalf = {320, 40, 640, 400};

// The grey hull of the ships, lit.
int HullPixels(const Screenshot& picture, const Area& area)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; y += 2)
    {
        for (int x = area.left; x < area.right; x += 2)
        {
            const Pixel p = picture.At(x, y);
            count += p.red > 80 && p.blue > 80 && std::abs(p.red - p.blue) < 50 &&
                     std::abs(p.green - p.blue) < 50;
        }
    }
    return count;
}

// Points of light above the ships: the sky's stars and the star layer.
int Stars(const Screenshot& picture)
{
    int count = 0;
    for (int y = 0; y < 40; ++y)
    {
        for (int x = 0; x < picture.Width(); ++x)
            count += picture.At(x, y).blue > 60;
    }
    return count;
}

int Changed(const Screenshot& a, const Screenshot& b, const Area& area)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; y += 2)
    {
        for (int x = area.left; x < area.right; x += 2)
            count += Difference(a.At(x, y), b.At(x, y)) > 60;
    }
    return count;
}

bool ShowsFreshBattle(const Screenshot& picture)
{
    return !ShowsMenu(picture) && BatteryGauge(picture, 0) > GaugeWidth - 5 &&
           BatteryGauge(picture, 1) > GaugeWidth - 5 && HullPixels(picture, Arena) > 300;
}

class MeleeE2eTest : public ZevWindowTest
{
protected:
    Screenshot StartBattle(const Screenshot& menu)
    {
        Click(Battle, menu);
        Screenshot battle = WaitForPicture(ShowsFreshBattle);
        EXPECT_TRUE(ShowsFreshBattle(battle)) << "No battle\n" << zev->Output();
        return battle;
    }

    // Holds the key until the picture passes the test.
    Screenshot WhileHeld(const std::string& key,
                         const std::function<bool(const Screenshot&)>& test)
    {
        display.Key(window, key, true);
        Screenshot picture = WaitForPicture(test);
        display.Key(window, key, false);
        return picture;
    }

    // The fire key fires both ships' cannons, which costs each battery; only
    // a ship in the world fires, and only once its model is ready.
    void ExpectBothFire()
    {
        const auto bothFired = [](const Screenshot& picture)
        { return BatteryGauge(picture, 0) < GaugeWidth - 10 && BatteryGauge(picture, 1) < GaugeWidth - 10; };
        EXPECT_TRUE(bothFired(WhileHeld("z", bothFired))) << zev->Output();
    }

    // Starts the game in the directory with SDL's "disk" driver writing what
    // it mixes to the file, at the pace of a sound card, and the battle.
    void StartBattleHeardIn(const std::string& directory, const std::string& mixed)
    {
        ChildProcess::Environment environment = ZevEnvironment(display);
        environment["SDL_AUDIODRIVER"] = "disk";
        environment["SDL_DISKAUDIOFILE"] = mixed;
        zev = StartZev(directory, environment);
        window = display.FindWindow(ZevWindowTitle, ZevTimeout);
        if (window != 0)
            StartBattle(WaitForMenu());
    }

    // Starts the game and the battle with the music that make_tunes.py
    // writes with the options into the file.
    void StartBattleWithTune(const std::string& options, const std::string& tune)
    {
        CopyGameData(directory.Path());
        const std::string make = std::string("python3 ") + ZEV_SOURCE_DIR +
                                 "/Tools/make_tunes.py Data/Sounds " + options;
        ASSERT_EQ(0, std::system(make.c_str())) << make;
        ReplaceInFile("Data/Melee/Melee.xml", "GameMusic.ogg", tune);
        Start();
        StartBattle(WaitForMenu());
    }

    void Leave()
    {
        display.Key(window, "Escape", true);
        display.Key(window, "Escape", false);
    }
};

TEST_F(MeleeE2eTest, BothShipsFlyAndFireOnTheSameKeysAndEscapeReturnsToTheMenu)
{
    CopyGameData(directory.Path());
    Start();
    const Screenshot battle = StartBattle(WaitForMenu());
    EXPECT_GT(Stars(battle), 10) << "No stars above the ships";

    // Both ships lie on the screen's halves; a turn moves both.
    const auto bothTurned = [&](const Screenshot& picture)
    { return Changed(battle, picture, LeftHalf) > 200 && Changed(battle, picture, RightHalf) > 200; };
    EXPECT_TRUE(bothTurned(WhileHeld("Left", bothTurned))) << zev->Output();
    const Screenshot turned = WaitForPicture([](const Screenshot&) { return true; });
    const auto moved = [&](const Screenshot& picture)
    { return Changed(turned, picture, Arena) > 200; };
    EXPECT_TRUE(moved(WhileHeld("Up", moved)));

    ExpectBothFire();

    Leave();
    const Screenshot menu = WaitForMenu();
    // A new battle starts afresh, its batteries full.
    StartBattle(menu);
    Leave();
    Click(Exit, WaitForMenu());
    ExpectCleanEnd(*zev);
}

// As an installed game with its data in the archive: the cruiser is read from
// its ".x" file and cannot be converted, yet both ships are there and fire.
TEST_F(MeleeE2eTest, TheBattleRunsFromTheArchiveAloneWithItsShips)
{
    namespace fs = std::filesystem;
    CopyGameData(directory.Path());
    for (const fs::directory_entry& entry : fs::directory_iterator("Data/Models"))
    {
        if (entry.path().extension() == ".x")
            fs::remove(fs::path(entry.path()).replace_extension(".3d"));
    }
    ASSERT_NO_FATAL_FAILURE(MoveDataIntoArchive());
    Start();
    StartBattle(WaitForMenu());
    ExpectBothFire();
    EXPECT_FALSE(fs::exists("Data"));
    const std::string output = zev->Output();
    EXPECT_EQ(1, Occurrences(output, "Warning: Can't write file 'Data/Models/Cruiser.3d'")) << output;
    EXPECT_EQ(std::string::npos, output.find("Converting")) << output;

    Leave();
    Click(Exit, WaitForMenu());
    ExpectCleanEnd(*zev);
}

// The close button leaves the battle alone; one SIGTERM ends the game from it.
TEST_F(MeleeE2eTest, TheCloseButtonReturnsToTheMenuAndSigtermEndsTheGame)
{
    CopyGameData(directory.Path());
    Start();
    StartBattle(WaitForMenu());
    display.CloseWindow(window);
    StartBattle(WaitForMenu());
    ExpectCleanEndOnSigterm(*zev);
}

// The mixer's own FLAC decoder would play nothing of a mono FLAC music and,
// restarting it at its end, spin for ever under the audio lock on a file of
// more than 16 kB, which the end would wait for. The game converts it, so it
// plays. The shots give the music time to start.
TEST_F(MeleeE2eTest, AMonoFlacMusicPlaysAndSigtermEndsTheBattle)
{
    CopyGameData(directory.Path());
    WriteFlac("Data/Sounds/GameMusic.flac", {{1001, 4 * FlacBlockFrames}},
              {1, 16, SoundFrequency}, FlacSubframes::Verbatim);
    ReplaceInFile("Data/Melee/Melee.xml", "GameMusic.ogg", "GameMusic.flac");
    Start();
    StartBattle(WaitForMenu());
    ExpectBothFire();
    ExpectCleanEndOnSigterm(*zev);
    const std::string output = zev->Output();
    EXPECT_EQ(std::string::npos, output.find("GameMusic.flac")) << output;
}

// Whether the file of SDL's "disk" driver holds a stretch of one level other
// than silence on its left channel: the test pieces, not the shots.
bool HeardALevel(const std::string& mixed)
{
    const std::string bytes = ReadTextFile(mixed);
    const auto* const samples = reinterpret_cast<const std::int16_t*>(bytes.data());
    const std::size_t frames = bytes.size() / 4;
    int same = 0;
    for (std::size_t i = 1; i < frames && same < 1000; ++i)
        same = samples[2 * i] != 0 && samples[2 * i] == samples[2 * i - 2] ? same + 1 : 0;
    return same >= 1000;
}

// Each of these, as the battle's music, crashed the mixer or froze it under
// the audio lock, so that the game ignored SIGTERM. Now each plays what it
// holds (SDL's "disk" driver writes what the game mixes, at the pace of a
// sound card), and one SIGTERM ends the game within seconds.
TEST_F(MeleeE2eTest, MusicThatBrokeTheMixerPlaysAndSigtermEndsTheBattle)
{
    const char* const music = "Data/Sounds/GameMusic.flac";
    const struct
    {
        const char* name;
        std::function<void()> write;
    } cases[] = {
        {"a mono FLAC behind a bad frame number",
         [&] { WriteTextFile(music, FlacBehindABadFrameNumber()); }},
        {"a frame of FLAC followed by 250 MB of look-alikes",
         [&] { WriteFlacWithLookAlikes(music, 1, 250LL << 20); }},
        {"a FLAC of unknown length", [&] { WriteFlacOfUnknownLength(music, 100); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TempDirectory run;
        CopyGameData(run.Path());
        c.write();
        ReplaceInFile("Data/Melee/Melee.xml", "GameMusic.ogg", "GameMusic.flac");
        const std::string mixed = run.Path() + "/mixed.raw";
        StartBattleHeardIn(run.Path(), mixed);
        ASSERT_NE(0u, window) << zev->Output();
        ExpectBothFire();
        EXPECT_TRUE(PollUntil(Deadline(ZevTimeout), [&] { return HeardALevel(mixed); }))
            << "The music was not heard\n" << zev->Output();
        ExpectCleanEndOnSigterm(*zev, std::chrono::seconds(5));
        EXPECT_EQ(std::string::npos, zev->Output().find("GameMusic.flac")) << zev->Output();
    }
}

// Whether the file of SDL's "disk" driver holds sound on both channels, loud
// enough in every tenth of a second counted, for as many seconds in all.
bool HeardFor(const std::string& mixed, double seconds)
{
    const std::string bytes = ReadTextFile(mixed);
    const auto* const samples = reinterpret_cast<const std::int16_t*>(bytes.data());
    const std::size_t tenth = SoundFrequency / 10;
    const std::size_t tenths = bytes.size() / 4 / tenth;
    int heard = 0;
    for (std::size_t block = 0; block < tenths; ++block)
    {
        double energy[2] = {0, 0};
        for (std::size_t i = block * tenth; i < (block + 1) * tenth; ++i)
        {
            for (int channel = 0; channel < 2; ++channel)
                energy[channel] += std::pow(samples[2 * i + channel] / 32768.0, 2);
        }
        heard += std::sqrt(energy[0] / tenth) > 0.003 && std::sqrt(energy[1] / tenth) > 0.003;
    }
    return heard >= seconds * 10;
}

// The mixer played tracker modules and MIDI as music; the game renders them
// through libopenmpt and libfluidsynth. Each tune of Tools/make_tunes.py
// (two seconds of sound) is heard as the battle's music for longer than one
// pass, as it repeats, with no shot fired.
TEST_F(MeleeE2eTest, TrackerAndMidiMusicPlaysInTheBattleAndRepeats)
{
    for (const char* tune : {"tune.mod", "tune.mid"})
    {
        SCOPED_TRACE(tune);
        const TempDirectory run;
        CopyGameData(run.Path());
        const std::string make = std::string("python3 ") + ZEV_SOURCE_DIR +
                                 "/Tools/make_tunes.py Data/Sounds";
        ASSERT_EQ(0, std::system(make.c_str())) << make;
        ReplaceInFile("Data/Melee/Melee.xml", "GameMusic.ogg", tune);
        const std::string mixed = run.Path() + "/mixed.raw";
        StartBattleHeardIn(run.Path(), mixed);
        ASSERT_NE(0u, window) << zev->Output();
        EXPECT_TRUE(PollUntil(Deadline(ZevTimeout), [&] { return HeardFor(mixed, 3.5); }))
            << "The music was not heard\n" << zev->Output();
        ExpectCleanEndOnSigterm(*zev, std::chrono::seconds(5));
        EXPECT_EQ(std::string::npos, zev->Output().find(tune)) << zev->Output();
    }
}

// fluidsynth's player holds each event of a MIDI file in about 50 bytes: as
// the battle's music, a file of 11 million notes (33 MB) took the game to
// 1.25 GB and minutes of loading. It is refused by name, the battle goes on,
// and the game never holds a gigabyte.
TEST_F(MeleeE2eTest, AMidiFileOfElevenMillionNotesIsRefusedByName)
{
    StartBattleWithTune("--dense 11000000 1000 1", "dense.mid");
    EXPECT_TRUE(zev->WaitForOutput("Can't play 'Data/Sounds/dense.mid': it is larger than 4 MB, "
                                   "the most for a MIDI file",
                                   ZevTimeout))
        << zev->Output();
    ExpectBothFire();
    ExpectCleanEndOnSigterm(*zev);
    EXPECT_LT(zev->PeakMemory(), 1LL << 30);
}

// fluidsynth plays all the events of an instant in one call: as the battle's
// music, 256 organ notes and 1.4 million changes of their volume at one
// instant (4 MB) held the loader inside fluidsynth for half a minute, and
// one SIGTERM a few seconds into the battle ended the game only once the
// loader's stop had given up on its thread ("Killing loader thread").
TEST_F(MeleeE2eTest, OneSigtermEndsTheGameWhileAStormOfMidiEventsLoads)
{
    StartBattleWithTune("--storm 1397000", "storm.mid");
    // Into the music's load: its file read and its silent run take the
    // loader about a second, the storm half a minute.
    EXPECT_TRUE(PollUntil(Deadline(ZevTimeout),
                          [&] { return BusiestLoaderSeconds(*zev) >= 3; }, 100ms))
        << zev->Output();
    const auto signalled = std::chrono::steady_clock::now();
    ExpectCleanEndOnSigterm(*zev, std::chrono::seconds(5));
    RecordProperty("SigtermToExitMs",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - signalled)
                                        .count()));
    EXPECT_EQ(std::string::npos, zev->Output().find("Killing loader thread")) << zev->Output();
}

// Under the sanitizers a minute: any report of theirs ends the game with a
// status other than 0.
TEST_F(MeleeE2eTest, AScriptedBattleEndsCleanly)
{
    CopyGameData(directory.Path());
    Start();
    StartBattle(WaitForMenu());
    const char* const moves[][2] = {{"Up", "z"}, {"Left", "x"}, {"Up", "x"}, {"Right", "z"}};
    const Deadline end(ScriptedBattle);
    for (int turn = 0; !end.Passed(); ++turn)
    {
        const auto& move = moves[turn % 4];
        display.Key(window, move[0], true);
        display.Key(window, move[1], true);
        // The script's pace, not a wait for the game.
        std::this_thread::sleep_for(700ms);
        display.Key(window, move[1], false);
        display.Key(window, move[0], false);
        ASSERT_FALSE(zev->HasExited()) << zev->Output() << zev->Errors();
    }
    Leave();
    Click(Exit, WaitForMenu());
    ExpectCleanEnd(*zev);
    EXPECT_EQ(std::string::npos, zev->Errors().find("runtime error")) << zev->Errors();
}

} // namespace

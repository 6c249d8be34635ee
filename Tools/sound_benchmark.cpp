// Measures how long a piece of music takes to load and how much memory the
// load needs at its peak, beside decoding the same file alone: a three-minute
// Ogg Vorbis at 48 kHz, a 250 MB FLAC of noise (16 minutes of 24 bits at
// 96 kHz), a FLAC of 250 MB of frame-header look-alikes behind 1.5 s of
// sound, and MIDI files of Tools/make_tunes.py of 100,000 and 1.33 million
// note events (8.7 minutes each; on a piano, and on a key without a sound,
// which fluidsynth renders about as fast as silence) and of 11 million
// (33 MB), each also beside "fluidsynth -F" rendering it whole at 44.1 kHz
// and the mixer's gain; and the resampler, libsoxr, beside the windowed sinc
// it replaced, on three minutes of stereo noise from 44.1 and 48 kHz to
// 22050 Hz. The files are made in a temporary folder with sox, oggenc and
// make_tunes.py; each measure runs in a process of its own, so that its peak
// is its own; its processor time is given beside the wall time, which a busy
// machine stretches. Started from anywhere, with SDL_AUDIODRIVER=dummy on a
// machine without sound:
//   build/run/Tools/sound_benchmark [mixer rate ...] [file ...]
// (rates by default 22050 and 48000; files given are measured in place of
// the made ones).
#include "Audio/Audio.h"
#include "Audio/AudioKinds.h"
#include "Audio/Music.h"
#include "Audio/SoundDecoder.h"
#include "Engine/DataFile.h"
#include "Audio/Resampler.h"
#include "Engine/Error.h"
#include "SincResampler.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// Counts the frames and throws them away.
class NullSink : public SoundSink
{
public:
    void Begin(const SoundFormat& /*format*/) override {}
    void Write(const float* /*frames*/, std::size_t /*count*/) override {}
};

void Run(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
    {
        std::fprintf(stderr, "Failed: %s\n", command.c_str());
        std::exit(1);
    }
}

void MakeFiles()
{
    std::filesystem::create_directories("Data");
    Run("sox -R -q -n -r 48000 -c 2 -b 16 Data/ogg.wav synth 180 pinknoise vol 0.3 "
        "synth 180 sine mix 220-880");
    Run("oggenc -Q -o Data/music.ogg Data/ogg.wav");
    std::remove("Data/ogg.wav");
    Run("sox -R -q -n -r 96000 -c 2 -b 24 -t raw - synth 980 whitenoise vol 0.9 | "
        "flac --totally-silent -f --force-raw-format --endian=little --sign=signed "
        "--channels=2 --bps=24 --sample-rate=96000 -o Data/noise.flac -");
    Run("sox -R -q -n -r 22050 -c 2 -b 16 Data/short.wav synth 1.5 sine 440 vol 0.5");
    Run("flac --totally-silent -f -o Data/lookalikes.flac Data/short.wav");
    std::remove("Data/short.wav");
    std::FILE* const file = std::fopen("Data/lookalikes.flac", "ab");
    const std::string lookAlike("\xFF\xF8\x19\x18\x00\x00", 6);
    std::string chunk;
    while (chunk.size() < (1 << 20))
        chunk += lookAlike;
    for (int megabytes = 0; megabytes < 250; ++megabytes)
        std::fwrite(chunk.data(), 1, chunk.size(), file);
    std::fclose(file);
    const struct
    {
        const char* name;
        const char* dense; // make_tunes.py's options after --dense
    } midis[] = {
        {"Data/notes-100k.mid", "100000 1000 1000"},
        {"Data/notes-1.33M.mid", "1330000 1000 75"},
        {"Data/notes-11M.mid", "11000000 1000 1"},
        {"Data/silent-100k.mid", "100000 1000 1000 --silent"},
        {"Data/silent-1.33M.mid", "1330000 1000 75 --silent"},
    };
    for (const auto& midi : midis)
    {
        Run(std::string("python3 ") + ZEV_SOURCE_DIR + "/Tools/make_tunes.py Data --dense " +
            midi.dense);
        std::filesystem::rename("Data/dense.mid", midi.name);
    }
}

// The MIDI file rendered whole by fluidsynth, at its own rate and the
// mixer's gain. A note the file never releases keeps fluidsynth rendering
// forever: it is stopped after ten minutes.
std::string RenderByFluidsynth(const std::string& path)
{
    const int status = std::system(("timeout 600 fluidsynth -q -n -i -g 0.8 -F fluidsynth.wav "
                                    "/usr/share/sounds/sf2/TimGM6mb.sf2 " +
                                    path + " 2>/dev/null")
                                       .c_str());
    std::remove("fluidsynth.wav");
    return status == 0 ? "rendered" : "stopped or failed";
}

// Runs the work in a child: its wall time in seconds and its peak memory.
void Measure(const char* what, const std::function<std::string()>& work)
{
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        std::string result;
        try
        {
            result = work();
        }
        catch (const std::exception& error)
        {
            result = error.what();
        }
        std::printf("  %-44s %s\n", what, result.c_str());
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("  %-44s %7.2f s (%.2f s of CPU) %8.1f MB peak\n", "", seconds, cpu,
                usage.ru_maxrss / 1024.0);
}

bool IsMidi(const std::string& path)
{
    SDL_RWops* const stream = SDL_RWFromFile(path.c_str(), "rb");
    const char* const kind = stream ? SoundKindName(stream, SoundUse::Music) : nullptr;
    if (stream)
        SDL_RWclose(stream);
    return kind && std::string(kind) == "MIDI";
}

std::string DecodeAlone(const std::string& path)
{
    CreateFileMutex();
    SDL_RWops* const stream = OpenRW(path);
    NullSink sink;
    SoundFeed feed(sink, path);
    DecodeSound(stream, SoundUse::Music, feed);
    SDL_RWclose(stream);
    return std::to_string(feed.GetFrames()) + " frames decoded";
}

// Three minutes of stereo noise at the rate, resampled to 22050 Hz in blocks
// of 4096 frames as the converter does.
template <typename Resampling>
std::string Resample(int rate)
{
    const int channels = 2;
    std::vector<float> noise(static_cast<std::size_t>(rate) * 180 * channels);
    std::minstd_rand random(1);
    std::uniform_real_distribution<float> level(-0.5f, 0.5f);
    for (float& sample : noise)
        sample = level(random);
    const auto start = std::chrono::steady_clock::now();
    Resampling resampler(channels, rate, 22050);
    std::vector<float> out;
    const std::size_t frames = noise.size() / channels;
    for (std::size_t done = 0; done < frames; done += 4096)
    {
        out.clear();
        resampler.Push(noise.data() + done * channels, std::min<std::size_t>(4096, frames - done),
                       out);
    }
    resampler.Finish(out);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return std::to_string(seconds).substr(0, 5) + " s resampling";
}

std::string Load(const std::string& path, int rate)
{
    CreateFileMutex();
    RegisterAudioKinds();
    Audio audio;
    int frequency = rate;
    int chunkSize = 4096;
    int outputChannels = 2;
    int mixChannels = 8;
    audio.Init(frequency, chunkSize, outputChannels, mixChannels, false);
    Music music(path);
    music.Load();
    return "loaded";
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> rates;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i)
    {
        if (std::atoi(argv[i]) > 0)
            rates.push_back(std::atoi(argv[i]));
        else
            files.push_back(std::filesystem::absolute(argv[i]).string());
    }
    if (rates.empty())
        rates = {22050, 48000};
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sound_benchmark." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    if (files.empty())
    {
        MakeFiles();
        files = {"Data/music.ogg",       "Data/noise.flac",      "Data/lookalikes.flac",
                 "Data/notes-100k.mid",  "Data/notes-1.33M.mid", "Data/notes-11M.mid",
                 "Data/silent-100k.mid", "Data/silent-1.33M.mid"};
    }
    // The game reads only inside its data folder.
    std::filesystem::create_directories("Data");
    for (std::string& file : files)
    {
        if (file.compare(0, 5, "Data/") == 0)
            continue;
        const std::string link = "Data/" + std::filesystem::path(file).filename().string();
        std::filesystem::create_symlink(file, link);
        file = link;
    }
    for (const int rate : {44100, 48000})
    {
        std::printf("3 minutes of stereo noise at %d Hz to 22050 Hz\n", rate);
        Measure("libsoxr", [&] { return Resample<Resampler>(rate); });
        Measure("the former windowed sinc", [&] { return Resample<SincResampler>(rate); });
    }
    for (const std::string& path : files)
    {
        std::printf("%s (%.1f MB)\n", path.c_str(), std::filesystem::file_size(path) / 1048576.0);
        Measure("decoding alone", [&] { return DecodeAlone(path); });
        if (IsMidi(path))
            Measure("fluidsynth -F at 44100 Hz", [&] { return RenderByFluidsynth(path); });
        for (const int rate : rates)
            Measure(("Music::Load at " + std::to_string(rate) + " Hz").c_str(),
                    [&] { return Load(path, rate); });
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return 0;
}

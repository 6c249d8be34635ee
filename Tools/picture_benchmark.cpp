// Measures the decoders of the pictures the game reads, each in a process of
// its own so that its peak memory is its own: for BMP, PNM, TGA and XPM
// gdk-pixbuf's (which the game uses) beside SDL_image's own (which it used
// before), for GIF giflib's (which the game uses) beside both, and for PNG
// and JPEG the header check beside SDL_image's decode, on the same 4096x4096
// pictures of noise that ImageMagick writes; then the GIFs named on the
// command line with the three GIF decoders. No test runs it; start it from
// the repository root (build/run/Tools/picture_benchmark [GIF...]).
#include "Graphics/GifDecoder.h"
#include "Graphics/PictureHeader.h"
#include "Graphics/PixbufDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The median time of the runs of the action, in milliseconds.
double MedianMs(int runs, const std::function<void()>& action)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        const double start = Seconds();
        action();
        times.push_back((Seconds() - start) * 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long long PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kilobytes = 0;
    while (status >> key)
    {
        if (key == "VmHWM:" && status >> kilobytes)
            break;
    }
    return kilobytes >> 10;
}

// Times the decode of the file in a child process and prints it with the
// child's peak memory beside the peak it had before.
void Measure(const std::string& file, const char* decoder,
             const std::function<SDL_Surface*(SDL_RWops*)>& decode)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child != 0)
    {
        int status = 0;
        waitpid(child, &status, 0);
        return;
    }
    SDL_RWops* const stream = SDL_RWFromFile(file.c_str(), "rb");
    const long long before = PeakMegabytes();
    SDL_Surface* surface = nullptr;
    const double ms = MedianMs(3,
                               [&]
                               {
                                   SDL_RWseek(stream, 0, RW_SEEK_SET);
                                   SDL_FreeSurface(surface);
                                   surface = decode(stream);
                               });
    std::printf("%-34s %-10s %8.1f ms  peak %4lld MB (%lld MB before)  %s\n", file.c_str(),
                decoder, ms, PeakMegabytes(), before, surface ? "" : "FAILED");
    std::fflush(stdout);
    _exit(0);
}

SDL_Surface* DecodeWithPixbuf(SDL_RWops* stream, const char* type)
{
    PictureHeader::Size size = {};
    const auto check = [](const PictureHeader::Size&, const char*) {};
    return PixbufDecoder::Decode(stream, type, check, size).release();
}

SDL_Surface* DecodeWithGiflib(SDL_RWops* stream)
{
    PictureHeader::Size size = {};
    std::string failure;
    const auto check = [](const PictureHeader::Size&, const char*) {};
    return GifDecoder::Decode(stream, check, size, failure).release();
}

struct Picture
{
    const char* file;
    const char* options; // ImageMagick's, before the file
    PictureHeader::Decoder game; // the game's, where it is not gdk-pixbuf's
    const char* pixbufType;
    PictureHeader::Decoder sdlImage;
};

const Picture Pictures[] = {
    {"build/picture_benchmark.bmp", "", nullptr, "bmp", IMG_LoadBMP_RW},
    {"build/picture_benchmark.gif", "", DecodeWithGiflib, "gif", IMG_LoadGIF_RW},
    {"build/picture_benchmark.ppm", "", nullptr, "pnm", IMG_LoadPNM_RW},
    {"build/picture_benchmark.tga", "", nullptr, "tga", nullptr},
    {"build/picture_benchmark.xpm", "-colors 64", nullptr, "xpm", IMG_LoadXPM_RW},
    {"build/picture_benchmark.png", "", nullptr, nullptr, IMG_LoadPNG_RW},
    {"build/picture_benchmark.jpg", "-quality 90", nullptr, nullptr, IMG_LoadJPG_RW},
};

void MeasureAll(const Picture& picture)
{
    const std::string file = picture.file;
    if (picture.game)
        Measure(file, "giflib", picture.game);
    if (picture.pixbufType)
        Measure(file, "gdk-pixbuf",
                [&](SDL_RWops* stream) { return DecodeWithPixbuf(stream, picture.pixbufType); });
    else
        Measure(file, "header",
                [&](SDL_RWops* stream)
                {
                    const PictureHeader header = PictureHeader::Read(stream, "");
                    return header.sized ? SDL_CreateRGBSurface(0, 1, 1, 32, 0, 0, 0, 0) : nullptr;
                });
    Measure(file, "SDL_image",
            [&](SDL_RWops* stream)
            {
                return picture.sdlImage ? picture.sdlImage(stream)
                                        : IMG_LoadTyped_RW(stream, 0, const_cast<char*>("TGA"));
            });
}

} // namespace

int main(int argc, char** argv)
{
    for (const Picture& picture : Pictures)
    {
        const std::string command =
            std::string("convert -size 4096x4096 xc:gray +noise Random -depth 8 -type TrueColor ") +
            picture.options + " " + picture.file;
        if (std::system(command.c_str()) != 0)
        {
            std::printf("convert failed: %s\n", command.c_str());
            return 1;
        }
    }
    for (const Picture& picture : Pictures)
        MeasureAll(picture);
    for (int i = 1; i < argc; ++i)
        MeasureAll({argv[i], "", DecodeWithGiflib, "gif", IMG_LoadGIF_RW});
    return 0;
}

// Measures the reading of a picture's header, which the game does before it
// decodes any texture, beside the decoding of the same picture in the same
// run: a 4096x4096 PNG and JPEG of noise that ImageMagick writes. No test
// runs it; start it from the repository root
// (build/run/Tools/picture_benchmark).
#include "Graphics/PictureHeader.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The median time of the runs of the action, in milliseconds.
template <typename Action>
double MedianMs(int runs, const Action& action)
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

void Measure(const std::string& file)
{
    SDL_RWops* const stream = SDL_RWFromFile(file.c_str(), "rb");
    if (!stream)
    {
        std::printf("%s: cannot open\n", file.c_str());
        return;
    }
    PictureHeader header;
    const double read = MedianMs(51, [&] { header = PictureHeader::Read(stream, "png"); });
    const double decode = MedianMs(5,
                                   [&]
                                   {
                                       SDL_RWseek(stream, 0, RW_SEEK_SET);
                                       SDL_FreeSurface(header.Decode(stream));
                                   });
    SDL_RWclose(stream);
    std::printf("%s (%s %dx%d): header %.3f ms, decode %.1f ms (%.2f%%)\n", file.c_str(),
                header.format, header.size.width, header.size.height, read,
                decode, 100.0 * read / decode);
}

} // namespace

int main()
{
    const char* const files[] = {"build/picture_benchmark.png", "build/picture_benchmark.jpg"};
    for (const char* file : files)
    {
        const std::string command =
            std::string("convert -size 4096x4096 xc:gray +noise Random -quality 90 ") + file;
        if (std::system(command.c_str()) != 0)
        {
            std::printf("convert failed: %s\n", command.c_str());
            return 1;
        }
    }
    for (const char* file : files)
        Measure(file);
    return 0;
}

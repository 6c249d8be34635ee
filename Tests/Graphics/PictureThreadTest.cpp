#include "Graphics/Texture.h"

#include "Support/Images.h"
#include "Support/TempDirectory.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

// Every store decodes on a loader thread of its own, so pictures of every
// format, gdk-pixbuf's and SDL_image's, are decoded on several threads at
// once (a ThreadSanitizer build runs this test).
TEST(PictureThreadTest, PicturesDecodeOnSeveralThreadsAtOnce)
{
    const TempDirectory directory;
    const std::vector<std::string> files = {"a.gif", "a.bmp", "a.tga", "a.xpm",
                                            "a.ppm", "a.ico", "a.png", "a.jpg"};
    for (const std::string& file : files)
        Convert("-size 24x8 gradient:red-blue " + file);
    std::atomic<int> decoded{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread)
    {
        threads.emplace_back(
            [&]
            {
                for (int round = 0; round < 5; ++round)
                {
                    for (const std::string& file : files)
                    {
                        const SurfacePtr surface = Texture::LoadSurface(file, true);
                        if (surface->w == 32 && surface->h == 8)
                            ++decoded;
                    }
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(4 * 5 * static_cast<int>(files.size()), decoded.load());
}

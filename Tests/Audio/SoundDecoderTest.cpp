#include "Audio/SoundDecoder.h"

#include "Audio/MixerTest.h"
#include "Audio/Music.h"
#include "Audio/Sample.h"
#include "Support/Capture.h"

namespace
{

using SoundDecoderTest = MixerTest;

} // namespace

// SDL's reader decodes the file; the game checks what it delivers.
TEST_F(SoundDecoderTest, TheLoadersTakeWhatTheyCanConvert)
{
    struct Case
    {
        WavFormat format;
        const char* problem; // null: the sound loads
    };
    const Case cases[] = {
        {{1, 2, 22050, 16}, nullptr},
        {{1, 1, 1000, 8}, nullptr},
        {{1, 8, 192000, 16}, nullptr},
        {{1, 9, 22050, 16}, "it has 9 channels, not 1 to 8"},
        {{1, 2, 0, 16}, "its rate of 0 Hz is not between 1000 and 192000"},
        {{1, 2, 1, 16}, "its rate of 1 Hz is not between 1000 and 192000"},
        {{1, 2, 999, 16}, "its rate of 999 Hz is not between 1000 and 192000"},
        {{1, 2, 192001, 16}, "its rate of 192001 Hz is not between 1000 and 192000"},
        {{1, 2, -1, 16}, "its rate of -1 Hz is not between 1000 and 192000"},
        {{1, 2, 22050, 24}, "SDL does not read its samples (Unknown 24-bit PCM data format)"},
        {{0xFFFE, 4, 22050, 16},
         "it is in the extensible WAVE format (0xfffe, what sox writes for more than two "
         "channels), which SDL does not read: save it as plain PCM"},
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
        EXPECT_EQ(!c.problem, sample.GetChunk() != nullptr);
        EXPECT_EQ(expected, ErrorOf([&] { music.Load(); }));
    }
}

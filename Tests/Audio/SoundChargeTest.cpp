#include "Audio/MixerTest.h"
#include "Audio/Music.h"
#include "Audio/Sample.h"
#include "Engine/BudgetCharge.h"
#include "Engine/ResourceBudget.h"
#include "Support/Capture.h"

#include <functional>
#include <memory>

namespace
{

std::size_t Held()
{
    return ResourceBudget::Game().GetHeld();
}

class SoundChargeTest : public MixerTest
{
};

struct Kind
{
    const char* name;
    std::function<std::unique_ptr<Resource>()> make;
    std::function<bool(const Resource&)> isLoaded;
    std::size_t charged; // 0: any amount
};

// One second of stereo 16-bit sound at the mixer's rate: a sample holds it as
// it is, a piece of music as a FLAC stream.
const Kind Kinds[] = {
    {"sample", [] { return std::make_unique<Sample>("Sound.wav"); },
     [](const Resource& sample)
     { return dynamic_cast<const Sample&>(sample).GetChunk() != nullptr; },
     SoundFrequency * 4},
    {"music", [] { return std::make_unique<Music>("Sound.wav"); },
     [](const Resource& music) { return dynamic_cast<const Music&>(music).IsLoaded(); }, 0},
};

} // namespace

// A sound charges the budget once loaded and gives it back when freed; one
// that would pass the budget is refused with its file, its size and the
// budget, and the sound loaded before stays.
TEST_F(SoundChargeTest, ASoundChargesTheBudgetUntilItIsFreedAndOnePastItIsRefused)
{
    WriteWav("Sound.wav", {{1000, SoundFrequency}});
    for (const Kind& kind : Kinds)
    {
        SCOPED_TRACE(kind.name);
        const std::size_t before = Held();
        std::unique_ptr<Resource> loaded = kind.make();
        loaded->Load();
        const std::size_t charged = Held() - before;
        if (kind.charged)
            EXPECT_EQ(kind.charged, charged);
        else
            EXPECT_LT(0u, charged);
        {
            BudgetCharge filler;
            filler.Set("Filler", ResourceBudget::GameLimit - Held() - charged + 1);
            const std::size_t full = Held();
            std::unique_ptr<Resource> refused = kind.make();
            const std::string error = ErrorOf([&] { refused->Load(); });
            EXPECT_EQ(0u, error.find("Can't load 'Sound.wav': its ")) << error;
            EXPECT_NE(std::string::npos,
                      error.find(" decoded would take what resources hold past their budget of "
                                 "320.0 MB"))
                << error;
            EXPECT_FALSE(kind.isLoaded(*refused));
            EXPECT_EQ(full, Held());
            EXPECT_TRUE(kind.isLoaded(*loaded));
        }
        loaded.reset();
        EXPECT_EQ(before, Held());
    }
}

/*
 * Checks the engine's collectgarbage against the standard Lua library's: the same results and
 * messages for each option, a full collection that frees all garbage, and a collection that is
 * stopped once an SDL quit event is queued.
 */
#include "Engine/LuaCollectGarbage.h"

#include "Engine/LuaState.h"
#include "Support/LuaScript.h"
#include "Support/SdlEventQueue.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

TEST(LuaCollectGarbageTest, ResultsAndMessagesAreTheLibrarys)
{
    // Each expression's result or error is compared with the library's, including an unknown
    // option, a number as the option and a non-number step.
    ExpectLibraryResults({
        "collectgarbage()",
        "collectgarbage('collect')",
        "type(collectgarbage('count'))",
        "collectgarbage('step')",
        "collectgarbage('step', 0)",
        "collectgarbage('step', 1e6)",
        "collectgarbage('step', -1)",
        "collectgarbage('setpause', 150)",
        "collectgarbage('setpause', 200)",
        "collectgarbage('setstepmul', 300)",
        "collectgarbage('setstepmul', 200)",
        "collectgarbage('stop')",
        "collectgarbage('restart')",
        "collectgarbage('nothing')",
        "collectgarbage(7)",
        "collectgarbage('step', 'x')",
    });
}

// All that was garbage as it began is freed, as by the library's.
TEST(LuaCollectGarbageTest, AFullCollectionFreesAllGarbage)
{
    LuaState lua{LuaLimits::DefaultMemoryBytes, UnhurriedCallTime};
    const LuaLimits& limits = LuaLimits::Of(lua.GetState());
    // Memory in use before any litter, the baseline for both checks below.
    const std::size_t empty = limits.MemoryInUse();
    for (const char* const collection : {"collectgarbage()", "collectgarbage('step', -1) "
                                                             "collectgarbage('step', -1)"})
    {
        // The stopped collector leaves the 100,000 small tables in memory, so usage rises by more
        // than 4 MB.
        lua.DoString("collectgarbage('stop') Litter = {} for i = 1, 1e5 do Litter[i] = {i} end");
        EXPECT_GT(limits.MemoryInUse(), empty + (std::size_t(4) << 20));
        lua.DoString(std::string("Litter = nil ") + collection);
        // Each collection must bring usage back to within 64 KiB of the baseline even though the
        // collector was stopped.
        EXPECT_LT(limits.MemoryInUse(), empty + (std::size_t(64) << 10)) << collection;
    }
}

class LuaCollectGarbageQuitTest : public SdlEventQueueTest
{
};

// The library's collected a million strings in one go, in far more than the
// tenth of a second that a call has left once the game is quitting.
TEST_F(LuaCollectGarbageQuitTest, ALongCollectionIsStoppedWithItsCall)
{
    const char* const collections[] = {"collectgarbage()", "collectgarbage('step', 2^30)"};
    std::vector<std::unique_ptr<LuaState>> states;
    for (std::size_t i = 0; i < std::size(collections); ++i)
    {
        // Only the quit stops the collection.
        states.push_back(
            std::make_unique<LuaState>(LuaLimits::DefaultMemoryBytes, UnhurriedCallTime));
        // Each state gets its own 2^20 strings, so each has a long collection ahead of it.
        states.back()->DoString("Litter = {} for i = 1, 2^20 do Litter[i] = tostring(-i) end");
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // A single quit event is queued before either collection starts.
    ASSERT_EQ(0, SDL_PushEvent(&quit));
    for (std::size_t i = 0; i < std::size(collections); ++i)
    {
        // Both collections end with the quitting message rather than running to completion.
        EXPECT_TRUE(EndsWith(LuaFailure(*states[i], std::string("Litter = nil ") + collections[i]),
                             "was stopped: the game is quitting"))
            << collections[i];
    }
}

} // namespace

/*
 * Checks math.random against the library's: draws after a fixed seed, for each form of its
 * arguments, must match value for value and message for message. Intervals of 2^31 integers or
 * more must still give integers inside them that are well spread. The first test hands Helpers
 * along with its expressions; the second defines its own checker in one state and calls it once
 * for each interval.
 */
#include "Engine/LuaMathRandom.h"

#include "Engine/LuaState.h"
#include "Support/LuaScript.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// seeded(seed, ...): the first draws after the seed, with the arguments.
const char* const Helpers = R"(
    function seeded(seed, ...)
        math.randomseed(seed)
        return math.random(...), math.random(...), math.random(...)
    end
)";

TEST(LuaMathRandomTest, DrawsAndMessagesAreTheLibrarys)
{
    // The same seed in both makes the three draws comparable; the last five pass an empty
    // interval, too many arguments or values that are no numbers.
    ExpectLibraryResultsInChildren(
        {
            {"seeded(1)", ""},
            {"seeded(7, 10)", ""},
            {"seeded(7, 1)", ""},
            {"seeded(7, 1, 6)", ""},
            {"seeded(3, -5, 5)", ""},
            {"seeded(3, 4, 4)", ""},
            {"seeded(3, 2.9)", ""},
            {"seeded(3, '10')", ""},
            {"seeded(3, 2^31 - 1)", ""},
            {"seeded(3, -2^31, -2^31 + 10)", ""},
            {"seeded(3, 1, 2^31 - 1)", ""},
            {"seeded(3, -2^30 + 1, 2^30 - 1)", ""},
            {"seeded(3, 0)", ""},
            {"seeded(3, 3, 2)", ""},
            {"seeded(3, 1, 2, 3)", ""},
            {"seeded(3, 'x')", ""},
            {"seeded(3, 1, {})", ""},
        },
        Helpers);
}

// The library's gave numbers outside each of these intervals, or the same
// number every time.
TEST(LuaMathRandomTest, EveryIntervalGivesIntegersInsideIt)
{
    LuaState lua;
    lua.DoString(R"(
        function within(low, high)
            local seen = {}
            local distinct = 0
            for i = 1, 1000 do
                local value = math.random(low, high)
                if value < low or value > high or value ~= math.floor(value) then
                    return value
                end
                if not seen[value] then distinct = distinct + 1 seen[value] = true end
            end
            return distinct > 900
        end
    )");
    // Each interval holds at least 2^31 integers: -1 to 2^31 - 1 holds 2^31 + 1 and -2^31 to 2^31
    // - 1 holds 2^32, so 1000 draws should almost never repeat and within must count more than 900
    // distinct ones.
    for (const char* const interval : {"-1, 2^31 - 1", "0, 2^31 - 1", "-2^31, 2^31 - 1", "-2^31, 0",
                                       "-2^31, 1", "-2^30 - 1, 2^30"})
    {
        // A value outside the interval or not whole comes back instead of true, and the interval
        // is named with the failure.
        EXPECT_EQ("true", LuaEval(lua, std::string("within(") + interval + ")")) << interval;
    }
}

} // namespace

/*
 * Checks the engine's unpack against the library's own results across ordinary, coerced, missing,
 * empty and extreme ranges. It also checks that any range whose element count cannot fit in an int
 * fails with a fixed message.
 */
#include "Engine/LuaUnpack.h"

#include "Support/LuaScript.h"

#include <gtest/gtest.h>

namespace
{

// Lua's own unpack crashed on each count that wraps; the rest are its results.
TEST(LuaUnpackTest, ResultsAndMessagesAreTheLibrarysAndACountThatWrapsFails)
{
    const std::string tooMany = "too many results to unpack";
    // An empty second entry expects the library's own results. tooMany expects that error instead:
    // for example, the range -2^31 to 2^31 - 1 spans 2^32 elements, and 0 to 2^31 - 1 spans 2^31,
    // which is one more than an int holds.
    ExpectLibraryResultsInChildren({
        {"unpack({1, 2, 3})", ""},
        {"unpack({1, 2, 3}, 2)", ""},
        {"unpack({1, 2, 3}, 2, 5)", ""},
        {"unpack({1, 2, 3}, -1, 1)", ""},
        {"unpack({1, 2, 3}, 3, 2)", ""},
        {"unpack({1, nil, 3})", ""},
        {"unpack({1, 2, 3}, 1.9, 2.9)", ""},
        {"unpack({1, 2, 3}, '2')", ""},
        {"unpack({1, 2, 3}, nil, 2)", ""},
        {"unpack(setmetatable({}, {__index = function() return 1 end}), 1, 2)", ""},
        {"select('#', unpack({}, 1, 7990))", ""},
        {"unpack({}, 1, 1e5)", ""},
        {"unpack({}, 2^31 - 1)", ""},
        {"unpack({}, -2^31 - 1)", ""},
        {"unpack({}, 2^31 - 1, 2^31 - 1)", ""},
        {"unpack({}, -2^31, -2^31)", ""},
        {"unpack({}, -2^31, -2^31 + 1e5)", ""},
        {"unpack()", ""},
        {"unpack('abc')", ""},
        {"unpack({}, 'x')", ""},
        {"unpack({}, 1, {})", ""},
        {"unpack({}, -2^31, 2^31 - 1)", tooMany},
        {"unpack({}, 2^31)", tooMany},
        {"unpack({1, 2, 3}, -2^31)", tooMany},
        {"unpack({}, -1, 2^31 - 1)", tooMany},
        {"unpack({}, 0, 2^31 - 1)", tooMany},
        {"coroutine.wrap(function() return unpack({}, 2^31) end)()", tooMany},
        {"pcall(unpack, {}, 1 / 0, 2^31 - 1)", tooMany},
    });
}

} // namespace

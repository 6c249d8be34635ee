#include "Engine/LuaTableShift.h"

#include "Engine/LuaState.h"
#include "Support/LuaScript.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// range(first, last, t): t (or a new table) with t[i] = i from first to last.
// hollow(n): a table of 2n keys, each holding its own number, whose length
// is 2^n - 1, as Lua's search for the length of a table visits those keys.
const std::string Helpers = std::string(LuaTableHelpers) + R"(
    function range(first, last, t)
        t = t or {}
        for i = first, last do t[i] = i end
        return t
    end
    function hollow(n)
        local keys = {}
        for i = 0, n - 1 do keys[#keys + 1] = 2^i end
        local low, high = 2^(n - 1), 2^n
        while high - low > 1 do
            low = math.floor((low + high) / 2)
            keys[#keys + 1] = low
        end
        local fields = {}
        for i, key in ipairs(keys) do fields[i] = '[' .. key .. ']=' .. key end
        -- In a constructor every key lies in the hash part.
        return loadstring('return {' .. table.concat(fields, ',') .. '}')()
    end
)";

// Lua's own insert and remove step through every index of the span: those
// that run for ever are checked against the table that Lua 5.1 describes.
TEST(LuaTableShiftTest, TablesResultsAndMessagesAreTheLibrarys)
{
    ExpectLibraryResultsInChildren(
        {
            {"inserted({1, 2, 3}, 'x')", ""},
            {"inserted({1, 2, 3}, 1, 'x')", ""},
            {"inserted({1, 2, 3}, 2, 'x')", ""},
            {"inserted({1, 2, 3}, 4, 'x')", ""},
            {"inserted({1, 2, 3}, 6, 'x')", ""},
            {"inserted({1, 2, 3}, 0, 'x')", ""},
            {"inserted({1, 2, 3}, -2, 'x')", ""},
            {"inserted({1, 2, 3}, 2, nil)", ""},
            {"inserted({1, 2, 3}, 2.7, 'x')", ""},
            {"inserted({1, 2, 3}, '2', 'x')", ""},
            {"inserted({1, 2, 3}, 2^53, 'x')", ""},
            {"inserted({1, nil, 3}, 1, 'x')", ""},
            {"inserted({n = 1, [-3] = 'a'}, -4, 'x')", ""},
            {"inserted(setmetatable({1, 2}, {__index = error, __newindex = error}), 1, 'x')", ""},
            // Spans the replacement moves key by key.
            {"inserted({1, 2, 3}, -1e5, 'x')", ""},
            {"inserted(range(-1e4, -1, range(1, 10)), -3e4, 'x')", ""},
            {"inserted(range(-1e4, -1, range(1, 10)), -5e3, 'x')", ""},
            {"inserted(range(1, 1e4), 1, 'x')", ""},
            {"inserted(hollow(14), 1, 'x')", ""},
            {"inserted(hollow(14), 2^13 + 5, 'x')", ""},
            {"inserted(hollow(14), -5, 'x')", ""},
            {"removed({1, 2, 3})", ""},
            {"removed({1, 2, 3}, 1)", ""},
            {"removed({1, 2, 3}, 3)", ""},
            {"removed({1, 2, 3}, 4)", ""},
            {"removed({1, 2, 3}, 0)", ""},
            {"removed({1, 2, 3}, 1.5)", ""},
            {"removed({1, 2, 3}, 2^31)", ""},
            {"removed({1, nil, 3}, 1)", ""},
            {"removed({})", ""},
            {"removed(range(1, 1e4), 1)", ""},
            {"removed(hollow(14), 1)", ""},
            {"removed(hollow(14), 2^12 + 3)", ""},
            {"removed(hollow(14))", ""},
            {"table.insert()", ""},
            {"table.insert({})", ""},
            {"table.insert({}, 1, 2, 3)", ""},
            {"table.insert('x', 1)", ""},
            {"table.insert({}, 'x', 1)", ""},
            {"table.insert({}, {}, 1)", ""},
            {"table.remove()", ""},
            {"table.remove(1)", ""},
            {"table.remove({}, 'x')", ""},
            {"table.remove({}, {})", ""},
            // Two billion steps.
            {"inserted({}, -2^31, 1)", "string:-2147483648=1"},
            {"inserted({1, 2, 3}, 2^31, 'x')", "string:-2147483648=x 2=1 3=2 4=3"},
            {"inserted({[-2^31] = 'a', 1, 2}, -2^31, 'x')",
             "string:-2147483648=x -2147483647=a 2=1 3=2"},
            // A billion steps: t[k + 1] = t[k] for each k, then t[1] = 'x'.
            {"(function() local t = hollow(30) table.insert(t, 1, 'x') "
             "return t[1], t[2], t[3], t[4], t[5], t[2^29 + 1], t[2^30 - 1], t[2^30], "
             "t[2^30 + 1] end)()",
             "boolean:true string:x number:1 number:2 nil:nil number:4 number:536870912 "
             "number:1073741822 number:1073741823 nil:nil"},
            // t[k] = t[k + 1] for each k, then t[2^30 - 1] = nil.
            {"(function() local t = hollow(30) local first = table.remove(t, 1) "
             "return first, t[1], t[2], t[3], t[2^29 - 1], t[2^29], t[2^30 - 2], t[2^30 - 1] "
             "end)()",
             "boolean:true number:1 number:2 nil:nil number:4 number:536870912 nil:nil "
             "number:1073741823 nil:nil"},
        },
        Helpers);
}

// The moves of a table of two million entries take longer than a call may:
// the limits stop the call inside them.
TEST(LuaTableShiftTest, ALongShiftIsStoppedInsideTheCall)
{
    LuaState lua(LuaLimits::DefaultMemoryBytes, std::chrono::milliseconds(1));
    // Outside every call of the system: untimed.
    ASSERT_EQ(0, luaL_dostring(lua.GetState(), (Helpers + "Numbers = range(1, 2^21)").c_str()));
    for (const char* const script : {"table.insert(Numbers, 1, 0)", "table.remove(Numbers, 1)",
                                     "table.insert(Numbers, -2^24, 0)"})
    {
        const std::string failure = LuaFailure(lua, script);
        EXPECT_TRUE(EndsWith(failure, std::string("[string \"") + script + "\"]:1: [string \"" +
                                          script + "\"] ran longer than 1 ms and was stopped"))
            << failure;
    }
}

} // namespace

/*
 * Checks string.rep against the library for results and messages, then checks that results the
 * library built slowly come at once: an empty one, and a refused one too large for the state's
 * memory.
 */
#include "Engine/LuaStringRep.h"

#include "Engine/LuaState.h"
#include "Support/LuaScript.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace
{

TEST(LuaStringRepTest, ResultsAndMessagesAreTheLibrarys)
{
    ExpectLibraryResults({
        "string.rep('ab', 3)",
        "string.rep('ab', 1)",
        "string.rep('ab', 0)",
        "string.rep('ab', -5)",
        "string.rep('', 5)",
        "string.rep('a\\0b', 3)",
        "string.rep('xyz', 2.9)",
        "string.rep('xyz', '2')",
        "string.rep(12, 3)",
        "#string.rep('abc', 1e5)",
        "string.rep('abc', 1e5) == ('abc'):rep(5e4):rep(2)",
        "#string.rep(string.rep('x', 1000), 1000)",
        "string.rep()",
        "string.rep('x')",
        "string.rep('x', 'y')",
        "string.rep({}, 2)",
        "('x'):rep(4)",
    });
}

// The library's took seconds for each: fifty of them would not fit in
// the time of a call. Counted in processor time, which a busy machine does
// not stretch.
TEST(LuaStringRepTest, AnEmptyOrRefusedResultComesAtOnce)
{
    LuaState lua{LuaLimits::DefaultMemoryBytes, UnhurriedCallTime};
    // Repeating '' 2^31 - 1 times gives ''; 'x' repeated 2^31 - 1 times, and 2^20 bytes repeated
    // 2^20 times (2^40 bytes), must fail with "not enough memory".
    const char* const scripts[] = {
        "for i = 1, 1000 do assert(string.rep('', 2^31 - 1) == '') end",
        "for i = 1, 1000 do assert(string.rep('x', 0) == '') end",
        "for i = 1, 50 do\n"
        "  local ok, message = pcall(string.rep, 'x', 2^31 - 1)\n"
        "  assert(not ok and message == 'not enough memory', message)\n"
        "  ok, message = pcall(string.rep, string.rep('x', 2^20), 2^20)\n"
        "  assert(not ok and message == 'not enough memory', message)\n"
        "end",
    };
    for (const char* const script : scripts)
    {
        const std::chrono::nanoseconds start = ProcessorTime();
        EXPECT_EQ("no error", LuaFailure(lua, script)) << script;
        // All rounds of a script together must take less processor time than one call is allowed.
        EXPECT_LT(ProcessorTime() - start, LuaLimits::DefaultCallTime) << script;
    }
    // The refused results leave less than a mebibyte in use.
    EXPECT_LT(LuaLimits::Of(lua.GetState()).MemoryInUse(), std::size_t(1) << 20);
}

} // namespace

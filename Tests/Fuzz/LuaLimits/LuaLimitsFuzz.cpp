// Chunks built from the input over the base, string, table, math and
// coroutine libraries (loops, protected calls and their handlers, coroutines,
// sorts, loads, replacements and metamethods nested in each other, calls
// with extreme numbers) run under a short time of their call: none may
// outlive it by more than a second. Time is measured on the processor, so a
// busy machine does not fail it; a chunk that never ends meets libFuzzer's
// timeout (LuaLimits.options).

#include "Engine/LuaState.h"
#include "Support/FuzzInput.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace
{

const std::chrono::milliseconds CallTime(20);
const std::chrono::milliseconds Slack(1000);
const int MaxDepth = 3;

const char* const Setup = R"(
    function Spin() while true do end end
    Strings = {}
    for i = 1, 1e4 do Strings[i] = '1000' end
    Text = string.rep('ab', 100)
)";

const char* const NamedFunctions[] = {
    "string.rep",   "collectgarbage", "load",           "pcall",
    "xpcall",       "error",          "tostring",       "table.sort",
    "table.concat", "string.gsub",    "coroutine.wrap", "coroutine.resume",
    "select",       "unpack",         "setmetatable",   "next",
    "Spin",         "string.find",    "table.insert",   "loadstring",
    "table.remove", "math.random",    "string.sub",     "string.byte",
};

// Among them the numbers at the ends of an int and of the integers a double
// holds, the infinities and not-a-number, which library functions that work
// out counts in an int once wrapped.
const char* const Values[] = {
    "''",   "'x'",       "'1000'",    "100000",    "2^31 - 1", "2^20",      "-1",
    "nil",  "Strings",   "{3, 1, 2}", "Text",      "'%w+'",    "'collect'", "'step'",
    "true", "-2^31 - 1", "-2^31",     "-2^31 + 1", "0",        "1",         "2^31 - 2",
    "2^31", "2^53",      "-2^53",     "1/0",       "-1/0",     "0/0",
};

const char* const Metamethods[] = {"__index", "__newindex", "__lt",  "__le",  "__eq", "__concat",
                                   "__call",  "__tostring", "__add", "__len", "__unm"};

// Writes Lua source text as the input chooses it.
class ChunkWriter
{
public:
    explicit ChunkWriter(FuzzedDataProvider& input) : input(input) {}

    std::string Chunk()
    {
        std::string chunk;
        const int statements = input.ConsumeIntegralInRange(1, 3);
        for (int i = 0; i < statements; ++i)
            chunk += Statement(0) + "\n";
        return chunk;
    }

private:
    template <std::size_t N>
    const char* Pick(const char* const (&choices)[N])
    {
        return choices[input.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
    }

    std::string Statement(int depth)
    {
        if (depth >= MaxDepth)
            return "Spin()";
        const int next = depth + 1;
        switch (input.ConsumeIntegralInRange(0, 15))
        {
        case 0:
            return "while true do " + Statement(next) + " end";
        case 1:
            return "for i = 1, 100 do " + Statement(next) + " end";
        case 2:
            return "pcall(" + Function(next) + ", " + Value(next) + ", " + Value(next) + ")";
        case 3:
            return "xpcall(" + Function(next) + ", " + Function(next) + ")";
        case 4:
            return "coroutine.resume(coroutine.create(" + Function(next) + "), " + Value(next) +
                   ")";
        case 5:
            return "coroutine.wrap(" + Function(next) + ")(" + Value(next) + ")";
        case 6:
            return "table.sort(" + Value(next) + ", " + Function(next) + ")";
        case 7:
            return "load(" + Function(next) + ")";
        case 8:
            return "string.gsub(Text, '.', " + Function(next) + ")";
        case 9:
            return "local _ = " + Value(next) + " .. " + Value(next);
        case 10:
            return "local _ = " + Value(next) + " < " + Value(next);
        case 11:
            return "local _ = " + Value(next) + "[" + Value(next) + "]";
        case 12:
            return "error(" + Value(next) + ")";
        case 13:
            return "local t = " + Value(next) + " t[1] = " + Value(next);
        case 14:
            return Function(next) + "(" + Value(next) + ", " + Value(next) + ", " + Value(next) +
                   ")";
        default:
            return Function(next) + "(" + Value(next) + ", " + Value(next) + ")";
        }
    }

    std::string Function(int depth)
    {
        if (depth >= MaxDepth || input.ConsumeBool())
            return Pick(NamedFunctions);
        return "function(...) " + Statement(depth + 1) + " end";
    }

    std::string Value(int depth)
    {
        if (depth >= MaxDepth)
            return Pick(Values);
        switch (input.ConsumeIntegralInRange(0, 3))
        {
        case 0:
            return Function(depth);
        case 1:
            return std::string("setmetatable({}, {") + Pick(Metamethods) + " = " +
                   Function(depth + 1) + "})";
        default:
            return Pick(Values);
        }
    }

    FuzzedDataProvider& input;
};

std::chrono::nanoseconds ProcessorTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzTarget(*argc, *argv, "");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string chunk = ChunkWriter(input).Chunk();
    LuaState lua(std::size_t(64) << 20, CallTime);
    // Outside every call of the system: untimed.
    FuzzCheck(luaL_dostring(lua.GetState(), Setup) == 0, "the setup runs");
    const std::chrono::nanoseconds start = ProcessorTime();
    const bool ended = lua.TryDoString(chunk.c_str());
    const std::chrono::nanoseconds spent = ProcessorTime() - start;
    const bool inTime = spent <= CallTime + Slack;
    if (!inTime)
        std::fprintf(stderr, "%s\nran %lld ms, %s\n", chunk.c_str(),
                     static_cast<long long>(spent.count() / 1000000),
                     ended ? "to its end" : "then failed");
    FuzzCheck(inTime, "a call ends within its time and a second");
    return 0;
}

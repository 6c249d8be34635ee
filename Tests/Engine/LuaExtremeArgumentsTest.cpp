#include "Engine/LuaState.h"
#include "Support/LuaScript.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The numbers a hostile script passes: around the ends of an int, the ends
// of the integers a double holds, the infinities, not-a-number, and around 0.
const char* const Extremes[] = {"-2^31 - 1", "-2^31",    "-2^31 + 1", "-1",   "0",
                                "1",         "2^31 - 2", "2^31 - 1",  "2^31", "2^53",
                                "-2^53",     "1/0",      "-1/0",      "0/0"};

// How a function is called where its numbers follow other arguments, or its
// results need a helper: the last "..." stands for the numbers. Every other function
// is called with the numbers alone, as "f(...)".
const std::map<std::string, std::vector<std::string>> Calls = {
    {"assert", {"assert(...)", "assert(false, ...)"}},
    {"collectgarbage",
     {"collectgarbage(...)", "collectgarbage('collect', ...)",
      "kinds(collectgarbage('count', ...))", "kinds(collectgarbage('step', ...))",
      "restoring(collectgarbage('setpause', ...))", "restoring(collectgarbage('setstepmul', ...))",
      "restoring(collectgarbage('stop', ...))"}},
    {"error", {"error(...)", "error('message', ...)"}},
    {"gcinfo", {"kinds(gcinfo(...))"}},
    {"next", {"next(...)", "next({}, ...)", "next({1, 2, 3}, ...)"}},
    {"pcall", {"pcall(...)", "pcall(error, ...)"}},
    {"rawget", {"rawget(...)", "rawget({1, 2, 3}, ...)"}},
    {"rawset", {"rawset(...)", "rawset({}, ...)"}},
    {"select", {"select(...)", "select(..., 'a', 'b')"}},
    {"setfenv", {"setfenv(...)", "setfenv(function() end, ...)"}},
    {"tonumber", {"tonumber(...)", "tonumber('10', ...)", "tonumber('zz', ...)"}},
    {"unpack", {"unpack(...)", "unpack({}, ...)", "unpack({1, 2, 3}, ...)"}},
    {"xpcall", {"xpcall(...)", "xpcall(error, ...)"}},
    {"coroutine.resume",
     {"coroutine.resume(...)",
      "coroutine.resume(coroutine.create(function(...) return ... end), ...)"}},
    {"coroutine.wrap",
     {"coroutine.wrap(...)", "coroutine.wrap(function(...) return ... end)(...)"}},
    {"math.random", {"randomDraws(...)"}},
    {"string.byte", {"string.byte(...)", "string.byte('hello', ...)"}},
    {"string.find",
     {"string.find(...)", "string.find('hello', 'l', ...)", "string.find('hello', '', ...)"}},
    {"string.format",
     {"string.format(...)", "string.format('%d %i', ...)", "string.format('%5.1f %g', ...)",
      "string.format('%e %E', ...)", "string.format('%c%c', ...)", "string.format('%x %X', ...)",
      "string.format('%o %u', ...)", "string.format('%s %q', ...)", "string.format('%99.99f', ...)",
      "string.format('%-+ #0d', ...)"}},
    {"string.gsub",
     {"string.gsub(...)", "string.gsub('hello', 'l', 'x', ...)",
      "string.gsub('hello', '', '-', ...)"}},
    {"string.match",
     {"string.match(...)", "string.match('hello', 'l', ...)", "string.match('hello', '()', ...)"}},
    {"string.rep",
     {"string.rep(...)", "string.rep('x', ...)", "string.rep('', ...)", "string.rep('ab', ...)"}},
    {"string.sub", {"string.sub(...)", "string.sub('hello', ...)"}},
    {"table.concat",
     {"table.concat(...)", "table.concat({}, '', ...)", "table.concat({'a', 'b', 'c'}, ', ', ...)",
      "table.concat({'a', 'b', 'c'}, ...)"}},
    {"table.foreach", {"table.foreach(...)", "table.foreach({1, 2}, ...)"}},
    {"table.foreachi", {"table.foreachi(...)", "table.foreachi({1, 2}, ...)"}},
    {"table.getn", {"table.getn(...)", "table.getn({1, 2, 3}, ...)"}},
    {"table.insert", {"table.insert(...)", "inserted({}, ...)", "inserted({1, 2, 3}, ...)"}},
    {"table.maxn", {"table.maxn(...)", "table.maxn({1, 2, 3}, ...)"}},
    {"table.remove", {"table.remove(...)", "removed({}, ...)", "removed({1, 2, 3}, ...)"}},
    {"table.setn", {"table.setn(...)", "table.setn({}, ...)"}},
    {"table.sort", {"table.sort(...)", "table.sort({3, 1, 2}, ...)"}},
};

// kinds(...): the types of the values alone, where the values depend on the
// state's memory. restoring(...): the values, after the collector is set
// back as it was. randomDraws(...): the draw after a seed, and whether it
// and the draw after another seed lie in the interval as the library reads
// it and, in an interval of a million integers or more, differ.
const std::string Helpers = std::string(LuaTableHelpers) + R"(
    function kinds(...)
        local shown = {}
        for i = 1, select('#', ...) do shown[i] = type((select(i, ...))) end
        return table.concat(shown, ' ')
    end
    function restoring(...)
        collectgarbage('restart')
        collectgarbage('setpause', 200)
        collectgarbage('setstepmul', 200)
        return ...
    end
    -- The int that the library reads from a number on this machine: the low
    -- 32 bits of its integer part, or of the least 64-bit integer where the
    -- integer part has no 64 bits.
    local function int(x)
        if not (x > -2^63 and x < 2^63) then x = -2^63 end
        x = (x < 0 and math.ceil(x) or math.floor(x)) % 2^32
        return x < 2^31 and x or x - 2^32
    end
    function randomDraws(...)
        math.randomseed(7)
        local value = math.random(...)
        math.randomseed(8)
        local other = math.random(...)
        local low, high = ...
        if select('#', ...) == 1 then low, high = 1, low end
        low, high = int(low), int(high)
        local inside = low <= math.min(value, other) and math.max(value, other) <= high
        return value, inside and (value ~= other or high - low < 2^20)
    end
)";

// The processor time a call of the library may take: those of the calls
// here that end take microseconds.
const std::chrono::milliseconds LibraryCallLimit(5);

// Results that Lua's manual rules out, by the call that shows them: the
// library's may give them, the game's must not.
const struct
{
    const char* call;
    const char* ending;
} WrongResults[] = {
    // A draw outside the interval, or the same one whatever the seed: the
    // library's worked out the size of the interval in an int.
    {"randomDraws(...)", " boolean:false"},
};

// The game's own functions, and those it changed by design: newproxy refuses
// a metatable, loadfile and dofile read the data folder alone.
const char* const GameOwn[] = {"GetGlobal", "GetFrame", "newproxy", "loadfile", "dofile"};

// Every function of the libraries the game opens, as "f" or "library.f",
// sorted.
std::vector<std::string> OpenedFunctions()
{
    LuaState lua;
    lua.DoString(R"(
        local names = {}
        for _, library in ipairs({'_G', 'coroutine', 'math', 'string', 'table'}) do
            for name, value in pairs(_G[library]) do
                if type(value) == 'function' then
                    names[#names + 1] = library == '_G' and name or library .. '.' .. name
                end
            end
        end
        table.sort(names)
        return table.concat(names, ' ')
    )",
                 1);
    std::istringstream names(lua_tostring(lua.GetState(), -1));
    lua_pop(lua.GetState(), 1);
    std::vector<std::string> functions;
    for (std::string name; names >> name;)
        functions.push_back(name);
    return functions;
}

std::string Family(const std::string& function)
{
    const std::size_t dot = function.find('.');
    return dot == std::string::npos ? "base" : function.substr(0, dot);
}

std::string Replaced(std::string call, const std::string& numbers)
{
    return call.replace(call.rfind("..."), 3, numbers);
}

struct Probe
{
    std::string family;
    std::string function;
    std::string call;
    std::string expression;
};

// Each call with each number, and with each pair of numbers.
std::vector<Probe> Probes()
{
    std::vector<Probe> probes;
    for (const std::string& function : OpenedFunctions())
    {
        const auto listed = Calls.find(function);
        const std::vector<std::string> calls =
            listed != Calls.end() ? listed->second : std::vector<std::string>{function + "(...)"};
        for (const std::string& call : calls)
        {
            for (const char* const first : Extremes)
            {
                probes.push_back({Family(function), function, call, Replaced(call, first)});
                for (const char* const second : Extremes)
                    probes.push_back({Family(function), function, call,
                                      Replaced(call, std::string(first) + ", " + second)});
            }
        }
    }
    return probes;
}

bool Wrong(const Probe& probe, const std::string& shown)
{
    return std::any_of(std::begin(WrongResults), std::end(WrongResults),
                       [&](const auto& wrong)
                       { return probe.call == wrong.call && EndsWith(shown, wrong.ending); });
}

bool GameOwnFunction(const std::string& function)
{
    return std::find(std::begin(GameOwn), std::end(GameOwn), function) != std::end(GameOwn);
}

// What the calls of one family gave.
struct Tally
{
    int calls = 0;
    int same = 0;
    int libraryWrong = 0;
    int libraryCrashed = 0;
    int libraryRanOn = 0;
    int gameOwn = 0;
    std::chrono::nanoseconds longest{};
    std::map<std::string, int> libraryFailures; // by call
};

void PrintTallies(const std::map<std::string, Tally>& tallies)
{
    for (const auto& [family, tally] : tallies)
    {
        std::printf("%-9s %5d calls: %5d as the library's, %d where the library's is wrong, "
                    "%d where it crashed, %d where it ran on, %d of the game's own; "
                    "the longest took %.1f ms\n",
                    family.c_str(), tally.calls, tally.same, tally.libraryWrong,
                    tally.libraryCrashed, tally.libraryRanOn, tally.gameOwn,
                    tally.longest.count() / 1e6);
        for (const auto& [call, count] : tally.libraryFailures)
            std::printf("          the library failed %d times in %s\n", count, call.c_str());
    }
}

// Every function of the libraries that the game opens, with the numbers in
// each place where it takes numbers: in a state of the game, no call crashes
// or takes the processor time of the game's call and a second, and each
// gives the library's results and messages wherever the library's call ends
// with a result Lua's manual allows. The library's runs in child processes
// too, where it may crash or run for ever.
TEST(LuaExtremeArgumentsTest, EveryLibraryFunctionEndsInTimeWithTheLibrarysResults)
{
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "Scripts run on one thread: the other builds run the proof";
#endif
    const std::vector<Probe> probes = Probes();
    std::vector<std::string> expressions;
    for (const Probe& probe : probes)
        expressions.push_back(probe.expression);
    const std::vector<ForkedOutcome> library =
        LuaShowInChildren(LuaStateKind::Library, expressions, Helpers, LibraryCallLimit);
    const std::vector<ForkedOutcome> game =
        LuaShowInChildren(LuaStateKind::Game, expressions, Helpers);

    std::map<std::string, Tally> tallies;
    for (std::size_t i = 0; i < probes.size(); ++i)
    {
        const Probe& probe = probes[i];
        Tally& tally = tallies[probe.family];
        ++tally.calls;
        if (!game[i].returned || Wrong(probe, game[i].text))
        {
            ADD_FAILURE() << probe.expression << ": " << game[i].text;
            continue;
        }
        tally.longest = std::max(tally.longest, game[i].processorTime);
        if (!library[i].returned)
        {
            ++(library[i].signal == SIGPROF ? tally.libraryRanOn : tally.libraryCrashed);
            ++tally.libraryFailures[probe.call];
        }
        else if (GameOwnFunction(probe.function))
            ++tally.gameOwn;
        else if (library[i].text == game[i].text)
            ++tally.same;
        else if (Wrong(probe, library[i].text))
            ++tally.libraryWrong;
        else
            ADD_FAILURE() << probe.expression << "\n  library: " << library[i].text
                          << "\n  game:    " << game[i].text;
    }
    PrintTallies(tallies);
}

} // namespace

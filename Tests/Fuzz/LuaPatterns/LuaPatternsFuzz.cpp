// The game's pattern functions (find, match, gmatch, gsub) against the string
// library's own: on every input that the game's matcher ends within its time
// and depth, the library runs too, and both must give the same results and
// the same messages.

#include "Engine/Error.h"
#include "Engine/LuaState.h"
#include "Support/FuzzInput.h"
#include "Support/LuaShow.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace
{

// What each input runs, with the globals S (subject), P (pattern), R
// (replacement text), I (start) and N (most replacements).
const char* const Calls[] = {
    "string.find(S, P, I)",
    "string.find(S, P, I, true)",
    "string.match(S, P, I)",
    "all(string.gmatch, S, P)",
    "string.gsub(S, P, R)",
    "string.gsub(S, P, R, N)",
    "string.gsub(S, P, {a = R, b = false, [''] = 1})",
    "string.gsub(S, P, function(...) return table.concat({...}, ',') end)",
};

// What only the game's matcher says: it stopped where the library would go
// on (past its depth, its time or its memory, or on a quit request, which
// SDL makes of a SIGTERM).
const char* const Stopped[] = {"pattern too complex", "was stopped", "not enough memory"};

void SetGlobals(lua_State* L, const std::string& subject, const std::string& pattern,
                const std::string& replacement, int start, int most)
{
    lua_pushlstring(L, subject.data(), subject.size());
    lua_setglobal(L, "S");
    lua_pushlstring(L, pattern.data(), pattern.size());
    lua_setglobal(L, "P");
    lua_pushlstring(L, replacement.data(), replacement.size());
    lua_setglobal(L, "R");
    lua_pushinteger(L, start);
    lua_setglobal(L, "I");
    lua_pushinteger(L, most);
    lua_setglobal(L, "N");
}

bool WasStopped(const std::string& shown)
{
    for (const char* const reason : Stopped)
    {
        if (shown.find(reason) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzTarget(*argc, *argv, "");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static LuaState ours(std::size_t(64) << 20, std::chrono::milliseconds(20));
    static const LuaLibraryState library;
    FuzzedDataProvider input(data, size);
    const char* const call = Calls[input.ConsumeIntegralInRange<std::size_t>(0, 7)];
    const int start = input.ConsumeIntegralInRange(-20, 20);
    const int most = input.ConsumeIntegralInRange(-1, 5);
    const std::string pattern = input.ConsumeRandomLengthString(256);
    const std::string replacement = input.ConsumeRandomLengthString(64);
    const std::string subject = input.ConsumeRemainingBytesAsString();
    SetGlobals(ours.GetState(), subject, pattern, replacement, start, most);
    std::string shown;
    try
    {
        shown = LuaShow(ours, call);
    }
    catch (const Error& e)
    {
        shown = e.what();
    }
    if (WasStopped(shown))
        return 0;
    SetGlobals(library.state, subject, pattern, replacement, start, most);
    const std::string expected = LuaShow(library.state, call);
    if (shown != expected)
        std::fprintf(stderr, "%s\ngives %s\nwhere the library gives %s\n", call, shown.c_str(),
                     expected.c_str());
    FuzzCheck(shown == expected, "the library's results");
    return 0;
}

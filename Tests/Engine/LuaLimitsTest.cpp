#include "Engine/LuaLimits.h"

#include "Engine/DataFile.h"
#include "Engine/LuaState.h"
#include "Platform/TerminationSignals.h"
#include "Support/Capture.h"
#include "Support/Deadline.h"
#include "Support/LuaScript.h"
#include "Support/SdlEventQueue.h"
#include "Support/TempDirectory.h"

#include <SDL.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using std::chrono::milliseconds;

const std::size_t SmallMemory = std::size_t(4) << 20;

TEST(LuaLimitsTest, AScriptPastTheMemoryCapFailsAndTheStateGoesOn)
{
    LuaState lua(SmallMemory, UnhurriedCallTime);
    const LuaLimits& limits = LuaLimits::Of(lua.GetState());
    const char* const scripts[] = {
        "local s = 'x' while true do s = s .. s end",
        "local t = {} for i = 1, 1e9 do t[i] = i end",
        "local t = {} while true do t[#t + 1] = {} end",
        "local t = {} for i = 1, 1e9 do t['key' .. i] = true end",
    };
    for (const char* const script : scripts)
    {
        EXPECT_EQ("Lua error: luaL_dostring error: 1: not enough memory", LuaFailure(lua, script))
            << script;
        EXPECT_LE(limits.MemoryInUse(), SmallMemory);
    }
    // The garbage went with the call, and the next one has room.
    EXPECT_LT(limits.MemoryInUse(), SmallMemory / 4);
    EXPECT_EQ("no error", LuaFailure(lua, "local t = {} for i = 1, 1e4 do t[i] = {} end"));
}

class LuaTimeLimitTest : public ::testing::Test
{
protected:
    LuaTimeLimitTest() { lua.Register("Run", LuaRun); }

    // A limit short enough for the tests; the scripts that meet it never end.
    LuaState lua{LuaLimits::DefaultMemoryBytes, milliseconds(50)};
};

TEST_F(LuaTimeLimitTest, ACallThatRunsTooLongIsStoppedWithAnErrorNamingIt)
{
    lua.DoString("function Spin() while true do end end");
    struct Case
    {
        const char* script;
        const char* ending;
    };
    const Case cases[] = {
        {"while true do end",
         "[string \"while true do end\"]:1: [string \"while true do end\"] ran longer than 50 ms "
         "and was stopped"},
        // The place where it ran, then the call.
        {"Spin()",
         "[string \"function Spin() while true do end end\"]:1: [string \"Spin()\"] ran longer "
         "than 50 ms and was stopped"},
        // Catching the error does not keep it going.
        {"while true do pcall(Spin) end", "[string \"while true do pcall(Spin) end\"] ran longer"
                                          " than 50 ms and was stopped"},
        {"while true do coroutine.resume(coroutine.create(Spin)) end",
         "ran longer than 50 ms and was stopped"},
        {"coroutine.wrap(Spin)()", "ran longer than 50 ms and was stopped"},
        // A string run from inside the call counts as part of it.
        {"Run('Spin()')", "[string \"Run('Spin()')\"] ran longer than 50 ms and was stopped"},
    };
    for (const Case& c : cases)
    {
        const std::string failure = LuaFailure(lua, c.script);
        EXPECT_TRUE(EndsWith(failure, c.ending)) << failure;
        // The next call has its own time.
        EXPECT_EQ("2", LuaEval(lua, "1 + 1"));
    }
    EXPECT_EQ(0, lua_gettop(lua.GetState()));
}

// No instruction of a script runs while a native function calls another, so
// the stop comes at a call of a native function: it names the line of the
// innermost script that was running, as a stop inside a script does.
TEST_F(LuaTimeLimitTest, AStopAtACallOfANativeFunctionNamesTheScriptsPlace)
{
    // Outside every call of the system: untimed.
    ASSERT_EQ(0,
              luaL_dostring(lua.GetState(), "Strings = {}\n"
                                            "for i = 1, 1e5 do Strings[i] = '100000' end\n"
                                            "function Sort()\n"
                                            "    table.sort(Strings, string.rep)\n"
                                            "end\n"
                                            "Parts = {}\n"
                                            "for i = 1, 2^12 do Parts[i] = ('x'):rep(3000) end"));
    const std::string stopped = " ran longer than 50 ms and was stopped";
    const std::string sortChunk = "[string \"Strings = {}...\"]";
    struct Case
    {
        const char* script;
        std::string failure;
    };
    const Case cases[] = {
        {"local sorted\ntable.sort(Strings, string.rep)",
         "[string \"local sorted...\"]:2: [string \"local sorted...\"]" + stopped},
        {"Sort()", sortChunk + ":4: [string \"Sort()\"]" + stopped},
        {"load(collectgarbage)",
         "[string \"load(collectgarbage)\"]:1: [string \"load(collectgarbage)\"]" + stopped},
        // Mostly stopped by the allocator, inside the join.
        {"local joined\nwhile true do joined = table.concat(Parts) end",
         "[string \"local joined...\"]:2: [string \"local joined...\"]" + stopped},
    };
    for (const Case& c : cases)
        EXPECT_EQ("Lua error: luaL_dostring error: 1: " + c.failure, LuaFailure(lua, c.script));

    // A metamethod that the system's own read of the globals runs: the call
    // is no script's.
    lua.DoString("setmetatable(_G, {__index = function()\n"
                 "    Sort()\n"
                 "end})");
    EXPECT_EQ(sortChunk + ":4: A script" + stopped,
              lua.TryProtect([](lua_State* L) { lua_getglobal(L, "Missing"); }));
}

// An error that a stopped call ends with is the stop, whatever it became on
// its way: coroutine.wrap passes the allocator's refusal on as an ordinary
// error, "not enough memory" after the place of its call; a handler that is
// no function makes it "error in error handling"; a handler of the script's
// would rewrite it, a string run from inside the call wraps it in its own
// failure. The call is short, so that the
// allocator finds the stop inside the join; the join stands on the line of
// the call that runs it, so that the place is the same where the hook finds
// the stop.
TEST(LuaLimitsTest, AStopIsReportedAsTheStopWhateverItsErrorBecameOnItsWay)
{
    LuaState lua(LuaLimits::DefaultMemoryBytes, milliseconds(5));
    lua.Register("Run", LuaRun);
    ASSERT_EQ(0, luaL_dostring(lua.GetState(),
                               "Parts = {} for i = 1, 2^12 do Parts[i] = ('x'):rep(3000) end"));
    const std::string join = "coroutine.wrap(function() while true do "
                             "local joined = table.concat(Parts) end end)";
    const struct
    {
        const char* name;
        std::string code;
    } cases[] = {
        {"bare", join + "()"},
        {"in pcall", "pcall(" + join + ")"},
        {"in xpcall whose handler rethrows it",
         "xpcall(" + join + ", function(m) error(string.format('%s!', m), 0) end)"},
        {"in xpcall whose handler is no function", "xpcall(" + join + ", 0)"},
        {"in the handler of xpcall", "xpcall(error, function() " + join + "() end)"},
        {"in a coroutine of coroutine.wrap", "coroutine.wrap(function() " + join + "() end)()"},
        {"in __tostring of the error",
         "error(setmetatable({}, {__tostring = function() " + join + "() end}))"},
        {"in a string run by the call", "Run('-- in a string run by the call\\n" + join + "()')"},
    };
    for (const auto& c : cases)
    {
        const std::string script = std::string("[string \"-- ") + c.name + "...\"]";
        EXPECT_EQ("Lua error: luaL_dostring error: 1: " + script + ":2: " + script +
                      " ran longer than 5 ms and was stopped",
                  LuaFailure(lua, std::string("-- ") + c.name + "\n" + c.code));
    }
}

// The collection after a refused allocation is the system's, not the
// script's: it runs after a stop too, and leaves the stack as it was.
TEST_F(LuaTimeLimitTest, TheGarbageOfAStoppedCallThatMetTheCapIsCollected)
{
    const LuaLimits& limits = LuaLimits::Of(lua.GetState());
    const std::size_t before = limits.MemoryInUse();
    const std::string failure = LuaFailure(
        lua, "pcall(string.rep, 'x', 2^31 - 1) local t = {} for i = 1, 1e5 do t[i] = {} end "
             "while true do end");
    EXPECT_TRUE(EndsWith(failure, "ran longer than 50 ms and was stopped")) << failure;
    EXPECT_EQ(0, lua_gettop(lua.GetState()));
    EXPECT_LT(limits.MemoryInUse(), before + (std::size_t(1) << 20));
}

// Called in protected mode on its one argument.
int CallArgument(lua_State* L)
{
    const LuaLimits::Call call(L, 0);
    lua_call(L, 0, 0);
    return 0;
}

TEST_F(LuaTimeLimitTest, ACallOfWhatIsNoFunctionFailsOrIsTimedAsAScript)
{
    const struct
    {
        const char* value;
        const char* ending;
    } cases[] = {
        {"7", "attempt to call a number value"},
        {"setmetatable({}, {__call = function() while true do end end})",
         "A script ran longer than 50 ms and was stopped"},
    };
    lua_State* const L = lua.GetState();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        lua.DoString(std::string("Value = ") + c.value);
        lua_pushcfunction(L, CallArgument);
        lua_getglobal(L, "Value");
        ASSERT_NE(0, lua_pcall(L, 1, 0, 0));
        const std::string failure = lua_tostring(L, -1);
        lua_pop(L, 1);
        EXPECT_TRUE(EndsWith(failure, c.ending)) << failure;
    }
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(LuaTimeLimitTest, AScriptFileThatNeverEndsIsStopped)
{
    const TempDirectory directory;
    CreateFileMutex();
    WriteTextFile("Scripts/loop.lua", "Started = true\nwhile true do end");
    EXPECT_EQ("Lua error: [string \"Scripts/loop.lua\"]:2: [string \"Scripts/loop.lua\"] ran "
              "longer than 50 ms and was stopped",
              ErrorOf([&] { lua.RunFile("Scripts/loop.lua"); }));
    DestroyFileMutex();
    EXPECT_EQ("true", LuaEval(lua, "Started"));
}

class LuaQuitTest : public SdlEventQueueTest
{
};

TEST_F(LuaQuitTest, AQuitRequestStopsEveryLongScriptOfTheState)
{
    // Far beyond the test's patience: only the quit request ends these loops.
    LuaState lua(LuaLimits::DefaultMemoryBytes, UnhurriedCallTime);
    const std::string stopped = "[string \"while true do end\"] was stopped: the game is quitting";
    EXPECT_EQ("no error", LuaFailure(lua, "for i = 1, 1e5 do end"));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(0, SDL_PushEvent(&quit));
    EXPECT_TRUE(EndsWith(LuaFailure(lua, "while true do end"), stopped));
    // The request stays in the queue for the game's own handler.
    SDL_Event event;
    ASSERT_EQ(1, SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUITMASK));

    // Once seen, it stops every script that runs long, and the short ones go on.
    EXPECT_TRUE(EndsWith(LuaFailure(lua, "while true do end"), stopped));
    EXPECT_EQ("2", LuaEval(lua, "1 + 1"));
}

// In a child process of its own, as the request cannot be taken back: the
// exit status says whether the endless script was stopped.
[[noreturn]] void RunAfterTerminationSignal()
{
    Platform::CatchTerminationSignals();
    // Long enough that only the request stops the loop in time.
    LuaState lua(LuaLimits::DefaultMemoryBytes, UnhurriedCallTime);
    std::raise(SIGTERM);
    const std::string failure = LuaFailure(lua, "while true do end");
    std::fprintf(stderr, "%s\n", failure.c_str());
    std::exit(EndsWith(failure, "was stopped: the game is quitting") ? 0 : 1);
}

TEST(LuaLimitsTest, ATerminationSignalStopsALongScriptAsAQuitRequestDoes)
{
    EXPECT_EXIT(RunAfterTerminationSignal(), ::testing::ExitedWithCode(0), "");
}

// Ways out of the limits' hook that scripts once had: each ran on, past the
// time of its call and a termination signal, from seconds to for ever. Each
// ends with the stop, and no code of the script runs after the stop ("After"
// stays nil).
const char* const EscapeSetup = R"(
    function Spin() while true do end end
    Strings = {}
    for i = 1, 1e5 do Strings[i] = '100000' end
    Lesser = {}
    local compareSlowly = {__lt = function() xpcall(Spin, Spin) end}
    for i = 1, 3 do Lesser[i] = setmetatable({}, compareSlowly) end
)";

// Large tables that a few escapes need besides, made for those that name them.
const struct
{
    const char* name;
    const char* setup;
} LargeTables[] = {
    {"Numbers", "Numbers = {} for i = 1, 2^21 do Numbers[i] = -i end"},
    {"Parts",
     "Parts = {} for i = 1, 2^15 do Parts[i] = string.rep(string.char(65 + i % 26), 3000) end"},
};

const char* const Escapes[] = {
    // Lua runs the message handler of an error raised by a hook with the
    // hooks off.
    "xpcall(Spin, Spin)",
    "xpcall(function() while true do end end, function(m) while true do end end)",
    // Native functions calling native functions run no instruction.
    "table.sort(Strings, string.rep)",
    "load(collectgarbage)",
    // Numbers compared, with no call or instruction at all.
    "table.sort(Numbers)",
    // Results of a hundred megabytes built in one call.
    "table.concat(Parts)",
    "string.rep('x', 2^26):upper()",
    // Each call ran seconds, two hundred of them between two looks at the clock.
    "while true do string.rep('', 2147483647) end",
    "while true do pcall(string.rep, 'x', 2147483647) end",
    "while true do pcall(string.rep, string.rep('x', 2^20), 2^20) end",
    // Inside coroutines.
    "coroutine.wrap(function() table.sort(Strings, string.rep) end)()",
    "coroutine.resume(coroutine.create(function() xpcall(Spin, Spin) end)) After = true",
    "coroutine.resume(coroutine.create(function() load(collectgarbage) end)) After = true",
    "while true do coroutine.resume(coroutine.create(Spin)) After = true end",
    // Handlers of handlers.
    "xpcall(error, function() xpcall(Spin, Spin) After = true while true do end end)",
    "xpcall(Spin, function() xpcall(Spin, function() After = true end) end) After = true",
    "xpcall(error, function() while true do end end)",
    // Protected calls that swallow the stop, and the code after them.
    "while true do pcall(table.sort, Strings, string.rep) After = true end",
    "while true do pcall(xpcall, Spin, Spin) After = true end",
    "pcall(Spin) After = true",
    "load(function() while true do end end) After = true",
    // Metamethods that native functions run.
    "table.sort(Lesser)",
    "string.gsub('abc', '%w', setmetatable({}, {__index = function() load(collectgarbage) end}))",
    "local _ = setmetatable({}, {__concat = function() while true do string.rep('', 2^31 - 1) "
    "end end}) .. 'x'",
    "string.gsub(string.rep('x', 100), 'x', function() table.sort(Strings, string.rep) end)",
    "tostring(setmetatable({}, {__tostring = function() xpcall(Spin, Spin) end}))",
};

struct EscapeRun
{
    bool ended = false;
    long long milliseconds = 0;
    std::string after;   // the value of "After" after the call
    std::string failure; // the call's
};

// How long the parent waits for a script that is to be stopped: much more
// than the time of its call, far less than any escape took.
#if defined(ZEV_SANITIZED) || defined(__SANITIZE_THREAD__)
const std::chrono::seconds EscapeTimeout(60);
#else
const std::chrono::seconds EscapeTimeout(20);
#endif

// The setup runs outside every call of the system, so untimed.
std::string RunEscape(int started, const char* script, milliseconds callTime)
{
    Platform::CatchTerminationSignals();
    LuaState lua(LuaLimits::DefaultMemoryBytes, callTime);
    std::string setup = EscapeSetup;
    for (const auto& table : LargeTables)
    {
        if (std::strstr(script, table.name))
            setup += table.setup;
    }
    if (luaL_dostring(lua.GetState(), setup.c_str()) != 0 || write(started, "s", 1) != 1)
        return "";
    const auto start = std::chrono::steady_clock::now();
    const std::string failure = LuaFailure(lua, script);
    const auto spent =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
    return std::to_string(spent.count()) + "\n" + LuaEval(lua, "After") + "\n" + failure;
}

// The child never returns to the test.
[[noreturn]] void RunEscapeAndReport(int started, int report, const char* script,
                                     milliseconds callTime)
{
    std::string text;
    try
    {
        text = RunEscape(started, script, callTime);
    }
    catch (...)
    {
    }
    const bool written = write(report, text.data(), text.size()) == ssize_t(text.size());
    std::_Exit(written ? 0 : 2);
}

// Whether the pipe has something to read before the deadline.
bool Readable(int fd, const Deadline& deadline)
{
    pollfd wait = {fd, POLLIN, 0};
    return poll(&wait, 1, int(deadline.Left().count())) == 1;
}

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    return text;
}

// Runs the script in a child process of its own, as an escape cannot be
// ended otherwise, within the time of a call; a termination signal arrives
// as it starts when the call has all the time in the world.
EscapeRun RunEscapeInChild(const char* script, milliseconds callTime, bool signalled)
{
    int started[2];
    int report[2];
    if (pipe(started) != 0 || pipe(report) != 0)
        throw std::runtime_error("pipe failed");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
        RunEscapeAndReport(started[1], report[1], script, callTime);
    close(started[1]);
    close(report[1]);
    const Deadline deadline(EscapeTimeout);
    EscapeRun run;
    if (Readable(started[0], deadline))
    {
        if (signalled)
            kill(child, SIGTERM);
        run.ended = Readable(report[0], deadline);
    }
    if (!run.ended)
        kill(child, SIGKILL);
    const std::string text = run.ended ? ReadAll(report[0]) : std::string();
    waitpid(child, nullptr, 0);
    close(started[0]);
    close(report[0]);
    const std::size_t first = text.find('\n');
    const std::size_t second = text.find('\n', first + 1);
    run.ended = second != std::string::npos;
    if (run.ended)
    {
        run.milliseconds = std::stoll(text.substr(0, first));
        run.after = text.substr(first + 1, second - first - 1);
        run.failure = text.substr(second + 1);
    }
    return run;
}

TEST(LuaLimitsTest, ScriptsThatEscapedTheHookAreStoppedInTimeAndForGood)
{
    const struct
    {
        const char* name;
        milliseconds callTime;
        bool signalled;
        const char* ending;
    } stops[] = {
        {"past its time", milliseconds(200), false, "ran longer than 200 ms and was stopped"},
        {"by a signal", UnhurriedCallTime, true, "was stopped: the game is quitting"},
    };
    for (const auto& stop : stops)
    {
        for (const char* const script : Escapes)
        {
            SCOPED_TRACE(std::string(stop.name) + ": " + script);
            const EscapeRun run = RunEscapeInChild(script, stop.callTime, stop.signalled);
            ASSERT_TRUE(run.ended) << "No report within " << EscapeTimeout.count() << " s";
            // A script whose calls allocate may first run out of the memory
            // scripts may hold, which ends it as surely.
            EXPECT_TRUE(EndsWith(run.failure, stop.ending) ||
                        EndsWith(run.failure, "not enough memory"))
                << run.failure;
            EXPECT_EQ("nil", run.after);
            std::printf("%6lld ms  %s: %s\n", run.milliseconds, stop.name, script);
        }
    }
}

} // namespace

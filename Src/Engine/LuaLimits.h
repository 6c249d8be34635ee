#pragma once

#include <chrono>
#include <cstddef>
#include <lua.hpp>
#include <string>
#include <vector>

// The bounds that the scripts of one Lua state run within: the memory its
// allocator hands out, and the time that one call from the system into Lua
// may take. A script past either bound fails with a Lua error: a refused
// allocation with Lua's "not enough memory", a call past its time, or a call
// that goes on for QuitGrace once the player asked the game to quit (the
// window's quit event, or a termination signal), from a hook that runs every
// so many instructions and at every call of a function, a native one called
// by a native one too.
//
// Once a call is stopped, it stays stopped until the system's protected call
// returns: every later instruction and call of its scripts fails again, and
// the protected calls of the scripts' own (pcall, xpcall, coroutine.resume,
// load) pass the error on (PassStop) rather than return to the script. Any
// error that a stopped call ends with is reported as the stop (NameStop).
//
// Lua reaches it as its allocator's data, so every wrapper of the state finds
// the same one; it must outlive the state.
class LuaLimits
{
public:
    static constexpr std::size_t DefaultMemoryBytes = std::size_t(512) << 20;
    static constexpr std::chrono::milliseconds DefaultCallTime{5000};
    // How long a call may go on once the game is quitting: the short scripts
    // of the way out still run.
    static constexpr std::chrono::milliseconds QuitGrace{100};

    explicit LuaLimits(std::size_t memoryBytes = DefaultMemoryBytes,
                       std::chrono::milliseconds callTime = DefaultCallTime);
    LuaLimits(const LuaLimits&) = delete;
    LuaLimits& operator=(const LuaLimits&) = delete;

    // The allocator to give lua_newstate with this as its data.
    static void* Allocate(void* limits, void* block, std::size_t oldSize, std::size_t newSize);

    // The limits of a state made with Allocate.
    static LuaLimits& Of(lua_State* L);

    // Starts watching the state's scripts; coroutines inherit the watch.
    void Watch(lua_State* L);

    // The span of one protected call. The outermost one starts the clock of
    // the call, named after the first Lua function called in it (a loaded
    // chunk or a function, on the stack below its `args` arguments); when it
    // ends after an allocation was refused, it collects the garbage.
    class Call
    {
    public:
        Call(lua_State* L, int args);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        LuaLimits& limits;
    };

    // What the hook does, for native code that runs long without running a
    // Lua instruction: raises the Lua error that stops the script when the
    // call is past its time or the game is quitting.
    static void CheckPoint(lua_State* L);

    // After a protected call of the scripts' own that ended with the status,
    // its error on top of the stack: when the game stopped the call, raises
    // that error again, so that the script that made the protected call does
    // not go on.
    static void PassStop(lua_State* L, int status);

    // After a protected call that ended with the status, its error on top:
    // when the call was stopped, the error is the stop, whatever it became on
    // its way (Lua's "not enough memory" for the block that the allocator
    // refused, coroutine.wrap's place in front of it, "error in error
    // handling" from a handler that is no function): replaces it with the
    // stop's message, at the place where the stop was found. Returns the
    // status that goes with the error.
    static int NameStop(lua_State* L, int status);

    // A native function that the hook lets be called after the stop: a
    // message handler, which must not fail while it handles the stop.
    void LetThrough(lua_CFunction handler);

    // True inside a protected call that the system made.
    bool InCall() const { return depth > 0; }

    // True once the call was stopped, until the system's next call starts.
    bool Stopped() const { return stopped != Verdict::GoOn; }

    std::size_t MemoryInUse() const { return used; }

private:
    // Nanoseconds of the platform's monotonic clock.
    using Time = std::chrono::nanoseconds;

    enum class Verdict
    {
        GoOn,
        TooLong,
        Quitting
    };

    static void Hook(lua_State* L, lua_Debug* ar);
    bool LetsThrough(lua_State* L, lua_Debug* ar);
    void Begin(lua_State* L, int args);
    bool Grant(std::size_t growth);
    std::size_t Room() const;
    void CollectGarbage();
    Verdict Judge(lua_State* L);
    [[noreturn]] void Stop(lua_State* L);
    std::string StopMessage(Verdict verdict) const;

    const std::size_t memoryBytes;
    const std::chrono::milliseconds callTime;
    std::size_t used = 0;
    bool refused = false; // since the last collection
    std::size_t grownSinceCheck = 0;
    bool collecting = false;
    bool systemNative = false; // the next call is the system's own
    lua_State* mainState = nullptr;
    int depth = 0;
    Time deadline{};
    Time nextQuitCheck{};
    std::string callName;
    bool named = false;
    Verdict stopped = Verdict::GoOn; // in the present call
    std::string stopMessage;         // at the place where it was found
    bool quitting = false;
    std::vector<lua_CFunction> handlers;
};

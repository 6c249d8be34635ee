#include "Engine/LuaLimits.h"

#include "Engine/EventDispatcher.h"
#include "Engine/LuaNative.h"
#include "Platform/Clock.h"
#include "Platform/TerminationSignals.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Instructions between two looks at the clock: rare enough to cost nothing,
// often enough that a stop comes at once.
const int HookInstructions = 1000;

// Every call counts too, as a native function that calls native functions
// (table.sort with string.rep to compare) runs no instruction at all.
const int HookMask = LUA_MASKCOUNT | LUA_MASKCALL;

// Bytes allocated between two looks at the clock from the allocator.
const std::size_t CheckBytes = std::size_t(1) << 20;

// Asking SDL for a quit request pumps the window's events, so it is done
// only this often.
const std::chrono::milliseconds QuitCheckInterval(100);

// The name of a call whose source has no name of its own.
const char* const AnyScript = "A script";

} // namespace

LuaLimits::LuaLimits(std::size_t memoryBytes, std::chrono::milliseconds callTime)
    : memoryBytes(memoryBytes), callTime(callTime), callName(AnyScript)
{
}

void* LuaLimits::Allocate(void* data, void* block, std::size_t oldSize, std::size_t newSize)
{
    LuaLimits& limits = *static_cast<LuaLimits*>(data);
    if (newSize == 0)
    {
        std::free(block);
        limits.used -= oldSize;
        return nullptr;
    }
    // Lua counts on a block that shrinks never failing.
    if (newSize > oldSize && !limits.Grant(newSize - oldSize))
    {
        limits.refused = true;
        return nullptr;
    }
    void* const moved = std::realloc(block, newSize);
    if (moved)
        limits.used = limits.used - oldSize + newSize;
    return moved;
}

// A native function that builds a large result (table.concat, or string.upper
// of one) runs no instruction and calls no function while it allocates, for a
// second at a time. Every so many bytes the allocator looks at the limits,
// and fails the allocation that finds the call stopped as the cap would
// (NameStop names it); the blocks after it, the stop's message among them,
// are granted. Lua gives no state to its allocator: the place of the stop is
// the main thread's, of the resume when a coroutine runs.
bool LuaLimits::Grant(std::size_t growth)
{
    if (growth > Room())
        return false;
    grownSinceCheck += growth;
    if (grownSinceCheck < CheckBytes || depth == 0 || stopped != Verdict::GoOn)
        return true;
    grownSinceCheck = 0;
    return Judge(mainState) == Verdict::GoOn;
}

// The collection after a refusal may go a little past the cap, and no more:
// finalizers run during it.
std::size_t LuaLimits::Room() const
{
    const std::size_t cap = collecting ? memoryBytes + memoryBytes / 8 : memoryBytes;
    return used < cap ? cap - used : 0;
}

LuaLimits& LuaLimits::Of(lua_State* L)
{
    void* data = nullptr;
    lua_getallocf(L, &data);
    return *static_cast<LuaLimits*>(data);
}

void LuaLimits::Watch(lua_State* L)
{
    mainState = L;
    lua_sethook(L, Hook, HookMask, HookInstructions);
}

void LuaLimits::LetThrough(lua_CFunction handler)
{
    handlers.push_back(handler);
}

void LuaLimits::PassStop(lua_State* L, int status)
{
    if (status == 0 || !Of(L).Stopped())
        return;
    NameStop(L, status);
    // No instruction of this thread runs before the error leaves it.
    lua_sethook(L, Hook, HookMask, 1);
    lua_error(L);
}

LuaLimits::Call::Call(lua_State* L, int args) : limits(Of(L))
{
    limits.Begin(L, args);
}

LuaLimits::Call::~Call()
{
    limits.systemNative = false;
    if (--limits.depth == 0 && limits.refused)
        limits.CollectGarbage();
}

void LuaLimits::Begin(lua_State* L, int args)
{
    if (depth == 0)
    {
        callName = AnyScript;
        named = false;
        stopped = Verdict::GoOn;
        stopMessage.clear();
        deadline = Time(Platform::ReadClock()) + (quitting ? QuitGrace : callTime);
        // A stopped script leaves its thread's hook firing at every instruction.
        lua_sethook(mainState, Hook, HookMask, HookInstructions);
    }
    // What is called may be no function: a table with a "__call" field runs a
    // script, and anything else fails at once. A native function that the
    // system runs protected names nothing; the first script it calls does.
    // A native function that the system calls is no script, even in a call
    // that was stopped: the script code it reaches is.
    systemNative = lua_iscfunction(L, -1 - args);
    if (!named && lua_isfunction(L, -1 - args) && !systemNative)
    {
        lua_Debug called;
        lua_pushvalue(L, -1 - args);
        lua_getinfo(L, ">S", &called);
        callName = called.short_src;
        named = true;
    }
    ++depth;
}

// Lua 5.1 collects no garbage when an allocation fails, and the garbage of a
// script that met the cap may lie above the point where the next collection
// would start: without this, every later script of the state would fail too.
// The collection itself needs a little memory (Room); it is protected, as
// finalizers run during it.
void LuaLimits::CollectGarbage()
{
    refused = false;
    collecting = true;
    systemNative = true;
    if (lua_cpcall(
            mainState, [](lua_State* L) { return lua_gc(L, LUA_GCCOLLECT, 0); }, nullptr) != 0)
        lua_pop(mainState, 1);
    systemNative = false;
    collecting = false;
}

void LuaLimits::Hook(lua_State* L, lua_Debug* ar)
{
    LuaLimits& limits = Of(L);
    if (ar->event == LUA_HOOKCALL && limits.systemNative)
    {
        limits.systemNative = false;
        return;
    }
    if (limits.Judge(L) != Verdict::GoOn &&
        !(ar->event == LUA_HOOKCALL && limits.LetsThrough(L, ar)))
        limits.Stop(L);
}

// Lua calls a message handler with the hooks on when the error came from no
// hook, as when PassStop raises it again: stopped, it would fail with "error
// in error handling".
bool LuaLimits::LetsThrough(lua_State* L, lua_Debug* ar)
{
    lua_getinfo(L, "f", ar);
    const lua_CFunction called = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    return called && std::find(handlers.begin(), handlers.end(), called) != handlers.end();
}

void LuaLimits::CheckPoint(lua_State* L)
{
    LuaLimits& limits = Of(L);
    if (limits.Judge(L) != Verdict::GoOn)
        limits.Stop(L);
}

// The first time it finds the call stopped, it words the stop, at the place
// where the script in the thread runs.
LuaLimits::Verdict LuaLimits::Judge(lua_State* L)
{
    if (stopped != Verdict::GoOn)
        return stopped;
    // The hook runs at every call: the coarse clock costs a fifth.
    const Time now(Platform::ReadCoarseClock());
    if (!quitting && now >= nextQuitCheck)
    {
        nextQuitCheck = now + QuitCheckInterval;
        quitting = Platform::TerminationRequested() || EventDispatcher::QuitRequested();
        if (quitting)
            deadline = std::min(deadline, now + QuitGrace);
    }
    if (quitting && (depth == 0 || now >= deadline))
        stopped = Verdict::Quitting;
    else if (depth > 0 && now >= deadline)
        stopped = Verdict::TooLong;
    if (stopped != Verdict::GoOn)
        stopMessage = LuaPlace(L) + StopMessage(stopped);
    return stopped;
}

// The script may catch the error, but every instruction and call it runs after
// that fails again, so the error reaches the system. The place is the
// script's, also when the stop comes at a call of a native function.
void LuaLimits::Stop(lua_State* L)
{
    lua_sethook(L, Hook, HookMask, 1);
    lua_pushlstring(L, stopMessage.data(), stopMessage.size());
    lua_error(L);
    __builtin_unreachable(); // lua_error unwinds to the enclosing protected call
}

std::string LuaLimits::StopMessage(Verdict verdict) const
{
    return verdict == Verdict::TooLong
               ? callName + " ran longer than " + std::to_string(callTime.count()) +
                     " ms and was stopped"
               : callName + " was stopped: the game is quitting";
}

int LuaLimits::NameStop(lua_State* L, int status)
{
    const LuaLimits& limits = Of(L);
    if (status == 0 || !limits.Stopped())
        return status;
    lua_pop(L, 1);
    lua_pushlstring(L, limits.stopMessage.data(), limits.stopMessage.size());
    return LUA_ERRRUN;
}

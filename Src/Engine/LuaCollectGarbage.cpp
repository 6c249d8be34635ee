#include "Engine/LuaCollectGarbage.h"

#include "Engine/LuaLimits.h"
#include "Engine/LuaNative.h"

#include <algorithm>
#include <limits>

namespace
{

// The size, in kilobytes, of the largest step taken at once: some
// milliseconds of work.
const int StepKilobytes = 256;

void Collect(lua_State* L)
{
    for (int cycles = 0; cycles < 2;)
    {
        LuaLimits::CheckPoint(L);
        if (lua_gc(L, LUA_GCSTEP, 0))
            ++cycles;
    }
}

// Whether the step ended a cycle. A negative size, as Lua takes it, runs to
// the end of the cycle.
bool Step(lua_State* L, int kilobytes)
{
    if (kilobytes < 0)
        kilobytes = std::numeric_limits<int>::max();
    do
    {
        LuaLimits::CheckPoint(L);
        const int now = std::min(kilobytes, StepKilobytes);
        kilobytes -= now;
        if (lua_gc(L, LUA_GCSTEP, now))
            return true;
    } while (kilobytes > 0);
    return false;
}

int CollectGarbage(lua_State* L)
{
    const char* const options[] = {"stop", "restart",  "collect",    "count",
                                   "step", "setpause", "setstepmul", nullptr};
    const int what[] = {LUA_GCSTOP, LUA_GCRESTART,  LUA_GCCOLLECT,   LUA_GCCOUNT,
                        LUA_GCSTEP, LUA_GCSETPAUSE, LUA_GCSETSTEPMUL};
    const int option = what[luaL_checkoption(L, 1, "collect", options)];
    const int data = luaL_optint(L, 2, 0);
    switch (option)
    {
    case LUA_GCCOLLECT:
        Collect(L);
        lua_pushnumber(L, 0);
        break;
    case LUA_GCSTEP:
        lua_pushboolean(L, Step(L, data));
        break;
    case LUA_GCCOUNT:
        lua_pushnumber(L, lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0);
        break;
    default:
        lua_pushnumber(L, lua_gc(L, option, data));
    }
    return 1;
}

} // namespace

void LuaOpenCollectGarbage(lua_State* L)
{
    LuaPushFunction(L, CollectGarbage);
    lua_setfield(L, LUA_GLOBALSINDEX, "collectgarbage");
}

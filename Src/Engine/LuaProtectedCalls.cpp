#include "Engine/LuaProtectedCalls.h"

#include "Engine/LuaLimits.h"
#include "Engine/LuaNative.h"

#include <cstring>

namespace
{

// The results of a protected call as the base library gives them: whether it
// succeeded, then the function's results or the error.
int ProtectedResults(lua_State* L, int status)
{
    LuaLimits::PassStop(L, status);
    lua_pushboolean(L, status == 0);
    lua_insert(L, 1);
    return lua_gettop(L);
}

int Pcall(lua_State* L)
{
    luaL_checkany(L, 1);
    return ProtectedResults(L, lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0));
}

// The message handler that xpcall gets in place of the script's: the error
// as it stands once the call is stopped, else the script's handler's result.
int HandleUnlessStopped(lua_State* L)
{
    if (LuaLimits::Of(L).Stopped())
        return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// A handler that is no function fails as Lua's own xpcall has it, with
// "error in error handling".
int Xpcall(lua_State* L)
{
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    if (lua_isfunction(L, 2))
        lua_pushcclosure(L, HandleUnlessStopped, 1);
    lua_insert(L, 1);
    const int status = lua_pcall(L, 0, LUA_MULTRET, 1);
    lua_remove(L, 1);
    return ProtectedResults(L, status);
}

// The state of the coroutine as coroutine.status names it.
const char* Status(lua_State* L, lua_State* coroutine)
{
    if (L == coroutine)
        return "running";
    switch (lua_status(coroutine))
    {
    case LUA_YIELD:
        return "suspended";
    case 0:
    {
        lua_Debug frame;
        if (lua_getstack(coroutine, 0, &frame))
            return "normal";
        return lua_gettop(coroutine) == 0 ? "dead" : "suspended";
    }
    default:
        return "dead";
    }
}

int Resume(lua_State* L)
{
    lua_State* const coroutine = lua_tothread(L, 1);
    luaL_argcheck(L, coroutine, 1, "coroutine expected");
    const int args = lua_gettop(L) - 1;
    const char* const status = Status(L, coroutine);
    if (!lua_checkstack(coroutine, args))
        luaL_error(L, "too many arguments to resume");
    if (std::strcmp(status, "suspended") != 0)
    {
        lua_pushboolean(L, 0);
        lua_pushfstring(L, "cannot resume %s coroutine", status);
        return 2;
    }
    lua_xmove(L, coroutine, args);
    const int ended = lua_resume(coroutine, args);
    if (ended != 0 && ended != LUA_YIELD)
    {
        lua_xmove(coroutine, L, 1);
        LuaLimits::PassStop(L, ended);
        lua_pushboolean(L, 0);
        lua_insert(L, -2);
        return 2;
    }
    const int results = lua_gettop(coroutine);
    if (!lua_checkstack(L, results + 1))
        luaL_error(L, "too many results to resume");
    lua_pushboolean(L, 1);
    lua_xmove(coroutine, L, results);
    return results + 1;
}

} // namespace

void LuaOpenProtectedCalls(lua_State* L)
{
    LuaLimits::Of(L).LetThrough(HandleUnlessStopped);
    LuaPushFunction(L, Pcall);
    lua_setfield(L, LUA_GLOBALSINDEX, "pcall");
    LuaPushFunction(L, Xpcall);
    lua_setfield(L, LUA_GLOBALSINDEX, "xpcall");
    LuaReplaceFunction(L, LUA_COLIBNAME, "resume", Resume);
}

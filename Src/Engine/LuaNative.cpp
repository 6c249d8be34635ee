/*
 * Wraps native functions in a Lua closure that turns their C++ exceptions into Lua errors, and
 * finds the script location that those errors and other messages name.
 */
#include "Engine/LuaNative.h"

#include <exception>

namespace
{

int CallNative(lua_State* L)
{
    const lua_CFunction function = lua_tocfunction(L, lua_upvalueindex(1));
    std::string message;
    try
    {
        return function(L);
    }
    catch (const std::exception& e)
    {
        message = e.what();
    }
    // Raised only after the catch block has ended, so the exception is finished with when
    // lua_error unwinds.
    LuaError(L, message);
}

} // namespace

void LuaError(lua_State* L, const std::string& message)
{
    // Level 1 is the caller of the running native function; a native caller gives an empty place.
    luaL_where(L, 1);
    lua_pushlstring(L, message.data(), message.size());
    lua_concat(L, 2);
    lua_error(L);
    __builtin_unreachable(); // lua_error unwinds to the enclosing protected call
}

std::string LuaPlace(lua_State* L)
{
    lua_Debug place;
    for (int level = 0; lua_getstack(L, level, &place); ++level)
    {
        lua_getinfo(L, "Sl", &place);
        if (place.currentline > 0)
            return std::string(place.short_src) + ":" + std::to_string(place.currentline) + ": ";
    }
    return std::string();
}

void LuaPushFunction(lua_State* L, lua_CFunction function)
{
    lua_pushcfunction(L, function);
    lua_pushcclosure(L, CallNative, 1);
}

void LuaReplaceFunction(lua_State* L, const char* library, const char* name, lua_CFunction function)
{
    lua_getfield(L, LUA_GLOBALSINDEX, library);
    LuaPushFunction(L, function);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

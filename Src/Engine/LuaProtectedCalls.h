#pragma once

#include <lua.hpp>

// The base library's "pcall" and "xpcall" and the coroutine table's "resume"
// with Lua 5.1's results, save that none returns to the script once the
// state's limits stopped the call (LuaLimits::PassStop): the stop goes on to
// the system. The message handler of "xpcall" is passed over for the stop,
// as Lua would run it with the hooks off for an error raised by one.
void LuaOpenProtectedCalls(lua_State* L);

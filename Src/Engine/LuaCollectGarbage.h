#pragma once

#include <lua.hpp>

// The base library's "collectgarbage" with Lua 5.1's options and results,
// but one whose "collect", and "step" of a large size, work in small steps
// of the collector and ask the state's limits between two whether the script
// may go on (LuaLimits::CheckPoint): the library's collected half a gigabyte
// of small strings in seconds in one call. A full collection ends the cycle
// under way and runs a whole one, so it frees all that was garbage when it
// began, as the library's does. The state must watch its LuaLimits.
void LuaOpenCollectGarbage(lua_State* L);

#pragma once

#include <lua.hpp>

// The base library's "unpack" with Lua 5.1's results and messages. The
// library's counts the results in an int and catches an overflow by a test
// that its compiler may drop, signed overflow being undefined: the wrapped
// count passed the check of the stack, and the loop pushed values past the
// stack's end (unpack({}, -2^31, 2^31 - 1) took the game down). Here a count
// past the stack fails with "too many results to unpack".
void LuaOpenUnpack(lua_State* L);

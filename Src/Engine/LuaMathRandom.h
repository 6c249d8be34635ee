#pragma once

#include <lua.hpp>

// The math library's "random" with Lua 5.1's results and messages from the C
// library's rand(), which "randomseed" seeds. The library's works out the
// size of an interval m..n in an int: for one of 2^31 integers or more, such
// as -1..2^31 - 1, it wrapped and gave numbers outside the interval. Here
// every interval gives an integer inside it.
void LuaOpenMathRandom(lua_State* L);

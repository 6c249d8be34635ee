#pragma once

#include <lua.hpp>

// The string table's "rep" with Lua 5.1's results, in time of the length of
// its result: the library's appends the string once for each count, so that
// an empty one repeated two billion times held a call for seconds, and a
// result past the state's memory cap was refused only once most of it was
// built. Here an empty result comes at once, and a longer one is allocated
// whole first: past the cap, it fails at once with "not enough memory".
void LuaOpenStringRep(lua_State* L);

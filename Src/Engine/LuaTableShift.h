#pragma once

#include <lua.hpp>

// The table library's "insert" and "remove" with Lua 5.1's results, tables
// and messages. The library's move every element between the position and
// the end of the table by one, one step for each index whether a key is
// there or not, in C and out of reach of the state's limits: inserting at
// -2^31 took 2^31 steps, and so did a table whose length is a billion with
// a hundred keys. Here a span more than twice the table's entries moves the
// keys that are there alone, in the order the library's loop would, and
// each loop asks the state's limits every so many steps whether the script
// may go on (LuaLimits::CheckPoint). The state must watch its LuaLimits.
void LuaOpenTableShift(lua_State* L);

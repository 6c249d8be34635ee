#pragma once

#include <lua.hpp>

// The table library's "sort", the same quicksort as Lua 5.1's with its
// results, comparisons and messages, but one that asks the state's limits
// every so many comparisons whether the script may go on
// (LuaLimits::CheckPoint): comparing numbers or strings runs no instruction
// and calls no function, and the library's took ten seconds for a table of
// sixteen million numbers. The state must watch its LuaLimits.
void LuaOpenTableSort(lua_State* L);

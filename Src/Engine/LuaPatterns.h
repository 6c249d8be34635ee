#pragma once

#include <lua.hpp>

// Lua 5.1's pattern matching: "find", "match", "gmatch" and "gsub" of the
// string table, with the results and messages of the string library's own.
// The library's matcher runs in C, out of reach of the limits' hook, and
// recurses once for each optional item, so one pattern could overflow the
// stack or backtrack for hours. This one asks the state's limits every so
// many steps whether the script may go on (LuaLimits::CheckPoint), and
// refuses a match that nests deeper than MaxPatternDepth with the Lua error
// "pattern too complex". A plain find uses a search of linear time.
const int MaxPatternDepth = 5000;

// Replaces the four functions, and "gfind" (the old name of "gmatch") where
// the library has it, in the string table. The state must watch its
// LuaLimits.
void LuaOpenPatterns(lua_State* L);

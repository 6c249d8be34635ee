#pragma once

#include <lua.hpp>
#include <string>

// How native functions reach Lua, and how they name the script that called
// them.

// Raises a Lua error whose message is the text as it stands, after the
// location of the script line that called the native function.
[[noreturn]] void LuaError(lua_State* L, const std::string& message);

// "<script>:<line>: " of the innermost Lua function on the stack that has a
// current line, or "" when none has: the place where a script was running,
// also from a native function that it called. It allocates nothing in the
// state, so the state's allocator may ask it too.
std::string LuaPlace(lua_State* L);

// Pushes a Lua function that runs the native function. A std::exception it
// throws becomes a Lua error of the calling script, so no C++ exception ever
// crosses a Lua frame. Every native function reaches Lua through here.
void LuaPushFunction(lua_State* L, lua_CFunction function);

// Binds a native function (through LuaPushFunction) under the name in the
// library table that the global of that name holds, in place of the
// library's own.
void LuaReplaceFunction(lua_State* L, const char* library, const char* name,
                        lua_CFunction function);

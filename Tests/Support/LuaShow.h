#pragma once

#include "Engine/LuaLimits.h"

#include <lua.hpp>
#include <string>

class LuaState;

// What a Lua expression gives, shown so that two states can be compared:
// "true" and each value as its type and text (a table, function, coroutine
// or userdata as its type alone), or "false" and the error, as pcall gives
// them. "all(f, ...)" in the expression shows every step of the
// iterator that f returns (gmatch), separated by " | ".
//
// In a state of the game, in protected mode under its limits: Error "Lua
// error: ..." when the expression stops there, past its time for example.
std::string LuaShow(LuaState& lua, const std::string& expression);

// In a state with the libraries base, string and table, for example one made
// by the tests with Lua's own libraries.
std::string LuaShow(lua_State* L, const std::string& expression);

// A state of Lua's own with the libraries base, string, table and math: the
// libraries' own functions, within the memory of a state of the game (no
// limit of time: its calls run to their end).
class LuaLibraryState
{
public:
    LuaLibraryState();
    ~LuaLibraryState();
    LuaLibraryState(const LuaLibraryState&) = delete;
    LuaLibraryState& operator=(const LuaLibraryState&) = delete;

private:
    LuaLimits limits;

public:
    lua_State* const state;
};

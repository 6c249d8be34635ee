/*
 * Builds one chunk that runs an expression under pcall and turns its results into text that can be
 * compared. It runs that chunk either in the game's LuaState or in a raw lua_State such as the one
 * LuaLibraryState owns.
 */
#include "Support/LuaShow.h"

#include "Engine/LuaState.h"

namespace
{

const char* const Show = R"(
local function show(...)
    local shown = {}
    for i = 1, select('#', ...) do
        local value = select(i, ...)
        local kind = type(value)
        local plain = kind == 'nil' or kind == 'boolean' or kind == 'number' or kind == 'string'
        shown[#shown + 1] = plain and kind .. ':' .. tostring(value) or kind
    end
    return table.concat(shown, ' ')
end
local function all(f, ...)
    local results = {}
    for a, b, c in f(...) do results[#results + 1] = show(a, b, c) end
    return table.concat(results, ' | ')
end
return show(pcall(function() return )";

// The expression closes the function that Show leaves open: Chunk("1 + 1") ends in "function()
// return 1 + 1 end))" and shows "boolean:true number:2".
std::string Chunk(const std::string& expression)
{
    return Show + expression + " end))";
}

std::string PopText(lua_State* L)
{
    std::size_t length = 0;
    const char* const text = lua_tolstring(L, -1, &length);
    // lua_tolstring gives null when the value on top is neither a string nor a number.
    const std::string shown = text ? std::string(text, length) : "(no text)";
    lua_pop(L, 1);
    return shown;
}

} // namespace

std::string LuaShow(LuaState& lua, const std::string& expression)
{
    lua.DoString(Chunk(expression), 1);
    return PopText(lua.GetState());
}

std::string LuaShow(lua_State* L, const std::string& expression)
{
    const std::string chunk = Chunk(expression);
    // A syntax error in the expression fails the load of the whole chunk, so it shows as "failed:
    // " and the message rather than through pcall.
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
        return "failed: " + PopText(L);
    return PopText(L);
}

// limits is declared before state, so it already exists when lua_newstate takes its address for
// the allocator.
LuaLibraryState::LuaLibraryState() : state(lua_newstate(LuaLimits::Allocate, &limits))
{
    for (const lua_CFunction open : {luaopen_base, luaopen_string, luaopen_table, luaopen_math})
    {
        lua_pushcfunction(state, open);
        lua_call(state, 0, 0);
    }
}

LuaLibraryState::~LuaLibraryState()
{
    lua_close(state);
}

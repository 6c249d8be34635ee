/*
 * Replaces the global unpack with one that pushes t[first] to t[last] by raw reads, first
 * defaulting to 1 and last to the table's length.
 */
#include "Engine/LuaUnpack.h"

#include "Engine/LuaNative.h"

#include <limits>

namespace
{

int Unpack(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const int first = luaL_optint(L, 2, 1);
    const int last = luaL_opt(L, luaL_checkint, 3, static_cast<int>(lua_objlen(L, 1)));
    if (first > last)
        return 0;
    // A long long, so unpack({}, -2^31, 2^31-1) counts 2^32 and fails.
    const long long count = static_cast<long long>(last) - first + 1;
    if (count > std::numeric_limits<int>::max() || !lua_checkstack(L, static_cast<int>(count)))
        return luaL_error(L, "too many results to unpack");
    for (long long i = first; i <= last; ++i)
        lua_rawgeti(L, 1, static_cast<int>(i));
    return static_cast<int>(count);
}

} // namespace

void LuaOpenUnpack(lua_State* L)
{
    LuaReplaceFunction(L, "_G", "unpack", Unpack);
}

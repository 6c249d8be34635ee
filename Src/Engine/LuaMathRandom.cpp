/*
 * Installs math.random, drawing from rand() and working out interval sizes in floating point.
 */
#include "Engine/LuaMathRandom.h"

#include "Engine/LuaNative.h"

#include <cmath>
#include <cstdlib>

namespace
{

int Random(lua_State* L)
{
    // The numerator is at most RAND_MAX - 1, so the fraction stays below 1 and no result reaches
    // past the interval's end.
    const lua_Number fraction = lua_Number(std::rand() % RAND_MAX) / lua_Number(RAND_MAX);
    switch (lua_gettop(L))
    {
    case 0:
        lua_pushnumber(L, fraction);
        break;
    case 1:
    {
        const int upper = luaL_checkint(L, 1);
        luaL_argcheck(L, 1 <= upper, 1, "interval is empty");
        lua_pushnumber(L, std::floor(fraction * upper) + 1);
        break;
    }
    case 2:
    {
        const int lower = luaL_checkint(L, 1);
        const int upper = luaL_checkint(L, 2);
        luaL_argcheck(L, lower <= upper, 2, "interval is empty");
        // A double holds the size exactly: -1..2^31 - 1 gives 2^31 + 1 here rather than wrapping.
        const lua_Number size = lua_Number(upper) - lower + 1;
        lua_pushnumber(L, std::floor(fraction * size) + lower);
        break;
    }
    default:
        return luaL_error(L, "wrong number of arguments");
    }
    return 1;
}

} // namespace

void LuaOpenMathRandom(lua_State* L)
{
    LuaReplaceFunction(L, LUA_MATHLIBNAME, "random", Random);
}

/*
 * Replaces string.rep with one that refuses an empty result at once, allocates the whole result as
 * one userdata block, then fills it by copying what is already done onto its end.
 */
#include "Engine/LuaStringRep.h"

#include "Engine/LuaNative.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace
{

int Rep(lua_State* L)
{
    std::size_t length = 0;
    const char* const text = luaL_checklstring(L, 1, &length);
    const int count = luaL_checkint(L, 2);
    if (length == 0 || count <= 0)
    {
        lua_pushliteral(L, "");
        return 1;
    }
    // A size no allocator grants, where the product would overflow.
    const std::size_t tooLarge = std::numeric_limits<std::size_t>::max() / 2;
    // Length 3 and count 4 give 12; a product past the limit becomes tooLarge, which the allocator
    // refuses.
    const std::size_t size =
        length > tooLarge / std::size_t(count) ? tooLarge : length * std::size_t(count);
    char* const result = static_cast<char*>(lua_newuserdata(L, size));
    std::memcpy(result, text, length);
    // Each copy doubles what is done.
    for (std::size_t done = length; done < size; done *= 2)
        std::memcpy(result + done, result, std::min(done, size - done));
    // The block stays on the stack below the new string until the collector frees it.
    lua_pushlstring(L, result, size);
    return 1;
}

} // namespace

void LuaOpenStringRep(lua_State* L)
{
    LuaReplaceFunction(L, LUA_STRLIBNAME, "rep", Rep);
}

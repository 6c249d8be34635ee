#include "Engine/LuaTableShift.h"

#include "Engine/LuaLimits.h"
#include "Engine/LuaNative.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{

// Steps between two questions to the limits: some microseconds.
const int CheckInterval = 4096;

// A span that the library's loop moves in microseconds, whatever the table
// holds.
const long long SmallSpan = 4096;

// Asks the limits once every CheckInterval steps.
class Steps
{
public:
    explicit Steps(lua_State* L) : L(L) {}

    void Take()
    {
        if (++taken == CheckInterval)
        {
            taken = 0;
            LuaLimits::CheckPoint(L);
        }
    }

private:
    lua_State* const L;
    int taken = 0;
};

// The entries of the table at stack index 1, counted up to the bound.
long long CountEntries(lua_State* L, long long bound, Steps& steps)
{
    long long count = 0;
    lua_pushnil(L);
    while (count < bound && lua_next(L, 1))
    {
        lua_pop(L, 1);
        ++count;
        steps.Take();
    }
    if (count == bound)
        lua_pop(L, 1);
    return count;
}

// The library's loop: every index from the far end of the span on.
void MoveEachIndex(lua_State* L, long long first, long long last, int by, Steps& steps)
{
    const long long span = last - first + 1;
    for (long long step = 0; step < span; ++step)
    {
        const long long index = by > 0 ? last - step : first + step;
        lua_rawgeti(L, 1, static_cast<int>(index));
        lua_rawseti(L, 1, static_cast<int>(index + by));
        steps.Take();
    }
}

// The integer keys of the table at stack index 1 from low to high, in a
// block of the state's memory pushed on the stack.
int CollectKeys(lua_State* L, long long low, long long high, long long entries, Steps& steps)
{
    int* const keys = static_cast<int*>(
        lua_newuserdata(L, static_cast<std::size_t>(std::max(entries, 1ll)) * sizeof(int)));
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, 1))
    {
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TNUMBER)
        {
            const lua_Number key = lua_tonumber(L, -1);
            if (key >= low && key <= high && key == std::floor(key))
                keys[count++] = static_cast<int>(key);
        }
        steps.Take();
    }
    return count;
}

// What the library's loop leaves, from the keys that are there: each key of
// the span moves by one and a key that none moves onto is cleared, the far
// end first, so that every value is read before it is overwritten.
void MoveEachKey(lua_State* L, long long first, long long last, int by, long long entries,
                 Steps& steps)
{
    const int count =
        CollectKeys(L, std::min(first, first + by), std::max(last, last + by), entries, steps);
    int* const keys = static_cast<int*>(lua_touserdata(L, -1));
    std::sort(keys, keys + count,
              [&](int a, int b)
              {
                  steps.Take();
                  return by > 0 ? a > b : a < b;
              });
    for (int i = 0; i < count; ++i)
    {
        const int key = keys[i];
        if (key >= first && key <= last)
        {
            lua_rawgeti(L, 1, key);
            lua_rawseti(L, 1, key + by);
        }
        if (i + 1 == count || keys[i + 1] != static_cast<long long>(key) - by)
        {
            lua_pushnil(L);
            lua_rawseti(L, 1, key);
        }
        steps.Take();
    }
    lua_pop(L, 1);
}

// Moves t[first..last] of the table at stack index 1 by one index up or
// down, as the library's loop does; the index left behind keeps its value
// or loses it. The stack stays as it was.
void Shift(lua_State* L, long long first, long long last, int by)
{
    const long long span = last - first + 1;
    if (span <= 0)
        return;
    Steps steps(L);
    // Counted no further than half the span: never longer than the loop.
    const long long entries = span <= SmallSpan ? span : CountEntries(L, (span + 1) / 2, steps);
    if (entries * 2 >= span)
        MoveEachIndex(L, first, last, by, steps);
    else
        MoveEachKey(L, first, last, by, entries, steps);
}

int Insert(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    int end = static_cast<int>(lua_objlen(L, 1)) + 1; // the first empty index
    int position = end;
    switch (lua_gettop(L))
    {
    case 2:
        break;
    case 3:
        position = luaL_checkint(L, 2);
        end = std::max(end, position);
        Shift(L, position, static_cast<long long>(end) - 1, 1);
        break;
    default:
        return luaL_error(L, "wrong number of arguments to 'insert'");
    }
    lua_rawseti(L, 1, position);
    return 0;
}

int Remove(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const int end = static_cast<int>(lua_objlen(L, 1));
    const int position = luaL_optint(L, 2, end);
    if (position < 1 || position > end)
        return 0;
    lua_rawgeti(L, 1, position);
    Shift(L, static_cast<long long>(position) + 1, end, -1);
    lua_pushnil(L);
    lua_rawseti(L, 1, end);
    return 1;
}

} // namespace

void LuaOpenTableShift(lua_State* L)
{
    LuaReplaceFunction(L, LUA_TABLIBNAME, "insert", Insert);
    LuaReplaceFunction(L, LUA_TABLIBNAME, "remove", Remove);
}

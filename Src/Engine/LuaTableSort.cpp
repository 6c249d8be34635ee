#include "Engine/LuaTableSort.h"

#include "Engine/LuaLimits.h"
#include "Engine/LuaNative.h"

namespace
{

// Comparisons between two questions to the limits: some microseconds.
const int CheckInterval = 4096;

// Sorts the table at stack index 1 with the comparison at index 2, or "<"
// when that is nil.
class Sorter
{
public:
    explicit Sorter(lua_State* L) : L(L) {}

    void Sort(int low, int high);

private:
    bool Less(int a, int b);
    // Swaps the elements at i < j when the second comes before the first;
    // true when it did.
    bool Order(int i, int j)
    {
        lua_rawgeti(L, 1, i);
        lua_rawgeti(L, 1, j);
        const bool swap = Less(-1, -2);
        if (swap)
            Set2(i, j);
        else
            lua_pop(L, 2);
        return swap;
    }
    // Stores the two values on top of the stack at i and then j.
    void Set2(int i, int j)
    {
        lua_rawseti(L, 1, i);
        lua_rawseti(L, 1, j);
    }
    void Fail() { luaL_error(L, "invalid order function for sorting"); }

    lua_State* const L;
    int comparisons = 0;
};

// Whether the value at stack index a comes before the one at b (negative
// indices, taken before anything is pushed).
bool Sorter::Less(int a, int b)
{
    if (++comparisons == CheckInterval)
    {
        comparisons = 0;
        LuaLimits::CheckPoint(L);
    }
    if (lua_isnil(L, 2))
        return lua_lessthan(L, a, b);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, a - 1);
    lua_pushvalue(L, b - 2);
    lua_call(L, 2, 1);
    const bool less = lua_toboolean(L, -1);
    lua_pop(L, 1);
    return less;
}

void Sorter::Sort(int low, int high)
{
    // The larger part loops, the smaller one recurses: the depth stays
    // within the logarithm of the size.
    while (low < high)
    {
        // The first, middle and last in order.
        Order(low, high);
        if (high - low == 1)
            return;
        int i = (low + high) / 2;
        if (!Order(low, i))
            Order(i, high);
        if (high - low == 2)
            return;
        // The pivot, the middle, goes next to last.
        lua_rawgeti(L, 1, i);
        lua_pushvalue(L, -1);
        lua_rawgeti(L, 1, high - 1);
        Set2(i, high - 1);
        i = low;
        int j = high - 1;
        for (;;)
        {
            while (lua_rawgeti(L, 1, ++i), Less(-1, -2))
            {
                if (i > high)
                    Fail();
                lua_pop(L, 1);
            }
            while (lua_rawgeti(L, 1, --j), Less(-3, -1))
            {
                if (j < low)
                    Fail();
                lua_pop(L, 1);
            }
            if (j < i)
            {
                lua_pop(L, 3);
                break;
            }
            Set2(i, j);
        }
        lua_rawgeti(L, 1, high - 1);
        lua_rawgeti(L, 1, i);
        Set2(high - 1, i);
        if (i - low < high - i)
        {
            Sort(low, i - 1);
            low = i + 1;
        }
        else
        {
            Sort(i + 1, high);
            high = i - 1;
        }
    }
}

int Sort(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const int size = static_cast<int>(lua_objlen(L, 1));
    luaL_checkstack(L, 40, "");
    if (!lua_isnoneornil(L, 2))
        luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    Sorter(L).Sort(1, size);
    return 0;
}

} // namespace

void LuaOpenTableSort(lua_State* L)
{
    LuaReplaceFunction(L, LUA_TABLIBNAME, "sort", Sort);
}

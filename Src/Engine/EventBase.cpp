/*
 * Sets the Lua globals that a handler script reads for an event: arg1 holds the event's name, and
 * arg2 a table of its fields.
 */
#include "Engine/EventBase.h"

#include "Engine/LuaState.h"

namespace Event
{

void EventBase::SetLuaArgs(LuaState& lua) const
{
    lua.Protect(
        [&](lua_State* L)
        {
            lua_pushlstring(L, name.data(), name.size());
            lua_setglobal(L, "arg1");
            lua_newtable(L);
            PushFields(lua);
            lua_setglobal(L, "arg2");
        });
}

} // namespace Event

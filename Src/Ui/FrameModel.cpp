#include "Ui/FrameModel.h"

#include "Engine/LuaState.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace Ui
{

FrameModel::FrameModel(const std::string& name, LuaState* lua) : name(name), lua(lua)
{
    lua->Protect(
        [this](lua_State* L)
        {
            lua_newtable(L);
            table = luaL_ref(L, LUA_REGISTRYINDEX);
            PushTable();
            lua_setglobal(L, this->name.c_str());
        });
}

// The globals table and the frame's own may have metatables of a script: a
// failure there is reported, and the frame goes all the same.
FrameModel::~FrameModel()
{
    const std::string failure = lua->TryProtect(
        [this](lua_State* L)
        {
            PushTable();
            lua_pushnil(L);
            lua_setfield(L, -2, "__this");
            lua_getglobal(L, name.c_str());
            const bool ownsName = lua_rawequal(L, -1, -2);
            lua_pop(L, 2);
            if (ownsName)
            {
                lua_newtable(L);
                lua_setglobal(L, name.c_str());
            }
        });
    if (!failure.empty())
        std::printf("Lua error while deleting the frame '%s': %s\n", name.c_str(), failure.c_str());
    luaL_unref(lua->GetState(), LUA_REGISTRYINDEX, table);
}

bool FrameModel::RunScript(const std::string& code)
{
    if (code.empty())
        return false;
    lua_State* const L = lua->GetState();
    const int height = lua_gettop(L);
    // The previous "self" stays at height + 1.
    lua->Protect(
        [this](lua_State* L)
        {
            lua_getglobal(L, "self");
            lua_getglobal(L, name.c_str());
            lua_setglobal(L, "self");
        },
        0, 1);
    int results = 0;
    try
    {
        results = lua->DoString(code, LUA_MULTRET);
    }
    catch (const std::exception&)
    {
        // Thrown outside every protected call: the message is off the stack.
        RestoreSelf(height + 1);
        lua_settop(L, height);
        throw;
    }
    catch (...)
    {
        // A Lua error of the script that runs this one: its message stays on
        // top for the protected call it unwinds to, which resets the stack.
        RestoreSelf(height + 1);
        throw;
    }
    const bool result = results == 0 || lua_tointeger(L, height + 2) != 0;
    RestoreSelf(height + 1);
    lua_settop(L, height);
    return result;
}

// Puts the previous "self", kept at the stack index, back; leaves the stack
// as it is. It runs while a failure is on its way: its own is dropped.
void FrameModel::RestoreSelf(int previous)
{
    lua_pushvalue(lua->GetState(), previous);
    lua->TryProtect([](lua_State* L) { lua_setglobal(L, "self"); }, 1);
}

std::string* FrameModel::FindScript(const std::string& scriptName)
{
    return const_cast<std::string*>(std::as_const(*this).FindScript(scriptName));
}

const std::string* FrameModel::FindScript(const std::string& scriptName) const
{
    if (scriptName == "OnLoad")
        return &onLoad;
    if (scriptName == "OnUpdate")
        return &onUpdate;
    if (scriptName == "OnHide")
        return &onHide;
    if (scriptName == "OnShow")
        return &onShow;
    return nullptr;
}

void FrameModel::AddMethods(std::initializer_list<luaL_Reg> methods)
{
    PushTable();
    for (const luaL_Reg& method : methods)
        lua->SetField(method.name, method.func);
    lua_pop(lua->GetState(), 1);
}

void FrameModel::PushTable() const
{
    lua_rawgeti(lua->GetState(), LUA_REGISTRYINDEX, table);
}

} // namespace Ui

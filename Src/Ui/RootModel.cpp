/*
 * The frame named UiRoot, sized to the screen; SetArg1 stores a number in the Lua global arg1
 * through the Lua bridge's protected call.
 */
#include "Ui/RootModel.h"

#include "Engine/LuaState.h"

namespace Ui
{

RootModel::RootModel(int screenWidth, int screenHeight, LuaState* lua) : FrameModel("UiRoot", lua)
{
    width = screenWidth;
    height = screenHeight;
}

void RootModel::SetArg1(float value)
{
    GetLua()->Protect(
        [value](lua_State* L)
        {
            lua_pushnumber(L, value);
            lua_setglobal(L, "arg1");
        });
}

} // namespace Ui

/*
 * Runs a frame's key scripts. Each SDL key press or release reaches OnKey, which stores the key's
 * symbol in the Lua global arg1 and then runs the OnKeyPress or OnKeyRelease hook of the handler
 * ShownHandler returns.
 */
#include "Ui/KeyboardInputHandler.h"

#include "Engine/LuaState.h"
#include "Ui/FrameController.h"
#include "Ui/FrameModel.h"

namespace Ui
{

KeyboardInputHandler::KeyboardInputHandler(FrameController* frame)
    : ScriptedHandler(frame, HandlerType::Keyboard, {"OnKeyPress", "OnKeyRelease"})
{
    Listen(SDL_KEYDOWN, OnKey);
    Listen(SDL_KEYUP, OnKey);
}

bool KeyboardInputHandler::OnKey(const SDL_Event& event, Object* data)
{
    const KeyboardInputHandler* const handler = ShownHandler<KeyboardInputHandler>(data);
    // With no handler from ShownHandler, the event runs no hook and arg1 is left as it was.
    if (!handler)
        return false;
    handler->GetFrame().GetFrameModel().GetLua()->Protect(
        [&event](lua_State* L)
        {
            // arg1 is set before the hook runs, so the script reads this event's key.
            lua_pushinteger(L, event.key.keysym.sym);
            lua_setglobal(L, "arg1");
        });
    return handler->RunHook(event.type == SDL_KEYDOWN ? OnKeyPress : OnKeyRelease);
}

} // namespace Ui

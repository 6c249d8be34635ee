/*
 * Builds and runs the engine's Lua states. The constructor ties a new state's allocator and hooks
 * to a LuaLimits, opens the standard libraries, replaces parts of them with limited versions and
 * binds the engine's globals. Every script and native work runs through CallWithHandler, which
 * puts DescribeError beneath the function as message handler and holds a LuaLimits::Call while
 * lua_pcall runs. A failure leaves its message on the stack for the caller to pop, or goes to
 * Fail, which raises a Lua error inside a protected call and throws Error outside one.
 */
#include "Engine/LuaState.h"

#include "Engine/DataFile.h"
#include "Engine/Error.h"
#include "Engine/LuaCollectGarbage.h"
#include "Engine/LuaLimits.h"
#include "Engine/LuaMathRandom.h"
#include "Engine/LuaPatterns.h"
#include "Engine/LuaProtectedCalls.h"
#include "Engine/LuaStringRep.h"
#include "Engine/LuaTableShift.h"
#include "Engine/LuaTableSort.h"
#include "Engine/LuaTextLoader.h"
#include "Engine/LuaUnpack.h"
#include "Engine/ScopedArray.h"

#include <cstring>
#include <new>

namespace
{

// The base library's "newproxy" without what it gives beyond a bare
// userdata: a metatable, whose "__gc" Lua runs with every hook off, so that
// neither the time of a call nor a quit request could end it.
int NewProxy(lua_State* L)
{
    // Only a false or absent argument passes, so no proxy with a metatable can be asked for.
    luaL_argcheck(L, !lua_toboolean(L, 1), 1, "proxies with a metatable are not available");
    lua_newuserdata(L, 0);
    return 1;
}

// The message handler of the system's protected calls: an error object that
// is no string becomes its description. Its "__tostring" runs protected, as
// it is script code too; the stop of the call while it runs is the message.
int DescribeError(lua_State* L)
{
    // A string or number comes back as it stands, with no place put in front.
    if (lua_isstring(L, 1))
        return 1;
    // The place is pushed first so that lua_concat(L, 2) later puts it before the description.
    const std::string place = LuaPlace(L);
    lua_pushlstring(L, place.data(), place.size());
    if (luaL_getmetafield(L, 1, "__tostring"))
    {
        lua_pushvalue(L, 1);
        // No handler is given (0), so an error of "__tostring" itself is not described again.
        const int status = lua_pcall(L, 1, 1, 0);
        if (status == 0 && lua_type(L, -1) == LUA_TSTRING)
        {
            lua_concat(L, 2);
            return 1;
        }
        // When the limits stopped the call, the stop's message on top is returned as the whole
        // message, so the stop is not lost.
        if (status != 0 && LuaLimits::Of(L).Stopped())
            return 1;
        // Drops the non-string result or the error, leaving the place on top for the fallback
        // text.
        lua_pop(L, 1);
    }
    const std::string text = LuaErrorText(L, 1);
    lua_pushlstring(L, text.data(), text.size());
    lua_concat(L, 2);
    return 1;
}

// Calls the function below the arguments in protected mode, under the
// state's limits and with the message handler.
int CallWithHandler(lua_State* L, int args, int results)
{
    // The handler goes where the function was. With 5 values and 2 arguments, the function is at
    // 3, the handler is put at 3 and the function moves to 4; the results later take the
    // function's place above the handler, which is then removed.
    const int function = lua_gettop(L) - args;
    lua_pushcfunction(L, DescribeError);
    lua_insert(L, function);
    int status = 0;
    {
        // The braces end the Call before the handler is removed from the stack.
        const LuaLimits::Call call(L, args);
        status = LuaLimits::NameStop(L, lua_pcall(L, args, results, function));
    }
    lua_remove(L, function);
    return status;
}

} // namespace

std::string LuaErrorText(lua_State* L, int index)
{
    std::size_t length = 0;
    if (const char* const text = lua_tolstring(L, index, &length))
        return std::string(text, length);
    return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

int LuaCallProtected(lua_State* L, lua_CFunction function, void* data, int args, int results)
{
    // The stack becomes function, data, arguments: with args 2, each insert at -3 lands below the
    // two arguments, so the data counts as one more argument.
    lua_pushcfunction(L, function);
    lua_insert(L, -1 - args);
    lua_pushlightuserdata(L, data);
    lua_insert(L, -1 - args);
    return CallWithHandler(L, args + 1, results);
}

void LuaCheckArgs(lua_State* L, int n)
{
    // Argument 1 is the bound table, so n = 2 needs at least 3 values on the stack.
    if (lua_gettop(L) - 1 < n)
        LuaError(L, "Too few arguments, " + std::to_string(n) + " required");
}

Object* LuaGetThis(lua_State* L, int index)
{
    if (!lua_istable(L, index))
        return nullptr;
    // A negative index is made absolute before the key is pushed; with 4 values, -1 becomes 4.
    const int table = index < 0 ? lua_gettop(L) + 1 + index : index;
    lua_pushliteral(L, "__this");
    // Raw access: no "__index" metamethod runs.
    lua_rawget(L, table);
    Object* const object =
        lua_islightuserdata(L, -1) ? static_cast<Object*>(lua_touserdata(L, -1)) : nullptr;
    lua_pop(L, 1);
    return object;
}

bool LuaToText(lua_State* L, int index, std::string& text)
{
    std::size_t length = 0;
    // lua_tolstring turns a number on the stack into its string in place.
    const char* const chars = lua_tolstring(L, index, &length);
    if (!chars)
        return false;
    text.assign(chars, length);
    return true;
}

std::string LuaCheckText(lua_State* L, int index)
{
    std::string text;
    if (!LuaToText(L, index, text))
        LuaError(L, "Argument " + std::to_string(index - 1) + " must be a string");
    return text;
}

int LuaGetGlobal(lua_State* L)
{
    const int last = lua_gettop(L);
    std::string name;
    // The last argument is read, so both a plain call and one with the bound table first find the
    // name.
    if (last == 0 || !LuaToText(L, last, name))
        lua_pushnil(L);
    else
        lua_getfield(L, LUA_GLOBALSINDEX, name.c_str());
    return 1;
}

// limits is declared before state, so it exists when lua_newstate hands it to the allocator and is
// destroyed only after the destructor closes the state.
LuaState::LuaState(std::size_t memoryBytes, std::chrono::milliseconds callTime)
    : limits(std::make_unique<LuaLimits>(memoryBytes, callTime)),
      state(lua_newstate(LuaLimits::Allocate, limits.get())), borrowed(false)
{
    if (!state)
        throw std::bad_alloc();
    // An error outside every protected call reaches Panic, which throws Error.
    lua_atpanic(state, Panic);
    limits->Watch(state);
    limits->LetThrough(DescribeError);
    // A throwing constructor runs no destructor, so the state is closed here before the exception
    // goes on.
    try
    {
        OpenLibraries();
    }
    catch (...)
    {
        lua_close(state);
        throw;
    }
}

LuaState::LuaState(lua_State* borrowedState) : state(borrowedState), borrowed(true) {}

LuaState::~LuaState()
{
    if (!borrowed)
        lua_close(state);
}

void LuaState::OpenLibraries()
{
    // Each opener is called through Lua with its name as argument; a failure there reaches Panic.
    const luaL_Reg libraries[] = {{"", luaopen_base},
                                  {LUA_STRLIBNAME, luaopen_string},
                                  {LUA_TABLIBNAME, luaopen_table},
                                  {LUA_MATHLIBNAME, luaopen_math}};
    for (const luaL_Reg& library : libraries)
    {
        lua_pushcfunction(state, library.func);
        lua_pushstring(state, library.name);
        lua_call(state, 1, 0);
    }
    // Drops the library tables the openers left.
    lua_settop(state, 0);
    // The replacements come after the libraries whose functions they overwrite.
    LuaOpenTextLoaders(state);
    LuaOpenPatterns(state);
    LuaOpenStringRep(state);
    LuaOpenTableSort(state);
    LuaOpenTableShift(state);
    LuaOpenUnpack(state);
    LuaOpenMathRandom(state);
    LuaOpenCollectGarbage(state);
    LuaOpenProtectedCalls(state);
    Register("newproxy", NewProxy);
    Register("GetGlobal", LuaGetGlobal);
    Register("GetFrame", LuaGetGlobal);
}

void LuaState::RunFile(const std::string& file)
{
    std::size_t size = 0;
    // ScopedArray frees the file's buffer on every way out, Panic's throw included.
    const ScopedArray<char> buffer(ReadFile(file, &size));
    int status = LuaLoadText(state, buffer.Get(), size, file.c_str());
    if (status == 0)
        status = ProtectedCall(0, 0);
    if (status != 0)
        Panic(state);
}

int LuaState::DoString(const char* text, int results)
{
    // The height lets the return count the values the chunk left.
    const int height = lua_gettop(state);
    if (RunString(text, results) != 0)
        FailString();
    return lua_gettop(state) - height;
}

int LuaState::DoString(const std::string& text, int results)
{
    return DoString(text.c_str(), results);
}

bool LuaState::TryDoString(const char* text)
{
    if (RunString(text, 0) == 0)
        return true;
    // Drops the failure's message that RunString left on top.
    lua_pop(state, 1);
    return false;
}

void LuaState::SetThis(Object* object)
{
    lua_pushlightuserdata(state, object);
    lua_setfield(state, -2, "__this");
}

void LuaState::SetField(const char* name, const std::string& value)
{
    lua_pushlstring(state, value.data(), value.size());
    lua_setfield(state, -2, name);
}

void LuaState::SetField(const char* name, const char* value)
{
    lua_pushstring(state, value);
    lua_setfield(state, -2, name);
}

void LuaState::SetField(const char* name, bool value)
{
    lua_pushboolean(state, value);
    lua_setfield(state, -2, name);
}

void LuaState::SetField(const char* name, int value)
{
    lua_pushinteger(state, value);
    lua_setfield(state, -2, name);
}

void LuaState::SetField(const char* name, lua_CFunction function)
{
    LuaPushFunction(state, function);
    lua_setfield(state, -2, name);
}

void LuaState::Register(const char* name, lua_CFunction function)
{
    LuaPushFunction(state, function);
    lua_setfield(state, LUA_GLOBALSINDEX, name);
}

int LuaState::Panic(lua_State* L)
{
    // The message is popped before the throw, so the stack no longer holds it.
    const std::string message = LuaErrorText(L, -1);
    lua_pop(L, 1);
    throw ::Error("Lua error: ", message);
}

std::string LuaState::PopMessage()
{
    const std::string message = LuaErrorText(state, -1);
    lua_pop(state, 1);
    return message;
}

void LuaState::Fail(const std::string& message)
{
    // Inside a protected call the Lua error fails the calling script; outside, it becomes a thrown
    // Error.
    if (LuaLimits::Of(state).InCall())
        LuaError(state, message);
    throw ::Error("Lua error: ", message);
}

int LuaState::ProtectedCall(int args, int results)
{
    return CallWithHandler(state, args, results);
}

int LuaState::RunString(const char* text, int results)
{
    // The text serves as its own chunk name in Lua's messages.
    const int status = LuaLoadText(state, text, std::strlen(text), text);
    return status == 0 ? ProtectedCall(0, results) : status;
}

void LuaState::FailString()
{
    Fail("luaL_dostring error: 1: " + PopMessage());
}

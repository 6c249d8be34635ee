#pragma once

#include "Engine/LuaLimits.h"
#include "Engine/LuaNative.h"
#include "Engine/Object.h"

#include <chrono>
#include <cstddef>
#include <lua.hpp>
#include <memory>
#include <string>
#include <type_traits>

// Raises "Too few arguments, %d required" when fewer than n arguments follow
// the bound table (argument 1).
void LuaCheckArgs(lua_State* L, int n);

// The object bound as "__this" to the table at the stack index (argument 1
// unless told otherwise); null when that is not a table or its "__this"
// holds no light userdata.
Object* LuaGetThis(lua_State* L, int index = 1);

// Lua's own rule for text: a string, or a number taken as its text. False,
// with the text untouched, for any other value.
bool LuaToText(lua_State* L, int index, std::string& text);

// The text of the argument at the stack index by that rule; any other value
// raises "Argument %d must be a string", counted after the bound table.
std::string LuaCheckText(lua_State* L, int index);

// The globals "GetGlobal" and "GetFrame": the value of the global named by the
// text of the last argument, nil when there is no argument or it has no text.
int LuaGetGlobal(lua_State* L);

// The text of the error object at the stack index, as Lua's own interpreter
// reports it: a string (or number) as it stands, anything else as "(error
// object is a <type> value)". No metamethod runs.
std::string LuaErrorText(lua_State* L, int index);

// Runs the native function in protected mode within the state's limits, as
// a script runs: the script code it may reach (a metamethod of the globals
// table, or of a table that a script gave a metatable) is timed and stopped
// like a script, and its error is caught. The function gets the light
// userdata as its first argument and the `args` values on top of the stack
// after it, and the values it returns are left on the stack in their place,
// adjusted to `results`. Returns 0, or Lua's status with the message
// on top of the stack instead (an error object that is no string described
// by its "__tostring" when that gives a string, else by LuaErrorText, with
// the place of the script that raised it in front).
int LuaCallProtected(lua_State* L, lua_CFunction function, void* data, int args = 0,
                     int results = 0);

// A Lua state with the base, string, table and math libraries, or a borrowing
// wrapper around the state a native function was called with. Its scripts
// run within its LuaLimits and are loaded from source text only.
//
// Scripts run in protected mode. A failure outside every protected call throws
// Error "Lua error: " + Lua's message; a script string that fails inside one
// (run by a native function called from Lua) raises a Lua error instead, which
// fails the calling script. The depth of protected calls lives in the state's
// LuaLimits, so every wrapper around it agrees on it.
class LuaState : public Object
{
public:
    explicit LuaState(std::size_t memoryBytes = LuaLimits::DefaultMemoryBytes,
                      std::chrono::milliseconds callTime = LuaLimits::DefaultCallTime);
    explicit LuaState(lua_State* borrowedState);
    ~LuaState() override;
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    lua_State* GetState() const { return state; }

    // Runs a script file read through the data files; Lua's messages cite the
    // name as given. Throws Error.
    void RunFile(const std::string& file);

    // Runs a text as a chunk. It leaves `results` values on the stack (all of
    // them for LUA_MULTRET) and returns how many; with the default, the stack
    // stays as it was. A failure is reported as "luaL_dostring error: 1: "
    // followed by Lua's message.
    int DoString(const char* text, int results = 0);
    int DoString(const std::string& text, int results = 0);

    // Runs a text as a chunk in protected mode and drops its results; a failure
    // is dropped too and gives false.
    bool TryDoString(const char* text);

    // Sets "__this" of the table on top of the stack to the object.
    void SetThis(Object* object);

    // The object bound to argument 1 as a T; raises "Invalid Lua object!" when
    // there is none or it is not a T.
    template <class T>
    static T* GetThis(lua_State* L);

    void CheckArgs(int n) { LuaCheckArgs(state, n); }
    [[noreturn]] void Error(const std::string& message) { LuaError(state, message); }

    // Each stores a value under the name in the table on top of the stack,
    // which stays there. A function is bound through LuaPushFunction.
    void SetField(const char* name, const std::string& value);
    void SetField(const char* name, const char* value);
    void SetField(const char* name, bool value);
    void SetField(const char* name, int value);
    void SetField(const char* name, lua_CFunction function);

    // Binds a native function (through LuaPushFunction) as a global.
    void Register(const char* name, lua_CFunction function);

    // Runs the work, a callable taking the lua_State, through
    // LuaCallProtected: it finds the `args` values on top of the stack at
    // 1 to args, and pushes the values it returns, `results` of which take
    // their place. A failure throws Error "Lua error: " + the message outside
    // every protected call, and raises it as a Lua error inside one.
    template <class Work>
    void Protect(Work&& work, int args = 0, int results = 0);

    // The same, but a failure is dropped and its message returned; "" when
    // the work ran.
    template <class Work>
    std::string TryProtect(Work&& work, int args = 0, int results = 0);

    // Pops the message on top of the stack and throws Error "Lua error: " + it.
    static int Panic(lua_State* L);

private:
    template <class Work>
    static int RunWork(lua_State* L);
    template <class Work>
    int CallWork(Work& work, int args, int results);
    std::string PopMessage();
    [[noreturn]] void Fail(const std::string& message);

    void OpenLibraries();
    int ProtectedCall(int args, int results);
    int RunString(const char* text, int results);
    [[noreturn]] void FailString();

    // Null for a borrowing wrapper; it outlives the state it bounds.
    const std::unique_ptr<LuaLimits> limits;
    lua_State* state;
    bool borrowed;
};

template <class T>
T* LuaState::GetThis(lua_State* L)
{
    T* object = dynamic_cast<T*>(LuaGetThis(L));
    if (!object)
        LuaError(L, "Invalid Lua object!");
    return object;
}

template <class Work>
int LuaState::RunWork(lua_State* L)
{
    Work& work = *static_cast<Work*>(lua_touserdata(L, 1));
    lua_remove(L, 1);
    work(L);
    return lua_gettop(L);
}

template <class Work>
int LuaState::CallWork(Work& work, int args, int results)
{
    using Plain = std::remove_reference_t<Work>;
    return LuaCallProtected(state, RunWork<Plain>, &work, args, results);
}

template <class Work>
void LuaState::Protect(Work&& work, int args, int results)
{
    if (CallWork(work, args, results) != 0)
        Fail(PopMessage());
}

template <class Work>
std::string LuaState::TryProtect(Work&& work, int args, int results)
{
    return CallWork(work, args, results) == 0 ? std::string() : PopMessage();
}

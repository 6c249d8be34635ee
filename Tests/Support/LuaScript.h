#pragma once

#include "Support/ForkedCalls.h"

#include <chrono>
#include <lua.hpp>
#include <string>
#include <vector>

class LuaState;

// The time of a call in the states of the tests whose subject is not that
// time: their longest calls take seconds built with a sanitizer, which no
// busy machine stretches to minutes, and a call that never ends is still
// stopped within ctest's timeout.
constexpr std::chrono::minutes UnhurriedCallTime(2);

// The value of a Lua expression, converted by tostring; the stack stays as it was.
std::string LuaEval(LuaState& lua, const std::string& expression);

// The message of the Error that running the text throws, or "no error".
std::string LuaFailure(LuaState& lua, const std::string& text);

bool EndsWith(const std::string& text, const std::string& end);

// Expects each expression to show (LuaShow) the same in a state of the game,
// with UnhurriedCallTime, as in one of Lua's own libraries (LuaLibraryState),
// the helpers run in both first.
void ExpectLibraryResults(const std::vector<std::string>& expressions,
                          const std::string& helpers = "");

// Helpers for expressions that change a table: contents(t, ...) gives the
// keys and values of the table as text, in the order of the keys, and then
// the values that follow the table; inserted(t, ...) and removed(t, ...)
// call table.insert and table.remove on the table with the values and give
// its contents and their results.
extern const char* const LuaTableHelpers;

// Where LuaShowInChildren shows the expressions.
enum class LuaStateKind
{
    Game,   // a LuaState with UnhurriedCallTime
    Library // a LuaLibraryState
};

// How each expression shows (LuaShow) in a state of the kind, each run in
// child processes (RunForked), the helpers run in each state first. A call
// of the library may take the processor time given before it is taken to
// run for ever (its calls that end take milliseconds at most, those that do
// not take minutes); a call of the game the game's time of a call and a
// second, of processor time, which a busy machine does not stretch, and one
// that the game stopped shows as "exception: " and the message.
std::vector<ForkedOutcome>
LuaShowInChildren(LuaStateKind kind, const std::vector<std::string>& expressions,
                  const std::string& helpers = "",
                  std::chrono::milliseconds libraryLimit = std::chrono::milliseconds(250));

// An expression for ExpectLibraryResultsInChildren, and what it shows in a
// state of the game where the library's call crashes or runs for ever.
struct LuaLibraryCase
{
    std::string expression;
    std::string endingWhereTheLibraryFails; // empty: the library's call ends
};

// Expects each expression to show the same in a state of the game as in one
// of Lua's own libraries where the library's call ends, and where it does
// not, what the game's shows to end as the case says; both in child
// processes (LuaShowInChildren).
void ExpectLibraryResultsInChildren(const std::vector<LuaLibraryCase>& cases,
                                    const std::string& helpers = "");

// Run(text): a native function that runs its argument as a chunk through a
// borrowed wrapper.
int LuaRun(lua_State* L);

// The bytes of the Lua function expression, compiled as string.dump writes it.
std::string PrecompiledChunk(const std::string& function);

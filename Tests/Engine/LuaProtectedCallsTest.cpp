/*
 * Checks that pcall, xpcall and coroutine.resume, as the game provides them, return what the
 * library's return for the same calls. The cases are results passed through, error values of
 * several types, missing or bad functions and handlers, and errors raised inside handlers. They
 * end with resumes of a finished coroutine and of coroutines that are already running.
 */
#include "Engine/LuaProtectedCalls.h"

#include "Engine/LuaState.h"
#include "Support/LuaScript.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// Short of a stop, the protected calls give what the library's give.
TEST(LuaProtectedCallsTest, ResultsAndMessagesAreTheLibrarys)
{
    // Each string is one expression run in both states; the xpcall inside xpcall counts the values
    // that a handler returning two leaves behind.
    ExpectLibraryResults({
        "pcall(function(...) return ... end, 1, nil, 'three')",
        "pcall(error, 'message')",
        "pcall(error, 42)",
        "pcall(error)",
        "pcall(7)",
        "pcall()",
        "pcall(pcall, error, 'inner')",
        "select('#', pcall(function() end))",
        "xpcall(function() return 1, 2 end, error)",
        "xpcall(error, function(m) return 'handled: ' .. tostring(m) end)",
        "xpcall(function() error('deep', 2) end, function(m) return m end)",
        "xpcall(error, function(m) error('again') end)",
        "xpcall(error, 7)",
        "xpcall(error, setmetatable({}, {__call = function() return 'called' end}))",
        "xpcall(error)",
        "xpcall(function() return select('#', xpcall(error, function() return 1, 2 end)) end, "
        "error)",
        "coroutine.resume(coroutine.create(function(a, b) return a * b end), 6, 7)",
        "coroutine.resume(coroutine.create(function(a) return coroutine.yield(a + 1) end), 1)",
        "coroutine.resume(coroutine.create(error), 'failed')",
        "coroutine.resume(coroutine.create(error), 42)",
        "coroutine.resume(coroutine.create(function() end), 1)",
        "coroutine.resume(nil)",
        "coroutine.resume()",
        "(function() local c = coroutine.create(function() end) coroutine.resume(c) return "
        "coroutine.resume(c) end)()",
        "(function() local c c = coroutine.create(function() return coroutine.resume(c) end) "
        "return coroutine.resume(c) end)()",
        "coroutine.wrap(function() return pcall(coroutine.yield, 5) end)()",
        "(function() local c c = coroutine.create(function() return coroutine.resume("
        "coroutine.running()) end) return coroutine.resume(c) end)()",
        "(function() local outer = coroutine.running() return coroutine.resume("
        "coroutine.create(function() return coroutine.resume(outer) end)) end)()",
    });
}

} // namespace

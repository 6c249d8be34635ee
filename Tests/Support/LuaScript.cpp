/*
 * Helpers that run Lua text in the game's LuaState and in a plain library state, and compare what
 * each shows. ExpectLibraryResults runs both states in this process. LuaShowInChildren and
 * ExpectLibraryResultsInChildren run each expression in forked children through RunForked, and
 * ChildShow makes the state in each child before any expression is shown. The helpers text runs in
 * every state first, so both sides see the same functions, such as those of LuaTableHelpers.
 */
#include "Support/LuaScript.h"

#include "Engine/Error.h"
#include "Engine/LuaState.h"
#include "Support/LuaShow.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

// Sorting the keys makes the text the same whatever order pairs visits them in. The values after
// the table are passed through, so the results of table.insert or table.remove follow the
// contents.
const char* const LuaTableHelpers = R"(
    function contents(t, ...)
        local keys = {}
        for key in pairs(t) do keys[#keys + 1] = key end
        table.sort(keys)
        local shown = {}
        for i, key in ipairs(keys) do shown[i] = tostring(key) .. '=' .. tostring(t[key]) end
        return table.concat(shown, ' '), ...
    end
    function inserted(t, ...) return contents(t, table.insert(t, ...)) end
    function removed(t, ...) return contents(t, table.remove(t, ...)) end
)";

std::string LuaEval(LuaState& lua, const std::string& expression)
{
    // Wrapping the expression in tostring makes its one result a string, so lua_tostring gives
    // text. Popping it leaves the stack as it was.
    lua.DoString("return tostring(" + expression + ")", 1);
    const std::string value = lua_tostring(lua.GetState(), -1);
    lua_pop(lua.GetState(), 1);
    return value;
}

std::string LuaFailure(LuaState& lua, const std::string& text)
{
    try
    {
        // Only Error is caught; any other exception goes on to the caller.
        lua.DoString(text);
    }
    catch (const Error& e)
    {
        return e.what();
    }
    return "no error";
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size check keeps the subtraction from wrapping; an empty end always matches.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int LuaRun(lua_State* L)
{
    // The chunk's text is the first argument, run through a wrapper around L itself, and the
    // function returns no results.
    LuaState(L).DoString(lua_tostring(L, 1));
    return 0;
}

std::string PrecompiledChunk(const std::string& function)
{
    LuaState lua;
    lua.DoString("return string.dump(" + function + ")", 1);
    std::size_t size = 0;
    // The length is taken because dumped bytecode holds zero bytes. The copy is made before lua
    // goes out of scope and its state is freed.
    const char* const bytes = lua_tolstring(lua.GetState(), -1, &size);
    return std::string(bytes, size);
}

void ExpectLibraryResults(const std::vector<std::string>& expressions, const std::string& helpers)
{
    LuaState ours{LuaLimits::DefaultMemoryBytes, UnhurriedCallTime};
    const LuaLibraryState library;
    ours.DoString(helpers);
    // ASSERT ends the test here if the helpers fail in the library state, since no comparison
    // after that would mean anything.
    ASSERT_EQ(0, luaL_dostring(library.state, helpers.c_str()));
    for (const std::string& expression : expressions)
    {
        EXPECT_EQ(LuaShow(library.state, expression), LuaShow(ours, expression)) << expression;
    }
}

namespace
{

// Shows expressions in a state of the kind, made with the helpers run in it
// when the child process starts.
class ChildShow
{
public:
    ChildShow(LuaStateKind kind, const std::string& helpers) : kind(kind), helpers(helpers) {}

    // Start must run before Show, which uses whichever of the two states Start made.
    void Start()
    {
        if (kind == LuaStateKind::Library)
        {
            library = std::make_unique<LuaLibraryState>();
            if (luaL_dostring(library->state, helpers.c_str()) != 0)
                throw std::runtime_error(lua_tostring(library->state, -1));
        }
        else
        {
            game = std::make_unique<LuaState>(LuaLimits::DefaultMemoryBytes, UnhurriedCallTime);
            game->DoString(helpers);
        }
        // The first error of a process is slow to unwind, as the unwinder
        // reads its tables then: not a call's time.
        Show("error()");
    }

    std::string Show(const std::string& expression)
    {
        return library ? LuaShow(library->state, expression) : LuaShow(*game, expression);
    }

private:
    const LuaStateKind kind;
    // Only a reference is held, so the helpers string must outlive this object, as the caller's
    // argument does within LuaShowInChildren.
    const std::string& helpers;
    std::unique_ptr<LuaLibraryState> library;
    std::unique_ptr<LuaState> game;
};

} // namespace

std::vector<ForkedOutcome> LuaShowInChildren(LuaStateKind kind,
                                             const std::vector<std::string>& expressions,
                                             const std::string& helpers,
                                             std::chrono::milliseconds libraryLimit)
{
    ChildShow show(kind, helpers);
    const ForkedWork work = {[&] { show.Start(); },
                             [&](std::size_t index) { return show.Show(expressions[index]); }};
    const bool library = kind == LuaStateKind::Library;
    // A sanitizer reports each crash of the library, which is expected.
    return RunForked(expressions.size(), work,
                     library ? libraryLimit : LuaLimits::DefaultCallTime + std::chrono::seconds(1),
                     library);
}

void ExpectLibraryResultsInChildren(const std::vector<LuaLibraryCase>& cases,
                                    const std::string& helpers)
{
    std::vector<std::string> expressions;
    for (const LuaLibraryCase& c : cases)
        expressions.push_back(c.expression);
    const std::vector<ForkedOutcome> library =
        LuaShowInChildren(LuaStateKind::Library, expressions, helpers);
    const std::vector<ForkedOutcome> ours =
        LuaShowInChildren(LuaStateKind::Game, expressions, helpers);
    // The game's call must return in every case. The library's call must return exactly when the
    // ending is empty, and then the two texts must be equal. Otherwise only the game's text is
    // checked, by its end: with an ending of "too long", the library's child must not return and
    // the game's text must end in "too long".
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].expression);
        const std::string& ending = cases[i].endingWhereTheLibraryFails;
        EXPECT_TRUE(ours[i].returned) << ours[i].text;
        EXPECT_EQ(ending.empty(), library[i].returned) << library[i].text;
        if (ending.empty())
            EXPECT_EQ(library[i].text, ours[i].text);
        else
            EXPECT_TRUE(EndsWith(ours[i].text, ending)) << ours[i].text;
    }
}

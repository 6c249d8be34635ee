/*
 * Tests the wrapper of a Lua state: which globals it opens, and how failures of strings, files and
 * native functions turn into Error with Lua's message. It also checks how a method bound to a
 * table finds its object through the table's __this field, and that calls leave the stack as they
 * found it. A fixture registers three native functions and binds Counter and Stranger to the same
 * native Add, which must accept Counter's object and refuse Stranger's.
 */
#include "Engine/LuaState.h"

#include "Engine/Error.h"
#include "Engine/LuaDebug.h"
#include "Support/Capture.h"
#include "Support/LuaScript.h"
#include "Support/TempDirectory.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace
{

// The object behind the Counter table; each accepted Add adds to total.
struct Counter : Object
{
    int total = 0;
};

// An Object of another type, bound with the same Add, so that Add has a wrong object to refuse.
struct Stranger : Object
{
};

// Counter:Add(n)
int LuaAdd(lua_State* L)
{
    // One argument after self: Counter:Add() and Counter.Add(5) each pass a single value and fail
    // here with "Too few arguments, 1 required", before any object is looked at.
    LuaCheckArgs(L, 1);
    // GetThis fails with "Invalid Lua object!" when self has no Counter under __this, as the
    // Stranger, missing, proxy and string cases show; an amount that is no number reads as 0.
    LuaState::GetThis<Counter>(L)->total += static_cast<int>(lua_tointeger(L, 2));
    return 0;
}

// Raise(message): raises the message through LuaError.
int LuaRaise(lua_State* L)
{
    // The message is used as it stands, not as a format: '100% %d %s' comes back unchanged.
    LuaError(L, lua_tostring(L, 1));
}

// Throw(message): throws it as Error.
int LuaThrow(lua_State* L)
{
    // The exception reaches the script as an ordinary Lua error, which pcall catches and which
    // otherwise fails the whole script.
    throw Error("native: ", lua_tostring(L, 1));
}

class LuaStateTest : public ::testing::Test
{
protected:
    // Each test gets a new state with these globals; the binds leave nothing on the stack, which
    // several tests check.
    LuaStateTest()
    {
        lua.Register("Raise", LuaRaise);
        lua.Register("Throw", LuaThrow);
        lua.Register("Run", LuaRun);
        Bind("Counter", &counter);
        Bind("Stranger", &stranger);
    }

    void Bind(const char* name, Object* object)
    {
        // The table is pushed first so that SetThis and SetField store into it as the top of the
        // stack; lua_setglobal then pops it.
        lua_newtable(L);
        lua.SetThis(object);
        lua.SetField("Add", LuaAdd);
        lua_setglobal(L, name);
    }

    std::string Eval(const std::string& expression) { return LuaEval(lua, expression); }
    std::string Failure(const std::string& text) { return LuaFailure(lua, text); }

    LuaState lua;
    // Declared after lua, so it is set from the state already built; moving it above lua would
    // read an unconstructed member.
    lua_State* const L = lua.GetState();
    Counter counter;
    Stranger stranger;
};

TEST_F(LuaStateTest, OpensOnlyTheSafeLibraries)
{
    struct Case
    {
        const char* global;
        const char* type;
    };
    // Present libraries are tables and the game's lookups functions; io, os, package, debug and
    // require must be absent.
    const Case cases[] = {
        {"coroutine", "table"},   {"string", "table"},   {"table", "table"},
        {"math", "table"},        {"print", "function"}, {"GetGlobal", "function"},
        {"GetFrame", "function"}, {"io", "nil"},         {"os", "nil"},
        {"package", "nil"},       {"debug", "nil"},      {"require", "nil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, Eval(std::string("type(") + c.global + ")")) << c.global;
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(LuaStateTest, AFailingStringThrowsLuaErrorWithLuasMessage)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // Each message starts "Lua error: luaL_dostring error: 1: ", then the chunk name, which for a
    // text of several lines shows its first line with "...".
    const Case cases[] = {
        {"x = = 1", "Lua error: luaL_dostring error: 1: [string \"x = = 1\"]:1: unexpected symbol"},
        {"error('boom')", "Lua error: luaL_dostring error: 1: [string \"error('boom')\"]:1: boom"},
        {"local t = nil\nreturn t.x",
         "Lua error: luaL_dostring error: 1: [string \"local t = nil...\"]:2: attempt to index"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(0u, Failure(c.text).rfind(c.message, 0)) << Failure(c.text);
}

// An error object that is no string is told as Lua's own interpreter tells
// it, with the place of the script that raised it; its "__tostring" runs as
// a script, and one that fails leaves the plain description.
TEST_F(LuaStateTest, AnErrorObjectThatIsNoStringIsDescribedWithItsScript)
{
    const TempDirectory directory;
    WriteTextFile("Scripts/table.lua", "local x = 1\nerror({})");
    EXPECT_EQ("Lua error: [string \"Scripts/table.lua\"]:2: (error object is a table value)",
              ErrorOf([&] { lua.RunFile("Scripts/table.lua"); }));
    const std::string prefix = "Lua error: luaL_dostring error: 1: [string \"";
    struct Case
    {
        const char* text;
        const char* message;
    };
    // A long text is cut in the chunk name; a __tostring that raises or returns a table leaves the
    // plain description, and a number shows as its text.
    const Case cases[] = {
        {"error()", "error()\"]:1: (error object is a nil value)"},
        {"error(true)", "error(true)\"]:1: (error object is a boolean value)"},
        {"error(print)", "error(print)\"]:1: (error object is a function value)"},
        {"error(setmetatable({}, {__tostring = function() return 'told' end}))",
         "error(setmetatable({}, {__tostring = functi...\"]:1: told"},
        {"error(setmetatable({}, {__tostring = function() error('no') end}))",
         "error(setmetatable({}, {__tostring = functi...\"]:1: (error object is a table value)"},
        {"error(setmetatable({}, {__tostring = function() return {} end}))",
         "error(setmetatable({}, {__tostring = functi...\"]:1: (error object is a table value)"},
        {"error(42)", "error(42)\"]:1: 42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prefix + c.message, Failure(c.text)) << c.text;
    EXPECT_EQ(0, lua_gettop(L));

    // Outside every protected call no metamethod runs.
    lua_newtable(L);
    // The panic function called with no protection around it describes the table without any
    // metamethod, and the stack is empty afterwards.
    EXPECT_EQ("Lua error: (error object is a table value)", ErrorOf([&] { LuaState::Panic(L); }));
    EXPECT_EQ(0, lua_gettop(L));
}

// Lua runs a userdata's "__gc" with every hook off, where neither the time
// of a call nor a quit request reaches it: a proxy has no metatable.
TEST_F(LuaStateTest, AProxyHasNoMetatableForAFinalizer)
{
    // newproxy without an argument still makes a userdata, one with no metatable; asking for a
    // metatable is refused.
    EXPECT_EQ("userdata", Eval("type(newproxy())"));
    EXPECT_EQ("nil", Eval("getmetatable(newproxy(false))"));
    EXPECT_EQ("bad argument #1 to 'newproxy' (proxies with a metatable are not available)",
              Eval("select(2, pcall(function() return newproxy(true) end)):match('bad.*')"));
}

TEST_F(LuaStateTest, RunsScriptFilesAndReportsTheirFailures)
{
    const TempDirectory directory;
    WriteTextFile("Scripts/good.lua", "greeting = 'hello'\nreturn 1, 2");
    WriteTextFile("Scripts/empty.lua", "");
    WriteTextFile("Scripts/bad.lua", "x = = 1");
    WriteTextFile("Scripts/fail.lua", "local x = 1\nerror('boom ' .. x)");
    lua.RunFile("Scripts/good.lua");
    lua.RunFile("Scripts/empty.lua");
    EXPECT_EQ("hello", Eval("greeting"));
    EXPECT_EQ(0, lua_gettop(L));

    struct Case
    {
        const char* file;
        const char* message;
    };
    // A missing file fails without the "Lua error:" prefix; a syntax or run error names the file
    // and its line.
    const Case cases[] = {
        {"Scripts/missing.lua", "Can't open file 'Scripts/missing.lua'"},
        {"Scripts/bad.lua",
         "Lua error: [string \"Scripts/bad.lua\"]:1: unexpected symbol near '='"},
        {"Scripts/fail.lua", "Lua error: [string \"Scripts/fail.lua\"]:2: boom 1"},
    };
    for (const Case& c : cases)
    {
        try
        {
            lua.RunFile(c.file);
            ADD_FAILURE() << c.file;
        }
        catch (const Error& e)
        {
            EXPECT_STREQ(c.message, e.what());
        }
        EXPECT_EQ(0, lua_gettop(L));
    }
}

TEST_F(LuaStateTest, BoundMethodsCheckTheirArgumentsAndTheirObject)
{
    struct Case
    {
        const char* call;
        const char* message;
    };
    // Counter.Add(5, 6) passes the count check but has 5 for self; the last three give a table
    // whose __this is absent, a proxy or a string.
    const Case cases[] = {
        {"Counter:Add()", "Too few arguments, 1 required"},
        {"Counter.Add(5)", "Too few arguments, 1 required"},
        {"Counter.Add(5, 6)", "Invalid Lua object!"},
        {"Stranger:Add(1)", "Invalid Lua object!"},
        {"local t = {Add = Counter.Add}\nt:Add(1)", "Invalid Lua object!"},
        {"local t = {Add = Counter.Add, __this = newproxy()}\nt:Add(1)", "Invalid Lua object!"},
        {"local t = {Add = Counter.Add, __this = 'Counter'}\nt:Add(1)", "Invalid Lua object!"},
    };
    for (const Case& c : cases)
    {
        const std::string message = Failure(c.call);
        // The message names the script line that made the call.
        EXPECT_NE(std::string::npos, message.find("\"]:"));
        EXPECT_TRUE(EndsWith(message, c.message)) << message;
    }
    // Calls that pass both checks add to the bound object: 2 + 3 = 5.
    lua.DoString("Counter:Add(2) Counter:Add(3)");
    EXPECT_EQ(5, counter.total);
}

TEST_F(LuaStateTest, LuaErrorTakesTheMessageAsItStands)
{
    EXPECT_EQ("Lua error: luaL_dostring error: 1: [string \"Raise('100% %d %s')\"]:1: 100% %d %s",
              Failure("Raise('100% %d %s')"));
}

TEST_F(LuaStateTest, AnExceptionInANativeFunctionFailsTheCallingScript)
{
    // pcall catches the exception thrown in Throw, and the script runs on to set after.
    lua.DoString("ok, message = pcall(Throw, 'bad data') after = 'went on'");
    EXPECT_EQ("false native: bad data went on",
              Eval("ok") + " " + Eval("message") + " " + Eval("after"));
    EXPECT_EQ("Lua error: luaL_dostring error: 1: [string \"Throw('x')\"]:1: native: x",
              Failure("Throw('x')"));
}

TEST_F(LuaStateTest, AStringRunFromANativeFunctionFailsTheCallingScript)
{
    // A failure inside Run, under a pcall, comes back as a message that starts with "luaL_dostring
    // error" and has no "Lua error:" prefix.
    lua.DoString("ok, message = pcall(Run, \"error('inner')\")");
    EXPECT_EQ("false", Eval("ok"));
    const std::string message = Eval("message");
    EXPECT_EQ(0u, message.find("luaL_dostring error: 1: [string \"error('inner')\"]:1: inner"))
        << message;

    // Outside every protected call the failure is an Error again.
    EXPECT_EQ(0u,
              Failure("Run(\"error('inner')\")").rfind("Lua error: luaL_dostring error: 1: ", 0));
    EXPECT_EQ(0u, Failure("error('outer')").rfind("Lua error: luaL_dostring error: 1: ", 0));
}

TEST_F(LuaStateTest, CallsLeaveTheStackAsTheyFoundIt)
{
    // A thousand rounds of every kind of failure: a slot leaked by any of them would show as a
    // growing top, and ASSERT stops at the first round that leaks.
    for (int i = 0; i < 1000; ++i)
    {
        EXPECT_THROW(lua.DoString("error('again')"), Error);
        EXPECT_THROW(lua.DoString("Counter:Add()"), Error);
        EXPECT_THROW(lua.DoString("Throw('again')"), Error);
        EXPECT_FALSE(lua.TryDoString("x = = 1"));
        lua.DoString("pcall(Run, 'error()')");
        lua.DoString("return 1, 2, 3");
        ASSERT_EQ(0, lua_gettop(L)) << "after " << i << " rounds";
    }
    EXPECT_TRUE(lua.TryDoString("return 1"));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(LuaStateTest, DoStringLeavesTheResultsItIsAskedFor)
{
    // The count returned is the number of results left on the stack: all three for LUA_MULTRET,
    // with 3 on top.
    EXPECT_EQ(3, lua.DoString("return 1, 2, 3", LUA_MULTRET));
    EXPECT_EQ(3, lua_tointeger(L, -1));
    lua_settop(L, 0);
    EXPECT_EQ(0, lua.DoString("x = 1", LUA_MULTRET));
    // Two results asked of a chunk that returns one: the second is padded with nil.
    EXPECT_EQ(2, lua.DoString("return 7", 2));
    EXPECT_EQ(7, lua_tointeger(L, -2));
    EXPECT_TRUE(lua_isnil(L, -1));
}

TEST_F(LuaStateTest, AnErrorOutsideEveryProtectedCallThrows)
{
    // lua_call has no protection, yet the failure comes out as Error with Lua's message alone, and
    // the state stays usable for the next Eval.
    lua_getglobal(L, "error");
    lua_pushstring(L, "unprotected");
    try
    {
        lua_call(L, 1, 0);
        FAIL() << "no error";
    }
    catch (const Error& e)
    {
        EXPECT_STREQ("Lua error: unprotected", e.what());
    }
    EXPECT_EQ("2", Eval("1 + 1"));
}

TEST_F(LuaStateTest, ABorrowedWrapperLeavesTheStateOpen)
{
    {
        // A wrapper made from an existing lua_State works on it but does not close it when it goes
        // out of scope: its global is still there.
        LuaState borrowed(L);
        EXPECT_EQ(L, borrowed.GetState());
        borrowed.DoString("seen = true");
    }
    EXPECT_EQ("true", Eval("seen"));
}

TEST_F(LuaStateTest, GetGlobalAndGetFrameFindTheGlobalNamedByTheLastArgument)
{
    lua.DoString("MainFrame = {} number = 5 _G['5'] = 'five'");
    struct Case
    {
        const char* call;
        const char* result;
    };
    // The name looked up is the last argument, even a nil one: 'Missing', 'number' finds 5 while a
    // trailing nil finds nothing; a number stands for its text and other types find nil.
    const Case cases[] = {
        {"GetFrame('MainFrame') == MainFrame", "true"},
        {"GetGlobal('MainFrame') == MainFrame", "true"},
        {"GetFrame('Missing')", "nil"},
        {"GetFrame('Missing', 'number')", "5"},
        {"GetFrame()", "nil"},
        // A number stands for its text, as everywhere in Lua.
        {"GetFrame(5)", "five"},
        {"GetGlobal(5)", "five"},
        {"GetFrame({})", "nil"},
        {"GetFrame(true)", "nil"},
        {"GetGlobal('number', nil)", "nil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, Eval(c.call)) << c.call;
}

TEST_F(LuaStateTest, SetFieldStoresEachKindInTheTableOnTop)
{
    // Each SetField stores into the table on top and leaves it there; a std::string keeps its
    // embedded zero, so t.text has length 3.
    lua_newtable(L);
    lua.SetField("text", std::string("a\0b", 3));
    lua.SetField("literal", "on");
    lua.SetField("flag", false);
    lua.SetField("number", -4);
    lua.SetThis(&counter);
    ASSERT_EQ(1, lua_gettop(L));
    lua_setglobal(L, "t");
    EXPECT_EQ("string 3", Eval("type(t.text) .. ' ' .. #t.text"));
    EXPECT_EQ("string on", Eval("type(t.literal) .. ' ' .. t.literal"));
    EXPECT_EQ("boolean", Eval("type(t.flag)"));
    EXPECT_EQ("-4", Eval("t.number"));
    EXPECT_EQ("userdata", Eval("type(t.__this)"));
}

TEST(LuaDebugTest, PrintsTheStackFromTheBottomUp)
{
    LuaState lua;
    lua_State* const L = lua.GetState();
    lua.DoString("loop = {} loop.self = loop");
    lua_pushnil(L);
    lua_pushinteger(L, 3);
    lua_pushnumber(L, 2.5);
    lua_pushboolean(L, 1);
    lua_pushstring(L, "s");
    lua_newtable(L);
    lua.SetField("a", 1);
    lua_getglobal(L, "loop");

    testing::internal::CaptureStdout();
    // Prints from the bottom of the stack up, one value per line: numbers in %f form, strings
    // quoted, tables as their fields.
    LuaDumpStack(L);
    // Flushes the C library's buffer so that all the output reaches the capture before it is read.
    std::fflush(stdout);
    const std::string output = testing::internal::GetCapturedStdout();
    const std::string expected = "nil\n3\n2.500000\ntrue\n's'\n{ ['a']=1, };\n{ ['self']=table:";
    // The looping table's inner reference prints as "table:" with an address, so only the start
    // and the closing ", };" are compared.
    EXPECT_EQ(expected, output.substr(0, expected.size()));
    EXPECT_EQ(", };\n", output.substr(output.size() - 5));
    EXPECT_EQ(7, lua_gettop(L));
}

} // namespace

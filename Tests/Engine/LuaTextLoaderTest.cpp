/*
 * Tests that Lua loading refuses precompiled chunks on every route, whether from a script
 * (loadstring, load, loadfile, dofile) or from the system (RunFile and strings run directly),
 * while source text still loads and file paths stay inside the data folder. SetUp prepares one
 * precompiled chunk in two places, as the global Dumped and as a file on disk. Each test then
 * evaluates Lua expressions through Eval and compares the text they yield.
 */
#include "Engine/LuaTextLoader.h"

#include "Engine/DataFile.h"
#include "Engine/LuaState.h"
#include "Support/Capture.h"
#include "Support/DataFolder.h"
#include "Support/LuaScript.h"
#include "Support/TempDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{

// Every way a script or the system loads a chunk, with a precompiled one at
// hand: "Dumped" in Lua and Scripts/dumped.luac on the disk.
class LuaTextLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileMutex();
        // Pieces returns a reader that yields the whole text once and then nil, so load receives
        // the chunk in a single piece and then stops.
        lua.DoString("function Pieces(text)\n"
                     "    local sent = false\n"
                     "    return function()\n"
                     "        if not sent then sent = true return text end\n"
                     "    end\n"
                     "end");
        dumped = PrecompiledChunk("function() Loaded = true end");
        // Confirms that the chunk really begins with the binary signature; otherwise every refusal
        // below would be testing plain text.
        ASSERT_EQ(LUA_SIGNATURE, dumped.substr(0, 4));
        lua_pushlstring(lua.GetState(), dumped.data(), dumped.size());
        lua_setglobal(lua.GetState(), "Dumped");
        // Writing the same bytes to disk lets the file routes refuse exactly what the string
        // routes refuse.
        WriteTextFile("Scripts/dumped.luac", dumped);
    }
    void TearDown() override { DestroyFileMutex(); }

    std::string Eval(const std::string& expression) { return LuaEval(lua, expression); }

    // Declared before the Lua state, so it is created first and removed last; the relative paths
    // the tests write resolve inside it.
    TempDirectory directory;
    LuaState lua;
    std::string dumped;
};

TEST_F(LuaTextLoaderTest, ScriptsCannotLoadAPrecompiledChunk)
{
    // Each expression's second value is the message.
    struct Case
    {
        const char* loading;
        const char* message;
    };
    const Case cases[] = {
        {"loadstring(Dumped, 'dump')", "[string \"dump\"]: can't load a precompiled chunk"},
        {"loadstring(Dumped)", "[string \"?LuaQ\"]: can't load a precompiled chunk"},
        {"load(Pieces(Dumped))", "(load): can't load a precompiled chunk"},
        {"load(Pieces(Dumped), '=dump')", "dump: can't load a precompiled chunk"},
        {"loadfile('Scripts/dumped.luac')", "Scripts/dumped.luac: can't load a precompiled chunk"},
        {"pcall(dofile, 'Scripts/dumped.luac')",
         "Scripts/dumped.luac: can't load a precompiled chunk"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, Eval("select(2, " + std::string(c.loading) + ")")) << c.loading;
    // A refused chunk never runs, so the Loaded global stays unset.
    EXPECT_EQ("nil", Eval("Loaded"));
}

TEST_F(LuaTextLoaderTest, TheSystemCannotLoadAPrecompiledChunk)
{
    // RunFile names the chunk as a string carrying the path, so its message differs from the one
    // loadfile gives.
    EXPECT_EQ("Lua error: [string \"Scripts/dumped.luac\"]: can't load a precompiled chunk",
              ErrorOf([&] { lua.RunFile("Scripts/dumped.luac"); }));
    // With no name given, the chunk name is taken from the chunk's own opening bytes.
    EXPECT_EQ("Lua error: luaL_dostring error: 1: [string \"?LuaQ\"]: can't load a precompiled "
              "chunk",
              LuaFailure(lua, dumped));
    EXPECT_EQ("nil", Eval("Loaded"));
    // Neither failure leaves its error value on the Lua stack.
    EXPECT_EQ(0, lua_gettop(lua.GetState()));
}

TEST_F(LuaTextLoaderTest, SourceTextLoadsAsBefore)
{
    // Each run of this file adds one to Count, so Count tells how many times it actually ran.
    WriteTextFile("Scripts/text.lua", "Count = (Count or 0) + 1\nreturn 'text', Count");
    // After a first line for the shell, the lines keep their numbers.
    WriteTextFile("Scripts/shell.lua", "#!/usr/bin/lua\nerror('line two')");
    // A precompiled chunk behind such a line is text, and no valid text.
    WriteTextFile("Scripts/shelled.luac", "#!/usr/bin/lua\n" + dumped);
    struct Case
    {
        const char* expression;
        const char* value;
    };
    const Case cases[] = {
        {"loadstring('return 1 + 1')()", "2"},
        {"load(Pieces('return 3'))()", "3"},
        {"select(2, loadfile('Scripts/text.lua')())", "1"},
        {"select(2, dofile('Scripts/text.lua'))", "2"},
        {"select(2, dofile('Scripts\\\\text.lua'))", "3"},
        {"select(2, loadstring('x = = 1', 'bad'))",
         "[string \"bad\"]:1: unexpected symbol near '='"},
        {"select(2, load(function() return {} end)):match('reader function must return a string')",
         "reader function must return a string"},
        {"select(2, loadfile('Scripts/missing.lua'))", "cannot open Scripts/missing.lua"},
        {"select(2, loadfile('Scripts/../../text.lua'))",
         "The path 'Scripts/../../text.lua' leads out of the data folder"},
        {"select(2, pcall(dofile, '../Scripts/text.lua'))",
         "The path '../Scripts/text.lua' leads out of the data folder"},
        {"select(2, pcall(dofile, 'Scripts/shell.lua'))", "Scripts/shell.lua:2: line two"},
        {"loadfile('Scripts/shelled.luac')", "nil"},
        // No console to read from.
        {"(pcall(dofile))", "false"},
        {"(pcall(loadfile))", "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, Eval(c.expression)) << c.expression;
    EXPECT_EQ("nil", Eval("Loaded"));

    // A script is refused by an absolute path even where it is there, and
    // nothing tells whether a file outside exists.
    const std::string absolute = (std::filesystem::current_path() / "Scripts/text.lua").string();
    for (const std::string& path : {absolute, std::string("C:\\Scripts\\text.lua"),
                                    std::string("/etc/passwd"), std::string("/no/such.lua")})
    {
        const std::string refused = "The path '" + path + "' leads out of the data folder";
        EXPECT_EQ(refused, Eval("select(2, loadfile([[" + path + "]]))"));
        EXPECT_EQ(refused, Eval("select(2, pcall(dofile, [[" + path + "]]))"));
    }
    // Still 3: none of the refused absolute paths ran the file, even the one that points to it.
    EXPECT_EQ("3", Eval("Count"));

    // With the data in Data/, the files beside it are out of reach.
    const DefaultDataFolder data;
    WriteTextFile("probe.lua", "Count = 100");
    WriteTextFile("settings.xml", "<Settings/>");
    WriteTextFile("Data/probe.lua", "return 'inside'");
    for (const char* path : {"probe.lua", "settings.xml", "stdout.txt", "Data/..x/../probe.lua"})
    {
        const std::string refused =
            std::string("The path '") + path + "' leads out of the data folder";
        EXPECT_EQ(refused, Eval(std::string("select(2, loadfile([[") + path + "]]))"));
        EXPECT_EQ(refused, Eval(std::string("select(2, pcall(dofile, [[") + path + "]]))"));
    }
    // probe.lua, which would set Count to 100, never ran.
    EXPECT_EQ("3", Eval("Count"));
    EXPECT_EQ("inside", Eval("dofile('Data/probe.lua')"));
}

} // namespace

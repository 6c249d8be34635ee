/*
 * Compares the game's pattern functions of the string library with the library's own, result for
 * result and message for message, over a long list of expressions run in a state of each kind. A
 * second test checks three things. The game's matcher refuses a pattern nested past
 * MaxPatternDepth with "pattern too complex" and still matches one just under it. Backtracking
 * that would run on is cut off by the time limit of the call.
 */
#include "Engine/LuaPatterns.h"

#include "Engine/LuaState.h"
#include "Support/LuaScript.h"
#include "Support/LuaShow.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace
{

// Every result, and every message, of the library's functions on ordinary
// patterns: classes, sets, anchors, repetitions, captures, back references,
// balances, frontiers, the replacements of gsub and malformed patterns.
TEST(LuaPatternsTest, ResultsAndMessagesAreTheLibrarys)
{
    // Each entry is Lua source evaluated whole; one opens forty captures and closes none, and the
    // entries from '%' on are malformed patterns or bad arguments whose messages must match too.
    const std::string expressions[] = {
        "string.find('hello world', 'o w')",
        "string.find('hello world', 'o', 6)",
        "string.find('hello world', 'l', -3)",
        "string.find('hello', '', 10)",
        "string.find('hello', '', -10)",
        "string.find('a.b', '.', 1, true)",
        "string.find('a+b', '+', 1, true)",
        "string.find('abc', 'x', 1, true)",
        "string.find('key = value', '(%w+)%s*=%s*(%w+)')",
        "string.find('  x', '^%s*()')",
        "string.find('abc', '^b')",
        "string.find('abc', 'c$')",
        "string.find('a$c', '$c')",
        "string.find('aaab', 'a-b')",
        "string.find('aaab', 'a*')",
        "string.find('baaa', 'a+')",
        "string.find('color colour', 'colou?r', 3)",
        "string.find('THE (quick) fox', '%((%a+)%)')",
        "string.find('f(a(b)c)d', '%b()')",
        "string.find('f(a(b c', '%b()')",
        "string.find('THE (quick) fox', '%f[%a]%a+', 5)",
        "string.find('hello', '%f[%z]')",
        "string.find('x = \"a\" .. \"b\"', '([\"\\'])(.-)%1')",
        "string.find('abcabc', '(abc)%1')",
        "string.find('a1-b2', '[%a][%d]%-')",
        "string.find('a]b', '[]]')",
        "string.find('a^b', '[a^]', 2)",
        "string.find('xyz', '[^x-y]')",
        "string.find('0x1F', '%x+', 3)",
        "string.find('tab\\there', '%c')",
        "string.find('UPPER lower', '%u+ %l+')",
        "string.find('a,b;c', '%p')",
        "string.find('a\\0b', '%z')",
        "string.find('a\\0b', 'b', 1, true)",
        "string.find(12345, 34)",
        "string.match('2024-01-02', '(%d+)-(%d+)-(%d+)')",
        "string.match('hello', '()ll()')",
        "string.match('hello', 'x')",
        "string.match('  trim me  ', '^%s*(.-)%s*$')",
        "string.match('[[x]]', '%[(%b[])%]')",
        "string.match('abc', '((a)(b))')",
        "string.match('abc', '.-b', -2)",
        "all(string.gmatch, 'one two  three', '%a+')",
        "all(string.gmatch, 'k=v, a=b', '(%w+)=(%w+)')",
        "all(string.gmatch, 'abc', '')",
        "all(string.gmatch, 'abc', '()')",
        "all(string.gmatch, '^a^a', '^a')",
        "all(string.gmatch, 'aaa', 'a*')",
        "string.gsub('hello world', 'o', '0')",
        "string.gsub('hello world', 'o', '0', 1)",
        "string.gsub('hello world', '(%w+)', '<%1>')",
        "string.gsub('hello world', '%w+', '%0 %0')",
        "string.gsub('hello', '', '-')",
        "string.gsub('hello', '^h', 'H')",
        "string.gsub('abc', '%w', '%%')",
        "string.gsub('abc', 'b', '%')",
        "string.gsub('abc', 'b', '%x')",
        "string.gsub('abc', '(b)', '%2')",
        "string.gsub('$name is $age', '%$(%w+)', {name = 'Ann', age = 7})",
        "string.gsub('a b c', '%a', {a = false, b = 'B'})",
        "string.gsub('a b', '%a', {a = {}})",
        "string.gsub('1 2 3', '%d', function(d) return d * 2 end)",
        "string.gsub('x y', '(%a)', function(a) if a == 'x' then return nil end return 'Y' end)",
        "string.gsub('abc', '', 'x', 2)",
        "string.gsub(123, 2, 9)",
        "string.gsub('abc', 'b')",
        "string.gsub('abc', 'b', true)",
        "string.find('abc', '%')",
        "string.find('abc', '[a')",
        "string.find('abc', '[a%')",
        "string.find('abc', '(a')",
        "string.find('abc', 'a)')",
        "string.find('abc', '%1')",
        "string.find('abc', '(a%1)')",
        "string.find('abc', '%b')",
        "string.find('abc', '%f')",
        "string.find('abc', '%fa')",
        "string.find('abc', '" + std::string(40, '(') + "')",
        "string.match('abc', '(()')",
        "string.find(nil, 'a')",
        "string.find('a')",
        "string.find('a', 'a', 'x')",
        "('x'):find('x')",
        "('x'):gsub('x', 1.5)",
    };
    // The unhurried call time keeps a slow machine from stopping the longer expressions, so only
    // real differences fail.
    LuaState ours{LuaLimits::DefaultMemoryBytes, UnhurriedCallTime};
    const LuaLibraryState library;
    for (const std::string& expression : expressions)
    {
        // Both sides are rendered by LuaShow, so returned values and any error text are compared
        // as one string; the expression is printed on a mismatch.
        EXPECT_EQ(LuaShow(library.state, expression), LuaShow(ours, expression)) << expression;
    }
    // gfind must be the very same function as gmatch.
    EXPECT_EQ("true", LuaEval(ours, "string.gfind == string.gmatch"));
}

// The library's matcher recurses once for each optional item, and tries
// every way of matching them: one such pattern overflows the stack, another
// runs for hours. The game's matcher refuses the first and stops the second
// with the script's time.
TEST(LuaPatternsTest, PatternsThatNestTooDeepOrRunTooLongFail)
{
    // The calls that end have all the time that a busy machine needs; those
    // that never end a short one.
    LuaState ending{LuaLimits::DefaultMemoryBytes, UnhurriedCallTime};
    // A million optional items: refused outright instead of recursing once per item.
    EXPECT_EQ("pattern too complex", LuaEval(ending, "select(2, pcall(string.find, string.rep('a', "
                                                     "1e6), string.rep('a?', 1e6)))"));
    // Ten items under the limit must still work: that many optional 'a's match as many 'a's from
    // position 1.
    const std::string deep = std::string(MaxPatternDepth - 10, 'a');
    EXPECT_EQ("1", LuaEval(ending, "string.find('" + deep + "', string.rep('a?', " +
                                       std::to_string(MaxPatternDepth - 10) + "))"));
    // A plain find of a long text takes linear time.
    EXPECT_EQ("nil", LuaEval(ending, "string.find(string.rep('a', 1e6), string.rep('a', 5e5) .. "
                                     "'b', 1, true)"));
    // A short limit, so each runaway call below fails quickly.
    LuaState lua{LuaLimits::DefaultMemoryBytes, std::chrono::milliseconds(300)};
    // The first four put forty optional items before forty required ones on forty 'a's: the only
    // match has every optional item empty, reached after backtracking through vast numbers of
    // splits. The others cannot match: three lazy items before a missing 'b' retry every split at
    // every start, an unclosed balance rescans to the end from each '(', and a set of 1e5
    // characters is scanned at each of 1e4 positions.
    for (const char* call :
         {"string.find(string.rep('a', 40), string.rep('a?', 40) .. string.rep('a', 40))",
          "string.match(string.rep('a', 40), string.rep('a?', 40) .. string.rep('a', 40))",
          "string.gsub(string.rep('a', 40), string.rep('a?', 40) .. string.rep('a', 40), '')",
          "string.gmatch(string.rep('a', 40), string.rep('a?', 40) .. string.rep('a', 40))()",
          "string.find(string.rep('a', 3e4), '.-.-.-b')",
          "string.find(string.rep('(', 1e5), '%b()')",
          "string.find(string.rep('a', 1e4), '[' .. string.rep('b', 1e5) .. ']')"})
    {
        // The gmatch entry calls its iterator, since the matching happens in that call and not in
        // gmatch itself.
        EXPECT_TRUE(EndsWith(LuaFailure(lua, call), "ran longer than 300 ms and was stopped"))
            << call;
    }
}

} // namespace

/*
 * Replaces string.find, match, gmatch and gsub with a matcher of Lua 5.1's pattern syntax that
 * counts its work (pattern items, bracket-set entries, repeated characters, compared bytes) and
 * asks LuaLimits::CheckPoint every CheckInterval steps, so a slow pattern can be stopped by the
 * call's time limit or a quit. Find, NextMatch and LuaGsub each make one Matcher per call, try
 * MatchAt at successive start positions, and turn the captures into Lua values with PushCaptures
 * or PushCapture.
 */
#include "Engine/LuaPatterns.h"

#include "Engine/LuaLimits.h"
#include "Engine/LuaNative.h"

#include <cctype>
#include <cstddef>
#include <cstring>

namespace
{

const char Escape = '%';
const char* const Specials = "^$*+?.([%-";
// Lengths that mark a capture as still open, or as a "()" position capture, which records only
// where it stands; real lengths are never negative.
const std::ptrdiff_t CaptureUnfinished = -1;
const std::ptrdiff_t CapturePosition = -2;

// Steps between two questions to the limits: a few microseconds of matching.
const std::size_t CheckInterval = 4096;

unsigned char Byte(char c)
{
    return static_cast<unsigned char>(c);
}

// One match of a pattern against a subject, the way the string library of
// Lua 5.1 does it: the pattern ends at its first NUL byte, and the subject,
// a Lua string, has one behind its end (which "%f" looks at).
class Matcher
{
public:
    // init is kept for the 1-based numbers of position captures and for "%f", which sees a NUL
    // before the subject's start.
    Matcher(lua_State* L, const char* subject, std::size_t length)
        : L(L), init(subject), end(subject + length)
    {
    }

    // The end of the match of the pattern at s, or null; the captures start
    // afresh.
    const char* MatchAt(const char* s, const char* p)
    {
        // Dropping the captures of an earlier start keeps a failed attempt's captures out of the
        // next one.
        level = 0;
        return Match(s, p);
    }

    // Pushes the captures of the last match of s to e (the whole match when
    // the pattern has none and s is given) and returns how many.
    int PushCaptures(const char* s, const char* e);
    void PushCapture(int i, const char* s, const char* e);

    // Counts work done, and asks the limits from time to time.
    void Step(std::size_t count = 1)
    {
        steps += count;
        // With the default count of 1, CheckPoint runs once every 4096 steps; a large count, such
        // as a long back-reference, may reach it at once.
        if (steps >= CheckInterval)
        {
            steps = 0;
            LuaLimits::CheckPoint(L);
        }
    }

    const char* Init() const { return init; }
    const char* End() const { return end; }

private:
    // Counts the nesting of Match for as long as it lives.
    class Deeper
    {
    public:
        explicit Deeper(Matcher& matcher) : matcher(matcher)
        {
            // Bounds the recursion of Match, which recurses for captures, a matched '?' and
            // backtracking, so deep nesting ends in a Lua error.
            if (matcher.depth >= MaxPatternDepth)
                luaL_error(matcher.L, "pattern too complex");
            ++matcher.depth;
        }
        ~Deeper() { --matcher.depth; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;

    private:
        Matcher& matcher;
    };

    const char* Match(const char* s, const char* p);
    const char* ClassEnd(const char* p);
    bool MatchBracketClass(int c, const char* p, const char* ec);
    bool SingleMatch(int c, const char* p, const char* ep);
    const char* MatchBalance(const char* s, const char* p);
    const char* MaxExpand(const char* s, const char* p, const char* ep);
    const char* MinExpand(const char* s, const char* p, const char* ep);
    const char* StartCapture(const char* s, const char* p, std::ptrdiff_t what);
    const char* EndCapture(const char* s, const char* p);
    const char* MatchCapture(const char* s, int l);
    int CheckCapture(int l);
    int CaptureToClose();

    struct Capture
    {
        const char* init;
        std::ptrdiff_t length;
    };

    lua_State* const L;
    const char* const init;
    const char* const end;
    int level = 0;
    Capture captures[LUA_MAXCAPTURES];
    int depth = 0;
    std::size_t steps = 0;
};

// The class letter's case picks the sense: "%d" tests isdigit and "%D" its negation. Any other
// character stands for itself, so "%." matches only a dot.
bool MatchClass(int c, int cl)
{
    bool result;
    switch (std::tolower(cl))
    {
    case 'a':
        result = std::isalpha(c);
        break;
    case 'c':
        result = std::iscntrl(c);
        break;
    case 'd':
        result = std::isdigit(c);
        break;
    case 'l':
        result = std::islower(c);
        break;
    case 'p':
        result = std::ispunct(c);
        break;
    case 's':
        result = std::isspace(c);
        break;
    case 'u':
        result = std::isupper(c);
        break;
    case 'w':
        result = std::isalnum(c);
        break;
    case 'x':
        result = std::isxdigit(c);
        break;
    case 'z':
        result = c == 0;
        break;
    default:
        return cl == c;
    }
    return std::islower(cl) ? result : !result;
}

int Matcher::CheckCapture(int l)
{
    // The index arrives as the digit character, '1' becoming 0; a capture not yet opened, or still
    // open as in "(a%1)", is refused.
    l -= '1';
    if (l < 0 || l >= level || captures[l].length == CaptureUnfinished)
        return luaL_error(L, "invalid capture index");
    return l;
}

int Matcher::CaptureToClose()
{
    // Searches from the innermost capture outward, so ")" closes the most recently opened one
    // still open; with none open it raises an error.
    for (int l = level - 1; l >= 0; --l)
    {
        if (captures[l].length == CaptureUnfinished)
            return l;
    }
    return luaL_error(L, "invalid pattern capture");
}

const char* Matcher::ClassEnd(const char* p)
{
    // Returns the pointer just past one single-character class: one character, "%" with the next
    // one, or a whole bracket set.
    switch (*p++)
    {
    case Escape:
        if (*p == '\0')
            luaL_error(L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^')
            ++p;
        do
        {
            Step();
            if (*p == '\0')
                luaL_error(L, "malformed pattern (missing ']')");
            // The do-while takes the set's first character before testing for ']', so "[]]" is a
            // set holding ']'; an escape skips the character after it.
            if (*(p++) == Escape && *p != '\0')
                ++p;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

bool Matcher::MatchBracketClass(int c, const char* p, const char* ec)
{
    // p is at the '[' and ec at the closing ']'. With "[^0-9]", c = '5' falls in the range and
    // returns sig, which is false.
    bool sig = true;
    if (p[1] == '^')
    {
        sig = false;
        ++p;
    }
    while (++p < ec)
    {
        Step();
        if (*p == Escape)
        {
            ++p;
            if (MatchClass(c, Byte(*p)))
                return sig;
        }
        else if (p[1] == '-' && p + 2 < ec)
        {
            // A range needs a character after the '-' before ec, so in "[a-]" the '-' is taken
            // literally.
            p += 2;
            if (Byte(p[-2]) <= c && c <= Byte(*p))
                return sig;
        }
        else if (Byte(*p) == c)
        {
            return sig;
        }
    }
    return !sig;
}

bool Matcher::SingleMatch(int c, const char* p, const char* ep)
{
    switch (*p)
    {
    case '.':
        return true;
    case Escape:
        return MatchClass(c, Byte(p[1]));
    case '[':
        return MatchBracketClass(c, p, ep - 1);
    default:
        return Byte(*p) == c;
    }
}

const char* Matcher::MatchBalance(const char* s, const char* p)
{
    if (p[0] == '\0' || p[1] == '\0')
        luaL_error(L, "unbalanced pattern");
    if (*s != *p)
        return nullptr;
    const char open = p[0];
    const char close = p[1];
    // With "%b()" on "(a(b))c" the count goes 1, 2, 1, 0 and the match ends before 'c'; a subject
    // that ends first gives no match.
    int count = 1;
    while (++s < end)
    {
        Step();
        if (*s == close)
        {
            if (--count == 0)
                return s + 1;
        }
        else if (*s == open)
        {
            ++count;
        }
    }
    return nullptr;
}

const char* Matcher::MaxExpand(const char* s, const char* p, const char* ep)
{
    // Greedy: counts the longest run i of matching characters, then tries the rest of the pattern
    // after i, i - 1 down to 0 of them; "a*b" on "aab" succeeds at i = 2.
    std::ptrdiff_t i = 0;
    while (s + i < end && SingleMatch(Byte(s[i]), p, ep))
    {
        Step();
        ++i;
    }
    for (; i >= 0; --i)
    {
        if (const char* result = Match(s + i, ep + 1))
            return result;
    }
    return nullptr;
}

const char* Matcher::MinExpand(const char* s, const char* p, const char* ep)
{
    // Lazy: tries the rest of the pattern before taking each character, so the shortest run that
    // lets the rest match wins.
    for (;;)
    {
        if (const char* result = Match(s, ep + 1))
            return result;
        if (s < end && SingleMatch(Byte(*s), p, ep))
            ++s;
        else
            return nullptr;
    }
}

const char* Matcher::StartCapture(const char* s, const char* p, std::ptrdiff_t what)
{
    // When the rest of the pattern fails, the level goes back down, so backtracking sees the
    // captures as they were.
    if (level >= LUA_MAXCAPTURES)
        luaL_error(L, "too many captures");
    captures[level] = {s, what};
    ++level;
    const char* const result = Match(s, p);
    if (!result)
        --level;
    return result;
}

const char* Matcher::EndCapture(const char* s, const char* p)
{
    // Closes the innermost open capture; if the rest fails it is reopened so an earlier choice can
    // close it elsewhere.
    const int l = CaptureToClose();
    captures[l].length = s - captures[l].init;
    const char* const result = Match(s, p);
    if (!result)
        captures[l].length = CaptureUnfinished;
    return result;
}

const char* Matcher::MatchCapture(const char* s, int l)
{
    l = CheckCapture(l);
    const std::size_t length = static_cast<std::size_t>(captures[l].length);
    if (static_cast<std::size_t>(end - s) < length)
        return nullptr;
    // The compared bytes count as steps, so a repeated long back-reference still reaches the
    // limits.
    Step(length);
    return std::memcmp(captures[l].init, s, length) == 0 ? s + length : nullptr;
}

const char* Matcher::Match(const char* s, const char* p)
{
    const Deeper deeper(*this);
    for (;;)
    {
        Step();
        switch (*p)
        {
        case '(':
            if (p[1] == ')')
                return StartCapture(s, p + 2, CapturePosition);
            return StartCapture(s, p + 1, CaptureUnfinished);
        case ')':
            return EndCapture(s, p + 1);
        case '\0':
            return s;
        case '$':
            // '$' anchors only as the last pattern character; elsewhere it is matched as a
            // literal.
            if (p[1] == '\0')
                return s == end ? s : nullptr;
            break;
        case Escape:
            if (p[1] == 'b')
            {
                s = MatchBalance(s, p + 2);
                if (!s)
                    return nullptr;
                p += 4;
                continue;
            }
            if (p[1] == 'f')
            {
                p += 2;
                if (*p != '[')
                    luaL_error(L, "missing '[' after '%%f' in pattern");
                const char* const ep = ClassEnd(p);
                // Frontier: the previous character (NUL before the subject's start) must be
                // outside the set and the current one (the NUL behind the end, at the end) inside
                // it; "%f[%w]" matches where a word begins.
                const char previous = s == init ? '\0' : s[-1];
                if (MatchBracketClass(Byte(previous), p, ep - 1) ||
                    !MatchBracketClass(Byte(*s), p, ep - 1))
                    return nullptr;
                p = ep;
                continue;
            }
            if (std::isdigit(Byte(p[1])))
            {
                s = MatchCapture(s, Byte(p[1]));
                if (!s)
                    return nullptr;
                p += 2;
                continue;
            }
            break;
        default:
            break;
        }
        // A single character class and what repeats it.
        const char* const ep = ClassEnd(p);
        // The class can match only while a subject character is left; the character after the
        // class decides how it repeats.
        const bool matched = s < end && SingleMatch(Byte(*s), p, ep);
        switch (*ep)
        {
        case '?':
            if (matched)
            {
                // '?': first with the character if it matched and the rest follows, otherwise
                // without it at the same s.
                if (const char* result = Match(s + 1, ep + 1))
                    return result;
            }
            p = ep + 1;
            continue;
        case '*':
            return MaxExpand(s, p, ep);
        case '+':
            return matched ? MaxExpand(s + 1, p, ep) : nullptr;
        case '-':
            return MinExpand(s, p, ep);
        default:
            if (!matched)
                return nullptr;
            ++s;
            p = ep;
        }
    }
}

void Matcher::PushCapture(int i, const char* s, const char* e)
{
    // With no captures, index 0 is the whole match s to e, so "%1" in a gsub replacement names the
    // whole match; any other missing index is an error.
    if (i >= level)
    {
        if (i != 0)
            luaL_error(L, "invalid capture index");
        lua_pushlstring(L, s, e - s);
        return;
    }
    const std::ptrdiff_t length = captures[i].length;
    if (length == CaptureUnfinished)
        luaL_error(L, "unfinished capture");
    if (length == CapturePosition)
        lua_pushinteger(L, captures[i].init - init + 1);
    else
        lua_pushlstring(L, captures[i].init, length);
}

int Matcher::PushCaptures(const char* s, const char* e)
{
    // Find passes null for s, so with no captures it adds nothing after its two positions; the
    // others get the whole match as one value.
    const int count = level == 0 && s ? 1 : level;
    luaL_checkstack(L, count, "too many captures");
    for (int i = 0; i < count; ++i)
        PushCapture(i, s, e);
    return count;
}

// A position counted from the end when negative.
std::ptrdiff_t RelativePosition(std::ptrdiff_t position, std::size_t length)
{
    // With length 10, -3 becomes 8 and -20 becomes -9, which is then raised to 0.
    if (position < 0)
        position += static_cast<std::ptrdiff_t>(length) + 1;
    return position >= 0 ? position : 0;
}

// The first place of the text in the subject, found in linear time.
const char* FindPlain(const char* subject, std::size_t length, const char* text, std::size_t size)
{
    // An empty text is found at the start; memmem looks at every byte, NULs included.
    if (size == 0)
        return subject;
    return static_cast<const char*>(memmem(subject, length, text, size));
}

int Find(lua_State* L, bool find)
{
    std::size_t length = 0;
    std::size_t patternLength = 0;
    const char* const subject = luaL_checklstring(L, 1, &length);
    const char* pattern = luaL_checklstring(L, 2, &patternLength);
    // Turns the 1-based init into a 0-based offset within 0..length: init 0 gives 0, and init 15
    // on a 10-byte subject gives 10.
    std::ptrdiff_t start = RelativePosition(luaL_optinteger(L, 3, 1), length) - 1;
    if (start < 0)
        start = 0;
    else if (static_cast<std::size_t>(start) > length)
        start = static_cast<std::ptrdiff_t>(length);
    // A plain search for a true fourth argument, or when no special character appears before the
    // pattern's first NUL.
    if (find && (lua_toboolean(L, 4) || !std::strpbrk(pattern, Specials)))
    {
        const char* const found =
            FindPlain(subject + start, length - start, pattern, patternLength);
        if (found)
        {
            lua_pushinteger(L, found - subject + 1);
            // The end is inclusive: "lo" found at offset 3 of "hello" gives 4 and 5.
            lua_pushinteger(L, found - subject + patternLength);
            return 2;
        }
    }
    else
    {
        Matcher matcher(L, subject, length);
        const bool anchor = *pattern == '^';
        if (anchor)
            ++pattern;
        const char* s = subject + start;
        // Each start from init up to end itself is tried, so an empty match can come at the end; a
        // leading '^' allows only the first start.
        do
        {
            if (const char* const result = matcher.MatchAt(s, pattern))
            {
                if (!find)
                    return matcher.PushCaptures(s, result);
                lua_pushinteger(L, s - subject + 1);
                lua_pushinteger(L, result - subject);
                return matcher.PushCaptures(nullptr, nullptr) + 2;
            }
        } while (s++ < matcher.End() && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

int LuaFind(lua_State* L)
{
    return Find(L, true);
}

int LuaMatch(lua_State* L)
{
    return Find(L, false);
}

// The iterator of gmatch: upvalues subject, pattern and where to go on.
int NextMatch(lua_State* L)
{
    std::size_t length = 0;
    const char* const subject = lua_tolstring(L, lua_upvalueindex(1), &length);
    const char* const pattern = lua_tostring(L, lua_upvalueindex(2));
    Matcher matcher(L, subject, length);
    for (const char* s = subject + static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(3)));
         s <= matcher.End(); ++s)
    {
        if (const char* const e = matcher.MatchAt(s, pattern))
        {
            // An empty match goes on one place further.
            lua_pushinteger(L, e - subject + (e == s ? 1 : 0));
            // Storing the offset lets each call resume; an empty match at offset 2 stores 3, so
            // the next call cannot return it again.
            lua_replace(L, lua_upvalueindex(3));
            return matcher.PushCaptures(s, e);
        }
    }
    return 0;
}

int LuaGmatch(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    // The closure's upvalues are the subject, the pattern and 0, the offset to start at.
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, NextMatch, 3);
    return 1;
}

// The replacement text (argument 3) with "%0" to "%9" replaced by captures.
void AddText(Matcher& matcher, luaL_Buffer& buffer, const char* s, const char* e)
{
    lua_State* const L = buffer.L;
    std::size_t length = 0;
    const char* const text = lua_tolstring(L, 3, &length);
    // The replacement's length counts as steps once for every match it is used for.
    matcher.Step(length);
    for (std::size_t i = 0; i < length; ++i)
    {
        if (text[i] != Escape)
        {
            luaL_addchar(&buffer, text[i]);
            continue;
        }
        // A "%" at the end takes the string's terminating NUL, as the
        // library's does.
        ++i;
        // "%%" and "%" before any other non-digit add that character; "%0" adds the whole match
        // and "%1" to "%9" a capture.
        if (!std::isdigit(Byte(text[i])))
        {
            luaL_addchar(&buffer, text[i]);
        }
        else if (text[i] == '0')
        {
            luaL_addlstring(&buffer, s, e - s);
        }
        else
        {
            matcher.PushCapture(text[i] - '1', s, e);
            luaL_addvalue(&buffer);
        }
    }
}

void AddReplacement(Matcher& matcher, luaL_Buffer& buffer, const char* s, const char* e)
{
    lua_State* const L = buffer.L;
    // A number at argument 3 is used as text; lua_tolstring turns it into a string in place.
    switch (lua_type(L, 3))
    {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        AddText(matcher, buffer, s, e);
        return;
    case LUA_TFUNCTION:
    {
        lua_pushvalue(L, 3);
        const int count = matcher.PushCaptures(s, e);
        lua_call(L, count, 1);
        break;
    }
    case LUA_TTABLE:
        // A table is indexed by the first capture, or by the whole match when there is none.
        matcher.PushCapture(0, s, e);
        lua_gettable(L, 3);
        break;
    }
    // A false or nil result keeps the matched text; a number is accepted as a string.
    if (!lua_toboolean(L, -1))
    {
        lua_pop(L, 1);
        lua_pushlstring(L, s, e - s);
    }
    else if (!lua_isstring(L, -1))
    {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(&buffer);
}

int LuaGsub(lua_State* L)
{
    std::size_t length = 0;
    const char* source = luaL_checklstring(L, 1, &length);
    const char* pattern = luaL_checkstring(L, 2);
    const int type = lua_type(L, 3);
    // length + 1 allows a match at every position, the empty one at the end included.
    const int most = luaL_optint(L, 4, length + 1);
    const bool anchor = *pattern == '^';
    if (anchor)
        ++pattern;
    luaL_argcheck(L,
                  type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TFUNCTION ||
                      type == LUA_TTABLE,
                  3, "string/function/table expected");
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    Matcher matcher(L, source, length);
    int count = 0;
    while (count < most)
    {
        const char* const e = matcher.MatchAt(source, pattern);
        if (e)
        {
            ++count;
            AddReplacement(matcher, buffer, source, e);
        }
        // After a match that consumed text, go on at its end; otherwise copy one character and try
        // one further, so gsub("abc", "x*", "-") gives "-a-b-c-" and 4.
        if (e && e > source)
            source = e;
        else if (source < matcher.End())
            luaL_addchar(&buffer, *source++);
        else
            break;
        if (anchor)
            break;
    }
    // Adds the text after the last place tried, all of it once the replacement limit is reached.
    luaL_addlstring(&buffer, source, matcher.End() - source);
    luaL_pushresult(&buffer);
    lua_pushinteger(L, count);
    return 2;
}

} // namespace

void LuaOpenPatterns(lua_State* L)
{
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    const luaL_Reg functions[] = {
        {"find", LuaFind}, {"match", LuaMatch}, {"gmatch", LuaGmatch}, {"gsub", LuaGsub}};
    for (const luaL_Reg& function : functions)
    {
        LuaPushFunction(L, function.func);
        lua_setfield(L, -2, function.name);
    }
    // gfind becomes the new gmatch only where the string library already had a gfind.
    lua_getfield(L, -1, "gfind");
    const bool oldName = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (oldName)
    {
        lua_getfield(L, -1, "gmatch");
        lua_setfield(L, -2, "gfind");
    }
    lua_pop(L, 1);
}

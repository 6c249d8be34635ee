/*
 * Times nested code sections as a tree and shows one node of it to scripts. Start and Stop nest by
 * depth; a profiler started while another runs becomes its child, and a running child keeps its
 * parent running. Each UpdateLua moves the last period into lastTime across the tree and writes
 * the viewed node's time and children's shares, and their names when changed, into the global
 * table Profiler. Open and Close move the view to a child or the parent; viewers lists let a
 * destroyed node send its viewers back to themselves.
 */
#include "Engine/Profiler.h"

#include "Engine/LuaState.h"
#include "Engine/PreciseTime.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace
{
// Read by every profiler; SetClock swaps in another and returns the old one.
Profiler::Clock readClock = GetPreciseTime;
// The innermost running profiler; the running list goes on through `outer`.
Profiler* innermost = nullptr;

// Clears the entries of the table on top of the stack from the index on, up
// to the first empty one: a child that left the viewed node leaves its lists.
void EndList(lua_State* L, lua_Integer index)
{
    for (;; ++index)
    {
        lua_pushinteger(L, index);
        lua_rawget(L, -2);
        const bool empty = lua_isnil(L, -1);
        lua_pop(L, 1);
        if (empty)
            return;
        lua_pushinteger(L, index);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
}

} // namespace

Profiler::Profiler(const std::string& name) : name(name) {}

Profiler::~Profiler()
{
    for (Profiler* const child : children)
        child->parent = nullptr;
    children.clear();
    Detach();
    for (Profiler* const viewer : viewers)
    {
        // Each viewer goes back to viewing itself and is marked dirty, so its next update
        // republishes its title and names.
        viewer->viewed = viewer;
        viewer->namesDirty = true;
    }
    // Takes this one out of the viewers list of the node it viewed, which would otherwise keep a
    // dangling pointer.
    SetViewed(this);
}

void Profiler::AddChild(Profiler* child)
{
    // Detaching first keeps a profiler in at most one children list.
    child->Detach();
    children.push_back(child);
    child->parent = this;
    namesDirty = true;
}

void Profiler::Detach()
{
    if (!parent)
        return;
    parent->children.remove(this);
    parent->namesDirty = true;
    parent = nullptr;
}

void Profiler::Start()
{
    // Only the outermost Start times: Start, Start, Stop leaves depth 1 and the clock running.
    if (depth++ > 0)
        return;
    // Started inside another running profiler, it moves under that one, unless that one already is
    // its parent.
    if (innermost && innermost != parent)
        innermost->AddChild(this);
    // The parent's Start comes first, so the parent is pushed on the running list before this one.
    if (parent)
        parent->Start();
    startTime = readClock();
    outer = innermost;
    innermost = this;
}

void Profiler::Stop()
{
    // A Stop without a Start does nothing.
    if (depth == 0 || --depth > 0)
        return;
    innermost = innermost->outer;
    time += readClock() - startTime;
    if (parent)
        parent->Stop();
}

void Profiler::ResetTimes()
{
    lastTime = time;
    time = 0;
    for (Profiler* const child : children)
        child->ResetTimes();
}

// The table "Profiler" is the scripts' to change: the writes and reads of
// its fields, and of the global, run protected like a script.
void Profiler::RegisterLua(LuaState& lua)
{
    lua.Protect(
        [&](lua_State* L)
        {
            lua_newtable(L);
            lua.SetThis(this);
            lua.SetField("LastTime", 0);
            lua.SetField("Open", LuaOpen);
            lua.SetField("Close", LuaClose);
            lua_setglobal(L, "Profiler");
        });
    PublishNames(lua);
}

void Profiler::UpdateLua(LuaState& lua)
{
    if (hidden)
        return;
    bool namesChanged = false;
    lua.Protect(
        [&](lua_State* L)
        {
            lua_getglobal(L, "Profiler");
            if (!lua_istable(L, -1))
                return;
            StoreTimes(lua);
            if (viewed->namesDirty)
            {
                // The view returns to this profiler when its node is destroyed.
                lua.SetField("Title", viewed->name);
                lua_getfield(L, -1, "Name");
                if (lua_istable(L, -1))
                    PushChildNames(lua);
                namesChanged = true;
            }
        });
    if (namesChanged)
        NamesPublished(lua);
    // From the root, so every node's lastTime covers the same period.
    Root()->ResetTimes();
}

void Profiler::PublishNames(LuaState& lua)
{
    lua.Protect(
        [&](lua_State* L)
        {
            lua_getglobal(L, "Profiler");
            if (!lua_istable(L, -1))
                return;
            lua.SetField("Title", viewed->name);
            const int count = static_cast<int>(viewed->children.size());
            lua_createtable(L, count, 0);
            lua_setfield(L, -2, "Time");
            lua_createtable(L, count, 0);
            PushChildNames(lua);
            lua_setfield(L, -2, "Name");
        });
    NamesPublished(lua);
}

void Profiler::PushChildNames(LuaState& lua)
{
    viewed->namesDirty = true;
    lua_State* const L = lua.GetState();
    lua_Integer index = 0;
    for (const Profiler* const child : viewed->children)
    {
        // The lists are indexed from 0, as Open's argument is.
        lua_pushinteger(L, index++);
        lua_pushlstring(L, child->name.data(), child->name.size());
        lua_rawset(L, -3);
    }
    // Clears names left from a longer list: three children before and two now removes index 2.
    EndList(L, index);
}

void Profiler::Print(int indent) const
{
    for (int i = 0; i < indent; ++i)
        std::putchar('\t');
    std::printf("%s: %f\n", name.c_str(), lastTime);
    for (const Profiler* const child : children)
        child->Print(indent + 1);
}

Profiler::Clock Profiler::SetClock(Clock newClock)
{
    return std::exchange(readClock, newClock);
}

Profiler* Profiler::Root()
{
    Profiler* root = this;
    while (root->parent)
        root = root->parent;
    return root;
}

void Profiler::SetViewed(Profiler* node)
{
    if (viewed != this)
    {
        std::vector<Profiler*>& list = viewed->viewers;
        list.erase(std::find(list.begin(), list.end(), this));
    }
    viewed = node;
    // A profiler viewing itself is in no viewers list, matching the test above.
    if (node != this)
        node->viewers.push_back(this);
}

void Profiler::View(Profiler* node, lua_State* L)
{
    SetViewed(node);
    LuaState lua(L);
    PublishNames(lua);
}

// The viewed node's last time and each child's share of it in per cent, in the
// table "Profiler" on top of the stack.
void Profiler::StoreTimes(LuaState& lua) const
{
    lua_State* const L = lua.GetState();
    lua_pushnumber(L, viewed->lastTime);
    lua_setfield(L, -2, "LastTime");
    lua_getfield(L, -1, "Time");
    if (lua_istable(L, -1))
    {
        lua_Integer index = 0;
        for (const Profiler* const child : viewed->children)
        {
            lua_pushinteger(L, index++);
            // Per cent of the viewed node's time: a child at 2.5 of 10 stores 25.
            lua_pushnumber(L, child->lastTime * 100 / viewed->lastTime);
            lua_rawset(L, -3);
        }
        EndList(L, index);
    }
    lua_pop(L, 1);
}

void Profiler::NamesPublished(LuaState& lua)
{
    lua.TryDoString("Profiler_UpdateNames();");
    // Cleared after the script call, so UpdateLua republishes names only when a node changes them
    // again.
    viewed->namesDirty = false;
}

int Profiler::LuaOpen(lua_State* L)
{
    LuaCheckArgs(L, 1);
    Profiler* const self = LuaState::GetThis<Profiler>(L);
    // Counted from 0; a number past the last child, or a negative one, falls through to Close.
    lua_Integer n = lua_tointeger(L, 2);
    for (Profiler* const child : self->viewed->children)
    {
        if (n-- == 0)
        {
            self->View(child, L);
            return 0;
        }
    }
    return LuaClose(L);
}

int Profiler::LuaClose(lua_State* L)
{
    Profiler* const self = LuaState::GetThis<Profiler>(L);
    Profiler* const parent = self->viewed->parent;
    // At the root the view stays but its names are published again.
    self->View(parent ? parent : self->viewed, L);
    return 0;
}

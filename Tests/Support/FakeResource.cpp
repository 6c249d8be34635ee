/*
 * A resource whose load can be held, made to fail or made to run a hook, with helpers that drive a
 * DataStore under one 20-second limit. Load counts itself and records its thread, posts started,
 * blocks on gate, then runs the hook or throws before reading the definition. StopWhileLoading
 * holds one load on the gate while the store is deleted, and releases it once the second resource
 * has left the queue.
 */
#include "Support/FakeResource.h"

#include "Engine/DataStore.h"
#include "Engine/Error.h"
#include "Support/Capture.h"
#include "Support/Deadline.h"

#include <SDL_timer.h>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <tinyxml.h>

namespace
{

// One limit, as a Uint32 for SDL_SemWaitTimeout and as a duration for Deadline.
const Uint32 LoadTimeoutMs = 20000;
const std::chrono::milliseconds LoadTimeout(LoadTimeoutMs);

} // namespace

void FakeResource::Load()
{
    ++loads;
    loadThread = SDL_ThreadID();
    // Posting before blocking on the gate lets a test know the load has begun and is being held.
    if (started)
        SDL_SemPost(started);
    if (gate)
        SDL_SemWait(gate);
    if (duringLoad)
        duringLoad();
    if (throwsInt)
        throw 42;
    if (fails)
        throw std::runtime_error(failure);
    ReadDefinition("Fake", redirect);
}

void FakeResource::Finish()
{
    ++finishes;
    finishThread = SDL_ThreadID();
}

bool FakeResource::ParseElement(const TiXmlElement* /*element*/, const std::string& lowerTag)
{
    // "unknown" returns false, "fails" throws, and every other tag is recorded in order.
    if (lowerTag == "unknown")
        return false;
    if (lowerTag == "fails")
        throw Error("Bad element '", lowerTag, "'");
    tags.push_back(lowerTag);
    return true;
}

Resource* MakeFakeResource(const std::string& path, DataStore& /*store*/)
{
    return new FakeResource(path);
}

Resource* MakeOtherFakeResource(const std::string& path, DataStore& /*store*/)
{
    return new OtherFakeResource(path);
}

bool PollUntil(const std::function<bool()>& condition)
{
    // Checks every millisecond.
    return PollUntil(Deadline(LoadTimeout), condition, std::chrono::milliseconds(1));
}

bool ProcessUntil(DataStore& store, const std::function<bool()>& condition)
{
    return PollUntil(
        [&]
        {
            // The condition is checked before each ProcessLoaded, so finished loads are processed
            // on this thread between checks.
            if (condition())
                return true;
            store.ProcessLoaded();
            return false;
        });
}

bool WaitFor(SDL_sem* semaphore)
{
    // SDL returns 0 only when the semaphore was taken in time.
    return SDL_SemWaitTimeout(semaphore, LoadTimeoutMs) == 0;
}

std::string StopWhileLoading(DataStore* store, FakeResource* running, Resource* waiting)
{
    SDL_sem* const started = SDL_CreateSemaphore(0);
    SDL_sem* const gate = SDL_CreateSemaphore(0);
    running->started = started;
    running->gate = gate;
    store->GetResource(running->GetPath(), true);
    store->GetResource(waiting->GetPath(), true);
    const bool began = WaitFor(started);
    std::thread release(
        [&]
        {
            // When the load never began, the gate opens at once, so no thread stays blocked.
            while (began && waiting->IsQueued())
                SDL_Delay(1);
            SDL_SemPost(gate);
        });
    // The store is deleted on this thread while the release thread runs, and what it prints is
    // captured.
    const std::string printed = OutputOf([store] { delete store; });
    release.join();
    // Cleared before the semaphores are destroyed, so a later load of this resource does not use
    // them.
    running->started = nullptr;
    running->gate = nullptr;
    SDL_DestroySemaphore(started);
    SDL_DestroySemaphore(gate);
    return began ? printed : "the load did not begin";
}

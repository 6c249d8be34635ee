#include "Engine/ResourceLoader.h"

#include "Engine/Error.h"
#include "Engine/Resource.h"
#include "Engine/ScopedLock.h"

#include <SDL_error.h>
#include <cstdio>
#include <exception>
#include <new>
#include <vector>

namespace
{

// The loader whose thread this is; null on every other thread.
thread_local const std::atomic<bool>* loaderStopping = nullptr;

// Printed here, where the load failed; the main thread receives the message.
// A load that ends because its store stops is no failure to report.
void Fail(ResourceLoader::LoadRequest& request, const std::exception& e)
{
    if (!*loaderStopping)
        PrintError(e);
    request.failed = true;
    request.error = e.what();
}

// Nothing a load throws may end the thread.
void RunLoad(ResourceLoader::LoadRequest& request)
{
    try
    {
        request.resource->Load();
    }
    catch (const std::bad_alloc&)
    {
        Fail(request, Error("Can't load '", request.resource->GetPath(), "': memory ran out"));
    }
    catch (const std::exception& e)
    {
        Fail(request, e);
    }
    catch (...)
    {
        // A killed thread unwinds without a C++ exception, and must go on.
        if (!std::current_exception())
            throw;
        Fail(request, Error("Unknown exception while loading '", request.resource->GetPath(), "'"));
    }
}

} // namespace

ResourceLoader::ResourceLoader(unsigned stopTimeoutMs)
    : stopTimeoutMs(stopTimeoutMs), stopping(false), runningSemaphore(SDL_CreateSemaphore(0)),
      workSemaphore(SDL_CreateSemaphore(0)), requestMutex(SDL_CreateMutex()),
      resultMutex(SDL_CreateMutex()), running(nullptr), thread(nullptr), abandonedThread(nullptr),
      abandonedResource(nullptr)
{
    if (runningSemaphore && workSemaphore && requestMutex && resultMutex)
        thread = SDL_CreateThread(ThreadEntry, this);
    if (!thread)
    {
        const std::string reason = SDL_GetError();
        DestroyPrimitives();
        throw Error("Can't start the loader thread: ", reason);
    }
}

ResourceLoader::~ResourceLoader()
{
    Stop();
    // A thread left behind still uses them; its loader is kept until the
    // thread has ended (Abandon), unless the process ends first.
    if (!IsAbandoned())
        DestroyPrimitives();
}

void ResourceLoader::Request(Resource* resource)
{
    if (resource->ready || resource->queued.exchange(true))
        return;
    {
        const ScopedLock lock(requestMutex);
        requests.push_back(std::make_unique<LoadRequest>(LoadRequest::Load, resource));
    }
    SDL_SemPost(workSemaphore);
}

void ResourceLoader::ProcessResults()
{
    const ScopedLock lock(resultMutex);
    while (!results.empty())
    {
        const std::unique_ptr<LoadRequest> result = std::move(results.front());
        results.pop_front();
        Resource* const resource = result->resource;
        if (result->failed)
        {
            resource->failed = true;
            resource->failure = result->error;
            throw Error(result->error);
        }
        if (resource)
        {
            resource->Finish();
            resource->ready = true;
        }
    }
}

void ResourceLoader::ClearRequests()
{
    const ScopedLock lock(requestMutex);
    DropRequests();
}

void ResourceLoader::Stop()
{
    {
        const ScopedLock lock(requestMutex);
        const bool running = thread != nullptr;
        stopping = true;
        DropRequests();
        if (!running)
            return;
        requests.push_back(std::make_unique<LoadRequest>(LoadRequest::Quit, nullptr));
    }
    SDL_SemPost(workSemaphore);
    EndThread();
    FinishAll();
    // Loads requested by the last load or by the finishes are never run.
    ClearRequests();
}

int ResourceLoader::ThreadEntry(void* loader)
{
    return loader ? static_cast<ResourceLoader*>(loader)->Run() : -1;
}

bool ResourceLoader::IsStopping()
{
    return loaderStopping && *loaderStopping;
}

void ResourceLoader::StopPoint()
{
    if (IsStopping())
        throw Error("The load was stopped: its store is closing");
}

int ResourceLoader::Run()
{
    loaderStopping = &stopping;
    for (bool quit = false; !quit;)
    {
        SDL_SemWait(workSemaphore);
        current = TakeRequest();
        if (!current) // its record was dropped
            continue;
        quit = current->kind == LoadRequest::Quit;
        if (!quit)
        {
            running = current->resource;
            RunLoad(*current);
            running = nullptr;
        }
        const ScopedLock lock(resultMutex);
        results.push_back(std::move(current));
    }
    SDL_SemPost(runningSemaphore);
    return 0;
}

std::unique_ptr<ResourceLoader::LoadRequest> ResourceLoader::TakeRequest()
{
    const ScopedLock lock(requestMutex);
    if (requests.empty())
        return nullptr;
    std::unique_ptr<LoadRequest> request = std::move(requests.front());
    requests.pop_front();
    return request;
}

// The quit record stays: a thread that the stop left behind takes it once
// its load has ended.
void ResourceLoader::DropRequests()
{
    requests.remove_if(
        [](const std::unique_ptr<LoadRequest>& request)
        {
            if (request->kind == LoadRequest::Quit)
                return false;
            request->resource->queued = false;
            return true;
        });
}

// The running semaphore starts at 0, so the wait cannot succeed before the
// thread has left its loop, even when the stop comes before the thread began.
void ResourceLoader::EndThread()
{
    if (SDL_SemWaitTimeout(runningSemaphore, stopTimeoutMs) == 0)
    {
        SDL_WaitThread(thread, nullptr);
    }
    else
    {
        std::printf("Killing loader thread\n");
        std::fflush(stdout);
        // Still loading: the resource must outlive its store.
        abandonedResource = running.load();
        if (abandonedResource)
            abandonedResource->abandoned = true;
        abandonedThread = thread;
    }
    thread = nullptr;
}

// The loader thread printed every failure already, and no one is left to
// throw one to.
void ResourceLoader::FinishAll()
{
    for (;;)
    {
        try
        {
            ProcessResults();
            return;
        }
        catch (const std::exception&)
        {
        }
    }
}

namespace
{

// Never deleted with the process's statics: threads left behind may still
// run then.
std::vector<ResourceLoader*>& AbandonedLoaders()
{
    static std::vector<ResourceLoader*> loaders;
    return loaders;
}

} // namespace

void ResourceLoader::Abandon(std::unique_ptr<ResourceLoader> loader, std::unique_ptr<Resource> resource)
{
    loader->keptResource = std::move(resource);
    AbandonedLoaders().push_back(loader.release());
}

std::size_t ResourceLoader::ReapAbandoned(unsigned timeoutMs)
{
    auto& loaders = AbandonedLoaders();
    for (auto loader = loaders.begin(); loader != loaders.end();)
    {
        if (SDL_SemWaitTimeout((*loader)->runningSemaphore, timeoutMs) != 0)
        {
            ++loader;
            continue;
        }
        SDL_WaitThread((*loader)->abandonedThread, nullptr);
        (*loader)->abandonedThread = nullptr;
        if ((*loader)->abandonedResource)
            (*loader)->abandonedResource->abandoned = false;
        delete *loader;
        loader = loaders.erase(loader);
    }
    return loaders.size();
}

void ResourceLoader::DestroyPrimitives()
{
    SDL_DestroySemaphore(runningSemaphore);
    SDL_DestroySemaphore(workSemaphore);
    SDL_DestroyMutex(requestMutex);
    SDL_DestroyMutex(resultMutex);
}

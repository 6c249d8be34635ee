#pragma once

#include <SDL_mutex.h>
#include <SDL_thread.h>
#include <atomic>
#include <list>
#include <memory>
#include <string>

class Resource;

// One loader thread per store: it runs the loads queued by Request, and the
// main thread finishes them with ProcessResults. The thread runs from the
// loader's construction to its stop. The request and result lists each have a
// mutex; no code holds both. Results are finished in the order the loads
// completed.
class ResourceLoader
{
public:
    static const unsigned DefaultStopTimeoutMs = 5000;

    // One record of the lists: a load, or the record that ends the thread.
    struct LoadRequest
    {
        enum Kind
        {
            Load,
            Quit
        };

        LoadRequest(Kind kind, Resource* resource) : kind(kind), resource(resource) {}

        const Kind kind;
        Resource* const resource;
        bool failed = false;
        std::string error;
    };

    // Starts the thread; throws Error when it cannot be created. The stop
    // waits stopTimeoutMs for the thread before it kills it.
    explicit ResourceLoader(unsigned stopTimeoutMs = DefaultStopTimeoutMs);
    ~ResourceLoader();
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;

    // Queues the resource's load unless it is ready or already queued, so each
    // resource is queued at most once. Any thread may request; a load
    // requested after the stop never runs.
    void Request(Resource* resource);

    // Main thread: finishes every completed load in order and marks it ready;
    // at the first failed load it marks the resource failed and throws Error
    // with the load's message, leaving the results behind it for the next
    // call. The loader thread printed the failure when the load threw; an
    // allocation that failed is "Can't load '<path>': memory ran out".
    void ProcessResults();

    // Drops the loads that wait for the thread. Their resources are no longer
    // queued, so a later request loads them. A quit record stays.
    void ClearRequests();

    // Ends the thread: drops the waiting loads, lets the running one end
    // within the timeout and finishes what completed; a failure met there is
    // not thrown. The destructor stops too; stopping again does nothing.
    // A thread still running at the timeout (stuck inside a library, since
    // every long load of ours has stop points) cannot be killed safely: a
    // thread cancelled amid C++ code ends the whole process. So the stop
    // prints "Killing loader thread" and leaves the thread behind with its
    // loader and the resource it loads, which are never deleted; the thread
    // ends its load on its own, and the quit record then ends it.
    void Stop();
    bool IsAbandoned() const { return abandonedThread != nullptr; }

    // Keeps a loader whose thread its stop left behind until ReapAbandoned,
    // with the resource of its running load when the store that owned it
    // goes (else null).
    static void Abandon(std::unique_ptr<ResourceLoader> loader, std::unique_ptr<Resource> resource);
    // Waits up to the timeout for each thread left behind; once one has
    // ended, its loader and the resource it kept are deleted, and a resource
    // that a store still owns is that store's to delete again. Returns how
    // many threads are still left behind.
    static std::size_t ReapAbandoned(unsigned timeoutMs);

    static int ThreadEntry(void* loader);

    // Called by a load between its parts (the faces of a cube map, the meshes
    // of a model, the elements of a definition): on a loader thread whose
    // store is stopping it throws Error, so that a long load ends there and
    // the stop need not kill the thread. Elsewhere it does nothing.
    static void StopPoint();
    // Whether StopPoint would throw: for a load inside a library's callback,
    // which asks the library to give up instead.
    static bool IsStopping();

private:
    using RequestList = std::list<std::unique_ptr<LoadRequest>>;

    int Run();
    std::unique_ptr<LoadRequest> TakeRequest();
    void DropRequests();
    void EndThread();
    void FinishAll();
    void DestroyPrimitives();

    const unsigned stopTimeoutMs;
    std::atomic<bool> stopping;
    SDL_sem* runningSemaphore; // posted when the thread leaves its loop
    SDL_sem* workSemaphore;    // posted once for each record put on requests
    SDL_mutex* requestMutex;
    SDL_mutex* resultMutex;
    RequestList requests;
    RequestList results;
    std::unique_ptr<LoadRequest> current; // the record the thread works on
    std::atomic<Resource*> running;       // the resource the thread loads
    SDL_Thread* thread;                   // null once stopped
    SDL_Thread* abandonedThread;          // the thread the stop left behind
    Resource* abandonedResource;          // the resource it was loading, or null
    std::unique_ptr<Resource> keptResource;
};

/*
 * Keeps each store's map of names to resources. Registration creates entries through the maker
 * registered for the type number, and alias entries are resolved by Follow, store by store up the
 * parent chain. GetResource hands what it finds to this store's loader. Every map operation takes
 * the one mutex shared by all stores, and public operations call one another while holding it.
 * Destruction stops the loader first, hands an abandoned resource over with it, and only then
 * clears the map.
 */
#include "Engine/DataStore.h"

#include "Engine/Error.h"
#include "Engine/PointerResource.h"
#include "Engine/ResourceType.h"
#include "Engine/ScopedLock.h"

#include <cstdio>
#include <tinyxml.h>

namespace
{

// An alias chain longer than this is taken for a loop.
const int MaxAliasHops = 32;

// Guards the maps of every store, the kind registry and the definitions
// handed to loads. SDL mutexes are recursive, so an operation may call
// another.
SDL_mutex* StoresMutex()
{
    // A function-local static is initialised once, even with several threads racing, so loader
    // threads and the main thread all get the same mutex.
    static SDL_mutex* const mutex = SDL_CreateMutex();
    return mutex;
}

std::map<int, DataStore::ResourceMaker>& Makers()
{
    static std::map<int, DataStore::ResourceMaker> makers;
    return makers;
}

} // namespace

void DataStore::RegisterKind(int type, ResourceMaker maker)
{
    const ScopedLock lock(StoresMutex());
    // Erasing the type makes Create throw "Invalid data type requested!" for it from then on.
    if (maker)
        Makers()[type] = maker;
    else
        Makers().erase(type);
}

DataStore::DataStore(DataStore* parent, unsigned stopTimeoutMs)
    : parent(parent), loader(std::make_unique<ResourceLoader>(stopTimeoutMs))
{
}

DataStore::~DataStore()
{
    // Loads still running may use this store, so the loader stays in place
    // until its thread has ended.
    loader->Stop();
    // The stopped loader's thread still runs, so the loader and the resource it still loads are
    // handed over together rather than deleted. Moving the entry out leaves a null pointer in the
    // map, which Clear skips.
    if (loader->IsAbandoned())
    {
        std::unique_ptr<Resource> kept;
        for (auto& entry : resources)
        {
            if (entry.second->abandoned)
                kept = std::move(entry.second);
        }
        ResourceLoader::Abandon(std::move(loader), std::move(kept));
    }
    Clear();
}

Resource* DataStore::AddResource(const std::string& path, const char* alias, int type)
{
    const ScopedLock lock(StoresMutex());
    // An entry already under the path keeps its place, even an alias, so Create runs only for a
    // path that is new in this store.
    Resource* resource = FindLocal(path);
    if (!resource)
        resource = Create(path, alias, type);
    if (alias)
        AddAlias(alias, path);
    // For the Alias type Create returns null, so the entry under the alias name comes back. For
    // example, AddResource("a", "b", Alias) adds "b" standing for "a" and returns that alias
    // entry.
    return resource ? resource : FindLocal(alias);
}

Resource* DataStore::AddAndGet(const std::string& path, const char* alias, int type)
{
    const ScopedLock lock(StoresMutex());
    AddResource(path, alias, type);
    // Looked up again through GetResource so that an alias under the path is followed and the load
    // is requested.
    return GetResource(path, false);
}

bool DataStore::AddExisting(const std::string& name, const char* alias, Resource* resource)
{
    const ScopedLock lock(StoresMutex());
    // Follow searches the ancestors through aliases. FindLocal also catches a local alias whose
    // chain leads nowhere, which Follow reports as null.
    const bool kept = !Follow(name, MaxAliasHops) && !FindLocal(name);
    if (kept)
        resources.emplace(name, std::unique_ptr<Resource>(resource));
    if (alias && !Follow(alias, MaxAliasHops))
        AddAlias(alias, name);
    return kept;
}

void DataStore::Publish(const std::string& name, Resource* resource)
{
    // A refused resource was never owned by the store, so it is deleted here before the throw.
    if (!AddExisting(name, nullptr, resource))
    {
        delete resource;
        throw Error("Internal error, the resource '", name, "' is published already");
    }
}

void DataStore::SetDefinition(Resource& resource, const TiXmlElement& element)
{
    const ScopedLock lock(StoresMutex());
    // The check and the replacement happen under one lock, so a resource cannot be queued between
    // them.
    if (!resource.queued)
        resource.definition.reset(static_cast<TiXmlElement*>(element.Clone()));
}

Resource* DataStore::Find(const std::string& name, bool follow) const
{
    const ScopedLock lock(StoresMutex());
    if (follow)
        return Follow(name, MaxAliasHops);
    for (const DataStore* store = this; store; store = store->parent)
    {
        // The first store that has the name decides. When its entry is not an alias, the cast
        // gives null and no further ancestor is searched.
        if (Resource* entry = store->FindLocal(name))
            return dynamic_cast<AliasResource*>(entry);
    }
    return nullptr;
}

Resource* DataStore::GetResource(const std::string& name, bool mustExist)
{
    // An empty name returns before the lock, with no message printed.
    if (name.empty())
        return nullptr;
    const ScopedLock lock(StoresMutex());
    Resource* resource = Follow(name, MaxAliasHops);
    if (resource)
    {
        // The load goes on this store's loader even when the resource belongs to an ancestor.
        loader->Request(resource);
        return resource;
    }
    if (mustExist)
        ThrowMissing(name);
    std::printf("Missing resource: '%s'", name.c_str());
    std::fflush(stdout);
    return nullptr;
}

Object* DataStore::GetPointer(const std::string& name, bool mustExist)
{
    const PointerResource* pointer = Get<PointerResource>(name, mustExist);
    return pointer ? pointer->GetObject() : nullptr;
}

const std::string& DataStore::GetAliasTarget(const std::string& name) const
{
    const Resource* alias = Find(name, false);
    if (!alias)
        ThrowMissing(name);
    return alias->GetPath();
}

bool DataStore::Remove(const std::string& name, bool deleteResource)
{
    const ScopedLock lock(StoresMutex());
    // Only this store's map is searched, so an ancestor's entry is never removed.
    const ResourceMap::iterator entry = resources.find(name);
    if (entry == resources.end())
        return false;
    const Resource& resource = *entry->second;
    if (resource.queued && !resource.ready)
        return false;
    // Once released, the pointer no longer deletes the resource when the entry is erased, and the
    // caller keeps it.
    if (!deleteResource)
        entry->second.release();
    resources.erase(entry);
    return true;
}

void DataStore::Clear()
{
    const ScopedLock lock(StoresMutex());
    // A resource that a thread left behind still loads is never deleted.
    for (auto& entry : resources)
    {
        if (entry.second && entry.second->abandoned)
            entry.second.release();
    }
    resources.clear();
}

void DataStore::ProcessLoaded()
{
    // This store's results are finished first, then each ancestor's in turn. A throw from one
    // store skips the stores above it.
    loader->ProcessResults();
    if (parent)
        parent->ProcessLoaded();
}

void DataStore::ThrowMissing(const std::string& name)
{
    throw Error("Missing resource: '", name, "'");
}

Resource* DataStore::FindLocal(const std::string& name) const
{
    const ResourceMap::const_iterator entry = resources.find(name);
    return entry == resources.end() ? nullptr : entry->second.get();
}

// The nearest store that has the name decides; an alias is followed from the
// store that holds it.
Resource* DataStore::Follow(const std::string& name, int hops) const
{
    // For example, when a child holds "a" standing for "b" and its parent holds "b", the child
    // follows "b" from itself and finds the parent's resource. An alias held in the parent is
    // followed from the parent and never sees the child's entries.
    for (const DataStore* store = this; store; store = store->parent)
    {
        Resource* entry = store->FindLocal(name);
        if (!entry)
            continue;
        const AliasResource* alias = dynamic_cast<const AliasResource*>(entry);
        if (!alias)
            return entry;
        // Each alias uses up one hop. A loop such as a to b to a ends in null after MaxAliasHops
        // hops instead of recursing without end.
        return hops > 0 ? store->Follow(alias->GetPath(), hops - 1) : nullptr;
    }
    return nullptr;
}

Resource* DataStore::Create(const std::string& path, const char* alias, int type)
{
    if (type == ResourceType::Alias)
    {
        if (!alias)
            throw Error("Alias field missing from alias resource!");
        return nullptr;
    }
    const std::map<int, ResourceMaker>::const_iterator maker = Makers().find(type);
    if (maker == Makers().end())
        throw Error("Invalid data type requested!");
    std::unique_ptr<Resource> resource(maker->second(path, *this));
    return resources.emplace(path, std::move(resource)).first->second.get();
}

// An alias name that stands here already keeps its entry.
void DataStore::AddAlias(const char* alias, const std::string& target)
{
    // Only this store is checked, so an alias here may hide the same name in an ancestor.
    if (!FindLocal(alias))
        resources.emplace(alias, std::make_unique<AliasResource>(target));
}

#pragma once
// One name-to-resource registry per resource kind, created on first use, and the singleton
// that frees the registries at exit.
//
// A kind is any class derived from resource::Resource that can be default-constructed and
// whose Release calls ReleaseResource on itself; its registry is then
//     RefCountedPtr<Kind> handle = resource::ResourceManager::GetResource<Kind>(name);

#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"
#include "Core/Base/Singletone.h"
#include "Core/Resource/Resource.h"

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace resource {

// One registered resource. The counter is the one its handles share; the entry itself holds no
// reference, so the counter equals the number of outstanding handles.
template <class T>
struct RegistryEntry {
    T* mObject = nullptr;
    std::int32_t* mCounter = nullptr;
};

// Keys are compared exactly: no case folding, no path normalisation.
template <class T>
using RegistryMap = std::map<std::wstring, RegistryEntry<T>>;

// The process-wide registry of kind T; null until first use and again once its destroyer ran.
template <class T>
struct Registry {
    static inline RegistryMap<T>* sMap = nullptr;
};

class Destroyer {
public:
    virtual ~Destroyer() = default;
};

// Frees the registry of kind T (its entries and the map), but neither unloads nor deletes the
// resources still registered: whatever is still held at that point is left to process exit.
template <class T>
class MapDestroyer : public Destroyer {
public:
    explicit MapDestroyer(RegistryMap<T>* map) : mMap(map) {}
    ~MapDestroyer() override {
        // A handle released later then finds no registry instead of a freed one.
        if (Registry<T>::sMap == mMap) Registry<T>::sMap = nullptr;
        delete mMap;
    }

    RegistryMap<T>* mMap;
};

class ResourceManager : public base::Singletone<ResourceManager> {
public:
    ResourceManager() = default;
    // A manager registered with the given singleton registry that serves as the instance until
    // it is destroyed (tests build their own).
    explicit ResourceManager(base::SingletoneRegistry& registry);
    // Deletes the destroyers in the order in which the registries were first used.
    ~ResourceManager() override;

    // The registry of kind T, created empty on first use together with its destroyer.
    template <class T>
    static RegistryMap<T>& GetResourceMap();

    // A handle to the resource of kind T with this name: the registered one, or a new one
    // initialised with the name. Never loads. Empty when the new resource's Init fails.
    template <class T>
    static RefCountedPtr<T> GetResource(const std::wstring& name);

    // Takes object out of its registry: unloads it when loaded (a failure is returned and
    // keeps it registered), deletes it and frees its counter. An object that is not
    // registered is left alone.
    template <class T>
    static BRResultEnum ReleaseResource(T* object);

    // Takes ownership; destroyers run in the order they were added.
    void AddDestroyer(Destroyer* destroyer) { mDestroyers.push_back(destroyer); }
    std::size_t GetDestroyerCount() const { return mDestroyers.size(); }

    // The problems reported with resources that would otherwise be reported again and again
    // (every request for a missing file meets it anew), one per name: the manager lives for the
    // run, so a problem is said once a run. True when this problem is news for the name (none
    // noted yet, or another one), which is then noted.
    bool NoteProblem(const std::wstring& name, const std::wstring& problem);
    // The resource loaded after all: its next problem is news again.
    void ForgetProblem(const std::wstring& name) { mProblems.erase(name); }

private:
    std::vector<Destroyer*> mDestroyers;
    std::map<std::wstring, std::wstring> mProblems;
};

template <class T>
RegistryMap<T>& ResourceManager::GetResourceMap() {
    static_assert(std::is_base_of_v<Resource, T>, "registries hold resources");
    RegistryMap<T>*& map = Registry<T>::sMap;
    if (map == nullptr) {
        map = new RegistryMap<T>;
        Instance().AddDestroyer(new MapDestroyer<T>(map));
    }
    return *map;
}

template <class T>
RefCountedPtr<T> ResourceManager::GetResource(const std::wstring& name) {
    RegistryMap<T>& map = GetResourceMap<T>();
    const auto found = map.find(name);
    if (found != map.end()) return RefCountedPtr<T>(found->second.mObject, found->second.mCounter);
    T* object = new T;
    if (object->Init(name) != BR_OK) {
        delete object;
        return RefCountedPtr<T>();
    }
    auto* counter = new std::int32_t(0);
    map.emplace(name, RegistryEntry<T>{object, counter});
    return RefCountedPtr<T>(object, counter);
}

template <class T>
BRResultEnum ResourceManager::ReleaseResource(T* object) {
    RegistryMap<T>* map = Registry<T>::sMap;
    if (map == nullptr) return BR_OK;
    // By identity, not by name: the object may be asked about under any name.
    for (auto entry = map->begin(); entry != map->end(); ++entry) {
        if (entry->second.mObject != object) continue;
        if (object->IsLoaded()) {
            const BRResultEnum result = object->UnLoad();
            if (result != BR_OK) return result;
        }
        std::int32_t* counter = entry->second.mCounter;
        // Out of the registry before the destructor runs, which may release other resources
        // of the same kind (an atlas) or ask for this name again.
        map->erase(entry);
        delete object;
        delete counter;
        return BR_OK;
    }
    return BR_OK;
}

}  // namespace resource

#pragma once
// Lazily created singletons, destroyed once at process exit in dependency order.

#include "Core/Base/NoCopy.h"

#include <utility>
#include <vector>

namespace base {

class SingletoneBase : public NoCopy {
public:
    // Registers this instance with the process-wide registry.
    SingletoneBase();
    virtual ~SingletoneBase() = default;

    // The singletons this one must be destroyed before.
    virtual std::vector<SingletoneBase*> GetDependencies() { return {}; }

    // Records that dependent must be destroyed before dependency.
    static void AddDependency(SingletoneBase* dependent, SingletoneBase* dependency);

protected:
    // Registers with the given registry instead (tests build their own).
    explicit SingletoneBase(class SingletoneRegistry& registry);
};

// The registered instances and the recorded dependency pairs. One process-wide instance
// destroys everything at exit; tests may build their own.
class SingletoneRegistry : public NoCopy {
public:
    SingletoneRegistry() = default;
    ~SingletoneRegistry() = default;

    // The process-wide registry, created on first use; it destroys its singletons at exit.
    static SingletoneRegistry& Instance();

    void Register(SingletoneBase* instance) { mInstances.push_back(instance); }
    void AddPair(SingletoneBase* dependent, SingletoneBase* dependency) {
        mPairs.emplace_back(dependent, dependency);
    }

    // Reorders the instances so that each stands before the ones it depends on. Returns false
    // when the passes did not settle (a dependency cycle); the order is then left as it is.
    bool Sort();
    // Sorts, then deletes every instance from the front of the list.
    void DestroySingletons();

    // Registered instances, in the current order.
    const std::vector<SingletoneBase*>& GetInstances() const { return mInstances; }

private:
    std::vector<std::pair<SingletoneBase*, SingletoneBase*>> mPairs;
    std::vector<SingletoneBase*> mInstances;
};

// T derives from Singletone<T>. Instance() creates T on first use through T::CreateSingleton,
// which is `new T` unless T supplies its own.
template <class T>
class Singletone : public SingletoneBase {
public:
    static T& Instance() {
        if (sInstance == nullptr) sInstance = T::CreateSingleton();
        return *sInstance;
    }
    // The instance when it was created, or null; never creates.
    static T* Peek() { return sInstance; }

    static T* CreateSingleton() { return new T; }

protected:
    Singletone() = default;
    // Registers with the given registry instead of the process-wide one (tests build their own).
    explicit Singletone(SingletoneRegistry& registry) : SingletoneBase(registry) {}

    // Tests that build a fresh instance of a singleton class reset the global pointer.
    static void SetInstance(T* instance) { sInstance = instance; }

    static inline T* sInstance = nullptr;
};

}  // namespace base

#include "Core/Base/Singletone.h"

#include "Core/Base/ProcessEnd.h"
#include "Platform/Win32/Process.h"
#include "Platform/Win32/Shutdown.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace base {

namespace {

// The process-wide registry is never freed: it must outlive every static destructor that
// might still look at it, and it destroys its singletons from an exit handler.
SingletoneRegistry* gRegistry = nullptr;

void DestroyAtExit() { EndProcess(); }

std::ptrdiff_t IndexOf(const std::vector<SingletoneBase*>& list, const SingletoneBase* item) {
    const auto found = std::find(list.begin(), list.end(), item);
    return found == list.end() ? -1 : found - list.begin();
}

}  // namespace

SingletoneRegistry& SingletoneRegistry::Instance() {
    if (gRegistry == nullptr) {
        gRegistry = new SingletoneRegistry;
        std::atexit(DestroyAtExit);
    }
    return *gRegistry;
}

void EndProcess() {
    if (gRegistry != nullptr) gRegistry->DestroySingletons();
    win32::EndPlatform();
}

SingletoneBase::SingletoneBase() { SingletoneRegistry::Instance().Register(this); }

SingletoneBase::SingletoneBase(SingletoneRegistry& registry) { registry.Register(this); }

void SingletoneBase::AddDependency(SingletoneBase* dependent, SingletoneBase* dependency) {
    SingletoneRegistry::Instance().AddPair(dependent, dependency);
}

bool SingletoneRegistry::Sort() {
    // A consistent order needs at most n*n swaps plus one pass per pair; anything beyond that
    // is a cycle, which would otherwise keep swapping forever.
    const std::size_t count = mInstances.size();
    const std::size_t maxPasses = count * count + mPairs.size() + 2;
    for (std::size_t pass = 0; pass < maxPasses; ++pass) {
        bool swapped = false;
        for (std::size_t index = 0; index < mInstances.size() && !swapped; ++index) {
            SingletoneBase* current = mInstances[index];
            if (current == nullptr) continue;
            for (SingletoneBase* dependency : current->GetDependencies()) {
                const std::ptrdiff_t position = IndexOf(mInstances, dependency);
                if (position >= 0 && static_cast<std::size_t>(position) < index) {
                    std::swap(mInstances[index], mInstances[position]);
                    swapped = true;
                    break;
                }
            }
        }
        for (const auto& [dependent, dependency] : mPairs) {
            const std::ptrdiff_t dependentAt = IndexOf(mInstances, dependent);
            const std::ptrdiff_t dependencyAt = IndexOf(mInstances, dependency);
            if (dependentAt >= 0 && dependencyAt >= 0 && dependencyAt < dependentAt) {
                std::swap(mInstances[dependentAt], mInstances[dependencyAt]);
                swapped = true;
            }
        }
        if (!swapped) return true;
    }
    return false;
}

void SingletoneRegistry::DestroySingletons() {
    if (!Sort()) {
        // The log may itself be part of the cycle, so this goes straight to the debugger output.
        win32::OutputDebugStringA(
            ("singletons: dependency cycle among " + std::to_string(mInstances.size()) +
             " singletons; destroying them in the current order\n").c_str());
    }
    while (!mInstances.empty()) {
        SingletoneBase* first = mInstances.front();
        mInstances.erase(mInstances.begin());
        delete first;
    }
    mInstances.clear();
    mInstances.shrink_to_fit();
    mPairs.clear();
    mPairs.shrink_to_fit();
}

}  // namespace base

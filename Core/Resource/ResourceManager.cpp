#include "Core/Resource/ResourceManager.h"

namespace resource {

ResourceManager::ResourceManager(base::SingletoneRegistry& registry)
    : base::Singletone<ResourceManager>(registry) {
    SetInstance(this);
}

bool ResourceManager::NoteProblem(const std::wstring& name, const std::wstring& problem) {
    std::wstring& noted = mProblems[name];
    if (noted == problem) return false;
    noted = problem;
    return true;
}

ResourceManager::~ResourceManager() {
    for (Destroyer* destroyer : mDestroyers) delete destroyer;
    mDestroyers.clear();
    // The registries' pointers are cleared by their destroyers; a manager made for a test
    // must not be found after it is gone.
    if (sInstance == this) SetInstance(nullptr);
}

}  // namespace resource

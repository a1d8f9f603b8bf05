#pragma once
// A named asset that is loaded once and shared through counted handles.

#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"

#include <string>

namespace resource {

// Every kind implements Release (slot 1, from base::SelfReleasing) as
//     void Release() override { ResourceManager::ReleaseResource(this); }
// so that the last handle takes the resource out of its kind's registry.
class Resource : public base::SelfReleasing {
public:
    Resource() = default;
    ~Resource() override = default;

    virtual BRResultEnum DoInit();
    // Reads the resource's data.
    virtual BRResultEnum DoLoad() = 0;
    // Frees what DoLoad made.
    virtual BRResultEnum DoUnLoad() = 0;

    // Stores the name, then runs DoInit.
    BRResultEnum Init(const std::wstring& name);
    // Runs DoLoad when not loaded; the loaded flag is set only on success. A second load is a
    // wrong call: it is logged and does nothing.
    BRResultEnum Load();
    // Runs DoUnLoad when loaded; the loaded flag is cleared only on success. Unloading an
    // unloaded resource is logged and does nothing.
    BRResultEnum UnLoad();

    // The registry key under which the resource was created.
    const std::wstring& GetName() const { return mName; }
    // True after a successful Load until the next successful UnLoad.
    bool IsLoaded() const { return mLoaded; }

    std::wstring mName;
    bool mLoaded = false;

private:
    // Runs step when the flag is not yet loaded and sets it on success; logs wrongCall otherwise.
    BRResultEnum ChangeLoaded(bool loaded, BRResultEnum (Resource::*step)(), const wchar_t* wrongCall);
};

}  // namespace resource

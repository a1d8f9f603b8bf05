/*
 * Keeps a resource's loaded flag in step with its data: Load and UnLoad both go through
 * ChangeLoaded, which runs the kind's own step.
 */
#include "Core/Resource/Resource.h"

#include "Core/Base/Log.h"

namespace resource {

BRResultEnum Resource::DoInit() { return BR_OK; }

BRResultEnum Resource::Init(const std::wstring& name) {
    mName = name;
    return DoInit();
}

BRResultEnum Resource::Load() {
    return ChangeLoaded(true, &Resource::DoLoad, L"Trying to Load already loaded resource '%s'.\n");
}

BRResultEnum Resource::UnLoad() {
    return ChangeLoaded(false, &Resource::DoUnLoad, L"Trying to UnLoad already unloaded resource '%s'.\n");
}

BRResultEnum Resource::ChangeLoaded(bool loaded, BRResultEnum (Resource::*step)(), const wchar_t* wrongCall) {
    if (mLoaded == loaded) {
        // A wrong call, not a failure: the caller should have tested the flag.
        BR_LOG_DECORATED(wrongCall, L"block") % mName;
        return BR_OK;
    }
    // The call through the member pointer is still virtual, so the derived kind's step runs. On
    // failure the flag stays, and the same call can be made again.
    const BRResultEnum result = (this->*step)();
    if (result != BR_OK) return result;
    mLoaded = loaded;
    return BR_OK;
}

}  // namespace resource

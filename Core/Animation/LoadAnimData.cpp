/*
 * Fetches a named animation set, gives it the renderer and loads it if needed.
 */
#include "Core/Animation/LoadAnimData.h"

#include "Core/Animation/AnimData.h"
#include "Core/Base/Log.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceManager.h"

BRResultEnum LoadAnimData(const std::wstring& name, RefCountedPtr<animation::AnimData>& handle) {
    handle = resource::ResourceManager::GetResource<animation::AnimData>(name);
    if (!handle) {
        BR_LOG_ERROR(L"cannot make animation set %s\n") % name;
        return BR_FAIL;
    }
    // Must precede Load, which passes the renderer on to the mesh libraries.
    handle->mRender = gRender;
    if (handle->IsLoaded()) return BR_OK;
    return handle->Load();
}

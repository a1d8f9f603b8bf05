#pragma once
// How the game gets an animation set by name.

#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"

#include <string>

namespace animation {
class AnimData;
}

// The set of that name from its registry into handle, given the application's renderer
// (gRender) and loaded when it is not loaded yet; the load's result, else 0.
BRResultEnum LoadAnimData(const std::wstring& name, RefCountedPtr<animation::AnimData>& handle);

#include "Platform/D3D9/Unknown.h"

namespace d3d9 {

ULONG Unknown::AddRef() { return ++mRefs; }

ULONG Unknown::Release() {
    if (mRefs == 0) return 0;
    const ULONG left = --mRefs;
    if (left == 0) {
        // Keeps the object alive while OnLastRelease drops holds that may point back at it.
        ++mBinds;
        OnLastRelease();
        --mBinds;
        DeleteIfUnused();
    }
    return left;
}

void Unknown::Bind() { ++mBinds; }

void Unknown::Unbind() {
    if (mBinds == 0) return;
    --mBinds;
    DeleteIfUnused();
}

void Unknown::DeleteIfUnused() {
    if (mRefs == 0 && mBinds == 0) delete this;
}

}  // namespace d3d9

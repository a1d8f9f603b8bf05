#pragma once
// COM-style reference counting for every stand-in object.
//
// Two counts: references the application holds (AddRef/Release) and bindings the device holds
// (a texture set on a stage, a buffer set as a stream). The object lives while either is
// non-zero, as D3D9 keeps a bound texture alive after its last Release. Reset only looks at the
// application count.

#include "Platform/D3D9/Types.h"

namespace d3d9 {

class Unknown {
public:
    Unknown(const Unknown&) = delete;
    Unknown& operator=(const Unknown&) = delete;

    virtual ULONG AddRef();
    virtual ULONG Release();

    // References held by the application (not by device bindings).
    ULONG AppRefs() const { return mRefs; }

    // Device-side holds that keep the object alive without counting as references.
    void Bind();
    void Unbind();

protected:
    Unknown() = default;
    virtual ~Unknown() = default;

    // Called once when the application count falls to zero (the device drops its bindings here).
    virtual void OnLastRelease() {}

private:
    void DeleteIfUnused();

    ULONG mRefs = 1;
    ULONG mBinds = 0;
};

// Replaces a held binding: binds the new object, then unbinds the old one.
template <class T>
void Rebind(T*& slot, T* object) {
    if (object) object->Bind();
    if (slot) slot->Unbind();
    slot = object;
}

}  // namespace d3d9

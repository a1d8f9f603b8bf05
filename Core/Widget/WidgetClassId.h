#pragma once
// Small per-class ids for kind tests up to four levels below Widget. Each class derives its id
// from its parent class's on first request: the parent's count of derived classes becomes the
// next byte of the code. Codes depend on the order of first requests and mean something only
// within one run.

#include <cstdint>

namespace widget {

struct WidgetClassId {
    std::uint32_t mCode = 0;
    std::uint32_t mDepth = 0;
    // Classes derived from this one so far.
    std::uint8_t mCount = 0;

    // The root id (Widget's): all zero.
    void Reset();
    // This id as the next class derived from parent (which counts it).
    void InitDerived(WidgetClassId& parent);
    // Whether this class is base or derives from it.
    bool IsKindOf(const WidgetClassId& base) const;
};

}  // namespace widget

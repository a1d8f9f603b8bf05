/*
 * Packs a class's path from the root into one code, a byte per level, so a kind test is a single
 * masked compare.
 */
#include "Core/Widget/WidgetClassId.h"

namespace widget {

namespace {
constexpr std::uint32_t kMaxDepth = 4;
}

void WidgetClassId::Reset() {
    mCode = 0;
    mDepth = 0;
    mCount = 0;
}

void WidgetClassId::InitDerived(WidgetClassId& parent) {
    mDepth = parent.mDepth + 1;
    mCount = 0;
    ++parent.mCount;
    if (mDepth == 0 || mDepth > kMaxDepth) {
        mCode = 0;
        return;
    }
    // The third class derived from a depth 1 parent coded 0x02 gets 0x02 | (3 << 8) = 0x0302.
    mCode = parent.mCode | (static_cast<std::uint32_t>(parent.mCount) << (8 * (mDepth - 1)));
}

bool WidgetClassId::IsKindOf(const WidgetClassId& base) const {
    if (base.mDepth > mDepth || base.mDepth > kMaxDepth) return false;
    if (base.mDepth == 0) return true;
    const std::uint32_t mask = base.mDepth >= kMaxDepth ? 0xFFFFFFFFu : (1u << (8 * base.mDepth)) - 1u;
    return (mCode & mask) == (base.mCode & mask);
}

}  // namespace widget

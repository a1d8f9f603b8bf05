/*
 * Turns a table of state images into one control. Each load stores a layer and widens a shared
 * rectangle; arranging then puts the control at that rectangle's centre and hangs the images under
 * it. The table and its count must be set before the first load, and arranging comes after the
 * last one.
 */
#include "Core/Widget/GameControl.h"

#include "Core/Base/Log.h"
#include "Core/Layer/ImageLayer.h"

#include <cmath>

namespace gui {

GameControl::~GameControl() {
    for (std::uint32_t state = 0; state < mStateCount && mStateLayers != nullptr; ++state) {
        if (mStateLayers[state] == nullptr) continue;
        layer::DetachLayer(mStateLayers[state]);
        delete mStateLayers[state];
        mStateLayers[state] = nullptr;
    }
}

BRResultEnum GameControl::LoadStateImage(std::uint32_t state, const std::wstring& name, layer::ImageLayer** out) {
    if (name.empty()) return BR_OK;
    math::Rect rect;
    layer::ImageLayer* created = nullptr;
    const BRResultEnum result = LoadImageLayer(name, rect, created);
    if (result != BR_OK) return result;
    if (state >= mStateCount || mStateLayers == nullptr) {
        BR_LOG_ERROR(L"control state %u for %s is beyond its %u states\n") % state % name % mStateCount;
        delete created;
        return BR_FAIL;
    }
    // A state loaded twice gives up its earlier layer.
    if (layer::ImageLayer* earlier = mStateLayers[state]) {
        layer::DetachLayer(earlier);
        delete earlier;
    }
    mStateLayers[state] = created;
    // The first rectangle replaces the default one, so the origin is not drawn into the union. A
    // replaced image's rectangle still counts.
    mBoundingRect = mHasRect ? mBoundingRect.Union(rect) : rect;
    mHasRect = true;
    if (out != nullptr) *out = created;
    return BR_OK;
}

void GameControl::ArrangeStates() {
    // With x 10 and width 25 the centre is 22.5, floored to 22.
    const float x = std::floor(static_cast<float>(mBoundingRect.x) + static_cast<float>(mBoundingRect.width) * 0.5f);
    const float y = std::floor(static_cast<float>(mBoundingRect.y) + static_cast<float>(mBoundingRect.height) * 0.5f);
    SetPosition(math::Vector3(x, y, 0.0f));
    for (std::uint32_t state = 0; state < mStateCount && mStateLayers != nullptr; ++state) {
        layer::ImageLayer* image = mStateLayers[state];
        if (image == nullptr) continue;
        // Layout position 30 under a control at 22 becomes 8. A second call would subtract the
        // centre again.
        image->SetPosition(image->mPosition - mPosition);
        AddChild(image);
    }
}

}  // namespace gui

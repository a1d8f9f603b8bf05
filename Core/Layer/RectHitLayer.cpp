/*
 * Turns a rectangle into a flat content box in which every point hits; changing the rectangle only
 * marks the box stale, and UpdateBounds computes it again.
 */
#include "Core/Layer/RectHitLayer.h"

namespace layer {

RectHitLayer::RectHitLayer() {
    mHasContentBox = true;
    mContentBoxValid = false;
}

RectHitLayer::~RectHitLayer() = default;

void RectHitLayer::UpdateContentBox() {
    // A rectangle at 10, 20 of size 100 by 50 gives the corners 10, 20 and 110, 70.
    mContentBox = math::AABB(math::Vector3(mRect.x, mRect.y, 0.0f),
                             math::Vector3(mRect.x + mRect.width, mRect.y + mRect.height, 0.0f));
}

bool RectHitLayer::HitTestContent(const math::Vector3&) { return true; }

void RectHitLayer::SetRect(const math::Vector4& rect) {
    mRect = rect;
    mContentBoxValid = false;
}

ViewportLayer::ViewportLayer(Layer* parent, const math::Rect& rect) {
    if (parent != nullptr) parent->AddChild(this);
    SetRect(math::Vector4(rect));
}

ViewportLayer::~ViewportLayer() = default;

}  // namespace layer

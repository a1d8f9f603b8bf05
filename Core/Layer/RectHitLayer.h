#pragma once
// A layer that draws nothing but gives a rectangle of hit-testable area (every frame's root
// layer), and the viewport layer, a rectangle layer made under its parent in one step.

#include "Core/Base/Point.h"
#include "Core/Layer/Layer.h"

namespace layer {

class RectHitLayer : public Layer {
public:
    RectHitLayer();
    ~RectHitLayer() override;

    void UpdateContentBox() override;
    bool HitTestContent(const math::Vector3& point) override;

    // x, y, width, height in the layer's own space; the hit area follows at the next hit test.
    void SetRect(const math::Vector4& rect);
    const math::Vector4& GetRect() const { return mRect; }

private:
    math::Vector4 mRect;
};

class ViewportLayer : public RectHitLayer {
public:
    // Appends itself to a parent when one is given, then takes the rectangle.
    ViewportLayer(Layer* parent, const math::Rect& rect);
    ~ViewportLayer() override;
};

}  // namespace layer

#pragma once
// What every drawn object has: a local transform, its own opacity, colour and tint, the
// visible and hit-testable flags, its world transform and the three boxes of the hit test.

#include "Core/Base/AABB.h"
#include "Core/Base/Result.h"
#include "Core/Base/Transform.h"
#include "Core/Base/Vector.h"

namespace render {
class Graphics;
}

namespace layer {

class Drawable {
public:
    Drawable();
    virtual ~Drawable();
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    // Draws only what this object itself shows, with the context's layer transform at the
    // world transform.
    virtual BRResultEnum DoDraw(render::Graphics* graphics) = 0;
    // Recomputes the content box in the object's own space.
    virtual void UpdateContentBox() {}

    // The setters compare first: an unchanged value sets no flag. A change sets transform set
    // and makes the parent-space box stale.
    void SetX(float x);
    void SetY(float y);
    void SetPosition(const math::Vector3& position);
    void SetRotationZ(float radians);
    void SetScaleX(float scale);
    void SetScaleY(float scale);
    void SetScale(const math::Vector3& scale);

    // Not tilted about x or y (the hit test descends only into planar layers).
    bool IsPlanar() const;
    // A point of the parent's space in this object's own space (rotation about z and scale;
    // tilts are ignored).
    void ToLocal(const math::Vector3& point, math::Vector3& out) const;
    // The subtree box carried into the parent's space.
    void UpdateParentBox();

    // Translation in the parent's space.
    math::Vector3 mPosition;
    // Euler angles about x, y, z in radians.
    math::Vector3 mRotation;
    math::Vector3 mScale{1.0f, 1.0f, 1.0f};
    // The object's own opacity.
    float mAlpha = 1.0f;
    // False: neither this object nor anything below it is drawn or hit-tested.
    bool mVisible = true;
    // False: the hit test skips this object and everything below it.
    bool mHitTestable = true;
    // Set by every change of the local transform and every composition; never cleared, so an
    // object that was ever moved recomposes on every draw.
    bool mTransformSet = false;
    // Draw with the tint shader instead of the multiply shader.
    bool mTinted = false;
    // Red, green, blue of the draw; the alpha comes from the opacity.
    math::Vector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Strength handed to the tint shader.
    float mTintAmount = 0.0f;
    // Blend additively instead of by alpha.
    bool mAdditive = false;
    // The local transform composed with the parent's world transform.
    math::Transform mWorldTransform;
    // Whether the object itself has hit-testable content.
    bool mHasContentBox = false;
    // False: the content box is recomputed before the next hit test.
    bool mContentBoxValid = true;
    // The object's own content, in its own space.
    math::AABB mContentBox;
    // The content box merged with the children's parent boxes, in the object's own space.
    math::AABB mSubtreeBox;
    // False: the parent box is recomputed before the next hit test.
    bool mParentBoxValid = true;
    // The subtree box in the parent's space.
    math::AABB mParentBox;

private:
    void MarkTransformChanged();
};

}  // namespace layer

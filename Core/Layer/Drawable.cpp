/*
 * Keeps an object's local transform and carries points and boxes between its own space and its
 * parent's. The setters only record a change and mark the parent-space box stale; UpdateParentBox
 * does the work later from the subtree box, which must be current by then. It applies scale, then
 * rotation, then translation, and ToLocal undoes those steps in reverse, so a change to the order
 * in one must be matched in the other.
 */
#include "Core/Base/Matrix4.h"
#include "Core/Layer/Drawable.h"

#include <cmath>
#include <utility>

namespace layer {

namespace {

// Angles up to this size count as no rotation.
constexpr float kAngleTolerance = 0.0002f;

// Emptiness is an exact match with a default-constructed box, so a box of zero size around a real
// point can still count as content.
bool IsEmpty(const math::AABB& box) {
    const math::AABB empty;
    return box.max == empty.max && box.min == empty.min;
}

// A mirroring scale swaps the ends, so that the box stays minimum first.
void ScaleAxis(float& minimum, float& maximum, float scale) {
    if (scale == 1.0f) return;
    minimum *= scale;
    maximum *= scale;
    if (minimum > maximum) std::swap(minimum, maximum);
}

}  // namespace

Drawable::Drawable() = default;

Drawable::~Drawable() = default;

// Shared by the setters. Code that writes the transform fields directly must update these flags
// itself, or the old parent box stays in use.
void Drawable::MarkTransformChanged() {
    mTransformSet = true;
    mParentBoxValid = false;
}

void Drawable::SetX(float x) {
    if (mPosition.x == x) return;
    mPosition.x = x;
    MarkTransformChanged();
}

void Drawable::SetY(float y) {
    if (mPosition.y == y) return;
    mPosition.y = y;
    MarkTransformChanged();
}

void Drawable::SetPosition(const math::Vector3& position) {
    if (!(mPosition != position)) return;
    mPosition = position;
    MarkTransformChanged();
}

void Drawable::SetRotationZ(float radians) {
    // The comparison is exact, so a change smaller than kAngleTolerance still marks the transform
    // changed.
    if (mRotation.z == radians) return;
    mRotation.z = radians;
    MarkTransformChanged();
}

void Drawable::SetScaleX(float scale) {
    if (mScale.x == scale) return;
    mScale.x = scale;
    MarkTransformChanged();
}

void Drawable::SetScaleY(float scale) {
    if (mScale.y == scale) return;
    mScale.y = scale;
    MarkTransformChanged();
}

void Drawable::SetScale(const math::Vector3& scale) {
    if (!(mScale != scale)) return;
    mScale = scale;
    MarkTransformChanged();
}

bool Drawable::IsPlanar() const {
    return std::fabs(mRotation.x) <= kAngleTolerance && std::fabs(mRotation.y) <= kAngleTolerance;
}

// Example: with position (10, 0), a quarter turn and x scale 2, the point (10, 4) becomes (0, 4)
// after the shift, (4, 0) after the turn back and (2, 0) after the division. The result is written
// last, so out may be the same vector as point.
void Drawable::ToLocal(const math::Vector3& point, math::Vector3& out) const {
    math::Vector3 q = point - mPosition;
    if (std::fabs(mRotation.z) > kAngleTolerance) {
        const float c = std::cos(mRotation.z);
        const float s = std::sin(mRotation.z);
        q = math::Vector3(q.x * c + q.y * s, -q.x * s + q.y * c, q.z);
    }
    if (mScale.x != 1.0f) q.x /= mScale.x;
    if (mScale.y != 1.0f) q.y /= mScale.y;
    if (mScale.z != 1.0f) q.z /= mScale.z;
    out = q;
}

void Drawable::UpdateParentBox() {
    mParentBox = mSubtreeBox;
    // An empty box is passed on unchanged, so it still compares as empty in the parent's space.
    if (IsEmpty(mSubtreeBox)) return;
    math::AABB& box = mParentBox;
    ScaleAxis(box.min.x, box.max.x, mScale.x);
    ScaleAxis(box.min.y, box.max.y, mScale.y);
    ScaleAxis(box.min.z, box.max.z, mScale.z);
    if (IsPlanar()) {
        if (std::fabs(mRotation.z) > kAngleTolerance) {
            const float c = std::cos(mRotation.z);
            const float s = std::sin(mRotation.z);
            // Turning about z leaves z alone, so four corners cover every x and y pair; two carry
            // the minimum z and two the maximum, which keeps the depth range. A 4 by 2 box at the
            // origin turned a quarter spans x -2 to 0 and y 0 to 4.
            const math::Vector3 corners[4] = {
                {box.min.x, box.min.y, box.min.z},
                {box.max.x, box.min.y, box.min.z},
                {box.max.x, box.max.y, box.max.z},
                {box.min.x, box.max.y, box.max.z},
            };
            math::AABB rotated;
            for (const math::Vector3& corner : corners) {
                rotated.AddPoint(math::Vector3(corner.x * c - corner.y * s, corner.x * s + corner.y * c, corner.z));
            }
            box = rotated;
        }
    } else {
        // A tilt mixes z into x and y, so all eight corners are needed; the matrix includes the z
        // angle too.
        math::Matrix4 rotation;
        rotation.SetRotation(mRotation);
        math::AABB rotated;
        for (int index = 0; index < 8; ++index) {
            math::Vector3 corner = box.GetCorner(index);
            rotation.TransformPoint(corner);
            rotated.AddPoint(corner);
        }
        box = rotated;
    }
    // Comes last because the position is in the parent's space and must be neither scaled nor
    // rotated.
    if (mPosition.x != 0.0f) { box.min.x += mPosition.x; box.max.x += mPosition.x; }
    if (mPosition.y != 0.0f) { box.min.y += mPosition.y; box.max.y += mPosition.y; }
    if (mPosition.z != 0.0f) { box.min.z += mPosition.z; box.max.z += mPosition.z; }
}

}  // namespace layer

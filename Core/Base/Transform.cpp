/*
 * Keeps a transform as plain numbers while it can and falls back to a matrix when it cannot. The
 * number form applies a translation, then a scale or a rotation, then a second translation. Steps
 * that do not fit this order call SwitchToMatrixMode, which is left again only through Reset.
 * Changes to the numbers set mDirty, and the matrix is rebuilt when it is next needed.
 */
#include "Core/Base/Transform.h"

namespace math {

namespace {
// Exactly zero: the tolerant Vector3 comparison would drop tiny offsets.
bool IsZero(const Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
}  // namespace

Transform::Transform() : mMatrix(false) { Reset(); }

void Transform::Reset() {
    mTranslation = Vector3();
    mPostTranslation = Vector3();
    mAngles = Vector3();
    mScale = Vector3(1.0f, 1.0f, 1.0f);
    mMatrixMode = 0;
    mRotated = 0;
    mScaled = 0;
    mDirty = 1;
}

void Transform::SwitchToMatrixMode() {
    if (mMatrixMode != 0) return;
    // The matrix must be built from the numbers before the mode changes, since later steps work on
    // it directly and no longer set mDirty.
    UpdateMatrix();
    mMatrixMode = 1;
}

void Transform::Translate(const Vector3& v) {
    if (mMatrixMode != 0) {
        mMatrix.Translate(v);
        return;
    }
    mDirty = 1;
    if (mRotated == 0 && mScaled == 0) {
        mTranslation += v;
    } else {
        mPostTranslation += v;
    }
}

// Angles are stored for the first rotation only; a second one, or one after a scale, is applied to
// the matrix.
void Transform::Rotate(const Vector3& angles) {
    if (mMatrixMode == 0 && mScaled == 0 && mRotated == 0) {
        mAngles += angles;
        mRotated = 1;
        mDirty = 1;
        return;
    }
    SwitchToMatrixMode();
    mMatrix.Rotate(angles);
}

void Transform::Scale(const Vector3& v) {
    // Scales can be multiplied together only while nothing follows them, so a rotation or later
    // translation rules this out.
    const bool fitsNumbers = mMatrixMode == 0 && mRotated == 0 && IsZero(mPostTranslation) &&
                             v.x >= 0.0f && v.y >= 0.0f && v.z >= 0.0f;
    if (fitsNumbers) {
        mScale.x *= v.x;
        mScale.y *= v.y;
        mScale.z *= v.z;
        mScaled = 1;
        mDirty = 1;
        return;
    }
    SwitchToMatrixMode();
    mMatrix.Scale(v);
}

void Transform::UpdateMatrix() {
    if (mDirty == 0) return;
    mDirty = 0;
    mMatrix.SetIdentity();
    mMatrix.SetTranslation(mTranslation);
    if (mScaled != 0) {
        // Scale and Rotate never leave both flags set in number form, so one branch is enough.
        mMatrix.Scale(mScale);
    } else if (mRotated != 0) {
        mMatrix.Rotate(mAngles);
    }
    if (!IsZero(mPostTranslation)) mMatrix.Translate(mPostTranslation);
}

const Matrix4& Transform::GetMatrix() {
    UpdateMatrix();
    return mMatrix;
}

void Transform::TransformPoint(const Vector3& point, Vector3& out) {
    if (mMatrixMode != 0 || mRotated != 0) {
        UpdateMatrix();
        mMatrix.TransformPoint(point, out);
        return;
    }
    // Translating by 1, scaling by 2 and translating by 3 takes a coordinate of 1 to (1 + 1) * 2 +
    // 3 = 7.
    Vector3 result = point + mTranslation;
    if (mScaled != 0) {
        result.x *= mScale.x;
        result.y *= mScale.y;
        result.z *= mScale.z;
    }
    out = result + mPostTranslation;
}

void Transform::Append(const Transform& other) {
    if (other.mMatrixMode == 0) {
        // The other's steps are replayed in the order UpdateMatrix uses, so this transform can
        // stay in number form if they fit.
        if (!IsZero(other.mTranslation)) Translate(other.mTranslation);
        if (other.mScaled != 0) Scale(other.mScale);
        if (other.mRotated != 0) Rotate(other.mAngles);
        if (!IsZero(other.mPostTranslation)) Translate(other.mPostTranslation);
        return;
    }
    // A transform in matrix mode always has its matrix up to date.
    SwitchToMatrixMode();
    mMatrix *= other.mMatrix;
}

}  // namespace math

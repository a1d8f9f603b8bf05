/*
 * Builds a 3 by 3 matrix out of translate, rotate and scale calls, putting off the work until the
 * matrix is read. In number mode a call only changes the numbers and sets mDirty, and UpdateMatrix
 * later composes translation, then scale or rotation, then post-translation. In matrix mode each
 * call multiplies its own matrix in from the left at once and mDirty stays 0, so UpdateMatrix
 * returns early and leaves that product alone.
 */
#include "Core/Base/Transform2D.h"

#include <cmath>
#include <cstring>

namespace math {

namespace {

struct Matrix3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

Matrix3 Translation(float dx, float dy) {
    Matrix3 t;
    t.m[2] = dx;
    t.m[5] = dy;
    return t;
}

Matrix3 Scaling(float a, float b) {
    Matrix3 s;
    s.m[0] = a;
    s.m[4] = b;
    return s;
}

Matrix3 Rotation(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix3 r;
    r.m[0] = c;
    r.m[1] = s;
    r.m[3] = -s;
    r.m[4] = c;
    return r;
}

}  // namespace

Transform2D::Transform2D() : mMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1} {}

void Transform2D::Multiply(float* out, const float* a, const float* b) {
    // PreMultiply passes mMatrix as both b and out, so writing straight into out would overwrite
    // elements that later sums still read.
    float result[9];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum += a[i * 3 + k] * b[k * 3 + j];
            result[i * 3 + j] = sum;
        }
    }
    std::memcpy(out, result, sizeof(result));
}

void Transform2D::PreMultiply(const float* left) { Multiply(mMatrix, left, mMatrix); }

void Transform2D::SwitchToMatrixMode() {
    if (mMatrixMode != 0) return;
    // Folds the numbers into mMatrix and clears mDirty before the caller multiplies. With mDirty
    // still set, the next GetMatrix would rebuild from the numbers and lose that step.
    UpdateMatrix();
    mMatrixMode = 1;
}

void Transform2D::Translate(float dx, float dy) {
    if (mMatrixMode != 0) {
        PreMultiply(Translation(dx, dy).m);
        return;
    }
    mDirty = 1;
    // A move made after a rotation must not be rotated itself. Translate(10, 0), Rotate(pi/2),
    // Translate(5, 0) takes (0, 0) to (10, 0), (0, -10) and then (5, -10).
    if (mRotated == 0 && mScaled == 0) {
        mTx += dx;
        mTy += dy;
    } else {
        mPtx += dx;
        mPty += dy;
    }
}

void Transform2D::Rotate(float angle) {
    if (mMatrixMode == 0 && mScaled == 0) {
        mAngle += angle;
        mRotated = 1;
        mDirty = 1;
        return;
    }
    SwitchToMatrixMode();
    PreMultiply(Rotation(angle).m);
}

// Scale(-1, 1) on a fresh transform stays in numbers with mSx = -1; a second one gives mSx * a ==
// 1 and switches to matrix mode.
void Transform2D::Scale(float a, float b) {
    // A mirror of a unit scale (sx * a == -1) still fits the numbers. A post-translation
    // must be zero too: the numbers would not scale it.
    const bool fitsNumbers = mMatrixMode == 0 && mRotated == 0 && mTx == 0.0f && mTy == 0.0f &&
                             mPtx == 0.0f && mPty == 0.0f && b >= 0.0f &&
                             (a >= 0.0f || mSx * a == -1.0f);
    if (fitsNumbers) {
        mSx *= a;
        mSy *= b;
        mScaled = 1;
        mDirty = 1;
        return;
    }
    SwitchToMatrixMode();
    PreMultiply(Scaling(a, b).m);
}

void Transform2D::UpdateMatrix() {
    if (mDirty == 0) return;
    mDirty = 0;
    std::memcpy(mMatrix, Translation(mTx, mTy).m, sizeof(mMatrix));
    // Setting the diagonal is enough because the translation is zero whenever mScaled is set;
    // otherwise elements 2 and 5 would need scaling too.
    if (mScaled != 0) {
        mMatrix[0] = mSx;
        mMatrix[4] = mSy;
    } else if (mRotated != 0) {
        PreMultiply(Rotation(mAngle).m);
    }
    if (mPtx != 0.0f || mPty != 0.0f) PreMultiply(Translation(mPtx, mPty).m);
}

const float* Transform2D::GetMatrix() {
    UpdateMatrix();
    return mMatrix;
}

Vector2 Transform2D::TransformPoint(const Vector2& point) {
    const float* m = GetMatrix();
    return Vector2(m[0] * point.x + m[1] * point.y + m[2], m[3] * point.x + m[4] * point.y + m[5]);
}

}  // namespace math

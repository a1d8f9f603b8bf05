#pragma once
// A 2D transform built from translate, rotate and scale calls, each applied on top of the ones
// before. While the calls stay simple it keeps numbers (translation, angle or scale, a
// post-translation) and rebuilds its 3 by 3 matrix lazily; the first call the numbers cannot
// express switches it to matrix mode for good.
//
// Column vectors: p' = M x (x, y, 1), translation in elements 2 and 5. What the numbers mean:
// rotated:  p -> R(angle) x (p + t) + pt
// scaled:   p -> S x p + pt            (t is then always (0, 0))
// neither:  p -> p + t + pt

#include "Core/Base/Vector.h"

#include <cstdint>

namespace math {

class Transform2D {
public:
    Transform2D();

    void Translate(float dx, float dy);
    // Radians; R(a) sends (1, 0) to (cos a, -sin a).
    void Rotate(float angle);
    void Scale(float a, float b);

    // Rebuilds the matrix from the numbers when they changed.
    void UpdateMatrix();
    // Up to date; row by row, 9 floats.
    const float* GetMatrix();
    Vector2 TransformPoint(const Vector2& point);

    bool IsMatrixMode() const { return mMatrixMode != 0; }
    bool IsRotated() const { return mRotated != 0; }
    bool IsScaled() const { return mScaled != 0; }
    // The numbers, meaningful while not in matrix mode.
    Vector2 GetTranslation() const { return Vector2(mTx, mTy); }
    Vector2 GetPostTranslation() const { return Vector2(mPtx, mPty); }
    Vector2 GetScale() const { return Vector2(mSx, mSy); }

    // out = a x b for 3 by 3 matrices; out may be a or b.
    static void Multiply(float* out, const float* a, const float* b);

private:
    // M = left x M.
    void PreMultiply(const float* left);
    void SwitchToMatrixMode();

    float mMatrix[9];
    std::uint8_t mDirty = 1;
    std::uint8_t mMatrixMode = 0;
    std::uint8_t mRotated = 0;
    std::uint8_t mScaled = 0;
    float mTx = 0.0f, mTy = 0.0f;
    float mPtx = 0.0f, mPty = 0.0f;
    float mSx = 1.0f, mSy = 1.0f;
    float mAngle = 0.0f;
};

}  // namespace math

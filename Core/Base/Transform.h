#pragma once
// The 3D transform of layers and mesh scenes, over Matrix4 (row vectors). Like Transform2D it
// keeps numbers until a call they cannot express switches it to matrix mode:
// p -> (p + translation) scaled or rotated, + post-translation. Rotation and scale are never
// both held as numbers, and a second rotation switches to matrix mode.

#include "Core/Base/Matrix4.h"

#include <cstdint>

namespace math {

class Transform {
public:
    Transform();

    // Back to the identity in number mode.
    void Reset();
    void Translate(const Vector3& v);
    // Euler angles in radians.
    void Rotate(const Vector3& angles);
    void Scale(const Vector3& v);
    // Applies other on top of this one.
    void Append(const Transform& other);

    void UpdateMatrix();
    const Matrix4& GetMatrix();
    void TransformPoint(const Vector3& point, Vector3& out);

    bool IsMatrixMode() const { return mMatrixMode != 0; }
    bool IsRotated() const { return mRotated != 0; }
    bool IsScaled() const { return mScaled != 0; }
    // The numbers, meaningful while not in matrix mode.
    const Vector3& GetTranslation() const { return mTranslation; }
    const Vector3& GetPostTranslation() const { return mPostTranslation; }
    const Vector3& GetScale() const { return mScale; }

private:
    void SwitchToMatrixMode();

    std::uint8_t mMatrixMode = 0;
    std::uint8_t mRotated = 0;
    std::uint8_t mScaled = 0;
    Vector3 mTranslation;
    Vector3 mPostTranslation;
    Vector3 mScale{1.0f, 1.0f, 1.0f};
    Vector3 mAngles;
    Matrix4 mMatrix;
    std::uint8_t mDirty = 1;
};

}  // namespace math

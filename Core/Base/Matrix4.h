#pragma once
// 4 by 4 float matrix for row vectors: p' = p x M, translation in elements 12, 13, 14.

#include "Core/Base/Vector.h"

namespace math {

class Matrix4 {
public:
    // The identity.
    Matrix4();
    // The identity when the flag is set, otherwise all zeros.
    explicit Matrix4(bool identity);
    Matrix4(const Matrix4& other) = default;
    Matrix4& operator=(const Matrix4& other) = default;

    // Element row * 4 + column.
    float& operator[](int index) { return m[index]; }
    float operator[](int index) const { return m[index]; }
    const float* Data() const { return m; }

    void SetIdentity();

    // out = a x b; out may be a or b.
    static void Multiply(Matrix4& out, const Matrix4& a, const Matrix4& b);
    // out = a x (b's upper-left 3 by 3); column 3 of a is kept. out may be a or b.
    static void MultiplyRotation(Matrix4& out, const Matrix4& a, const Matrix4& b);
    Matrix4 operator*(const Matrix4& b) const;
    Matrix4& operator*=(const Matrix4& b);

    void SetTranslation(const Vector3& v);
    void Translate(const Vector3& v);
    // Sets the diagonal elements 0, 5, 10 only.
    void SetScale(const Vector3& v);
    // this = this x diag(v.x, v.y, v.z, 1).
    void Scale(const Vector3& v);
    // Writes the rotation part (elements 0-2, 4-6, 8-10) for Euler angles in radians.
    void SetRotation(const Vector3& angles);
    // this = this x R(angles), R acting on the 3 by 3 part only.
    void Rotate(const Vector3& angles);

    void TransformPoint(Vector3& point) const;
    void TransformPoint(const Vector3& point, Vector3& out) const;

    float m[16];
};

}  // namespace math

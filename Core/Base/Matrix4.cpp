/*
 * Builds and combines row-vector transforms, so in a product a x b the effect of a comes first.
 * The Set methods overwrite only their own elements and leave the rest, while Translate, Scale and
 * Rotate act after what the matrix already holds.
 */
#include "Core/Base/Matrix4.h"

#include <cmath>

namespace math {

Matrix4::Matrix4() { SetIdentity(); }

Matrix4::Matrix4(bool identity) : m{} {
    if (identity) SetIdentity();
}

void Matrix4::SetIdentity() {
    // The diagonal sits at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void Matrix4::Multiply(Matrix4& out, const Matrix4& a, const Matrix4& b) {
    // Collected apart from the operands, because out may be a or b and writing it early would
    // spoil later sums.
    Matrix4 result(false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[i * 4 + k] * b.m[k * 4 + j];
            result.m[i * 4 + j] = sum;
        }
    }
    out = result;
}

void Matrix4::MultiplyRotation(Matrix4& out, const Matrix4& a, const Matrix4& b) {
    Matrix4 result(false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            // Row 3 takes part too, so a's translation is turned about the origin, while b's own
            // translation is ignored.
            for (int k = 0; k < 3; ++k) sum += a.m[i * 4 + k] * b.m[k * 4 + j];
            result.m[i * 4 + j] = sum;
        }
        result.m[i * 4 + 3] = a.m[i * 4 + 3];
    }
    out = result;
}

Matrix4 Matrix4::operator*(const Matrix4& b) const {
    Matrix4 result(false);
    Multiply(result, *this, b);
    return result;
}

Matrix4& Matrix4::operator*=(const Matrix4& b) {
    Multiply(*this, *this, b);
    return *this;
}

void Matrix4::SetTranslation(const Vector3& v) {
    m[12] = v.x;
    m[13] = v.y;
    m[14] = v.z;
}

void Matrix4::Translate(const Vector3& v) {
    m[12] += v.x;
    m[13] += v.y;
    m[14] += v.z;
}

void Matrix4::SetScale(const Vector3& v) {
    m[0] = v.x;
    m[5] = v.y;
    m[10] = v.z;
}

void Matrix4::Scale(const Vector3& v) {
    // Row 3 is included, so the translation scales as well: an m[12] of 3 with v.x of 2 becomes 6.
    for (int row = 0; row < 4; ++row) {
        m[row * 4 + 0] *= v.x;
        m[row * 4 + 1] *= v.y;
        m[row * 4 + 2] *= v.z;
    }
}

// The product Rz x Rx x Ry: a point turns about z, then x, then y. With angles (0, 0, pi/2), m[0]
// is about 0 and m[1] is 1, so the x axis goes to y.
void Matrix4::SetRotation(const Vector3& angles) {
    const double cx = std::cos(double{angles.x}), sx = std::sin(double{angles.x});
    const double cy = std::cos(double{angles.y}), sy = std::sin(double{angles.y});
    const double cz = std::cos(double{angles.z}), sz = std::sin(double{angles.z});
    m[0] = static_cast<float>(cz * cy + sz * sx * sy);
    m[1] = static_cast<float>(sz * cx);
    m[2] = static_cast<float>(sz * sx * cy - cz * sy);
    m[4] = static_cast<float>(cz * sx * sy - sz * cy);
    m[5] = static_cast<float>(cz * cx);
    m[6] = static_cast<float>(sz * sy + cz * sx * cy);
    m[8] = static_cast<float>(sy * cx);
    m[9] = static_cast<float>(-sx);
    m[10] = static_cast<float>(cy * cx);
}

void Matrix4::Rotate(const Vector3& angles) {
    Matrix4 rotation;
    rotation.SetRotation(angles);
    MultiplyRotation(*this, *this, rotation);
}

void Matrix4::TransformPoint(Vector3& point) const {
    const Vector3 in = point;
    TransformPoint(in, point);
}

void Matrix4::TransformPoint(const Vector3& point, Vector3& out) const {
    // Read before any write, so out may be the same object as point. The point counts as having w
    // = 1, and column 3 is not used.
    const float x = point.x, y = point.y, z = point.z;
    out.x = x * m[0] + y * m[4] + z * m[8] + m[12];
    out.y = x * m[1] + y * m[5] + z * m[9] + m[13];
    out.z = x * m[2] + y * m[6] + z * m[10] + m[14];
}

}  // namespace math

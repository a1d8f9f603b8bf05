/*
 * Holds the Vector3 operations that need a square root, a guard against division by zero or a
 * tolerance.
 */
#include "Core/Base/Vector.h"

#include <cmath>

namespace math {

Vector3& Vector3::operator/=(float divisor) {
    if (divisor == 0.0f) return *this;
    const float reciprocal = 1.0f / divisor;
    x *= reciprocal;
    y *= reciprocal;
    z *= reciprocal;
    return *this;
}

float Vector3::Length() const {
    const float sum = x * x + y * y + z * z;
    return std::sqrt(sum);
}

void Vector3::Normalize() {
    const float length = Length();
    if (length == 0.0f) return;
    const float reciprocal = 1.0f / length;
    x *= reciprocal;
    y *= reciprocal;
    z *= reciprocal;
}

bool Vector3::operator==(const Vector3& v) const {
    return std::fabs(x - v.x) <= kVectorTolerance && std::fabs(y - v.y) <= kVectorTolerance &&
           std::fabs(z - v.z) <= kVectorTolerance;
}

}  // namespace math

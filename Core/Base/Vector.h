#pragma once
// Float vectors. Vector4 holds a colour (r, g, b, a) or a float rectangle (x, y, width, height).

#include "Core/Base/Point.h"

namespace math {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float px, float py) : x(px), y(py) {}
    // Each integer becomes the nearest float (ties to even beyond 2^24).
    explicit Vector2(const Point& point)
        : x(static_cast<float>(point.x)), y(static_cast<float>(point.y)) {}

    Vector2& operator+=(const Vector2& v) { x += v.x; y += v.y; return *this; }
    Vector2& operator-=(const Vector2& v) { x -= v.x; y -= v.y; return *this; }
    Vector2& operator*=(float f) { x *= f; y *= f; return *this; }
    Vector2 operator+(const Vector2& v) const { return Vector2(x + v.x, y + v.y); }
    Vector2 operator-(const Vector2& v) const { return Vector2(x - v.x, y - v.y); }
    Vector2 operator*(float f) const { return Vector2(x * f, y * f); }

    friend constexpr bool operator==(const Vector2&, const Vector2&) = default;
};

// Largest difference per component at which two Vector3 still compare equal.
inline constexpr float kVectorTolerance = 0.0002f;

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float px, float py, float pz) : x(px), y(py), z(pz) {}

    Vector3& operator+=(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3& operator-=(const Vector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3& operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
    // A zero divisor leaves the vector as it is; otherwise multiplies by the reciprocal.
    Vector3& operator/=(float divisor);
    Vector3 operator+(const Vector3& v) const { return Vector3(x + v.x, y + v.y, z + v.z); }
    Vector3 operator-(const Vector3& v) const { return Vector3(x - v.x, y - v.y, z - v.z); }
    Vector3 operator*(float f) const { return Vector3(x * f, y * f, z * f); }

    float Length() const;
    // A zero-length vector stays as it is.
    void Normalize();

    // Equal when no component differs by more than kVectorTolerance.
    bool operator==(const Vector3& v) const;
    bool operator!=(const Vector3& v) const { return !(*this == v); }
};

struct Vector4 {
    // Both views name the same four floats (they share one layout).
    union {
        struct { float r, g, b, a; };
        struct { float x, y, width, height; };
    };

    constexpr Vector4() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr Vector4(float p0, float p1, float p2, float p3) : r(p0), g(p1), b(p2), a(p3) {}
    explicit Vector4(const Rect& rect)
        : r(static_cast<float>(rect.x)), g(static_cast<float>(rect.y)),
          b(static_cast<float>(rect.width)), a(static_cast<float>(rect.height)) {}

    bool operator==(const Vector4& v) const {
        return r == v.r && g == v.g && b == v.b && a == v.a;
    }
    bool operator!=(const Vector4& v) const { return !(*this == v); }
};

}  // namespace math

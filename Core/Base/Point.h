#pragma once
// Integer point and rectangle.

#include <cmath>
#include <concepts>
#include <cstdint>

namespace math {

// Float to int32 truncating toward zero; NaN gives 0 and values beyond the int32 range
// give its limits, so no conversion is ever undefined.
std::int32_t TruncateToInt(float value);

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr Point() = default;
    constexpr Point(std::int32_t px, std::int32_t py) : x(px), y(py) {}
    // From the x and y of any float vector (z is not read); each is truncated toward zero.
    template <class V>
        requires requires(const V& v) {
            { v.x } -> std::convertible_to<float>;
            { v.y } -> std::convertible_to<float>;
        }
    explicit Point(const V& v) : x(TruncateToInt(v.x)), y(TruncateToInt(v.y)) {}

    friend constexpr bool operator==(const Point&, const Point&) = default;
};

// x, y, width, height.
struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    constexpr Rect() = default;
    constexpr Rect(std::int32_t px, std::int32_t py, std::int32_t w, std::int32_t h)
        : x(px), y(py), width(w), height(h) {}

    // The smallest rectangle holding both; empty rectangles count like any other.
    Rect Union(const Rect& other) const;

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace math

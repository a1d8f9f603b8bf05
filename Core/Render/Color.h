#pragma once
// Colours as four floats (r, g, b, a) and their packed ARGB form (alpha in bits 24-31, red
// 16-23, green 8-15, blue 0-7), the form vertices carry.

#include "Core/Base/Vector.h"

#include <cstdint>

namespace render {

// Each channel clamped to 0..1 (NaN counts as 0), times 255, truncated: a value just above 1
// stays white instead of wrapping to black.
std::uint32_t ColorToARGB(const float* colour);
std::uint32_t ColorToARGB(const math::Vector4& colour);
math::Vector4 ColorFromARGB(std::uint32_t argb);
// Component by component.
math::Vector4 ColorMultiply(const math::Vector4& a, const math::Vector4& b);
// The specular colour that carries a tint amount to the tint shader: green = trunc(t x 255)
// (t clamped to 0..1), blue = 255 - green, alpha and red 0.
std::uint32_t TintToSpecular(float tint);

}  // namespace render

/*
 * Converts colours between floats and packed ARGB, and packs a tint amount into the same layout.
 */
#include "Core/Render/Color.h"

namespace render {

namespace {

std::uint32_t Channel(float value) {
    // NaN fails both comparisons and ends up 0.
    float clamped = value > 0.0f ? value : 0.0f;
    if (clamped > 1.0f) clamped = 1.0f;
    // 0.5 becomes 127.5 and is cut to 127, which ColorFromARGB turns into about 0.498, so a round
    // trip can lose a little.
    return static_cast<std::uint32_t>(clamped * 255.0f) & 0xFFu;
}

}  // namespace

std::uint32_t ColorToARGB(const float* colour) {
    return (Channel(colour[3]) << 24) | (Channel(colour[0]) << 16) | (Channel(colour[1]) << 8) | Channel(colour[2]);
}

std::uint32_t ColorToARGB(const math::Vector4& colour) {
    const float values[4] = {colour.r, colour.g, colour.b, colour.a};
    return ColorToARGB(values);
}

math::Vector4 ColorFromARGB(std::uint32_t argb) {
    return math::Vector4(static_cast<float>((argb >> 16) & 0xFFu) / 255.0f,
                         static_cast<float>((argb >> 8) & 0xFFu) / 255.0f, static_cast<float>(argb & 0xFFu) / 255.0f,
                         static_cast<float>(argb >> 24) / 255.0f);
}

math::Vector4 ColorMultiply(const math::Vector4& a, const math::Vector4& b) {
    return math::Vector4(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

std::uint32_t TintToSpecular(float tint) {
    const std::uint32_t green = Channel(tint);
    // Green and blue add up to 255: a tint of 0.25 gives green 63 and blue 192.
    return (green << 8) | (255u - green);
}

}  // namespace render

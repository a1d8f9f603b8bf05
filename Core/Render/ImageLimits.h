#pragma once
// Size limits for images from files: every width and height is checked against these before
// anything is allocated for it.

#include <cstdint>

namespace render {

// The limit when the device's maximum texture size is not known.
constexpr std::uint32_t kDefaultMaxTextureSize = 16384;
// The most pixels an image may have whatever the device says: 32768 x 32768, so that
// pixel and bit counts stay well inside 32 bits.
constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 30;

// Positive, at most the device's maximum in each direction (0 means not known) and within
// kMaxImagePixels. Takes 64-bit values so that a header field read as unsigned is checked as
// it stands.
inline bool IsImageSizeAllowed(std::int64_t width, std::int64_t height, std::uint32_t maxWidth,
                               std::uint32_t maxHeight) {
    if (maxWidth == 0) maxWidth = kDefaultMaxTextureSize;
    if (maxHeight == 0) maxHeight = kDefaultMaxTextureSize;
    if (width <= 0 || height <= 0) return false;
    if (width > maxWidth || height > maxHeight) return false;
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= kMaxImagePixels;
}

}  // namespace render

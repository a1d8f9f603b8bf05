/*
 * Copies a tightly packed image of 32-bit pixels into a destination with its own row pitch and
 * records each pixel's alpha in a mask; CopyRawPixels cuts the input into rows and CopyRawRow
 * handles one of them.
 */
#include "Core/Render/RawPixels.h"

#include "Core/Render/AlphaMask.h"

#include <algorithm>
#include <cstring>

namespace render {

void CopyRawRow(const std::uint8_t* bytes, std::uint32_t pixelCount, std::int32_t y, std::uint8_t* destinationRow,
                AlphaMask& mask) {
    // The stored words are little-endian, as is the texture's memory: bytes B, G, R, A.
    std::memcpy(destinationRow, bytes, static_cast<std::size_t>(pixelCount) * 4);
    for (std::uint32_t x = 0; x < pixelCount; ++x) {
        mask.SetAlpha(static_cast<std::int32_t>(x), y, bytes[x * 4 + 3]);
    }
}

std::uint64_t CopyRawPixels(const std::uint8_t* bytes, std::uint64_t size, std::int32_t width, std::int32_t height,
                            std::int32_t pitch, std::uint8_t* destination, AlphaMask& mask) {
    if (bytes == nullptr || destination == nullptr || width <= 0 || height <= 0) return 0;
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * 4;
    // The sign is tested first, because a negative pitch would turn into a huge unsigned value and
    // pass.
    if (pitch < 0 || static_cast<std::uint64_t>(pitch) < rowBytes) return 0;
    // For a 4 x 2 image, 27 bytes hold 6 whole pixels: row 0 gets 4, row 1 gets 2.
    const std::uint64_t pixels = std::min(size / 4, static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height));
    for (std::uint64_t first = 0; first < pixels; first += static_cast<std::uint64_t>(width)) {
        const std::uint64_t row = first / static_cast<std::uint64_t>(width);
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(width, pixels - first));
        CopyRawRow(bytes + first * 4, count, static_cast<std::int32_t>(row), destination + row * static_cast<std::uint64_t>(pitch),
                   mask);
    }
    return pixels;
}

}  // namespace render

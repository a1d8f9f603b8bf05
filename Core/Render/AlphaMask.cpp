/*
 * Packs one opacity bit per pixel into bytes, with bounds-checked reads and writes. The coordinate
 * forms check both axes, then hand a row-major index to the index forms, which alone touch the
 * bytes. Until Resize has succeeded, every write is dropped and every read gives false.
 */
#include "Core/Render/AlphaMask.h"

#include "Core/Render/ImageLimits.h"

namespace render {

void AlphaMask::Resize(std::int32_t width, std::int32_t height) {
    Clear();
    if (width <= 0 || height <= 0) return;
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit
    // below.
    const std::uint64_t bits = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // More bits than any allowed texture has would not fit the 32-bit count.
    if (bits > kMaxImagePixels) return;
    mWidth = width;
    mHeight = height;
    mBitCount = static_cast<std::uint32_t>(bits);
    // Rounds up to whole bytes: 10 bits take (10 + 7) / 8 = 2.
    mBytes.assign((bits + 7) / 8, 0);
    mCells.Reset(width, height);
}

void AlphaMask::Clear() {
    mWidth = 0;
    mHeight = 0;
    mBitCount = 0;
    mBytes.clear();
    mCells.Clear();
}

void AlphaMask::Set(std::int32_t x, std::int32_t y, bool opaque) {
    // Checked per axis, because with width 4 the pixel (5, 0) would otherwise give index 5, which
    // is pixel (1, 1).
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
    Set(static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(mWidth) + static_cast<std::uint64_t>(x), opaque);
}

bool AlphaMask::Get(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return false;
    return Get(static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(mWidth) + static_cast<std::uint64_t>(x));
}

void AlphaMask::Set(std::uint64_t index, bool opaque) {
    if (index >= mBitCount) return;
    // Index 13 is bit 5 of byte 1, mask 0x20.
    const auto bit = static_cast<std::uint8_t>(1u << (index % 8));
    if (opaque) mBytes[index / 8] |= bit;
    else mBytes[index / 8] &= static_cast<std::uint8_t>(~bit);
}

bool AlphaMask::Get(std::uint64_t index) const {
    return index < mBitCount && ((mBytes[index / 8] >> (index % 8)) & 1u) != 0;
}

}  // namespace render

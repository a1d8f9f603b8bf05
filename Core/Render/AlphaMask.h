#pragma once
// The one-bit alpha mask of a texture, read by pixel-exact hit tests: bit y * width + x is set
// where the pixel counts as opaque. Bit i is bit i mod 8 of byte i / 8, least significant first.
// Beside it the map of the texture's visible cells, which decoders that know every texel's alpha
// fill in the same pass (SetAlpha). Depends on nothing but the standard library, so the image
// readers that fill it can be fuzzed on their own.

#include "Core/Render/VisibleCells.h"

#include <cstdint>
#include <vector>

namespace render {

class AlphaMask {
public:
    // A pixel is opaque for hit tests from this alpha on.
    static constexpr std::uint32_t kOpaqueFrom = 10;

    AlphaMask() = default;

    // width x height clear bits and an empty cell map of that size; a size that is not
    // positive gives the empty mask. The caller checks the size against the device limits
    // first (ImageLimits.h).
    void Resize(std::int32_t width, std::int32_t height);
    // No bits at all, no cell map.
    void Clear();

    // Pixel (x, y) has this alpha: its bit (opaque from kOpaqueFrom) and the visible cells.
    void SetAlpha(std::int32_t x, std::int32_t y, std::uint8_t alpha) {
        Set(x, y, alpha >= kOpaqueFrom);
        mCells.Report(x, y, alpha);
    }

    // Writes outside the mask are dropped: decoders of damaged files may reach past the image.
    void Set(std::int32_t x, std::int32_t y, bool opaque);
    // False outside the mask and for the empty mask.
    bool Get(std::int32_t x, std::int32_t y) const;
    // The same by bit index y * width + x.
    void Set(std::uint64_t index, bool opaque);
    bool Get(std::uint64_t index) const;

    std::uint32_t GetBitCount() const { return mBitCount; }
    bool IsEmpty() const { return mBitCount == 0; }
    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    // ceil(bit count / 8) bytes in the documented bit order.
    const std::vector<std::uint8_t>& GetBytes() const { return mBytes; }
    // Complete only when every pixel went through SetAlpha or Cells().Report.
    VisibleCells& Cells() { return mCells; }
    const VisibleCells& Cells() const { return mCells; }

private:
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::uint32_t mBitCount = 0;
    std::vector<std::uint8_t> mBytes;
    VisibleCells mCells;
};

}  // namespace render

#pragma once
// Which square cells of a texture can show anything when drawn, and the few rectangles that
// cover them. A cell is visible when any texel of the cell grown by kMargin on every side has
// alpha above 0. The textures are sampled bilinearly from level 0 only (one level, isotropic
// filter): a sample point inside a cell reads texels at most one beyond it, so outside the
// visible cells every sample has alpha 0 and leaves the target unchanged under the blend modes
// images draw with. The map is only complete, and so only usable, once the decoder reported
// the alpha of every texel; anything less means "draw the whole picture". Depends on nothing
// but the standard library, so the image readers that fill it can be fuzzed on their own.

#include <cstdint>
#include <vector>

namespace render {

// Texels: x, y of the top-left corner, width and height.
struct TexelRect {
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;

    bool operator==(const TexelRect&) const = default;
};

class VisibleCells {
public:
    static constexpr std::int32_t kCellSize = 8;
    static constexpr std::int32_t kMargin = 1;
    // A cover whose rectangles fill more than this share of the region is drawn as one quad.
    static constexpr double kWholeShare = 0.9;
    // More rectangles than this are drawn as one quad as well.
    static constexpr std::size_t kMostRects = 512;
    // Texels of nothing visible one merge of two rectangles into one may add (a quad costs the
    // device about as much as shading this many pixels).
    static constexpr std::int64_t kMergeWaste = 256;

    // A map of width x height texels with no cell visible and no texel reported yet; a size that
    // is not positive (or larger than any texture) gives no map.
    void Reset(std::int32_t width, std::int32_t height);
    // No map: every cover is "draw whole".
    void Clear();

    // The alpha of texel (x, y), once per texel; texels outside the map are dropped.
    void Report(std::int32_t x, std::int32_t y, std::uint8_t alpha) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
        ++mReported;
        if (alpha != 0) MarkAround(x, y, kVisibleBit);
        if (alpha != 255) MarkAround(x, y, kSeeThroughBit);
    }

    // Every texel was reported.
    bool IsComplete() const { return mWidth > 0 && mReported == static_cast<std::uint64_t>(mWidth) * mHeight; }
    // Complete and of that size: usable for a texture of width x height.
    bool IsCompleteFor(std::int32_t width, std::int32_t height) const {
        return IsComplete() && mWidth == width && mHeight == height;
    }
    bool IsVisible(std::int32_t column, std::int32_t row) const;
    // Every texel of the cell grown by kMargin has alpha 255, so every sample inside the cell
    // is opaque. Meaningful once the map is complete.
    bool IsOpaque(std::int32_t column, std::int32_t row) const;
    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    std::int32_t GetColumns() const { return mColumns; }
    std::int32_t GetRows() const { return mRows; }
    // Differs between any two maps made in this run (also after a Reset), so a cover kept by a
    // drawer can tell whether it still belongs to this map.
    std::uint64_t GetSerial() const { return mSerial; }

    // The visible part of region (texels, inside the map) as disjoint rectangles in texels:
    // runs of visible cells in each cell row (a gap worth less than kMergeWaste bridged), equal
    // runs of neighbouring rows joined, then a rectangle and the one below it replaced by their
    // bounding box where that adds at most kMergeWaste texels and overlaps nothing else. False, with out empty, when the picture is to be drawn whole instead: no complete map, a
    // region outside it, or a cover above kWholeShare of the region or with more than kMostRects
    // rectangles. True with out empty: nothing in the region can show.
    bool Cover(const TexelRect& region, std::vector<TexelRect>& out) const;

private:
    static constexpr std::uint8_t kVisibleBit = 1;
    static constexpr std::uint8_t kSeeThroughBit = 2;
    void MarkAround(std::int32_t x, std::int32_t y, std::uint8_t bit);
    std::uint8_t CellAt(std::int32_t column, std::int32_t row) const;

    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::int32_t mColumns = 0;
    std::int32_t mRows = 0;
    std::uint64_t mReported = 0;
    std::uint64_t mSerial = 0;
    // One byte per cell, rows of mColumns: kVisibleBit, kSeeThroughBit.
    std::vector<std::uint8_t> mCells;
};

}  // namespace render

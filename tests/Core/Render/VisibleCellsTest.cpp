// The visible cells of a picture and the rectangles that cover them: filled through the alpha
// mask as the decoders fill it, checked row by row for the rectangles and, for every row, for
// the rule that makes culling exact (no texel outside the rectangles has a texel with alpha
// above 0 within one texel of it, the reach of a bilinear sample).

#include "Core/Render/AlphaMask.h"
#include "Core/Render/RawPixels.h"
#include "Core/Render/VisibleCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using render::AlphaMask;
using render::TexelRect;
using render::VisibleCells;

using AlphaAt = std::function<std::uint8_t(std::int32_t x, std::int32_t y)>;

std::string Describe(const std::vector<TexelRect>& rects) {
    std::string text;
    for (const TexelRect& r : rects) {
        text += "{" + std::to_string(r.mX) + "," + std::to_string(r.mY) + "," + std::to_string(r.mWidth) + "," +
                std::to_string(r.mHeight) + "} ";
    }
    return text;
}

// The rectangles lie in the region, never overlap, and leave out only texels with nothing
// visible within one texel.
void ExpectExactCover(const AlphaAt& alpha, std::int32_t width, std::int32_t height, const TexelRect& region,
                      const std::vector<TexelRect>& rects) {
    std::vector<int> covered(static_cast<std::size_t>(width) * height, 0);
    for (const TexelRect& r : rects) {
        ASSERT_GT(r.mWidth, 0);
        ASSERT_GT(r.mHeight, 0);
        ASSERT_GE(r.mX, region.mX);
        ASSERT_GE(r.mY, region.mY);
        ASSERT_LE(r.mX + r.mWidth, region.mX + region.mWidth);
        ASSERT_LE(r.mY + r.mHeight, region.mY + region.mHeight);
        for (std::int32_t y = r.mY; y < r.mY + r.mHeight; ++y)
            for (std::int32_t x = r.mX; x < r.mX + r.mWidth; ++x) ++covered[static_cast<std::size_t>(y) * width + x];
    }
    for (std::int32_t y = region.mY; y < region.mY + region.mHeight; ++y) {
        for (std::int32_t x = region.mX; x < region.mX + region.mWidth; ++x) {
            const int times = covered[static_cast<std::size_t>(y) * width + x];
            ASSERT_LE(times, 1) << "texel " << x << ", " << y << " drawn twice";
            if (times == 1) continue;
            for (std::int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
                for (std::int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx)
                    ASSERT_EQ(alpha(nx, ny), 0) << "texel " << x << ", " << y << " left out beside " << nx << ", " << ny;
        }
    }
}

TEST(VisibleCells, CoverOfPicturesIsExactAndSmall) {
    const auto none = [](std::int32_t, std::int32_t) -> std::uint8_t { return 0; };
    const auto box = [](std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                        std::uint8_t value) -> AlphaAt {
        return [=](std::int32_t x, std::int32_t y) -> std::uint8_t {
            return x >= left && x < right && y >= top && y < bottom ? value : 0;
        };
    };
    // A soft band along the diagonal, 0 beyond 12 texels from it.
    const auto glow = [](std::int32_t x, std::int32_t y) -> std::uint8_t {
        const int distance = std::abs(x - y);
        return distance >= 12 ? 0 : static_cast<std::uint8_t>(255 - distance * 20);
    };
    // Opaque, with a transparent square hole in the middle.
    const auto holed = [](std::int32_t x, std::int32_t y) -> std::uint8_t {
        return x >= 64 && x < 192 && y >= 64 && y < 192 ? 0 : 255;
    };
    struct Case {
        const char* name;
        std::int32_t width, height;
        AlphaAt alpha;
        TexelRect region;  // width 0: the whole picture
        bool pieces;       // false: drawn whole
        std::vector<TexelRect> expected;  // checked when given
        std::size_t mostRects;
        double mostShare;  // of the region's area
    };
    const std::vector<Case> cases = {
        {"nothing visible: nothing drawn", 64, 48, none, {}, true, {}, 0, 0.0},
        {"all opaque: drawn whole", 64, 48, box(0, 0, 64, 48, 255), {}, false, {}, 0, 0.0},
        {"one blob: its cells", 128, 128, box(40, 40, 56, 56, 200), {}, true, {{32, 32, 32, 32}}, 1, 1.0},
        {"alpha 1 still counts", 128, 128, box(100, 20, 101, 21, 1), {}, true, {{96, 16, 8, 8}}, 1, 1.0},
        {"a texel on a cell's first column reaches back into the cell before", 64, 32, box(16, 20, 17, 21, 255), {},
         true, {{8, 16, 16, 8}}, 1, 1.0},
        {"a texel on a cell's last column reaches into the next", 64, 32, box(15, 4, 16, 5, 255), {}, true,
         {{8, 0, 16, 8}}, 1, 1.0},
        {"two texels in, the neighbour stays out", 64, 32, box(17, 4, 18, 5, 255), {}, true, {{16, 0, 8, 8}}, 1, 1.0},
        {"the last cell of an odd width is cut at the edge", 40, 40, box(39, 39, 40, 40, 255), {}, true,
         {{32, 32, 8, 8}}, 1, 1.0},
        {"opaque top, transparent bottom: the bottom is cut", 128, 128, box(0, 0, 128, 60, 255), {}, true,
         {{0, 0, 128, 64}}, 1, 0.5},
        {"opaque with a transparent hole: the cells inside it beyond the margin are cut", 256, 256, holed, {}, true,
         {{0, 0, 256, 72}, {0, 72, 72, 112}, {184, 72, 72, 112}, {0, 184, 256, 72}}, 4, 1.0 - 112.0 * 112.0 / 65536.0},
        {"a diagonal glow: a few rectangles", 256, 256, glow, {}, true, {}, 12, 0.26},
        {"an atlas rectangle: cells clipped to it", 64, 64, box(36, 36, 44, 44, 255), {24, 24, 32, 32}, true,
         {{32, 32, 16, 16}}, 1, 1.0},
        {"an atlas rectangle reached by its neighbour's edge", 64, 64, box(20, 0, 24, 64, 255), {24, 8, 16, 16}, true,
         {{24, 8, 8, 16}}, 1, 1.0},
        {"a region beyond the map: drawn whole", 64, 64, box(0, 0, 8, 8, 255), {48, 48, 32, 32}, false, {}, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlphaMask mask;
        mask.Resize(c.width, c.height);
        for (std::int32_t y = 0; y < c.height; ++y)
            for (std::int32_t x = 0; x < c.width; ++x) mask.SetAlpha(x, y, c.alpha(x, y));
        ASSERT_TRUE(mask.Cells().IsCompleteFor(c.width, c.height));
        const TexelRect region = c.region.mWidth > 0 ? c.region : TexelRect{0, 0, c.width, c.height};
        std::vector<TexelRect> rects;
        ASSERT_EQ(mask.Cells().Cover(region, rects), c.pieces) << Describe(rects);
        if (!c.pieces) {
            EXPECT_TRUE(rects.empty());
            continue;
        }
        if (!c.expected.empty()) {
            EXPECT_EQ(Describe(rects), Describe(c.expected));
        }
        EXPECT_LE(rects.size(), c.mostRects) << Describe(rects);
        std::int64_t area = 0;
        for (const TexelRect& r : rects) area += static_cast<std::int64_t>(r.mWidth) * r.mHeight;
        EXPECT_LE(static_cast<double>(area), c.mostShare * region.mWidth * region.mHeight + 1e-9) << Describe(rects);
        ExpectExactCover(c.alpha, c.width, c.height, region, rects);
    }
}

TEST(VisibleCells, OnlyAMapOfEveryTexelCulls) {
    std::vector<TexelRect> rects;
    // Texels reported through the plain bit setter are not known: nothing is culled.
    AlphaMask bitsOnly;
    bitsOnly.Resize(32, 32);
    for (std::int32_t y = 0; y < 32; ++y)
        for (std::int32_t x = 0; x < 32; ++x) bitsOnly.Set(x, y, false);
    EXPECT_FALSE(bitsOnly.Cells().IsComplete());
    EXPECT_FALSE(bitsOnly.Cells().Cover({0, 0, 32, 32}, rects));

    // A raw-pixel stream that ends early reports only the texels it held.
    std::vector<std::uint8_t> bytes(32 * 31 * 4, 0);
    std::vector<std::uint8_t> rows(32 * 32 * 4);
    AlphaMask shortMask;
    shortMask.Resize(32, 32);
    render::CopyRawPixels(bytes.data(), bytes.size(), 32, 32, 32 * 4, rows.data(), shortMask);
    EXPECT_FALSE(shortMask.Cells().Cover({0, 0, 32, 32}, rects));

    // The whole stream: a complete map of nothing visible, through the decoder's own pass.
    bytes.resize(32 * 32 * 4, 0);
    bytes[(5 * 32 + 7) * 4 + 3] = 3;
    AlphaMask fullMask;
    fullMask.Resize(32, 32);
    render::CopyRawPixels(bytes.data(), bytes.size(), 32, 32, 32 * 4, rows.data(), fullMask);
    EXPECT_FALSE(fullMask.Get(7, 5)) << "alpha 3 shows but is not hit";
    ASSERT_TRUE(fullMask.Cells().Cover({0, 0, 32, 32}, rects));
    EXPECT_EQ(Describe(rects), "{0,0,16,8} ");

    // No map at all, or of another size.
    VisibleCells empty;
    empty.Reset(0, 10);
    EXPECT_FALSE(empty.Cover({0, 0, 1, 1}, rects));
    EXPECT_FALSE(fullMask.Cells().IsCompleteFor(32, 16));
}

}  // namespace

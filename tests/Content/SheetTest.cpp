// The play screen's picture sheet: every member of "data/gui/interface" marked with an atlas is
// read by the engine as a whole-pixel rectangle of its element's size on a power-of-two sheet,
// ringed by copies of its own edge, so that filtered drawing from the sheet samples what its own
// picture gave with clamped edges; the packer keeps pictures apart and refuses what no texture
// can hold.
#include "tests/Content/ContentFixture.h"

#include "tools/contentgen/Sheets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gvtest {
namespace {

struct Placed {
    std::string name;
    int left, top, width, height;
};

TEST_F(ContentCheck, SheetMembersAreWholePixelRectanglesRingedByTheirEdges) {
    std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(L"data/gui/interface"));
    ASSERT_NE(layout, nullptr);
    std::string bytes;
    Decoded sheet;
    ASSERT_TRUE(Read("data/gui/interface/board_sheet.png", bytes) && DecodeImage(bytes, sheet));
    // A power-of-two sheet: every rectangle edge is an exact binary fraction.
    EXPECT_EQ(sheet.width & (sheet.width - 1), 0);
    EXPECT_EQ(sheet.height & (sheet.height - 1), 0);

    const auto pixel = [&sheet](int x, int y) {
        const std::uint8_t* p = &sheet.bgra[(static_cast<std::size_t>(y) * sheet.width + x) * 4];
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    };
    std::vector<Placed> placed;
    for (std::uint32_t i = 0; i < layout->GetImageCount(); ++i) {
        const base::ImageInfo& info = *layout->GetImageInfo(i);
        if (!info.mIsAtlas) continue;
        const std::string name(info.mName.begin(), info.mName.end());
        SCOPED_TRACE(name);
        EXPECT_EQ(info.mAtlasName, L"data/gui/interface/board_sheet");
        const float left = info.mU * sheet.width, top = info.mV * sheet.height;
        const float width = info.mDU * sheet.width, height = info.mDV * sheet.height;
        ASSERT_EQ(left, std::floor(left));
        ASSERT_EQ(top, std::floor(top));
        ASSERT_EQ(width, static_cast<float>(info.mWidth));
        ASSERT_EQ(height, static_cast<float>(info.mHeight));
        const Placed at{name, static_cast<int>(left), static_cast<int>(top), info.mWidth, info.mHeight};
        const int g = contentgen::kSheetGutter;
        ASSERT_TRUE(at.left >= g && at.top >= g && at.left + at.width + g <= sheet.width &&
                    at.top + at.height + g <= sheet.height);

        // The picture holds something, and its ring repeats its edge pixels exactly.
        bool visible = false;
        for (int y = 0; y < at.height && !visible; ++y)
            for (int x = 0; x < at.width && !visible; ++x) visible = (pixel(at.left + x, at.top + y) >> 24) != 0;
        EXPECT_TRUE(visible);
        int wrong = 0;
        for (int y = -g; y < at.height + g; ++y)
            for (int x = -g; x < at.width + g; ++x) {
                const int px = std::clamp(x, 0, at.width - 1), py = std::clamp(y, 0, at.height - 1);
                if (pixel(at.left + x, at.top + y) != pixel(at.left + px, at.top + py)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "ring pixels that are not the picture's edge";
        placed.push_back(at);
    }
    // The board's pictures and the figure panel, each ring clear of every other picture.
    EXPECT_EQ(placed.size(), 58u);
    for (std::size_t a = 0; a < placed.size(); ++a)
        for (std::size_t b = a + 1; b < placed.size(); ++b) {
            const Placed& p = placed[a];
            const Placed& q = placed[b];
            const int g = contentgen::kSheetGutter;
            const bool apart = p.left + p.width + g <= q.left - g || q.left + q.width + g <= p.left - g ||
                               p.top + p.height + g <= q.top - g || q.top + q.height + g <= p.top - g;
            EXPECT_TRUE(apart) << p.name << " and " << q.name << " overlap";
        }
    for (const char* member : {"field/chips/red_chip", "field/chips/blue_chip", "field/chips/green_chip",
                               "field/chips/yellow_chip", "field/bomb", "field/lightning", "field/chain_bomb",
                               "field/chain_light", "field/chess/chees", "field/arrow/arrow"})
        EXPECT_TRUE(std::any_of(placed.begin(), placed.end(), [&](const Placed& p) { return p.name == member; }))
            << member;
}

// Pictures too wide for the largest texture give no sheet; pictures in list order fill rows of
// the narrowest power-of-two sheet that is no taller than wide.
TEST(PictureSheet, PacksInRowsOnThePowerOfTwoSheetThatHoldsThemOrRefuses) {
    const auto picture = [](int width, int height) {
        contentgen::SheetPicture result;
        result.image.width = width;
        result.image.height = height;
        result.image.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0xFF);
        return result;
    };
    std::vector<contentgen::SheetPicture> pictures = {picture(60, 60), picture(60, 60), picture(60, 30)};
    const contentgen::RgbaImage sheet = contentgen::PackSheet(pictures);
    const int g = contentgen::kSheetGutter;
    EXPECT_EQ(sheet.width, 128);
    EXPECT_EQ(sheet.height, 128);
    EXPECT_EQ(pictures[0].x, g);
    EXPECT_EQ(pictures[0].y, g);
    EXPECT_EQ(pictures[1].x, 60 + 3 * g);
    EXPECT_EQ(pictures[1].y, g);
    EXPECT_EQ(pictures[2].x, g);
    EXPECT_EQ(pictures[2].y, 60 + 3 * g);

    std::vector<contentgen::SheetPicture> wide = {picture(4095, 1)};
    EXPECT_EQ(contentgen::PackSheet(wide).width, 0);
}

}  // namespace
}  // namespace gvtest

// The bar and star picture: the share of the value drawn from the picture's bottom up, at its
// own position added to the layer transform, on the recording renderer.
#include "GuiKitFixture.h"

#include "Core/Base/ImageInfo.h"
#include "Kit/LayoutHelpers.h"
#include "tests/Core/Render/DrawFixture.h"

#include <memory>

namespace shelltest {
namespace {

using ProgressLayerTest = GuiKitTest;

TEST_F(ProgressLayerTest, TheFillIsTheLowerPartOfThePictureAtTwiceItsPosition) {
    layer::Layer parent;
    // "sl/bar": 200 x 20 at (100, 300).
    LayoutItem item = CreateLayoutProgress(mLayout.get(), L"sl/bar", &parent);
    auto* bar = dynamic_cast<ProgressLayer*>(item.layer);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetParent(), &parent);
    EXPECT_EQ(bar->mPosition, math::Vector3(100, 300, 0));
    EXPECT_EQ(item.info->mWidth, 200);
    ASSERT_NE(bar->GetImage(), nullptr);

    const struct {
        const char* label;
        std::uint32_t minimum, maximum, value;
        float fill;
    } rows[] = {
        {"at the minimum", 0, 4, 0, 0.0f},          {"a quarter", 0, 4, 1, 0.25f},
        {"three of 2..6", 2, 6, 5, 0.75f},          {"at the maximum", 0, 4, 4, 1.0f},
        {"an empty range at its value", 3, 3, 3, 0.0f}, {"an empty range elsewhere", 3, 3, 5, 1.0f},
        {"above the maximum", 2, 6, 9, 1.0f},       {"below the minimum wraps, clamped", 2, 6, 1, 1.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        bar->SetRange(row.minimum, row.maximum);
        bar->SetValue(row.value);
        EXPECT_FLOAT_EQ(bar->Fill(), row.fill);
        render::test::DrawFixture draw(mRender);
        ASSERT_EQ(bar->DoDraw(draw.mGraphics.get()), BR_OK);
        const std::vector<render::SVertex2D> vertices = draw.Vertices2D();
        if (row.fill == 0.0f) {
            EXPECT_TRUE(vertices.empty());
            continue;
        }
        ASSERT_EQ(vertices.size(), 4u);
        const float top = 20.0f * (1.0f - row.fill);
        // Source (0, t, W, H x f) at (x, y + t), less the half pixel.
        EXPECT_FLOAT_EQ(vertices[0].x, 99.5f);
        EXPECT_FLOAT_EQ(vertices[0].y, 300.0f + top - 0.5f);
        EXPECT_FLOAT_EQ(vertices[2].x, 299.5f);
        EXPECT_FLOAT_EQ(vertices[2].y, 319.5f);
        EXPECT_FLOAT_EQ(vertices[0].v, top / 20.0f);
        EXPECT_FLOAT_EQ(vertices[2].v, 1.0f);
        EXPECT_FLOAT_EQ(vertices[2].u, 1.0f);
    }
    LayoutItem::Release(item);
    EXPECT_TRUE(parent.GetChildren().empty());

    // A missing element: a layer without a picture, which draws nothing.
    LayoutItem missing = CreateLayoutProgress(mLayout.get(), L"no/such", nullptr);
    auto* empty = dynamic_cast<ProgressLayer*>(missing.layer);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetImage(), nullptr);
    empty->SetRange(0, 2);
    empty->SetValue(1);
    render::test::DrawFixture draw(mRender);
    EXPECT_EQ(empty->DoDraw(draw.mGraphics.get()), BR_OK);
    EXPECT_TRUE(draw.Vertices2D().empty());
    LayoutItem::Release(missing);
}

}  // namespace
}  // namespace shelltest

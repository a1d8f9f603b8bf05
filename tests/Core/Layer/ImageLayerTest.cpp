// Image and rectangle layers: content boxes at the first hit test and the pixel test through
// the texture's alpha mask.

#include "Core/Layer/HitTestListener.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Render/AlphaMask.h"
#include "Core/Render/Texture.h"
#include "Core/Render/TextureHandle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using math::Vector3;

// A device texture without a device: its alpha mask is set by the test, and it remembers the
// pixels it was asked about.
class MaskTexture : public render::Texture {
public:
    // The size is written straight into the base class fields, since no create call ever runs, and
    // the mask is given the same size so both agree.
    MaskTexture(std::int32_t width, std::int32_t height) : Texture(nullptr) {
        mWidth = width;
        mHeight = height;
        mMask.Resize(width, height);
    }
    BRResultEnum CreateFromImage(const render::ImageData&) override { return BR_OK; }
    BRResultEnum CreateRenderTarget(std::int32_t, std::int32_t) override { return BR_OK; }
    BRResultEnum CreateDynamic(std::int32_t, std::int32_t) override { return BR_OK; }
    bool HitTest(std::int32_t x, std::int32_t y) override {
        // The pixel is noted before the mask is read, so a question that gets a "no" is recorded
        // too.
        mAsked.emplace_back(x, y);
        return mMask.Get(x, y);
    }
    BRResultEnum OnResetDevice() override { return BR_OK; }
    BRResultEnum OnLostDevice() override { return BR_OK; }
    BRResultEnum Lock(std::uint32_t&, std::int32_t&, void*&) override { return BR_FAIL; }
    BRResultEnum Unlock() override { return BR_OK; }

    render::AlphaMask mMask;
    std::vector<std::pair<std::int32_t, std::int32_t>> mAsked;
};

// Leaves the hit state as it found it, which consumes the press, so a hit on the image does not go
// on to the root behind it.
class CountingListener : public layer::HitTestListener {
public:
    BRResultEnum OnMouseDown(const Vector3& point, std::uint32_t) override {
        mPoints.push_back(point);
        return BR_OK;
    }
    std::vector<Vector3> mPoints;
};

TEST(ImageLayer, ContentBoxAndPixelTestThroughTheAlphaMask) {
    auto* texture = new MaskTexture(64, 32);
    // One solid pixel in an otherwise clear mask: being one pixel off in either direction changes
    // the answer.
    texture->mMask.Set(10, 4, true);
    auto* handle = new render::TextureHandle;
    handle->SetOwnTexture(texture);

    layer::RectHitLayer root;
    root.SetRect(math::Vector4(0, 0, 400, 400));
    CountingListener rootListener;
    root.mHitTestListener = &rootListener;
    layer::ImageLayer image;
    image.SetImage(handle, true);
    image.SetPosition(Vector3(100, 100, 0));
    CountingListener imageListener;
    image.mHitTestListener = &imageListener;
    root.AddChild(&image);

    struct Case {
        Vector3 point;
        std::pair<std::int32_t, std::int32_t> pixel;
        bool hitsImage;
    };
    // The position (100,100) is taken off and the rest is rounded to the nearest pixel:
    // (110.4,103.6) becomes (10.4,3.6) and then (10,4). The first two rows reach the solid pixel
    // from both sides of its centre; plain truncation would ask for (10,3) and (9,4) instead.
    const Case cases[] = {
        {{110.4f, 103.6f, 0}, {10, 4}, true},
        {{109.6f, 104.4f, 0}, {10, 4}, true},
        {{110.6f, 103.6f, 0}, {11, 4}, false},
        {{110.4f, 103.4f, 0}, {10, 3}, false},
        {{100.0f, 100.0f, 0}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x);
        // The texture and both listeners serve all the rows, so what they recorded is emptied
        // before each press.
        texture->mAsked.clear();
        imageListener.mPoints.clear();
        rootListener.mPoints.clear();
        bool handled = false;
        ASSERT_EQ(root.HitTest(c.point, layer::OnMouseDown{1}, handled), BR_OK);
        // Exactly one question per press; the pixel check below relies on there being an entry.
        ASSERT_EQ(texture->mAsked.size(), 1u);
        EXPECT_EQ(texture->mAsked[0], c.pixel);
        EXPECT_EQ(imageListener.mPoints.size(), c.hitsImage ? 1u : 0u);
        EXPECT_EQ(rootListener.mPoints.size(), c.hitsImage ? 0u : 1u) << "a clear pixel lets the press through";
    }
    // The box is in the layer's own space and has the texture's size, so the position (100,100)
    // does not appear in it.
    EXPECT_EQ(image.mContentBox.min, Vector3(0, 0, 0));
    EXPECT_EQ(image.mContentBox.max, Vector3(64, 32, 0));

    // Outside the image's rectangle the mask is not asked.
    texture->mAsked.clear();
    bool handled = false;
    // x 164 is 64 in the image's space, exactly its width. The maximum edge is outside, so the box
    // rejects the point before the mask is needed.
    ASSERT_EQ(root.HitTest(Vector3(164, 110, 0), layer::OnMouseDown{1}, handled), BR_OK);
    EXPECT_TRUE(texture->mAsked.empty());

    // Setting the image it already shows keeps it alive.
    image.SetImage(handle, true);
    EXPECT_EQ(image.GetImage()->GetWidth(), 64u);
}

TEST(ImageLayer, WithoutAnImageItHasNoContentAndDrawsNothing) {
    layer::ImageLayer image;
    // Null is enough here, because drawing without an image succeeds without needing anything to
    // draw with.
    EXPECT_EQ(image.Draw(nullptr), BR_OK);
    // No hit test runs before the next check, so the box is computed by hand. With no content its
    // minimum is the largest float, so ordinary points do not fall inside it.
    image.UpdateBounds();
    EXPECT_EQ(image.mContentBox.min.x, math::kMaxFloat);
    EXPECT_FALSE(image.HitTestContent(Vector3()));
}

TEST(RectHitLayer, RectangleAndViewport) {
    layer::RectHitLayer rect;
    // Width and height are added to the corner: 10 + 100 and 20 + 50 give the maximum (110,70).
    rect.SetRect(math::Vector4(10, 20, 100, 50));
    rect.UpdateBounds();
    EXPECT_EQ(rect.mContentBox.min, Vector3(10, 20, 0));
    EXPECT_EQ(rect.mContentBox.max, Vector3(110, 70, 0));

    layer::ViewportLayer detached(nullptr, math::Rect(1, 2, 3, 4));
    EXPECT_EQ(detached.GetParent(), nullptr);
    // A parent passed to the constructor is set at once, without a separate AddChild. The layer is
    // declared after rect, so it is destroyed before its parent.
    layer::ViewportLayer attached(&rect, math::Rect(1, 2, 3, 4));
    EXPECT_EQ(attached.GetParent(), &rect);
    EXPECT_EQ(attached.GetRect(), math::Vector4(1, 2, 3, 4));
}

}  // namespace

// What image and text layers leave in the drawing context and what their draws record.

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/Color.h"
#include "Core/Render/Font.h"
#include "Core/Render/Shader.h"
#include "Core/Render/TextureHandle.h"
#include "tests/Core/Render/DrawFixture.h"

#include <gtest/gtest.h>

namespace {

using math::Vector3;
using render::test::DrawFixture;

// Measures every text as 10 units a character by 20 and draws nothing; remembers the styles.
class MeasuringFont : public render::Font {
public:
    MeasuringFont() {
        mSize = 20.0f;
        mBase = 16.0f;
    }
    void Release() override {
        delete mCounter;
        delete this;
    }
    BRResultEnum DoLoad() override { return BR_OK; }
    BRResultEnum DoUnLoad() override { return BR_OK; }
    BRResultEnum DrawText(render::Graphics* graphics, render::DrawTextParam*, const std::wstring& text,
                          const render::TextStyle& style, float* size) override {
        mStyles.push_back(style);
        if (graphics != nullptr) ++mDraws;
        size[0] = 10.0f * static_cast<float>(text.size());
        size[1] = 20.0f;
        return BR_OK;
    }
    bool HasGlyph(std::uint32_t) const override { return true; }

    static RefCountedPtr<render::Font> Make(MeasuringFont*& font) {
        font = new MeasuringFont;
        RefCountedPtr<render::Font> handle(font);
        font->mCounter = handle.GetCounter();
        return handle;
    }

    std::int32_t* mCounter = nullptr;
    std::vector<render::TextStyle> mStyles;
    int mDraws = 0;
};

TEST(LayerDraw, ImageLayerPutsTheContextBackButItsBlendMode) {
    DrawFixture f;
    render::Graphics& g = *f.mGraphics;
    auto* texture = new render::test::FakeTexture(&f.mRender, 16, 8);
    auto* handle = new render::TextureHandle;
    handle->SetOwnTexture(texture);

    layer::Layer parent;
    parent.mAlpha = 0.5f;
    parent.SetPosition(Vector3(100, 50, 0));
    auto* image = new layer::ImageLayer;
    image->SetImage(handle, true);
    image->SetX(10);
    image->mTinted = true;
    image->mTintAmount = 0.75f;
    image->mAdditive = true;
    image->mColor = math::Vector4(1.0f, 0.5f, 0.25f, 0.1f);
    parent.AddChild(image);

    math::Transform outer;
    const float before[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    g.SetColor(before);
    g.SetTintAmount(0.25f);
    g.SetTransform(&outer);
    render::Shader* custom = g.GetShaderGeom();
    ASSERT_EQ(g.SetShader(custom), BR_OK);

    ASSERT_EQ(parent.Draw(&g), BR_OK);
    EXPECT_EQ(g.GetShaderMode(), render::SHADER_MODE_CUSTOM);
    EXPECT_EQ(g.GetCurrentShader(), custom);
    EXPECT_EQ(g.GetTintAmount(), 0.25f);
    EXPECT_EQ(g.GetColor(), math::Vector4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(g.GetTransform(), &outer);
    EXPECT_EQ(g.GetBlendMode(), 2u) << "the blend mode stays as the layer set it";

    // One quad at the layer's world position, in the layer's colour with its opacity as alpha.
    const std::vector<render::SVertex2D> vertices = f.Vertices2D();
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(vertices[0].x, 110.0f - 0.5f);
    EXPECT_EQ(vertices[0].y, 50.0f - 0.5f);
    EXPECT_EQ(vertices[2].x, 126.0f - 0.5f);
    EXPECT_EQ(vertices[0].diffuse, render::ColorToARGB(math::Vector4(1.0f, 0.5f, 0.25f, 0.5f)));
    ASSERT_EQ(f.Replay(), BR_OK);
    ASSERT_EQ(f.mRender.mDraws.size(), 1u);
    RefCountedPtr<render::Shader> tint;
    f.mRender.GetShaderTexturedTint(tint);
    EXPECT_EQ(f.mRender.mDraws[0].mState.mShader, tint->GetImpl());
    EXPECT_EQ(f.mRender.mDraws[0].mState.mBlendMode, 2u);
    EXPECT_EQ(f.mRender.mDraws[0].mState.mTexture, texture);
    f.mGraphics.reset();
    delete image;
}

TEST(LayerDraw, AnImageAtOpacityZeroRecordsNoDraw) {
    struct Case {
        float parentAlpha;
        float imageAlpha;
        bool additive;
        std::size_t draws;
    };
    const Case cases[] = {
        {1.0f, 0.0f, false, 0}, {1.0f, 0.0f, true, 0}, {0.0f, 1.0f, false, 0},
        {1.0f, 0.004f, false, 1}, {0.5f, 1.0f, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "parent " << c.parentAlpha << ", image " << c.imageAlpha);
        DrawFixture f;
        auto* handle = new render::TextureHandle;
        handle->SetOwnTexture(new render::test::FakeTexture(&f.mRender, 16, 8));
        layer::Layer parent;
        parent.mAlpha = c.parentAlpha;
        auto* image = new layer::ImageLayer;
        image->SetImage(handle, true);
        image->mAlpha = c.imageAlpha;
        image->mAdditive = c.additive;
        parent.AddChild(image);
        ASSERT_EQ(parent.Draw(f.mGraphics.get()), BR_OK);
        ASSERT_EQ(f.Replay(), BR_OK);
        EXPECT_EQ(f.mRender.mDraws.size(), c.draws);
        f.mGraphics.reset();
        delete image;
    }
}

TEST(LayerDraw, TextLayerMeasuresItsBoxAsItDrawsIt) {
    MeasuringFont* font = nullptr;
    layer::TextLayer text(MeasuringFont::Make(font), L"hello");
    text.mHorizontalBoxAlign = render::TEXT_BOX_H_CENTER;
    text.mVerticalBoxAlign = render::TEXT_BOX_V_BASELINE;
    text.mTextStyle.mWrapWidth = 300.0f;
    text.UpdateBounds();
    EXPECT_EQ(text.mContentBox.min.x, math::kMaxFloat) << "made with a text, the box waits for SetText";
    EXPECT_TRUE(font->mStyles.empty());

    text.SetText(L"hello");
    text.UpdateBounds();
    EXPECT_EQ(text.mContentBox.min, Vector3(-25, -16, 0));
    EXPECT_EQ(text.mContentBox.max, Vector3(25, 4, 0));
    ASSERT_EQ(font->mStyles.size(), 1u);
    EXPECT_EQ(font->mStyles[0].mWidthFromLines, 0) << "the layer's flag replaces the style's";
    EXPECT_EQ(font->mStyles[0].mWrapWidth, 300.0f);

    // Snapping puts the box's corner on whole units; an aligned layer is left alone.
    text.SetX(10.3f);
    text.SetText(L"abc");
    text.SnapToPixels();
    EXPECT_FLOAT_EQ(text.mPosition.x, 10.0f) << "floor(10.3 - 15) + 15";
    layer::TextLayer aligned(text.mFont, L"ab");
    aligned.SnapToPixels();
    EXPECT_FALSE(aligned.mTransformSet);

    DrawFixture f;
    render::Graphics& g = *f.mGraphics;
    ASSERT_EQ(text.Draw(&g), BR_OK);
    EXPECT_EQ(font->mDraws, 1);
    EXPECT_EQ(g.GetFont(), nullptr) << "the context keeps no font of the layer's";
    text.SetText(L"");
    ASSERT_EQ(text.Draw(&g), BR_OK);
    EXPECT_EQ(font->mDraws, 1) << "an empty text draws nothing";
    text.UpdateBounds();
    EXPECT_EQ(text.mContentBox.min.x, math::kMaxFloat);
}

}  // namespace

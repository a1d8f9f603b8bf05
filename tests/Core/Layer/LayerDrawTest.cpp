// What image and text layers leave in the drawing context and what their draws record.

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/AlphaMask.h"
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
    // The base at 16 of a 20 high line is what puts a baseline-aligned box 16 above its origin and
    // 4 below it in the text test.
    MeasuringFont() {
        mSize = 20.0f;
        mBase = 16.0f;
    }
    // Frees the counter that Make stored as well as the font itself, so a MeasuringFont has to
    // come from Make and be on the heap. Nothing may touch the font after this call.
    void Release() override {
        delete mCounter;
        delete this;
    }
    BRResultEnum DoLoad() override { return BR_OK; }
    BRResultEnum DoUnLoad() override { return BR_OK; }
    BRResultEnum DrawText(render::Graphics* graphics, render::DrawTextParam*, const std::wstring& text,
                          const render::TextStyle& style, float* size) override {
        // The style is stored before the context is looked at, so calls that only measure leave an
        // entry too. The text test counts these entries to learn how often the layer measured.
        mStyles.push_back(style);
        // A null context means the caller wants only the size. mDraws therefore counts real draws
        // and mStyles counts both kinds of call.
        if (graphics != nullptr) ++mDraws;
        // The size depends only on the character count: "hello" gives 50 by 20, "abc" 30 by 20,
        // and an empty text 0 by 20.
        size[0] = 10.0f * static_cast<float>(text.size());
        size[1] = 20.0f;
        return BR_OK;
    }
    bool HasGlyph(std::uint32_t) const override { return true; }

    // The returned handle holds the reference, while the raw pointer handed back through the
    // parameter lets a test read the recorded styles and draws. That pointer is good only as long
    // as some handle to the font remains.
    static RefCountedPtr<render::Font> Make(MeasuringFont*& font) {
        font = new MeasuringFont;
        RefCountedPtr<render::Font> handle(font);
        // The counter is fetched from the handle, so this has to come after the handle is built
        // and before any Release.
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
    // The image's alpha is left alone, so the parent's 0.5 is what ends up as the quad's opacity.
    parent.mAlpha = 0.5f;
    parent.SetPosition(Vector3(100, 50, 0));
    auto* image = new layer::ImageLayer;
    image->SetImage(handle, true);
    image->SetX(10);
    image->mTinted = true;
    image->mTintAmount = 0.75f;
    image->mAdditive = true;
    // The colour's own alpha of 0.1 differs from the opacity of 0.5, so the diffuse check below
    // can tell which of the two reaches the vertices.
    image->mColor = math::Vector4(1.0f, 0.5f, 0.25f, 0.1f);
    parent.AddChild(image);

    math::Transform outer;
    // The state set from here on differs from what the layer uses, such as a tint amount of 0.25
    // against the layer's 0.75. A value the layer changed and did not put back would show in the
    // checks after the draw.
    const float before[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    g.SetColor(before);
    g.SetTintAmount(0.25f);
    g.SetTransform(&outer);
    // One of the context's own shaders serves as the custom one. Setting it explicitly switches
    // the shader mode to custom, and both the mode and the pointer have to survive the draw.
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
    // The parent's 100 plus the image's 10 gives 110, and the half unit is the Direct3D 9 shift
    // that lines texels up with pixel centres. The image has no y of its own, so y is the parent's
    // 50.
    EXPECT_EQ(vertices[0].x, 110.0f - 0.5f);
    EXPECT_EQ(vertices[0].y, 50.0f - 0.5f);
    // Vertex 2 is the corner opposite vertex 0, so its x is 110 plus the texture width of 16.
    EXPECT_EQ(vertices[2].x, 126.0f - 0.5f);
    EXPECT_EQ(vertices[0].diffuse, render::ColorToARGB(math::Vector4(1.0f, 0.5f, 0.25f, 0.5f)));
    // Replay runs the recorded commands on the fake render. The checks after it see the state of
    // the device draw, which can differ from what the context holds once the layer has put things
    // back.
    ASSERT_EQ(f.Replay(), BR_OK);
    ASSERT_EQ(f.mRender.mDraws.size(), 1u);
    // The tinted layer has to draw with the textured tint shader even though a custom shader was
    // set on the context beforehand.
    RefCountedPtr<render::Shader> tint;
    f.mRender.GetShaderTexturedTint(tint);
    EXPECT_EQ(f.mRender.mDraws[0].mState.mShader, tint->GetImpl());
    EXPECT_EQ(f.mRender.mDraws[0].mState.mBlendMode, 2u);
    EXPECT_EQ(f.mRender.mDraws[0].mState.mTexture, texture);
    f.mGraphics.reset();
    // The image still hangs under the parent here. Deleting it takes it out of the child list, so
    // the parent's destructor, which runs later, meets no stale pointer.
    delete image;
}

TEST(LayerDraw, AnImageAtOpacityZeroRecordsNoDraw) {
    struct Case {
        float parentAlpha;
        float imageAlpha;
        bool additive;
        std::size_t draws;
    };
    // Only an opacity of exactly zero, from the image or from its parent, drops the draw. An alpha
    // of 0.004 is just over 1/255 and is still drawn. Additive blending makes no difference to the
    // rule.
    const Case cases[] = {
        {1.0f, 0.0f, false, 0}, {1.0f, 0.0f, true, 0}, {0.0f, 1.0f, false, 0},
        {1.0f, 0.004f, false, 1}, {0.5f, 1.0f, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "parent " << c.parentAlpha << ", image " << c.imageAlpha);
        // A new fixture for each case starts with an empty draw list, so the count belongs to this
        // case alone.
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

// A device texture whose texels the test gives, through the alpha mask as decoders fill it.
class CellTexture : public render::test::FakeTexture {
public:
    // The alpha source is a plain function pointer, so only lambdas that capture nothing can be
    // passed.
    CellTexture(render::Render* render, std::int32_t size, std::uint8_t (*alpha)(std::int32_t, std::int32_t))
        : FakeTexture(render, size, size) {
        // The mask needs its size before texels are set. After that each texel is set once, row by
        // row.
        mMask.Resize(size, size);
        for (std::int32_t y = 0; y < size; ++y)
            for (std::int32_t x = 0; x < size; ++x) mMask.SetAlpha(x, y, alpha(x, y));
    }
    // Points into the texture's own mask, so the cells live exactly as long as the texture does.
    const render::VisibleCells* GetVisibleCells() const override { return &mMask.Cells(); }

    render::AlphaMask mMask;
};

TEST(LayerDraw, APictureDrawsItsVisibleCellsInOneDrawOnTheWholeQuadsMap) {
    // 64 x 64: opaque above row 30, a small blob at the bottom right, nothing else.
    const auto sky = [](std::int32_t x, std::int32_t y) -> std::uint8_t {
        return y < 30 || (x >= 52 && x < 60 && y >= 52 && y < 60) ? 255 : 0;
    };
    const auto clear = [](std::int32_t, std::int32_t) -> std::uint8_t { return 0; };
    // Holds copies of the results, because the fixture that produced them is gone when the lambda
    // returns.
    struct Drawn {
        std::vector<render::SVertex2D> vertices;
        std::size_t draws = 0;
        std::uint32_t triangles = 0;
    };
    const auto draw = [](std::uint8_t (*alpha)(std::int32_t, std::int32_t), bool whole) {
        DrawFixture f;
        auto* handle = new render::TextureHandle;
        handle->SetOwnTexture(new CellTexture(&f.mRender, 64, alpha));
        layer::ImageLayer image;
        image.SetImage(handle, true);
        image.SetPosition(Vector3(100, 50, 0));
        image.SetScale(Vector3(1.5f, 1.5f, 1.0f));
        // The switch is static and so shared by all image layers. It is put back to false right
        // after the draw, and EXPECT rather than ASSERT around the draw lets a failure still reach
        // that line.
        layer::ImageLayer::DrawPicturesWhole(whole);
        EXPECT_EQ(image.Draw(f.mGraphics.get()), BR_OK);
        layer::ImageLayer::DrawPicturesWhole(false);
        Drawn drawn;
        // The vertices are copied while the context still exists; it is released before the lambda
        // returns.
        drawn.vertices = f.Vertices2D();
        EXPECT_EQ(f.Replay(), BR_OK);
        drawn.draws = f.mRender.mDraws.size();
        drawn.triangles = f.DrawnPrimitives();
        f.mGraphics.reset();
        return drawn;
    };

    const Drawn whole = draw(sky, true);
    ASSERT_EQ(whole.vertices.size(), 4u);
    EXPECT_EQ(whole.draws, 1u);
    // The whole quad's map from image pixels to the target: corner 0 and the scales.
    const float originX = whole.vertices[0].x, originY = whole.vertices[0].y;
    // The whole quad spans 64 image pixels, so its extent divided by 64 is the scale: 96 / 64 =
    // 1.5. The half-pixel shift is part of the origin and cancels out of the difference.
    const float scaleX = (whole.vertices[2].x - originX) / 64.0f, scaleY = (whole.vertices[2].y - originY) / 64.0f;
    EXPECT_FLOAT_EQ(scaleX, 1.5f);

    const Drawn culled = draw(sky, false);
    EXPECT_EQ(culled.draws, 1u) << "the pieces go in one device draw";
    // Two rectangles of two triangles each. The cells above are merged into one rectangle instead
    // of being drawn one by one.
    EXPECT_EQ(culled.triangles, 4u) << "the sky's cells and the blob's cell";
    ASSERT_EQ(culled.vertices.size(), 8u);
    // Corners in image pixels, rounded out to cells of 16: rows 0 to 29 reach down to 32, and the
    // blob at 52 to 59 fills the cell from 48 to 64.
    const float corners[8][2] = {{0, 0}, {64, 0}, {64, 32}, {0, 32}, {48, 48}, {64, 48}, {64, 64}, {48, 64}};
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(testing::Message() << "vertex " << i);
        const render::SVertex2D& v = culled.vertices[i];
        EXPECT_FLOAT_EQ(v.u * 64.0f, corners[i][0]);
        EXPECT_FLOAT_EQ(v.v * 64.0f, corners[i][1]);
        // Each piece must land where the whole quad would have put the same texel. Image pixel 48,
        // for example, lies 72 units right of the origin at scale 1.5. A piece placed by any other
        // map would shift against the whole picture.
        EXPECT_FLOAT_EQ(v.x, originX + scaleX * corners[i][0]);
        EXPECT_FLOAT_EQ(v.y, originY + scaleY * corners[i][1]);
        EXPECT_EQ(v.diffuse, whole.vertices[0].diffuse);
    }

    const Drawn nothing = draw(clear, false);
    EXPECT_EQ(nothing.draws, 0u) << "a picture with nothing visible is not drawn";
}

TEST(LayerDraw, TextLayerMeasuresItsBoxAsItDrawsIt) {
    MeasuringFont* font = nullptr;
    layer::TextLayer text(MeasuringFont::Make(font), L"hello");
    // With "hello" 50 wide, horizontal centring gives -25 to 25. The baseline alignment gives -16
    // to 4 from the font's base of 16 and height of 20.
    text.mHorizontalBoxAlign = render::TEXT_BOX_H_CENTER;
    text.mVerticalBoxAlign = render::TEXT_BOX_V_BASELINE;
    text.mTextStyle.mWrapWidth = 300.0f;
    // No text has been set since construction, so this must neither call the font nor fill the
    // box. The box keeps kMaxFloat as its minimum, the mark of an empty one.
    text.UpdateBounds();
    EXPECT_EQ(text.mContentBox.min.x, math::kMaxFloat) << "made with a text, the box waits for SetText";
    EXPECT_TRUE(font->mStyles.empty());

    // The text equals the one given to the constructor, yet setting it still has to lead to a
    // measurement.
    text.SetText(L"hello");
    text.UpdateBounds();
    EXPECT_EQ(text.mContentBox.min, Vector3(-25, -16, 0));
    EXPECT_EQ(text.mContentBox.max, Vector3(25, 4, 0));
    ASSERT_EQ(font->mStyles.size(), 1u);
    EXPECT_EQ(font->mStyles[0].mWidthFromLines, 0) << "the layer's flag replaces the style's";
    EXPECT_EQ(font->mStyles[0].mWrapWidth, 300.0f);

    // Snapping puts the box's corner on whole units; an aligned layer is left alone.
    text.SetX(10.3f);
    // "abc" is 30 wide and centred, so the left edge is at 10.3 - 15 = -4.7. That edge goes down
    // to -5, which moves the position to 10.
    text.SetText(L"abc");
    text.SnapToPixels();
    EXPECT_FLOAT_EQ(text.mPosition.x, 10.0f) << "floor(10.3 - 15) + 15";
    layer::TextLayer aligned(text.mFont, L"ab");
    aligned.SnapToPixels();
    EXPECT_FALSE(aligned.mTransformSet);

    DrawFixture f;
    render::Graphics& g = *f.mGraphics;
    ASSERT_EQ(text.Draw(&g), BR_OK);
    // Earlier measurements passed no context and did not count, so this one is the draw itself.
    EXPECT_EQ(font->mDraws, 1);
    EXPECT_EQ(g.GetFont(), nullptr) << "the context keeps no font of the layer's";
    text.SetText(L"");
    ASSERT_EQ(text.Draw(&g), BR_OK);
    EXPECT_EQ(font->mDraws, 1) << "an empty text draws nothing";
    // Clearing the text also has to empty the box, or the bounds of "abc" would linger.
    text.UpdateBounds();
    EXPECT_EQ(text.mContentBox.min.x, math::kMaxFloat);
}

}  // namespace

// On the device: a line of text in a 24-pixel font rendered from DejaVu Sans and a rotated,
// scaled image cover the pixel boxes their geometry says, read back from the back buffer. The
// frame is written to text_frame.png beside the test.
#include "DX9Fixture.h"
#include "GlyphAtlas.h"

#include "Core/Render/BMFont.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ResourceTexture.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Resource/ResourceManager.h"
#include "Platform/Win32/Process.h"
#include "tests/ScratchFolder.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace render::test {
namespace {

constexpr std::uint32_t kFrameWidth = 400;
constexpr std::uint32_t kFrameHeight = 120;
constexpr float kTextX = 16.0f, kTextY = 14.0f;
// The position is the image's centre and the angle is in radians. Scaled to 60 x 30 and turned,
// the image reaches about 33.5 pixels to each side, so it starts near column 296, clear of the
// text.
constexpr float kImageX = 330.0f, kImageY = 62.0f, kImageScale = 1.5f, kImageAngle = 0.5f;
constexpr std::int32_t kImageWidth = 40, kImageHeight = 20;
// The ink checks look up 'M' and '!' as the first and last glyphs, and the 'g' reaches below the
// baseline; another text needs those checks changed with it.
const std::wstring kText = L"Match three gems!";
// Text to the left of this column, the image to the right.
constexpr int kSplit = 275;

// A glossy bar: a pink-to-orange gradient with a light band near the top, corners rounded.
std::vector<std::uint32_t> GemWords() {
    // One 0xAARRGGBB word per pixel, row by row from the top.
    std::vector<std::uint32_t> words;
    for (std::int32_t y = 0; y < kImageHeight; ++y) {
        for (std::int32_t x = 0; x < kImageWidth; ++x) {
            // Runs from 0 on the first row to 1 on the last, so green goes from 90 to 190 and blue
            // from 170 to 50.
            const float t = static_cast<float>(y) / (kImageHeight - 1);
            float r = 255, g = 90 + 100 * t, b = 170 - 120 * t;
            if (y >= 3 && y <= 6) {
                r = 255;
                // The cap keeps a channel within its byte; a larger value would spill into the
                // channel above it when packed.
                g = std::min(255.0f, g + 70);
                b = std::min(255.0f, b + 70);
            }
            // Rounds the corners: the pixel's centre is clamped to the rectangle 5 pixels in from
            // the edges, and the pixel is kept when that point is at most 5 away. Pixel (0, 0) has
            // its centre at (0.5, 0.5), which clamps to (5, 5), about 6.4 away, so it is
            // transparent; pixel (1, 1) is about 4.95 away and stays.
            const float cx = std::clamp(static_cast<float>(x) + 0.5f, 5.0f, kImageWidth - 5.0f);
            const float cy = std::clamp(static_cast<float>(y) + 0.5f, 5.0f, kImageHeight - 5.0f);
            const bool inside = std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= 5.0f;
            const std::uint32_t a = inside ? 255u : 0u;
            words.push_back(a << 24 | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
                            static_cast<std::uint32_t>(b));
        }
    }
    return words;
}

// Draws through Graphics on a renderer of its own size, in place of the one the fixture makes.
class TextFrameTest : public DX9Fixture {
protected:
    void SetUp() override {
        DX9Fixture::SetUp();
        // The old renderer goes first; assigning the new one directly would have both alive on the
        // same window for a moment.
        mRender.reset();
        mRender = std::make_unique<RenderDX9>();
        mRender->mLostSleepMilliseconds = 0;
        ASSERT_EQ(mRender->InitRender(&mWindow, Params(kFrameWidth, kFrameHeight)), BR_OK);
    }
    void TearDown() override {
        // The font and the image hold textures made by mRender, so they are let go before the
        // fixture's teardown. The map must then be empty, or something still holds a font page.
        mFont.Release();
        mGem.reset();
        EXPECT_TRUE(resource::ResourceManager::GetResourceMap<resource::ResourceTexture>().empty());
        DX9Fixture::TearDown();
    }

    // The scene's drawing: a soft vertical gradient, and with content the text (with its
    // shadow) and the image.
    void DrawFrame(bool content) {
        ASSERT_TRUE(mRender->BeginFrame());
        ASSERT_EQ(mRender->BeginScene(), BR_OK);
        {
            // The enclosing braces end g and the draw objects before EndScene, so whatever their
            // destructors still do falls inside the scene.
            Graphics g(mRender.get());
            const float black[4] = {0, 0, 0, 1};
            g.Clear(1, black, 1.0f, 0);
            Background(g);
            if (content) {
                g.SetFont(mFont.Get());
                const float shadow[4] = {0.08f, 0.02f, 0.18f, 0.55f};
                g.SetColor(shadow);
                // The shadow is drawn first so that the gold text covers it. Its offset of 2 is
                // the 2 added to the expected right edge of the ink.
                g.DrawText(kText).Translate(kTextX + 2, kTextY + 2);
                const float gold[4] = {1.0f, 0.86f, 0.35f, 1.0f};
                g.SetColor(gold);
                g.DrawText(kText).Translate(kTextX, kTextY);
                const float white[4] = {1, 1, 1, 1};
                g.SetColor(white);
                auto image = g.DrawImage(mGem.get());
                // The test expects the box to be centred on the image position, which rests on
                // this alignment.
                image->SetAlignment(2, 2);
                // Scale, turn, then move: with the move last, the turn is about the image's own
                // centre and does not swing its position around the frame's origin.
                auto transformed = image.Scale(kImageScale, kImageScale);
                transformed.GetTransform().Rotate(kImageAngle);
                transformed.GetTransform().Translate(kImageX, kImageY);
            }
        }
        ASSERT_EQ(mRender->EndScene(), BR_OK);
        ASSERT_EQ(mRender->Present(), BR_OK);
        ASSERT_EQ(mRender->ExecuteCommands(), BR_OK);
    }

    void Background(Graphics& g) {
        auto* cache = mRender->GetVertexCache<SVertexGeom>();
        SVertexGeom* vertices = nullptr;
        BufferRange<VertexBuffer<SVertexGeom>> range;
        unsigned int* indices = nullptr;
        BufferRange<IndexBuffer<unsigned int>> indexRange;
        ASSERT_EQ(cache->LockRange(4, vertices, range), BR_OK);
        ASSERT_EQ(mRender->GetIndexCache32()->LockRange(6, indices, indexRange), BR_OK);
        const float w = kFrameWidth, h = kFrameHeight;
        const std::uint32_t top = 0xFF3A2A78u, bottom = 0xFF1B1740u;
        vertices[0] = SVertexGeom{0, 0, 0, top};
        vertices[1] = SVertexGeom{w, 0, 0, top};
        vertices[2] = SVertexGeom{w, h, 0, bottom};
        vertices[3] = SVertexGeom{0, h, 0, bottom};
        const unsigned int order[6] = {0, 1, 2, 0, 2, 3};
        // Indices count from the start of the whole vertex buffer, not of the locked range. With
        // mStart at 8 they become 8, 9, 10, 8, 10, 11.
        for (int i = 0; i < 6; ++i) indices[i] = range.mStart + order[i];
        g.DrawCustomIndexed(PT_TRIANGLELIST, vertices, indexRange, range, nullptr);
    }

    void WritePng(const std::vector<std::uint32_t>& pixels, const std::string& name) {
        Picture picture{static_cast<std::int32_t>(kFrameWidth), static_cast<std::int32_t>(kFrameHeight), {}};
        for (std::uint32_t word : pixels) {
            // The word's alpha byte is dropped and the file made opaque.
            picture.pixels.push_back(Rgba{static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                                          static_cast<std::uint8_t>(word), 255});
        }
        const Bytes8 png = MakePng(picture);
        // Without binary mode, Windows would expand each newline byte and corrupt the image.
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                     static_cast<std::streamsize>(png.size()));
    }

    RefCountedPtr<BMFont> mFont;
    std::unique_ptr<TextureHandle> mGem;
};

TEST_F(TextFrameTest, ALineOfTextAndARotatedScaledImageCoverTheirPixelBoxes) {
    gvtest::ScratchFolder scratch;
    GlyphAtlas atlas;
    // The page name given here is the one the font description refers to, so the page must be
    // stored under it beside the .fnt file.
    ASSERT_TRUE(MakeGlyphAtlas("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 24, "24_0.png", atlas))
        << "fonts-dejavu-core provides the face";
    scratch.Put("font/24.fnt", WriteFnt(atlas.desc));
    const Bytes8 page = MakePng(atlas.page);
    scratch.Put("font/24_0.png", std::string(page.begin(), page.end()));
    mFont = resource::ResourceManager::GetResource<BMFont>(scratch.Path("font/24"));
    mFont->SetRenderer(mRender.get());
    ASSERT_EQ(mFont->Load(), BR_OK);
    ASSERT_EQ(mFont->GetSize(), 24.0f);

    Texture* texture = nullptr;
    ASSERT_EQ(mRender->CreateTexture(texture), BR_OK);
    // The result is checked only after mGem owns the texture, so a failure does not leak it.
    const BRResultEnum created = texture->CreateFromImage(WordImage(kImageWidth, kImageHeight, GemWords()));
    mGem = std::make_unique<TextureHandle>();
    mGem->SetOwnTexture(texture);
    ASSERT_EQ(created, BR_OK);

    // The same background without content is the reference; a pixel that differs in the second
    // frame belongs to the text or the image.
    DrawFrame(false);
    const std::vector<std::uint32_t> reference = Pixels();
    DrawFrame(true);
    const std::vector<std::uint32_t> frame = Pixels();
    WritePng(frame, "text_frame.png");
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(kFrameWidth) * kFrameHeight);
    auto changed = [&](int x, int y) {
        const std::size_t i = static_cast<std::size_t>(y) * kFrameWidth + static_cast<std::size_t>(x);
        return !Near(frame[i], reference[i], 24);
    };

    // The text: its ink lies in the measured box (plus the 2-pixel shadow) and spans it.
    float width = 0, height = 0;
    mFont->MeasureText(kText)->SetSizeOutputs(&width, &height);
    ASSERT_GT(width, 150.0f);
    EXPECT_EQ(height, 24.0f);
    // The bounds start inverted. If no ink is found, the edge checks fail and the brightest-pixel
    // loop below runs over no rows, so it never indexes outside the frame.
    int inkLeft = 10000, inkRight = -1, inkTop = 10000, inkBottom = -1;
    for (int y = 0; y < static_cast<int>(kFrameHeight); ++y) {
        for (int x = 0; x < kSplit; ++x) {
            if (!changed(x, y)) continue;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
            inkTop = std::min(inkTop, y);
            inkBottom = std::max(inkBottom, y);
        }
    }
    // The first glyph's quad starts at its offset from the pen; the last one's ends short of
    // the advance that closes the measured width; the shadow adds 2.
    auto glyph = [&](std::uint32_t code) {
        // The result of the search is dereferenced directly, so the code must be one the atlas
        // contains.
        return *std::find_if(atlas.desc.glyphs.begin(), atlas.desc.glyphs.end(),
                             [code](const TestGlyph& g) { return g.id == code; });
    };
    const TestGlyph first = glyph('M'), last = glyph('!');
    const float lineBottom = kTextY + atlas.desc.lineHeight;
    EXPECT_NEAR(inkLeft, kTextX + first.xoffset, 1.5f);
    // The last pen position is the text's end less the last advance. With a width of 200, an
    // advance of 10, an offset of 3 and a glyph 4 wide, the last gold column is 16 + 200 - 10 + 3
    // + 4 - 1 = 212, and the shadow ends at 214.
    EXPECT_NEAR(inkRight, kTextX + width - last.xadvance + last.xoffset + last.width - 1 + 2, 1.5f);
    EXPECT_GE(inkTop, kTextY - 1);
    EXPECT_LE(inkTop, kTextY + 8);
    EXPECT_GE(inkBottom, kTextY + atlas.ascender);
    EXPECT_LE(inkBottom, lineBottom + 3);
    // The glyphs are gold: the brightest text pixel is near the text colour.
    std::uint32_t brightest = 0;
    int brightness = -1;
    for (int y = inkTop; y <= inkBottom; ++y) {
        for (int x = inkLeft; x <= inkRight; ++x) {
            const std::uint32_t p = frame[static_cast<std::size_t>(y) * kFrameWidth + x];
            const int sum = static_cast<int>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255));
            if (sum > brightness) {
                brightness = sum;
                brightest = p;
            }
        }
    }
    // The gold of 1.0, 0.86, 0.35 times 255 is about 255, 219, 89, or FF, DB, 59.
    EXPECT_TRUE(Near(brightest, 0xFFFFDB59u, 12)) << Hex(brightest);

    // The image: its corners are those of the 60 x 30 box centred at the image position and
    // turned by the angle, (1, 0) going to (cos a, -sin a).
    const float c = std::cos(kImageAngle), s = std::sin(kImageAngle);
    auto local = [&](float x, float y, float& u, float& v) {
        // Screen to the box's own frame: the inverse turn of the offset from the centre.
        const float dx = x - kImageX, dy = y - kImageY;
        u = c * dx - s * dy;
        v = s * dx + c * dy;
    };
    // Ties local() to the transform the drawing uses: the unscaled corner (20, 10) lands near
    // (363.5, 60.8) on screen and must come back as (30, 15).
    math::Transform2D check;
    check.Scale(kImageScale, kImageScale);
    check.Rotate(kImageAngle);
    check.Translate(kImageX, kImageY);
    const math::Vector2 corner = check.TransformPoint(math::Vector2(20, 10));
    float cu = 0, cv = 0;
    local(corner.x, corner.y, cu, cv);
    EXPECT_NEAR(cu, 30.0f, 1e-3f);
    EXPECT_NEAR(cv, 15.0f, 1e-3f);
    const float halfW = kImageWidth * kImageScale / 2, halfH = kImageHeight * kImageScale / 2;
    int inside = 0, outside = 0;
    for (int y = 0; y < static_cast<int>(kFrameHeight); ++y) {
        for (int x = kSplit; x < static_cast<int>(kFrameWidth); ++x) {
            float u = 0, v = 0;
            // Pixels are judged at their centres.
            local(x + 0.5f, y + 0.5f, u, v);
            // The distance past each edge, negative inside the box.
            const float du = std::fabs(u) - halfW, dv = std::fabs(v) - halfH;
            // Three pixels in, even the corner (27, 12) lies within the rounded outline: it is
            // about 6.4 from the arc's centre at (22.5, 7.5), and the scaled radius is 7.5. Pixels
            // between this margin and 2 outside are not judged, as edge blending decides them.
            if (du < -3.0f && dv < -3.0f) {
                ++inside;
                EXPECT_TRUE(changed(x, y)) << "inside at " << x << ", " << y;
            } else if (du > 2.0f || dv > 2.0f) {
                ++outside;
                EXPECT_FALSE(changed(x, y)) << "outside at " << x << ", " << y;
            }
        }
    }
    // The inner box is 54 x 24, about 1296 pixels, so these counts show that the loop really
    // judged both regions.
    EXPECT_GT(inside, 1200);
    EXPECT_GT(outside, 1000);
}

}  // namespace
}  // namespace render::test

// The drawing context and its pending draws, checked on the cache memory the draws wrote and on
// the commands they recorded: image quads, exactly-once drawing, the order of the vertex
// transforms, lines, rectangles and custom geometry, colours.
#include "DrawFixture.h"

#include "tests/CapturedLog.h"

#include "Core/Render/Color.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Render/ResourceTexture.h"
#include "Core/Render/Shader.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Resource/ResourceManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

namespace render::test {
namespace {

using resource::ResourceManager;
using resource::ResourceTexture;

// Exercises the drawing context by reading back the vertices and indices its draws wrote, and the
// device draws that a replay produced from the recorded commands. A draw call returns a pending
// object that writes and records when it is drawn or destroyed; nothing reaches the renderer's
// draw list until the scene has ended and the commands are executed. Vertices therefore have to be
// read first, while the cache buffers are still locked. Further tests cover colour packing,
// contexts on render targets, and replays that refer to a projection that has gone.
struct Corner {
    float x, y, u, v;
};

// A handle owning a device texture of that size (as a render target's does).
std::unique_ptr<TextureHandle> OwnTexture(Render& render, std::int32_t width, std::int32_t height) {
    // The texture is handed over as a raw pointer and belongs to the handle from then on. It is
    // also given the renderer's address, so the tests declare the renderer first and let it
    // outlive the handle.
    auto handle = std::make_unique<TextureHandle>();
    handle->SetOwnTexture(new FakeTexture(&render, width, height));
    return handle;
}

// Corners run clockwise from the top left. The size is asserted before any indexing, so a draw
// that wrote nothing is reported instead of read out of bounds. A failure there ends the helper,
// not the calling test.
void ExpectCorners(const std::vector<SVertex2D>& vertices, const Corner (&expected)[4]) {
    ASSERT_EQ(vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("corner " + std::to_string(i));
        EXPECT_FLOAT_EQ(vertices[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(vertices[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(vertices[i].u, expected[i].u);
        EXPECT_FLOAT_EQ(vertices[i].v, expected[i].v);
        EXPECT_EQ(vertices[i].z, 0.0f);
        EXPECT_EQ(vertices[i].w, 1.0f);
    }
}

// Each row draws one image and compares positions, texture coordinates and packed colours. A
// position is the aligned corner minus half a pixel: centred, a 100 x 50 image starts at (-50,
// -25) and is written as (-50.5, -25.5).
TEST(GraphicsTest, ImageQuadsTakeAlignmentSourceRectangleFlipsAtlasAndTintIntoTheCacheMemory) {
    struct Row {
        const char* name;
        std::int32_t width, height;
        std::function<void(DrawImageParam&)> adjust;
        float tint;
        Corner corners[4];  // after the half-pixel offset
        // Tint is split over two bytes that add up to 255. An amount of 0.5 gives 0x7F in green
        // and the remaining 0x80 in blue; amounts above 1 are held at full.
        std::uint32_t specular;
    };
    const Row rows[] = {
        {"top-left aligned, whole image", 40, 10, [](DrawImageParam&) {}, 0.0f,
         {{-0.5f, -0.5f, 0, 0}, {39.5f, -0.5f, 1, 0}, {39.5f, 9.5f, 1, 1}, {-0.5f, 9.5f, 0, 1}}, 0x000000FFu},
        {"centred 100 x 50", 100, 50, [](DrawImageParam& p) { p.SetAlignment(2, 2); }, 0.0f,
         {{-50.5f, -25.5f, 0, 0}, {49.5f, -25.5f, 1, 0}, {49.5f, 24.5f, 1, 1}, {-50.5f, 24.5f, 0, 1}}, 0x000000FFu},
        {"right and bottom", 40, 10, [](DrawImageParam& p) { p.SetAlignment(1, 1); }, 1.0f,
         {{-40.5f, -10.5f, 0, 0}, {-0.5f, -10.5f, 1, 0}, {-0.5f, -0.5f, 1, 1}, {-40.5f, -0.5f, 0, 1}}, 0x0000FF00u},
        {"unknown alignments act as 0", 40, 10, [](DrawImageParam& p) { p.SetAlignment(7, 9); }, 0.5f,
         {{-0.5f, -0.5f, 0, 0}, {39.5f, -0.5f, 1, 0}, {39.5f, 9.5f, 1, 1}, {-0.5f, 9.5f, 0, 1}}, 0x00007F80u},
        {"source rectangle", 40, 10,
         [](DrawImageParam& p) {
             // Given as x, y, width and height in texture pixels. Of 40 pixels, 10 to 30 are used,
             // so u runs from 10 / 40 = 0.25 to 30 / 40 = 0.75, and the quad is 20 wide.
             const float rect[4] = {10, 0, 20, 10};
             p.SetSourceRect(rect);
         },
         0.0f, {{-0.5f, -0.5f, 0.25f, 0}, {19.5f, -0.5f, 0.75f, 0}, {19.5f, 9.5f, 0.75f, 1}, {-0.5f, 9.5f, 0.25f, 1}},
         0x000000FFu},
        {"source rectangle flipped in x", 40, 10,
         [](DrawImageParam& p) {
             // A flip swaps the texture coordinates and leaves the corner positions alone, so the
             // first corner now has u = 0.75.
             const float rect[4] = {10, 0, 20, 10};
             p.SetSourceRect(rect).SetFlip(true, false);
         },
         0.0f, {{-0.5f, -0.5f, 0.75f, 0}, {19.5f, -0.5f, 0.25f, 0}, {19.5f, 9.5f, 0.25f, 1}, {-0.5f, 9.5f, 0.75f, 1}},
         0x000000FFu},
        {"flipped in y", 40, 10, [](DrawImageParam& p) { p.SetFlip(false, true); }, 0.0f,
         {{-0.5f, -0.5f, 0, 1}, {39.5f, -0.5f, 1, 1}, {39.5f, 9.5f, 1, 0}, {-0.5f, 9.5f, 0, 0}}, 0x000000FFu},
        {"tint beyond 1 stays full", 40, 10, [](DrawImageParam&) {}, 3.0f,
         {{-0.5f, -0.5f, 0, 0}, {39.5f, -0.5f, 1, 0}, {39.5f, 9.5f, 1, 1}, {-0.5f, 9.5f, 0, 1}}, 0x0000FF00u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DrawFixture f;
        auto texture = OwnTexture(f.mRender, row.width, row.height);
        const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
        f.mGraphics->SetColor(colour);
        f.mGraphics->SetTintAmount(row.tint);
        {
            // The pending draw is held in a variable so that its parameters can still be changed.
            // It draws when the block ends, which is why the vertices are read after the closing
            // brace.
            auto draw = f.mGraphics->DrawImage(texture.get());
            row.adjust(draw.GetParam());
        }
        // Read without a replay, because Filled returns nothing once the buffer is no longer
        // locked.
        const std::vector<SVertex2D> vertices = f.Vertices2D();
        ExpectCorners(vertices, row.corners);
        for (const SVertex2D& vertex : vertices) {
            // The channel 0.5 becomes 127.5, which is cut down to 0x7F, not rounded up.
            EXPECT_EQ(vertex.diffuse, 0xFFFF7F00u);
            EXPECT_EQ(vertex.specular, row.specular);
        }
        // Two triangles that share the diagonal from corner 0 to corner 2.
        EXPECT_EQ(f.Indices16(), (std::vector<unsigned short>{0, 1, 2, 0, 2, 3}));
    }
}

TEST(GraphicsTest, AnAtlasMemberDrawsItsRectangleOfTheAtlasTexture) {
    DrawFixture f;
    // Both resources are taken by name and filled in by hand, so no image file is needed. The
    // member has no texture of its own and refers to the atlas.
    RefCountedPtr<ResourceTexture> atlas = ResourceManager::GetResource<ResourceTexture>(L"atlas");
    atlas->mTexture = new FakeTexture(&f.mRender, 512, 512);
    RefCountedPtr<ResourceTexture> star = ResourceManager::GetResource<ResourceTexture>(L"star");
    star->mAtlas = atlas;
    star->mIsAtlas = true;
    star->mWidth = 128;
    star->mHeight = 128;
    // The member covers a quarter of the 512-pixel atlas each way, which matches its 128 pixels.
    // The 64 x 128 rectangle below is half its width and all its height, so u ends at 0.25 + 0.5 *
    // 0.25 = 0.375 and v at 0.5 + 0.25 = 0.75.
    star->mU = 0.25f;
    star->mV = 0.5f;
    star->mDU = 0.25f;
    star->mDV = 0.25f;
    TextureHandle handle;
    handle.Attach(star);
    // Through the handle the member already shows the atlas's texture, so the draw needs no
    // special case for what it binds.
    ASSERT_EQ(handle.GetTexture(), atlas->mTexture);
    {
        const float rect[4] = {0, 0, 64, 128};
        f.mGraphics->DrawImageRect(&handle, rect);
    }
    ExpectCorners(f.Vertices2D(), {{-0.5f, -0.5f, 0.25f, 0.5f},
                                   {63.5f, -0.5f, 0.375f, 0.5f},
                                   {63.5f, 127.5f, 0.375f, 0.75f},
                                   {-0.5f, 127.5f, 0.25f, 0.75f}});
    // The draw binds the atlas texture.
    EXPECT_EQ(f.Replay(), BR_OK);
    ASSERT_EQ(f.mRender.mDraws.size(), 1u);
    EXPECT_EQ(f.mRender.mDraws[0].mState.mTexture, atlas->mTexture);
    // The handle and the member each hold references, and the member holds one to the atlas. All
    // have to be given up before the resource map can be empty, which also keeps these names from
    // leaking into other tests.
    handle.Release();
    star.Release();
    atlas.Release();
    EXPECT_TRUE(ResourceManager::GetResourceMap<ResourceTexture>().empty());
}

// A pending draw is armed until it has drawn, been cancelled or passed its duty on. Converting or
// moving it hands that duty to the new object, so two objects never draw the same image and none
// is lost.
TEST(GraphicsTest, EveryPendingDrawDrawsExactlyOnceHoweverItIsConvertedOrMoved) {
    struct Row {
        const char* name;
        std::function<void(Graphics&, TextureHandle*)> use;
        std::uint32_t images;  // expected quads drawn
    };
    const Row rows[] = {
        {"destroyed at the end of the statement", [](Graphics& g, TextureHandle* t) { g.DrawImage(t); }, 1},
        {"drawn explicitly, then destroyed",
         [](Graphics& g, TextureHandle* t) {
             auto draw = g.DrawImage(t);
             // The second Draw reports success without drawing again, and the destructor then
             // finds nothing left to do.
             EXPECT_EQ(draw.Draw(), BR_OK);
             EXPECT_FALSE(draw.IsArmed());
             EXPECT_EQ(draw.Draw(), BR_OK);
         },
         1},
        {"rotated", [](Graphics& g, TextureHandle* t) { g.DrawImage(t).Rotate(0.5f); }, 1},
        {"scaled", [](Graphics& g, TextureHandle* t) { g.DrawImage(t).Scale(2.0f, 3.0f); }, 1},
        {"translated", [](Graphics& g, TextureHandle* t) { g.DrawImage(t).Translate(5.0f, 6.0f); }, 1},
        {"rotated, then its transform translated",
         [](Graphics& g, TextureHandle* t) { g.DrawImage(t).Rotate(0.5f).GetTransform().Translate(3.0f, 4.0f); }, 1},
        {"held, converted later",
         [](Graphics& g, TextureHandle* t) {
             auto draw = g.DrawImage(t);
             // Rotate returns a new pending draw and disarms the one it came from. Were both
             // armed, the image would be drawn twice when the block ends.
             auto rotated = draw.Rotate(1.0f);
             EXPECT_FALSE(draw.IsArmed());
             EXPECT_TRUE(rotated.IsArmed());
         },
         1},
        {"moved into another variable",
         [](Graphics& g, TextureHandle* t) {
             auto draw = g.DrawImage(t);
             auto moved = std::move(draw);
             // The moved-from object is looked at on purpose: it must have given up its draw.
             EXPECT_FALSE(draw.IsArmed());
         },
         1},
        {"converted after it was drawn",
         [](Graphics& g, TextureHandle* t) {
             auto draw = g.DrawImage(t);
             draw.Draw();
             // A conversion passes on the state it finds, so a draw that is already done yields an
             // object that will not draw either.
             auto translated = draw.Translate(1.0f, 1.0f);
             EXPECT_FALSE(translated.IsArmed());
         },
         1},
        {"cancelled", [](Graphics& g, TextureHandle* t) { g.DrawImage(t).Disarm(); }, 0},
        {"three in a row", [](Graphics& g, TextureHandle* t) {
             g.DrawImage(t);
             g.DrawImage(t).Rotate(1.0f);
             g.DrawImage(t).Translate(1.0f, 2.0f);
         },
         3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DrawFixture f;
        auto texture = OwnTexture(f.mRender, 16, 16);
        row.use(*f.mGraphics, texture.get());
        // Four vertices per quad show what was written to the cache; the two triangles per quad
        // checked after the replay show what was recorded. A draw could go wrong in one and not in
        // the other.
        EXPECT_EQ(f.Vertices2D().size(), 4u * row.images);
        ASSERT_EQ(f.Replay(), BR_OK);
        EXPECT_EQ(f.DrawnPrimitives(), 2u * row.images);
    }
}

// The order shows in the numbers. With a translation of (5, 1) and a layer scale of 2, corner 2 of
// the 10 x 20 image goes from (10, 20) to (15, 21), then to (30, 42), and the half pixel makes it
// (29.5, 41.5). Scaling first would give (24.5, 40.5).
TEST(GraphicsTest, VerticesGoThroughTheDrawsTransformThenTheLayerTransformThenTheHalfPixel) {
    struct Row {
        const char* name;
        std::function<void(Graphics&, TextureHandle*)> draw;
        std::function<void(math::Transform&)> layer;  // null: no layer transform
        math::Vector2 first;                          // corner 0 as drawn
        math::Vector2 third;                          // corner 2
    };
    const Row rows[] = {
        {"untransformed", [](Graphics& g, TextureHandle* t) { g.DrawImage(t); }, nullptr, {-0.5f, -0.5f}, {9.5f, 19.5f}},
        {"translated, then layer scaled by 2",
         [](Graphics& g, TextureHandle* t) { g.DrawImage(t).Translate(5.0f, 1.0f); },
         [](math::Transform& m) { m.Scale(math::Vector3(2.0f, 2.0f, 1.0f)); }, {9.5f, 1.5f}, {29.5f, 41.5f}},
        {"scaled by the draw, then layer translated",
         [](Graphics& g, TextureHandle* t) { g.DrawImage(t).Scale(2.0f, 3.0f); },
         [](math::Transform& m) { m.Translate(math::Vector3(100.0f, 200.0f, 0.0f)); }, {99.5f, 199.5f},
         {119.5f, 259.5f}},
        {"a layer translation below 0.0002 is not applied", [](Graphics& g, TextureHandle* t) { g.DrawImage(t); },
         [](math::Transform& m) { m.Translate(math::Vector3(0.0001f, 0.0f, 0.0f)); }, {-0.5f, -0.5f}, {9.5f, 19.5f}},
        {"a draw translation below 0.0002 is not applied",
         [](Graphics& g, TextureHandle* t) { g.DrawImage(t).Scale(1.0f, 1.0f).GetTransform().Translate(0.0001f, 0.0f); },
         nullptr, {-0.5f, -0.5f}, {9.5f, 19.5f}},
        {"rotated a quarter turn by the draw, then translated",
         [](Graphics& g, TextureHandle* t) {
             // The draw's quarter turn takes (x, y) to (y, -x), so corner 2 goes from (10, 20) to
             // (20, -10). The translation that follows is along the screen axes and gives (70, 40)
             // before the half pixel. The layer rotation in the last row turns the other way, to
             // (-20, 10).
             auto rotated = g.DrawImage(t).Rotate(std::numbers::pi_v<float> / 2.0f);
             rotated.GetTransform().Translate(50.0f, 50.0f);
         },
         nullptr, {49.5f, 49.5f}, {69.5f, 39.5f}},
        {"layer rotated a quarter turn about z (matrix path)", [](Graphics& g, TextureHandle* t) { g.DrawImage(t); },
         [](math::Transform& m) { m.Rotate(math::Vector3(0.0f, 0.0f, std::numbers::pi_v<float> / 2.0f)); },
         {-0.5f, -0.5f}, {-20.5f, 9.5f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DrawFixture f;
        auto texture = OwnTexture(f.mRender, 10, 20);
        math::Transform layer;
        // An empty function means that no layer transform is set at all, which is a different case
        // from setting an identity.
        if (row.layer) {
            row.layer(layer);
            f.mGraphics->SetTransform(&layer);
        }
        row.draw(*f.mGraphics, texture.get());
        const std::vector<SVertex2D> vertices = f.Vertices2D();
        ASSERT_EQ(vertices.size(), 4u);
        // The quarter turns go through sine and cosine and do not come out exact, so positions are
        // compared with a tolerance.
        EXPECT_NEAR(vertices[0].x, row.first.x, 1e-4f);
        EXPECT_NEAR(vertices[0].y, row.first.y, 1e-4f);
        EXPECT_NEAR(vertices[2].x, row.third.x, 1e-4f);
        EXPECT_NEAR(vertices[2].y, row.third.y, 1e-4f);
        EXPECT_EQ(vertices[2].z, 0.0f);
    }
}

// Uses a scaled and offset screen, with different values for each axis, so that swapped axes or a
// default left in place would be noticed.
TEST(GraphicsTest, AFreshContextStartsFromTheScreenTransformWithAlphaBlendingMultiplyAndWhite) {
    RenderInitParam params;
    params.mWidth = 1366;
    params.mHeight = 768;
    params.mUseOrthoProjection = 1;
    params.mScaleX = 1.5f;
    params.mScaleY = 1.25f;
    params.mOffsetX = 171.0f;
    params.mOffsetY = 4.0f;
    DrawFixture f(&params);
    Graphics& g = *f.mGraphics;
    EXPECT_EQ(g.GetState().mScaleX, 1.5f);
    EXPECT_EQ(g.GetState().mScaleY, 1.25f);
    EXPECT_EQ(g.GetState().mOffsetX, 171.0f);
    EXPECT_EQ(g.GetState().mOffsetY, 4.0f);
    // A null target stands for the back buffer.
    EXPECT_EQ(g.GetState().mTarget, nullptr);
    EXPECT_EQ(g.GetBlendMode(), BLEND_ALPHA);
    EXPECT_EQ(g.GetShaderMode(), SHADER_MODE_TEXTURED_MULT);
    RefCountedPtr<Shader> mult, tint, geometry;
    f.mRender.GetShaderTexturedMult(mult);
    f.mRender.GetShaderTexturedTint(tint);
    f.mRender.GetShaderGeom(geometry);
    EXPECT_EQ(g.GetCurrentShader(), mult.Get());
    EXPECT_EQ(g.GetShaderGeom(), geometry.Get());
    EXPECT_EQ(g.GetColor(), math::Vector4(1, 1, 1, 1));
    EXPECT_EQ(g.GetTintAmount(), 0.0f);
    EXPECT_EQ(g.GetProjection(), &f.mRender.GetProjection());

    // Shader modes: 2 twice changes once, 5 changes nothing, a null custom shader is multiply.
    g.SetShaderMode(SHADER_MODE_TEXTURED_TINT);
    EXPECT_EQ(g.GetCurrentShader(), tint.Get());
    g.SetShaderMode(SHADER_MODE_TEXTURED_TINT);
    EXPECT_EQ(g.GetCurrentShader(), tint.Get());
    g.SetShaderMode(5);
    EXPECT_EQ(g.GetShaderMode(), SHADER_MODE_TEXTURED_TINT);
    EXPECT_EQ(g.GetCurrentShader(), tint.Get());
    g.SetShader(nullptr);
    // The mode becomes custom although no shader was given; drawing still needs one, so the
    // multiply shader takes its place.
    EXPECT_EQ(g.GetShaderMode(), SHADER_MODE_CUSTOM);
    EXPECT_EQ(g.GetCurrentShader(), mult.Get());

    // The first draw records the context's state: alpha blending and the scissor rectangle in
    // the screen transform's pixels.
    auto texture = OwnTexture(f.mRender, 4, 4);
    // The rectangle is set as x, y, width and height in game units, before the draw, since a draw
    // records the state it finds.
    g.GetState().mScissorEnable = 1;
    g.GetState().mScissorRect[0] = 10.0f;
    g.GetState().mScissorRect[1] = 20.0f;
    g.GetState().mScissorRect[2] = 100.0f;
    g.GetState().mScissorRect[3] = 40.0f;
    g.DrawImage(texture.get());
    ASSERT_EQ(f.Replay(), BR_OK);
    ASSERT_EQ(f.mRender.mDraws.size(), 1u);
    const DeviceState& drawn = f.mRender.mDraws[0].mState;
    EXPECT_EQ(drawn.mBlendMode, BLEND_ALPHA);
    // Recorded state refers to the shader's implementation object, so the comparison is with
    // GetImpl and not with the shader itself.
    EXPECT_EQ(drawn.mShader, mult->GetImpl());
    EXPECT_EQ(drawn.mProjection, &f.mRender.GetProjection());
    // Position is scaled and offset, size is scaled alone: 10 * 1.5 + 171 = 186, 20 * 1.25 + 4 =
    // 29, 100 * 1.5 = 150 and 40 * 1.25 = 50.
    const std::int32_t pixels[4] = {186, 29, 150, 50};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(drawn.mScissorRect[i], pixels[i]) << i;
}

TEST(GraphicsTest, LinesRectanglesAndCustomDrawsWriteGeometryAndDeriveTheirPrimitiveCounts) {
    DrawFixture f;
    Graphics& g = *f.mGraphics;
    const float red[4] = {1, 0, 0, 1};
    g.SetColor(red);
    const float rect[4] = {10, 20, 30, 40};
    g.DrawRect(rect);
    const std::vector<SVertexGeom> corners = f.VerticesGeom();
    ASSERT_EQ(corners.size(), 4u);
    // The rectangle spans 10 to 40 and 20 to 60, each less half a pixel. Halves are exact in
    // floating point, so the comparison needs no tolerance.
    const float expected[4][2] = {{9.5f, 19.5f}, {39.5f, 19.5f}, {39.5f, 59.5f}, {9.5f, 59.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i].x, expected[i][0]) << i;
        EXPECT_EQ(corners[i].y, expected[i][1]) << i;
        EXPECT_EQ(corners[i].diffuse, 0xFFFF0000u);
    }
    // Geometry is indexed through the 32-bit cache, whereas image quads use the 16-bit one.
    EXPECT_EQ(f.Indices32(), (std::vector<unsigned int>{0, 1, 2, 0, 2, 3}));
    g.DrawLine(math::Vector3(1, 2, 3), math::Vector3(4, 5, 6));
    const std::vector<SVertexGeom> line = f.VerticesGeom();
    // The line's two vertices follow the rectangle's four in the same buffer, so they are numbers
    // 4 and 5. The z values passed in are dropped and written as 0.
    ASSERT_EQ(line.size(), 6u);
    EXPECT_EQ(line[4].x, 0.5f);
    EXPECT_EQ(line[4].z, 0.0f);
    EXPECT_EQ(line[5].y, 4.5f);

    // Derived counts never wrap below zero.
    struct Count {
        std::uint32_t type, n, primitives;
    };
    const Count counts[] = {{PT_POINTLIST, 5, 5},     {PT_LINELIST, 6, 3},      {PT_LINELIST, 1, 0},
                            {PT_LINESTRIP, 6, 5},     {PT_LINESTRIP, 0, 0},     {PT_TRIANGLELIST, 7, 2},
                            {PT_TRIANGLESTRIP, 6, 4}, {PT_TRIANGLESTRIP, 1, 0}, {PT_TRIANGLEFAN, 6, 4},
                            {PT_TRIANGLEFAN, 2, 0},   {PT_TRIANGLEFAN, 0, 0}};
    for (const Count& c : counts) {
        // Lists divide and discard the remainder: 7 vertices make 2 triangles. Strips and fans
        // subtract, and as the counts are unsigned, 1 - 2 would wrap to over four billion
        // primitives without the guard.
        EXPECT_EQ(DrawCustomParam::DerivePrimitiveCount(c.type, c.n), c.primitives) << c.type << " of " << c.n;
    }

    // A line list of 6 vertices and a fan of 6 vertices with count 0; a strip of 1 draws nothing.
    auto* cache = f.mRender.GetVertexCache<SVertexGeom>();
    for (std::uint32_t type : {PT_LINELIST, PT_TRIANGLEFAN, PT_TRIANGLESTRIP}) {
        const std::uint32_t n = type == PT_TRIANGLESTRIP ? 1 : 6;
        SVertexGeom* vertices = nullptr;
        BufferRange<VertexBuffer<SVertexGeom>> range;
        // LockRange reserves the vertices and describes where they lie. The pointer is for filling
        // them in, and the range tells the draw which part of the buffer to use.
        ASSERT_EQ(cache->LockRange(n, vertices, range), BR_OK);
        for (std::uint32_t i = 0; i < n; ++i) vertices[i] = SVertexGeom{float(i), 0, 0, 0xFFFFFFFFu};
        g.DrawCustom(type, vertices, range, nullptr);
    }
    ASSERT_EQ(f.Replay(), BR_OK);
    std::vector<std::string> draws;
    for (const DeviceDraw& draw : f.mRender.mDraws) {
        // Each draw is written as its type, an i if it is indexed, then x and its primitive count.
        draws.push_back(std::to_string(draw.mType) + (draw.mIndexed ? "i" : "") + "x" + std::to_string(draw.mCount));
    }
    // The single line from DrawLine and the three of the 6-vertex line list come out as one draw
    // of four, as they adjoin in the buffer and share their state. The fan gives 6 - 2 = 4
    // triangles.
    EXPECT_EQ(draws, (std::vector<std::string>{"3ix2", "1x4", "5x4"}));
}

TEST(GraphicsTest, DrawsWhoseCachesCannotSupplyThemRecordNothing) {
    RecordingRender render;
    ASSERT_EQ(render.InitDefault(), BR_OK);
    Graphics g(&render);
    // Outside a scene the caches hand out nothing: lines and rectangles draw nothing, an image
    // fails before it writes or records anything.
    const float rect[4] = {0, 0, 5, 5};
    {
        auto r = g.DrawRect(rect);
        // Finding no room for a rectangle counts as success with nothing drawn, unlike the image
        // below, which returns an error.
        EXPECT_EQ(r.Draw(), BR_OK);
    }
    g.DrawLine(math::Vector3(), math::Vector3(1, 1, 0));
    auto texture = OwnTexture(render, 4, 4);
    EXPECT_NE(g.DrawImage(texture.get()).Draw(), BR_OK);
    EXPECT_TRUE(render.Recorded().empty());
}

TEST(GraphicsTest, ColoursPackAsArgbWithChannelsClampedAndUnpackBack) {
    struct Row {
        float colour[4];
        std::uint32_t argb;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Channels are multiplied by 255 and cut down. 1.004 gives 256.02, which would spill into the
    // next channel if it were not held at 255; negative values and NaN become 0. In the last row
    // 0.25 gives 63.75, stored as 0x3F.
    const Row rows[] = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, 0xFFFF7F00u},   {{0.0f, 0.0f, 0.0f, 0.0f}, 0x00000000u},
        {{1.004f, 1.5f, 300.0f, 2.0f}, 0xFFFFFFFFu}, {{-0.01f, -1.0f, nan, 0.2f}, 0x33000000u},
        {{0.25f, 0.75f, 1.0f, 0.5f}, 0x7F3FBFFFu},
    };
    for (const Row& row : rows) EXPECT_EQ(ColorToARGB(row.colour), row.argb) << std::hex << row.argb;
    // Unpacking divides by 255, so blue 0x33 is 51 / 255 = 0.2. Alpha 0x80 is 128 / 255, slightly
    // more than a half.
    const math::Vector4 back = ColorFromARGB(0x80FF0033u);
    EXPECT_FLOAT_EQ(back.r, 1.0f);
    EXPECT_FLOAT_EQ(back.g, 0.0f);
    EXPECT_FLOAT_EQ(back.b, 0.2f);
    EXPECT_FLOAT_EQ(back.a, 128.0f / 255.0f);
    // The product is not clamped on the way in: an alpha of 2 times 0.5 comes out as 1.
    EXPECT_EQ(ColorMultiply(math::Vector4(0.5f, 1, 0, 2), math::Vector4(0.5f, 0.25f, 1, 0.5f)),
              math::Vector4(0.25f, 0.25f, 0, 1));
    EXPECT_EQ(TintToSpecular(0.0f), 0x000000FFu);
    EXPECT_EQ(TintToSpecular(0.5f), 0x00007F80u);
    EXPECT_EQ(TintToSpecular(1.0f), 0x0000FF00u);
}

TEST(GraphicsTest, AContextOnATargetRunsItsOwnSceneOnlyOutsideTheFrames) {
    RecordingRender render;
    ASSERT_EQ(render.InitDefault(), BR_OK);
    RenderTarget* made = nullptr;
    ASSERT_EQ(render.CreateRenderTarget(64, 32, made, true), BR_OK);
    std::unique_ptr<RenderTarget> target(made);
    // Set before the context is made, because the context takes its starting scale from the
    // target.
    target->mScale = math::Vector2(2.0f, 2.0f);
    auto texture = OwnTexture(render, 8, 8);
    {
        Graphics g(target.get());
        // No scene is running, so the context begins one and is then responsible for ending it.
        EXPECT_TRUE(g.OwnsScene());
        EXPECT_TRUE(render.IsInScene());
        EXPECT_EQ(g.GetState().mTarget, target->GetTexture());
        EXPECT_EQ(g.GetState().mScaleX, 2.0f);
        EXPECT_EQ(g.GetProjection(), &target->mProjection);
        g.DrawImage(texture.get());
    }
    // Ended and replayed by the context itself.
    EXPECT_FALSE(render.IsInScene());
    // Nothing here calls Present or ExecuteCommands; leaving the block was enough to replay the
    // draw.
    ASSERT_EQ(render.mDraws.size(), 1u);
    EXPECT_EQ(render.mDraws[0].mState.mTarget, target->GetTexture());
    // The draw keeps a pointer to the matrix inside the target, not a copy, so the target must
    // live until the replay.
    EXPECT_EQ(render.mDraws[0].mState.mProjection, &target->mProjection);

    ASSERT_EQ(render.BeginScene(), BR_OK);
    {
        Graphics g(target.get());
        // Inside a running scene the context joins it. Ending that scene on destruction would cut
        // off whoever began it, so it must still be running after the block.
        EXPECT_FALSE(g.OwnsScene());
    }
    EXPECT_TRUE(render.IsInScene());
    EXPECT_EQ(render.EndScene(), BR_OK);
    // The scene has ended but was never replayed, so its commands are thrown away.
    render.DiscardCommands();
}

TEST(GraphicsTest, AReplayRefusesAProjectionThatNoLongerLives) {
    // A render target freed between recording and replay.
    {
        ::CapturedLog log;
        DrawFixture f;
        RenderTarget* made = nullptr;
        ASSERT_EQ(f.mRender.CreateRenderTarget(32, 32, made, true), BR_OK);
        auto texture = OwnTexture(f.mRender, 8, 8);
        {
            // The fixture's scene is already running, so this context does not replay on its own
            // and its draw waits for f.Replay.
            Graphics g(made);
            g.DrawImage(texture.get());
        }
        f.mGraphics->DrawImage(texture.get());
        // Deleted after recording and before the replay, so the recorded commands still name a
        // matrix that has gone.
        delete made;
        EXPECT_NE(f.Replay(), BR_OK);
        EXPECT_NE(log.mText.find(L"replay failed"), std::wstring::npos);
        // The draw on the back buffer was valid by itself, yet it is not carried out either: the
        // replay stops before it draws anything.
        EXPECT_TRUE(f.mRender.mDraws.empty());
    }
    // A projection of the caller's, registered while it lives: the recorded pointer is refused
    // at the shader's variables once it left.
    {
        ::CapturedLog log;
        DrawFixture f;
        auto texture = OwnTexture(f.mRender, 8, 8);
        auto projection = std::make_unique<math::Matrix4>();
        f.mRender.RegisterProjection(projection.get());
        RefCountedPtr<Shader> mult;
        f.mRender.GetShaderTexturedMult(mult);
        // The matrix is put on the shader directly, so its address is recorded with the shader's
        // variables and that is where the replay has to catch it.
        mult->SetProjection(projection.get());
        SVertex2D* vertices = nullptr;
        BufferRange<VertexBuffer<SVertex2D>> range;
        ASSERT_EQ(f.mRender.GetVertexCache<SVertex2D>()->LockRange(3, vertices, range), BR_OK);
        // Starts from the context's state so that the remaining fields are sensible, then puts in
        // the shader and the buffer just filled from the cache.
        RenderState state = f.mGraphics->GetState();
        state.mShader = mult->GetImpl();
        state.mVertexBuffer = range.mBuffer->GetImpl();
        ASSERT_EQ(f.mRender.SetState(&state, true), BR_OK);
        ASSERT_EQ(f.mRender.DrawPrimitive(PT_TRIANGLELIST, range.mStart, 1), BR_OK);
        // Unregistering comes before freeing, so the renderer never lists an address whose memory
        // is gone.
        f.mRender.UnregisterProjection(projection.get());
        projection.reset();
        EXPECT_NE(f.Replay(), BR_OK);
        EXPECT_NE(log.mText.find(L"shader variables"), std::wstring::npos);
    }
    // Registered twice (two users of one matrix), it lives until both left.
    {
        RecordingRender render;
        math::Matrix4 shared;
        render.RegisterProjection(&shared);
        render.RegisterProjection(&shared);
        render.UnregisterProjection(&shared);
        // Registrations are counted. After two registrations and one removal the matrix still has
        // a user, and the second removal ends it.
        EXPECT_TRUE(render.IsLiveProjection(&shared));
        render.UnregisterProjection(&shared);
        EXPECT_FALSE(render.IsLiveProjection(&shared));
        // The renderer's own projection counts as live without having been registered here.
        EXPECT_TRUE(render.IsLiveProjection(&render.GetProjection()));
    }
}

}  // namespace
}  // namespace render::test

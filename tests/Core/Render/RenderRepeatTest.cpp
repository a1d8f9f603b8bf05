// A frame that draws what the last presented frame showed is dropped instead of replayed: the
// same commands from the same state over the same vertices, matrices and textures. Anything else
// that changes the picture (a vertex, a texture, a state, a matrix read at replay, an object that
// comes, a target drawn without a clear) or that asks for a redraw makes the next frame replay.

#include "RenderFixture.h"

#include "Core/Render/RenderTarget.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace render::test {
namespace {

// What one frame of the test draws: a cleared back buffer, optionally a picture drawn on the
// fixture's target first (cleared or not), then quads.
struct Scene {
    float x = 10.0f;  // the first quad's left edge
    std::uint32_t blend = BLEND_ALPHA;
    Texture* texture = nullptr;  // null: the fixture's texture A
    bool onTarget = false;
    bool clearTarget = true;
};

class Frames {
public:
    // One frame of the scene, ended by ExecuteFrame; true when it was dropped as repeated.
    bool Draw(const Scene& scene) {
        r.mRender.mCalls.clear();
        r.mRender.mDraws.clear();
        EXPECT_TRUE(r.mRender.BeginFrame());
        if (!r.mRender.IsInScene()) {
            EXPECT_EQ(r.mRender.BeginScene(), BR_OK);
        }
        const float black[4] = {0, 0, 0, 1};
        if (scene.onTarget) {
            RenderState onTarget = r.mState;
            onTarget.mTarget = &r.mTarget;
            r.mRender.SetTarget(onTarget);
            if (scene.clearTarget) {
                EXPECT_EQ(r.mRender.Clear(1, black, 1.0f, 0), BR_OK);
            }
            r.mShader->SetTexture(&r.mTextureB);
            Quad(onTarget, 0.0f);
        }
        RenderState state = r.mState;
        state.mBlendMode = scene.blend;
        r.mRender.SetTarget(state);
        EXPECT_EQ(r.mRender.Clear(3, black, 1.0f, 0), BR_OK);
        r.mShader->SetTexture(scene.texture != nullptr ? scene.texture : &r.mTextureA);
        Quad(state, scene.x);
        EXPECT_EQ(r.mRender.EndScene(), BR_OK);
        EXPECT_EQ(r.mRender.Present(), BR_OK);
        bool repeated = false;
        EXPECT_EQ(r.mRender.ExecuteFrame(repeated), BR_OK);
        EXPECT_EQ(r.mRender.GetCommandBuffer().GetPosition(), 0);
        return repeated;
    }

    // A quad of four written vertices from x, the state block taken afresh.
    void Quad(const RenderState& state, float x) {
        SVertex2D* vertices = nullptr;
        BufferRange<VertexBuffer<SVertex2D>> vertexRange;
        unsigned short* indices = nullptr;
        BufferRange<IndexBuffer<unsigned short>> indexRange;
        ASSERT_EQ(r.mRender.GetVertexCache<SVertex2D>()->LockRange(4, vertices, vertexRange), BR_OK);
        ASSERT_EQ(r.mRender.GetIndexCache16()->LockRange(6, indices, indexRange), BR_OK);
        for (int i = 0; i < 4; ++i) {
            const float u = static_cast<float>(i & 1), v = static_cast<float>(i >> 1);
            vertices[i] = SVertex2D{x + 100.0f * u, 20.0f + 50.0f * v, 0.0f, 1.0f, 0xFFFFFFFFu, 0xFF000000u, u, v};
        }
        const unsigned short order[6] = {0, 1, 2, 2, 1, 3};
        for (int i = 0; i < 6; ++i) indices[i] = static_cast<unsigned short>(vertexRange.mStart + order[i]);
        r.mRender.SetState(&state, true);
        ASSERT_EQ(r.mRender.DrawIndexedPrimitive(PT_TRIANGLELIST, indexRange.mStart, 2, vertexRange.mStart, 4), BR_OK);
    }

    // Frames of the scene until one is dropped (the recorded state settles within a few).
    bool Settle(const Scene& scene) {
        for (int frame = 0; frame < 4; ++frame) {
            if (Draw(scene)) return true;
        }
        return false;
    }

    Recording r;
    // Textures the cases make and drop.
    std::vector<std::unique_ptr<FakeTexture>> mKept;
};

TEST(RenderRepeatTest, AFrameThatDrawsWhatTheScreenShowsIsNeitherReplayedNorPresented) {
    Frames f;
    const Scene rest;
    ASSERT_TRUE(f.Settle(rest));
    const Render::FrameCounts before = f.r.mRender.GetFrameCounts();
    EXPECT_TRUE(f.Draw(rest));
    EXPECT_TRUE(f.r.mRender.mCalls.empty());
    EXPECT_EQ(f.r.mRender.GetFrameCounts().mRepeated, before.mRepeated + 1);
    EXPECT_EQ(f.r.mRender.GetFrameCounts().mPresented, before.mPresented);

    // The state recorded while repeating is the device's: a changed frame after it replays
    // with the state it asks for.
    Scene added = rest;
    added.blend = BLEND_ADD;
    EXPECT_FALSE(f.Draw(added));
    ASSERT_EQ(f.r.mRender.mDraws.size(), 1u);
    EXPECT_EQ(f.r.mRender.mDraws[0].mState.mBlendMode, static_cast<std::uint32_t>(BLEND_ADD));
    EXPECT_EQ(f.r.mRender.mDraws[0].mState.mTexture, &f.r.mTextureA);
    EXPECT_EQ(f.r.mRender.mCalls.back(), "Present");
    EXPECT_EQ(f.r.mRender.GetFrameCounts().mPresented, before.mPresented + 1);
}

// After the scene settled at rest, one change (applied before the next frame); that frame must
// be replayed and presented, and, unless the change lasts for one frame only, the one after it
// is dropped again once the picture is still.
struct ChangeCase {
    const char* name;
    std::function<void(Frames&, Scene&)> change;
};

TEST(RenderRepeatTest, AFrameThatDrawsSomethingElseOrIsAskedForIsPresented) {
    const std::vector<ChangeCase> cases = {
        {"a vertex moved", [](Frames&, Scene& s) { s.x = 11.0f; }},
        {"another blend state", [](Frames&, Scene& s) { s.blend = BLEND_ADD; }},
        {"another texture", [](Frames& f, Scene& s) { s.texture = &f.r.mTextureB; }},
        {"a matrix the shader reads at replay changed",
         [](Frames& f, Scene&) { const_cast<math::Matrix4&>(f.r.mRender.GetProjection()).m[12] = -0.5f; }},
        {"a texture came",
         [](Frames& f, Scene&) { f.mKept.push_back(std::make_unique<FakeTexture>(&f.r.mRender)); }},
        {"a texture went", [](Frames& f, Scene&) { f.mKept.clear(); }},
        {"the redraw was asked for (an expose, a screenshot)",
         [](Frames& f, Scene&) { f.r.mRender.ForgetPresentedFrame(); }},
        {"the device could not draw one turn",
         [](Frames& f, Scene&) {
             f.r.mRender.mDeviceReady = false;
             EXPECT_FALSE(f.r.mRender.BeginFrame());
             f.r.mRender.mDeviceReady = true;
         }},
        {"a picture drawn on a cleared target joined the frame", [](Frames&, Scene& s) { s.onTarget = true; }},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Frames f;
        f.mKept.push_back(std::make_unique<FakeTexture>(&f.r.mRender));
        Scene scene;
        ASSERT_TRUE(f.Settle(scene));
        c.change(f, scene);
        EXPECT_FALSE(f.Draw(scene));
        EXPECT_FALSE(f.r.mRender.mDraws.empty());
        EXPECT_EQ(f.r.mRender.mCalls.back(), "Present");
        EXPECT_TRUE(f.Settle(scene)) << "the picture is still again";
    }
}

TEST(RenderRepeatTest, AFrameThatDrawsOnATargetItDidNotClearIsAlwaysReplayed) {
    // Its draws blend over what the target held, which every replay changes.
    Frames f;
    Scene scene;
    scene.onTarget = true;
    scene.clearTarget = false;
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_FALSE(f.Draw(scene)) << frame;
        EXPECT_EQ(f.r.mRender.mDraws.size(), 2u);
    }
}

TEST(RenderRepeatTest, ASceneReplayedOnItsOwnBetweenFramesMakesTheNextFrameReplay) {
    // A picture drawn into a target outside the frame (a context on a target with no scene
    // open replays at once) changes what the frame shows from it.
    Frames f;
    const Scene rest;
    ASSERT_TRUE(f.Settle(rest));
    {
        RenderTarget* target = nullptr;
        ASSERT_EQ(f.r.mRender.CreateRenderTarget(32, 32, target, true), BR_OK);
        std::unique_ptr<RenderTarget> owned(target);
        ASSERT_NE(target->GetTexture(), nullptr);
        ASSERT_TRUE(f.Settle(rest));
        ASSERT_EQ(f.r.mRender.BeginScene(), BR_OK);
        RenderState onTarget = f.r.mState;
        onTarget.mTarget = target->GetTexture();
        f.r.mRender.SetTarget(onTarget);
        const float clear[4] = {0, 0, 0, 0};
        ASSERT_EQ(f.r.mRender.Clear(1, clear, 1.0f, 0), BR_OK);
        f.Quad(onTarget, 0.0f);
        ASSERT_EQ(f.r.mRender.EndScene(), BR_OK);
        ASSERT_EQ(f.r.mRender.ExecuteCommands(), BR_OK);
        EXPECT_FALSE(f.Draw(rest));
        EXPECT_TRUE(f.Settle(rest));
        target->Release();
    }
}

}  // namespace
}  // namespace render::test

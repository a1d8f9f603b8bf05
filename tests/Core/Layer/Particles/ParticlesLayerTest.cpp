// The particles layer's ownership of its emitter and the drawing context it hands back.

#include "tests/Support/RecordingRender.h"

#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/Shader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace render;

constexpr const char* kFile =
    "<Particles version=\"1\"><Atlas file=\"a.png\"/><Emitter name=\"e\"><Type burst=\"1\"/></Emitter></Particles>";

// Each test gets a freshly opened in-memory effect file. Emitter lifetimes are checked by
// counting: mBase is the number of live emitters before the test loads its own, so expectations
// read as mBase plus the emitters that should exist at that point.
class ParticlesLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mFile = magic::Magic_OpenFileInMemory(kFile, static_cast<std::uint32_t>(std::strlen(kFile)));
        ASSERT_GT(mFile, 0);
        mBase = magic::Magic_GetEmitterCount();
    }
    void TearDown() override { magic::Magic_CloseFile(mFile); }

    // Sets the file's current folder before each load by name, then wraps the loaded handle. The
    // caller owns the result and must delete it or pass it to a layer with ownership.
    ParticleEmitter* New() {
        magic::Magic_SetCurrentFolder(mFile, "");
        return new ParticleEmitter(magic::Magic_LoadEmitter(mFile, "e"));
    }

    magic::HM_FILE mFile = 0;
    std::uint32_t mBase = 0;
};

TEST_F(ParticlesLayerTest, AnOwnedEmitterGoesWithTheLayerOrWhenItIsReplaced) {
    ParticleEmitter* kept = New();
    {
        layer::ParticlesLayer layer;
        layer.SetEmitter(New(), true);
        EXPECT_EQ(magic::Magic_GetEmitterCount(), mBase + 2);
        // Passing back the pointer the layer already owns must not delete it first, or the layer
        // would be left holding a destroyed emitter. The count stays at two: kept and the owned
        // one.
        layer.SetEmitter(layer.GetEmitter(), true);
        EXPECT_EQ(magic::Magic_GetEmitterCount(), mBase + 2) << "setting the same emitter again keeps it";
        layer.SetEmitter(kept, false);
        EXPECT_EQ(magic::Magic_GetEmitterCount(), mBase + 1) << "the owned one was destroyed";
        // Replacing the borrowed emitter must leave it alive. When the block ends the new one goes
        // with its layer, so the count falls from mBase + 2 to mBase + 1, which is kept alone.
        layer.SetEmitter(New(), true);
    }
    EXPECT_EQ(magic::Magic_GetEmitterCount(), mBase + 1) << "the layer destroyed its own, not the borrowed one";
    delete kept;
}

// The layer draws in its own transform, colour, opacity and shader mode, and leaves the
// context as it found it (a custom shader only when the context was in custom mode).
TEST_F(ParticlesLayerTest, DrawingLeavesTheContextAsItWas) {
    test::RecordingRender render;
    ASSERT_EQ(render.InitDefault(), BR_OK);
    render.mLogCalls = false;
    render.BeginFrame();
    render.BeginScene();
    {
        Graphics graphics(&render);
        layer::ParticlesLayer empty;
        EXPECT_EQ(empty.Draw(&graphics), BR_OK);

        RefCountedPtr<Shader> custom;
        render.GetShaderGeom(custom);
        for (const bool tinted : {false, true}) {
            SCOPED_TRACE(tinted);
            layer::ParticlesLayer layer;
            layer.SetEmitter(New(), true);
            layer.mTinted = tinted;
            // The layer's tint amount and the context's 0.75 below differ on purpose: if the
            // layer's value stayed behind after drawing, the last check of the loop would read
            // 0.25.
            layer.mTintAmount = 0.25f;
            math::Transform outer;
            graphics.SetTransform(&outer);
            graphics.SetShader(custom.Get());
            const float colour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
            graphics.SetColor(colour);
            graphics.SetTintAmount(0.75f);
            EXPECT_EQ(layer.Draw(&graphics), BR_OK);
            EXPECT_EQ(graphics.GetTransform(), &outer);
            EXPECT_EQ(graphics.GetShaderMode(), static_cast<std::uint32_t>(SHADER_MODE_CUSTOM));
            EXPECT_EQ(graphics.GetCurrentShader(), custom.Get());
            EXPECT_FLOAT_EQ(graphics.GetColor().a, 0.4f);
            EXPECT_FLOAT_EQ(graphics.GetTintAmount(), 0.75f);
        }
        // The same check from a built-in mode: the context is no longer in custom mode, so it is
        // the mode itself that must come back after the draw.
        graphics.SetShaderMode(SHADER_MODE_TEXTURED_TINT);
        layer::ParticlesLayer layer;
        layer.SetEmitter(New(), true);
        layer.Draw(&graphics);
        EXPECT_EQ(graphics.GetShaderMode(), static_cast<std::uint32_t>(SHADER_MODE_TEXTURED_TINT));
    }
    render.EndScene();
}

}  // namespace

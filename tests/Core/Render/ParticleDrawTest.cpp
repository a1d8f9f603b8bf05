// An emitter's draw through the recording renderer: one indexed draw per rendered list with its
// atlas and blending, the vertexes as the library gave them coloured by the context, a list
// whose atlas is missing left out without upsetting the next, and the blend mode put back.

#include "tests/Support/RecordingRender.h"

#include "Core/Base/Singletone.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/TextureHandle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace render;

// Three lists of 2, 3 and 1 particles, one for each atlas slot; slot 1 names the picture that is
// missing. Life 5 is far longer than the single 0.01 update made in Playing, so no particle has
// expired when the tests draw. The counts, corners and colours expected below all follow from
// these numbers, so a change here has to be carried through to them.
constexpr const char* kFile = R"(<Particles version="1">
  <Atlas file="a.png"/><Atlas file="missing.png"/><Atlas file="c.png"/>
  <Emitter name="lists" duration="1" step_ms="10">
    <Type atlas="0" intense="1" burst="2" life="5" size="10" color="#FF808080"/>
    <Type atlas="1" burst="3" life="5" size="10"/>
    <Type atlas="2" burst="1" life="5" size="4" rect="0 0 0.5 0.5" color="#80FF4020"/>
  </Emitter>
</Particles>)";

// A pending draw that keeps a copy of the vertexes it is asked to transform.
class ProbeParam : public DrawParam {
public:
    // Appends a copy and leaves the vertexes unchanged, so the lists of one draw end up one after
    // another in mVertices, in drawing order.
    BRResultEnum TransformVertices(void* vertices, const VertexFormat*, std::uint32_t count) override {
        const auto* first = static_cast<const SVertex2D*>(vertices);
        mVertices.insert(mVertices.end(), first, first + count);
        return BR_OK;
    }
    std::vector<SVertex2D> mVertices;
};

class ParticleDrawTest : public ::testing::Test {
protected:
    // Parses the effect from the string, so no disk file is involved, and keeps the loaded emitter
    // as a template: the tests play copies of it made by Playing.
    void SetUp() override {
        ASSERT_EQ(mRender.InitDefault(), BR_OK);
        mRender.mLogCalls = false;
        mSystem = std::make_unique<ParticleSystem>(mRegistry);
        const magic::HM_FILE file = magic::Magic_OpenFileInMemory(kFile, static_cast<std::uint32_t>(std::strlen(kFile)));
        ASSERT_GT(file, 0) << magic::Magic_GetLastError();
        mFile = file;
        magic::Magic_SetCurrentFolder(file, "");
        mTemplate = std::make_unique<ParticleEmitter>(magic::Magic_LoadEmitter(file, "lists"));
        // The atlases as loading leaves them: the second one could not be loaded.
        for (int i = 0; i < 3; ++i) {
            // The null entry holds the place of the failed atlas. Without it the third picture
            // would slide to index 1 and the second list would draw with it.
            if (i == 1) {
                mSystem->mAtlases.push_back(nullptr);
                continue;
            }
            auto* handle = new TextureHandle;
            handle->SetOwnTexture(new test::FakeTexture(&mRender, 64, 64));
            mSystem->mAtlases.push_back(handle);
        }
    }
    void TearDown() override {
        // A FakeTexture calls back into its renderer when it is destroyed, so the atlases have to
        // go while mRender still exists. The library file is closed last, after the template
        // loaded from it and the system are gone.
        mTemplate.reset();
        mSystem->ClearAtlases();
        mSystem.reset();
        magic::Magic_CloseFile(mFile);
    }

    // Copies the template, places the copy at (100, 50) and runs one step of 0.01, the file's
    // step_ms of 10, which is enough for the bursts to appear. Every call gives a fresh emitter,
    // so one test can hold several in different states.
    std::unique_ptr<ParticleEmitter> Playing() {
        auto emitter = std::make_unique<ParticleEmitter>(*mTemplate);
        emitter->SetRandomMode(0);
        emitter->SetPosition(100, 50, 1);
        emitter->SetState(PARTICLE_STATE_PLAYING);
        emitter->Update(0.01);
        return emitter;
    }

    test::RecordingRender mRender;
    base::SingletoneRegistry mRegistry;
    std::unique_ptr<ParticleSystem> mSystem;
    std::unique_ptr<ParticleEmitter> mTemplate;
    magic::HM_FILE mFile = 0;
};

TEST_F(ParticleDrawTest, EachListIsOneIndexedDrawWithItsAtlasAndBlending) {
    std::unique_ptr<ParticleEmitter> emitter = Playing();
    mRender.BeginFrame();
    mRender.BeginScene();
    ProbeParam probe;
    // Starts at a value no correct draw gives, so the check below proves that Draw wrote it.
    std::uint32_t drawn = 99;
    {
        // The context lives in its own block, so it is destroyed before the scene is ended.
        Graphics graphics(&mRender);
        const float colour[4] = {0.5f, 1.0f, 1.0f, 0.5f};
        graphics.SetColor(colour);
        ASSERT_EQ(graphics.GetBlendMode(), static_cast<std::uint32_t>(BLEND_ALPHA));
        ParticleDrawOptions options;
        options.mDrawnCount = &drawn;
        ASSERT_EQ(emitter->Draw(&graphics, &probe, options), BR_OK);
        EXPECT_EQ(graphics.GetBlendMode(), static_cast<std::uint32_t>(BLEND_ALPHA)) << "put back after the additive list";
    }
    mRender.EndScene();
    mRender.Present();
    ASSERT_EQ(mRender.ExecuteCommands(), BR_OK);

    // 2 particles of the first list plus 1 of the last. The skipped list also holds 3, so the draw
    // sizes below are what tell the two cases apart.
    EXPECT_EQ(drawn, 3u) << "the list without an atlas is not drawn";
    ASSERT_EQ(mRender.mDraws.size(), 2u);
    const test::DeviceDraw& additive = mRender.mDraws[0];
    EXPECT_TRUE(additive.mIndexed);
    // Counted in triangles, two for each particle: 2 particles give 4 here, and the single
    // particle of the last list gives 2.
    EXPECT_EQ(additive.mCount, 4u);
    EXPECT_EQ(additive.mState.mBlendMode, static_cast<std::uint32_t>(BLEND_ADD));
    EXPECT_EQ(additive.mState.mTexture, mSystem->mAtlases[0]->GetTexture());
    const test::DeviceDraw& blended = mRender.mDraws[1];
    EXPECT_EQ(blended.mCount, 2u);
    EXPECT_EQ(blended.mState.mBlendMode, static_cast<std::uint32_t>(BLEND_ALPHA));
    EXPECT_EQ(blended.mState.mTexture, mSystem->mAtlases[2]->GetTexture());

    // The vertexes as the pending draw sees them: the library's corners in order, its colour
    // times the context's, opaque white specular.
    ASSERT_EQ(probe.mVertices.size(), 12u);
    const SVertex2D& first = probe.mVertices[0];
    // The particle is centred on (100, 50) with size 10, so corner 0 lies at 100 - 5 and 50 - 5,
    // and corner 2, diagonally opposite, at 105 and 55.
    EXPECT_FLOAT_EQ(first.x, 95);
    EXPECT_FLOAT_EQ(first.y, 45);
    EXPECT_FLOAT_EQ(probe.mVertices[2].x, 105);
    EXPECT_FLOAT_EQ(probe.mVertices[2].y, 55);
    // The file's FF808080 times the context's red 0.5, green 1, blue 1, alpha 0.5: alpha 255 * 0.5
    // = 127.5 is cut to 7F, red 80 becomes 40, green and blue stay 80.
    EXPECT_EQ(first.diffuse, 0x7F408080u);
    EXPECT_EQ(first.specular, 0xFFFFFFFFu);
    EXPECT_EQ(first.z, 0.0f);
    EXPECT_EQ(first.w, 1.0f);
    // The last list's particle, after the three that were left out.
    const SVertex2D* last = &probe.mVertices[8];
    // Size 4 around x = 100 gives 98 and 102, and the rect of the third list ends at 0.5 in both
    // texture directions.
    EXPECT_FLOAT_EQ(last[0].x, 98);
    EXPECT_FLOAT_EQ(last[2].x, 102);
    EXPECT_FLOAT_EQ(last[2].u, 0.5f);
    EXPECT_FLOAT_EQ(last[2].v, 0.5f);
    EXPECT_EQ(last[0].diffuse, 0x407F4020u);
}

// Both emitters have run the same step; they differ in state alone. A value outside the known
// states counts as not stopped, so it still draws.
TEST_F(ParticleDrawTest, StoppedOrUnknownEmittersDrawNothing) {
    std::unique_ptr<ParticleEmitter> stopped = Playing();
    stopped->SetState(PARTICLE_STATE_STOPPED);
    std::unique_ptr<ParticleEmitter> stored = Playing();
    stored->SetState(7);
    mRender.BeginFrame();
    mRender.BeginScene();
    {
        Graphics graphics(&mRender);
        for (ParticleEmitter* emitter : {stopped.get(), stored.get()}) {
            std::uint32_t drawn = 99;
            auto pending = graphics.DrawParticles(emitter);
            // The counter belongs to this pass of the loop, and the draw is carried out by the
            // next line while it is still alive.
            pending->mDrawnCountOut = &drawn;
            EXPECT_EQ(pending.Draw(), BR_OK);
            EXPECT_EQ(drawn, emitter == stopped.get() ? 0u : 3u);
        }
    }
    mRender.EndScene();
    mRender.Present();
    ASSERT_EQ(mRender.ExecuteCommands(), BR_OK);
    // Two draws are one emitter's two drawable lists; a stopped emitter that still drew would make
    // it four.
    EXPECT_EQ(mRender.mDraws.size(), 2u) << "only the emitter in a state other than stopped drew";
}

}  // namespace

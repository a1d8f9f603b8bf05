// The lazy-state invariant: whatever sequence of state changes, target changes, clears and
// draws is recorded, every draw reaches the device with exactly the state wanted when it was
// recorded; also after failed replays, abandoned frames and freed device objects.

#include "tests/Support/RecordingRender.h"

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Shader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace render::test {
namespace {

// The device state a draw needs, taken when the draw is recorded.
struct Wanted {
    // The first four fields identify the draw, and Verify uses them to find the device draw that
    // contains it. The rest is what Compare checks on that device draw.
    bool mIndexed = false;
    std::uint32_t mType = 0;
    std::uint32_t mStart = 0;
    std::uint32_t mCount = 0;
    Texture* mTarget = nullptr;
    ShaderImpl* mShader = nullptr;
    VertexBufferImpl* mVertexBuffer = nullptr;
    IndexBufferImpl* mIndexBuffer = nullptr;
    std::uint32_t mBlendMode = 0;
    std::uint8_t mScissorEnable = 0;
    // Target pixels after scaling, offset and truncation, not the block's own floats.
    std::int32_t mScissorRect[4] = {};
    std::uint8_t mDepthEnable = 0;
    std::uint8_t mDepthWrite = 0;
    // Stays false for the geometry shader and for a draw without a shader, and Compare then
    // ignores the texture.
    bool mTextured = false;
    Texture* mTexture = nullptr;
    const math::Matrix4* mProjection = nullptr;
};

// Elements that one primitive of a list type takes up. 0 marks a type whose draws never merge, so
// callers must handle it before using it as a stride.
std::uint32_t Step(std::uint32_t type) { return type == PT_TRIANGLELIST ? 3 : type == PT_LINELIST ? 2 : 0; }

// Differences between what the device held at a draw and what the draw wanted.
std::string Compare(const Wanted& wanted, const DeviceDraw& draw) {
    std::ostringstream out;
    const DeviceState& s = draw.mState;
    if (s.mTarget != wanted.mTarget) out << " target";
    if (s.mShader != wanted.mShader) out << " shader";
    // The format is read through the wanted buffer only when the buffers agree. This needs a
    // non-null vertex buffer in every block, which the World constructor and ChangeBlock provide.
    if (s.mVertexBuffer != wanted.mVertexBuffer) out << " vertex buffer";
    else if (s.mVertexFormat != wanted.mVertexBuffer->GetFormatId()) out << " vertex format";
    if (s.mIndexBuffer != wanted.mIndexBuffer) out << " index buffer";
    if (s.mBlendMode != wanted.mBlendMode) out << " blend";
    if (s.mScissorEnable != wanted.mScissorEnable) out << " scissor enable";
    // SetState does not take a rectangle while the scissor is off, so an old one may remain on the
    // device and is no difference.
    if (wanted.mScissorEnable && std::memcmp(s.mScissorRect, wanted.mScissorRect, sizeof(s.mScissorRect)) != 0)
        out << " scissor rectangle";
    if (s.mDepthEnable != wanted.mDepthEnable) out << " depth enable";
    // As with the rectangle, the write flag counts only while depth is on.
    if (wanted.mDepthEnable && s.mDepthWrite != wanted.mDepthWrite) out << " depth write";
    if (wanted.mTextured && s.mTexture != wanted.mTexture) out << " texture";
    // Without a shader the shader inputs mean nothing.
    if (wanted.mShader != nullptr && s.mProjection != wanted.mProjection) out << " projection";
    // An empty string means that the draw had its state; otherwise the text lists each field that
    // differed.
    return out.str();
}

// Drives one renderer with random steps and keeps its own model beside it. Draw stores a Wanted
// for each recorded draw, and after a replay Verify looks for it among the device draws. Blocks,
// shader variables and renderer live on from frame to frame, so state left by one frame can upset
// the next.
class World {
public:
    explicit World(std::uint32_t seed) : mRandom(seed) {
        EXPECT_EQ(mRender.InitDefault(), BR_OK);
        // A second projection, as a render target's would be.
        mRender.RegisterProjection(&mProjectionB);
        // The handle is reused for three shaders and only raw pointers are kept, so the shaders
        // must stay alive without it.
        RefCountedPtr<Shader> handle;
        mRender.GetShaderGeom(handle);
        mShaders[0] = handle.Get();
        mRender.GetShaderTexturedMult(handle);
        mShaders[1] = handle.Get();
        mRender.GetShaderTexturedTint(handle);
        mShaders[2] = handle.Get();
        mVertexBuffers[0] = mRender.GetVertexCache<SVertex2D>()->GetMainBuffer()->GetImpl();
        mVertexBuffers[1] = mRender.GetVertexCache<SVertexGeom>()->GetMainBuffer()->GetImpl();
        // Slot 0 stays null on purpose: a block that picks it draws without indices.
        mIndexBuffers[1] = mRender.GetIndexCache16()->GetMainBuffer()->GetImpl();
        mIndexBuffers[2] = mRender.GetIndexCache32()->GetMainBuffer()->GetImpl();
        for (RenderState& block : mBlocks) block = mRender.GetWrittenState();
        // Compare dereferences the wanted vertex buffer, so no block may start without one.
        for (auto& block : mBlocks) block.mVertexBuffer = mVertexBuffers[0];
    }

    // Gives 0 to count - 1; count must not be zero. Every random choice comes from this one
    // generator, so adding, removing or moving a call changes all later steps of a seed.
    std::uint32_t Pick(std::uint32_t count) { return static_cast<std::uint32_t>(mRandom() % count); }

    void ChangeBlock(RenderState& block) {
        switch (Pick(8)) {
        case 0: {
            // Scale and offset follow from the target alone: none gives 1 and (0, 0), A gives 0.5
            // and (0, 0), B gives 1 and (3, -2). SetState takes a new scale only together with a
            // new target, so a scale that varied for one target would make the expected rectangle
            // wrong.
            const std::uint32_t target = Pick(3);
            block.mTarget = target == 0 ? nullptr : target == 1 ? &mTargetA : &mTargetB;
            block.mScaleX = target == 0 ? 1.0f : 0.5f * static_cast<float>(target);
            block.mScaleY = block.mScaleX;
            block.mOffsetX = target == 2 ? 3.0f : 0.0f;
            block.mOffsetY = target == 2 ? -2.0f : 0.0f;
            break;
        }
        case 1: block.mShader = mShaders[Pick(3)]->GetImpl(); break;
        case 2: block.mVertexBuffer = mVertexBuffers[Pick(2)]; break;
        case 3: block.mIndexBuffer = mIndexBuffers[Pick(3)]; break;
        case 4: block.mBlendMode = Pick(3); break;
        case 5: block.mScissorEnable = static_cast<std::uint8_t>(Pick(2)); break;
        case 6:
            // Values run from 0 to 48.75 in steps of 1.25, so many have a fraction and exercise
            // the truncation to pixels.
            for (float& value : block.mScissorRect) value = static_cast<float>(Pick(40)) * 1.25f;
            break;
        case 7:
            // The two flags are picked independently, so the write flag also changes while depth
            // is off.
            block.mDepthEnable = static_cast<std::uint8_t>(Pick(2));
            block.mDepthWrite = static_cast<std::uint8_t>(Pick(2));
            break;
        }
    }

    void ChangeVariable() {
        // Only slots 1 and 2 hold textured shaders; the cast would be wrong for slot 0. Variables
        // belong to the shader and not to a block, so no mChanged flag is set and the next draw
        // must pick up the change even when its block is handed without force.
        auto* textured = static_cast<ShaderTextured*>(mShaders[1 + Pick(2)]);
        if (Pick(2) == 0) {
            Texture* textures[] = {nullptr, &mTextureA, &mTextureB, &mTargetA};
            textured->SetTexture(textures[Pick(4)]);
        } else {
            const math::Matrix4* projections[] = {&mRender.GetProjection(), &mProjectionB};
            mShaders[Pick(3)]->SetProjection(projections[Pick(2)]);
        }
    }

    // As a drawing context does: a changed block is handed with force, an unchanged one without.
    void Draw(std::uint32_t blockIndex) {
        RenderState& block = mBlocks[blockIndex];
        // Without force, a block that was edited in place since it was last handed over would be
        // taken as unchanged.
        ASSERT_EQ(mRender.SetState(&block, mChanged[blockIndex]), BR_OK);
        // The flag is not raised again when a frame is abandoned or its replay fails. The renderer
        // has to restore the state by itself.
        mChanged[blockIndex] = false;
        // The triangle list is entered twice, so about half of the draws use it and neighbours can
        // merge more often.
        const std::uint32_t types[] = {PT_TRIANGLELIST, PT_TRIANGLELIST, PT_LINELIST, PT_TRIANGLESTRIP};
        const std::uint32_t type = types[Pick(4)];
        const bool indexed = block.mIndexBuffer != nullptr;
        // Half of the draws continue the previous one, so that merging is exercised.
        const std::uint32_t start = Pick(2) == 0 ? mNextStart : mNextStart + 1 + Pick(5);
        const std::uint32_t count = 1 + Pick(3);
        const std::uint32_t step = Step(type) == 0 ? 1 : Step(type);
        // Starts only grow, even across frames, so no two draws share a range and Verify cannot
        // confuse them. A triangle list of 2 at 12 moves this to 18; the next draw starts at 18
        // and adjoins, or at 19 to 23 and leaves a gap.
        mNextStart = start + count * step;
        const BRResultEnum result = indexed ? mRender.DrawIndexedPrimitive(type, start, count, start, count * 3)
                                            : mRender.DrawPrimitive(type, start, count);
        ASSERT_EQ(result, BR_OK);

        Wanted wanted;
        wanted.mIndexed = indexed;
        wanted.mType = type;
        wanted.mStart = start;
        wanted.mCount = count;
        wanted.mTarget = block.mTarget;
        wanted.mShader = block.mShader;
        wanted.mVertexBuffer = block.mVertexBuffer;
        wanted.mIndexBuffer = block.mIndexBuffer;
        wanted.mBlendMode = block.mBlendMode;
        wanted.mScissorEnable = block.mScissorEnable;
        const float* r = block.mScissorRect;
        // The offset moves only the first two values; the last two are just scaled. On target B
        // (2.5, 2.5, 10, 10) becomes 5.5, 0.5, 10, 10 and is cut to (5, 0, 10, 10).
        const std::int32_t pixels[4] = {
            static_cast<std::int32_t>(r[0] * block.mScaleX + block.mOffsetX),
            static_cast<std::int32_t>(r[1] * block.mScaleY + block.mOffsetY),
            static_cast<std::int32_t>(r[2] * block.mScaleX), static_cast<std::int32_t>(r[3] * block.mScaleY)};
        std::memcpy(wanted.mScissorRect, pixels, sizeof(pixels));
        wanted.mDepthEnable = block.mDepthEnable;
        wanted.mDepthWrite = block.mDepthWrite;
        // The block knows only the ShaderImpl, so its Shader is searched for to read the
        // variables. Their values are copied now, because a later ChangeVariable must not alter
        // what this draw expects. A block without a shader matches nothing and keeps the null
        // projection.
        for (Shader* shader : mShaders) {
            if (shader->GetImpl() != block.mShader) continue;
            wanted.mProjection = shader->GetProjectionVariable()->GetValue();
            if (shader != mShaders[0]) {
                wanted.mTextured = true;
                wanted.mTexture = static_cast<ShaderTextured*>(shader)->GetTextureVariable()->GetValue();
            }
        }
        mWanted.push_back(wanted);
    }

    // One recorded step of a frame.
    void Act() {
        const std::uint32_t blockIndex = Pick(3);
        // Of ten cases two change a block, one changes a variable, one clears and six draw.
        switch (Pick(10)) {
        case 0:
        case 1:
            ChangeBlock(mBlocks[blockIndex]);
            mChanged[blockIndex] = true;
            break;
        case 2: ChangeVariable(); break;
        case 3: {
            // The clear goes to this block's target without a SetState, so the target can differ
            // from that of the draw before. The next draw must get its own target back.
            mRender.SetTarget(mBlocks[blockIndex]);
            const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
            ASSERT_EQ(mRender.Clear(3, colour, 1.0f, 0), BR_OK);
            break;
        }
        default: Draw(blockIndex); break;
        }
    }

    // Every recorded draw lies inside a device draw, in order, and that draw had its state.
    void Verify(int frame) {
        // The position only moves forward, which checks the order. It stays on a match because
        // several recorded draws may lie in one device draw: triangle lists of 2 at 0 and of 1 at
        // 6 both lie in a merged draw of 3 at 0, since 6 + 3 <= 0 + 9.
        std::size_t next = 0;
        for (const Wanted& wanted : mWanted) {
            const std::uint32_t step = Step(wanted.mType);
            bool found = false;
            while (next < mRender.mDraws.size()) {
                const DeviceDraw& draw = mRender.mDraws[next];
                const bool covers =
                    draw.mIndexed == wanted.mIndexed && draw.mType == wanted.mType && wanted.mStart >= draw.mStart &&
                    (step == 0 ? wanted.mStart == draw.mStart && wanted.mCount == draw.mCount
                               : wanted.mStart + wanted.mCount * step <= draw.mStart + draw.mCount * step);
                if (covers) {
                    found = true;
                    break;
                }
                ++next;
            }
            ASSERT_TRUE(found) << "frame " << frame << ": a draw at " << wanted.mStart << " never reached the device";
            ASSERT_EQ(Compare(wanted, mRender.mDraws[next]), "") << "frame " << frame << ", draw at " << wanted.mStart;
        }
        // Counts the frames that were replayed and passed, whether or not anything merged in them.
        ++mMergedFrames;
        mMergedDraws += mRender.mDraws.size();
        mRecordedDraws += mWanted.size();
    }

    enum class Ending { Replay, FailingReplay, FailedFrame, Stale };

    void Frame(int frame, Ending ending) {
        mRender.mDraws.clear();
        mWanted.clear();
        ASSERT_TRUE(mRender.BeginFrame());
        ASSERT_EQ(mRender.BeginScene(), BR_OK);
        const std::uint32_t steps = 5 + Pick(40);
        for (std::uint32_t i = 0; i < steps; ++i) {
            Act();
            // A failed ASSERT in Act or Draw leaves only that function, so the frame has to stop
            // itself here.
            if (testing::Test::HasFatalFailure()) return;
        }
        if (ending == Ending::Stale) return;  // a frame that never reached its end
        ASSERT_EQ(mRender.EndScene(), BR_OK);
        if (ending == Ending::FailedFrame) {
            // The scene was recorded to its end but is dropped, so none of its state changes reach
            // the device. The next frame must not rely on them.
            mRender.DiscardCommands();
            return;
        }
        ASSERT_EQ(mRender.Present(), BR_OK);
        // The failure is set 0 to 19 device calls ahead. A short frame may end before that call,
        // so the result is not checked for this ending.
        if (ending == Ending::FailingReplay) mRender.mFailAtCall = mRender.mCallCount + Pick(20);
        const BRResultEnum result = mRender.ExecuteCommands();
        // The buffer must be rewound after a failed replay too, or old commands would run again in
        // the next frame.
        EXPECT_EQ(mRender.GetCommandBuffer().GetPosition(), 0);
        if (ending == Ending::FailingReplay) {
            mRender.mFailAtCall = -1;
            return;
        }
        ASSERT_EQ(result, BR_OK);
        EXPECT_FALSE(mRender.mDevice.mInScene);
        Verify(frame);
    }

    // Declared before the fake textures, which take its address, so it is built before them and
    // destroyed after them.
    RecordingRender mRender;
    FakeTexture mTextureA{&mRender};
    FakeTexture mTextureB{&mRender};
    FakeTexture mTargetA{&mRender, 512, 256};
    FakeTexture mTargetB{&mRender, 128, 128};
    math::Matrix4 mProjectionB;
    Shader* mShaders[3] = {};
    VertexBufferImpl* mVertexBuffers[2] = {};
    IndexBufferImpl* mIndexBuffers[3] = {};
    RenderState mBlocks[3];
    // All start as changed, so the first use of each block is forced.
    bool mChanged[3] = {true, true, true};
    std::mt19937 mRandom;
    std::uint32_t mNextStart = 0;
    std::vector<Wanted> mWanted;
    std::size_t mMergedFrames = 0, mMergedDraws = 0, mRecordedDraws = 0;
};

TEST(RenderInvariantTest, EveryDrawGetsTheStateWantedWhenItWasRecorded) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        World world(seed);
        for (int frame = 0; frame < 60; ++frame) {
            world.Frame(frame, World::Ending::Replay);
            if (HasFatalFailure()) return;
        }
        // The sequences do merge: fewer device draws than recorded ones.
        EXPECT_LT(world.mMergedDraws, world.mRecordedDraws);
    }
}

// A broken frame is not verified itself; the replayed frames after it are, and they show whether
// the renderer recovered. Three of eight endings break the frame, about 30 of 80.
TEST(RenderInvariantTest, TheInvariantHoldsAfterFailedReplaysAndAbandonedFrames) {
    for (std::uint32_t seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        World world(seed);
        std::size_t failed = 0;
        for (int frame = 0; frame < 80; ++frame) {
            World::Ending ending = World::Ending::Replay;
            switch (world.Pick(8)) {
            case 0: ending = World::Ending::FailingReplay; break;
            case 1: ending = World::Ending::FailedFrame; break;
            case 2: ending = World::Ending::Stale; break;
            default: break;
            }
            failed += ending != World::Ending::Replay;
            world.Frame(frame, ending);
            if (HasFatalFailure()) return;
        }
        // These two limits keep the test from passing with too few broken or too few verified
        // frames.
        EXPECT_GT(failed, 10u);
        EXPECT_GT(world.mMergedFrames, 30u);
    }
}

}  // namespace
}  // namespace render::test

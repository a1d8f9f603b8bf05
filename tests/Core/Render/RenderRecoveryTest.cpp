// What the renderer does after failures, device resets and freed device objects.

#include "RenderFixture.h"

#include "Core/Render/RenderTarget.h"
#include "Core/Render/Texture.h"

#include "tests/CapturedLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace render::test {
namespace {

using Calls = std::vector<std::string>;

// The device calls of a frame that re-sends the fixture's whole state before its quad.
const Calls kWholeStateFrame = {
    "BeginScene", "SetRenderTarget(null)", "SetShader(Mult)", "SetVertexFormat(0)", "SetVertexBuffer(VB)",
    "SetIndexBuffer(IB)", "SetBlendMode(1)", "SetScissorEnable(0)", "SetScissorRect(0, 0, 0, 0)",
    "SetDepth(0, 0)", "SetMatrix(P)", "SetTexture(A)", "DrawIndexed(3, 2, 0, 2, 0, 4)", "EndScene", "Present"};

// A replay that fails midway leaves the device with part of the new state, so the renderer can't
// go on comparing new state with what it last sent. It has to forget everything and send it again.
TEST(RenderRecoveryTest, AFailedReplayRewindsEndsTheSceneLogsAndResendsEverythingNextFrame) {
    CapturedLog log;
    Recording r;
    r.Quad();
    // Three calls succeed and the fourth fails. A fresh Recording doesn't send the null target, so
    // the count differs from the order in kWholeStateFrame, where SetRenderTarget comes second.
    r.mRender.mFailAtCall = 3;  // BeginScene, SetShader, SetVertexFormat, then SetVertexBuffer fails
    EXPECT_EQ(r.Replay(), BR_FAIL);
    // The rewind makes the next frame record from the start. Without it the failed commands would
    // be replayed ahead of the new ones.
    EXPECT_EQ(r.mRender.GetCommandBuffer().GetPosition(), 0);
    // The scene was already open when the call failed, so the replay must still close it or the
    // next BeginScene would come inside an open scene.
    EXPECT_EQ(r.mRender.mCalls.back(), "EndScene");
    EXPECT_FALSE(r.mRender.mDevice.mInScene);
    EXPECT_NE(log.mText.find(L"set vertex buffer (opcode 9"), std::wstring::npos) << log.mText;

    r.NextFrame();
    r.Quad();
    ASSERT_EQ(r.Replay(), BR_OK);
    // The exact match also covers values equal to the defaults, such as the null target and the
    // zero scissor, which a first frame leaves out.
    EXPECT_EQ(r.mRender.mCalls, kWholeStateFrame);
}

TEST(RenderRecoveryTest, AnAbandonedFrameIsDiscardedAndTheNextOneResendsEverything) {
    Recording r;
    r.Quad();
    ASSERT_EQ(r.Replay(), BR_OK);

    // A draw failed mid-scene: the frame still ends its scene, then drops its recording.
    r.NextFrame();
    // Texture B is recorded here but never reaches the device, so what was last recorded and what
    // the device holds now differ.
    r.mShader->SetTexture(&r.mTextureB);
    r.Quad();
    ASSERT_EQ(r.mRender.EndScene(), BR_OK);
    // Discarding must do more than rewind. If the state last recorded were kept, the next block
    // would leave out commands that were dropped unsent.
    r.mRender.DiscardCommands();
    EXPECT_EQ(r.mRender.GetCommandBuffer().GetPosition(), 0);

    r.NextFrame();
    r.mShader->SetTexture(&r.mTextureA);
    r.Quad();
    ASSERT_EQ(r.Replay(), BR_OK);
    EXPECT_EQ(r.mRender.mCalls, kWholeStateFrame);
}

TEST(RenderRecoveryTest, AStaleSceneIsEndedAndItsRecordingDropped) {
    Recording r;
    r.Quad();
    // The frame left without EndScene: the caches are still begun and locked.
    ASSERT_EQ(r.mRender.BeginScene(), BR_OK);
    // Beginning again over a stale scene must leave the vertex cache begun, since the next Quad
    // locks a range in it.
    EXPECT_TRUE(r.mRender.GetVertexCache<SVertex2D>()->IsBegun());
    r.Quad();
    ASSERT_EQ(r.Replay(), BR_OK);
    Calls expected = kWholeStateFrame;
    // The list has a single DrawIndexed, so the first quad is gone, and the full state before the
    // second shows that nothing recorded with the first was taken as sent.
    EXPECT_EQ(r.mRender.mCalls, expected);
}

TEST(RenderRecoveryTest, AResetForgetsTheLastTargetRecorded) {
    Recording r;
    RenderState onTarget = r.mState;
    onTarget.mTarget = &r.mTarget;
    r.Quad(&onTarget);
    ASSERT_EQ(r.Replay(), BR_OK);
    ASSERT_EQ(r.mRender.mDevice.mTarget, &r.mTarget);

    // A device reset puts the device back on its back buffer with default state.
    r.mRender.mDevice = DeviceState();
    // The device was replaced without the renderer noticing, so this call is what tells it. If it
    // kept the old target, the same target in the next frame would look unchanged, no
    // SetRenderTarget would be recorded, and the quad would land on the back buffer.
    r.mRender.ResetState();
    r.NextFrame();
    r.Quad(&onTarget);
    ASSERT_EQ(r.Replay(), BR_OK);
    ASSERT_EQ(r.mRender.mDraws.size(), 1u);
    // This reads the state captured at the draw itself, so a target bound too late would not pass.
    EXPECT_EQ(r.mRender.mDraws[0].mState.mTarget, &r.mTarget);
}

// An object freed and made again at the same address must be bound afresh: the device still
// holds the old one.
TEST(RenderRecoveryTest, AnObjectMadeAgainAtAFreedAddressIsBoundAfresh) {
    struct Row {
        const char* name;
        // Makes the object in storage and points the fixture's state at it.
        void (*make)(Recording&, void* storage, RenderState& state);
        // Runs the destructor without giving the memory back, which lets the next make use exactly
        // the same address.
        void (*destroy)(void* storage);
        // Takes any DeviceState, so the same check serves the live device after the first frame
        // and the state captured at the draw in the second.
        bool (*bound)(const DeviceState& device, const void* storage);
    };
    const Row rows[] = {
        {"a texture variable",
         [](Recording& r, void* storage, RenderState&) { r.mShader->SetTexture(new (storage) FakeTexture(&r.mRender)); },
         [](void* storage) { static_cast<FakeTexture*>(storage)->~FakeTexture(); },
         [](const DeviceState& d, const void* storage) { return d.mTexture == storage; }},
        {"a render target",
         [](Recording& r, void* storage, RenderState& state) { state.mTarget = new (storage) FakeTexture(&r.mRender); },
         [](void* storage) { static_cast<FakeTexture*>(storage)->~FakeTexture(); },
         [](const DeviceState& d, const void* storage) { return d.mTarget == storage; }},
        {"a shader implementation",
         [](Recording& r, void* storage, RenderState& state) {
             state.mShader = new (storage) FakeShaderImpl(&r.mRender, {});
         },
         [](void* storage) { static_cast<FakeShaderImpl*>(storage)->~FakeShaderImpl(); },
         [](const DeviceState& d, const void* storage) { return d.mShader == storage; }},
        {"a vertex buffer",
         [](Recording& r, void* storage, RenderState& state) {
             auto* buffer = new (storage) FakeVertexBuffer(&r.mRender);
             buffer->Create(SVertex2D::Format(), 16, true);
             state.mVertexBuffer = buffer;
         },
         [](void* storage) { static_cast<FakeVertexBuffer*>(storage)->~FakeVertexBuffer(); },
         [](const DeviceState& d, const void* storage) { return d.mVertexBuffer == storage; }},
        {"an index buffer",
         [](Recording& r, void* storage, RenderState& state) {
             auto* buffer = new (storage) FakeIndexBuffer(&r.mRender);
             buffer->Create(2, 16, true);
             state.mIndexBuffer = buffer;
         },
         [](void* storage) { static_cast<FakeIndexBuffer*>(storage)->~FakeIndexBuffer(); },
         [](const DeviceState& d, const void* storage) { return d.mIndexBuffer == storage; }},
    };
    // One buffer serves every row, so it takes the size of the largest type, and max_align_t gives
    // it an alignment that suits all four.
    constexpr std::size_t kSize = std::max({sizeof(FakeTexture), sizeof(FakeShaderImpl), sizeof(FakeVertexBuffer),
                                            sizeof(FakeIndexBuffer)});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        alignas(std::max_align_t) unsigned char storage[kSize];
        Recording r;
        RenderState state = r.mState;
        row.make(r, storage, state);
        r.Quad(&state);
        ASSERT_EQ(r.Replay(), BR_OK);
        // The case needs the device to hold the first object; otherwise the second frame would
        // bind it simply because it was new.
        ASSERT_TRUE(row.bound(r.mRender.mDevice, storage));

        row.destroy(storage);
        // Starts from the fixture's state, not from the first frame's copy, and make then puts the
        // new object in. Comparing pointers alone would find nothing changed here, as the address
        // is the same.
        RenderState again = r.mState;
        row.make(r, storage, again);
        r.NextFrame();
        r.Quad(&again);
        ASSERT_EQ(r.Replay(), BR_OK);
        ASSERT_EQ(r.mRender.mDraws.size(), 1u);
        EXPECT_TRUE(row.bound(r.mRender.mDraws[0].mState, storage));
        // Placement new has no automatic cleanup, so the object is destroyed by hand while its
        // renderer still exists.
        row.destroy(storage);
    }
}

TEST(RenderRecoveryTest, AReplayNamingAFreedObjectStopsBeforeTheDeviceSeesIt) {
    struct Row {
        const char* name;
        bool asTarget;
        // The calls expected before the replay stops. A freed target stops it right after
        // BeginScene; a freed texture is met later, after SetMatrix, so SetTexture and DrawIndexed
        // are missing. Both lists still end with EndScene.
        Calls replayed;
    } rows[] = {
        {"a render target", true, {"BeginScene", "EndScene"}},
        {"a texture in a variable block", false,
         {"BeginScene", "SetShader(Mult)", "SetVertexFormat(0)", "SetVertexBuffer(VB)", "SetIndexBuffer(IB)",
          "SetBlendMode(1)", "SetMatrix(P)", "EndScene"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recording r;
        auto* texture = new FakeTexture(&r.mRender);
        RenderState state = r.mState;
        if (row.asTarget) state.mTarget = texture;
        else r.mShader->SetTexture(texture);
        r.Quad(&state);
        // The recorded commands still carry the old address, and the replay has to notice that
        // without reading the object.
        delete texture;  // freed before the replay
        EXPECT_EQ(r.Replay(), BR_FAIL);
        EXPECT_EQ(r.mRender.mCalls, row.replayed);

        r.NextFrame();
        // The shader's variable still names the deleted texture in the second row, so it must be
        // set again before recording.
        r.mShader->SetTexture(&r.mTextureA);
        r.Quad();
        ASSERT_EQ(r.Replay(), BR_OK);
        EXPECT_EQ(r.mRender.mCalls, kWholeStateFrame);
    }
}

// Damaged commands (random opcodes with random operands) end the replay or run through it, but
// no made-up address ever reaches the device as an object.
TEST(RenderRecoveryTest, DamagedCommandsNeverHandTheDeviceAMadeUpObject) {
    // A fixed seed gives the same rounds on every run. The generator lives outside the loop, so
    // the rounds differ from one another.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        Recording r;
        r.mRender.mCalls.clear();
        CommandBuffer& buffer = r.mRender.GetCommandBuffer();
        buffer.Seek(0, base::kSeekBegin);
        for (int i = 0; i < 40; ++i) {
            const std::uint32_t opcode = random() % 20;
            buffer.Write(&opcode, 4);
            // Zero to seven operands are written whatever the opcode takes, so the replay can fall
            // out of step and read an operand as an opcode.
            const std::uint32_t operands = random() % 8;
            for (std::uint32_t k = 0; k < operands; ++k) {
                // About a third of the operands are 0 to 4, which can pass as small counts or
                // indices; the rest are arbitrary 32-bit values.
                const std::uint32_t value = random() % 3 == 0 ? random() % 5 : random();
                buffer.Write(&value, 4);
            }
        }
        // The result is ignored because both failure and success are acceptable; what counts is
        // the rewind and the calls made.
        r.mRender.ExecuteCommands();
        EXPECT_EQ(buffer.GetPosition(), 0);
        for (const std::string& call : r.mRender.mCalls) {
            EXPECT_EQ(call.find("(?)"), std::string::npos) << call;
        }
    }
}

TEST(RenderRecoveryTest, ATargetLeftByAClearIsNotTrustedForTheNextBlock) {
    struct Row {
        const char* name;
        std::uint8_t scissor;
    } rows[] = {{"the target", 0}, {"the scissor the device reset with the target", 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recording r;
        RenderState clipped = r.mState;
        clipped.mScissorEnable = row.scissor;
        clipped.mScissorRect[2] = clipped.mScissorRect[3] = 10.0f;
        r.Quad(&clipped);
        // Another context clears its render target, then this block draws again unchanged.
        RenderState other = r.mState;
        other.mTarget = &r.mTarget;
        r.mRender.SetTarget(other);
        const float black[4] = {0, 0, 0, 1};
        ASSERT_EQ(r.mRender.Clear(1, black, 1.0f, 0), BR_OK);
        // The block equals the first quad's, so comparing it with the last block alone would
        // record no target and the quad would be drawn on the target just cleared.
        r.Quad(&clipped);
        ASSERT_EQ(r.Replay(), BR_OK);
        ASSERT_EQ(r.mRender.mDraws.size(), 2u);
        const DeviceState& second = r.mRender.mDraws[1].mState;
        EXPECT_EQ(second.mTarget, nullptr);
        if (row.scissor) {
            // Changing the target resets the device's scissor rectangle, so the rectangle must be
            // sent again although the block still asks for the same 10.
            EXPECT_EQ(second.mScissorRect[2], 10);
        }
    }
}


// A preloaded set held by a singleton may outlive the renderer: its device objects are then
// destroyed without calling back into the freed renderer (ASan reports any such call).
TEST(RenderRecoveryTest, DeviceObjectsThatOutliveTheRendererAreDetachedFromIt) {
    auto render = std::make_unique<RecordingRender>();
    ASSERT_EQ(render->InitDefault(), BR_OK);
    Texture* texture = nullptr;
    ASSERT_EQ(render->CreateTexture(texture), BR_OK);
    VertexBufferImpl* buffer = nullptr;
    ASSERT_EQ(render->CreateVertexBuffer(&SVertex2D::Format(), 4, false, buffer), BR_OK);
    ShaderImpl* shader = nullptr;
    ASSERT_EQ(render->CreateShaderGeom(shader), BR_OK);
    RenderTarget* target = nullptr;
    ASSERT_EQ(render->CreateRenderTarget(16, 16, target, true), BR_OK);
    EXPECT_EQ(texture->GetRender(), render.get());

    // The renderer goes first while the four objects live on. It must clear their back pointers
    // but not delete them, since they are read and deleted below.
    render.reset();
    EXPECT_EQ(texture->GetRender(), nullptr);
    EXPECT_EQ(buffer->GetRender(), nullptr);
    EXPECT_EQ(shader->GetRender(), nullptr);
    EXPECT_EQ(target->GetTexture()->GetRender(), nullptr);
    delete texture;
    delete buffer;
    delete shader;
    // The target gives up its texture before it is deleted itself, and by now this must work
    // without a renderer.
    target->Release();
    delete target;
}

}  // namespace
}  // namespace render::test

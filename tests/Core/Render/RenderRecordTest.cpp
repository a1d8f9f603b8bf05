// Recordings and their exact command bytes.

#include "RenderFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace render::test {
namespace {

// The recording's block with the scissor on over (10.5, 20, 100, 50); one block for the whole run.
const RenderState* Clipped(Recording& r) {
    // Static because its address is returned. It is refilled from the recording at each call, so
    // it never keeps shader or buffer pointers of an earlier row.
    static RenderState clipped;
    clipped = r.mState;
    clipped.mScissorEnable = 1;
    const float rect[4] = {10.5f, 20.0f, 100.0f, 50.0f};
    std::memcpy(clipped.mScissorRect, rect, sizeof(rect));
    return &clipped;
}

TEST(RenderRecordTest, FirstDrawRecordsTheWholeStateThenTheVariableBlock) {
    Recording r;
    // The fixture has already begun the scene, so the mark leaves that command out of the
    // comparison.
    r.Mark();
    r.Quad();
    ASSERT_EQ(r.mRender.EndScene(), BR_OK);
    // Target, scissor and depth are missing because the block leaves them at their defaults. The
    // draw comes last, as it is held back for merging until EndScene forces it out. The variable
    // block holds the shader, a count of 2, then an index and a pointer for each variable.
    const Bytes expected = Bytes()
                               .Op(CMD_SET_SHADER).Ptr(r.mState.mShader)
                               .Op(CMD_SET_VERTEX_FORMAT).U32(SVertex2D::Format().mId)
                               .Op(CMD_SET_VERTEX_BUFFER).Ptr(r.mState.mVertexBuffer)
                               .Op(CMD_SET_INDEX_BUFFER).Ptr(r.mState.mIndexBuffer)
                               .Op(CMD_SET_BLEND_MODE).U32(BLEND_ALPHA)
                               .Op(CMD_SHADER_VARIABLES).Ptr(r.mState.mShader).U8(2)
                               .U8(0).Ptr(&r.mRender.GetProjection())
                               .U8(1).Ptr(&r.mTextureA)
                               .DrawIndexed(0, 2, 0, 4)
                               .Op(CMD_END_SCENE);
    EXPECT_EQ(r.SinceMark(), expected.Get());
}

// Each row starts after one quad has set up the state; its bytes run to the end of the scene.
TEST(RenderRecordTest, RecordingsGiveTheseCommandBytes) {
    struct Row {
        const char* name;
        std::function<void(Recording&)> record;
        // A function and not a ready value, since the bytes contain pointers that exist only once
        // the row's own Recording is built.
        std::function<Bytes(Recording&)> expected;
    };
    // The opening quad is still pending at the mark, so its draw heads the bytes of every row,
    // alone as (0, 2, 0, 4) or merged with what follows. In the first row three quads of 2
    // triangles and 4 vertices become (0, 6, 0, 12).
    const Row rows[] = {
        {"adjoining quads merge into one draw over the union of their ranges",
         [](Recording& r) { r.Quad(); r.Quad(); },
         [](Recording&) { return Bytes().DrawIndexed(0, 6, 0, 12).Op(CMD_END_SCENE); }},
        {"strips never merge",
         [](Recording& r) {
             // Two strip triangles use vertices 4 to 7, so the second strip does adjoin the first.
             // Joining them would add triangles across the seam, so they stay apart.
             r.mRender.DrawPrimitive(PT_TRIANGLESTRIP, 4, 2);
             r.mRender.DrawPrimitive(PT_TRIANGLESTRIP, 8, 2);
         },
         [](Recording&) {
             return Bytes().DrawIndexed(0, 2, 0, 4).Draw(PT_TRIANGLESTRIP, 4, 2).Draw(PT_TRIANGLESTRIP, 8, 2)
                 .Op(CMD_END_SCENE);
         }},
        {"adjoining list draws merge, a gap does not",
         [](Recording& r) {
             // Two lines from 4 end at 8, where the next draw starts, so they merge into 3 lines
             // ending at 10. The last draw starts at 12 and stays separate.
             r.mRender.DrawPrimitive(PT_LINELIST, 4, 2);
             r.mRender.DrawPrimitive(PT_LINELIST, 8, 1);
             r.mRender.DrawPrimitive(PT_LINELIST, 12, 1);
         },
         [](Recording&) {
             return Bytes().DrawIndexed(0, 2, 0, 4).Draw(PT_LINELIST, 4, 3).Draw(PT_LINELIST, 12, 1)
                 .Op(CMD_END_SCENE);
         }},
        {"a clear records the pending draw first",
         [](Recording& r) {
             const float black[4] = {0, 0, 0, 1};
             r.mRender.Clear(3, black, 1.0f, 0);
             r.Quad();
         },
         [](Recording&) {
             // The second quad adjoins the first in both buffers (index 6, vertex 4) but must not
             // merge with it, as the clear would then come after or before both.
             return Bytes().DrawIndexed(0, 2, 0, 4)
                 .Op(CMD_CLEAR).U32(3).F32(0).F32(0).F32(0).F32(1).F32(1.0f).U32(0)
                 .DrawIndexed(6, 2, 4, 4).Op(CMD_END_SCENE);
         }},
        {"a texture change records the variable block between the draws and nothing else",
         [](Recording& r) { r.mShader->SetTexture(&r.mTextureB); r.Quad(); },
         [](Recording& r) {
             // The block is written whole, with the unchanged projection too, though only the
             // texture differs.
             return Bytes().DrawIndexed(0, 2, 0, 4)
                 .Op(CMD_SHADER_VARIABLES).Ptr(r.mState.mShader).U8(2).U8(0).Ptr(&r.mRender.GetProjection())
                 .U8(1).Ptr(&r.mTextureB)
                 .DrawIndexed(6, 2, 4, 4).Op(CMD_END_SCENE);
         }},
        {"the same texture again changes nothing",
         [](Recording& r) { r.mShader->SetTexture(&r.mTextureA); r.Quad(); },
         [](Recording&) { return Bytes().DrawIndexed(0, 4, 0, 8).Op(CMD_END_SCENE); }},
        {"a target change records the target and the scissor state, even with the scissor off",
         [](Recording& r) {
             // Static so that the block still exists when the loop calls EndScene, after this
             // lambda has returned.
             static RenderState onTarget;
             onTarget = r.mState;
             onTarget.mTarget = &r.mTarget;
             onTarget.mScaleX = 0.25f;
             r.Quad(&onTarget);
         },
         [](Recording& r) {
             // The new scale has no command of its own; it only enters the scissor rectangle,
             // which is all zeros here. The rectangle is sent because its pixels depend on the
             // target's scale and offset.
             return Bytes().DrawIndexed(0, 2, 0, 4)
                 .Op(CMD_SET_RENDER_TARGET).Ptr(&r.mTarget)
                 .Op(CMD_SET_SCISSOR_ENABLE).U8(0)
                 .Op(CMD_SET_SCISSOR_RECT).I32(0).I32(0).I32(0).I32(0)
                 .DrawIndexed(6, 2, 4, 4).Op(CMD_END_SCENE);
         }},
        {"under the re-send-all policy a target change records the whole state",
         [](Recording& r) {
             r.mRender.mResendAllOnTargetChange = 1;
             static RenderState onTarget;
             onTarget = r.mState;
             onTarget.mTarget = &r.mTarget;
             r.Quad(&onTarget);
         },
         [](Recording& r) {
             // Everything after the target is unchanged and is sent again only because of the
             // policy. The vertex format is not repeated, although the vertex buffer is.
             return Bytes().DrawIndexed(0, 2, 0, 4)
                 .Op(CMD_SET_RENDER_TARGET).Ptr(&r.mTarget)
                 .Op(CMD_SET_SHADER).Ptr(r.mState.mShader)
                 .Op(CMD_SET_VERTEX_BUFFER).Ptr(r.mState.mVertexBuffer)
                 .Op(CMD_SET_INDEX_BUFFER).Ptr(r.mState.mIndexBuffer)
                 .Op(CMD_SET_BLEND_MODE).U32(BLEND_ALPHA)
                 .Op(CMD_SET_SCISSOR_ENABLE).U8(0)
                 .Op(CMD_SET_SCISSOR_RECT).I32(0).I32(0).I32(0).I32(0)
                 .Op(CMD_SET_DEPTH).U8(0)
                 .Op(CMD_SHADER_VARIABLES).Ptr(r.mState.mShader).U8(2).U8(0).Ptr(&r.mRender.GetProjection())
                 .U8(1).Ptr(&r.mTextureA)
                 .DrawIndexed(6, 2, 4, 4).Op(CMD_END_SCENE);
         }},
        {"an enabled scissor records its rectangle in target pixels",
         [](Recording& r) { r.Quad(Clipped(r)); },
         [](Recording&) {
             // There is no target, so the scale is 1 and the offset 0, and 10.5 is cut to 10.
             return Bytes().DrawIndexed(0, 2, 0, 4)
                 .Op(CMD_SET_SCISSOR_ENABLE).U8(1)
                 .Op(CMD_SET_SCISSOR_RECT).I32(10).I32(20).I32(100).I32(50)
                 .DrawIndexed(6, 2, 4, 4).Op(CMD_END_SCENE);
         }},
        {"a clear is never clipped by the scissor a draw left on; the next draw turns it on again",
         [](Recording& r) {
             const RenderState* clipped = Clipped(r);
             r.Quad(clipped);
             const float black[4] = {0, 0, 0, 1};
             r.mRender.Clear(1, black, 1.0f, 0);
             r.Quad(clipped);
         },
         [](Recording&) {
             // The clear switches the scissor off first. The last quad sends only the enable
             // again, because the rectangle did not change in between.
             return Bytes().DrawIndexed(0, 2, 0, 4)
                 .Op(CMD_SET_SCISSOR_ENABLE).U8(1)
                 .Op(CMD_SET_SCISSOR_RECT).I32(10).I32(20).I32(100).I32(50)
                 .DrawIndexed(6, 2, 4, 4)
                 .Op(CMD_SET_SCISSOR_ENABLE).U8(0)
                 .Op(CMD_CLEAR).U32(1).F32(0).F32(0).F32(0).F32(1).F32(1.0f).U32(0)
                 .Op(CMD_SET_SCISSOR_ENABLE).U8(1)
                 .DrawIndexed(12, 2, 8, 4).Op(CMD_END_SCENE);
         }},
        {"depth on with write off records 1 and 0; depth off records a single 0",
         [](Recording& r) {
             static RenderState depth;
             depth = r.mState;
             depth.mDepthEnable = 1;
             depth.mDepthWrite = 0;
             r.Quad(&depth);
             r.Quad();
         },
         [](Recording&) {
             // The command varies in length: the write byte follows only a non-zero enable, and a
             // reader must follow the same rule.
             return Bytes().DrawIndexed(0, 2, 0, 4)
                 .Op(CMD_SET_DEPTH).U8(1).U8(0)
                 .DrawIndexed(6, 2, 4, 4)
                 .Op(CMD_SET_DEPTH).U8(0)
                 .DrawIndexed(12, 2, 8, 4).Op(CMD_END_SCENE);
         }},
        {"the same block handed again costs nothing, even when changed in place",
         [](Recording& r) { r.mState.mBlendMode = BLEND_ADD; r.Quad(); },
         [](Recording&) { return Bytes().DrawIndexed(0, 4, 0, 8).Op(CMD_END_SCENE); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new renderer for each row, so the caches start at 0 again and the expected ranges do
        // not depend on the order of the rows.
        Recording r;
        r.Quad();
        r.Mark();
        row.record(r);
        // Ending the scene forces out the last pending draw; without it that draw would be missing
        // from the bytes.
        ASSERT_EQ(r.mRender.EndScene(), BR_OK);
        EXPECT_EQ(r.SinceMark(), row.expected(r).Get());
    }
}

// Counts how often the renderer announces that it went back to the default state.
class ResetCountingRender : public RecordingRender {
public:
    void OnStateReset() override { ++mResets; }
    int mResets = 0;
};

TEST(RenderRecordTest, UnderTheResetPolicyEverySceneStartsFromTheDefaultState) {
    ResetCountingRender render;
    ASSERT_EQ(render.InitDefault(), BR_OK);
    render.mResetStateOnBeginScene = 1;
    RefCountedPtr<Shader> shader;
    render.GetShaderGeom(shader);
    // Starting from the wanted state leaves the other fields at their defaults, so only the shader
    // and the vertex buffer cause state calls.
    RenderState block = render.GetWantedState();
    block.mShader = shader->GetImpl();
    block.mVertexBuffer = render.GetVertexCache<SVertexGeom>()->GetMainBuffer()->GetImpl();
    render.Name(block.mShader, "Geom");
    render.Name(block.mVertexBuffer, "VB");
    // Both passes must give this same log. Without the reset the second scene would find its state
    // already set and record no state commands. The matrix is null because no projection is given
    // to the shader.
    const std::vector<std::string> frame = {"BeginScene",  "SetShader(Geom)", "SetVertexFormat(1)",
                                            "SetVertexBuffer(VB)", "SetMatrix(null)", "Draw(1, 0, 1)",
                                            "EndScene",    "Present"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        render.mCalls.clear();
        ASSERT_EQ(render.BeginScene(), BR_OK);
        // The same address is handed again without force, so the reset must also make the renderer
        // forget which block it took last.
        render.SetState(&block, false);
        render.DrawPrimitive(PT_LINELIST, 0, 1);
        render.EndScene();
        render.Present();
        ASSERT_EQ(render.ExecuteCommands(), BR_OK);
        EXPECT_EQ(render.mCalls, frame);
    }
    EXPECT_EQ(render.mResets, 2);
}

TEST(RenderRecordTest, ReplayOfSceneEndPresentCallsEachOnceAndRewinds) {
    RecordingRender render;
    ASSERT_EQ(render.InitDefault(), BR_OK);
    ASSERT_EQ(render.BeginScene(), BR_OK);
    ASSERT_EQ(render.EndScene(), BR_OK);
    ASSERT_EQ(render.Present(), BR_OK);
    // The opcodes are plain numbers here, so a renumbered command fails this test, while tests
    // that use the constants would follow it.
    EXPECT_EQ(render.Recorded(), Bytes().Op(1).Op(2).Op(3).Get());
    ASSERT_EQ(render.ExecuteCommands(), BR_OK);
    EXPECT_EQ(render.mCalls, (std::vector<std::string>{"BeginScene", "EndScene", "Present"}));
    EXPECT_EQ(render.GetCommandBuffer().GetPosition(), 0);
}

TEST(RenderRecordTest, ReplayReadsDepthWriteOnlyAfterANonZeroEnable) {
    RecordingRender render;
    CommandBuffer& buffer = render.GetCommandBuffer();
    // The second depth command has no write byte. A reader that took one anyway would be a byte
    // off for the opcodes behind it and never reach Present. The reserved opcode and 40 must be
    // passed over without a device call and without stopping the replay.
    const std::vector<std::uint8_t> bytes =
        Bytes().Op(CMD_SET_DEPTH).U8(1).U8(0).Op(CMD_SET_DEPTH).U8(0).Op(CMD_RESERVED).Op(40).Op(CMD_PRESENT).Get();
    buffer.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ASSERT_EQ(render.ExecuteCommands(), BR_OK);
    // The write value missing after a zero enable reaches the device as 0.
    EXPECT_EQ(render.mCalls, (std::vector<std::string>{"SetDepth(1, 0)", "SetDepth(0, 0)", "Present"}));
}

TEST(RenderRecordTest, RectToScreenScalesOffsetsAndTruncates) {
    RecordingRender render;
    RenderState block;
    // SetTarget needs a target that differs from the current one to take the scale and offset, and
    // the address of the block serves as one.
    block.mTarget = reinterpret_cast<Texture*>(&block);  // only compared, never used
    block.mScaleX = block.mScaleY = 1.5f;
    block.mOffsetX = block.mOffsetY = 0.5f;
    render.SetTarget(block);
    // 1 * 1.5 + 0.5 gives 2 for left and top. 3 * 1.5 gives 4.5, cut to 4, as the last two values
    // get no offset.
    const float rect[4] = {1, 1, 3, 3};
    std::int32_t pixels[4] = {};
    ASSERT_EQ(render.RectToScreen(rect, pixels), BR_OK);
    EXPECT_EQ(std::vector<std::int32_t>(pixels, pixels + 4), (std::vector<std::int32_t>{2, 2, 4, 4}));
    // -1 * 1.5 + 0.5 gives -1, and -1.5 * 1.5 gives -2.25, which is cut towards zero to -2 and not
    // floored to -3. 1e30 does not fit in 32 bits and must end at the largest value; a plain cast
    // of it would be undefined.
    const float negative[4] = {-1, -1, -1.5f, 1e30f};
    render.RectToScreen(negative, pixels);
    EXPECT_EQ(std::vector<std::int32_t>(pixels, pixels + 4), (std::vector<std::int32_t>{-1, -1, -2, 2147483647}));
}

TEST(RenderRecordTest, BeginFrameWithTheDeviceNotReadyDiscardsTheRecording) {
    RecordingRender render;
    ASSERT_EQ(render.InitDefault(), BR_OK);
    // Puts a command in the buffer, so that the position of 0 below proves a discard.
    render.Present();
    render.mDeviceReady = false;
    EXPECT_FALSE(render.BeginFrame());
    EXPECT_EQ(render.GetCommandBuffer().GetPosition(), 0);
    render.mDeviceReady = true;
    EXPECT_TRUE(render.BeginFrame());
}

TEST(RenderRecordTest, TheBufferGrowsByItsRuleWhileRecording) {
    RecordingRender render;
    render.Present();
    EXPECT_EQ(render.GetCommandBuffer().GetSize(), 1028u);
    // Starts at 1 because one Present is already recorded: 257 commands of 4 bytes make 1028.
    for (int i = 1; i < 257; ++i) render.Present();
    EXPECT_EQ(render.GetCommandBuffer().GetSize(), 1028u);  // 1028 bytes are exactly full
    render.Present();
    // The command that no longer fits makes the buffer grow by half: 1028 + 514 = 1542.
    EXPECT_EQ(render.GetCommandBuffer().GetSize(), 1542u);
}

TEST(RenderRecordTest, ProjectionMapsTheCornersOfThePixelRect) {
    RecordingRender render;
    math::Matrix4 m;
    render.MakeOrthoProjection(1024, 768, m);
    math::Vector3 topLeft(0, 0, 0), bottomRight(1024, 768, 0);
    // TransformPoint works in place. Pixel y grows downwards and clip y upwards, so the top left
    // corner lands at (-1, 1) and the bottom right one at (1, -1).
    m.TransformPoint(topLeft);
    m.TransformPoint(bottomRight);
    EXPECT_FLOAT_EQ(topLeft.x, -1.0f);
    EXPECT_FLOAT_EQ(topLeft.y, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.x, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.y, -1.0f);
}

}  // namespace
}  // namespace render::test

namespace render::test {
namespace {

// What SetState takes from a block into the wanted state, and when it marks a change.
TEST(RenderRecordTest, SetStateTakesScaleWithATargetOnlyAndIgnoresUnusedFields) {
    struct Row {
        const char* name;
        void (*change)(RenderState&);
        // Whether FlushState has to record anything after the change.
        bool changed;
        void (*check)(const RenderState& wanted);
    } rows[] = {
        {"a new scale for the same target is not taken", [](RenderState& b) { b.mScaleX = 3.0f; }, false,
         [](const RenderState& w) { EXPECT_EQ(w.mScaleX, 1.0f); }},
        {"a scissor rectangle is not taken while the scissor is off",
         [](RenderState& b) { b.mScissorRect[0] = 5.0f; }, false,
         [](const RenderState& w) { EXPECT_EQ(w.mScissorRect[0], 0.0f); }},
        {"a depth write is not taken while depth is off", [](RenderState& b) { b.mDepthWrite = 0; }, false,
         [](const RenderState& w) { EXPECT_EQ(w.mDepthWrite, 1); }},
        {"enabling the scissor takes its rectangle",
         [](RenderState& b) {
             b.mScissorEnable = 1;
             b.mScissorRect[2] = 7.0f;
         },
         true, [](const RenderState& w) { EXPECT_EQ(w.mScissorRect[2], 7.0f); }},
        {"a blend mode is taken", [](RenderState& b) { b.mBlendMode = BLEND_ADD; }, true,
         [](const RenderState& w) { EXPECT_EQ(w.mBlendMode, BLEND_ADD); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingRender render;
        RenderState block = render.GetWantedState();
        // Brings the written state level with the block first, so bytes recorded later can come
        // only from the row's change.
        render.SetState(&block, false);
        render.FlushState();
        row.change(block);
        // Forced, because the block has the same address as before and its edit would otherwise go
        // unnoticed. The rows thus test which fields are taken, not whether the block is looked
        // at.
        render.SetState(&block, true);
        std::vector<std::uint8_t> before = render.Recorded();
        render.FlushState();
        EXPECT_EQ(render.Recorded().size() > before.size(), row.changed);
        // An ignored field must keep its old value in the wanted state too, not merely produce no
        // bytes.
        row.check(render.GetWantedState());
    }
}

}  // namespace
}  // namespace render::test

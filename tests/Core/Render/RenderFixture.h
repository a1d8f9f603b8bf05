#pragma once
// Shared by the renderer tests: expected command bytes, and a renderer in a scene with one
// textured state block of quads from the caches.

#include "tests/Support/RecordingRender.h"

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Shader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace render::test {

// Expected command bytes, built the way the recording packs them.
class Bytes {
public:
    Bytes& Op(std::uint32_t opcode) { return U32(opcode); }
    Bytes& U32(std::uint32_t value) { return Raw(&value, 4); }
    Bytes& I32(std::int32_t value) { return Raw(&value, 4); }
    Bytes& F32(float value) { return Raw(&value, 4); }
    Bytes& U8(std::uint8_t value) { return Raw(&value, 1); }
    Bytes& Ptr(const void* pointer) {
        const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
        return Raw(&value, 8);
    }
    Bytes& Draw(std::uint32_t type, std::uint32_t start, std::uint32_t count) {
        return Op(CMD_DRAW).U32(type).U32(start).U32(count);
    }
    Bytes& DrawIndexed(std::uint32_t start, std::uint32_t count, std::uint32_t lowest, std::uint32_t vertices) {
        return Op(CMD_DRAW_INDEXED).U32(PT_TRIANGLELIST).U32(2).U32(start).U32(count).U32(lowest).U32(vertices);
    }
    const std::vector<std::uint8_t>& Get() const { return mBytes; }

private:
    Bytes& Raw(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        mBytes.insert(mBytes.end(), bytes, bytes + size);
        return *this;
    }
    std::vector<std::uint8_t> mBytes;
};

// A renderer in a scene with one textured state block of quads from the caches.
class Recording {
public:
    Recording() {
        EXPECT_EQ(mRender.InitDefault(), BR_OK);
        mRender.Name(&mTextureA, "A");
        mRender.Name(&mTextureB, "B");
        mRender.Name(&mTarget, "T");
        mRender.Name(&mRender.GetProjection(), "P");
        RefCountedPtr<Shader> shader;
        mRender.GetShaderTexturedMult(shader);
        mShader = static_cast<ShaderTextured*>(shader.Get());
        mState.mShader = mShader->GetImpl();
        mState.mVertexBuffer = mRender.GetVertexCache<SVertex2D>()->GetMainBuffer()->GetImpl();
        mState.mIndexBuffer = mRender.GetIndexCache16()->GetMainBuffer()->GetImpl();
        mState.mBlendMode = BLEND_ALPHA;
        mShader->SetProjection(&mRender.GetProjection());
        mShader->SetTexture(&mTextureA);
        mRender.Name(mState.mShader, "Mult");
        mRender.Name(mState.mVertexBuffer, "VB");
        mRender.Name(mState.mIndexBuffer, "IB");
        EXPECT_EQ(mRender.BeginScene(), BR_OK);
    }

    // Two triangles over four new vertices and six new indices.
    void Quad(const RenderState* state = nullptr) {
        SVertex2D* vertices = nullptr;
        BufferRange<VertexBuffer<SVertex2D>> vertexRange;
        unsigned short* indices = nullptr;
        BufferRange<IndexBuffer<unsigned short>> indexRange;
        ASSERT_EQ(mRender.GetVertexCache<SVertex2D>()->LockRange(4, vertices, vertexRange), BR_OK);
        ASSERT_EQ(mRender.GetIndexCache16()->LockRange(6, indices, indexRange), BR_OK);
        mRender.SetState(state != nullptr ? state : &mState, false);
        ASSERT_EQ(mRender.DrawIndexedPrimitive(PT_TRIANGLELIST, indexRange.mStart, 2, vertexRange.mStart, 4), BR_OK);
    }

    // Ends the scene, presents and replays.
    BRResultEnum Replay() {
        EXPECT_EQ(mRender.EndScene(), BR_OK);
        EXPECT_EQ(mRender.Present(), BR_OK);
        return mRender.ExecuteCommands();
    }
    // The next frame, with the call log emptied.
    void NextFrame() {
        mRender.mCalls.clear();
        mRender.mDraws.clear();
        EXPECT_TRUE(mRender.BeginFrame());
        EXPECT_EQ(mRender.BeginScene(), BR_OK);
    }

    // Everything recorded after the mark.
    std::vector<std::uint8_t> SinceMark() {
        std::vector<std::uint8_t> all = mRender.Recorded();
        return std::vector<std::uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(mMark), all.end());
    }
    void Mark() { mMark = mRender.Recorded().size(); }

    RecordingRender mRender;
    FakeTexture mTextureA{&mRender};
    FakeTexture mTextureB{&mRender};
    FakeTexture mTarget{&mRender, 256, 128};
    ShaderTextured* mShader = nullptr;
    RenderState mState;
    std::size_t mMark = 0;
};

}  // namespace render::test

// A frame of 2,000 sprites in state groups (one texture each), recorded and replayed; the
// counters show how many device draws the merging leaves and how many bytes were recorded.

#include "tests/Support/RecordingRender.h"

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Shader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace render;

// Records a frame of small textured quads through the renderer's vertex and index caches, then
// replays the command buffer into a recording device. Each sprite locks its own ranges, fills them
// here, and issues a state and a draw call, so any merging is left to the renderer. The recorded
// size is read before the replay and the draw count after it.
void WriteQuad(SVertex2D* vertices, unsigned short* indices, std::uint32_t first, float x, float y) {
    const float corners[4][2] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    for (int i = 0; i < 4; ++i) {
        vertices[i] = SVertex2D{x + corners[i][0], y + corners[i][1], 0.0f, 1.0f, 0xFFFFFFFFu, 0xFF00u,
                                corners[i][0] / 16, corners[i][1] / 16};
    }
    // Indices are 16-bit, so first + 3 must not exceed 65535. With first = 8 the quad gets 8, 9,
    // 10, 8, 10, 11: two triangles sharing a diagonal.
    const unsigned short base = static_cast<unsigned short>(first);
    const unsigned short quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) indices[i] = static_cast<unsigned short>(base + quad[i]);
}

void BM_RecordAndReplaySprites(benchmark::State& state) {
    const auto groups = static_cast<std::uint32_t>(state.range(0));
    constexpr std::uint32_t kSprites = 2000;
    test::RecordingRender render;
    render.mLogCalls = false;
    if (render.InitDefault() != BR_OK) {
        state.SkipWithError("InitRender failed");
        return;
    }
    RefCountedPtr<Shader> handle;
    render.GetShaderTexturedMult(handle);
    auto* shader = static_cast<ShaderTextured*>(handle.Get());
    shader->SetProjection(&render.GetProjection());
    std::vector<std::unique_ptr<test::FakeTexture>> textures;
    for (std::uint32_t i = 0; i < groups; ++i) textures.push_back(std::make_unique<test::FakeTexture>(&render));
    auto* vertexCache = render.GetVertexCache<SVertex2D>();
    auto* indexCache = render.GetIndexCache16();
    RenderState block;
    block.mShader = shader->GetImpl();
    // Starting from the caches' main buffers means the first sprite counts as a buffer change only
    // if its ranges lie elsewhere.
    block.mVertexBuffer = vertexCache->GetMainBuffer()->GetImpl();
    block.mIndexBuffer = indexCache->GetMainBuffer()->GetImpl();
    block.mBlendMode = BLEND_ALPHA;

    std::size_t draws = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Emptied every frame, so the count taken after the replay belongs to one frame only.
        render.mDraws.clear();
        render.BeginFrame();
        render.BeginScene();
        // The texture index is sprite * groups / 2000: with 20 groups, sprites 0 to 99 use texture
        // 0 and sprite 100 starts texture 1. It stays below groups.
        for (std::uint32_t sprite = 0; sprite < kSprites; ++sprite) {
            // Sprites of one group are drawn one after the other.
            shader->SetTexture(textures[sprite * groups / kSprites].get());
            SVertex2D* vertices = nullptr;
            BufferRange<VertexBuffer<SVertex2D>> vertexRange;
            unsigned short* indices = nullptr;
            BufferRange<IndexBuffer<unsigned short>> indexRange;
            vertexCache->LockRange(4, vertices, vertexRange);
            indexCache->LockRange(6, indices, indexRange);
            // Sprites fill rows of 64, so sprite 65 lands at (16, 16). The range's start is passed
            // on because the indices count from the beginning of the buffer.
            WriteQuad(vertices, indices, vertexRange.mStart, static_cast<float>(sprite % 64) * 16,
                      static_cast<float>(sprite / 64) * 16);
            // As the drawing code does: the state names the buffers the ranges lie in.
            VertexBufferImpl* vertexBuffer = vertexRange.mBuffer->GetImpl();
            IndexBufferImpl* indexBuffer = indexRange.mBuffer->GetImpl();
            // Compared before the block is overwritten; afterwards the old buffers are gone and a
            // change could not be seen.
            const bool changed = block.mVertexBuffer != vertexBuffer || block.mIndexBuffer != indexBuffer;
            block.mVertexBuffer = vertexBuffer;
            block.mIndexBuffer = indexBuffer;
            render.SetState(&block, changed);
            render.DrawIndexedPrimitive(PT_TRIANGLELIST, indexRange.mStart, 2, vertexRange.mStart, 4);
        }
        render.EndScene();
        render.Present();
        bytes = static_cast<std::size_t>(render.GetCommandBuffer().GetPosition());
        render.ExecuteCommands();
        draws = render.mDraws.size();
    }
    // Both counters hold the last frame's figures, not a sum over the iterations.
    state.counters["device_draws"] = static_cast<double>(draws);
    state.counters["recorded_bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSprites);
}

// With 20 textures, 100 neighbouring sprites share each one; with 2000, no two sprites do, which
// leaves no shared texture to merge on.
BENCHMARK(BM_RecordAndReplaySprites)->Arg(20)->Arg(2000);

}  // namespace

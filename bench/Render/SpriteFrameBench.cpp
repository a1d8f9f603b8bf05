// The sprite frame on the real device, beside the floor plain OpenGL sets for it: N sprites of
// 16 x 16 pixels from 20 textures (one draw per texture), cleared, drawn and presented on an
// SDL window of the same set-up. The engine rows go through the recording renderer and the
// Direct3D 9 back end; the reference rows write the same vertices and indices, bind the same
// textures and make the same number of draws with a shader pair of the same work. The "finish"
// argument ends every frame with glFinish (1) or not (0): without it a driver that works on
// other threads shows what it really costs the frame. CPU time is the main thread's; Time is
// wall time; the counter cpu_ms is the CPU time of all the process's threads per frame.
//
// The window is 1024 x 768, so that the back buffer is drawn straight onto it; the environment
// variable GV_D3D9_BACK_BUFFER=offscreen measures the engine through the off-screen back buffer.
// The engine's "windowed" argument 0 makes a full-screen device, drawn on the window as well.

#include "Core/App/Window.h"
#include "Core/Render/AlphaMask.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "bench/CountingRender.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/Shader.h"
#include "Core/Render/Texture.h"
#include "Platform/Win32/Window.h"
#include "Platform/Win32/WindowObject.h"

#include "tools/glreference/SpriteReference.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace render;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr std::uint32_t kTextures = 20;

// A 16 x 16 texture of one soft colour per group, with a round alpha edge.
std::uint32_t Texel(std::uint32_t group, int x, int y) {
    const int dx = 2 * x - 15;
    const int dy = 2 * y - 15;
    const std::uint32_t alpha = dx * dx + dy * dy <= 225 ? 0xFFu : 0x40u;
    const std::uint32_t r = 0x60u + group * 7u;
    const std::uint32_t g = 0xA0u + static_cast<std::uint32_t>(y) * 4u;
    const std::uint32_t b = 0xE0u - group * 5u;
    return (alpha << 24) | (r << 16) | (g << 8) | b;
}

class SpriteImage : public ImageData {
public:
    explicit SpriteImage(std::uint32_t group) : mGroup(group) {
        mWidth = 16;
        mHeight = 16;
        mBytesPerPixel = 4;
    }
    BRResultEnum Load(base::Stream*, const wchar_t*) override { return BR_OK; }
    BRResultEnum CopyTo(std::int32_t pitch, void* destination, AlphaMask& mask) const override {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const std::uint32_t word = Texel(mGroup, x, y);
                std::memcpy(static_cast<char*>(destination) + y * pitch + x * 4, &word, 4);
                mask.Set(static_cast<std::uint64_t>(y * 16 + x), (word >> 24) >= 10);
            }
        }
        return BR_OK;
    }

private:
    std::uint32_t mGroup;
};

// Process CPU time (every thread) from the start of a benchmark's loop, in ms per iteration.
class ProcessCpu {
public:
    ProcessCpu() : mStart(std::clock()) {}
    double PerIteration(const benchmark::State& state) const {
        const double ms = static_cast<double>(std::clock() - mStart) * 1000.0 / CLOCKS_PER_SEC;
        return state.iterations() != 0 ? ms / static_cast<double>(state.iterations()) : 0.0;
    }

private:
    std::clock_t mStart;
};

using benchutil::CountingRender;

win32::HWND MakeWindow() {
    static win32::HWND handle = [] {
        win32::WNDCLASSEXW windowClass;
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &win32::DefWindowProcW;
        windowClass.lpszClassName = L"GleamvaleSpriteBench";
        win32::RegisterClassExW(&windowClass);
        return win32::CreateWindowExW(0, L"GleamvaleSpriteBench", L"sprite bench", 0x82CA0000u, 0, 0, kWidth, kHeight,
                                      nullptr, nullptr, nullptr, nullptr);
    }();
    return handle;
}

// The sprite's corners, as the engine's image drawing writes them (half pixel included).
void WriteQuad(SVertex2D* vertices, unsigned short* indices, std::uint32_t first, std::uint32_t sprite) {
    const float x = static_cast<float>(sprite % 64) * 16 - 0.5f;
    const float y = static_cast<float>((sprite / 64) % 48) * 16 - 0.5f;
    const float corners[4][2] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    for (int i = 0; i < 4; ++i) {
        vertices[i] = SVertex2D{x + corners[i][0], y + corners[i][1], 0.0f, 1.0f, 0xFFFFFFFFu, 0xFF00u,
                                corners[i][0] / 16, corners[i][1] / 16};
    }
    const unsigned short base = static_cast<unsigned short>(first);
    const unsigned short quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) indices[i] = static_cast<unsigned short>(base + quad[i]);
}

void BM_EngineSprites(benchmark::State& state) {
    const auto sprites = static_cast<std::uint32_t>(state.range(0));
    const bool finish = state.range(1) != 0;
    const bool windowed = state.range(2) != 0;
    app::Window window{nullptr, false, false, false};
    window.mHandle = MakeWindow();
    window.mWindowed = windowed;
    window.mActive = true;
    window.mMinimised = false;
    CountingRender render;
    RenderInitParam params;
    params.mWidth = kWidth;
    params.mHeight = kHeight;
    params.mWindowed = windowed ? 1 : 0;
    params.mUseOrthoProjection = 1;
    if (window.mHandle == nullptr || render.InitRender(&window, params) != BR_OK) {
        state.SkipWithError("InitRender failed");
        return;
    }
    std::vector<std::unique_ptr<Texture>> textures;
    for (std::uint32_t i = 0; i < kTextures; ++i) {
        Texture* texture = nullptr;
        render.CreateTexture(texture);
        textures.emplace_back(texture);
        texture->CreateFromImage(SpriteImage(i));
    }
    RefCountedPtr<Shader> handle;
    render.GetShaderTexturedMult(handle);
    auto* shader = static_cast<ShaderTextured*>(handle.Get());
    shader->SetProjection(&render.GetProjection());
    auto* vertexCache = render.GetVertexCache<SVertex2D>();
    auto* indexCache = render.GetIndexCache16();
    RenderState block;
    block.mShader = shader->GetImpl();
    block.mBlendMode = BLEND_ALPHA;
    const float clear[4] = {0.1f, 0.15f, 0.3f, 1.0f};

    std::size_t draws = 0;
    const ProcessCpu cpu;
    for (auto _ : state) {
        render.mDraws = 0;
        if (!render.CheckDevice()) continue;
        render.BeginFrame();
        render.BeginScene();
        render.Clear(3, clear, 1.0f, 0);
        for (std::uint32_t sprite = 0; sprite < sprites; ++sprite) {
            shader->SetTexture(textures[sprite * kTextures / sprites].get());
            SVertex2D* vertices = nullptr;
            BufferRange<VertexBuffer<SVertex2D>> vertexRange;
            unsigned short* indices = nullptr;
            BufferRange<IndexBuffer<unsigned short>> indexRange;
            vertexCache->LockRange(4, vertices, vertexRange);
            indexCache->LockRange(6, indices, indexRange);
            WriteQuad(vertices, indices, vertexRange.mStart, sprite);
            VertexBufferImpl* vertexBuffer = vertexRange.mBuffer->GetImpl();
            IndexBufferImpl* indexBuffer = indexRange.mBuffer->GetImpl();
            const bool changed = block.mVertexBuffer != vertexBuffer || block.mIndexBuffer != indexBuffer;
            block.mVertexBuffer = vertexBuffer;
            block.mIndexBuffer = indexBuffer;
            render.SetState(&block, changed);
            render.DrawIndexedPrimitive(PT_TRIANGLELIST, indexRange.mStart, 2, vertexRange.mStart, 4);
        }
        render.EndScene();
        render.Present();
        if (render.ExecuteCommands() != BR_OK) {
            state.SkipWithError("replay failed");
            break;
        }
        if (finish) glreference::Finish();
        draws = render.mDraws;
    }
    state.counters["cpu_ms"] = cpu.PerIteration(state);
    state.counters["device_draws"] = static_cast<double>(draws);
    state.counters["on_window"] = render.GetDevice()->BackBufferOnWindow() ? 1 : 0;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * sprites);
    textures.clear();
    handle = RefCountedPtr<Shader>();
}

// Arguments: the sprites, and the draws the engine's row makes of them (its buffer caches may
// split a texture's run where a buffer fills); the first texture runs are split in two to match.
void BM_ReferenceSprites(benchmark::State& state) {
    const auto sprites = static_cast<std::uint32_t>(state.range(0));
    const auto splits = static_cast<std::uint32_t>(state.range(1)) - kTextures;
    const bool finish = state.range(2) != 0;
    const win32::HWND handle = MakeWindow();
    std::vector<std::uint32_t> texels(std::size_t{kTextures} * 256);
    for (std::uint32_t i = 0; i < kTextures; ++i) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) texels[std::size_t{i} * 256 + static_cast<std::size_t>(y * 16 + x)] = Texel(i, x, y);
        }
    }
    std::vector<SVertex2D> vertices(std::size_t{sprites} * 4);
    std::vector<unsigned short> indices(std::size_t{sprites} * 6);
    glreference::SpriteReference reference;
    if (handle == nullptr || !reference.Open(handle->sdlWindow, kWidth, kHeight, texels,
                                             vertices.size() * sizeof(SVertex2D),
                                             indices.size() * sizeof(unsigned short))) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    // One draw per texture, as the engine's merging leaves them.
    std::vector<glreference::Draw> draws;
    std::uint32_t first = 0;
    for (std::uint32_t group = 0; group < kTextures; ++group) {
        std::uint32_t end = first;
        while (end < sprites && end * kTextures / sprites == group) ++end;
        const std::uint32_t middle = group < splits ? (first + end) / 2 : first;
        for (const auto& [from, to] : {std::pair{first, middle}, std::pair{middle, end}}) {
            if (to != from) draws.push_back(glreference::Draw{group, from * 6, (to - from) * 6});
        }
        first = end;
    }

    const ProcessCpu cpu;
    for (auto _ : state) {
        for (std::uint32_t sprite = 0; sprite < sprites; ++sprite) {
            WriteQuad(&vertices[std::size_t{sprite} * 4], &indices[std::size_t{sprite} * 6], sprite * 4, sprite);
        }
        reference.DrawFrame(vertices.data(), indices.data(), draws, finish);
    }
    state.counters["cpu_ms"] = cpu.PerIteration(state);
    state.counters["device_draws"] = static_cast<double>(draws.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * sprites);
}

// Each pair runs side by side; --benchmark_repetitions gives several runs. Arguments: sprites,
// (the reference's draws,) finish, (the engine's) windowed.
BENCHMARK(BM_ReferenceSprites)
    ->Args({2000, 22, 1})
    ->Args({200, 20, 1})
    ->Args({2000, 22, 0})
    ->Args({200, 20, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineSprites)
    ->Args({2000, 1, 1})
    ->Args({200, 1, 1})
    ->Args({2000, 0, 1})
    ->Args({200, 0, 1})
    ->Args({2000, 0, 0})
    ->Args({200, 0, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// The pixel shaders' cost per pixel: the engine's textured multiply and tint shader pairs as the
// shader-compiler stand-in translates them (vertex and pixel stage, linked as the device links
// them), against a plain GL textured, tinted quad shader, each drawing 8 blended window-filling
// quads a frame on a 1366 x 768 window (glFinish at the end). The minification filter is the one
// the device sets for the engine's sampler (mipmap filter linear) or plain bilinear, to tell the
// shader's cost from the sampler's. BM_EmptyFrame is the clear and swap alone, to take off.
// BM_EngineShader draws the same frame through the engine's Direct3D 9 back end on the stand-in
// device (its own window and context), to show what the device adds.
//
// Counters: ns_per_pixel is wall time per shaded pixel, cpu_ns_per_pixel the process's CPU time
// (all threads) per shaded pixel. Run with SDL_VIDEODRIVER=offscreen.
//
// The figure to compare shaders by is the instruction count, which no load disturbs:
//     tools/shader_cost.sh <build folder>
// runs each row under callgrind with the rasteriser on the calling thread (LP_NUM_THREADS=0) and
// prints instructions per pixel, the empty frame taken off, and each shader's ratio to plain.
// Only CountedFrame and CountedEngineFrame are counted, not the warm-up frames in which the
// driver compiles its shader variants. Two runs agree to a few instructions a frame.
// Timed runs are steadier with one rasteriser thread and the rows interleaved:
//     LP_NUM_THREADS=1 SDL_VIDEODRIVER=offscreen bench_shader_cost --benchmark_repetitions=9
//         --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
// but on a shared machine even those medians still move by 20-30 % from one run to the next.

#include "Core/App/Window.h"
#include "Core/Render/AlphaMask.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/ShaderTextsDX9.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/Shader.h"
#include "Core/Render/Texture.h"
#include "Core/Render/VertexFormat.h"
#include "Platform/D3D9/HlslTranslator.h"
#include "Platform/Win32/Window.h"
#include "Platform/Win32/WindowObject.h"

#include "tools/glreference/FillReference.h"
#include "tools/glreference/SpriteReference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr int kLayers = 8;
constexpr int kWarmUpFrames = 3;

enum Program { kPlain, kMult, kTint, kPrograms };

struct Scene {
    glreference::FillReference reference;
    int programs[kPrograms] = {-1, -1, -1};
};

// The translated pair of one of the engine's shaders, with the constants the device sets on the
// window (the half pixel, rows bottom up) and a Proj that takes the half pixel back, so that its
// quads cover the same whole pixels as the plain pair's. (Shifted by half a pixel, the window's
// edge tiles are only partly covered, which costs llvmpipe about 0.7 % more a pixel: that is
// the geometry's cost, not the shader's.)
int AddTranslated(glreference::FillReference& reference, const char* vertexHlsl, const char* pixelHlsl) {
    const d3dx::Translation vertex = d3dx::TranslateHlsl(vertexHlsl, "vertex_shader", d3d9::ShaderKind::Vertex);
    const d3dx::Translation pixel = d3dx::TranslateHlsl(pixelHlsl, "pixel_shader", d3d9::ShaderKind::Pixel);
    if (!vertex.ok || !pixel.ok) return -1;
    const int program = reference.AddProgram(vertex.code.glsl, pixel.code.glsl, std::string(d3d9::kGlslSamplerPrefix) + "0");
    if (program < 0) return -1;
    // Proj's columns: a translation by minus the half pixel the vertex stage then adds.
    const float proj[16] = {1, 0, 0, -1.0f / kWidth, 0, 1, 0, 1.0f / kHeight, 0, 0, 1, 0, 0, 0, 0, 1};
    const float fix[4] = {1.0f / kWidth, 1.0f / kHeight, -1.0f, 0.0f};
    if (!reference.SetVectors(program, d3d9::kGlslVertexConstants, proj, 4) ||
        !reference.SetVectors(program, d3d9::kGlslPixelFix, fix, 1)) {
        return -1;
    }
    return program;
}

win32::HWND MakeWindow(const wchar_t* title) {
    static const bool registered = [] {
        win32::WNDCLASSEXW windowClass;
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &win32::DefWindowProcW;
        windowClass.lpszClassName = L"GleamvaleShaderBench";
        win32::RegisterClassExW(&windowClass);
        return true;
    }();
    (void)registered;
    return win32::CreateWindowExW(0, L"GleamvaleShaderBench", title, 0x82CA0000u, 0, 0, kWidth, kHeight, nullptr,
                                  nullptr, nullptr, nullptr);
}

Scene* Start() {
    static Scene* scene = nullptr;
    static bool tried = false;
    if (tried) return scene;
    tried = true;
    const win32::HWND handle = MakeWindow(L"shader bench");
    auto started = std::make_unique<Scene>();
    if (handle == nullptr || !started->reference.Open(handle->sdlWindow, kWidth, kHeight)) return nullptr;
    started->programs[kPlain] = started->reference.AddProgram(glreference::FillReference::PlainVertexText(),
                                                              glreference::FillReference::PlainPixelText(), "image");
    started->programs[kMult] = AddTranslated(started->reference, render::gVertexShaderTexturedMultText,
                                             render::gPixelShaderTexturedMultText);
    started->programs[kTint] = AddTranslated(started->reference, render::gVertexShaderTexturedTintText,
                                             render::gPixelShaderTexturedTintText);
    for (int program : started->programs)
        if (program < 0) return nullptr;
    scene = started.release();
    return scene;
}

// The frames the instruction count reads (tools/shader_cost.sh names it).
[[gnu::noinline]] void CountedFrame(Scene& scene, int program, int layers, bool mipmapFilter) {
    scene.reference.DrawFrame(program, layers, mipmapFilter);
}

void Measure(benchmark::State& state, int program, int layers, bool mipmapFilter) {
    Scene* scene = Start();
    if (scene == nullptr) {
        state.SkipWithError("no GL 3.3 context or a shader failed (SDL_VIDEODRIVER=offscreen?)");
        return;
    }
    const int id = scene->programs[program];
    // The driver compiles its shader variants in the first frames.
    for (int i = 0; i < kWarmUpFrames; ++i) scene->reference.DrawFrame(id, layers, mipmapFilter);
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) CountedFrame(*scene, id, layers, mipmapFilter);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double pixels = static_cast<double>(state.iterations()) * std::max(layers, 1) * kWidth * kHeight;
    state.counters["ns_per_pixel"] = seconds * 1e9 / pixels;
    state.counters["cpu_ns_per_pixel"] = cpuSeconds * 1e9 / pixels;
}

void BM_PixelShader(benchmark::State& state) {
    Measure(state, static_cast<int>(state.range(0)), kLayers, state.range(1) != 0);
}
// Arguments: the program (0 plain, 1 translated multiply, 2 translated tint), mipmap filter.
BENCHMARK(BM_PixelShader)
    ->Args({kPlain, 0})
    ->Args({kMult, 0})
    ->Args({kTint, 0})
    ->Args({kPlain, 1})
    ->Args({kMult, 1})
    ->Args({kTint, 1})
    ->UseRealTime()->Unit(benchmark::kMillisecond);

// The clear and swap of a frame without quads (its counters are per window of pixels).
void BM_EmptyFrame(benchmark::State& state) { Measure(state, kPlain, 0, false); }
BENCHMARK(BM_EmptyFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---- The same frame drawn by the engine: the Direct3D 9 back end on the stand-in device, with the
// engine's sampler and blend states, the picture a texture of the engine's, the quads written
// as its image drawing writes them. This tells what the device adds to the shaders' own cost.

class GlowImage : public render::ImageData {
public:
    GlowImage() {
        mWidth = 256;
        mHeight = 256;
        mBytesPerPixel = 4;
    }
    BRResultEnum Load(base::Stream*, const wchar_t*) override { return BR_OK; }
    BRResultEnum CopyTo(std::int32_t pitch, void* destination, render::AlphaMask& mask) const override {
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const std::uint32_t word = glreference::FillReference::GlowTexel(x, y);
                std::memcpy(static_cast<char*>(destination) + y * pitch + x * 4, &word, 4);
                mask.Set(static_cast<std::uint64_t>(y * 256 + x), (word >> 24) >= 10);
            }
        }
        return BR_OK;
    }
};

struct EngineScene {
    app::Window window{nullptr, false, false, false};
    render::RenderDX9 render;
    std::unique_ptr<render::Texture> texture;
    RefCountedPtr<render::Shader> shaders[kPrograms];
    render::RenderState block;
};

EngineScene* StartEngine() {
    static EngineScene* scene = nullptr;
    static bool tried = false;
    if (tried) return scene;
    tried = true;
    auto started = std::make_unique<EngineScene>();
    started->window.mHandle = MakeWindow(L"shader bench, engine");
    started->window.mWindowed = true;
    started->window.mActive = true;
    started->window.mMinimised = false;
    render::RenderInitParam params;
    params.mWidth = kWidth;
    params.mHeight = kHeight;
    params.mWindowed = 1;
    params.mUseOrthoProjection = 1;
    if (started->window.mHandle == nullptr || started->render.InitRender(&started->window, params) != BR_OK) return nullptr;
    render::Texture* texture = nullptr;
    if (started->render.CreateTexture(texture) != BR_OK) return nullptr;
    started->texture.reset(texture);
    if (texture->CreateFromImage(GlowImage()) != BR_OK) return nullptr;
    if (started->render.GetShaderTexturedMult(started->shaders[kMult]) != BR_OK ||
        started->render.GetShaderTexturedTint(started->shaders[kTint]) != BR_OK) {
        return nullptr;
    }
    for (int program : {kMult, kTint}) {
        auto* shader = static_cast<render::ShaderTextured*>(started->shaders[program].Get());
        shader->SetProjection(&started->render.GetProjection());
        shader->SetTexture(texture);
    }
    started->block.mBlendMode = render::BLEND_ALPHA;
    scene = started.release();
    return scene;
}

// One window-filling quad, the half pixel taken off as the engine's image drawing does, in the
// reference's colour (white at 0.8) and tint (all picture: specular green 0, blue 1).
void WriteWindowQuad(render::SVertex2D* vertices, unsigned short* indices, std::uint32_t first) {
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        vertices[i] = render::SVertex2D{corners[i][0] * kWidth - 0.5f, corners[i][1] * kHeight - 0.5f, 0.0f, 1.0f,
                                        0xCCFFFFFFu, 0x000000FFu, corners[i][0], corners[i][1]};
    }
    const unsigned short quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) indices[i] = static_cast<unsigned short>(first + quad[i]);
}

[[gnu::noinline]] bool EngineFrame(EngineScene& scene, render::Shader& shader, int layers) {
    render::RenderDX9& render = scene.render;
    if (!render.CheckDevice()) return false;
    const float clear[4] = {0.1f, 0.15f, 0.3f, 1.0f};
    render.BeginFrame();
    render.BeginScene();
    render.Clear(1, clear, 1.0f, 0);  // the target only, as the game's frame clears
    scene.block.mShader = shader.GetImpl();
    for (int layer = 0; layer < layers; ++layer) {
        render::SVertex2D* vertices = nullptr;
        render::BufferRange<render::VertexBuffer<render::SVertex2D>> vertexRange;
        unsigned short* indices = nullptr;
        render::BufferRange<render::IndexBuffer<unsigned short>> indexRange;
        render.GetVertexCache<render::SVertex2D>()->LockRange(4, vertices, vertexRange);
        render.GetIndexCache16()->LockRange(6, indices, indexRange);
        WriteWindowQuad(vertices, indices, vertexRange.mStart);
        render::VertexBufferImpl* vertexBuffer = vertexRange.mBuffer->GetImpl();
        render::IndexBufferImpl* indexBuffer = indexRange.mBuffer->GetImpl();
        const bool changed = scene.block.mVertexBuffer != vertexBuffer || scene.block.mIndexBuffer != indexBuffer;
        scene.block.mVertexBuffer = vertexBuffer;
        scene.block.mIndexBuffer = indexBuffer;
        render.SetState(&scene.block, changed);
        render.DrawIndexedPrimitive(render::PT_TRIANGLELIST, indexRange.mStart, 2, vertexRange.mStart, 4);
    }
    render.EndScene();
    render.Present();
    if (render.ExecuteCommands() != BR_OK) return false;
    glreference::Finish();
    return true;
}

// The engine's frames the instruction count reads.
[[gnu::noinline]] bool CountedEngineFrame(EngineScene& scene, render::Shader& shader, int layers) {
    return EngineFrame(scene, shader, layers);
}

// Arguments: the engine's shader (1 textured multiply, 2 textured tint), the quads (0: the empty
// frame, whose counters are per window of pixels).
void BM_EngineShader(benchmark::State& state) {
    EngineScene* scene = StartEngine();
    if (scene == nullptr) {
        state.SkipWithError("the engine's back end did not start (SDL_VIDEODRIVER=offscreen?)");
        return;
    }
    render::Shader& shader = *scene->shaders[state.range(0)];
    const int layers = static_cast<int>(state.range(1));
    for (int i = 0; i < kWarmUpFrames; ++i) {
        if (!EngineFrame(*scene, shader, layers)) {
            state.SkipWithError("the engine's frame failed");
            return;
        }
    }
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!CountedEngineFrame(*scene, shader, layers)) {
            state.SkipWithError("the engine's frame failed");
            return;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double pixels = static_cast<double>(state.iterations()) * std::max(layers, 1) * kWidth * kHeight;
    state.counters["ns_per_pixel"] = seconds * 1e9 / pixels;
    state.counters["cpu_ns_per_pixel"] = cpuSeconds * 1e9 / pixels;
    state.counters["on_window"] = scene->render.GetDevice()->BackBufferOnWindow() ? 1 : 0;
}
BENCHMARK(BM_EngineShader)
    ->Args({kMult, kLayers})
    ->Args({kTint, kLayers})
    ->Args({kMult, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The pixel shaders' cost per pixel: the engine's textured multiply and tint shader pairs as the
// shader-compiler stand-in translates them (vertex and pixel stage, linked as the device links
// them), against a plain GL textured, tinted quad shader, each drawing 8 blended window-filling
// quads a frame on a 1366 x 768 window (glFinish at the end). The minification filter is the one
// the device sets for the engine's sampler (mipmap filter linear) or plain bilinear, to tell the
// shader's cost from the sampler's. BM_EmptyFrame is the clear and swap alone, to take off.
//
// Counters: ns_per_pixel is wall time per shaded pixel, cpu_ns_per_pixel the process's CPU time
// (all threads) per shaded pixel. Run with SDL_VIDEODRIVER=offscreen.
//
// On a shared machine wall times drift with the load. For the cost ratio, either
//   - time it with one rasteriser thread, the rows interleaved, and read the medians:
//       LP_NUM_THREADS=1 SDL_VIDEODRIVER=offscreen bench_shader_cost --benchmark_repetitions=9
//           --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
//     (the rows' spread is then about 5 %), or
//   - count instructions, which no load disturbs: tools/shader_cost.sh <build folder> runs each row
//     under callgrind with the rasteriser on the calling thread (LP_NUM_THREADS=0) and prints
//     instructions per pixel, the empty frame taken off, and each shader's ratio to plain.
//     Only CountedFrame is counted; the warm-up frame that compiles the driver's shader variant
//     is not.

#include "Core/Render/DX9/ShaderTextsDX9.h"
#include "Platform/D3D9/HlslTranslator.h"
#include "Platform/Win32/Window.h"
#include "Platform/Win32/WindowObject.h"

#include "tools/glreference/FillReference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr int kLayers = 8;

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

Scene* Start() {
    static Scene* scene = nullptr;
    static bool tried = false;
    if (tried) return scene;
    tried = true;
    win32::WNDCLASSEXW windowClass;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &win32::DefWindowProcW;
    windowClass.lpszClassName = L"GleamvaleShaderBench";
    win32::RegisterClassExW(&windowClass);
    const win32::HWND handle = win32::CreateWindowExW(0, L"GleamvaleShaderBench", L"shader bench", 0x82CA0000u, 0, 0,
                                                      kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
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
    scene->reference.DrawFrame(id, layers, mipmapFilter);  // the driver compiles its variant here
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

}  // namespace

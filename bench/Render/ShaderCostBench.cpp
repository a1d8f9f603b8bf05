// The pixel shaders' cost per pixel: the engine's textured multiply and tint pixel shaders as the
// shader-compiler stand-in translates them, against a plain GL textured, tinted quad shader, each
// drawing 8 blended window-filling quads a frame on a 1366 x 768 window (glFinish at the end).
// The minification filter is the one the device sets for the engine's sampler (mipmap filter
// linear) or plain bilinear, to tell the shader's cost from the sampler's. The counter
// ns_per_pixel is wall time per shaded pixel. Run with SDL_VIDEODRIVER=offscreen.

#include "Core/Render/DX9/ShaderTextsDX9.h"
#include "Platform/D3D9/HlslTranslator.h"
#include "Platform/Win32/Window.h"
#include "Platform/Win32/WindowObject.h"

#include "tools/glreference/FillReference.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr int kLayers = 8;

// Feeds the translated pixel stage the inputs the translated vertex stage gives it.
constexpr const char* kTranslatedVertexText = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 diffuse;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec2 tint;
out vec4 gvV_COLOR0;
out vec4 gvV_TEXCOORD0;
out vec4 gvV_TEXCOORD1;
void main() {
    gl_Position = position;
    gvV_COLOR0 = diffuse;
    gvV_TEXCOORD0 = vec4(uv, 0.0, 1.0);
    gvV_TEXCOORD1 = vec4(tint, 0.0, 1.0);
}
)";

enum Program { kPlain, kMult, kTint, kPrograms };

struct Scene {
    glreference::FillReference reference;
    int programs[kPrograms] = {-1, -1, -1};
};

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
    const char* texts[2] = {render::gPixelShaderTexturedMultText, render::gPixelShaderTexturedTintText};
    for (int i = 0; i < 2; ++i) {
        const d3dx::Translation translation = d3dx::TranslateHlsl(texts[i], "pixel_shader", d3d9::ShaderKind::Pixel);
        if (!translation.ok) return nullptr;
        started->programs[kMult + i] = started->reference.AddProgram(kTranslatedVertexText, translation.code.glsl,
                                                                     std::string(d3d9::kGlslSamplerPrefix) + "0");
    }
    for (int program : started->programs)
        if (program < 0) return nullptr;
    scene = started.release();
    return scene;
}

void BM_PixelShader(benchmark::State& state) {
    Scene* scene = Start();
    if (scene == nullptr) {
        state.SkipWithError("no GL 3.3 context or a shader failed (SDL_VIDEODRIVER=offscreen?)");
        return;
    }
    const int program = scene->programs[state.range(0)];
    const bool mipmapFilter = state.range(1) != 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) scene->reference.DrawFrame(program, kLayers, mipmapFilter);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double pixels = static_cast<double>(state.iterations()) * kLayers * kWidth * kHeight;
    state.counters["ns_per_pixel"] = pixels > 0 ? seconds * 1e9 / pixels : 0.0;
}
// Arguments: the program (0 plain, 1 translated multiply, 2 translated tint), mipmap filter.
BENCHMARK(BM_PixelShader)
    ->Args({kPlain, 0})
    ->Args({kMult, 0})
    ->Args({kTint, 0})
    ->Args({kPlain, 1})
    ->Args({kMult, 1})
    ->Args({kTint, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

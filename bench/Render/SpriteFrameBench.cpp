// The sprite frame on the real device, beside the floor plain OpenGL sets for it: N sprites of
// 16 x 16 pixels from 20 textures (one draw per texture), cleared, drawn and presented on an
// SDL window of the same set-up, each frame ended with glFinish. The engine rows go through the
// recording renderer and the Direct3D 9 back end; the reference rows write the same vertices
// and indices, bind the same textures and make the same number of draws with a shader pair of
// the same work. CPU time is the main thread's; Time is wall time up to glFinish.
//
// The window is 1024 x 768, so that the back buffer is drawn straight onto it; the environment
// variable GV_D3D9_BACK_BUFFER=offscreen measures the engine through the off-screen back buffer.

#include "Core/App/Window.h"
#include "Core/Render/AlphaMask.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/Shader.h"
#include "Core/Render/Texture.h"
#include "Platform/Win32/Window.h"
#include "Platform/Win32/WindowObject.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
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

// The back end, counting the draws it makes on the device.
class CountingRender : public RenderDX9 {
public:
    BRResultEnum DoDrawIndexedPrimitive(std::uint32_t type, std::uint32_t indexSize, std::uint32_t startIndex,
                                        std::uint32_t count, std::uint32_t lowestVertex,
                                        std::uint32_t vertexCount) override {
        ++mDraws;
        return RenderDX9::DoDrawIndexedPrimitive(type, indexSize, startIndex, count, lowestVertex, vertexCount);
    }
    std::size_t mDraws = 0;
};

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
    app::Window window{nullptr, false, false, false};
    window.mHandle = MakeWindow();
    window.mWindowed = true;
    window.mActive = true;
    window.mMinimised = false;
    CountingRender render;
    RenderInitParam params;
    params.mWidth = kWidth;
    params.mHeight = kHeight;
    params.mWindowed = 1;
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
        glFinish();
        draws = render.mDraws;
    }
    state.counters["device_draws"] = static_cast<double>(draws);
    state.counters["on_window"] = render.GetDevice()->BackBufferOnWindow() ? 1 : 0;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * sprites);
    textures.clear();
    handle = RefCountedPtr<Shader>();
}

GLuint Compile(GLenum stage, const char* text) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// The same work per vertex and pixel as the engine's textured multiply pair.
constexpr const char* kVertexText = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 diffuse;
layout(location = 2) in vec2 uv;
uniform mat4 projection;
uniform vec2 halfPixel;
out vec4 colour;
out vec2 texel;
void main() {
    vec4 p = projection * position;
    gl_Position = vec4(p.x + p.w * halfPixel.x, p.y - p.w * halfPixel.y, 2.0 * p.z - p.w, p.w);
    colour = diffuse;
    texel = uv;
}
)";
constexpr const char* kPixelText = R"(#version 330 core
in vec4 colour;
in vec2 texel;
uniform sampler2D image;
layout(location = 0) out vec4 result;
void main() { result = texture(image, texel) * colour; }
)";

// Arguments: the sprites, and the draws the engine's row makes of them (its buffer caches may
// split a texture's run where a buffer fills); the first texture runs are split in two to match.
void BM_ReferenceSprites(benchmark::State& state) {
    const auto sprites = static_cast<std::uint32_t>(state.range(0));
    const auto splits = static_cast<std::uint32_t>(state.range(1)) - kTextures;
    const win32::HWND handle = MakeWindow();
    SDL_Window* window = handle != nullptr ? handle->sdlWindow : nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr || SDL_GL_MakeCurrent(window, context) != 0) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    SDL_GL_SetSwapInterval(0);
    const GLuint program = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexText);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, kPixelText);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glUseProgram(program);
    const float projection[16] = {2.0f / kWidth, 0, 0, 0, 0, -2.0f / kHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE, projection);
    glUniform2f(glGetUniformLocation(program, "halfPixel"), 1.0f / kWidth, 1.0f / kHeight);
    glUniform1i(glGetUniformLocation(program, "image"), 0);

    std::array<GLuint, kTextures> textures{};
    glGenTextures(kTextures, textures.data());
    std::vector<std::uint32_t> texels(256);
    for (std::uint32_t i = 0; i < kTextures; ++i) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) texels[static_cast<std::size_t>(y * 16 + x)] = Texel(i, x, y);
        }
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    GLuint vao = 0;
    GLuint buffers[2] = {};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(2, buffers);
    const std::size_t vertexBytes = std::size_t{sprites} * 4 * sizeof(SVertex2D);
    const std::size_t indexBytes = std::size_t{sprites} * 6 * sizeof(unsigned short);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), nullptr, GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(SVertex2D));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(16));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(24));
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glViewport(0, 0, kWidth, kHeight);
    std::vector<SVertex2D> vertices(std::size_t{sprites} * 4);
    std::vector<unsigned short> indices(std::size_t{sprites} * 6);
    std::size_t draws = 0;

    for (auto _ : state) {
        glClearColor(0.1f, 0.15f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (std::uint32_t sprite = 0; sprite < sprites; ++sprite) {
            WriteQuad(&vertices[std::size_t{sprite} * 4], &indices[std::size_t{sprite} * 6], sprite * 4, sprite);
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices.data());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices.data());
        // One draw per texture, as the engine's merging leaves them.
        std::uint32_t first = 0;
        draws = 0;
        for (std::uint32_t group = 0; group < kTextures; ++group) {
            std::uint32_t end = first;
            while (end < sprites && end * kTextures / sprites == group) ++end;
            if (end == first) continue;
            glBindTexture(GL_TEXTURE_2D, textures[group]);
            const std::uint32_t middle = group < splits ? (first + end) / 2 : first;
            for (const auto& [from, to] : {std::pair{first, middle}, std::pair{middle, end}}) {
                if (to == from) continue;
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((to - from) * 6), GL_UNSIGNED_SHORT,
                               reinterpret_cast<const void*>(std::uintptr_t{from} * 6 * sizeof(unsigned short)));
                ++draws;
            }
            first = end;
        }
        SDL_GL_SwapWindow(window);
        glFinish();
    }
    state.counters["device_draws"] = static_cast<double>(draws);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * sprites);
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(kTextures, textures.data());
    glDeleteProgram(program);
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
}

// Each pair runs side by side; --benchmark_repetitions gives several runs.
BENCHMARK(BM_ReferenceSprites)->Args({2000, 22})->Args({200, 20})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineSprites)->Arg(2000)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

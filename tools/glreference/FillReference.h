#pragma once
// The pixel cost of a shader pair on the window, nothing of the engine in between: full-window
// quads of a 256 x 256 picture with soft alpha, blended over each other, with a program made of
// GLSL texts the caller gives. The shader benchmark runs the translated pixel shaders of the
// engine and a plain textured, tinted quad shader through it side by side.

#include <cstdint>
#include <string>
#include <vector>

namespace glreference {

class FillReference {
public:
    FillReference() = default;
    FillReference(const FillReference&) = delete;
    FillReference& operator=(const FillReference&) = delete;
    ~FillReference();

    // A 3.3 core context on sdlWindow (an SDL_Window) of that size. False without one.
    bool Open(void* sdlWindow, int width, int height);
    // Links a program; its vertex stage reads position (location 0, clip space), diffuse colour
    // (1), specular colour (2, the tint in .gb) and texture coordinates (3), the locations the
    // Direct3D 9 stand-in gives those semantics. The sampler uniform named sampler reads unit 0.
    // -1 (with the log on standard error) when it does not compile or link.
    int AddProgram(const std::string& vertexText, const std::string& pixelText, const std::string& sampler);
    // Sets count vec4s of the program's uniform array name; false when the program has none.
    bool SetVectors(int program, const std::string& name, const float* values, int count);
    // Makes the context current, clears, draws layers window-filling quads with the program, the
    // picture sampled with trilinear (mipmapped) or bilinear minification, swaps and waits for the GPU.
    void DrawFrame(int program, int layers, bool mipmapFilter);

    // The picture's texel at (x, y) of 256 x 256, as 0xAARRGGBB: a soft round glow, every alpha
    // from 0 to 255.
    static std::uint32_t GlowTexel(int x, int y);

    // The plain reference pair: colour times the picture, tinted as the engine's tint shader.
    static const char* PlainVertexText();
    static const char* PlainPixelText();

private:
    // The reference shares the thread with the engine's device, which has a context of its own.
    void MakeCurrent() const;

    void* mWindow = nullptr;
    void* mContext = nullptr;
    std::vector<std::uint32_t> mPrograms;
    std::uint32_t mTexture = 0;
    std::uint32_t mVao = 0;
    std::uint32_t mBuffer = 0;
};

}  // namespace glreference
